// The tariff maintenance drawn by Qt (offscreen), driven by real keys, while
// another program holds "tabdog.mdb" (an exclusive transaction of its own
// sqlite3 connection) after the tariff was read: GESTISCI asks with Retry
// and Cancel and never opens a blank form for a stored code; ACCETTA and
// CANCELLA that cannot write are told and leave the form open with what was
// typed; a code shown as new that a row holds by ACCETTA is refused, never
// written over. The row is read whole by a connection of its own before and
// after.
#include "reference/tariff/aggtaric.h"
#include "reference/tariff/gestaric.h"

#include "data/stato_dati.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"
#include "tests/support/righe_intere.h"
#include "tests/support/tasti_qt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace vk::ui;

namespace {

const QString kCodice = QStringLiteral("6109100000");
const QString kApertura = QStringLiteral("ERRORE IN APERTURA TARIFFA DOGANALE");
const QString kUpdate = QStringLiteral("VORKAN: ERRORE UPDATE");
const QString kDelete = QStringLiteral("VORKAN: ERRORE DELETE");
const QString kDomandaCancella = QStringLiteral("VORKAN - ELIMINAZIONE");
const QString kOccupato = QStringLiteral("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA");

class TariffaTenutaQt : public vk::test::ProvaTastiQt {
protected:
    struct Risposta {
        QString titolo;  // the beginning of the box's title
        int risposta;
        std::function<void()> prima{};
    };

    void SetUp() override {
        ProvaTastiQt::SetUp();
        ditta.sql("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('LT', 'LITRI'), ('PZ', 'PEZZI')");
        ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, DESCRIZIONE2, DESCRIZIONE3, SMENZIONIIM, SMENZIONIEX, UNISUPPL, IVA, "
                  "DAZIO, IVAX, DAZIOX, DOCUM1S, DOCUM1N, DOCUM2S, DOCUM2N, Inizio, Scadenza, Usata) VALUES "
                  "('6109100000', 'MAGLIETTE', 'DI COTONE', '', 'M1', 'X1', 'PZ', 22.0, 12.0, '22 %', '12 %', 'C400', '', '', '', "
                  "45658.0, 73050.0, 'T')");
        ditta.sql("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES ('61', 1, 'INDUMENTI A MAGLIA'), ('6109', 1, 'MAGLIETTE')");
        stato::impostazioni.AliquotaIva = 22;
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::esiti.RecTaric = TipoRecTaric{};
        messaggi.attesa = [this](const vk::MessageBoxRequest& r) -> std::optional<int> {
            for (const Risposta& x : risposte) {
                if (!r.title.startsWith(x.titolo)) continue;
                visti << r.title + QStringLiteral(" | ") + r.text;
                if (x.prima) x.prima();
                return x.risposta;
            }
            return std::nullopt;
        };
        stato::archivi.WsModelli().setBusyTimeout(300);
        salvata = riga();
        ASSERT_FALSE(salvata.isEmpty());
    }
    void TearDown() override {
        altro.reset();
        stato::archivi.WsModelli().setBusyTimeout(5000);
        ProvaTastiQt::TearDown();
    }
    void tieni() {
        if (!altro) altro = std::make_unique<vk::test::AltroProgramma>(ditta.tabdogPath(), QString());
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
    }
    std::function<void()> libera() {
        return [this] { altro->libera(); };
    }
    void rispondi(std::vector<Risposta> r) {
        risposte = std::move(r);
        visti.clear();
    }
    QString riga(const QString& codice = kCodice) const { return vk::test::RigheIntere(ditta.tabdogPath(), "TARIC", "CODICE", codice); }
    static void alt(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The maintenance on `codice`, shown and active, its first field's text
    // replaced by `descrizione` typed.
    static void apri(AggTaric& f, const QString& codice, const QString& descrizione) {
        stato::esiti.RecTaric.CODICE = codice;
        vk::test::ApriAttiva(f);
        ASSERT_TRUE(f.isLoaded());
        ASSERT_EQ(vk::test::Fuoco(f), "Btxt(1)");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        vk::test::Scrivi(descrizione);
        ASSERT_EQ(f.Btxt(1).text(), descrizione);
    }

    vk::test::CompanyFixture ditta;
    std::unique_ptr<vk::test::AltroProgramma> altro;
    std::vector<Risposta> risposte;
    QStringList visti;
    QString salvata;
};

}  // namespace

// GESTISCI on the code listed and highlighted, the file held: Cancel opens nothing; Retry
// once the other program has let go opens the code as stored.
TEST_F(TariffaTenutaQt, GestisciThatCannotReadTheCodeAsksAndNeverOpensItBlank) {
    GesTaric ricerca;
    vk::test::ApriAttiva(ricerca);
    vk::test::Scrivi(QStringLiteral("6109"));
    vk::test::Tasto(ricerca, Qt::Key_Return);
    ASSERT_EQ(ricerca.GridRic.rows(), 2);
    // Tab up to GESTISCI (back from the maintenance the keys are in the
    // search field): the hold then meets no search on the way.
    QWidget* gestisci = widgetOf(*ricerca.cmd_r[GesTaric::Gestisci]);
    const auto suGestisci = [&] {
        for (int i = 0; i < 8 && QApplication::focusWidget() != gestisci; ++i) vk::test::Tasto(ricerca, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), gestisci);
    };
    suGestisci();

    // Each maintenance that shows is read, then left with USCITA.
    struct Vista {
        QString titolo, descrizione, iva, dazio, unita;
    };
    std::vector<Vista> viste;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == windowOf(ricerca) || w->objectName() != QLatin1String("AggTaric") || !QApplication::focusWidget() ||
            QApplication::focusWidget()->window() != w)
            return;
        const auto testo = [w](const char* nome) {
            auto* t = w->findChild<QLineEdit*>(QLatin1String(nome));
            return t ? t->text() : QStringLiteral("<%1?>").arg(QLatin1String(nome));
        };
        auto* unita = w->findChild<QComboBox*>(QStringLiteral("cmbIIuni"));
        viste.push_back({w->windowTitle(), testo("Btxt(1)"), testo("Btxt(4)"), testo("Btxt(5)"), unita ? unita->currentText() : QString()});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
    });
    timer.start(20);

    tieni();
    rispondi({{kApertura, vk::vbCancel}});
    vk::test::Tasto(ricerca, Qt::Key_Space);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(kOccupato)) << visti[0].toStdString();
    EXPECT_TRUE(viste.empty());

    altro->libera();
    suGestisci();
    tieni();
    rispondi({{kApertura, vk::vbRetry, libera()}});
    vk::test::Tasto(ricerca, Qt::Key_Space);
    EXPECT_EQ(visti.size(), 1);
    ASSERT_EQ(viste.size(), 1u);
    EXPECT_EQ(viste[0].titolo, "VARIAZIONE TARIFFA DOGANALE");
    EXPECT_EQ(viste[0].descrizione, "MAGLIETTE");
    EXPECT_EQ(viste[0].iva, "22");
    EXPECT_EQ(viste[0].dazio, "12");
    EXPECT_EQ(viste[0].unita, "PZ PEZZI");
    timer.stop();
    EXPECT_FALSE(stato::esiti.TaricCambiata);
    ricerca.unload();
    EXPECT_EQ(riga(), salvata);
}

// ACCETTA under the hold: told, the form open with the text typed and the
// row as it was; ACCETTA again once the other program has let go stores
// the text, the rest of the row unchanged.
TEST_F(TariffaTenutaQt, AccettaThatCannotWriteKeepsTheFormAndWhatWasTyped) {
    AggTaric f;
    apri(f, kCodice, QStringLiteral("T-SHIRT"));
    tieni();
    rispondi({{kUpdate, vk::vbOK}});
    alt(Qt::Key_A);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(kOccupato)) << visti[0].toStdString();
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.Btxt(1).text(), "T-SHIRT");
    EXPECT_EQ(f.Btxt(4).text(), "22");
    EXPECT_EQ(stato::esiti.RecTaric.Descrizione.trimmed(), "MAGLIETTE");
    altro->libera();
    EXPECT_EQ(riga(), salvata);

    rispondi({});
    alt(Qt::Key_A);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(riga(), QString(salvata).replace(QStringLiteral("|MAGLIETTE|"), QStringLiteral("|T-SHIRT|")));
    EXPECT_EQ(stato::esiti.RecTaric.Descrizione.trimmed(), "T-SHIRT");
}

// CANCELLA answered Yes under the hold: asked with Retry and Cancel; Cancel
// keeps the form with what was typed and the row; Retry once the other
// program has let go deletes it and closes the form.
TEST_F(TariffaTenutaQt, CancellaThatCannotFindTheRowIsToldAndNeverTakenForGone) {
    AggTaric f;
    apri(f, kCodice, QStringLiteral("T-SHIRT"));
    tieni();
    rispondi({{kDomandaCancella, vk::vbYes}, {kDelete, vk::vbCancel}});
    alt(Qt::Key_C);
    ASSERT_EQ(visti.size(), 2) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[1].contains(kOccupato)) << visti[1].toStdString();
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.Btxt(1).text(), "T-SHIRT");
    altro->libera();
    EXPECT_EQ(riga(), salvata);

    tieni();
    rispondi({{kDomandaCancella, vk::vbYes}, {kDelete, vk::vbRetry, libera()}});
    alt(Qt::Key_C);
    EXPECT_EQ(visti.size(), 2);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(riga(), "");
}

// A code not in the tariff opens as new; another program stores it before
// ACCETTA: refused with the duplicate key's words, the other program's row
// whole, the form open with what was typed.
TEST_F(TariffaTenutaQt, ANewCodeThatARowHoldsByAccettaIsRefusedNeverWrittenOver) {
    const QString nuovo = QStringLiteral("6109900000");
    AggTaric f;
    apri(f, nuovo, QStringLiteral("ALTRE"));
    EXPECT_EQ(f.caption(), "INSERIMENTO TARIFFA DOGANALE");
    vk::test::AltroProgramma altroProgramma(ditta.tabdogPath(), QString());
    ASSERT_TRUE(altroProgramma.esegui(QStringLiteral(
        "INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, IVA, DAZIO, Usata) VALUES ('6109900000', 'DI ALTRE MATERIE', 'PZ', 22, 10.5, 'T')")))
        << altroProgramma.errore().toStdString();
    const QString altra = riga(nuovo);
    rispondi({{kUpdate, vk::vbOK}});
    alt(Qt::Key_A);
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(QLatin1String("3022 - Modifica non riuscita: i dati duplicherebbero una chiave"))) << visti[0].toStdString();
    EXPECT_EQ(riga(nuovo), altra);
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.Btxt(1).text(), "ALTRE");
    f.unload();
}

// The mention label clicked while another program holds "dogana.mdb": the
// mentions that cannot be read are asked about, never a click that does
// nothing; Cancel opens no list and leaves the mention as it was, Retry
// once the other program has let go lists the mentions. The row is never
// written.
TEST_F(TariffaTenutaQt, MentionsThatCannotBeReadAreAskedAboutOnTheLabelsClick) {
    ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione1) VALUES ('M1', 'MERCE IN FRANCHIGIA'), "
              "('M2', 'ORIGINE PREFERENZIALE')");
    AggTaric f;
    apri(f, kCodice, QStringLiteral("MAGLIETTE ROSSE"));
    ASSERT_EQ(f.LbMenzioni.caption().trimmed(), "M1");
    vk::test::AltroProgramma dogana(ditta.doganaPath(), QString());
    ASSERT_TRUE(dogana.blocca()) << dogana.errore().toStdString();

    const QString kMenzioni = QStringLiteral("ERRORE IN APERTURA TABELLA MENZIONI");
    rispondi({{kMenzioni, vk::vbCancel}});
    QTest::mouseClick(widgetOf(f.LbMenzioni), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(visti[0].contains(kOccupato)) << visti[0].toStdString();
    EXPECT_FALSE(f.Picture1.visible());
    EXPECT_EQ(f.LbMenzioni.caption().trimmed(), "M1");
    EXPECT_EQ(f.Btxt(1).text(), "MAGLIETTE ROSSE");

    rispondi({{kMenzioni, vk::vbRetry, [&] { dogana.libera(); }}});
    QTest::mouseClick(widgetOf(f.LbMenzioni), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(visti.size(), 1) << messaggi.testi.join("\n").toStdString();
    EXPECT_TRUE(f.Picture1.visible());
    EXPECT_EQ(f.List1.listCount(), 2);
    f.unload();
    EXPECT_EQ(riga(), salvata);
}
