// Look-ups of clients, coded tables, offices of exit, tariff codes,
// countries and exchange rates, with their edge cases.
#include "data/modello_aperto.h"
#include "data/ricerca_clienti.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"

#include <gtest/gtest.h>

using vk::test::CompanyFixture;

namespace {

// The company name is built from the acronym, so "ROSSI" is stored as "ROSSI SRL". An empty
// QVariant for either identifier stores NULL in that column, which the tests use to make clients
// without a VAT number or without a fiscal code.
void cliente(const CompanyFixture& c, int codice, const QString& acronimo, const QVariant& piva, const QVariant& cf) {
    c.sql("INSERT INTO Clienti (CliCodice, CliAcronimo, CliRagsoc, CliPartitaIva, CliCodiceFiscale) VALUES (?, ?, ?, ?, ?)",
          {codice, acronimo, acronimo + QStringLiteral(" SRL"), piva, cf});
}

}  // namespace

namespace {

// Keeps the order of the search result, so comparing with a plain list of numbers checks the
// sorting as well as who was found.
std::vector<int> codici(const ClientiTrovati& t) {
    std::vector<int> c;
    for (const TipoClienteCorrente& cl : t.clienti) c.push_back(cl.CliCodice);
    return c;
}

}  // namespace

TEST(ClientLookups, ByNumberAcronymAndIdentifier) {
    CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    cliente(company, 1, "ROSSI", "01234567890", QVariant());
    cliente(company, 2, "ROSSINI", "01234599999", "RSSMRA80A01F205X");
    cliente(company, 3, "BIANCHI", "DE123456789", "BNCGPP70B02H501Z");
    cliente(company, 4, "NERI", QVariant(), "INF4567890");

    const Lettura<TipoClienteCorrente> letto = LeggiCliente(1);
    ASSERT_TRUE(letto.trovata());
    EXPECT_EQ(letto.valore().CliCodice, 1);
    // testo() gives the field at its full fixed width, so the expected text is brought to 35
    // characters too; where padding does not matter the tests compare trimmed() instead.
    EXPECT_EQ(letto.valore().CliRagsoc.testo(), TestoFisso("ROSSI SRL", 35));
    EXPECT_EQ(letto.valore().CliCodiceFiscale.trimmed(), QStringLiteral("01234567890"));  // no fiscal code: the VAT number
    // An unknown number is "absent", a different outcome from "not read", which the next test
    // provokes by dropping the table.
    EXPECT_TRUE(LeggiCliente(99).assente());
    EXPECT_TRUE(LeggiCliente(0).assente());

    struct Caso {
        const char* nome;
        std::function<Lettura<ClientiTrovati>()> cerca;
        std::vector<int> trovati;
    };
    // The text alone decides which column is searched. "01234" is all digits, so it is matched
    // against the start of the VAT numbers and finds 01234567890 and 01234599999. "DE123456789" is
    // exactly client 3's VAT number, yet its letters send it to the fiscal codes, where client 3
    // has BNCGPP70B02H501Z, so nobody is found. "INF" must reach client 4's fiscal code and not be
    // parsed as a number.
    const std::vector<Caso> casi = {
        {"one acronym", [] { return TrovaClientiAcronimo("BIAN"); }, {3}},
        {"two acronyms, in acronym order", [] { return TrovaClientiAcronimo("ROSS"); }, {1, 2}},
        {"lower case finds nothing", [] { return TrovaClientiAcronimo("ross"); }, {}},
        {"a prefix longer than the column is cut", [] { return TrovaClientiAcronimo("ROSSINI" + QString(30, 'X')); }, {}},
        {"eleven digits: that VAT number", [] { return TrovaClientiPivaCf("01234567890"); }, {1}},
        {"eleven digits and a name", [] { return TrovaClientiPivaCf(" 01234567890 ROSSI"); }, {1}},
        {"five digits: every VAT number beginning so", [] { return TrovaClientiPivaCf("01234"); }, {1, 2}},
        {"a fiscal code", [] { return TrovaClientiPivaCf("RSSMRA80A01F205X"); }, {2}},
        {"the beginning of a fiscal code", [] { return TrovaClientiPivaCf("BNC"); }, {3}},
        {"letters that a number reader takes for infinity are a fiscal code", [] { return TrovaClientiPivaCf("INF"); }, {4}},
        {"letters in a VAT number: looked for among fiscal codes", [] { return TrovaClientiPivaCf("DE123456789"); }, {}},
        {"a quote and a percent stay plain text", [] { return TrovaClientiPivaCf("0'%"); }, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const Lettura<ClientiTrovati> letti = c.cerca();
        // A search without hits still counts as read: the result is found and holds an empty list.
        // Only a failed read gives another state.
        ASSERT_TRUE(letti.trovata());
        const ClientiTrovati& t = letti.valore();
        EXPECT_EQ(codici(t), c.trovati);
        EXPECT_FALSE(t.oltre);
    }

    EXPECT_TRUE(DescrizioneFiliale("  ").descrizione.isEmpty());
    // The description is stored with blanks on both sides to show that the look-up returns it
    // trimmed.
    company.sql("INSERT INTO TabellaFiliale (FilFiliale, FilDescrizione) VALUES ('MI', ' MILANO  ')");
    EXPECT_EQ(DescrizioneFiliale("MI").descrizione, QStringLiteral("MILANO"));
    // A branch code missing from the table gives an empty description and no error, so the error
    // member is what separates an unknown code from a table that could not be read.
    const FilialeLetta ignota = DescrizioneFiliale("TO");
    EXPECT_TRUE(ignota.descrizione.isEmpty());
    EXPECT_FALSE(ignota.errore);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(ClientLookups, ARegistryThatCannotBeReadIsReturnedNotShown) {
    CompanyFixture company;
    vk::ScopedMessageBoxes boxes;  // any box would be a problem
    // Dropping the tables while the company stays open makes the reads themselves fail.
    company.sql("DROP TABLE Clienti");
    company.sql("DROP TABLE TabellaFiliale");

    // Not read, never "no such client": the screen asks Retry or Cancel.
    const Lettura<TipoClienteCorrente> letto = LeggiCliente(1);
    ASSERT_TRUE(letto.nonLetta());
    EXPECT_EQ(letto.errore().titolo, QStringLiteral("ERRORE IN APERTURA ANAGRAFICA"));
    // Only the beginning of the message is compared: the client's number and the line break after
    // it.
    EXPECT_TRUE(letto.errore().testo.startsWith(QStringLiteral("CLIENTE N. 1 NON LETTO\n"))) << letto.errore().testo.toStdString();
    EXPECT_TRUE(letto.errore().riprovabile);

    // Unlike the client look-ups, this one returns its error beside the description, and the
    // description stays empty when the read fails.
    const FilialeLetta filiale = DescrizioneFiliale("MI");
    EXPECT_EQ(filiale.errore.testo, QStringLiteral("ERRORE IN APERTURA TABELLA FILIALI"));
    EXPECT_EQ(filiale.errore.stile, vk::vbOKOnly);
    EXPECT_TRUE(filiale.descrizione.isEmpty());

    // The searches read nobody, and say so to the screen, never "nobody found".
    for (const Lettura<ClientiTrovati>& t : {TrovaClientiAcronimo("ROSSI"), TrovaClientiPivaCf("01234567890")}) {
        ASSERT_TRUE(t.nonLetta());
        EXPECT_EQ(t.errore().titolo, QStringLiteral("ERRORE IN APERTURA ANAGRAFICA"));
    }
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(ClientLookups, MoreThanThirtyGiveTheFirstThirtyAndSaySo) {
    CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    // The two-digit padding makes acronym order equal number order, VERDI01 to VERDI31. Without it
    // VERDI10 would sort before VERDI2, and the check that client 30 comes last would fail.
    for (int i = 1; i <= 31; ++i)
        cliente(company, i, QStringLiteral("VERDI%1").arg(i, 2, 10, QLatin1Char('0')), QVariant(), QStringLiteral("CF%1").arg(i));
    ClientiTrovati t = TrovaClientiAcronimo("VERDI").valore();
    EXPECT_TRUE(t.oltre);
    ASSERT_EQ(t.clienti.size(), 30u);
    // Client 31 is the one left out: the list is cut after sorting by acronym, and oltre tells
    // that more exist.
    EXPECT_EQ(t.clienti.back().CliCodice, 30);
    t = TrovaClientiPivaCf("").valore();  // every client with a fiscal code
    EXPECT_TRUE(t.oltre);
    // Only the size is checked here, because the fiscal codes are not padded: CF10 sorts before
    // CF2, so the thirtieth by that order would not be client 30.
    EXPECT_EQ(t.clienti.size(), 30u);
    // Exactly thirty is no long list.
    company.sql("DELETE FROM Clienti WHERE CliCodice = 31");
    t = TrovaClientiAcronimo("VERDI").valore();
    EXPECT_FALSE(t.oltre);
    EXPECT_EQ(t.clienti.size(), 30u);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(CodedTables, CheckAndLookUpByCode) {
    CompanyFixture company;
    // The numbered columns count from one and the record's arrays from zero: NOLI1 is read back as
    // NOLI[0], RIQ121 as RIQ12[0] and IVA3 as IVA[2]. IVA3 is NULL on purpose, to see what an
    // empty column becomes.
    company.sql("INSERT INTO RESE (CODICE, Descrizione, STATO, NOLI1, RIQ121, IVA3) VALUES ('FOB', 'FRANCO A BORDO', '13', 'NCE', 'ABCDEFGH', NULL)");
    company.sql("INSERT INTO TRIBUTI (CODICE, Descrizione, tipo, Segno, MkBase0) VALUES ('A00', 'DAZI', 'D', '+', 'S')");
    company.sql("INSERT INTO DICHIARAZIONI (CODICE, Descrizione, tipo) VALUES ('IM', 'IMPORTAZIONE', 'I')");

    ErroreDati errore;
    // A marker value: it must still be 12 after the checks, which shows that they report through
    // their results and leave the shared wrong-field number alone.
    stato::messaggi.CampoErrato = 12;
    // The third argument decides about a blank code: with false it is accepted, with true it is
    // refused.
    EXPECT_FALSE(CodiceRifiutato("RESE", " ", false, errore));
    EXPECT_TRUE(CodiceRifiutato("RESE", " ", true, errore));
    // An accepted blank code still has no row, so callers must test trovato before using it, even
    // when nothing was refused.
    EXPECT_FALSE(VerificaCodiceTabella("RESE", " ", false, errore).trovato);
    const CodiceVerificato fob = VerificaCodiceTabella("RESE", "FOB", true, errore);
    EXPECT_FALSE(fob.rifiutato);
    EXPECT_EQ(stato::messaggi.CampoErrato, 12);
    ASSERT_TRUE(fob.trovato);
    EXPECT_EQ(fob.trovato->descrizione, QStringLiteral("FRANCO A BORDO"));
    EXPECT_EQ(fob.trovato->resa.STATO, QStringLiteral("13"));
    EXPECT_EQ(fob.trovato->resa.NOLI[0].testo(), QStringLiteral("NCE"));
    // NULL is read as a fixed-width field full of blanks, here eight, and not as an empty string.
    EXPECT_EQ(fob.trovato->resa.IVA[2].testo(), QString(8, ' '));
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    const CodiceVerificato xxx = VerificaCodiceTabella("RESE", "XXX", true, errore);
    EXPECT_TRUE(xxx.rifiutato);
    EXPECT_FALSE(xxx.trovato);
    // The header keeps its term's row with the place state chosen.
    TipoRecResa resa;
    resa.StatoResaScelto = 2;
    resa.PrendiRiga(fob.trovato->resa);
    EXPECT_EQ(resa.RIQ12[0].testo(), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(resa.StatoResaScelto, 2);
    // Cleared so that the final check on errore speaks only of the LeggiResa calls below and not
    // of the code refused above.
    errore = {};
    // Blanks after the code are ignored, so a padded field can be passed as it is.
    ASSERT_TRUE(LeggiResa("FOB  ", errore));
    EXPECT_EQ(LeggiResa("FOB", errore)->NOLI[0].testo(), QStringLiteral("NCE"));
    // An unknown term and a blank one both give an empty result without raising an error.
    EXPECT_FALSE(LeggiResa("XXX", errore));
    EXPECT_FALSE(LeggiResa("   ", errore));
    EXPECT_FALSE(errore);

    // Two look-ups on one table open it once; naming another table reads that table.
    CercaInTabella("TRIBUTI", "A00", errore);
    // A plain pointer kept only to compare addresses: if the second look-up had replaced the
    // shared recordset, the two would differ.
    auto* aperta = stato::archivi.RsTabellaCorrente.get();
    const auto tributo = CercaInTabella("TRIBUTI", "A00", errore);
    EXPECT_EQ(stato::archivi.RsTabellaCorrente.get(), aperta);
    ASSERT_TRUE(tributo);
    EXPECT_EQ(tributo->tributo.tipo.testo(), QStringLiteral("D"));
    EXPECT_EQ(tributo->tributo.MkBase[0].testo(), QStringLiteral("S"));
    const auto im = CercaInTabella("DICHIARAZIONI", "IM", errore);
    ASSERT_TRUE(im);
    EXPECT_EQ(im->codice, QStringLiteral("IM"));
    EXPECT_EQ(im->tipo, QStringLiteral("I"));
    // A00 exists in TRIBUTI but not here, so finding it would mean the look-up was still reading
    // the table opened before.
    EXPECT_FALSE(CercaInTabella("DICHIARAZIONI", "A00", errore));
    EXPECT_FALSE(errore);
    ChiudiTabDoganale();
}

TEST(CodedTables, OfficesOfExitByBeginningAndByCode) {
    CompanyFixture company;
    company.sql("INSERT INTO UFFICIUSCITA (CODICE, Descrizione, MEZZI) VALUES ('IT0001', 'MILANO MALPENSA', '1234'), "
                "('IT0002', 'GENOVA', '1'), ('IT0003', 'VENEZIA', '13'), ('FR0001', 'PARIGI', '4')");
    ErroreDati errore;
    // A delivery term whose code is also the beginning of three office codes. A search that went
    // on using the recordset left open on RESE could find this row in place of an office.
    company.sql("INSERT INTO RESE (CODICE, Descrizione) VALUES ('IT0', 'NON UN UFFICIO')");
    struct Caso {
        const char* testo;
        // Not a full count: three offices begin with IT, yet 2 is expected. The values therefore
        // mean none, exactly one, or more than one.
        int trovati;
        QString primo;
        QString mezzi;
    };
    for (const Caso& c : {Caso{"FR", 1, "FR0001", "4"}, Caso{"IT", 2, "IT0001", "1234"}, Caso{"it", 0, "", ""},
                          Caso{"XX", 0, "", ""}}) {
        SCOPED_TRACE(c.testo);
        // A look-up recordset left open on another table by an earlier look-up.
        CercaInTabella("RESE", "IT0", errore);
        const UfficiUscita uffici = CercaUfficioUscita(c.testo, errore);
        EXPECT_EQ(uffici.trovati, c.trovati);
        // When there is no first office the comparison is between a null QString and an empty one,
        // which Qt treats as equal.
        EXPECT_EQ(uffici.primo ? uffici.primo->codice : QString(), c.primo);
        EXPECT_EQ(uffici.primo ? uffici.primo->mezzi : QString(), c.mezzi);
    }
    CercaInTabella("RESE", "IT0", errore);
    const auto genova = LeggiUfficioUscita("IT0002", errore);
    ASSERT_TRUE(genova);
    EXPECT_EQ(genova->descrizione, QStringLiteral("GENOVA"));
    EXPECT_EQ(genova->mezzi, QStringLiteral("1"));
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    // The single look-up wants the whole code: IT0 begins three offices and is a code in RESE, but
    // it is no office.
    EXPECT_FALSE(LeggiUfficioUscita("IT0", errore));
    EXPECT_FALSE(errore);
}

TEST(TariffLookups, CodesAreCompletedAndMissesLeaveAClearedRecord) {
    CompanyFixture company;
    company.sql("INSERT INTO TARIC (CODICE, Descrizione, DESCRIZIONE2, SMENZIONIIM, UNISUPPL, IVA, DAZIO) VALUES "
                "('8471000000', 'COMPUTER', NULL, 'M1', 'NR', 22, 0), ('8471300012', 'PORTATILI', 'X', '', '', NULL, NULL)");
    // A short code is filled with zeros on the right up to ten characters, so 8471 is looked up as
    // 8471000000.
    std::optional<TipoRecTaric> letta = LeggiTaric("8471");
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->CODICE.testo(), QStringLiteral("8471000000"));
    EXPECT_EQ(letta->Descrizione.trimmed(), QStringLiteral("COMPUTER"));
    EXPECT_EQ(letta->DESCRIZIONE2.testo(), QString(43, ' '));
    EXPECT_EQ(letta->IVA, 22);
    EXPECT_EQ(letta->UNISUPPL.testo(), QStringLiteral("NR"));
    // Cut at ten characters; NULL rates read as 0.
    letta = LeggiTaric("847130001299");
    // The first ten of the twelve characters are 8471300012, the second row's code.
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->IVA, 0);
    EXPECT_FALSE(LeggiTaric("84'71"));
    EXPECT_FALSE(LeggiTaric("  "));

    // Laid over a record: the read's members replace the record's, a miss
    // clears them, and the members only the maintenance fills stay.
    TipoRecTaric rec;
    // Old values are planted in two kinds of members: CODICE and IVA, which a read must replace or
    // clear, and DOCUM1S and Usata, which must survive both.
    rec.CODICE = "VECCHIO";
    rec.IVA = 4;
    rec.DOCUM1S = "C100";
    rec.Usata = "T";
    RiportaTaric(rec, LeggiTaric("8471"));
    EXPECT_EQ(rec.CODICE.testo(), QStringLiteral("8471000000"));
    EXPECT_EQ(rec.SMENZIONIIM, QStringLiteral("M1"));
    EXPECT_EQ(rec.IVA, 22);
    // 9999 becomes 9999000000, which is not stored. The empty result must wipe the previous
    // tariff's data, or the record would keep the description and rate of another code.
    RiportaTaric(rec, LeggiTaric("9999"));
    EXPECT_TRUE(rec.CODICE.vuoto());
    EXPECT_TRUE(rec.Descrizione.vuoto());
    EXPECT_TRUE(rec.SMENZIONIIM.isEmpty());
    EXPECT_EQ(rec.IVA, 0);
    EXPECT_TRUE(rec.UNISUPPL.vuoto());
    EXPECT_EQ(rec.DOCUM1S.trimmed(), QStringLiteral("C100"));
    EXPECT_EQ(rec.Usata, QStringLiteral("T"));

    // A tariff table that cannot be read knows no code.
    company.sql("DROP TABLE TARIC");
    // The result is the same empty optional as for an unknown code, so the return value alone does
    // not tell the two apart.
    EXPECT_FALSE(LeggiTaric("8471"));
}

TEST(TariffLookups, CountriesByCodeIsoAndDescription) {
    CompanyFixture company;
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                "('004', 'DE', 'GERMANIA', 'EU'), ('400', 'US', 'STATI UNITI', 'USD'), ('720', '', 'GIAPPONE', NULL)");
    struct Caso {
        QString testo;
        // With 1 the text is a country number or an ISO code; with 2 it is the beginning of a
        // description.
        int modo;
        // dopo is the text after the call: CercaNazione takes it by reference and may rewrite it.
        QString dopo, codice, iso, descrizione, valuta;
    };
    // "4" is filled to "004" and "US " loses its blank, both in the caller's text. EU is answered
    // as EUROPA though no row holds it. Japan is stored without ISO code or currency, so its
    // number 720 stands in for both. "GIAPPONESE" is longer than the stored description and finds
    // nothing. CCR has no row but comes back as an ISO code, while 999 leaves the record empty.
    const Caso casi[] = {
        {"EU", 1, "EU", "", "EU", "EUROPA", "EU"},
        {"EU", 2, "EU", "", "EU", "EUROPA", "EU"},
        {"4", 1, "004", "004", "DE", "GERMANIA", "EU"},
        {"US ", 1, "US", "400", "US", "STATI UNITI", "USD"},
        {"720", 1, "720", "720", "720", "GIAPPONE", "720"},
        {"GIAP", 2, "GIAP", "720", "720", "GIAPPONE", "720"},
        {"GIAPPONESE", 2, "GIAPPONESE", "", "", "", ""},
        {"giap", 2, "giap", "", "", "", ""},
        {"CCR", 1, "CCR", "", "CCR", "", ""},
        {"999", 1, "999", "", "", "", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        QString testo = c.testo;
        ErroreDati errore;
        const TipoRecNazione n = CercaNazione(testo, c.modo, errore);
        EXPECT_FALSE(errore);
        EXPECT_EQ(testo, c.dopo);
        EXPECT_EQ(n.CODICE, c.codice);
        EXPECT_EQ(n.CodiceISO, c.iso);
        EXPECT_EQ(n.Descrizione, c.descrizione);
        EXPECT_EQ(n.ValutaCod, c.valuta);
    }
}

// An office may keep its rates under currency codes of its own: a code that
// is no country's number or ISO code is found as the currency of the first
// country whose rates it names, and converts at its rates, on either engine.
class CurrencyCodes : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(CurrencyCodes);

TEST_P(CurrencyCodes, ACodeTheRatesAreKeptUnderIsACurrency) {
    CompanyFixture company(GetParam());
    // Ecuador is inserted first and also uses USD, yet USD must give the United States: the first
    // country is the one with the lowest code, 400 before 500, not the first row stored.
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                "('500', 'EC', 'ECUADOR', 'USD'), ('400', 'US', 'STATI UNITI', 'USD'), ('720', 'CN', 'CINA', '')");
    company.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', 32874, 1), ('USD', 45000, 1.10)");
    // The rates are asked for at day 45010, so USD takes the 1.10 of day 45000 and not the older
    // 1. China has an empty currency, so its own number 720 serves as currency code; no rate is
    // kept under it and the result is 0.
    const struct {
        QString testo;
        QString codice, iso, valuta;
        double cambio;
    } casi[] = {
        {"USD", "400", "US", "USD", 1.10},
        {"EC", "500", "EC", "USD", 1.10},
        {"720", "720", "CN", "720", 0},
        {"XYZ", "", "", "", 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        QString testo = c.testo;
        ErroreDati errore;
        const TipoRecNazione n = CercaValuta(testo, errore);
        EXPECT_FALSE(errore);
        EXPECT_EQ(n.CODICE, c.codice);
        EXPECT_EQ(n.CodiceISO, c.iso);
        EXPECT_EQ(n.ValutaCod, c.valuta);
        // A country is never found by its currency.
        testo = c.testo;
        if (c.testo == "USD") {
            EXPECT_TRUE(CercaNazione(testo, 1, errore).CodiceISO.isEmpty());
        }
        // A fresh copy, because the look-ups above take the text by reference and may have changed
        // it.
        testo = c.testo;
        const CambioValuta cv = CambioDoganaleValuta(testo, 45010, errore);
        EXPECT_DOUBLE_EQ(cv.cambio, c.cambio);
        EXPECT_EQ(cv.valuta, c.valuta);
    }
}

TEST(TariffLookups, ExchangeRatesAtTheModelsDate) {
    CompanyFixture company;
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                "('004', 'DE', 'GERMANIA', 'EU'), ('400', 'US', 'STATI UNITI', 'USD'), ('720', 'JP', 'GIAPPONE', 'JPY'), "
                "('006', 'GB', 'REGNO UNITO', 'GBP')");
    // Chosen around the model's date, 45010: the USD rate of 45030 and the JPY rate of 45200 are
    // not yet in force, and the GBP rate of 0 counts as missing.
    company.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', 32874, 1), "
                "('USD', 45000, 1.10), ('USD', 45030, 1.20), ('GBP', 45000, 0), ('JPY', 45200, 150)");
    std::vector<double> date;
    ErroreDati errore;
    // Stands in for the exchange-rate form and notes the date it is opened with, so the test can
    // count the openings.
    stato::schermi.MostraGestioneCambi = [&](double d) { date.push_back(d); };
    // A model opened from the catalogue: its own acceptance date.
    company.sql("INSERT INTO ModelloBase (BolKey, BolDataAccettazione) VALUES (1, 45010), (2, 0)");
    stato::modello.DataAccettazioneScelta = 99999;  // left by an earlier search
    ApriModelloBase();
    // The header is loaded from the row the recordset stands on, so the seek has to come first.
    stato::archivi.RsModelloBase->seek("=", {1});
    CaricaTestataModello();
    EXPECT_EQ(stato::modello.DataAccettazioneScelta, 45010);

    struct Caso {
        QString moneta;
        double cambio;
        // How many times the rates form must open. It opens for a known currency without a usable
        // rate, as with 006 and JP. A blank currency and the euro countries convert at 1 without
        // it, and the unknown XX gives 0 without asking.
        size_t forme;
        QString valuta;
    };
    for (const Caso& c : {Caso{" ", 1, 0, ""}, Caso{"EU", 1, 0, "EU"}, Caso{"DE", 1, 0, "EU"}, Caso{"400", 1.10, 0, "USD"},
                          Caso{"XX", 0, 0, ""}, Caso{"006", 0, 1, "GBP"}, Caso{"JP", 0, 1, "JPY"}}) {
        SCOPED_TRACE(c.moneta.toStdString());
        date.clear();
        QString m = c.moneta;
        const CambioValuta cv = CambioDoganaleValuta(m, stato::modello.DataAccettazioneScelta, errore);
        EXPECT_DOUBLE_EQ(cv.cambio, c.cambio);
        EXPECT_EQ(cv.valuta, c.valuta);
        EXPECT_EQ(date.size(), c.forme);
        if (!date.empty()) {
            // The form must receive the model's date, so that the operator enters the rate for
            // that day.
            EXPECT_EQ(date.front(), 45010);
        }
        EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    }

    // The operator stores the missing rate in the form: the second pass finds it.
    stato::schermi.MostraGestioneCambi = [&](double d) {
        // The rate is stored under the date the form was given, 45010, so the repeated search
        // finds 155; the 150 of day 45200 is still too late to apply.
        date.push_back(d);
        company.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('JPY', ?, 155)", {d});
    };
    date.clear();
    QString yen = "JP";
    EXPECT_EQ(CambioDoganale(yen, stato::modello.DataAccettazioneScelta, errore), 155);
    // One opening only: after the form closes the rate is searched again without asking a second
    // time.
    EXPECT_EQ(date.size(), 1u);

    // A model without an acceptance date takes today's rates.
    stato::archivi.RsModelloBase->seek("=", {2});
    CaricaTestataModello();
    // Model 2 is stored with date 0, which loading replaces with today's day number. That lies
    // after 45030, so the latest USD rate, 1.20, applies.
    EXPECT_GT(stato::modello.DataAccettazioneScelta, 45030);
    QString dollaro = "US";
    EXPECT_DOUBLE_EQ(CambioDoganale(dollaro, stato::modello.DataAccettazioneScelta, errore), 1.20);
    // A date of 0 passed directly gives the same latest rate, without going through the model.
    EXPECT_DOUBLE_EQ(CambioDoganale(dollaro, 0, errore), 1.20);
    EXPECT_FALSE(errore);
    // The hook is shared state and its lambda refers to this test's local variables, so it has to
    // be removed before they go out of scope; a later call would otherwise use destroyed objects.
    stato::schermi.MostraGestioneCambi = nullptr;
}
