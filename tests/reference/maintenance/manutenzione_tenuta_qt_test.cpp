// The reference-table screens drawn by Qt (offscreen), driven by real keys,
// while another program holds their file (an exclusive transaction of its
// own sqlite3 connection) after the screen has read its table: a stored
// code that cannot be looked up is asked about with Retry and Cancel as a
// table that would not open, never called missing; the count says it was
// not read, and the browse buttons say they could not move; ELIMINA whose
// row cannot be sought asks, and deletes on Retry; the F4 code list that
// cannot be read asks, never shown empty; a new code that a row holds by
// the time of CONFERMA is refused, never written over.
// The row is read whole by a connection of its own before and after.
#include "reference/accounts/aggfiliali.h"
#include "reference/accounts/aggoperatori.h"
#include "reference/accounts/gesrese.h"
#include "reference/geography/aggcolli.h"
#include "reference/tariff/menzioni.h"

#include "data/stato_dati.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/righe_intere.h"
#include "tests/support/tenuta_qt.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace vk::ui;

namespace {

struct Schermo {
    const char* nome;
    std::function<std::unique_ptr<ManutenzioneTabella>()> crea;
    QString (vk::test::CompanyFixture::*file)() const;
    const char* tabella;
    const char* colonna;
    const char* codice;       // a stored code
    const char* riga;         // its row, inserted by the test
    const char* apertura;     // the title of the table's Retry/Cancel box
    const char* consulta;     // the browse caption
    const char* variazione;   // the caption with a row shown
};

const std::vector<Schermo>& schermi() {
    static const std::vector<Schermo> s = {
        {"Rese", [] { return std::make_unique<GesRese>(); }, &vk::test::CompanyFixture::tabdogPath, "RESE", "CODICE", "CIF",
         "INSERT INTO RESE (CODICE, Descrizione, NOLI1, RIQ121, RIQ461, DAZIO1, IVA1, NOLI2, RIQ122, RIQ462, DAZIO2, IVA2, "
         "NOLI3, RIQ123, RIQ463, DAZIO3, IVA3, STATO) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', 'NCE', '+F', '+A', '+F+A', "
         "'+D', 'NC', '+F', '+A', '+F+A', '+D+F', 'E', '+F', '+A', '+F+A', '+D+A', '123')",
         "ERRORE IN APERTURA TABELLA RESA", "GESTIONE DELLE CONDIZIONI DI RESA", "VARIAZIONE CONDIZIONI DI RESA"},
        {"Operatori", [] { return std::make_unique<AggOperatori>(); }, &vk::test::CompanyFixture::completoPath,
         "TabellaOperatore", "OpeCodice", "OP3",
         "INSERT INTO TabellaOperatore (OpeCodice, OpeDescrizione, OpeReparto, OpeIE, Opedogana, Opedichiarante, "
         "OpeSerieFattura, OpeFilialeAppartenenza, OpeTraffico, OpeDocumento1, OpeLingua1) VALUES ('OP3', 'ROSSI MARIO', "
         "'IMP', 'I', '085100', 'IM4', 'A', '02', 'I', 'N380', 2)",
         "ERRORE IN APERTURA TABELLA OPERATORI", "GESTIONE OPERATORI", "VARIAZIONE OPERATORE"},
        {"Menzioni", [] { return std::make_unique<Menzioni>(); }, &vk::test::CompanyFixture::doganaPath, "TabellaMenzioni",
         "MenzCodice", "M1",
         "INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione1, Menz31Descrizione2, Menz44Descrizione1) VALUES "
         "('M1', 'MERCE IN FRANCHIGIA', 'ART. 143', 'DOCUMENTO N. 12')",
         "ERRORE IN APERTURA TABELLA MENZIONI", "GESTIONE MENZIONI CODIFICATE", "VARIAZIONE MENZIONI "},
    };
    return s;
}

// The operator: the boxes whose title begins with `titolo` are answered by
// `risposta` (after `prima`, the other program letting go, say) and kept;
// any other box is recorded, and fails the test at its end.
class Tenuta : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::messaggi.CampoErrato = 0;
        messaggi.attesa = [this](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (si && r.title.startsWith(QLatin1String("VORKAN - ELIMINAZIONE"))) {
                visti << r.title;
                return vk::vbYes;
            }
            if (titolo.isEmpty() || !r.title.startsWith(titolo)) return std::nullopt;
            return rispondiAtteso(r);
        };
    }
    void rispondi(const QString& t, int r, std::function<void()> p = nullptr) {
        titolo = t;
        risposta = r;
        prima = std::move(p);
        visti.clear();
    }
    static void clic(Control& c) {
        QTest::mouseClick(widgetOf(c), Qt::LeftButton);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    static void alt(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    vk::test::CompanyFixture ditta;
    QString titolo;
    bool si = false;  // the delete question answered Yes
};

class TenutaSchermi : public Tenuta, public ::testing::WithParamInterface<size_t> {};
// The screens whose F4 on the key lists the codes in the form itself.
class TenutaElenco : public TenutaSchermi {};

}  // namespace

// A stored code typed and Enter with the file held: Cancel leaves the code
// in the key field, not called missing, and the count says it was not
// read; Retry once the other program has let go shows the row. With the
// row shown, ANNULLA under the hold again: the count is not read, and a
// click on "+ >" asks, moves nowhere after Cancel, and shows the first row
// after Retry. The row is never written.
TEST_P(TenutaSchermi, AStoredCodeThatCannotBeReadIsToldAndNeverCalledMissing) {
    const Schermo& s = schermi()[GetParam()];
    const QString file = (ditta.*s.file)();
    ditta.sql(QString::fromLatin1(s.riga));
    const QString salvata = vk::test::RigheIntere(file, s.tabella, s.colonna, s.codice);
    ASSERT_EQ(salvata.count(QLatin1Char('\n')), 0) << salvata.toStdString();
    ASSERT_FALSE(salvata.isEmpty());

    std::unique_ptr<ManutenzioneTabella> f = s.crea();
    vk::test::ApriAttiva(*f);
    ASSERT_EQ(vk::test::Fuoco(*f), "Cod1");
    EXPECT_EQ(f->StatusBar1.panelText(2), " Record totali=1");
    tieni(file);

    rispondi(s.apertura, vk::vbCancel);
    vk::test::Scrivi(QString::fromLatin1(s.codice));
    vk::test::Tasto(*f, Qt::Key_Return);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA"))) << visti[0].toStdString();
    EXPECT_EQ(vk::test::Fuoco(*f), "Cod1");
    EXPECT_TRUE(f->Cod1.enabled());
    EXPECT_EQ(f->Cod1.text().trimmed().toStdString(), s.codice);
    EXPECT_EQ(f->caption().toStdString(), s.consulta);
    EXPECT_FALSE(f->Conferma.visible());
    EXPECT_EQ(f->StatusBar1.panelText(2), " Record totali=NON LETTI");

    rispondi(s.apertura, vk::vbRetry, [this] { altro->libera(); });
    vk::test::Tasto(*f, Qt::Key_Return);
    EXPECT_EQ(visti.size(), 1);
    EXPECT_EQ(f->caption().toStdString(), s.variazione);
    EXPECT_FALSE(f->Cod1.enabled());
    EXPECT_TRUE(f->Elimina.visible());

    // The count and the browse under the hold.
    ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
    rispondi(s.apertura, vk::vbCancel);
    alt(Qt::Key_A);
    EXPECT_EQ(vk::test::Fuoco(*f), "Cod1");
    EXPECT_EQ(f->caption().toStdString(), s.consulta);
    EXPECT_EQ(f->StatusBar1.panelText(2), " Record totali=NON LETTI");
    EXPECT_TRUE(visti.isEmpty());
    clic(f->Muoviti0);
    EXPECT_EQ(visti.size(), 1);
    EXPECT_EQ(f->caption().toStdString(), s.consulta);
    EXPECT_TRUE(f->Cod1.text().trimmed().isEmpty());
    rispondi(s.apertura, vk::vbRetry, [this] { altro->libera(); });
    clic(f->Muoviti0);
    EXPECT_EQ(visti.size(), 1);
    EXPECT_EQ(f->caption().toStdString(), s.variazione);
    EXPECT_EQ(f->Cod1.text().trimmed().toStdString(), s.codice);

    vk::test::Tasto(*f, Qt::Key_F2);
    EXPECT_FALSE(f->isLoaded());
    altro->libera();
    EXPECT_EQ(vk::test::RigheIntere(file, s.tabella, s.colonna, s.codice), salvata);
}

INSTANTIATE_TEST_SUITE_P(Schermi, TenutaSchermi, ::testing::Range(size_t(0), schermi().size()),
                         [](const auto& info) { return std::string(schermi()[info.param].nome); });

// A stored row shown, ELIMINA answered Yes with the file held: the row that
// cannot be sought is asked about; Cancel keeps the form as it was and the
// row whole; Retry once the other program has let go deletes it, on the
// answer already given, and the form is back to the empty key.
TEST_P(TenutaSchermi, ADeleteThatCannotSeekTheRowRetriesOnTheAnswerGiven) {
    const Schermo& s = schermi()[GetParam()];
    const QString file = (ditta.*s.file)();
    ditta.sql(QString::fromLatin1(s.riga));
    const QString salvata = vk::test::RigheIntere(file, s.tabella, s.colonna, s.codice);
    ASSERT_FALSE(salvata.isEmpty());

    std::unique_ptr<ManutenzioneTabella> f = s.crea();
    vk::test::ApriAttiva(*f);
    vk::test::Scrivi(QString::fromLatin1(s.codice));
    vk::test::Tasto(*f, Qt::Key_Return);
    ASSERT_EQ(f->caption().toStdString(), s.variazione);
    const QString descrizione = f->Btxt(1).text();
    tieni(file);

    si = true;
    rispondi(QStringLiteral("VORKAN: ERRORE DELETE"), vk::vbCancel);
    alt(Qt::Key_E);
    ASSERT_EQ(visti.size(), 2) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[1].contains(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA"))) << visti[1].toStdString();
    EXPECT_EQ(f->caption().toStdString(), s.variazione);
    EXPECT_EQ(f->Cod1.text().trimmed().toStdString(), s.codice);
    EXPECT_FALSE(f->Cod1.enabled());
    EXPECT_EQ(f->Btxt(1).text(), descrizione);
    EXPECT_TRUE(f->Elimina.visible());
    altro->libera();
    EXPECT_EQ(vk::test::RigheIntere(file, s.tabella, s.colonna, s.codice), salvata);
    ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();

    rispondi(QStringLiteral("VORKAN: ERRORE DELETE"), vk::vbRetry, [this] { altro->libera(); });
    alt(Qt::Key_E);
    EXPECT_EQ(visti.size(), 2) << messaggi.testi.join("\n").toStdString();
    EXPECT_EQ(vk::test::RigheIntere(file, s.tabella, s.colonna, s.codice), "");
    EXPECT_EQ(f->caption().toStdString(), s.consulta);
    EXPECT_TRUE(f->Cod1.enabled());
    EXPECT_TRUE(f->Cod1.text().trimmed().isEmpty());
    EXPECT_EQ(vk::test::Fuoco(*f), "Cod1");
    f->unload();
}

// F4 on the key with the file held: the codes that cannot be read are asked
// about, never listed empty; Cancel shows no list and leaves the focus in the
// key, where Enter still looks the code up; Retry once the other program has
// let go lists the stored code, the one typed highlighted, and Enter on it
// shows its row.
TEST_P(TenutaElenco, ACodeListThatCannotBeReadIsToldNeverShownEmpty) {
    const Schermo& s = schermi()[GetParam()];
    const QString file = (ditta.*s.file)();
    ditta.sql(QString::fromLatin1(s.riga));
    std::unique_ptr<ManutenzioneTabella> f = s.crea();
    vk::test::ApriAttiva(*f);
    ASSERT_EQ(vk::test::Fuoco(*f), "Cod1");
    tieni(file);

    rispondi(s.apertura, vk::vbCancel);
    vk::test::Tasto(*f, Qt::Key_F4);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA"))) << visti[0].toStdString();
    EXPECT_FALSE(f->List1.visible());
    EXPECT_EQ(vk::test::Fuoco(*f), "Cod1");
    EXPECT_EQ(f->caption().toStdString(), s.consulta);
    // The key is checked again as typed: asked, not skipped nor called missing.
    vk::test::Scrivi(QString::fromLatin1(s.codice));
    vk::test::Tasto(*f, Qt::Key_Return);
    EXPECT_EQ(visti.size(), 2) << messaggi.testi.join("\n").toStdString();
    EXPECT_EQ(vk::test::Fuoco(*f), "Cod1");

    rispondi(s.apertura, vk::vbRetry, [this] { altro->libera(); });
    vk::test::Tasto(*f, Qt::Key_F4);
    EXPECT_EQ(visti.size(), 1);
    ASSERT_TRUE(f->List1.visible());
    ASSERT_EQ(f->List1.listCount(), 1);
    EXPECT_TRUE(f->List1.list(0).startsWith(QLatin1String(s.codice))) << f->List1.list(0).toStdString();
    EXPECT_EQ(vk::test::Fuoco(*f), "List1");
    vk::test::Tasto(*f, Qt::Key_Return);
    EXPECT_EQ(f->Cod1.text().trimmed().toStdString(), s.codice);
    EXPECT_EQ(f->caption().toStdString(), s.variazione);
    f->unload();
}

INSTANTIATE_TEST_SUITE_P(Schermi, TenutaElenco, ::testing::Values(size_t(1), size_t(2)),
                         [](const auto& info) { return std::string(schermi()[info.param].nome); });

// A new code answered Yes and typed, and meanwhile another program stores a
// row under it: CONFERMA refuses with the duplicate key's words, the other
// program's row stays whole, and the form stays in insert mode with what
// was typed.
TEST_F(Tenuta, ANewCodeThatARowHoldsByConfermaIsRefusedNeverWrittenOver) {
    GesRese f;
    vk::test::ApriAttiva(f);
    rispondi(QStringLiteral("VORKAN - INSERIMENTO"), vk::vbYes);
    vk::test::Scrivi(QStringLiteral("DAP"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(visti.size(), 1);
    EXPECT_EQ(f.caption(), "INSERIMENTO CONDIZIONI DI RESA");
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(1)");
    vk::test::Scrivi(QStringLiteral("RESA SUL POSTO"));
    f.chkStato(0).setValue(vbChecked);

    vk::test::AltroProgramma altroProgramma(ditta.tabdogPath(), QString());
    ASSERT_TRUE(altroProgramma.esegui(QStringLiteral(
        "INSERT INTO RESE (CODICE, Descrizione, NOLI1, RIQ121, IVA1, STATO) VALUES ('DAP', 'DELIVERED AT PLACE', 'N', '+F', '+D+F', '12')")))
        << altroProgramma.errore().toStdString();
    const QString salvata = vk::test::RigheIntere(ditta.tabdogPath(), "RESE", "CODICE", "DAP");

    rispondi(QStringLiteral("VORKAN: ERRORE UPDATE"), vk::vbOK);
    alt(Qt::Key_C);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("3022 - Modifica non riuscita: i dati duplicherebbero una chiave"))) << visti[0].toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("TABELLA RESE"))) << visti[0].toStdString();
    EXPECT_EQ(vk::test::RigheIntere(ditta.tabdogPath(), "RESE", "CODICE", "DAP"), salvata);
    EXPECT_EQ(f.caption(), "INSERIMENTO CONDIZIONI DI RESA");
    EXPECT_EQ(f.Btxt(1).text().trimmed(), "RESA SUL POSTO");
    EXPECT_TRUE(f.Conferma.visible());
    f.unload();
}

// A branch shown, its description changed, and CONFERMA while another
// program holds "Completo.mdb": the head office that cannot be looked up is
// asked about with Retry and Cancel, never called wrong; Cancel stops the
// save with no other box, the focus on the head office and the row whole;
// Retry once the other program has let go stores what was typed.
TEST_F(Tenuta, AHeadOfficeThatCannotBeReadIsAskedAboutNeverCalledWrong) {
    ditta.sql("INSERT INTO TabellaFiliale (FilFiliale, FilDescrizione, FilCodiceSede, FilChiFattura) VALUES "
              "('01', 'SEDE DI MILANO', '01', '01'), ('02', 'GENOVA', '01', '01')");
    const auto riga = [this] { return vk::test::RigheIntere(ditta.completoPath(), "TabellaFiliale", "FilFiliale", "02"); };
    const QString salvata = riga();
    ASSERT_EQ(salvata, "02|GENOVA|01|01|NULL|NULL|NULL|NULL|NULL");

    AggFiliali f;
    vk::test::ApriAttiva(f);
    vk::test::Scrivi(QStringLiteral("02"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(f.caption(), "VARIAZIONE FILIALE");
    EXPECT_EQ(f.txtSede.text(), "SEDE DI MILANO");
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(1)");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    vk::test::Scrivi(QStringLiteral("Genova Porto"));
    tieni(ditta.completoPath());

    rispondi(QStringLiteral("ERRORE IN APERTURA TABELLA FILIALI"), vk::vbCancel);
    alt(Qt::Key_C);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA"))) << visti[0].toStdString();
    EXPECT_EQ(vk::test::Fuoco(f), "Btxt(2)");
    EXPECT_EQ(f.caption(), "VARIAZIONE FILIALE");
    EXPECT_EQ(f.Btxt(1).text(), "Genova Porto");
    altro->libera();
    EXPECT_EQ(riga(), salvata);
    ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();

    rispondi(QStringLiteral("ERRORE IN APERTURA TABELLA FILIALI"), vk::vbRetry, [this] { altro->libera(); });
    alt(Qt::Key_C);
    EXPECT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_EQ(riga(), "02|Genova Porto|01|01|01|01|01|01|01");
    f.unload();
}

// Package types whose description another program wrote in bytes that are
// no UTF-8 (43 41 53 53 C0), once after a leading blank: with only the
// customs code changed, CONFERMA keeps the description's bytes as the file
// holds them.
TEST_F(Tenuta, AFieldLeftAloneKeepsTheFilesBytesAlsoAfterALeadingBlank) {
    ditta.sql("INSERT INTO TabellaTipoColli (TclCodice, TclDescrizioneLingua1, TclDescrizioneLingua6, TclPalette, "
              "TclContainer, TclCassaMobile, TclAmmessoZeroValore) VALUES "
              "('Q1', CAST(X'43415353C0' AS TEXT), 'CT', 0, 0, 0, 0), ('Q2', CAST(X'2043415353C0' AS TEXT), 'CT', 0, 0, 0, 0)");
    const auto byte = [](const char* codice) {
        return valoreSql(stato::archivi.DbAnagrafica,
                         QStringLiteral("SELECT hex(TclDescrizioneLingua1) || '|' || TclDescrizioneLingua6 AS v "
                                        "FROM TabellaTipoColli WHERE TclCodice = '%1'")
                             .arg(QLatin1String(codice)));
    };
    for (const auto& [codice, file] : {std::pair{"Q1", "43415353C0"}, std::pair{"Q2", "2043415353C0"}}) {
        SCOPED_TRACE(codice);
        AggColli f;
        vk::test::ApriAttiva(f);
        vk::test::Scrivi(QString::fromLatin1(codice));
        vk::test::Tasto(f, Qt::Key_Return);
        ASSERT_EQ(f.caption(), "VARIAZIONE TIPO COLLO ");
        ASSERT_EQ(vk::test::Fuoco(f), "Btxt(1)");
        vk::test::Tasto(f, Qt::Key_Return);
        ASSERT_EQ(vk::test::Fuoco(f), "Btxt(2)");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        vk::test::Scrivi(QStringLiteral("CS"));
        alt(Qt::Key_C);
        EXPECT_EQ(f.caption(), "GESTIONE TIPI COLLI");
        EXPECT_EQ(byte(codice), QLatin1String(file) + QStringLiteral("|CS"));
        f.unload();
    }
}
