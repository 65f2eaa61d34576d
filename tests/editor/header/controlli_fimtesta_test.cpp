// The header's and the footer's checks one at a time, without a window: a set
// of field texts, the form's variables and the reference tables of a small
// company. What a check asks of the screen comes back as a request; the
// continuation takes the screen's answer.
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/ricerca_clienti.h"
#include "data/stato_dati.h"
#include "editor/header/tabella_fimpiede.h"
#include "editor/header/tabella_fimtesta.h"
#include "editor/header/controlli_fimpiede.h"
#include "editor/header/controlli_fimtesta.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/editor/header/riferimenti_fixture.h"

#include <gtest/gtest.h>

#include <map>

using vk::fields::Finding;

namespace {

using Campi = std::map<int, QString>;
using Controllo = Finding (*)(ContestoTestata&, int);

// Puts the globals that the checks read and write back to a known start. The rows of a test share
// them, so it has to run before each row sets up its own values.
void nuovoModello() {
    stato::modello.RecTestata = TipoRecTestata{};
    stato::modello.RecPiede = TipoRecPiede{};
    stato::esiti.ClienteCorrente = TipoClienteCorrente{};
    stato::modello.OrigineComune.clear();
    stato::modello.StatoModello = 2;
    stato::impostazioni.TipoFlusso = QStringLiteral("I");
    stato::modifica.TestoInEntrata.clear();
    stato::modifica.ControlloCampoSingolo = true;
    // Cleared here and again at the end of the tests that run the office check, so that a value
    // left by one case does not reach the next.
    stato::ricerca.SaltaAttivazione = false;
}

CampiInMemoria campiDi(const Campi& testi) {
    CampiInMemoria c;
    for (const auto& [campo, testo] : testi) c.imposta(campo, testo);
    return c;
}

// Supplies the operation types as if they had been read at load: ten places, the free ones holding
// a single space, and the flag that says the reading succeeded.
StatoControlliTestata statoConTipi() {
    StatoControlliTestata s;
    s.TipiOperazione = {"A", "B", "C", "S", " ", " ", " ", " ", " ", " "};
    s.TipiOperazioneLetti = true;
    return s;
}

// The small company with a few rows of every table the header checks read.
class HeaderCheckFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        vk::test::RiempiRiferimentiTestata(company_);
        nuovoModello();
    }
    // GoogleTest builds a new fixture object for each test, so changes to these tables do not pass
    // from one test to another.
    vk::test::CompanyFixture company_;
};

}  // namespace

// The pass goes on "after the field" of a forced error by field number, so
// the table runs in ascending field order; and it checks only the header's fields.
TEST(HeaderCheckTable, EveryCheckIsOfAHeaderFieldInAscendingOrder) {
    int precedente = 0;
    for (const ControlloTestata& riga : ControlliFimTesta()) {
        // The strict comparison also rules out two rows for the same field; starting from 0 makes
        // the first field at least 1.
        EXPECT_GT(riga.field, precedente);
        precedente = riga.field;
        EXPECT_NE(vk::fields::findField(TabellaFimTesta(), riga.field), nullptr) << riga.field;
        EXPECT_NE(riga.check, nullptr) << riga.field;
    }
    // For the footer's checks only the existence of the field is required, not the order.
    for (const auto& riga : ControlliFimPiede())
        EXPECT_NE(vk::fields::findField(TabellaFimPiede(), riga.field), nullptr) << riga.field;
}

TEST_F(HeaderCheckFunctions, WhatACheckAsksOfTheScreen) {
    struct Caso {
        const char* nome;
        Controllo controllo;
        int campo;
        Campi testi;
        RichiestaTestata richiesta;
        QString oggetto;
    };
    // The subject is what the screen needs to go on: "IT2 " becomes the prefix IT2 for the list of
    // offices, and " FIDO1" loses its leading blank before the search. FOB alone gives the pattern
    // NCE, while CIF with "2" in field 58 gives E, the pattern of that state.
    const std::vector<Caso> casi = {
        {"two offices begin with the text: the list", ControllaUfficioUscita, 26, {{26, "IT2 "}},
         RichiestaTestata::ScegliUfficio, "IT2"},
        {"a consignee's VAT number not among the clients", ControllaDestinatario, 7, {{7, "IT555"}},
         RichiestaTestata::ClienteInesistente, ""},
        {"a consignee's name not among the clients", ControllaDestinatario, 8, {{8, "NESSUNO"}},
         RichiestaTestata::ClienteInesistente, ""},
        {"a debit account: the search", ControllaCampoContoDebito, 66, {{66, " FIDO1"}}, RichiestaTestata::CercaContoDebito,
         "FIDO1"},
        {"a delivery term: its freight pattern", ControllaResa, 56, {{56, "FOB"}}, RichiestaTestata::ColonneNolo, "NCE"},
        {"the state of the term chooses the pattern", ControllaResa, 58, {{56, "CIF"}, {58, "2"}},
         RichiestaTestata::ColonneNolo, "E"},
        {"type S with box 1 of kind Z: the simplified procedure", ControllaTipoOperazione, 67, {{34, "Z"}, {67, "S"}},
         RichiestaTestata::ProceduraSemplificata, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovoModello();
        CampiInMemoria campi = campiDi(c.testi);
        StatoControlliTestata stato = statoConTipi();
        // The context works on campi and stato themselves, not on copies, which is why the tests
        // can read the results from those two objects after the call.
        ContestoTestata contesto{campi, stato};
        const Finding f = c.controllo(contesto, c.campo);
        // A request is not an error: wrong() stays false while the request number is set, so a
        // caller has to look at both.
        EXPECT_FALSE(f.wrong());
        EXPECT_EQ(f.request, int(c.richiesta));
        // The finding names the field that asked, so that the answer can be brought back to the
        // right place.
        EXPECT_EQ(f.from, c.campo);
        EXPECT_EQ(f.subject.trimmed(), c.oggetto);
    }
    stato::ricerca.SaltaAttivazione = false;
}

TEST_F(HeaderCheckFunctions, TheContinuationsTakeTheScreensAnswer) {
    struct Caso {
        const char* nome;
        Finding (*continuazione)(ContestoTestata&, const QString&);
        QString risposta;
        Campi testi;
        int errore;
        // Only the fields listed here are compared afterwards; an empty map claims nothing about
        // the screen.
        Campi dopo;
    };
    // Leaving the search without an account blanks field 66 and is no error, whereas a typed code
    // without a row gives 66. IT1 has only mode 4, so mode 1 in field 22 gives 92, yet the chosen
    // code is still shown in field 26.
    const std::vector<Caso> casi = {
        {"the office chosen is shown", UfficioScelto, "IT21", {{26, "IT2"}}, 0, {{26, "IT21"}}},
        {"the office chosen lacks box 25's mode", UfficioScelto, "IT1", {{22, "1"}, {26, "IT"}}, 92, {{26, "IT1"}}},
        {"the account found", ContoDebitoScelto, "FIDO1", {{66, "FID"}}, 0, {{66, "FIDO1"}}},
        {"the search left without an account", ContoDebitoScelto, "", {{66, "FID"}}, 0, {{66, ""}}},
        {"an unknown account typed", ContoDebitoScelto, "NOPE", {{66, "NOPE"}}, 66, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovoModello();
        CampiInMemoria campi = campiDi(c.testi);
        StatoControlliTestata stato = statoConTipi();
        ContestoTestata contesto{campi, stato};
        EXPECT_EQ(c.continuazione(contesto, c.risposta).error(), c.errore);
        for (const auto& [campo, testo] : c.dopo) EXPECT_EQ(campi.testo(campo), testo) << "field " << campo;
    }
    // The office chosen is the model's, with its name beside box 29.
    nuovoModello();
    CampiInMemoria campi = campiDi({{26, "IT2"}});
    // No operation types are loaded here, since the office continuation does not need them.
    StatoControlliTestata stato;
    ContestoTestata contesto{campi, stato};
    UfficioScelto(contesto, QStringLiteral("IT21"));
    EXPECT_EQ(stato.Riq29.trimmed(), QStringLiteral("GENOVA 2"));
    EXPECT_EQ(stato::modello.RecTestata.BolRiq29C, QStringLiteral("IT21"));
}

// Box 29 takes the office found only when it is the one beginning with the
// text and not already there; the office's modes are the first found's.
TEST_F(HeaderCheckFunctions, TheOfficeOfExitFoundGoesIntoBoxTwentyNine) {
    struct Caso {
        const char* nome;
        QString testo, codicePrima, descrizionePrima;
        QString codice, descrizione, mezzi;
    };
    // IT2 begins two codes: neither goes into the record, but the modes of the first, "13", do. XX
    // finds nothing and leaves the earlier code and description in place, while the modes are
    // blanked. FR completes to FR9, whose modes are blank.
    const std::vector<Caso> casi = {
        {"one office begins with the text", "FR", "", "", "FR9", "PARIGI", ""},
        {"two offices: box 29 waits for the list", "IT2", "", "", "", "", "13"},
        {"letter case counts", "fr", "", "", "", "", ""},
        {"none", "XX", "IT1", "MALPENSA T1", "IT1", "MALPENSA T1", ""},
        {"the office already there keeps its description", "IT1", "IT1", "MALPENSA T1", "IT1", "MALPENSA T1", "4"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovoModello();
        // A reference to the global record, so the values set here are the ones the check sees and
        // changes.
        auto& t = stato::modello.RecTestata;
        t.BolRiq29C = c.codicePrima;
        t.Bol29UfficioUscita = c.descrizionePrima;
        // No row expects "9" afterwards, so a check that failed to replace the old modes would
        // show in each of them.
        t.MezziUfficioUscita = QStringLiteral("9");
        CampiInMemoria campi = campiDi({{26, c.testo}});
        StatoControlliTestata stato = statoConTipi();
        ContestoTestata contesto{campi, stato};
        // True only for the last row, where the typed code is already the one in the record; it
        // tests the reading itself instead of the field check.
        if (c.testo.trimmed() == c.codicePrima)
            LeggiUfficioTestata(c.testo);  // the office form's insertion reads it back
        else
            ControllaUfficioUscita(contesto, 26);
        EXPECT_EQ(t.BolRiq29C, c.codice);
        EXPECT_EQ(t.Bol29UfficioUscita.trimmed(), c.descrizione);
        EXPECT_EQ(t.MezziUfficioUscita.trimmed(), c.mezzi);
    }
    stato::ricerca.SaltaAttivazione = false;
}

// The masses are read once when the pass starts; a named warehouse makes the
// due day and month obligatory for the fields after it.
TEST_F(HeaderCheckFunctions, WhatThePassCarriesFromOneFieldToTheNext) {
    struct Caso {
        const char* nome;
        Controllo controllo;
        int campo;
        Campi testi;
        double lordo, netto;
        // The smallest day or month accepted: 0 lets a zero through, 1 refuses it. The warehouse
        // check sets it for the fields that follow, and minimoDopo is its value after the call.
        int minimoScadenza;
        int errore;
        Campi dopo;
        int minimoDopo;
    };
    // The gross mass comes from the context, not from the field: with 10.5 carried, the typed "99"
    // is replaced by "10,5". A net mass of 12 over a gross of 10 gives 76. Day 0 passes with a
    // minimum of 0 and fails with 1, while month 13 fails even with a minimum of 0. Without a
    // warehouse, fields 72 to 74 are emptied and the minimum goes from 1 back to 0.
    const std::vector<Caso> casi = {
        {"gross mass of the pass, formatted", ControllaMassaLorda, 75, {{75, "99"}}, 10.5, 0, 0, 0, {{75, "10,5"}}, 0},
        {"no gross mass: blank", ControllaMassaLorda, 75, {{75, "0"}}, 0, 0, 0, 0, {{75, " "}}, 0},
        {"net above gross", ControllaMassaNetta, 76, {}, 10, 12, 0, 76, {}, 0},
        {"net blank", ControllaMassaNetta, 76, {{76, "0"}}, 10, 0, 0, 0, {{76, " "}}, 0},
        {"net formatted", ControllaMassaNetta, 76, {}, 10, 9.25, 0, 0, {{76, "9,25"}}, 0},
        {"a warehouse wants a due date", ControllaCampoDeposito, 68, {{68, "D1"}, {72, "X"}}, 0, 0, 0, 0, {{72, "X"}}, 1},
        {"no warehouse: its lines blanked", ControllaCampoDeposito, 68, {{72, "X"}, {73, "Y"}, {74, "Z"}}, 0, 0, 1, 0,
         {{72, ""}, {73, ""}, {74, ""}}, 0},
        {"day 0 without a warehouse", ControllaGiornoMese, 69, {{69, "0"}}, 0, 0, 0, 0, {}, 0},
        {"day 0 with a warehouse", ControllaGiornoMese, 69, {{69, "0"}}, 0, 0, 1, 69, {}, 1},
        {"day 31", ControllaGiornoMese, 69, {{69, "31"}}, 0, 0, 1, 0, {}, 1},
        {"month 12", ControllaGiornoMese, 70, {{70, "12"}}, 0, 0, 1, 0, {}, 1},
        {"month 13", ControllaGiornoMese, 70, {{70, "13"}}, 0, 0, 0, 70, {}, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovoModello();
        CampiInMemoria campi = campiDi(c.testi);
        // Set after the row's own texts, so box 1 is "A" throughout; with kind 7 a blank warehouse
        // would be an error.
        campi.imposta(34, QStringLiteral("A"));
        StatoControlliTestata stato = statoConTipi();
        ContestoTestata contesto{campi, stato, c.lordo, c.netto, c.minimoScadenza};
        const Finding f = c.controllo(contesto, c.campo);
        EXPECT_EQ(f.error(), c.errore);
        EXPECT_EQ(f.request, 0);
        EXPECT_EQ(contesto.minimoScadenza, c.minimoDopo);
        for (const auto& [campo, testo] : c.dopo) EXPECT_EQ(campi.testo(campo), testo) << "field " << campo;
    }
}

// A reference table that will not open is asked about by the check, not by
// the look-up under it: Retry looks again; Cancel stops the check at its
// field, which is reported as not checked, never as a code not found (the box
// has said what went wrong), and keeps what the operator typed.
TEST(HeaderCheckFunctionsOpenFailure, TheCheckAsksRetryOrCancelAboutItsTable) {
    struct Caso {
        const char* tabella;
        Controllo controllo;
        int campo;
        const char* testo;
    };
    const Caso casi[] = {
        {"DOGANE", ControllaUfficioDogana, int(CampoTestata::SezioneDoganale), "T1MI"},
        {"UFFICIUSCITA", ControllaUfficioUscita, int(CampoTestata::UfficioUscita), "IT1"},
        {"CAMBIDOGANALI", ControllaMonetaNolo, int(CampoTestata::MonetaNoloTotale), "US"},
        {"DICHIARAZIONI", ControllaTipoDichiarazione, int(CampoTestata::Formulario), "IM"},
        {"RESE", ControllaResa, int(CampoTestata::ResaCodice), "FOB"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tabella);
        // A company for each row, because the row drops one of its tables and the next row needs
        // that table again.
        vk::test::CompanyFixture company;
        vk::test::RiempiRiferimentiTestata(company);
        // Dropped only after the filling, so the other reference tables are intact and the failure
        // can come from this one alone.
        company.sql(QStringLiteral("DROP TABLE %1").arg(c.tabella));
        nuovoModello();
        const QString titolo = QStringLiteral("ERRORE IN APERTURA TABELLA %1").arg(c.tabella);
        vk::ScopedMessageBoxes boxes;
        // Two boxes are scripted for a single call: the second appears only if Retry really reads
        // the table again, and Cancel then ends the check.
        boxes.expect(QString(), vk::vbRetry, titolo).expect(QString(), vk::vbCancel, titolo);
        CampiInMemoria campi = campiDi({{c.campo, c.testo}});
        StatoControlliTestata stato = statoConTipi();
        ContestoTestata contesto{campi, stato};
        const Finding f = c.controllo(contesto, c.campo);
        // reported tells the caller that the operator has already seen a message, and field tells
        // where to stop.
        EXPECT_TRUE(f.reported);
        EXPECT_EQ(f.field, c.campo);
        EXPECT_EQ(f.request, 0);
        // The typed text must survive as it was: "US", for one, is not turned into a currency code
        // when the rates cannot be read.
        EXPECT_EQ(campi.testo(c.campo), QString::fromLatin1(c.testo));
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        for (const auto& box : boxes.shown()) EXPECT_EQ(box.buttons, vk::vbRetryCancel);
        stato::ricerca.SaltaAttivazione = false;
    }
}

TEST(FooterCheckFunctions, ThePrincipalsVatNumberOrFiscalCode) {
    struct Caso {
        const char* testo;
        int errore;
        const char* esito;
    };
    // The last of the eleven digits is a check digit. For 1234567890 the digits in odd places add
    // up to 25 and the doubled others, less 9 when above 9, to 4+8+3+7+0 = 22; 47 needs 3 to reach
    // 50. So 12345678903 passes, blanks around it included, and 12345678901 fails with the
    // expected "3" as subject. A text as short as "123" gives "!" instead.
    for (const Caso& c : {Caso{"", 0, ""}, Caso{" 12345678903 ", 0, ""}, Caso{"12345678901", 7, "3"}, Caso{"123", 7, "!"}}) {
        SCOPED_TRACE(c.testo);
        Campi testi{{7, QString::fromLatin1(c.testo)}};
        // The context asks for texts by field number. testi[n] adds an empty text for a number not
        // in the map, so other fields read as blank.
        ContestoPiede contesto{[&](int n) { return testi[n]; }};
        // Through the footer's check table, as the form runs it on leaving box 50's number.
        const Finding f = vk::fields::runChecks(ControlliFimPiede(), contesto, vk::fields::Selection::field(7), {});
        EXPECT_EQ(f.error(), c.errore);
        EXPECT_EQ(f.subject, QString::fromLatin1(c.esito));
    }
}
