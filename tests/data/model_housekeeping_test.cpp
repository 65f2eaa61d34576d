// Next key, the lock test between two processes, the user folder, the print
// files, and the declaration type with its field masks.
#include "data/apertura_modello.h"
#include "data/gestione_modello.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/tipo_dichiarazione.h"
#include "data/totali_tributi.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <iostream>
#include <string>

using vk::test::CompanyFixture;

class ModelHousekeeping : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(ModelHousekeeping);

TEST_P(ModelHousekeeping, NextKeyIsOneAboveTheHighest) {
    CompanyFixture company(GetParam());
    ApriModelloBase();
    EXPECT_EQ(ProssimaChiaveModello(), 1);
    company.sql("INSERT INTO ModelloBase (BolKey) VALUES (41), (3), (2147483647)");
    EXPECT_EQ(ProssimaChiaveModello(), 42);  // the key kept free at the top is passed over
}

namespace {
const char* kTieni = "VORKAN_TIENI_MODELLO";
}

// Run twice: by ctest, as the test; by the test itself, with the variable
// set, as the other user's program holding the model open.
TEST_P(ModelHousekeeping, AModelOpenOnAnotherComputerIsRefusedNamingItsHolder) {
    if (qEnvironmentVariableIsSet(kTieni)) {
        const QStringList parti = qEnvironmentVariable(kTieni).split(QLatin1Char('|'));
        vk::db::Workspace ws;
        if (qEnvironmentVariableIsSet(vk::test::kHelperServerVariable))
            ws.connectServer(qEnvironmentVariable(vk::test::kHelperServerVariable));
        ws.setIdentity(QStringLiteral("mrossi"), QStringLiteral("PC-DOGANA2"));
        auto db = ws.openDatabase(parti.at(0));
        auto rs = db.openTable(QStringLiteral("ModelloBase"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {parti.at(1).toInt()});
        rs->edit();
        std::cout << "\nLOCKED" << std::endl;
        std::string riga;
        std::getline(std::cin, riga);
        rs->cancelUpdate();
        return;
    }

    CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloBase (BolKey) VALUES (7), (8)");
    QProcess altro;
    QProcessEnvironment ambiente = company.helperEnvironment();
    ambiente.insert(QLatin1String(kTieni), company.doganaPath() + QStringLiteral("|7"));
    altro.setProcessEnvironment(ambiente);
    altro.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ModelHousekeeping.AModelOpenOnAnotherComputerIsRefusedNamingItsHolder/*")});
    bool tenuto = false;
    while (!tenuto && altro.waitForReadyRead(10000))
        while (altro.canReadLine())
            if (altro.readLine().trimmed() == "LOCKED") tenuto = true;
    ASSERT_TRUE(tenuto) << altro.readAllStandardError().toStdString();

    vk::ScopedMessageBoxes boxes;
    ApriModelloBase();
    stato::archivi.RsModelloBase->seek(QStringLiteral("="), {7});
    stato::modello.RifModello = 7;
    const ErroreDati inUso = ControllaBollaInUso(stato::modello.RifModello);
    EXPECT_EQ(inUso.numero, 3260);
    EXPECT_EQ(inUso.testo, QStringLiteral("ATTENZIONE LA BOLLA  7  E' IN USO DALL'UTENTE  mrossi  SUL PC  PC-DOGANA2"));
    EXPECT_EQ(stato::messaggi.TestoMessaggio, QStringLiteral("ATTENZIONE LA BOLLA  7  E' IN USO DALL'UTENTE  mrossi  SUL PC  PC-DOGANA2"));

    // Another model is free, and is not left in edit.
    stato::archivi.RsModelloBase->seek(QStringLiteral("="), {8});
    EXPECT_EQ(ControllaBollaInUso(8).numero, 0);
    EXPECT_EQ(stato::archivi.RsModelloBase->editMode(), vk::db::EditMode::None);

    // Once the other user leaves, the model is free.
    altro.write("\n");
    altro.closeWriteChannel();
    ASSERT_TRUE(altro.waitForFinished(10000));
    stato::archivi.RsModelloBase->seek(QStringLiteral("="), {7});
    EXPECT_EQ(ControllaBollaInUso(7).numero, 0);

    // A model this program holds (the header editor's, as its print runs) is
    // ours: the test neither takes it again nor lets it go.
    stato::modello.RifModello = 8;
    ASSERT_EQ(BloccaModello(8).numero, 0);
    EXPECT_EQ(ControllaBollaInUso(8).numero, 0);
    EXPECT_TRUE(ModelloBloccato(8));
    RilasciaModello();
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// Opening a model takes its header and footer rows in one commit and lets
// them go in one (the files' lock table): counted on the file's change counter, which every commit
// of the rollback journal moves on by one. Another program sees both rows
// held and, once let go, neither.
TEST(ModelHousekeepingFiles, AModelIsTakenInOneCommitAndLetGoInOne) {
    CompanyFixture company;
    company.sql("INSERT INTO ModelloBase (BolKey) VALUES (5)");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (5)");
    const auto commits = [&] {
        QFile f(company.doganaPath());
        if (!f.open(QIODevice::ReadOnly)) return -1;
        const QByteArray header = f.read(28);
        return int((uchar(header[24]) << 24) | (uchar(header[25]) << 16) | (uchar(header[26]) << 8) | uchar(header[27]));
    };
    const auto lockRows = [&] {
        auto db = stato::archivi.WsModelli().openDatabase(company.doganaPath());
        auto rs = db.openSnapshot(QStringLiteral("SELECT count(*) AS n FROM layer_locks"));
        return rs->field(QStringLiteral("n")).toInt();
    };
    ApriModelloBase();
    ApriModelloPiede();
    stato::modello.RifModello = 5;
    // The first lock ever made in the file makes the lock table: not counted.
    ASSERT_EQ(BloccaModello(5).numero, 0);
    RilasciaModello();
    const int prima = commits();
    ASSERT_EQ(BloccaModello(5).numero, 0);
    EXPECT_EQ(commits(), prima + 1);
    EXPECT_EQ(lockRows(), 2);
    RilasciaModello();
    EXPECT_EQ(commits(), prima + 2);
    EXPECT_EQ(lockRows(), 0);
    EXPECT_FALSE(ModelloBloccato(5));
}

TEST(PrintFiles, GoUnlessACatalogueUserAskedToKeepThem) {
    const QString nome = QStringLiteral("/tmp/stampe/IMB000001");
    struct Caso {
        const char* utente;
        const char* scelta;
        bool restano;
    };
    for (const Caso& c : {Caso{"000012", "I", true}, Caso{"", "I", false}, Caso{"000012", "S", false}}) {
        stato::stampa.NomeFileStampa = nome;
        stato::modello.TipoDichiarazione.DicUtenteCod = QLatin1String(c.utente);
        stato::stampa.FlagStampa = QLatin1String(c.scelta);
        EXPECT_EQ(FileStampaDaCancellare(), c.restano ? QStringList() : QStringList({nome, nome + QLatin1Char('~')}))
            << c.utente << c.scelta;
    }
    // No print file, nothing to delete.
    stato::modello.TipoDichiarazione.DicUtenteCod.clear();
    stato::stampa.NomeFileStampa = QStringLiteral("  ");
    EXPECT_TRUE(FileStampaDaCancellare().isEmpty());
    stato::stampa.NomeFileStampa.clear();
}

TEST_P(ModelHousekeeping, TheTaxTotalsOfAModelAreReadInArticleOrder) {
    CompanyFixture company(GetParam());
    // Model 5: articles 1 and 3 (2 is a gap; 4 is beyond the model's count);
    // model 6 must not count.
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47TotaleImpA, Bol47TotaleImpF, "
                "Bol47TotaleImpG, Bol47SubTotPag0, Bol47SubTotImp0, Bol47SubTotPag1, Bol47SubTotImp1) VALUES "
                "(5, 4, 7, 7, 7, 'H', 7, NULL, NULL), (5, 3, 50, 0, 1.25, '', 0, 'EX', 4.5), "
                "(5, 1, 100.10, NULL, 0, 'E', 5.5, NULL, NULL), (6, 1, 999, 999, 999, 'H', 999, NULL, NULL)");
    std::vector<TotaliTributiArticolo> righe;
    ASSERT_EQ(LeggiTotaliTributiModello(5, 3, righe), 0);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].articolo, 1);
    EXPECT_DOUBLE_EQ(righe[0].impA, 100.10);
    EXPECT_DOUBLE_EQ(righe[0].impF, 0);  // null
    EXPECT_EQ(righe[0].codici[0], QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(righe[0].importi[0], 5.5);
    EXPECT_EQ(righe[0].codici[1], QStringLiteral(" "));  // null: blank
    EXPECT_DOUBLE_EQ(righe[0].importi[1], 0);
    EXPECT_EQ(righe[1].articolo, 3);
    EXPECT_DOUBLE_EQ(righe[1].impG, 1.25);
    EXPECT_EQ(righe[1].codici[1], QStringLiteral("E"));  // one character kept
    EXPECT_DOUBLE_EQ(righe[1].importi[1], 4.5);
    ASSERT_EQ(LeggiTotaliTributiModello(5, 0, righe), 0);
    EXPECT_TRUE(righe.empty());
}

class DeclarationType : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(DeclarationType);

TEST_P(DeclarationType, ReadsTheCatalogueRowAndCountsTheUsedTaxLines) {
    CompanyFixture company(GetParam());
    QString corpo(120, QLatin1Char('.'));
    corpo[43] = QLatin1Char('T');  // a value field: not a tax line
    corpo[44] = QLatin1Char('T');
    corpo[49] = QLatin1Char('T');
    corpo[54] = QLatin1Char('S');
    corpo[59] = QLatin1Char('C');
    company.sql("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, "
                "DicSerieSemplificata, DicUtenteCod, DicUtenteDes, CmpTesta, CmpCorpo, CmpPiede) VALUES "
                "('I', 'IMP', 'IMPORT', 12.0, 13.0, 'ed001', 'REG1', 12, 'MARIO', 'TT', ?, NULL), "
                "('E', 'IMP', 'EXPORT', 0, 0, '', '', 0, '', 'EE', '', ''), "
                "('I', 'ALT', 'ALTRO', 0, 0, '', '', 0, '', 'AA', '', '')",
                {corpo.left(100)});
    stato::impostazioni.TipoFlusso = "I";
    stato::modello.TipoDichiarazione.DicCodice = "imp";
    stato::impostazioni.CartellaUtente.clear();
    LeggiTipoDichiarazione();
    EXPECT_EQ(stato::modello.TipoDichiarazione.DicCodice, QStringLiteral("IMP"));
    EXPECT_EQ(stato::modello.TipoDichiarazione.DicBolla, 12);
    EXPECT_EQ(stato::modello.TipoDichiarazione.DicDistinta, 13);
    EXPECT_EQ(stato::modello.TipoDichiarazione.DicUtenteCod, QStringLiteral("000012"));
    EXPECT_EQ(stato::modello.TipoDichiarazione.DicUtenteDes.testo(), QStringLiteral("MARIO       "));
    EXPECT_EQ(stato::modello.RecTestata.Bol07Autorizzazione.testo(), QStringLiteral("ED001"));
    EXPECT_EQ(stato::modello.RecTestata.BolSeriePS, QStringLiteral("REG1"));
    EXPECT_EQ(stato::modello.RigheValoreAttive, 3);
    EXPECT_EQ(stato::modello.CampiTesta.testo(), QStringLiteral("TT") + QString(98, ' '));
    EXPECT_EQ(stato::modello.CampiPiede.testo(), QString(100, ' '));
    // The user folder is the private working folder, not a drive root.
    EXPECT_EQ(stato::impostazioni.CartellaUtente, vk::withTrailingSlash(vk::workingFolder()));
    EXPECT_NE(stato::impostazioni.CartellaUtente, QStringLiteral("/"));

    // The field selection confirmed for one declaration type changes only its row.
    stato::modello.CampiTesta = "SSS";
    stato::modello.CampiCorpo = "'; DROP TABLE TabellaModelli; --";
    EXPECT_EQ(AggiornaCompilazioni().numero, 0);
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT DicImEx || DicCodice || ':' || CmpTesta || ':' || "
                                                    "COALESCE(CmpCorpo, '') AS r FROM TabellaModelli ORDER BY 1"));
    QStringList righe;
    for (; !rs->eof(); rs->moveNext()) righe << rs->field(QStringLiteral("r")).toString();
    EXPECT_EQ(righe, (QStringList{QStringLiteral("EIMP:EE:"), QStringLiteral("IALT:AA:"),
                                  QStringLiteral("IIMP:SSS:'; DROP TABLE TabellaModelli; --")}));

    // No row: the code is emptied, the rest cleared, the folder still prepared.
    stato::modello.TipoDichiarazione.DicCodice = "NESSUNO";
    stato::impostazioni.CartellaUtente.clear();
    LeggiTipoDichiarazione();
    EXPECT_TRUE(stato::modello.TipoDichiarazione.DicCodice.isEmpty());
    EXPECT_EQ(stato::modello.TipoDichiarazione.DicBolla, 0);
    EXPECT_EQ(stato::modello.RecTestata.Bol07Autorizzazione.testo(), QString(5, ' '));
    EXPECT_FALSE(stato::impostazioni.CartellaUtente.isEmpty());
}
