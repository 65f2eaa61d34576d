// The article's checks one at a time and its pass, without a window: a set of
// field texts, the model's article record and the reference tables of a
// small company. What a check asks of the screen comes back as a request.
#include "data/rec_articolo.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "data/tabelle_condivise.h"
#include "editor/articles/controlli_fimcorpo.h"
#include "tests/data/company_fixture.h"

#include <gtest/gtest.h>

#include <map>

using vk::fields::Finding;
using vk::fields::Selection;

namespace {

using Campi = std::map<int, QString>;
using Controllo = Finding (*)(ContestoCorpo&, int);

// Fixture for the tests that need reference tables. SetUp seeds them in company_, then a test
// builds an in-memory set of field texts with campiDi, wraps it in a ContestoCorpo, calls a check
// on it and compares the texts afterwards with verifica. The checks also read and write the global
// stato records, so both ends of a test reset the model; otherwise one test's article would reach
// the next.
class ControlliArticolo : public ::testing::Test {
protected:
    void SetUp() override {
        stato::modello = stato::Modello{};
        stato::modello.RecTestata.Bol01Dichiarazione = "A";
        stato::modifica.ControlloCampoSingolo = true;
        stato::esiti.TaricCambiata = false;
        // The rows are as few as the cases need. A country carries both its own code and an ISO
        // code, as 400 and US, so a case can tell which of the two a box is looked up by. Values
        // absent here, such as province RM, preference 999 or regime 99, are the unknown ones of
        // the cases below.
        company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('EU', 'EU', 'EURO', 'EU'), "
                     "('400', 'US', 'STATI UNITI', 'USD'), ('720', 'CN', 'CINA', 'CNY'), ('005', 'IT', 'ITALIA', 'EU')");
        company_.sql("INSERT INTO PROVINCIE (CODICE, Descrizione) VALUES ('MI', 'MILANO')");
        company_.sql("INSERT INTO PREFERENZE (CODICE, Descrizione) VALUES ('100', 'NORMALE')");
        company_.sql("INSERT INTO REGIMI (CODICE, Descrizione) VALUES ('40', 'IMMISSIONE'), ('50', 'PERFEZIONAMENTO')");
        company_.sql("INSERT INTO TIPIPAGAMENTO (CODICE, Descrizione) VALUES ('A', 'CONTANTI')");
        company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                     "('A00', 'D', '+', 'A00', 'S', 'N', 'N', 'N', 'N'), ('B00', 'I', '+', 'B00', 'N', 'N', 'N', 'N', 'N'), "
                     "('406', 'I', '+', '406', 'N', 'N', 'N', 'N', 'N')");
        // The first tariff has a description and a 3.5 duty, which the tax rows use as their
        // default rate. The second has an empty description, which is what makes the tariff check
        // ask for maintenance.
        company_.sql("INSERT INTO TARIC (CODICE, Descrizione, DAZIO, IVA) VALUES ('8471300000', 'VITI', 3.5, 22), "
                     "('7318150000', '', 999, 22)");
        // The tax codes are read through the table the article editor keeps open.
        ApriTributi();
    }
    // The tax table is closed here because company_, a member of the fixture, is destroyed only
    // after TearDown. The tariff record is emptied too, since a description left in it would fill
    // the description lines of a later test.
    void TearDown() override {
        ChiudiTributi();
        stato::modello = stato::Modello{};
        stato::esiti.RecTaric = decltype(stato::esiti.RecTaric){};
    }

    static CampiCorpoInMemoria campiDi(const Campi& testi) {
        CampiCorpoInMemoria c;
        for (const auto& [campo, testo] : testi) c.imposta(campo, testo);
        return c;
    }
    // Compares just the fields listed in dopo, so a case with an empty map says nothing about the
    // texts, and a change to an unlisted field goes unnoticed.
    static void verifica(const CampiCorpoInMemoria& campi, const Campi& dopo) {
        for (const auto& [campo, testo] : dopo) EXPECT_EQ(campi.testo(campo), testo) << "field " << campo;
    }

    vk::test::CompanyFixture company_;
};

}  // namespace

TEST(ArticleCheckTable, EveryCheckIsOfAnArticleFieldInAscendingOrder) {
    // Not reset between the two tables, so the order must hold across their join as well: the
    // first tax field has to be above the last article field. The strict comparison also rules out
    // a field listed twice.
    int precedente = 0;
    for (const auto tabella : {ControlliFimCorpo(), ControlliTributi()})
        for (const auto& riga : tabella) {
            EXPECT_GT(riga.field, precedente);
            precedente = riga.field;
            EXPECT_NE(vk::fields::findField(TabellaFimCorpo(), riga.field), nullptr) << riga.field;
        }
    // The last check is on field 94, the fifth field of the tenth tax row: rows start at 45 and
    // take five fields each, so the last one runs from 90 to 94.
    EXPECT_EQ(precedente, 94);
}

TEST_F(ControlliArticolo, BoxesAgainstTheirTables) {
    struct Caso {
        const char* nome;
        Controllo controllo;
        int campo;
        Campi testi;
        // 0 when the box is accepted, the number of the box when its own value is wrong, or a
        // number above 100 for a message about two boxes together: 101 for a province under a
        // foreign origin, 102 for a net mass above the gross.
        int errore;
        Campi dopo;
    };
    // Three value rows pair a currency with an amount: 31 with 32, 33 with 34, 35 with 36. An
    // amount of 1000 in 32 therefore also puts EU in 31, while a 0 in 34 blanks 33 as well. A
    // blanked box holds one space, not an empty text, and the expected texts tell the two apart.
    // Regime 00 is accepted in box 37b although REGIMI has no such row.
    const std::vector<Caso> casi = {
        {"34a by ISO code", ControllaPaeseOrigine, 18, {{18, "us"}}, 0, {{18, "US"}}},
        {"34a unknown", ControllaPaeseOrigine, 18, {{18, "XX"}}, 18, {}},
        {"34a blank stays blank", ControllaPaeseOrigine, 18, {}, 0, {{18, ""}}},
        {"34b an Italian province", ControllaProvinciaOrigine, 19, {{18, "IT"}, {19, "MI"}}, 0, {}},
        {"34b unknown province", ControllaProvinciaOrigine, 19, {{18, "IT"}, {19, "RM"}}, 19, {}},
        {"34b a province of a foreign origin", ControllaProvinciaOrigine, 19, {{18, "US"}, {19, "MI"}}, 101, {}},
        {"34b none for a foreign origin", ControllaProvinciaOrigine, 19, {{18, "US"}}, 0, {}},
        {"36 known", ControllaPreferenze, 21, {{21, "100"}}, 0, {}},
        {"36 unknown", ControllaPreferenze, 21, {{21, "999"}}, 21, {}},
        {"37 known", ControllaRegime, 22, {{22, "40"}}, 0, {}},
        {"37 unknown", ControllaRegime, 22, {{22, "99"}}, 22, {}},
        {"37 blank", ControllaRegime, 22, {}, 0, {}},
        {"37b 00", ControllaRegimePrecedente, 23, {{23, "00"}}, 0, {}},
        {"37b unknown", ControllaRegimePrecedente, 23, {{23, "99"}}, 23, {}},
        {"38 none", ControllaMassaNetta, 25, {{20, "10"}, {25, "0"}}, 25, {}},
        {"38 above the gross", ControllaMassaNetta, 25, {{20, "10"}, {25, "12"}}, 102, {}},
        {"38 within the gross", ControllaMassaNetta, 25, {{20, "10"}, {25, "10"}}, 0, {}},
        {"MS with AC=", ControllaMenzioniSpeciali, 30, {{30, "AC=3"}}, 0, {}},
        {"MS not a number", ControllaMenzioniSpeciali, 30, {{30, "AC=X"}}, 30, {}},
        {"currency without a rate", ControllaMonetaValore, 31, {{31, "CN"}}, 31, {}},
        {"currency blank", ControllaMonetaValore, 33, {}, 0, {{33, " "}}},
        {"amount: two decimals, the euro", ControllaImportoValore, 32, {{32, "1000"}}, 0, {{31, "EU"}, {32, "1000,00"}}},
        {"amount zero blanks the row", ControllaImportoValore, 34, {{33, "US"}, {34, "0"}}, 0, {{33, " "}, {34, " "}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CampiCorpoInMemoria campi = campiDi(c.testi);
        ContestoCorpo contesto{campi};
        // Run from the field's row of the check table, as the form's pass runs it.
        const auto* riga = vk::fields::findCheck(ControlliFimCorpo(), c.campo);
        // Ties the field to the function the case names, so a row of the table pointing at another
        // check fails here. Being an ASSERT, it also stops before a missing row is dereferenced.
        ASSERT_TRUE(riga && riga->check == c.controllo) << c.campo;
        const Finding f = riga->check(contesto, c.campo);
        EXPECT_EQ(f.error(), c.errore);
        EXPECT_EQ(f.request, 0);
        // A number above 100 no longer tells which box is wrong, so the finding has to name the
        // field separately.
        if (c.errore > 100) {
            EXPECT_EQ(f.field, c.campo);
        }
        verifica(campi, c.dopo);
    }
    // The value rows keep their rate and amount in the record.
    CampiCorpoInMemoria campi = campiDi({{36, "250,5"}});
    ContestoCorpo contesto{campi};
    // Box 31 is blank here and its rate is still expected to be 1. Index 0 belongs to fields 31
    // and 32, index 2 to 35 and 36, so the 250,5 typed in 36 is read from the third row as 250.5.
    ControllaMonetaValore(contesto, 31);
    ControllaImportoValore(contesto, 36);
    EXPECT_EQ(stato::modello.RecArticolo.RigheValore[0].Cambio, 1);
    EXPECT_EQ(stato::modello.RecArticolo.RigheValore[2].Importo, 250.5);
}

TEST_F(ControlliArticolo, TheTariffCodeAndTheGrossMassAskTheScreen) {
    // A tariff with neither description nor mention: its maintenance first,
    // and what it leaves there fills the description lines.
    CampiCorpoInMemoria campi = campiDi({{1, "73181500"}, {7, "TYPED"}});
    ContestoCorpo contesto{campi};
    Finding f = ControllaCodiceTaric(contesto, 1);
    EXPECT_EQ(f.request, int(RichiestaCorpo::ManutenzioneTariffa));
    EXPECT_EQ(f.subject, QStringLiteral("73181500"));
    EXPECT_FALSE(DopoManutenzioneTariffa(contesto).wrong());
    verifica(campi, {{1, "73181500"}, {2, "00"}, {7, "TYPED"}});
    stato::esiti.RecTaric.Descrizione = QStringLiteral("BULLONI");
    DopoManutenzioneTariffa(contesto);
    EXPECT_EQ(campi.testo(7).trimmed(), QStringLiteral("BULLONI"));
    // Described already: no request; an unknown code is wrong.
    campi.imposta(1, QStringLiteral("84713000"));
    EXPECT_EQ(ControllaCodiceTaric(contesto, 1).request, 0);
    campi.imposta(1, QStringLiteral("99999999"));
    EXPECT_EQ(ControllaCodiceTaric(contesto, 1).error(), 1);

    // A gross mass other than the article's: the screen shares the freight
    // out again, then the mass is checked against the net.
    struct Caso {
        const char* nome;
        // The gross mass already in the article's record, empty when it has none. The request
        // depends on comparing it with the typed one: 10 against 12 asks for the freight, 12
        // against 12 does not.
        std::optional<double> registrata;
        Campi testi;
        bool richiesta;
        int errore;
    };
    for (const Caso& c : {Caso{"changed", 10, {{20, "12"}}, true, 0}, Caso{"unchanged", 12, {{20, "12"}}, false, 0},
                          Caso{"none", std::nullopt, {{20, "0"}}, false, 20}, Caso{"below the net", 10, {{20, "10"}, {25, "11"}}, false, 102}}) {
        SCOPED_TRACE(c.nome);
        stato::modello.RecArticolo.Bol35Lordo = c.registrata;
        CampiCorpoInMemoria massa = campiDi(c.testi);
        ContestoCorpo m{massa};
        const Finding trovato = ControllaMassaLorda(m, 20);
        EXPECT_EQ(trovato.request != 0, c.richiesta);
        EXPECT_EQ(trovato.error(), c.errore);
        // Stands for the screen having shared the freight out: the second half of the check then
        // runs. No net mass is set in this case, and no error is expected.
        if (c.richiesta) {
            EXPECT_EQ(MassaLordaRipartita(m).error(), 0);
        }
    }
}

TEST_F(ControlliArticolo, ThePassOverTheTaxRows) {
    struct Caso {
        const char* nome;
        Campi testi;
        Selection selezione;
        // riga is the tax row where the pass ended, counted from 0. It is 9, the last of ten, when
        // nothing is wrong; an error leaves it at the failing row, so field 55 gives (55 - 45) / 5
        // = 2.
        int errore, riga;
        Campi dopo;
    };
    // In the first case 200 at the tariff's 3.5% gives 7,00; in the second the 10 has no percent
    // sign and multiplies, 100 x 10 = 1000,00. With only field 49 selected the amount 1 is kept,
    // though recomputing would give 1000. Blanking a row without a code does not depend on the
    // selection, as field 3 is outside the tax rows. With ZZZ in row 2, the XXX in row 3 is not
    // the one reported.
    const std::vector<Caso> casi = {
        {"a blank rate takes the tariff's, the amount and the payment follow",
         {{1, "84713000"}, {45, "A00"}, {46, "200"}},
         Selection::fromField(45), 0, 9,
         {{46, "200,00"}, {47, "3,5%"}, {48, "7,00"}, {49, "A"}}},
        {"a typed rate without its kind: by the unit", {{45, "A00"}, {46, "100"}, {47, "10"}}, Selection::fromField(45), 0, 9, {{47, "10,00 "}, {48, "1000,00"}}},
        {"only the payment checked: the amount stays", {{45, "A00"}, {46, "100"}, {47, "10"}, {48, "1"}},
         Selection::field(49), 0, 9, {{47, "10"}, {48, "1"}, {49, "A"}}},
        {"a row without a code is blanked", {{50, ""}, {51, "5"}, {52, "4%"}, {54, "A"}}, Selection::field(3), 0, 9,
         {{51, " "}, {52, " "}, {53, " "}, {54, " "}}},
        {"an unknown code stops at its row", {{45, "A00"}, {55, "ZZZ"}, {60, "XXX"}}, Selection::fromField(45), 55, 2, {}},
        {"an unknown payment mode", {{45, "A00"}, {49, "Q"}}, Selection::fromField(45), 49, 0, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CampiCorpoInMemoria campi = campiDi(c.testi);
        // Marks the second row's base as forced before the pass, so that finding it free
        // afterwards proves the pass released it.
        campi.forzaImponibile(1);
        ContestoCorpo contesto{campi};
        const Finding f = ControllaCorpo(contesto, c.selezione, {});
        EXPECT_EQ(f.error(), c.errore);
        EXPECT_EQ(contesto.riga, c.riga);
        verifica(campi, c.dopo);
        // The second row's code is blank in every case: its base is free again.
        if (!f.wrong()) {
            EXPECT_FALSE(campi.imponibileForzato(1));
        }
    }

    // A VAT charge under an exemption with no VAT deduction becomes the exempt code.
    stato::modello.RecTestata.BolEsentN = QStringLiteral("12/2024");
    // Only the B00 row turns into 406; the A00 duty beside it must keep its code.
    CampiCorpoInMemoria campi = campiDi({{45, "A00"}, {50, "B00"}});
    ContestoCorpo contesto{campi};
    EXPECT_FALSE(ControllaCorpo(contesto, Selection::field(50), {}).wrong());
    verifica(campi, {{45, "A00"}, {50, "406"}});
}

TEST(ArticleCheckFunctions, ThePreviousRegimeLineAmongTheDescriptionLines) {
    struct Caso {
        const char* nome;
        const char* regime;
        Campi testi;
        Campi dopo;
    };
    const std::vector<Caso> casi = {
        {"the first blank line from box 44", "4000", {{13, "X"}}, {{13, "X"}, {14, "RP=4000"}}},
        {"then box 31", "4000", {{13, "X"}, {14, "X"}, {15, "X"}, {16, "X"}, {17, "X"}}, {{5, "RP=4000"}}},
        {"the line already there", "5100", {{8, "RP=4000"}}, {{8, "RP=5100"}, {13, ""}}},
        {"none: blanked", "", {{8, "RP=4000"}}, {{8, " "}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        stato::modello.RegimePrecedente = QString::fromLatin1(c.regime);
        CampiCorpoInMemoria campi;
        for (const auto& [campo, testo] : c.testi) campi.imposta(campo, testo);
        RigaRegimePrecedente(campi);
        for (const auto& [campo, testo] : c.dopo) EXPECT_EQ(campi.testo(campo), testo) << "field " << campo;
    }
    // No TearDown resets the model here, so the regime is cleared by hand for the tests that
    // follow.
    stato::modello.RegimePrecedente.clear();
}
