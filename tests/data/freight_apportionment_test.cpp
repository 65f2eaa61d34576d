// The header's freight shared over the article rows by gross mass.
#include "common/date_serial.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/rec_articolo.h"
#include "data/rec_tributi.h"
#include "data/ricerca_taric.h"
#include "data/righe_articoli.h"
#include "data/ripartizione_noli.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"
#include "tests/support/held_lock.h"

#include <QDate>
#include <gtest/gtest.h>

using vk::test::CompanyFixture;

namespace {

struct Articolo {
    int numero;
    QVariant lordo;
    const char* forzata = "";  // parts forced by hand: "E", "I", "C"
    double importoForzato = 0;
};

struct Quote {
    QString ext, ita, cee;
};

// Each article row's three shares, currencies and rates as "amount currency rate".
QStringList righe() {
    QStringList out;
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT Bol32Articolo, BolANExtImp, BolANExtMon, BolANExtCmb, BolANItaImp, BolANItaMon, "
                       "BolANItaCmb, BolANCeeImp, BolANCeeMon, BolANCeeCmb FROM ModelloArticoli "
                       "WHERE BolBaseRif = 1 ORDER BY Bol32Articolo"));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList r{rs->field(QStringLiteral("Bol32Articolo")).toString()};
        for (const char* p : {"Ext", "Ita", "Cee"}) {
            auto f = [&](const char* s) { return rs->field(QStringLiteral("BolAN%1%2").arg(QLatin1String(p), QLatin1String(s))); };
            r << QStringLiteral("%1 %2 %3").arg(f("Imp").isNull() ? QStringLiteral("-") : QString::number(f("Imp").toDouble()),
                                               f("Mon").toString(), QString::number(f("Cmb").toDouble()));
        }
        out << r.join(QStringLiteral(" | "));
    }
    return out;
}

void modello(const CompanyFixture& company, const std::vector<Articolo>& articoli, std::array<double, 4> importi,
             std::array<QString, 4> monete = {"EU", "EU", "400", ""}) {
    for (const Articolo& a : articoli) {
        const QString f = QLatin1String(a.forzata);
        company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo, Bol38Netto, BolANExtFrz, "
                    "BolANItaFrz, BolANCeeFrz, BolANExtImp, BolANItaImp, BolANCeeImp) VALUES (1, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
                    {a.numero, a.lordo, f.contains('E') ? "S" : " ", f.contains('I') ? "S" : "", f.contains('C') ? "S" : QVariant(),
                     f.contains('E') ? a.importoForzato : 0.0, f.contains('I') ? a.importoForzato : 0.0,
                     f.contains('C') ? a.importoForzato : 0.0});
    }
    stato::modello.RifModello = 1;
    stato::modello.RecTestata = TipoRecTestata{};
    stato::modello.RecTestata.ImportiNolo = importi;
    stato::modello.RecTestata.MoneteNolo = monete;
}

}  // namespace

class FreightApportionment : public ::testing::Test {
protected:
    void SetUp() override {
        company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'USD')");
        company_.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', 32874, 3), ('USD', 45000, 1.25)");
        stato::modello.DataAccettazioneScelta = 45100;
        stato::schermi.MostraGestioneCambi = [this](double) { ++formeCambi_; };
    }
    void TearDown() override { stato::schermi.MostraGestioneCambi = nullptr; }
    CompanyFixture company_;
    int formeCambi_ = 0;
};

TEST_F(FreightApportionment, SharesByGrossMassTheLastTakingTheRemainder) {
    modello(company_, {{1, 1}, {2, 1}, {3, 1}}, {300, 100, 50, 0});
    stato::modello.StatoArticoli.NumeroArticoli = 3;
    RicalcolaNoliArticoli();
    EXPECT_EQ(righe(), (QStringList{"1 | 33.33 EU 1 | 16.67 400 1.25 | 0  1",
                                    "2 | 33.33 EU 1 | 16.67 400 1.25 | 0  1",
                                    "3 | 33.34 EU 1 | 16.66 400 1.25 | 0  1"}));
    EXPECT_EQ(stato::modello.RecTestata.BolTNLordo, 3);
    EXPECT_EQ(stato::modello.RecTestata.BolTNNetto, 3);
    EXPECT_EQ(stato::modello.RecTestata.MoneteNolo[2], QStringLiteral("400"));
    EXPECT_EQ(formeCambi_, 0);
}

TEST_F(FreightApportionment, Cases) {
    struct Caso {
        const char* nome;
        std::vector<Articolo> articoli;
        int numeroArticoli;
        QStringList atteso;
    };
    const std::vector<Caso> casi = {
        {"one article takes each part in full", {{1, 7}}, 1, {"1 | 100 EU 1 | 50 400 1.25 | 0  1"}},
        {"no gross mass: the last takes everything",
         {{1, 0}, {2, QVariant()}},
         2,
         {"1 | 0 EU 1 | 0 400 1.25 | 0  1", "2 | 100 EU 1 | 50 400 1.25 | 0  1"}},
        {"a gap gets nothing; a missing last number leaves the remainder untaken",
         {{1, 1}, {3, 1}, {4, 1}},
         5,
         {"1 | 33.33 EU 1 | 16.67 400 1.25 | 0  1", "3 | 33.33 EU 1 | 16.67 400 1.25 | 0  1",
          "4 | 33.33 EU 1 | 16.67 400 1.25 | 0  1"}},
        {"a mass another program stored as text counts as the number it reads as",
         {{1, QStringLiteral("0,5")}, {2, QStringLiteral("1,5")}},
         2,
         {"1 | 25 EU 1 | 12.5 400 1.25 | 0  1", "2 | 75 EU 1 | 37.5 400 1.25 | 0  1"}},
        {"a forced amount stays as stored and counts toward the remainder",
         {{1, 1, "E", 80}, {2, 1}, {3, 1, "I", 5}},
         3,
         {"1 | 80 EU 1 | 16.67 400 1.25 | 0  1", "2 | 33.33 EU 1 | 16.67 400 1.25 | 0  1",
          "3 | -13.33 EU 1 | 5 400 1.25 | 0  1"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        company_.sql("DELETE FROM ModelloArticoli");
        modello(company_, c.articoli, {300, 100, 50, 0});
        stato::modello.StatoArticoli.NumeroArticoli = uint8_t(c.numeroArticoli);
        RicalcolaNoliArticoli();
        EXPECT_EQ(righe(), c.atteso);
    }
}

TEST_F(FreightApportionment, NothingMovesWithoutATotalAndAMissingRateIsAskedOnce) {
    modello(company_, {{1, 1}, {2, 1}}, {0, 100, 50, 25});
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    stato::modello.RecTestata.BolTNLordo = 9;
    const QStringList prima = righe();
    RicalcolaNoliArticoli();
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(stato::modello.RecTestata.BolTNLordo, 9);

    // A currency whose only row is its place in the rates list has no rate:
    // the rates form comes up once for the model, at the model's date.
    company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('720', 'JP', 'GIAPPONE', 'JPY')");
    company_.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('JPY', 32874, 7)");
    double dataForm = 0;
    stato::schermi.MostraGestioneCambi = [&](double d) {
        ++formeCambi_;
        dataForm = d;
    };
    stato::modello.RecTestata.ImportiNolo[0] = 175;
    stato::modello.RecTestata.MoneteNolo = {"EU", "720", " ", "EU"};
    // A model without articles yet (freight typed in a new header) has no
    // row to take a rate: the form stays away.
    stato::modello.StatoArticoli.NumeroArticoli = 0;
    RicalcolaNoliArticoli();
    EXPECT_EQ(formeCambi_, 0);
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    RicalcolaNoliArticoli();
    EXPECT_EQ(formeCambi_, 1);
    EXPECT_EQ(dataForm, 45100);
    EXPECT_EQ(righe(), (QStringList{"1 | 50 720 0 | 25  1 | 12.5 EU 1", "2 | 50 720 0 | 25  1 | 12.5 EU 1"}));
}

TEST(FreightShares, ByHand) {
    struct Caso {
        const char* nome;
        std::vector<NoloArticolo> articoli;
        int ultimo;
        double lordo;
        std::vector<double> attese;  // the extra-EU part of each article, header 100
    };
    const auto art = [](int n, double lordo, bool forzato = false, double importo = 0) {
        return NoloArticolo{n, lordo, {forzato, false, false}, {importo, 0, 0}};
    };
    const std::vector<Caso> casi = {
        {"gross 3 and 4: 3/7 × 100 = 42.86; the last 100 - 42.86 = 57.14", {art(1, 3), art(2, 4)}, 2, 7, {42.86, 57.14}},
        {"one article takes the whole part whatever its mass", {art(1, 0.5)}, 1, 0.5, {100}},
        {"no gross mass: 0.00 before the last, which takes it all", {art(1, 0), art(2, 0)}, 2, 0, {0, 100}},
        {"a forced 80 stays and counts: the last 100 - 80 - 33.33 = -13.33",
         {art(1, 1, true, 80), art(2, 1), art(3, 1)}, 3, 3, {80, 33.33, -13.33}},
        {"the last forced: its 5 stays, the part is not fully shared", {art(1, 1), art(2, 1, true, 5)}, 2, 2, {50, 5}},
        {"the last article not stored: nobody takes the rest", {art(1, 1), art(2, 1)}, 3, 3, {33.33, 33.33}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const auto quote = QuoteNoli(c.articoli, c.ultimo, c.lordo, {100, 0, 0});
        ASSERT_EQ(quote.size(), c.attese.size());
        for (size_t i = 0; i < quote.size(); ++i) {
            EXPECT_NEAR(quote[i][0], c.attese[i], 1e-9);
            EXPECT_EQ(quote[i][1], 0);
        }
    }
}

TEST_F(FreightApportionment, TheArticleOnTheFormCountsWithItsTypedMasses) {
    // Article 2 on the form: its gross mass changed from 1 to 3 (net 2):
    // shares 1/4 and 3/4 of 100 and 50, the typed mass written into its row.
    modello(company_, {{1, 1}, {2, 1}}, {300, 100, 50, 0});
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    const MasseArticoloCorrente corrente{2, 3, 2};
    RicalcolaNoliArticoli(&corrente);
    EXPECT_EQ(righe(), (QStringList{"1 | 25 EU 1 | 12.5 400 1.25 | 0  1", "2 | 75 EU 1 | 37.5 400 1.25 | 0  1"}));
    EXPECT_EQ(stato::modello.RecTestata.BolTNLordo, 4);
    EXPECT_EQ(stato::modello.RecTestata.BolTNNetto, 3);
    EXPECT_EQ(stato::modello.RecTestata.BolTotaleLordo, 4);
    EXPECT_EQ(stato::modello.RecTestata.BolTotaleNetto, 3);
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT Bol35Lordo FROM ModelloArticoli WHERE Bol32Articolo = 2"));
    EXPECT_EQ(rs->field(QStringLiteral("Bol35Lordo")).toString(), QStringLiteral("3"));

    // A third article added and not stored yet: its masses count, it gets no
    // share and, being the last, nobody takes the rest (1/6 of 100 = 16.67,
    // 1/6 again, the 4 of it unshared).
    stato::modello.StatoArticoli.NumeroArticoli = 3;
    const MasseArticoloCorrente nuovo{3, 4, 1};
    company_.sql("UPDATE ModelloArticoli SET Bol35Lordo = '1'");
    RicalcolaNoliArticoli(&nuovo);
    EXPECT_EQ(righe(), (QStringList{"1 | 16.67 EU 1 | 8.33 400 1.25 | 0  1", "2 | 16.67 EU 1 | 8.33 400 1.25 | 0  1"}));
    EXPECT_EQ(stato::modello.RecTestata.BolTNLordo, 6);

    // A gross mass with decimals goes into the row as it is, and the shares
    // are written: 1/3.5 and 2.5/3.5 of 100 and 50.
    const MasseArticoloCorrente decimale{2, 2.5, 1};
    RicalcolaNoliArticoli(&decimale);
    EXPECT_EQ(righe(), (QStringList{"1 | 28.57 EU 1 | 14.29 400 1.25 | 0  1", "2 | 71.43 EU 1 | 35.71 400 1.25 | 0  1"}));
    rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT Bol35Lordo FROM ModelloArticoli WHERE Bol32Articolo = 2"));
    EXPECT_EQ(rs->field(QStringLiteral("Bol35Lordo")).toDouble(), 2.5);
}

// The share is rounded to the cent, halves away from zero (1/8 of 0.2 is
// 0.025), and the last article's remainder makes the parts add up exactly.
TEST(FreightShares, RoundHalvesAwayFromZeroAndAddUp) {
    const std::vector<NoloArticolo> due{{1, 1, {}, {}}, {2, 7, {}, {}}};
    const auto quote = QuoteNoli(due, 2, 8, {0.2, 0, 0});
    EXPECT_DOUBLE_EQ(quote[0][0], 0.03);
    EXPECT_DOUBLE_EQ(quote[0][0] + quote[1][0], 0.2);
}

TEST_F(FreightApportionment, ARowThatCannotBeWrittenLeavesEveryRowAsItWas) {
    modello(company_, {{1, 1}, {2, 1}, {3, 1}}, {300, 100, 50, 0});
    stato::modello.StatoArticoli.NumeroArticoli = 3;
    const QStringList prima = righe();
    {
        // Another user holds the second article.
        vk::test::LockHeldElsewhere altro(company_.doganaPath(), "ModelloArticoli", "Bol32Articolo = 2");
        ASSERT_TRUE(altro.ok());
        // Returned in the update box's words, for the caller to tell once
        // its transaction is over.
        const ErroreDati errore = RicalcolaNoliArticoli();
        EXPECT_EQ(errore.numero, 3260);
        EXPECT_TRUE(errore.testo.startsWith(QStringLiteral("ERRORE AGGIORNAMENTO\nNOLI DEGLI ARTICOLI\nErrore:  3260 - "
                                                           "Impossibile aggiornare: i dati sono in uso dall'utente ")))
            << errore.testo.toStdString();
        EXPECT_TRUE(errore.descrizione.startsWith(QStringLiteral("Couldn't update; currently locked"))) << errore.descrizione.toStdString();
        EXPECT_EQ(errore.titolo, QStringLiteral("VORKAN: ERRORE UPDATE"));
        EXPECT_EQ(errore.stile, vk::vbOKOnly | vk::vbCritical);
        EXPECT_EQ(righe(), prima);
        EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    }
    RicalcolaNoliArticoli();
    EXPECT_EQ(righe(), (QStringList{"1 | 33.33 EU 1 | 16.67 400 1.25 | 0  1",
                                    "2 | 33.33 EU 1 | 16.67 400 1.25 | 0  1",
                                    "3 | 33.34 EU 1 | 16.66 400 1.25 | 0  1"}));
}

// A share-out writes only the rows whose share, currency or rate it changes:
// another user editing an article whose freight stays as it is holds up
// no one, while a row that must change is still refused.
TEST_F(FreightApportionment, OnlyTheRowsWhoseFreightChangesAreWritten) {
    // Article 1 has every part forced: its share never moves.
    modello(company_, {{1, 1, "EIC", 20}, {2, 1}, {3, 1}}, {300, 100, 50, 0});
    stato::modello.StatoArticoli.NumeroArticoli = 3;
    ASSERT_EQ(RicalcolaNoliArticoli().numero, 0);
    const QStringList condivisi = righe();
    vk::test::LockHeldElsewhere altro(company_.doganaPath(), "ModelloArticoli", "Bol32Articolo = 1");
    ASSERT_TRUE(altro.ok());
    EXPECT_EQ(RicalcolaNoliArticoli().numero, 0);
    EXPECT_EQ(righe(), condivisi);
    // New freight moves articles 2 and 3 only.
    stato::modello.RecTestata.ImportiNolo = {400, 200, 50, 0};
    EXPECT_EQ(RicalcolaNoliArticoli().numero, 0);
    EXPECT_EQ(righe(), (QStringList{"1 | 20 EU 1 | 20 400 1.25 | 20  1", "2 | 66.67 EU 1 | 16.67 400 1.25 | 0  1",
                                    "3 | 113.33 EU 1 | 13.33 400 1.25 | -20  1"}));
    // Article 2 held: a share of its own to change refuses the share-out.
    vk::test::LockHeldElsewhere secondo(company_.doganaPath(), "ModelloArticoli", "Bol32Articolo = 2");
    ASSERT_TRUE(secondo.ok());
    stato::modello.RecTestata.ImportiNolo = {300, 100, 50, 0};
    EXPECT_EQ(RicalcolaNoliArticoli().numero, 3260);
}

// The articles whose freight the share-out changes (amount, currency or
// rate) are handed on inside its transaction, after their shares are
// written: what is written there commits with the shares, and a failure
// there rolls the shares back too.
class FreightRevaluation : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(FreightRevaluation);

// A confirmation that changes no share writes no article row: with every
// write to the rows refused, it still succeeds, and values nothing again.
TEST_P(FreightRevaluation, ASecondShareOutWithNothingChangedWritesNoRow) {
    CompanyFixture company(GetParam());
    modello(company, {{1, 1}, {2, 3}}, {100, 60, 40, 0}, {"EU", "EU", "", ""});
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    ASSERT_EQ(RicalcolaNoliArticoli().numero, 0);
    const QStringList condivisi = righe();
    company.refuseWrites("NoliFermi", "UPDATE", "ModelloArticoli", "riga riscritta");
    std::vector<int> rivalutati{-1};
    const auto valuta = [&rivalutati](const std::vector<int>& articoli) {
        rivalutati = articoli;
        return ErroreDati{};
    };
    EXPECT_EQ(RicalcolaNoliArticoli(nullptr, valuta).numero, 0);
    EXPECT_EQ(righe(), condivisi);
    EXPECT_EQ(rivalutati, std::vector<int>{-1});
    // The refusal holds for a share that does change.
    stato::modello.RecTestata.ImportiNolo = {120, 80, 40, 0};
    EXPECT_NE(RicalcolaNoliArticoli(nullptr, valuta).numero, 0);
    EXPECT_EQ(righe(), condivisi);
    company.allowWrites("NoliFermi", "ModelloArticoli");
}

TEST_P(FreightRevaluation, TheArticlesWhoseFreightChangedAreValuedInTheSameTransaction) {
    CompanyFixture company(GetParam());
    // Article 1 already holds its share of 50 euro; article 2 holds 80 at
    // no rate, article 3 the right amount in another currency.
    modello(company, {{1, 1}, {2, 1}, {3, 0}}, {100, 100, 0, 0}, {"EU", "EU", "", ""});
    company.sql("UPDATE ModelloArticoli SET BolANExtMon = 'EU', BolANExtCmb = 1, BolANItaMon = '', BolANItaCmb = 1, "
                "BolANCeeMon = '', BolANCeeCmb = 1, BolANFatImp = 10 * Bol32Articolo");
    company.sql("UPDATE ModelloArticoli SET BolANExtImp = 50");
    company.sql("UPDATE ModelloArticoli SET BolANExtImp = 80, BolANExtCmb = 0 WHERE Bol32Articolo = 2");
    company.sql("UPDATE ModelloArticoli SET BolANExtImp = 0, BolANExtMon = 'GB' WHERE Bol32Articolo = 3");
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1) VALUES (1, 1, 'A00'), (1, 2, 'A00'), (1, 3, 'A00')");
    stato::modello.StatoArticoli.NumeroArticoli = 3;

    // The articles read as stored, with their new shares, and written back.
    std::vector<int> dati;
    const auto valuta = [&dati](const std::vector<int>& articoli) {
        dati = articoli;
        for (int n : articoli) {
            TipoRecArticolo a;
            TipoRecTributi t;
            EXPECT_TRUE(LeggiArticoloMemorizzato(stato::archivi.DbModelli, 1, n, a, t));
            a.BolValoreNolo = a.RigheValore[1].Importo * 2;
            a.ValoreStatistico = a.RigheValore[0].Importo;
            t.Bol47Imponibile[0] = a.RigheValore[1].Importo + a.RigheValore[0].Importo;
            t.Bol47TotaleImp = 7;
            ScriviValutazioneArticolo(stato::archivi.DbModelli, 1, n, a, t);
        }
        return ErroreDati{};
    };
    // A failure there: nothing of the share-out stays.
    const QStringList prima = righe();
    EXPECT_EQ(RicalcolaNoliArticoli(nullptr, [](const std::vector<int>&) { return ErroreSilenzioso(3022); }).numero, 3022);
    EXPECT_EQ(righe(), prima);
    ASSERT_EQ(RicalcolaNoliArticoli(nullptr, valuta).numero, 0);
    EXPECT_EQ(dati, (std::vector<int>{2, 3}));
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral(
        "SELECT ModelloArticoli.Bol32Articolo AS n, BolValoreNolo AS v, Bol46ValoreStatistico AS s, Bol47Imponibile1 AS i, "
        "Bol47TotaleImp AS t, Bol47Tributo1 AS c FROM ModelloArticoli INNER JOIN ModelloTributi ON "
        "ModelloTributi.BolBaseRif = ModelloArticoli.BolBaseRif AND ModelloTributi.Bol32Articolo = ModelloArticoli.Bol32Articolo "
        "ORDER BY 1"));
    QStringList valori;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (const char* c : {"n", "v", "s", "i", "t", "c"}) {
            const QVariant v = rs->field(QLatin1String(c));
            r << (v.isNull() ? QStringLiteral("-") : v.toString().trimmed());
        }
        valori << r.join(QLatin1Char(' '));
    }
    EXPECT_EQ(valori, (QStringList{"1 - - - - A00", "2 100 20 70 7 A00", "3 0 30 30 7 A00"}));
}

// A rate whose read fails inside the rate source (thrown, not asked about)
// is no rate of 0 to write into the articles: nothing is written, and the
// failure comes back in the update box's words.
TEST_F(FreightApportionment, ARateThatCannotBeReadWritesNoRow) {
    modello(company_, {{1, 1}, {2, 1}}, {300, 100, 50, 0});
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    RicalcolaNoliArticoli();
    const QStringList prima = righe();
    stato::modello.RecTestata.ImportiNolo = {300, 100, 80, 0};
    const ErroreDati errore = RicalcolaNoliArticoli(nullptr, {}, [](QString& moneta, double) -> double {
        if (moneta.trimmed() == QLatin1String("400")) throw vk::db::DbError(vk::db::errBusy, QStringLiteral("database is locked"));
        return 1;
    });
    EXPECT_EQ(errore.numero, vk::db::errBusy);
    EXPECT_EQ(errore.titolo, QStringLiteral("VORKAN: ERRORE UPDATE"));
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
}
