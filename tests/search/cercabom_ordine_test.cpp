// The declaration search's order is the engine's own, whatever another
// program stored in the columns it sorts by: texts that are not valid UTF-8
// or hold a NUL, blobs in text columns, NaN and infinities (on the server),
// whole numbers past 2^53, whole numbers beside doubles, nulls, empty
// texts, letters in either case and accented. Walked through the grid from the top down and
// from the end up, by every header both ways, on both engines, with the
// list's pages read next to each other by the engine and with the list's
// order made apart: every row once, in the ORDER BY's order.
#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "search/cercabom.h"
#include "search/elenco_bolle.h"
#include "tests/data/company_fixture.h"
#include "tests/search/griglia_bolle.h"
#include "tests/support/altro_programma.h"
#include "tests/support/tasti_qt.h"

#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <utility>

using namespace vk::ui;

namespace {

class OrdineDelMotore : public vk::test::OnEachEngine {
protected:
    void SetUp() override {
        OnEachEngine::SetUp();
        if (IsSkipped()) return;
        ditta = std::make_unique<vk::test::CompanyFixture>(GetParam());
        altro = std::make_unique<vk::test::AltroProgramma>(ditta->doganaPath(), ditta->conninfo());
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        vk::ui::installQtBackend();
        vk::setMessageBoxService(&messaggi);
    }
    void TearDown() override {
        MisuraFinestra = {};
        if (!IsSkipped()) {
            EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        }
        EXPECT_TRUE(vk::test::AttendiLavoriAParte());
        sonde.reset();
        vk::ui::uninstallQtBackend();
        altro.reset();
        ditta.reset();
    }
    bool server() const { return GetParam() == vk::test::Engine::Server; }

    std::unique_ptr<vk::test::CompanyFixture> ditta;
    std::unique_ptr<vk::test::AltroProgramma> altro;
    vk::test::MessaggiRegistrati messaggi;
    // The statements read from now on, on any thread.
    void registra() {
        sonde.emplace(sondeDati, SondeDati{.primaEstrazione = [this](const vk::db::Database&, const QString& testo) {
                                               std::lock_guard<std::mutex> l(guardia);
                                               lette << testo;
                                           }});
    }
    // Those read since the last look, which begins anew.
    QStringList lettePoi() {
        std::lock_guard<std::mutex> l(guardia);
        return std::exchange(lette, {});
    }
    // The search for `testo` in the criterion box `casella` (none when
    // empty) listed, and counted: `righe` rows.
    void elenca(CercaboM& f, int casella, const QString& testo, int righe);
    // The header of `colonna` pressed: the first page must be the engine's
    // (`attese`); the statements read until it showed.
    QStringList primaPagina(CercaboM& f, int colonna, bool discendente, const QList<int>& attese);
    // Ctrl+End: the cursor on the last row and the last page the engine's;
    // the statements read since the last look until it showed.
    QStringList ultimaPaginaConCtrlEnd(CercaboM& f, const QList<int>& attese);

private:
    std::mutex guardia;
    QStringList lette;
    std::optional<vk::ProbeSlot<SondeDati>::Installed> sonde;
};
VK_ON_EACH_ENGINE(OrdineDelMotore);

// What another program may store, as SQL each engine takes: where this
// program keeps a text (a code, a name), a day number, a whole number.
QStringList testi(bool server) {
    QStringList v{"NULL", "''", "' '", "'a'", "'A'", "'b'", "'B'", "'AB'", "'ab'", "'A '", "'à'", "'À'", "'é'", "'É'",
                  "'['", "'_'", "'~'", "'z'", "'Z'", "'ß'"};
    if (!server)
        // Bytes that are no UTF-8 (Latin-1 letters), which a QString would
        // read as one replacement character, and blobs.
        v << "CAST(X'41E9' AS TEXT)" << "CAST(X'41E8' AS TEXT)" << "CAST(X'61E9' AS TEXT)" << "CAST(X'C3' AS TEXT)"
          << "CAST(X'FF' AS TEXT)" << "X'41'" << "X'00'" << "X''" << "X'FF'"
          // Texts with a NUL inside, which a comparison without regard to
          // case stops at.
          << "CAST(X'6100' AS TEXT)" << "CAST(X'610062' AS TEXT)" << "CAST(X'410063' AS TEXT)"
          << "CAST(X'61006263' AS TEXT)";
    return v;
}
QStringList giorni(bool server) {
    QStringList v{"NULL", "0", "1", "1.5", "46000", "46000.25", "45999.75", "9007199254740993", "9007199254740992", "1e300", "-1"};
    if (server) v << "'NaN'::float8" << "'NaN'::float8" << "'Infinity'::float8" << "'-Infinity'::float8";
    // A double past every whole number of 64 bits, beside the greatest one;
    // a text and a blob where a number is kept.
    else v << "9223372036854775807" << "9223372036854775808.0" << "'x'" << "X'00'";
    return v;
}
QStringList interi(bool server) {
    QStringList v{"NULL", "0", "-1", "1", "2", "9007199254740993", "9007199254740992", "9007199254740994",
                  "9223372036854775807", "-9223372036854775807"};
    if (!server) v << "1.5" << "2.5" << "9223372036854775808.0" << "'x'" << "X'01'";
    return v;
}

// Declarations 1 to `bolle`, each with three articles (the two after the
// first without a code).
void treArticoli(const vk::test::CompanyFixture& ditta, int bolle) {
    vk::test::BolleInArchivio(ditta, 1, bolle);
    ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) SELECT BolBaseRif, 2 FROM ModelloArticoli"));
    ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) SELECT BolBaseRif, 3 FROM ModelloArticoli "
                             "WHERE Bol32Articolo = 1"));
}

// The place of the first row of the last page of a list of `righe` rows.
int ultimaPagina(int righe) { return (righe - 1) / kRighePrimaPagina * kRighePrimaPagina; }

// A press of the grid's header on column `colonna`.
void premiTestata(CercaboM& f, int colonna, int pulsante) {
    int x = 0;
    for (int c = 0; c < colonna; ++c) x += f.GridRic.colWidth(c);
    f.mouseDown(f.GridRic, pulsante, 0, x + f.GridRic.colWidth(colonna) / 2, 100);
}

// Where the grid's keys first differ from the engine's, and how many of
// each; empty when they are the same.
std::string scarto(const QList<int>& griglia, const QList<int>& attese) {
    if (griglia == attese) return {};
    qsizetype i = 0;
    while (i < griglia.size() && i < attese.size() && griglia[i] == attese[i]) ++i;
    return QStringLiteral("%1 rows, %2 expected; first apart at row %3: %4 where %5")
        .arg(griglia.size())
        .arg(attese.size())
        .arg(i + 1)
        .arg(griglia.value(i))
        .arg(attese.value(i))
        .toStdString();
}

void OrdineDelMotore::elenca(CercaboM& f, int casella, const QString& testo, int righe) {
    if (!testo.isEmpty()) {
        f.Btxt(casella).setFocus();
        QTest::keyClicks(QApplication::focusWidget(), testo);
    }
    vk::test::EstraiDaTastiera(f);
    const QString totale = QStringLiteral("Tot. bolle= %1").arg(righe);
    vk::test::AttendiGriglia([&] { return f.StatusBar1.panelText(1) == totale; });
    ASSERT_EQ(f.StatusBar1.panelText(1), totale);
    vk::test::TastoX();
}

QStringList OrdineDelMotore::primaPagina(CercaboM& f, int colonna, bool discendente, const QList<int>& attese) {
    const int righe = int(attese.size());
    lettePoi();
    premiTestata(f, colonna, discendente ? vbRightButton : vbLeftButton);
    vk::test::AttendiGriglia([&] { return f.GridRic.rows() == righe + 1 && f.GridRic.row() == 1 && vk::test::ChiaveInGriglia(f, 1) != 0; });
    const QStringList sulPercorso = lettePoi();
    EXPECT_EQ(scarto(vk::test::ChiaviInGriglia(f, 1, kRighePrimaPagina), attese.mid(0, kRighePrimaPagina)), "");
    return sulPercorso;
}

QStringList OrdineDelMotore::ultimaPaginaConCtrlEnd(CercaboM& f, const QList<int>& attese) {
    const int righe = int(attese.size());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    vk::test::AttendiGriglia([&] { return vk::test::ChiaveInGriglia(f, righe) != 0; });
    EXPECT_EQ(f.GridRic.row(), righe);
    const int primo = ultimaPagina(righe);
    EXPECT_EQ(scarto(vk::test::ChiaviInGriglia(f, primo + 1, righe), attese.mid(primo)), "") << righe << " rows";
    return lettePoi();
}

}  // namespace

TEST_P(OrdineDelMotore, EveryHeaderListsEachRowOnceInTheEnginesOrderWhateverAnotherProgramStored) {
    constexpr int kBolle = 300;
    vk::test::BolleInArchivio(*ditta, 1, kBolle);
    // The same values every run; every kind many times among 300.
    std::mt19937 caso(96);
    const auto uno = [&caso](const QStringList& tra) { return tra[int(caso() % unsigned(tra.size()))]; };
    const QStringList t = testi(server()), g = giorni(server()), n = interi(server());
    const struct {
        const char* colonna;
        const QStringList* valori;
    } testata[] = {{"Bol02SpeditorePiva", &t}, {"Bol02Speditore1", &t},  {"BolDataDichiarazione", &g}, {"BolDataAccettazione", &g},
                   {"Bol01Formulario", &t},    {"BolSezioneDoganale", &t}, {"Bol15CasellaA", &t},       {"BolSeriePS", &t},
                   {"BolNumeroPS", &n},        {"Bol14DichiarantePiva", &t}, {"Bol08Destinatario1", &t}, {"Bol07numero", &n},
                   {"Bol05Articoli", &n}};
    QStringList sql{QStringLiteral("BEGIN")};
    for (int k = 1; k <= kBolle; ++k) {
        QStringList valori;
        for (const auto& c : testata) valori << QLatin1String(c.colonna) + QStringLiteral(" = ") + uno(*c.valori);
        sql << QStringLiteral("UPDATE ModelloBase SET %1 WHERE BolKey = %2").arg(valori.join(QStringLiteral(", "))).arg(k);
        sql << QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = %1 WHERE BolBaseRif = %2").arg(uno(t)).arg(k);
        // Most with an outcome, a few with none (its columns then missing).
        if (caso() % 8 != 0)
            sql << QStringLiteral("INSERT INTO BollaEsito (BolBaseRif, BolEdiEsitoNum, BolEdiSvincoloCod, BolEdiMRN) VALUES (%1, %2, %3, %4)")
                       .arg(k)
                       .arg(uno(n), uno(t), uno(t));
    }
    sql << QStringLiteral("COMMIT");
    ASSERT_TRUE(altro->esegui(sql.join(QStringLiteral(";\n")))) << altro->errore().toStdString();

    // The declarations listed (a day number below 0 is none).
    const int righe = int(vk::test::ChiaviNellOrdineDelMotore(0, false).size());
    ASSERT_GT(righe, kBolle / 2);
    CercaboM f;
    vk::test::EstraiDaTastiera(f);
    vk::test::AttendiGriglia([&] { return f.StatusBar1.panelText(1) == QStringLiteral("Tot. bolle= %1").arg(righe); });
    ASSERT_EQ(f.StatusBar1.panelText(1), QStringLiteral("Tot. bolle= %1").arg(righe));
    vk::test::TastoX();
    f.resize(f.width(), 11000);
    QApplication::processEvents();
    auto* tabella = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    ASSERT_TRUE(tabella);

    // A press on the column's header, and the list's first rows there.
    const auto ordina = [&](int colonna, int pulsante) {
        int x = 0;
        for (int c = 0; c < colonna; ++c) x += f.GridRic.colWidth(c);
        f.mouseDown(f.GridRic, pulsante, 0, x + f.GridRic.colWidth(colonna) / 2, 100);
        // The rows themselves, not those that stand for them while they are read apart.
        vk::test::AttendiGriglia([&] { return f.risultati() && f.GridRic.rows() == righe + 1 && f.GridRic.row() == 1; });
        ASSERT_EQ(f.GridRic.rows(), righe + 1);
        ASSERT_EQ(f.GridRic.row(), 1);
    };
    // Pages read next to each other by the engine (from a row's stored
    // values), then with the list's order made apart (every read on the
    // window's thread cut by its measure) and its pages read by their keys.
    for (const bool aParte : {false, true}) {
        if (aParte) MisuraFinestra = {1, 1};
        for (int colonna = 1; colonna <= 17; ++colonna) {
            if (colonna == 9) continue;  // hidden, never sorted by
            for (const bool discendente : {false, true}) {
                SCOPED_TRACE(QStringLiteral("column %1%2%3")
                                 .arg(colonna)
                                 .arg(discendente ? " descending" : "", aParte ? ", the order made apart" : "")
                                 .toStdString());
                const int pulsante = discendente ? vbRightButton : vbLeftButton, opposto = discendente ? vbLeftButton : vbRightButton;
                const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(colonna, discendente);
                ASSERT_EQ(attese.size(), righe);
                // From the top down.
                ASSERT_NO_FATAL_FAILURE(ordina(colonna, pulsante));
                vk::test::FinoAlBordo(f, Qt::Key_PageDown);
                EXPECT_EQ(f.GridRic.row(), righe);
                EXPECT_EQ(scarto(vk::test::ElencoLetto(f), attese), "");
                // From the end up, the list read anew: the scroll bar to its
                // end, a click on the last row, then up to the top.
                ASSERT_NO_FATAL_FAILURE(ordina(colonna, opposto));
                ASSERT_NO_FATAL_FAILURE(ordina(colonna, pulsante));
                tabella->verticalScrollBar()->setValue(tabella->verticalScrollBar()->maximum());
                QApplication::processEvents();
                QTest::mouseClick(tabella->viewport(), Qt::LeftButton, {},
                                  tabella->visualRect(tabella->model()->index(tabella->model()->rowCount() - 1, 2)).center());
                QApplication::processEvents();
                vk::test::FinoAlBordo(f, Qt::Key_PageDown);
                EXPECT_EQ(f.GridRic.row(), righe);
                vk::test::FinoAlBordo(f, Qt::Key_PageUp);
                EXPECT_EQ(f.GridRic.row(), 1);
                EXPECT_EQ(scarto(vk::test::ElencoLetto(f), attese), "");
                if (HasFailure()) break;
            }
            if (HasFailure()) break;
        }
        if (HasFailure()) break;
    }
    MisuraFinestra = {};
    f.unload();
}

// A list sorted by the articles' tariff code shows its first rows without
// the whole list sorted (found through the code's index, from its first
// codes on), and they are the engine's own first rows: codes that differ
// only in letter case or a trailing blank, missing, texts that are no
// UTF-8 and blobs (on the files), several articles to a declaration of
// which the list shows the first that meets the conditions; with no
// criterion and with the codes beginning with "1", both ways. So too the
// last rows, by Ctrl+End, as the first of the opposite order.
TEST_P(OrdineDelMotore, TheFirstRowsByTheTariffCodeAreTheEnginesFoundThroughItsIndex) {
    constexpr int kBolle = 1200, kTaric = 10;
    treArticoli(*ditta, kBolle);
    std::mt19937 caso(961);
    QStringList codici{"NULL", "''", "' '", "'1'", "'1 '", "'10'", "'100'", "'1000'", "'1a'", "'1A'", "'1b'", "'1B'",
                       "'1é'", "'1É'", "'1~'", "'1_'", "'1%'", "'2'", "'a'", "'Z'"};
    if (!server()) codici << "CAST(X'31E9' AS TEXT)" << "CAST(X'31E8' AS TEXT)" << "X'31'" << "X'00'";
    // The first codes mostly on the articles after the first, which the
    // list shows only where the first does not meet the conditions: the
    // declarations with an article among the index's first codes are many
    // more than the rows those codes begin.
    QStringList sql{QStringLiteral("BEGIN")};
    for (int k = 1; k <= kBolle; ++k)
        for (int articolo = 1; articolo <= 3; ++articolo) {
            const unsigned tra = articolo > 1 && caso() % 4 != 0 ? 5u : unsigned(codici.size());
            sql << QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = %1 WHERE BolBaseRif = %2 AND Bol32Articolo = %3")
                       .arg(codici[int(caso() % tra)])
                       .arg(k)
                       .arg(articolo);
        }
    sql << QStringLiteral("COMMIT");
    ASSERT_TRUE(altro->esegui(sql.join(QStringLiteral(";\n")))) << altro->errore().toStdString();

    // The statements read from the header's press until the first rows show.
    registra();
    CercaboM f;
    vk::test::ApriAttiva(f);
    for (const QString& taric : {QString(), QStringLiteral("1")}) {
        const int righe = int(vk::test::ChiaviNellOrdineDelMotore(0, false, taric).size());
        ASSERT_GT(righe, kRighePrimaPagina);
        ASSERT_NO_FATAL_FAILURE(elenca(f, 20, taric, righe));
        for (const bool discendente : {false, true}) {
            SCOPED_TRACE(QStringLiteral("codes from \"%1\"%2").arg(taric, discendente ? ", descending" : "").toStdString());
            const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(kTaric, discendente, taric);
            const QStringList sulPercorso = primaPagina(f, kTaric, discendente, attese);
            EXPECT_TRUE(std::any_of(sulPercorso.begin(), sulPercorso.end(), vk::test::PerIndiceDelTaric))
                << sulPercorso.join("\n").toStdString();
            // Neither the list sorted whole for its first page, nor its
            // headers read slice by slice for their first rows.
            for (const QString& q : sulPercorso) {
                EXPECT_FALSE(q.contains(QLatin1String("LIMIT ? OFFSET ?"))) << q.toStdString();
                EXPECT_FALSE(q.contains(QLatin1String("NOT INDEXED")) && q.contains(QLatin1String("ORDER BY"))) << q.toStdString();
            }

            // Ctrl+End: the last page, the first rows of the opposite order
            // through the same index, with no order of the whole list made.
            lettePoi();
            for (const QString& q : ultimaPaginaConCtrlEnd(f, attese))
                EXPECT_FALSE(q.contains(QLatin1String("LIMIT ? OFFSET ?")) ||
                             q.startsWith(QLatin1String("SELECT q.Bol33Taric8, q.BolKey FROM (")))
                    << q.toStdString();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        }
        vk::test::TastoX();
    }
    f.unload();
}

// A list sorted by a column of the latest outcome (its number, release code
// or MRN) shows its first rows without the whole list sorted, and they are
// the engine's own first rows: declarations with no outcome, with several
// of which the latest counts (one that lacks the value an earlier one had,
// outcomes come in no order of the declarations' keys), values that tie,
// that differ only in letter case, missing, and on the files texts that are
// no UTF-8 and blobs; with no criterion and with an exporter's, both ways.
// So too the last rows, by Ctrl+End, as the first of the opposite order.
TEST_P(OrdineDelMotore, TheFirstAndLastRowsByTheLatestOutcomeAreTheEnginesFoundThroughItsIndex) {
    constexpr int kBolle = 600;
    vk::test::BolleInArchivio(*ditta, 1, kBolle);
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET Bol02SpeditorePiva = 'IT9' WHERE BolKey % 3 = 0"));
    std::mt19937 caso(14);
    const auto uno = [&caso](const QStringList& tra) { return tra[int(caso() % unsigned(tra.size()))]; };
    // Few values, so that many declarations tie on each; and fewer
    // declarations whose value is missing than a page holds, so that the
    // page where they meet the others holds both kinds.
    const QStringList n = interi(server()).mid(1, 5), t = testi(server());
    // The outcomes made in no order of the declarations' keys; then, for
    // some declarations that had one with values, a latest without any.
    QStringList esiti, ultimi;
    for (int k = 1; k <= kBolle; ++k) {
        const unsigned quanti = k % 12 == 0 ? 0u : 1u + caso() % 3;
        for (unsigned i = 0; i < quanti; ++i) esiti << QStringLiteral("(%1, %2, %3, %4)").arg(k).arg(uno(n), uno(t), uno(t));
        if (k % 12 != 0 && k % 17 == 0) ultimi << QStringLiteral("(%1, NULL, NULL, NULL)").arg(k);
    }
    std::shuffle(esiti.begin(), esiti.end(), caso);
    esiti += ultimi;
    ASSERT_TRUE(altro->esegui(QStringLiteral("INSERT INTO BollaEsito (BolBaseRif, BolEdiEsitoNum, BolEdiSvincoloCod, BolEdiMRN) VALUES ") +
                              esiti.join(QStringLiteral(", "))))
        << altro->errore().toStdString();

    registra();
    CercaboM f;
    vk::test::ApriAttiva(f);
    for (const QString& esportatore : {QString(), QStringLiteral("IT9")}) {
        const int righe = int(vk::test::ChiaviNellOrdineDelMotore(0, false, {}, esportatore).size());
        ASSERT_GT(righe, kRighePrimaPagina);
        ASSERT_NO_FATAL_FAILURE(elenca(f, 1, esportatore, righe));
        for (const int colonna : {14, 15, 16})
            for (const bool discendente : {false, true}) {
                SCOPED_TRACE(QStringLiteral("column %1%2, exporter \"%3\"")
                                 .arg(colonna)
                                 .arg(discendente ? " descending" : "", esportatore)
                                 .toStdString());
                const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(colonna, discendente, {}, esportatore);
                ASSERT_EQ(attese.size(), righe);
                const QStringList sulPercorso = primaPagina(f, colonna, discendente, attese);
                EXPECT_TRUE(std::any_of(sulPercorso.begin(), sulPercorso.end(), vk::test::PerIndiceDellEsito))
                    << sulPercorso.join("\n").toStdString();
                // Not the list sorted whole for its first page.
                for (const QString& q : sulPercorso) EXPECT_FALSE(q.contains(QLatin1String("LIMIT ? OFFSET ?"))) << q.toStdString();

                for (const QString& q : ultimaPaginaConCtrlEnd(f, attese)) EXPECT_FALSE(q.contains(QLatin1String("LIMIT ? OFFSET ?"))) << q.toStdString();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
                if (HasFailure()) break;
            }
        vk::test::TastoX();
    }
    f.unload();
}

// A list sorted by a header's own column (the exporter's name, the
// consignee's, each shared by many declarations) shows its first rows on
// the files through that column's index, from its first values on, rather
// than finding the rows by a criterion and sorting them all; and they are
// the engine's own first rows whatever another program stored there
// (missing, blanks, letter case, accents, texts that are no UTF-8, blobs,
// numbers); with no criterion and with the codes beginning with "1", both
// ways. So too the last rows, by Ctrl+End, as the first of the opposite
// order. On a server the engine's own plan finds them.
TEST_P(OrdineDelMotore, TheFirstAndLastRowsByAHeadersColumnAreTheEnginesFoundThroughItsIndex) {
    constexpr int kBolle = 1200, kNome = 2, kDestinatario = 12;
    treArticoli(*ditta, kBolle);
    std::mt19937 caso(962);
    const auto uno = [&caso](const QStringList& tra) { return tra[int(caso() % unsigned(tra.size()))]; };
    const QStringList t = testi(server());
    QStringList sql{QStringLiteral("BEGIN")};
    for (int k = 1; k <= kBolle; ++k) {
        sql << QStringLiteral("UPDATE ModelloBase SET Bol02Speditore1 = %1, Bol08Destinatario1 = %2 WHERE BolKey = %3")
                   .arg(uno(t), uno(t))
                   .arg(k);
        sql << QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = '%1' WHERE BolBaseRif = %2 AND Bol32Articolo = 1")
                   .arg(caso() % 2 ? "10000000" : "20000000")
                   .arg(k);
    }
    sql << QStringLiteral("COMMIT");
    ASSERT_TRUE(altro->esegui(sql.join(QStringLiteral(";\n")))) << altro->errore().toStdString();
    const auto perIndice = [](const QString& q) { return q.contains(QLatin1String("SELECT s.BolKey FROM ModelloBase AS s WHERE")); };

    registra();
    CercaboM f;
    vk::test::ApriAttiva(f);
    for (const QString& taric : {QString(), QStringLiteral("1")}) {
        const int righe = int(vk::test::ChiaviNellOrdineDelMotore(0, false, taric).size());
        ASSERT_GT(righe, 4 * kRighePrimaPagina);
        ASSERT_NO_FATAL_FAILURE(elenca(f, 20, taric, righe));
        for (const int colonna : {kNome, kDestinatario})
        for (const bool discendente : {false, true}) {
            SCOPED_TRACE(QStringLiteral("column %1, codes from \"%2\"%3").arg(colonna).arg(taric, discendente ? ", descending" : "").toStdString());
            const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(colonna, discendente, taric);
            const QStringList sulPercorso = primaPagina(f, colonna, discendente, attese);
            if (!server()) {
                EXPECT_TRUE(std::any_of(sulPercorso.begin(), sulPercorso.end(), perIndice)) << sulPercorso.join("\n").toStdString();
                for (const QString& q : sulPercorso) EXPECT_FALSE(q.contains(QLatin1String("LIMIT ? OFFSET ?"))) << q.toStdString();
            }
            const QStringList finoAllUltima = ultimaPaginaConCtrlEnd(f, attese);
            if (!server()) {
                EXPECT_TRUE(std::any_of(finoAllUltima.begin(), finoAllUltima.end(), perIndice)) << finoAllUltima.join("\n").toStdString();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        }
        vk::test::TastoX();
    }
    f.unload();
}

// Ctrl+End in a list sorted by the tariff code whose criterion lets few of
// the index's first articles through (an exporter of one declaration in
// three, whose codes are the lowest): no beginning of the index holds the
// last rows, which are then read as the first rows apart are, each
// slice's merged, never the whole list sorted on the files; they are the
// engine's own.
TEST_P(OrdineDelMotore, TheLastRowsTheTariffCodesIndexDoesNotHoldAreReadWithoutSortingTheList) {
    constexpr int kBolle = 1200, kTaric = 10;
    treArticoli(*ditta, kBolle);
    // The exporter's declarations have the lowest codes: the last rows of
    // its list, the first of the opposite order, are past every beginning
    // of the index the others' codes fill.
    ditta->sql(QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = CASE WHEN BolBaseRif % 3 = 0 THEN '0' ELSE '9' END || "
                              "substr('000' || ((BolBaseRif * 7 + Bol32Articolo * 13) % 1000), -3)"));
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET Bol02SpeditorePiva = 'IT9' WHERE BolKey % 3 = 0"));
    const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(kTaric, false, {}, QStringLiteral("IT9"));
    const int righe = int(attese.size());
    ASSERT_EQ(righe, kBolle / 3);
    CercaboM f;
    vk::test::ApriAttiva(f);
    ASSERT_NO_FATAL_FAILURE(elenca(f, 1, QStringLiteral("IT9"), righe));
    premiTestata(f, kTaric, vbLeftButton);
    vk::test::AttendiGriglia([&] { return f.GridRic.rows() == righe + 1 && vk::test::ChiaveInGriglia(f, 1) != 0; });
    registra();
    const QStringList sulPercorso = ultimaPaginaConCtrlEnd(f, attese);
    if (!server()) {
        for (const QString& q : sulPercorso) EXPECT_FALSE(q.contains(QLatin1String("LIMIT ? OFFSET ?"))) << q.toStdString();
    }
    f.unload();
}
