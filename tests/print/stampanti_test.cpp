// The printer association form on the company fixture: what it shows, what
// CONFERMA writes (rows matched by their document code), the field checks,
// the font list and ANNULLA; drawn by Qt with real keys, CONFERMA while
// another program holds the association file; and the print's reading of
// the association while that file is held.
#include "data/stato_dati.h"
#include "forms/dialogs/gesparam.h"
#include "common/stato.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "print/sistema_stampa.h"
#include "print/stampanti.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"
#include "tests/support/checked_operator.h"
#include "tests/support/riprova_lettura.h"
#include "tests/support/tasti_qt.h"
#include "print/abbinamento_stampante.h"
#include "platform/ui/common_dialogs.h"

#include <QFile>
#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class PrinterAssociation : public ::testing::Test {
protected:
    PrinterAssociation() {
        company.folder().write("VorkanIm.ini", "[BASE]\nSISTEMA=wnt\n[STAMPE]\nBIMB-Y=3\nBIMB-X=2\nSGEN-Y=1\n");
        stato::impostazioni.FileIni = company.folder().file("VorkanIm.ini");
        stato::impostazioni.CodiciDocumento = {"SGEN", "BIMB", "BIMC", "", "", "", "", "", "RAZ", "RIMD", "RIMDF", "PRIM"};
        stato::servizi.ElencoStampanti = [] { return QStringList{"HP", "Epson", "Ufficio"}; };
        stato::servizi.FontStampante = [](const QString&) { return QStringList{"roman", "Courier", "Arial", "Courier", "zzzzzzzzz1"}; };
        RendiStampanteCorrente("Ufficio");
        stato::archivi.RsStampantiAperto = false;
        abbinamenti("INSERT INTO StampantiDogana VALUES "
                    "('SGEN','Generale','HP','N','Draft',NULL,NULL),"
                    "('BIMB','Bolla base','Epson','S',NULL,'S','S'),"
                    "('BIMC','Continuazione','Sparita','N','Courier','N',''),"
                    "('XYZ',NULL,'HP','N','Arial',' ','N')");
    }
    ~PrinterAssociation() override {
        stato::servizi.ElencoStampanti = nullptr;
        stato::servizi.FontStampante = nullptr;
        RendiStampanteCorrente(QString());
    }
    // Statements on the association file, through a connection of their own.
    void abbinamenti(const QString& sql) {
        vk::db::Workspace ws;
        ws.openDatabase(company.abbprtPath()).execute(sql);
        ws.closeAll();
    }
    QStringList riga(const QString& codice) {
        vk::db::Workspace ws;
        auto db = ws.openDatabase(company.abbprtPath());
        auto rs = db.openSnapshot("SELECT PrtStampante, PrtChiedi, PrtFontName, PrtQuality, PrtSingolo "
                                  "FROM StampantiDogana WHERE PrtCodice = ?",
                                  {codice});
        QStringList out;
        if (rs->eof()) return out;
        for (const char* c : {"PrtStampante", "PrtChiedi", "PrtFontName", "PrtQuality", "PrtSingolo"})
            out << (rs->field(c).isNull() ? QStringLiteral("<null>") : rs->field(c).toString());
        return out;
    }
    QString ini(const QString& chiave) { return LeggiIni(stato::impostazioni.FileIni, "STAMPE", chiave); }
    void mostra(CheckedOperator& op, ScriptedOperator::Script script) {
        op.onShow("Stampanti", std::move(script));
        Stampanti f;
        f.showModal();
        EXPECT_FALSE(f.isLoaded());
        EXPECT_FALSE(stato::archivi.RsStampantiAperto);
    }
    vk::test::CompanyFixture company;
};

TEST_F(PrinterAssociation, ShowsOneRowPerAssociationInKeyOrder) {
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        auto& f = static_cast<Stampanti&>(d.form());
        EXPECT_EQ(f.caption(), " ABBINAMENTO DELLE STAMPANTI          default = Ufficio");
        ASSERT_EQ(f.righe().size(), 4u);
        QStringList codici, documenti, etichette, stampanti, chiedi, font, qualita, singolo, righe, offset;
        for (const auto& r : f.righe()) {
            codici << r.codice;
            documenti << r.documento;
            etichette << r.LbDoc->caption();
            stampanti << r.Combo1->text();
            chiedi << r.TxConf->text();
            font << r.lbFont->caption();
            qualita << r.TxtQ->text();
            singolo << r.TxtM->text();
            righe << r.TxtR->text();
            offset << r.TxtC->text();
        }
        EXPECT_EQ(codici, (QStringList{"BIMB", "BIMC", "SGEN", "XYZ"}));
        EXPECT_EQ(documenti, (QStringList{"BIMB", "BIMC", "SGEN", "SGEN"}));
        EXPECT_EQ(etichette, (QStringList{"Bolla base", "Continuazione", "Generale", ""}));
        // A printer that is not installed shows the current one.
        EXPECT_EQ(stampanti, (QStringList{"Epson", "Ufficio", "HP", "HP"}));
        EXPECT_EQ(chiedi, (QStringList{"S", "N", "N", "N"}));
        EXPECT_EQ(font, (QStringList{"Roman 10cpi", "Courier", "Draft", "Arial"}));
        EXPECT_EQ(qualita, (QStringList{"S", "N", " ", " "}));
        EXPECT_EQ(singolo, (QStringList{"S", "N", "N", "N"}));
        EXPECT_EQ(righe, (QStringList{"3", "", "1", "1"}));
        EXPECT_EQ(offset, (QStringList{"2", "", "", ""}));
        EXPECT_EQ(f.righe()[1].Combo1->lines(), (QStringList{"HP", "Epson", "Ufficio"}));
        // The route of the settings chooses the columns.
        EXPECT_EQ(f.modo(), "WNT");
        EXPECT_TRUE(f.Option1_1.value());
        EXPECT_TRUE(f.righe()[0].TxtQ->visible());
        EXPECT_FALSE(f.righe()[0].lbFont->visible());
        EXPECT_EQ(f.Label1_2.caption(), "in Qualità    |   modulo Singolo");
        EXPECT_EQ(d.focused(), f.righe()[0].Combo1);
        d.click("cmds_NO");
    });
}

TEST_F(PrinterAssociation, ConfirmWritesEachFormRowToItsOwnDocument) {
    CheckedOperator op;
    mostra(op, [this](FormDriver& d) {
        auto& f = static_cast<Stampanti&>(d.form());
        // Meanwhile another user removes BIMB and adds a row before the others.
        abbinamenti("DELETE FROM StampantiDogana WHERE PrtCodice = 'BIMB'");
        abbinamenti("INSERT INTO StampantiDogana VALUES ('AAAA','Nuovo','HP','N','x','N','N')");
        f.righe()[1].Combo1->setListIndex(0);
        d.focus("TxtR", 2).type("7");
        d.focus("TxtC", 2).type("1");
        d.click("&CONFERMA");
    });
    EXPECT_EQ(riga("BIMC"), (QStringList{"HP", "N", "Courier", "N", "N"}));
    EXPECT_EQ(riga("SGEN"), (QStringList{"HP", "N", "Draft", "", "N"}));
    EXPECT_EQ(riga("AAAA"), (QStringList{"HP", "N", "x", "N", "N"}));
    EXPECT_TRUE(riga("BIMB").isEmpty());
    EXPECT_EQ(ini("BIMC-Y"), "7");
    EXPECT_EQ(ini("BIMC-X"), "1");
    // The stored offsets of the removed row are written back as they stood;
    // blanks are written as 0; the row of an unknown code shares SGEN's keys.
    EXPECT_EQ(ini("BIMB-Y"), "3");
    EXPECT_EQ(ini("SGEN-Y"), "1");
    EXPECT_EQ(ini("SGEN-X"), "0");
    EXPECT_EQ(LeggiIni(stato::impostazioni.FileIni, "BASE", "SISTEMA"), "wnt");
}

TEST_F(PrinterAssociation, WrongFlagsKeepTheFocusAndAnnullaWritesNothing) {
    CheckedOperator op;
    op.expectBox("STAMPA IN QUALITA' ERRATO");
    mostra(op, [](FormDriver& d) {
        auto& f = static_cast<Stampanti&>(d.form());
        d.focus("TxConf", 1).type("x").press(vbKeyReturn);
        EXPECT_EQ(f.righe()[0].TxConf->text(), "X");
        EXPECT_EQ(d.focused(), f.righe()[0].TxConf);
        f.righe()[0].TxConf->setSelection(0, 1);
        d.type("N").press(vbKeyReturn);
        EXPECT_EQ(d.focused(), f.righe()[0].TxtQ);
        d.type("z").press(vbKeyDown);
        EXPECT_EQ(d.focused(), f.righe()[0].TxtQ);
        f.righe()[0].TxtQ->setSelection(0, 1);
        d.type("N").press(vbKeyReturn);
        EXPECT_EQ(d.focused(), f.righe()[0].TxtM);
        d.press(vbKeyUp);
        EXPECT_EQ(d.focused(), f.righe()[0].TxtQ);
        d.focus("TxConf", 2).type("Q");
        d.click("cmds_NO");
    });
    EXPECT_EQ(riga("BIMB"), (QStringList{"Epson", "S", "<null>", "S", "S"}));
    EXPECT_EQ(ini("SGEN-X"), "");
}

TEST_F(PrinterAssociation, OnThePrinterObjectRouteFontsAreChosenAndLinesTakeDecimals) {
    ScriviIni(stato::impostazioni.FileIni, "BASE", "SISTEMA", std::nullopt);
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        auto& f = static_cast<Stampanti&>(d.form());
        EXPECT_EQ(f.modo(), "W95");
        EXPECT_TRUE(f.righe()[1].lbFont->visible());
        EXPECT_FALSE(f.righe()[1].TxtQ->visible());
        EXPECT_EQ(f.Label1_2.caption(), "Tipo di Caratteri");
        d.form().doubleClick(*f.righe()[1].lbFont);
        EXPECT_TRUE(f.Picture1.visible());
        EXPECT_EQ(f.Label2.caption(), "CONTINUAZIONE\nUFFICIO");
        EXPECT_EQ(f.List1.lines(), (QStringList{" ", "Arial", "Courier", "Courier", "roman"}));
        EXPECT_EQ(f.List1.listIndex(), 2);
        d.doubleClickLine("List1", 4);
        EXPECT_EQ(f.righe()[1].lbFont->caption(), "roman");
        EXPECT_EQ(d.focused(), f.righe()[1].TxConf);
        EXPECT_FALSE(f.Picture1.visible());
        d.focus("TxtR", 2).type("1,5");
        d.focus("TxtR", 1).type("a");
        EXPECT_EQ(f.righe()[0].TxtR->text(), "3");
        // Switching the route changes only the form; now only digits go in.
        d.click("Option1", 1);
        EXPECT_FALSE(f.righe()[1].lbFont->visible());
        d.focus("TxtR", 1).type("2,5");
        EXPECT_EQ(f.righe()[0].TxtR->text(), "25");
        d.focus("TxtR", 3).type("4");
        d.click("&CONFERMA");
    });
    EXPECT_EQ(riga("BIMC"), (QStringList{"Ufficio", "N", "roman", "N", "N"}));
    EXPECT_EQ(ini("BIMC-Y"), "1,5");
    EXPECT_EQ(ini("BIMB-Y"), "25");
    // The unknown code's row comes after SGEN's and shares its keys: it wins.
    EXPECT_EQ(ini("SGEN-Y"), "1");
    EXPECT_EQ(LeggiIni(stato::impostazioni.FileIni, "BASE", "SISTEMA"), "");
}

// Another program (sqlite3 on its own connection) holding the association
// file: BEGIN IMMEDIATE with a row written, or BEGIN EXCLUSIVE.
class AbbinamentiTenuti {
public:
    AbbinamentiTenuti(const QString& file, const char* inizio) {
        sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 5000);
        tiene_ = sqlite3_exec(db_, inizio, nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db_, "UPDATE StampantiDogana SET PrtDocumento = PrtDocumento", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~AbbinamentiTenuti() {
        libera();
        sqlite3_close(db_);
    }
    bool tiene() const { return tiene_; }
    void libera() {
        if (tiene_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        tiene_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool tiene_ = false;
};

QString contenuto(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<non letto>");
}

class PrinterAssociationQt : public PrinterAssociation {
protected:
    void SetUp() override {
        vk::ui::installQtBackend();
        vk::setMessageBoxService(&messaggi);
        // A hold outlasts the save's wait quickly.
        stato::archivi.WsModelli().setBusyTimeout(200);
    }
    void TearDown() override {
        stato::archivi.WsModelli().setBusyTimeout(5000);
        vk::ui::setBackend(nullptr);
        vk::setMessageBoxService(nullptr);
    }
    static void alt(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
        QApplication::processEvents();
    }
    vk::test::MessaggiRegistrati messaggi;
};

// Righe 5 and Chiedi N typed for the base page with the keys, the file held
// after the form has read it: CONFERMA tells the failed save once, and the
// form stays open as typed; neither the settings file (byte for byte) nor
// the rows have changed. Once the program lets go, CONFERMA stores both.
TEST_F(PrinterAssociationQt, ConfermaWhileTheFileIsHeldStoresNothingAnywhereAndKeepsWhatWasTyped) {
    for (const char* inizio : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(inizio);
        messaggi.testi.clear();
        const QString iniPrima = contenuto(stato::impostazioni.FileIni);
        const QStringList bimb = riga("BIMB"), sgen = riga("SGEN");
        Stampanti f;
        vk::test::ApriAttiva(f);
        ASSERT_EQ(vk::test::Fuoco(f), "Combo1(1)");
        ASSERT_EQ(f.righe()[0].codice, "BIMB");
        vk::test::Tasto(f, Qt::Key_Return);
        ASSERT_EQ(vk::test::Fuoco(f), "TxConf(1)");
        vk::test::Scrivi("n");
        for (int i = 0; i < 3; ++i) vk::test::Tasto(f, Qt::Key_Return);
        ASSERT_EQ(vk::test::Fuoco(f), "TxtR(1)");
        vk::test::Scrivi("5");
        ASSERT_EQ(f.righe()[0].TxConf->text(), "N");
        ASSERT_EQ(f.righe()[0].TxtR->text(), "5");

        AbbinamentiTenuti altro(company.abbprtPath(), inizio);
        ASSERT_TRUE(altro.tiene());
        // The box waits for the operator with no transaction open.
        messaggi.attesa = [](const vk::MessageBoxRequest&) -> std::optional<int> {
            EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
            return std::nullopt;
        };
        alt(Qt::Key_C);
        messaggi.attesa = nullptr;
        ASSERT_EQ(messaggi.testi.size(), 1) << messaggi.testi.join("\n").toStdString();
        EXPECT_TRUE(messaggi.testi.front().startsWith(
            "VORKAN: ERRORE UPDATE | L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA: RIPROVARE TRA POCO\nERRORE AGGIORNAMENTO\n"))
            << messaggi.testi.front().toStdString();
        messaggi.testi.clear();
        altro.libera();
        EXPECT_EQ(contenuto(stato::impostazioni.FileIni), iniPrima);
        EXPECT_EQ(riga("BIMB"), bimb);
        EXPECT_EQ(riga("SGEN"), sgen);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(f.righe()[0].TxConf->text(), "N");
        EXPECT_EQ(f.righe()[0].TxtR->text(), "5");

        alt(Qt::Key_C);
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(riga("BIMB"), (QStringList{"Epson", "N", "Roman 10cpi", "S", "S"}));
        EXPECT_EQ(ini("BIMB-Y"), "5");
        // Back as it was for the next round.
        abbinamenti("UPDATE StampantiDogana SET PrtChiedi = 'S', PrtFontName = NULL WHERE PrtCodice = 'BIMB'");
        QFile file(stato::impostazioni.FileIni);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(iniPrima.toLatin1());
    }
}

// The print's choice of printer reads the document's association: a read
// that fails while another program holds the file is asked about with Retry
// and Cancel; Retry once it has let go reads the association, Cancel goes on
// to the printer dialog.
TEST_F(PrinterAssociation, AFailedReadOfTheAssociationIsAskedAbout) {
    struct Dialoghi : vk::ui::CommonDialogs {
        int chiesto = 0;
        std::optional<QString> openFile(const vk::ui::FileRequest&) override { return std::nullopt; }
        std::optional<QString> saveFile(const vk::ui::FileRequest&) override { return std::nullopt; }
        std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
        std::optional<int> chooseColor(int, vk::ui::CustomColors&) override { return std::nullopt; }
        std::optional<vk::ui::Font> chooseFont(const vk::ui::Font&) override { return std::nullopt; }
        std::optional<vk::ui::PrinterChoice> choosePrinter(const vk::ui::PrinterChoice& iniziale) override {
            ++chiesto;
            return iniziale;
        }
    } dialoghi;
    vk::ui::setCommonDialogs(&dialoghi);
    stato::archivi.WsModelli().setBusyTimeout(200);
    abbinamenti("UPDATE StampantiDogana SET PrtChiedi = 'N', PrtQuality = 'N' WHERE PrtCodice = 'BIMB'");
    const auto leggi = [] {
        stato::stampa.FlagStampa = "S";
        return ImpostaStampante("BIMB");
    };
    // The association read once, as the session has.
    EXPECT_EQ(leggi().qualita, "N");
    EXPECT_EQ(dialoghi.chiesto, 0);
    for (const int risposta : {int(vk::vbRetry), int(vk::vbCancel)}) {
        SCOPED_TRACE(risposta);
        // The table open when the other program takes the file.
        ASSERT_FALSE(ApriAbbinamentiStampanti());
        AbbinamentiTenuti altro(company.abbprtPath(), "BEGIN EXCLUSIVE");
        ASSERT_TRUE(altro.tiene());
        vk::test::RiprovaLettura lettura({QStringLiteral("ERRORE IN APERTURA ABBINAMENTI STAMPANTI")});
        lettura.risposta = risposta;
        lettura.prima = [&] { if (risposta == vk::vbRetry) altro.libera(); };
        dialoghi.chiesto = 0;
        const StampanteDocumento doc = leggi();
        ASSERT_EQ(lettura.titoli.size(), 1);
        EXPECT_TRUE(lettura.testi.front().contains("ABBINAMENTO STAMPANTE BIMB NON LETTO")) << lettura.testi.front().toStdString();
        EXPECT_EQ(doc.qualita, risposta == vk::vbRetry ? "N" : "");
        EXPECT_EQ(dialoghi.chiesto, risposta == vk::vbRetry ? 0 : 1);
        EXPECT_EQ(stato::stampa.FlagStampa, "S");
        EXPECT_FALSE(stato::archivi.RsStampantiAperto);
    }
    vk::ui::setCommonDialogs(nullptr);
    stato::archivi.WsModelli().setBusyTimeout(5000);
}

}  // namespace
