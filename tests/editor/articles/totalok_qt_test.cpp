// QUADRATURA on the article form drawn by Qt (offscreen), pressed with its
// key, on a model whose articles are invoiced and freighted in different
// currencies: the declared totals left with F2, then the totals pop-up as
// the operator reads it, every figure of its labels, and nothing stored
// changed on the way.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/fimcorpo.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/editor/articles/modello_memorizzato.h"
#include "tests/support/riprova_lettura.h"
#include "tests/support/tenuta_qt.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <tuple>

using namespace vk::ui;

namespace {

class QuadraturaQt : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        ModelloMemorizzato(2);
        auto& m = stato::modello;
        // Under CIF, the header's freight in dollars, as the articles' is.
        m.RecTestata.Bol20ResaCoDice = "CIF";
        m.RecTestata.MoneteNolo[0] = "USD";
        m.DataAccettazioneScelta = SerialeDaData(QDate(2026, 3, 10));
        ditta.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO, ValutaCod) VALUES ('400', 'STATI UNITI', 'US', 'USD')");
        ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', ?, 1.5)",
                  {SerialeDaData(QDate(2026, 3, 1))});
        ditta.sql("INSERT INTO RESE (CODICE, Descrizione) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO')");
        ditta.sql("INSERT INTO ModelloBase (BolKey, Bol20ResaCoDice, BolTNTotMon) VALUES (1, 'CIF', 'USD')");
        // Article 1 invoiced at USD 1000 (rate 1.5); article 2 at EUR 500,
        // with all the freight, in dollars, under CIF: national 100, EU 200,
        // the extra-EU part left empty.
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto, "
                  "BolAnFatMon, BolANFatImp, BolANFatCmb) VALUES (1, 1, 'VITI', 10, 8, 'USD', 1000, 1.5)");
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto, "
                  "BolAnFatMon, BolANFatImp, BolANFatCmb, BolANExtMon, BolANExtImp, BolANItaMon, BolANItaImp, BolANItaCmb, "
                  "BolANCeeMon, BolANCeeImp, BolANCeeCmb) "
                  "VALUES (1, 2, 'BULLONI', 20, 16, 'EU', 500, 1, '', 0, 'USD', 100, 1.5, 'USD', 200, 1.5)");
        ditta.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo) VALUES (1, 1), (1, 2)");
    }
    void TearDown() override {
        ChiudiFimCorpo();
        stato::modello = stato::Modello{};
        ProvaTenutaQt::TearDown();
    }

    // Every stored figure of the model's rows, to see that the pop-up changes none.
    static QString memorizzati() {
        QStringList righe;
        for (const char* sql : {"SELECT * FROM ModelloBase ORDER BY BolKey", "SELECT * FROM ModelloArticoli ORDER BY Bol32Articolo"}) {
            auto rs = stato::archivi.DbModelli.openSnapshot(QString::fromLatin1(sql));
            for (; !rs->eof(); rs->moveNext()) {
                QStringList campi;
                for (int i = 0; i < rs->fieldCount(); ++i) campi << rs->field(rs->fieldName(i)).toString();
                righe << campi.join('|');
            }
        }
        return righe.join('\n');
    }

    // The header's totals and the current article's freight groups, as the
    // form's record holds them.
    static QString totali() {
        const auto& h = stato::modello.RecTestata;
        QStringList out{h.BolTotfattMoneta, QString::number(h.ImportoFatturaValuta), QString::number(h.ImportoFatturaEuro),
                        QString::number(h.ImportoFatturato), QString::number(h.BolTotaleLordo), QString::number(h.TotaleArticoli)};
        for (const RigaValore& g : stato::modello.RecArticolo.RigheValore)
            out << g.Moneta.trimmed() + ' ' + QString::number(g.Importo) + ' ' + QString::number(g.Cambio);
        return out.join('|');
    }

    vk::test::CompanyFixture ditta;
};

}  // namespace

// QUADRATURA while the rates cannot be read (the reference tables held),
// the question cancelled: no totals are shown, and the article keeps its
// freight rates and the header its totals. Before, the rates not read were
// taken for missing ones: the freight groups' rates became 0 on the form's
// record, and the totals were reckoned without them. Once the tables are
// free the same key shows the totals.
TEST_F(QuadraturaQt, AFreightRateThatCannotBeReadGivesNoTotalsAndKeepsTheArticlesRates) {
    FimCorpo f;
    vk::test::ApriAttiva(f);
    const QString prima = totali(), righe = memorizzati();
    ASSERT_TRUE(prima.contains(QStringLiteral("USD 100 1.5|USD 200 1.5"))) << prima.toStdString();
    // Every totals window closed as it comes up, the pop-ups counted.
    int mostrati = 0;
    const vk::test::AlComparire chiude({"TotalGes", "TotalOk", "TotalErr"}, [&mostrati](Form& t) {
        if (t.name() == "TotalGes") ++mostrati;
        t.unload();
    });
    {
        ASSERT_NO_FATAL_FAILURE(tieni(ditta.tabdogPath()));
        vk::test::RiprovaLettura lettura({QStringLiteral("ERRORE IN APERTURA TABELLA")});
        vk::test::Alt(Qt::Key_Q);
        EXPECT_FALSE(lettura.titoli.isEmpty());
        EXPECT_EQ(mostrati, 0);
        EXPECT_EQ(totali(), prima);
        EXPECT_EQ(memorizzati(), righe);
        EXPECT_EQ(activeForm(), &f);
    }
    altro->libera();
    vk::test::Alt(Qt::Key_Q);
    EXPECT_EQ(mostrati, 1);
    EXPECT_TRUE(totali().contains(QStringLiteral("USD 100 1.5|USD 200 1.5"))) << totali().toStdString();
}

// The totals after an article command, the invoices all in dollars, while
// the currency's code cannot be read: the header keeps its totals, box 22's
// currency among them, where before it became blank with the new amounts.
TEST_F(QuadraturaQt, AnInvoiceCurrencyThatCannotBeReadLeavesTheHeadersTotals) {
    ditta.sql("UPDATE ModelloArticoli SET BolAnFatMon = 'USD', BolANFatCmb = 1.5 WHERE Bol32Articolo = 2");
    TotaliArticoli();
    const QString prima = totali();
    ASSERT_TRUE(prima.startsWith(QStringLiteral("USD|1500|"))) << prima.toStdString();
    ditta.sql("UPDATE ModelloArticoli SET BolANFatImp = 700 WHERE Bol32Articolo = 2");
    {
        ASSERT_NO_FATAL_FAILURE(tieni(ditta.tabdogPath()));
        vk::test::RiprovaLettura lettura({QStringLiteral("ERRORE IN APERTURA TABELLA")});
        TotaliArticoli();
        EXPECT_EQ(lettura.titoli, QStringList{QStringLiteral("ERRORE IN APERTURA TABELLA NAZIONI")});
        EXPECT_EQ(totali(), prima);
    }
    altro->libera();
    TotaliArticoli();
    EXPECT_TRUE(totali().startsWith(QStringLiteral("USD|1700|"))) << totali().toStdString();
}

TEST_F(QuadraturaQt, TheTotalsShowTheInvoiceAndTheFreightInEuroWhereTheySaySo) {
    ASSERT_EQ(stato::impostazioni.NazioneComunitaria, QStringLiteral("EU"));
    const QString prima = memorizzati();
    FimCorpo f;
    vk::test::ApriAttiva(f);
    // What the operator reads: each row's caption, figure and currency, and the euro frame.
    QStringList righe;
    bool cornice = false;
    const vk::test::AlComparire gestione({"TotalGes"}, [](Form&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); });
    const vk::test::AlComparire esito({"TotalOk"}, [&righe, &cornice](Form& t) {
        const auto testo = [&t](const char* nome, int i) {
            return static_cast<QLabel*>(widgetOf(*t.control(QString::fromLatin1(nome), i)))->text();
        };
        for (int r = 5; r <= 9; ++r) {
            QString riga = testo("Label1", r).trimmed() + ": " + testo("lbTot", r).trimmed();
            if (r <= 6) riga += ' ' + testo("lbTot", r + 5).trimmed();
            riga += " | " + testo("lbTot", r + 7).trimmed();
            righe << riga;
        }
        cornice = widgetOf(*t.control(QStringLiteral("Frame1")))->isVisible();
        // CONFERMA has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    QApplication::processEvents();
    // The invoice in different currencies adds up in euro, as box 22 has it;
    // the freight is all in dollars, and the frame shows it in euro.
    EXPECT_EQ(righe, (QStringList{"Imp. Fattura: 1166,67 EU | 1166,67", "Nolo Totale: 300,00 USD | 200,00",
                                  "Nolo Extra CEE: 0,00 | 0,00", "Nolo Nazionale: 100,00 | 66,67", "Nolo CEE: 200,00 | 133,33"}));
    EXPECT_TRUE(cornice);
    EXPECT_EQ(stato::messaggi.CampoErrato, 0);
    EXPECT_EQ(activeForm(), &f);
    EXPECT_EQ(memorizzati(), prima);
}

// Freight in more than one currency, or without one, on the article rows
// the squaring reads (article 2 on the form): every freight row of the
// pop-up in the currency beside "Nolo Totale", so in euro when they differ,
// as the frame counts them; an amount without a currency in the header's
// freight currency, here blank, so the euro, whichever article holds it.
TEST_F(QuadraturaQt, FreightInDifferentCurrenciesIsTotalledInEuroOnEveryRow) {
    ditta.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO, ValutaCod) VALUES ('006', 'REGNO UNITO', 'GB', 'GBP')");
    ditta.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('GBP', ?, 0.5)",
              {SerialeDaData(QDate(2026, 3, 1))});
    struct Nolo {
        const char* moneta;
        double importo, cambio;
    };
    const struct {
        const char* caso;
        const char* testata;  // the header's freight currency
        // Extra-EU and national freight of articles 1 and 2.
        Nolo extra1, nazionale1, extra2, nazionale2;
        QStringList righe;
    } casi[] = {
        {"ocean freight in dollars on one article, haulage in pounds on the other", "USD", {"USD", 180, 1.5}, {"", 0, 0},
         {"", 0, 0}, {"GBP", 100, 0.5},
         {"Nolo Totale: 320,00 EU | 320,00", "Nolo Extra CEE: 120,00 | 120,00", "Nolo Nazionale: 200,00 | 200,00",
          "Nolo CEE: 0,00 | 0,00"}},
        {"dollars, then no currency with none in the header", "", {"USD", 120, 1.5}, {"", 0, 0}, {"", 180, 0}, {"", 0, 0},
         {"Nolo Totale: 260,00 EU | 260,00", "Nolo Extra CEE: 260,00 | 260,00", "Nolo Nazionale: 0,00 | 0,00",
          "Nolo CEE: 0,00 | 0,00"}},
        {"no currency, then dollars", "", {"", 180, 0}, {"", 0, 0}, {"USD", 120, 1.5}, {"", 0, 0},
         {"Nolo Totale: 260,00 EU | 260,00", "Nolo Extra CEE: 260,00 | 260,00", "Nolo Nazionale: 0,00 | 0,00",
          "Nolo CEE: 0,00 | 0,00"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        stato::modello.RecTestata.MoneteNolo[0] = QString::fromLatin1(c.testata);
        // The currencies the form proposes for blank ones, as a header
        // without freight currencies of its own leaves them: none.
        stato::modello.MoneteArticolo = {};
        ditta.sql("UPDATE ModelloBase SET BolTNTotMon = ?", {QString::fromLatin1(c.testata)});
        for (const auto& [articolo, extra, nazionale] :
             {std::tuple{1, c.extra1, c.nazionale1}, std::tuple{2, c.extra2, c.nazionale2}})
            ditta.sql("UPDATE ModelloArticoli SET BolANExtMon = ?, BolANExtImp = ?, BolANExtCmb = ?, BolANItaMon = ?, "
                      "BolANItaImp = ?, BolANItaCmb = ?, BolANCeeMon = '', BolANCeeImp = 0, BolANCeeCmb = 0 "
                      "WHERE Bol32Articolo = ?",
                      {QString::fromLatin1(extra.moneta), extra.importo, extra.cambio, QString::fromLatin1(nazionale.moneta),
                       nazionale.importo, nazionale.cambio, articolo});
        const QString prima = memorizzati();
        QStringList righe;
        QString dopo;
        {
            FimCorpo f;
            vk::test::ApriAttiva(f);
            const vk::test::AlComparire gestione({"TotalGes"},
                                                 [](Form&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); });
            const vk::test::AlComparire esito({"TotalOk"}, [&righe](Form& t) {
                const auto testo = [&t](const char* nome, int i) {
                    return static_cast<QLabel*>(widgetOf(*t.control(QString::fromLatin1(nome), i)))->text().trimmed();
                };
                righe << testo("Label1", 6) + ": " + testo("lbTot", 6) + ' ' + testo("lbTot", 11) + " | " + testo("lbTot", 13);
                for (int r = 7; r <= 9; ++r) righe << testo("Label1", r) + ": " + testo("lbTot", r) + " | " + testo("lbTot", r + 7);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_EQ(stato::messaggi.CampoErrato, 0);
            dopo = memorizzati();
            ChiudiFimCorpo();
        }
        EXPECT_EQ(righe.join(QLatin1Char('\n')).toStdString(), c.righe.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(dopo, prima);
    }
}
