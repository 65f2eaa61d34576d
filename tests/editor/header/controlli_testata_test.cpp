// The header field checks on a small company, the error box texts, and the
// CONFERMA pass with a scripted operator answering the forcing box.
#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/stato_dati.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "data/stato_dati.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "editor/header/controlli_testata.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/editor/header/riferimenti_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Campi = std::map<int, QString>;

// A header that passes every check: box 1 "A", five articles, type "A".
CampiInMemoria testataValida(const Campi& altri = {}) {
    // Builds a header on which a test changes only what it is about. The given texts are written
    // last, so they can also replace one of the three valid values, as {34, ""} does.
    CampiInMemoria c;
    c.imposta(34, QStringLiteral("A"));
    c.imposta(39, QStringLiteral("1"));
    c.imposta(67, QStringLiteral("A"));
    for (const auto& [campo, testo] : altri) c.imposta(campo, testo);
    return c;
}

// Restores the globals shared by the rows of a table. Values that a test needs in the record, such
// as the consignee's code, have to be set after this call or they are lost.
void nuovoModello() {
    stato::modello.RecTestata = TipoRecTestata{};
    stato::modello.RecPiede = TipoRecPiede{};
    stato::esiti.ClienteCorrente = TipoClienteCorrente{};
    stato::modello.OrigineComune.clear();
    // 2 stands for a model already saved, whose articles follow a change of origin; a test below
    // sets 0 for a new one.
    stato::modello.StatoModello = 2;
    stato::impostazioni.TipoFlusso = QStringLiteral("I");
    stato::modifica.TestoInEntrata.clear();
}

// Gives the checks their operation types without reading the table. The unused places hold a
// space, as they do after a real reading.
StatoControlliTestata statoConTipi() {
    StatoControlliTestata s;
    s.TipiOperazione = {"A", "B", "C", "S", " ", " ", " ", " ", " ", " "};
    s.TipiOperazioneLetti = true;
    return s;
}

}  // namespace

TEST(HeaderErrors, TextsTitlesAndTheFieldEachAnswerGoesTo) {
    // The first two values end up in the messages: "12" are the states allowed for the delivery
    // term, quoted by error 58, and "A" is the text of box 1, which decides the types that error
    // 67 lists. S is left out for "A" and is the only one for "Z".
    DatiMessaggiTestata dati{QStringLiteral("12"), QStringLiteral("A"), {"A", "B", "C", "S", " ", " ", " ", " ", " ", " "}};
    EXPECT_EQ(TestoErroreTestata(23, dati), QStringLiteral("MODO DI TRASPORTO INTERNO ERRATO O NON INDICAT0"));
    EXPECT_EQ(TestoErroreTestata(58, dati), QStringLiteral("STATISTICO LUOGO RESA ERRATO O NON INDICATO (12)"));
    EXPECT_EQ(TestoErroreTestata(67, dati), QStringLiteral("TIPO OPERAZIONE ERRATO O INCONGRUENTE: A/B/C"));
    // The trailing blank must not matter: "Z " counts as Z.
    dati.campo34 = QStringLiteral("Z ");
    EXPECT_EQ(TestoErroreTestata(67, dati), QStringLiteral("TIPO OPERAZIONE ERRATO O INCONGRUENTE: (S)"));
    EXPECT_EQ(TestoErroreTestata(95, dati), QStringLiteral("CONTO DI DEBITO SCADUTO"));
    // 96 means an office to be offered for insertion, so there is no error text to show for it.
    EXPECT_TRUE(TestoErroreTestata(96, dati).isEmpty());
    // The forcing box centres its text on 60 columns, the width of its underscore rule, so no line
    // of a message may be longer.
    for (int codice : {7, 8, 18, 19, 21, 23, 28, 33, 34, 35, 39, 45, 46, 49, 50, 51, 52, 53, 54, 55, 56, 58, 59, 62, 66,
                       67, 68, 69, 70, 71, 76, 77, 78, 80, 82, 84, 86, 92, 93, 94, 95})
        for (const QString& riga : TestoErroreTestata(int16_t(codice), dati).split('\n'))
            EXPECT_LE(riga.size(), 60) << codice;

    const QString coda = QStringLiteral("\n") + QString(60, '_') + QStringLiteral("\n\n") + QString(27, ' ') +
                         QStringLiteral("FORZATURA DELL'ERRORE?");
    // 59 characters: (60-59)/2 = 0.5, to even 0; 57: 1.5 to even 2; 38: 11.
    EXPECT_EQ(TestoForzatura(QString(59, 'X')), QString(59, 'X') + coda);
    // The two trailing blanks are dropped before centring: 57 characters give an indent of 2,
    // where 59 would give none.
    EXPECT_EQ(TestoForzatura(QString(57, 'X') + "  "), QStringLiteral("  ") + QString(57, 'X') + coda);
    // 23 characters leave 37, and 18.5 is rounded to the even 18.
    EXPECT_EQ(TestoForzatura(TestoErroreTestata(95, dati)), QString(18, ' ') + "CONTO DI DEBITO SCADUTO" + coda);
    // Taken as one text with its line break, this message has 33 + 1 + 25 = 59 characters, so it
    // too gets no indent.
    EXPECT_EQ(TestoForzatura(TestoErroreTestata(39, dati)),
              QStringLiteral("INDICARE IL NUMERO DEGLI ARTICOLI\nValori ammessi: da 1 a 40") + coda);
    EXPECT_EQ(TitoloErroreModello(71), QStringLiteral("VORKAN - ERRORE (71)"));

    // A refused error sends the operator to the field correggere; a forced one lets the pass go on
    // after the field forzato.
    struct Caso {
        int codice, correggere, forzato;
    };
    // 19 is an ordinary code, equal to its field. A wrong date, 71, is corrected from the day in
    // 69, but once forced the pass must go on after 71, or it would meet the same date again. The
    // codes from 92 up are not field numbers and have to be led back to a real one: 22, 53 or 66.
    for (const Caso& c : {Caso{19, 19, 19}, Caso{71, 69, 71}, Caso{92, 22, 22}, Caso{93, 53, 53}, Caso{94, 66, 66},
                          Caso{95, 66, 66}}) {
        EXPECT_EQ(CampoDaCorreggere(int16_t(c.codice)), c.correggere) << c.codice;
        EXPECT_EQ(CampoForzato(int16_t(c.codice)), c.forzato) << c.codice;
    }
}

// Each field's error shows its own box's message: two rows of the check
// table with their messages exchanged would tell the operator of the wrong box.
TEST(HeaderErrors, EachFieldsErrorNamesItsOwnBox) {
    // Left empty on purpose: the messages below do not depend on the data. Those of 58 and 67,
    // which do, are compared in the test above.
    const DatiMessaggiTestata dati{};
    const std::pair<int, const char*> attesi[] = {
        {7, "PARTITA IVA DEL DESTINATARIO ERRATA"},
        {8, "DESTINATARIO INESISTENTE O NON INDICATO"},
        {18, "NAZIONALITA' MEZZO ALLA PARTENZA ERRATA O NON INDICATA"},
        {19, "INDICAZIONE CONTENITORI ERRATA O ASSENTE"},
        {21, "NAZIONALITA' MEZZO ALLA FRONTIERA ERRATA O NON INDICATA"},
        {28, "UFFICIO DI SPEDIZIONE ERRATO O NON INDICATO"},
        {33, "TIPO FORMULARIO ERRATO"},
        {34, "TIPO DICHIARAZIONE ERRATO A/D/Z"},
        {35, "TIPO SPEDIZIONE ERRATO"},
        {45, "CODICE PAESE PRIMA DESTINAZIONE ERRATO"},
        {46, "CODICE PAESE TRANSAZIONE ERRATO"},
        {49, "PAESE DI ESPORTAZIONE ERRATO O NON INDICATO"},
        {50, "CODICE PAESE DI SPEDIZIONE ERRATO O NON INDICATO"},
        {51, "NON INDICARE LA PROVINCIA DI SPEDIZIONE"},
        {52, "CODICE PAESE DI DESTINAZIONE ERRATO O NON INDICATO"},
        {53, "PROVINCIA DI DESTINAZIONE ERRATA O NON INDICATA"},
        {54, "PAESE DI ORIGINE ERRATO"},
        {55, "PAESE DI DESTINAZIONE ERRATO O NON INDICATO"},
        {56, "CODICE RESA ERRATO O NON INDICATO"},
        {59, "MONETA TOTALE FATTURATO ERRATA"},
        {62, "NATURA DELLA TRANSAZIONE ERRATA O NON INDICATA"},
        {66, "CONTO DI DEBITO ERRATO O NON INDICATO"},
        {68, "DEPOSITO ERRATO O NON INDICATO"},
        {69, "GIORNO SCADENZA TEMPORANEA IMP. ERRATO"},
        {70, "MESE SCADENZA TEMPORANEA IMP. ERRATO"},
        {71, "DATA SCADENZA TEMPORANEA IMP. ERRATA"},
        {76, "TOTALE PESO NETTO MAGGIORE DEL LORDO"},
        {77, "PORTO/AEROPORTO INESISTENTE"},
        {86, "MONETA INESISTENTE O SENZA CAMBIO"},
        {92, "TIPO MEZZO INCONGRUENTE CON UFFICIO USCITA"},
        {93, "NON INDICARE LA PROVINCIA DI DESTINAZIONE"},
        {94, "CONTO DI DEBITO NON ANCORA ABILITATO"},
    };
    for (const auto& [codice, testo] : attesi) EXPECT_EQ(TestoErroreTestata(int16_t(codice), dati), QString::fromUtf8(testo)) << codice;
    // Fields whose check reports under another code, or not at all, have no message of their own.
    for (int codice : {22, 26, 75, 81, 89}) EXPECT_TRUE(TestoErroreTestata(int16_t(codice), dati).isEmpty()) << codice;
}

// Runs one field at a time through ControlliTestata and compares the error, its message and the
// fields changed. The rows share one company, so they may change the record and the fields but
// must leave its tables as they are.
TEST(HeaderChecks, EachFieldAgainstTheReferenceTables) {
    vk::test::CompanyFixture company;
    vk::test::RiempiRiferimentiTestata(company);
    vk::ScopedMessageBoxes boxes;
    struct Caso {
        const char* nome;
        int campo;
        Campi campi;
        int errore;
        // The texts expected after the check, for the listed fields only.
        Campi dopo;
    };
    // Rows come in pairs around a limit where there is one: 40 articles pass and 41 fail, 29
    // February 2024 passes and 31 February fails. A country may be typed as a code in either case,
    // as a number or as the start of its name, so "us", "400" and "GERM" are all found. The linked
    // boxes follow, but only where blank: 50 fills 18 with US and leaves the CN already in 21. An
    // office without modes accepts any mode, which is why "9" passes with IT21.
    const std::vector<Caso> casi = {
        {"18 found by ISO code, copied to 21", 18, {{18, "us"}}, 0, {{18, "US"}, {21, "US"}}},
        {"18 unknown", 18, {{18, "XX"}}, 18, {}},
        {"19 blank becomes 0", 19, {}, 0, {{19, "0"}}},
        {"19 only 0 or 1", 19, {{19, "2"}}, 19, {}},
        {"22 allowed by the office", 22, {{22, "4"}, {26, "IT1"}}, 0, {}},
        {"22 not among the office's modes", 22, {{22, "1"}, {26, "IT1"}}, 92, {}},
        {"22 unknown mode, office without modes", 22, {{22, "9"}, {26, "IT21"}}, 0, {}},
        {"23 known", 23, {{23, "1"}}, 0, {}},
        {"23 unknown", 23, {{23, "7"}}, 23, {}},
        {"26 one office", 26, {{22, "4"}, {26, "IT1"}}, 0, {{26, "IT1"}}},
        {"26 no office: offered for insertion", 26, {{26, "XX"}}, 96, {{26, "XX"}}},
        {"26 office without the mode of 25", 26, {{22, "1"}, {26, "IT1"}}, 92, {}},
        {"26 two offices, none chosen: the stored one", 26, {{26, "IT2"}}, 0, {{26, ""}}},
        {"28 customs office", 28, {{28, "T1MI"}}, 0, {{29, "MILANO 1"}}},
        {"28 unknown", 28, {{28, "ZZ"}}, 28, {}},
        {"33 import kind in the import flow", 33, {{33, "IM"}}, 0, {}},
        {"33 kind of either flow", 33, {{33, "CO"}}, 0, {}},
        {"33 export kind", 33, {{33, "EX"}}, 33, {}},
        {"33 blank", 33, {}, 0, {}},
        {"34 blank", 34, {{34, ""}}, 34, {}},
        {"34 Z", 34, {{34, "Z"}}, 0, {}},
        {"35 unknown", 35, {{35, "T9"}}, 35, {}},
        {"39 zero", 39, {{39, "0"}}, 39, {}},
        {"39 41", 39, {{39, "41"}}, 39, {}},
        {"39 40", 39, {{39, "40"}}, 0, {}},
        {"39 01", 39, {{39, "01"}}, 0, {}},
        {"45 by code", 45, {{45, "de"}}, 0, {{45, "DE"}}},
        {"49 by description", 49, {{49, "GERM"}}, 0, {{49, "GERMANIA"}, {50, "DE"}}},
        {"49 blank blanks 15 a", 49, {{50, "DE"}}, 0, {{49, ""}, {50, " "}}},
        {"49 unknown", 49, {{49, "XYZ"}}, 49, {}},
        {"50 numeric code fills 18 and 21", 50, {{50, "400"}, {21, "CN"}}, 0,
         {{49, "STATI UNITI"}, {50, "US"}, {18, "US"}, {21, "CN"}}},
        {"51 must be blank", 51, {{51, "MI"}}, 51, {}},
        {"52 fills the name of 17", 52, {{52, "IT"}}, 0, {{52, "IT"}, {55, "ITALIA"}}},
        {"53 takes the consignee's province", 53, {{52, "IT"}}, 0, {{53, "MI"}}},
        {"53 unknown province", 53, {{52, "IT"}, {53, "RM"}}, 53, {}},
        {"53 province of a foreign destination", 53, {{52, "US"}, {53, "MI"}}, 93, {}},
        {"54 CEE untouched", 54, {{54, "CEE"}}, 0, {{54, "CEE"}}},
        {"54 unknown", 54, {{54, "ATLANTIDE"}}, 54, {}},
        {"55 fills 17 a", 55, {{55, "FRAN"}}, 0, {{55, "FRANCIA"}, {52, "FR"}}},
        {"56 one state fills 20's third part", 56, {{56, "FOB"}}, 0, {{58, "3"}}},
        {"56 unknown", 56, {{56, "XXX"}}, 56, {}},
        {"58 state not allowed", 58, {{56, "CIF"}, {58, "3"}}, 58, {}},
        {"58 allowed", 58, {{56, "CIF"}, {58, "2"}}, 0, {}},
        {"59 currency of the country", 59, {{59, "US"}}, 0, {{59, "USD"}}},
        {"59 unknown", 59, {{59, "XX"}}, 59, {}},
        {"62 unknown", 62, {{62, "99"}}, 62, {}},
        {"66 valid account", 66, {{66, "FIDO1"}}, 0, {{66, "FIDO1"}}},
        {"66 unknown account", 66, {{66, "NOPE"}}, 66, {}},
        {"67 unknown type", 67, {{67, "Q"}}, 67, {}},
        {"67 Z wants S", 67, {{34, "Z"}, {67, "A"}}, 67, {}},
        {"67 S wants Z", 67, {{34, "A"}, {67, "S"}}, 67, {}},
        {"68 blank with box 1 of kind 7", 68, {{34, "7"}}, 68, {}},
        {"68 known warehouse", 68, {{68, "D1"}}, 0, {}},
        {"69 day 32", 69, {{69, "32"}}, 69, {}},
        {"70 month 13", 70, {{70, "13"}}, 70, {}},
        {"71 31 February", 71, {{69, "31"}, {70, "02"}, {71, "2024"}}, 71, {}},
        {"71 a real date", 71, {{69, "29"}, {70, "02"}, {71, "2024"}}, 0, {}},
        {"71 day and month 00", 71, {{69, "00"}, {70, "00"}, {71, "2024"}}, 71, {}},
        {"76 net above gross", 76, {{75, "10"}, {76, "12"}}, 76, {}},
        {"76 net without gross", 76, {{76, "5"}}, 76, {}},
        {"76 net blank", 76, {{75, "10"}}, 0, {{76, " "}}},
        {"75 formatted", 75, {{75, "10,5"}}, 0, {{75, "10,5"}}},
        {"77 unknown airport", 77, {{77, "XXX"}}, 77, {}},
        {"80 blank total currency is the euro", 80, {}, 0, {{80, "EU"}}},
        {"80 a country's currency", 80, {{80, "US"}}, 0, {{80, "USD"}}},
        {"80 no rate", 80, {{80, "CN"}}, 80, {{80, "CN"}}},
        {"81 an amount", 81, {{80, "EU"}, {81, "100"}}, 0, {{81, "100,00"}}},
        {"83 zero blanks its currency", 83, {{82, "EU"}, {83, "0"}}, 0, {{82, " "}, {83, " "}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovoModello();
        // Client 25 is the consignee whose province, MI, fills a blank field 53. It is set after
        // the reset, which would clear it.
        stato::modello.RecTestata.BolSpKdest = 25;
        CampiInMemoria campi = testataValida(c.campi);
        StatoControlliTestata stato = statoConTipi();
        // No dialogs are passed, so nobody answers a request: with two offices for IT2 none is
        // chosen, and field 26 falls back to the blank code of the fresh record.
        ControlliTestata controlli(campi, stato);
        const EsitoControllo esito = controlli.Controlla(c.campo);
        EXPECT_EQ(esito.errore(), c.errore);
        // The message is compared with the text the controller gives for the same code, and has to
        // be empty when there is no error.
        EXPECT_EQ(esito.messaggio, c.errore ? controlli.TestoErrore(int16_t(c.errore)) : QString());
        // From 92 up the code no longer tells the field, so the result itself must name the one
        // that was checked.
        if (c.errore >= 92) {
            EXPECT_EQ(esito.campo, c.campo);
        }
        for (const auto& [campo, testo] : c.dopo) EXPECT_EQ(campi.testo(campo), testo) << "field " << campo;
    }
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// Follows what the checks change beyond their own field. The steps of the second half build on
// each other: they share the same fields, state and dialogs, so their order matters.
TEST(HeaderChecks, SideEffectsOfOriginDeliveryTermsOperationTypeAndOffices) {
    vk::test::CompanyFixture company;
    vk::test::RiempiRiferimentiTestata(company);
    nuovoModello();

    // Box 16: a new country on a saved model marks the articles for CONFERMA.
    CampiInMemoria campi = testataValida({{54, "CINA"}});
    StatoControlliTestata stato = statoConTipi();
    ControlliTestata controlli(campi, stato);
    // The name typed in the field is turned into the code CN for OrigineComune, while the record
    // keeps the name.
    EXPECT_EQ(controlli.Controlla(54).errore(), 0);
    EXPECT_EQ(stato::modello.OrigineComune, QStringLiteral("CN"));
    EXPECT_TRUE(stato.OrigineDaScrivere);
    EXPECT_EQ(stato::modello.RecTestata.Bol16POrigine.trimmed(), QStringLiteral("CINA"));
    // Mixed goods have no single country: the text is accepted and the common origin is emptied.
    campi.imposta(54, QStringLiteral("MERCI DIVERSE"));
    EXPECT_EQ(controlli.Controlla(54).errore(), 0);
    EXPECT_TRUE(stato::modello.OrigineComune.isEmpty());
    // A new model has no article rows to follow.
    stato::modello.StatoModello = 0;
    // A second state is needed because the flag in the first one is already set and would hide the
    // difference.
    StatoControlliTestata nuovo = statoConTipi();
    ControlliTestata controlliNuovo(campi, nuovo);
    campi.imposta(54, QStringLiteral("FRANCIA"));
    EXPECT_EQ(controlliNuovo.Controlla(54).errore(), 0);
    EXPECT_FALSE(nuovo.OrigineDaScrivere);

    // Box 20: the freight columns of the chosen state; above 3 the first state's.
    QStringList schemi;
    // The callbacks take the place of the screen. They are filled in before the controller c2 is
    // built, which receives them in its constructor.
    DialoghiControlli dialoghi;
    // Keeps the patterns in the order they are asked for, so that one comparison covers both
    // delivery terms.
    dialoghi.colonneNolo = [&](const QString& schema) { schemi << schema.trimmed(); };
    int semplificata = 0;
    dialoghi.proceduraSemplificata = [&] { ++semplificata; };
    dialoghi.scegliUfficio = [](const QString& inizio) {
        EXPECT_EQ(inizio, QStringLiteral("IT2"));
        return QStringLiteral("IT21");
    };
    CampiInMemoria resa = testataValida({{56, "FOB"}, {58, "7"}});
    StatoControlliTestata s2 = statoConTipi();
    ControlliTestata c2(resa, s2, dialoghi);
    // The pattern asked for is NCE, that of FOB's only state; the typed "7" does not lead to an
    // error.
    EXPECT_EQ(c2.Controlla(56).errore(), 0);  // one state: 58 becomes "3"
    resa.imposta(56, QStringLiteral("CIF"));
    // CIF has two states, and "2" selects the second one's pattern, E.
    resa.imposta(58, QStringLiteral("2"));
    EXPECT_EQ(c2.Controlla(58).errore(), 0);
    EXPECT_EQ(schemi, QStringList({"NCE", "E"}));
    // CIF allows only states 1 and 2, the "12" quoted in the message.
    resa.imposta(58, QStringLiteral("3"));
    EXPECT_EQ(c2.Controlla(58).messaggio, QStringLiteral("STATISTICO LUOGO RESA ERRATO O NON INDICATO (12)"));
    resa.imposta(58, QStringLiteral("2"));

    // Box 49: type S with box 1 "Z" opens the simplified procedure and ends the run.
    resa.imposta(34, QStringLiteral("Z"));
    resa.imposta(67, QStringLiteral("S"));
    resa.imposta(69, QStringLiteral("99"));  // would fail, but the run has ended
    // 167 checks from field 67 onwards instead of 67 alone, which is why the bad day in 69 comes
    // into play at all.
    EXPECT_EQ(c2.Controlla(167).errore(), 0);
    EXPECT_EQ(semplificata, 1);
    EXPECT_TRUE(s2.ProceduraSemplificata);
    // The record now holds S, so the next run finds the type unchanged.
    EXPECT_EQ(stato::modello.RecTestata.BolDFS.testo(), QStringLiteral("S"));
    // Unchanged and with a series: no dialog, the run goes on to 69.
    stato::modello.RecTestata.BolSeriePS = QStringLiteral("REG1");
    // The same call now reaches field 69, where day 99 is refused: proof that the run went on.
    EXPECT_EQ(c2.Controlla(167).errore(), 69);
    EXPECT_EQ(semplificata, 1);

    // Box 29: two offices begin with the text; the one chosen is read.
    resa.imposta(26, QStringLiteral("IT2"));
    // The callback answers IT21, and the check carries on with that code as if it had been typed:
    // field 26, the description and the record agree on it.
    EXPECT_EQ(c2.Controlla(26).errore(), 0);
    EXPECT_EQ(resa.testo(26), QStringLiteral("IT21"));
    EXPECT_EQ(s2.Riq29.trimmed(), QStringLiteral("GENOVA 2"));
    EXPECT_EQ(stato::modello.RecTestata.BolRiq29C, QStringLiteral("IT21"));
}

TEST(HeaderChecks, TheConsigneeOfBox8FromTheClientsOrANewOne) {
    vk::test::CompanyFixture company;
    vk::test::RiempiRiferimentiTestata(company);
    vk::ScopedMessageBoxes boxes;
    nuovoModello();
    // Counts the openings of the client entry, to show that the answer No does not open it.
    int inserimenti = 0;
    bool creaCliente = true;
    DialoghiControlli dialoghi;
    // Plays the client entry form. The check has to leave the typed number in ClienteCorrente
    // before opening it, so that the form starts from IT555; 7 is the kind of client asked for.
    dialoghi.inserisciCliente = [&](int tipo) {
        ++inserimenti;
        EXPECT_EQ(tipo, 7);
        EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodiceFiscale.trimmed(), QStringLiteral("IT555"));
        // Reading client 26 puts it into ClienteCorrente, as a real insertion would leave it.
        // Without that the form still returns true, and the check must notice by itself that there
        // is no new client.
        if (creaCliente) {
            EXPECT_TRUE(LeggiClienteCodice(26).trovata());
        }
        return true;
    };
    // "LAST" marks field 12, which the filling of the box must not touch.
    CampiInMemoria campi = testataValida({{7, "01234567890"}, {12, "LAST"}});
    StatoControlliTestata stato = statoConTipi();
    ControlliTestata controlli(campi, stato, dialoghi);

    // Found by VAT number: the box is filled, its last line untouched.
    EXPECT_EQ(controlli.Controlla(7).errore(), 0);
    // The record links the consignee by client code; the later steps look at this link to tell a
    // known client from a bare text.
    EXPECT_EQ(stato::modello.RecTestata.BolSpKdest, 25);
    QStringList riquadro;
    for (int f = 7; f <= 12; ++f) riquadro << campi.testo(f);
    EXPECT_EQ(riquadro, QStringList({"01234567890", "ROSSI SPA", "VIA ROMA 1",
                                     "20100 MILANO                     MI", " ", "LAST"}));
    // The last line filled: name in 8, address in 9 and place in 10, with 11 blanked.
    EXPECT_EQ(stato.CampoCorrente, 10);
    // The consignee's province is also carried over to box 17 b, field 53.
    EXPECT_EQ(campi.testo(53), QStringLiteral("MI"));
    // The box shows the record's consignee: not searched again, even when
    // that client is gone.
    company.sql("DELETE FROM Clienti WHERE CliCodice = 25");
    // A new search would now find nothing, so error 0 and the unchanged code 25 show that none was
    // made.
    EXPECT_EQ(controlli.Controlla(7).errore(), 0);
    EXPECT_EQ(stato::modello.RecTestata.BolSpKdest, 25);

    // Codes of the co-holder pop-ups pass without a search.
    campi.imposta(7, QStringLiteral("8"));
    EXPECT_EQ(controlli.Controlla(7).errore(), 0);
    // Such a code belongs to no client, so the link to client 25 is dropped.
    EXPECT_EQ(stato::modello.RecTestata.BolSpKdest, 0);

    // Unknown: No passes; Yes opens the client entry, which creates the client.
    campi.imposta(7, QStringLiteral("IT555"));
    // Scripted before the check, because the question is put while the check is running.
    boxes.expect(QStringLiteral("ANAGRAFICA DESTINATARIO INESISTENTE: INSERISCI?"), vk::vbNo,
                 QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE"));
    EXPECT_EQ(controlli.Controlla(7).errore(), 0);
    campi.imposta(7, QStringLiteral("IT555"));
    boxes.expect(QStringLiteral("ANAGRAFICA DESTINATARIO INESISTENTE: INSERISCI?"), vk::vbYes);
    campi.imposta(34, QString());  // would fail 34, but the creation ends the run
    // 100 runs through the fields from the start, so the blank field 34 would be reached if the
    // run did not stop.
    EXPECT_EQ(controlli.Controlla(100).errore(), 0);
    EXPECT_EQ(inserimenti, 1);
    // The number typed, IT555, is replaced by that of the client just read.
    EXPECT_EQ(campi.testo(7), QStringLiteral("US998877"));
    EXPECT_EQ(campi.testo(10), QStringLiteral("5TH AVENUE"));
    // One line further than for ROSSI SPA, because this client's address stands in 10 and not in
    // 9.
    EXPECT_EQ(stato.CampoCorrente, 11);
    // Not created: error 7.
    creaCliente = false;
    campi.imposta(7, QStringLiteral("IT555"));
    boxes.expect(QStringLiteral("ANAGRAFICA DESTINATARIO INESISTENTE: INSERISCI?"), vk::vbYes);
    // The operator agreed to insert, yet no client came of it: this is an error, unlike the answer
    // No above.
    EXPECT_EQ(controlli.Controlla(7).errore(), 7);
    // A blank first line fails once the box differs from the record.
    campi.imposta(7, QString());
    campi.imposta(8, QString());
    // With the number blank as well there is nothing to search by, and the missing name is
    // reported under its own field.
    EXPECT_EQ(controlli.Controlla(8).errore(), 8);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// Drives the whole CONFERMA pass with an operator whose answers are written down in advance. Each
// row fixes which errors must come, in which order, and the field the pass ends on.
TEST(HeaderValidation, TheConfirmationPassWithForcedErrors) {
    vk::test::CompanyFixture company;
    vk::test::RiempiRiferimentiTestata(company);
    vk::ScopedMessageBoxes boxes;
    nuovoModello();
    // One expected error and the answer to it: true forces it, false goes back to correct it.
    struct Passo {
        int codice;
        bool forza;
    };
    struct Caso {
        const char* nome;
        Campi campi;
        std::vector<Passo> copione;
        // The field the pass stops on, or 0 when it gets to the end.
        int campoErrato;
    };
    // Errors come in ascending field order, whatever the order of typing. In the second row 19, 34
    // and 76 are forced one after the other and the header passes; a net mass of 5 without a gross
    // one is what raises 76. Refusing 71 leads to the day in 69. IT1 does not admit mode 1: 92 is
    // raised at field 22 and, once forced, again at 26, and the refusal leads back to 22.
    const std::vector<Caso> casi = {
        {"a valid header", {}, {}, 0},
        {"every error forced", {{19, "2"}, {34, "X"}, {76, "5"}}, {{19, true}, {34, true}, {76, true}}, 0},
        {"No stops at the field", {{19, "2"}, {34, "X"}}, {{19, true}, {34, false}}, 34},
        // A forced date goes on with the next field instead of coming back.
        {"forced 71 goes on", {{69, "31"}, {70, "02"}, {71, "2024"}, {76, "5"}}, {{71, true}, {76, false}}, 76},
        {"71 refused: the day", {{69, "31"}, {70, "02"}, {71, "2024"}}, {{71, false}}, 69},
        {"92 of box 25 forced, then box 29 meets the same mode",
         {{22, "1"}, {26, "IT1"}},
         {{92, true}, {92, false}},
         22},
        {"93 refused: the province", {{52, "US"}, {53, "MI"}}, {{93, false}}, 53},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovoModello();
        CampiInMemoria campi = testataValida(c.campi);
        StatoControlliTestata stato = statoConTipi();
        // Position in the script, moved on by the callback each time the pass reports an error.
        size_t passo = 0;
        DialoghiControlli dialoghi;
        dialoghi.forza = [&](int16_t codice, const QString& titolo, const QString& testo) {
            EXPECT_LT(passo, c.copione.size()) << "unexpected error " << codice;
            // EXPECT_LT records the failure but does not leave the function, so this guard keeps
            // the next line from reading past the script. The answer false then stops the pass.
            if (passo >= c.copione.size()) return false;
            const Passo p = c.copione[passo++];
            EXPECT_EQ(codice, p.codice);
            EXPECT_EQ(titolo, TitoloErroreModello(int16_t(p.codice)));
            // The box shown must be the composed one, which ends with the question, and not the
            // bare message.
            EXPECT_TRUE(testo.endsWith(QStringLiteral("FORZATURA DELL'ERRORE?")));
            return p.forza;
        };
        ControlliTestata controlli(campi, stato, dialoghi);
        EXPECT_EQ(controlli.VerificaConForzatura(), c.campoErrato);
        // Catches the opposite case too: a scripted error that never came leaves passo short of
        // the end.
        EXPECT_EQ(passo, c.copione.size());
    }
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// Covers the one finding the operator can cure during the pass. After the insertion the fields are
// checked again from the beginning, this time with the office in the table.
TEST(HeaderValidation, AnUnknownOfficeIsOfferedForInsertionAndThePassStartsAgain) {
    vk::test::CompanyFixture company;
    vk::test::RiempiRiferimentiTestata(company);
    vk::ScopedMessageBoxes boxes;
    nuovoModello();
    CampiInMemoria campi = testataValida({{22, "4"}, {26, "IT9"}});
    StatoControlliTestata stato = statoConTipi();
    QStringList offerti;
    DialoghiControlli dialoghi;
    // Really adds the row, since the restarted pass looks the code up again. Its mode 4 matches
    // field 22; any other would raise 92.
    dialoghi.inserisciUfficio = [&](const QString& codice) {
        offerti << codice;
        company.sql("INSERT INTO UFFICIUSCITA (CODICE, Descrizione, MEZZI) VALUES ('IT9', 'NUOVO', '4')");
        return true;
    };
    // A missing office must never reach the forcing box, so any call here is a failure.
    dialoghi.forza = [](int16_t codice, const QString&, const QString&) {
        ADD_FAILURE() << "error " << codice;
        return false;
    };
    ControlliTestata controlli(campi, stato, dialoghi);
    boxes.expect(QStringLiteral("UFFICIO INESISTENTE: INSERISCI?"), vk::vbYes, QStringLiteral("VORKAN  UFFICIO INESISTENTE"));
    EXPECT_EQ(controlli.VerificaConForzatura(), 0);
    // Offered once: the second round finds IT9 and does not ask again.
    EXPECT_EQ(offerti, QStringList({"IT9"}));
    EXPECT_EQ(stato::modello.RecTestata.BolRiq29C, QStringLiteral("IT9"));

    // Answered No: the pass stops on box 29.
    nuovoModello();
    // Fields, state and dialogs are those of the first part; only the globals are fresh and the
    // code is another unknown one.
    campi.imposta(26, QStringLiteral("IT8"));
    boxes.expect(QStringLiteral("UFFICIO INESISTENTE: INSERISCI?"), vk::vbNo);
    EXPECT_EQ(controlli.VerificaConForzatura(), 26);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// Checks how a client is laid out in box 2 when parts of it are blank, then how the amounts'
// currency behaves when it has no rate.
TEST(HeaderChecks, ClientIntoBox2AndAMissingRate) {
    vk::test::CompanyFixture company;
    vk::test::RiempiRiferimentiTestata(company);
    nuovoModello();
    // The old texts show which lines are overwritten, which are blanked and which are left alone.
    CampiInMemoria campi = testataValida({{4, "OLD4"}, {5, "OLD5"}, {6, "OLD6"}});
    StatoControlliTestata stato = statoConTipi();
    ControlliTestata controlli(campi, stato);
    // Extended name and address blank: name in 2, place in 3, 4 and 5 blanked, 6 kept.
    ASSERT_TRUE(LeggiClienteCodice(25).trovata());
    // Blanked only in the client already read into memory, not in the table: the place has to move
    // up to the line the address would have taken.
    stato::esiti.ClienteCorrente.CliIndirizzo = QString();
    // With 1 the client goes into fields 1 to 6; the consignee's box starts at 7.
    stato.TipoAnagrafica = 1;
    // Returns the last line filled, here the place in field 3, the same number left in
    // CampoCorrente.
    EXPECT_EQ(controlli.ClienteInRiquadro(0), 3);
    QStringList riquadro;
    for (int f = 1; f <= 6; ++f) riquadro << campi.testo(f);
    // Not modo 1: the fiscal code stays the identifier although a VAT number exists.
    EXPECT_EQ(riquadro, QStringList({"RSSMRA80A01F205X", "ROSSI SPA", "20100 MILANO                     MI", " ", " ",
                                     "OLD6"}));
    // The client of box 2 has its own link in the record, apart from BolSpKdest of the consignee.
    EXPECT_EQ(stato::modello.RecTestata.BolSpKmitt, 25);
    EXPECT_EQ(stato.CampoCorrente, 3);
    EXPECT_TRUE(campi.testo(53).isEmpty());  // the province goes to box 17 b only for the consignee

    // A currency without a rate brings the rates form up once, then fails.
    int moduli = 0;
    // The hook is a global and captures the local counter by reference, so it must be taken away
    // again before the test returns.
    stato::schermi.MostraGestioneCambi = [&](double) { ++moduli; };
    campi.imposta(80, QStringLiteral("CN"));
    // The form here enters no rate, so the check looks in vain after it closes and fails without
    // opening it a second time.
    EXPECT_EQ(controlli.Controlla(80).errore(), 80);
    EXPECT_EQ(moduli, 1);
    // Without this a later check in the same program could call a lambda whose counter no longer
    // exists.
    stato::schermi.MostraGestioneCambi = nullptr;
}
