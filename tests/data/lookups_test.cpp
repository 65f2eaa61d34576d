// Look-ups of clients, coded tables, offices of exit, tariff codes,
// countries and exchange rates, with their edge cases.
#include "data/rec_testata.h"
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

void cliente(const CompanyFixture& c, int codice, const QString& acronimo, const QVariant& piva, const QVariant& cf) {
    c.sql("INSERT INTO Clienti (CliCodice, CliAcronimo, CliRagsoc, CliPartitaIva, CliCodiceFiscale) VALUES (?, ?, ?, ?, ?)",
          {codice, acronimo, acronimo + QStringLiteral(" SRL"), piva, cf});
}

}  // namespace

TEST(ClientLookups, ByNumberAcronymAndIdentifier) {
    CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    cliente(company, 1, "ROSSI", "01234567890", QVariant());
    cliente(company, 2, "ROSSINI", "01234599999", "RSSMRA80A01F205X");
    cliente(company, 3, "BIANCHI", "DE123456789", "BNCGPP70B02H501Z");
    cliente(company, 4, "NERI", QVariant(), "INF4567890");
    int liste = 0;
    stato::schermi.MostraElencoClienti = [&] {
        ++liste;
        EXPECT_EQ(stato::esiti.RicercaInCorso, 9);
        LeggiClienteCodice(stato::esiti.ElencoClienti[1]);  // the operator picks the second
    };

    LeggiClienteCodice(1);
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 1);
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliRagsoc.testo(), TestoFisso("ROSSI SRL", 35));
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodiceFiscale.trimmed(), QStringLiteral("01234567890"));  // no fiscal code: the VAT number
    LeggiClienteCodice(99);
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 0);

    struct Caso {
        const char* nome;
        std::function<bool()> cerca;
        bool nessuno;
        int cliente;
        int liste;
    };
    const std::vector<Caso> casi = {
        {"one acronym", [] { return CercaClienteAcronimo("BIAN"); }, false, 3, 0},
        {"two acronyms: the pick list", [] { return CercaClienteAcronimo("ROSS"); }, false, 2, 1},
        {"lower case finds nothing", [] { return CercaClienteAcronimo("ross"); }, true, 0, 0},
        {"a prefix longer than the column is cut", [] { return CercaClienteAcronimo("ROSSINI" + QString(30, 'X')); }, true, 0, 0},
        {"eleven digits: that VAT number", [] { return CercaClientePivaCf("01234567890"); }, false, 1, 0},
        {"eleven digits and a name", [] { return CercaClientePivaCf(" 01234567890 ROSSI"); }, false, 1, 0},
        {"five digits: every VAT number beginning so", [] { return CercaClientePivaCf("01234"); }, false, 2, 1},
        {"a fiscal code", [] { return CercaClientePivaCf("RSSMRA80A01F205X"); }, false, 2, 0},
        {"the beginning of a fiscal code", [] { return CercaClientePivaCf("BNC"); }, false, 3, 0},
        {"letters that a number reader takes for infinity are a fiscal code", [] { return CercaClientePivaCf("INF"); }, false, 4, 0},
        {"letters in a VAT number: looked for among fiscal codes", [] { return CercaClientePivaCf("DE123456789"); }, true, 0, 0},
        {"a quote and a percent stay plain text", [] { return CercaClientePivaCf("0'%"); }, true, 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        liste = 0;
        EXPECT_EQ(c.cerca(), c.nessuno);
        EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, c.cliente);
        EXPECT_EQ(liste, c.liste);
    }

    EXPECT_TRUE(DescrizioneFiliale("  ").isEmpty());
    company.sql("INSERT INTO TabellaFiliale (FilFiliale, FilDescrizione) VALUES ('MI', ' MILANO  ')");
    EXPECT_EQ(DescrizioneFiliale("MI"), QStringLiteral("MILANO"));
    EXPECT_TRUE(DescrizioneFiliale("TO").isEmpty());
    stato::schermi.MostraElencoClienti = nullptr;
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(ClientLookups, MoreThanThirtyGiveTheLongListAndTheFirstThirty) {
    CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    for (int i = 1; i <= 31; ++i)
        cliente(company, i, QStringLiteral("VERDI%1").arg(i, 2, 10, QLatin1Char('0')), QVariant(), QStringLiteral("CF%1").arg(i));
    int mostrati = 0;
    stato::schermi.MostraElencoClienti = [&] { mostrati = int(std::count_if(stato::esiti.ElencoClienti.begin(), stato::esiti.ElencoClienti.end(), [](int c) { return c; })); };
    boxes.expect("OLTRE 30 CLIENTI", vk::vbOK, "ELENCO LUNGO");
    EXPECT_FALSE(CercaClienteAcronimo("VERDI"));
    EXPECT_EQ(mostrati, 30);
    EXPECT_EQ(stato::esiti.ElencoClienti[29], 30);
    boxes.expect("OLTRE 30 CLIENTI", vk::vbOK, "ELENCO LUNGO");
    EXPECT_FALSE(CercaClientePivaCf(""));  // every client with a fiscal code
    stato::schermi.MostraElencoClienti = nullptr;
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(CodedTables, CheckAndLookUpByCode) {
    CompanyFixture company;
    company.sql("INSERT INTO RESE (CODICE, Descrizione, STATO, NOLI1, RIQ121, IVA3) VALUES ('FOB', 'FRANCO A BORDO', '13', 'NCE', 'ABCDEFGH', NULL)");
    company.sql("INSERT INTO TRIBUTI (CODICE, Descrizione, tipo, Segno, MkBase0) VALUES ('A00', 'DAZI', 'D', '+', 'S')");
    company.sql("INSERT INTO DICHIARAZIONI (CODICE, Descrizione, tipo) VALUES ('IM', 'IMPORTAZIONE', 'I')");

    ErroreDati errore;
    stato::ricerca.TabellaCorrente = "RESE";
    stato::ricerca.CodiceRicerca = " ";
    stato::messaggi.CampoErrato = 12;
    EXPECT_FALSE(VerificaCodiceTabella(0, errore));
    EXPECT_TRUE(VerificaCodiceTabella(1, errore));
    stato::ricerca.CodiceRicerca = "FOB";
    EXPECT_FALSE(VerificaCodiceTabella(1, errore));
    EXPECT_EQ(stato::messaggi.CampoErrato, 12);
    EXPECT_EQ(stato::esiti.EsitoRicerca.DescrizioneTrovata, QStringLiteral("FRANCO A BORDO"));
    EXPECT_EQ(stato::esiti.RecResa.STATO, QStringLiteral("13"));
    EXPECT_EQ(stato::esiti.RecResa.NOLI[0].testo(), QStringLiteral("NCE"));
    EXPECT_EQ(stato::esiti.RecResa.IVA[2].testo(), QString(8, ' '));
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    stato::ricerca.CodiceRicerca = "XXX";
    EXPECT_TRUE(VerificaCodiceTabella(1, errore));
    EXPECT_EQ(stato::esiti.RecResa.STATO, QStringLiteral("13"));  // a miss leaves the extras as they were

    // Two look-ups on one table open it once; naming another table reads that table.
    stato::ricerca.TabellaCorrente = "TRIBUTI";
    CercaInTabella("A00", errore);
    auto* aperta = stato::archivi.RsTabellaCorrente.get();
    CercaInTabella("A00", errore);
    EXPECT_EQ(stato::archivi.RsTabellaCorrente.get(), aperta);
    EXPECT_EQ(stato::esiti.RecTributo.tipo.testo(), QStringLiteral("D"));
    EXPECT_EQ(stato::esiti.RecTributo.MkBase[0].testo(), QStringLiteral("S"));
    stato::ricerca.TabellaCorrente = "DICHIARAZIONI";
    CercaInTabella("IM", errore);
    EXPECT_EQ(stato::esiti.EsitoRicerca.CodiceTrovato, QStringLiteral("IM"));
    EXPECT_EQ(stato::esiti.EsitoRicerca.TipoTrovato, QStringLiteral("I"));
    EXPECT_FALSE(errore);
    ChiudiTabDoganale();
}

TEST(CodedTables, OfficesOfExitIntoBoxTwentyNine) {
    CompanyFixture company;
    company.sql("INSERT INTO UFFICIUSCITA (CODICE, Descrizione, MEZZI) VALUES ('IT0001', 'MILANO MALPENSA', '1234'), "
                "('IT0002', 'GENOVA', '1'), ('IT0003', 'VENEZIA', '13'), ('FR0001', 'PARIGI', '4')");
    ErroreDati errore;
    company.sql("INSERT INTO RESE (CODICE, Descrizione) VALUES ('IT0', 'NON UN UFFICIO')");
    struct Caso {
        const char* testo;
        int trovati;
        QString codice;
        QString riquadro;
    };
    for (const Caso& c : {Caso{"FR", 1, "FR0001", "PARIGI"}, Caso{"IT", 2, "", ""}, Caso{"it", 0, "", ""},
                          Caso{"XX", 0, "", ""}}) {
        SCOPED_TRACE(c.testo);
        stato::modello.RecTestata.BolRiq29C.clear();
        stato::modello.RecTestata.Bol29UfficioUscita.azzera();
        // A look-up recordset left open on another table by an earlier look-up.
        stato::ricerca.TabellaCorrente = "RESE";
        CercaInTabella("IT0", errore);
        CercaUfficioUscita(c.testo, errore);
        EXPECT_EQ(stato::esiti.UfficiTrovati, c.trovati);
        EXPECT_EQ(stato::esiti.EsitoRicerca.CodiceTrovato, c.codice);
        EXPECT_EQ(stato::modello.RecTestata.BolRiq29C, c.codice);
        EXPECT_EQ(stato::modello.RecTestata.Bol29UfficioUscita.trimmed(), c.riquadro);
    }
    // An office already in box 29 leaves its description as typed.
    stato::modello.RecTestata.BolRiq29C = "IT0002";
    stato::modello.RecTestata.Bol29UfficioUscita = "GENOVA PORTO";
    stato::ricerca.TabellaCorrente = "RESE";
    CercaInTabella("IT0", errore);
    LeggiUfficioUscita("IT0002", errore);
    EXPECT_EQ(stato::esiti.EsitoRicerca.DescrizioneTrovata, QStringLiteral("GENOVA"));
    EXPECT_EQ(stato::modello.RecTestata.Bol29UfficioUscita.trimmed(), QStringLiteral("GENOVA PORTO"));
    EXPECT_EQ(stato::modello.RecTestata.MezziUfficioUscita.testo(), QStringLiteral("1       "));
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    LeggiUfficioUscita("IT0001", errore);
    EXPECT_EQ(stato::modello.RecTestata.Bol29UfficioUscita.trimmed(), QStringLiteral("MILANO MALPENSA"));
    EXPECT_FALSE(errore);
}

TEST(TariffLookups, CodesAreCompletedAndMissesLeaveAClearedRecord) {
    CompanyFixture company;
    company.sql("INSERT INTO TARIC (CODICE, Descrizione, DESCRIZIONE2, SMENZIONIIM, UNISUPPL, IVA, DAZIO) VALUES "
                "('8471000000', 'COMPUTER', NULL, 'M1', 'NR', 22, 0), ('8471300012', 'PORTATILI', 'X', '', '', NULL, NULL)");
    stato::esiti.RecTaric.CODICE = "VECCHIO";
    EXPECT_TRUE(VerificaTaric("  "));
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.trimmed(), QStringLiteral("VECCHIO"));
    EXPECT_FALSE(VerificaTaric("8471"));
    EXPECT_EQ(stato::esiti.RecTaric.Descrizione.trimmed(), QStringLiteral("COMPUTER"));
    EXPECT_EQ(stato::esiti.RecTaric.DESCRIZIONE2.testo(), QString(43, ' '));
    EXPECT_EQ(stato::esiti.RecTaric.IVA, 22);
    EXPECT_FALSE(VerificaTaric("847130001299"));
    EXPECT_EQ(stato::esiti.RecTaric.IVA, 0);
    EXPECT_TRUE(VerificaTaric("84'71"));
    EXPECT_TRUE(stato::esiti.RecTaric.CODICE.vuoto());
    EXPECT_TRUE(stato::esiti.RecTaric.Descrizione.vuoto());
}

TEST(TariffLookups, CountriesByCodeIsoAndDescription) {
    CompanyFixture company;
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                "('004', 'DE', 'GERMANIA', 'EU'), ('400', 'US', 'STATI UNITI', 'USD'), ('720', '', 'GIAPPONE', NULL)");
    struct Caso {
        QString testo;
        int modo;
        QString dopo, codice, iso, descrizione, valuta;
    };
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
        CercaNazione(testo, c.modo);
        EXPECT_EQ(testo, c.dopo);
        EXPECT_EQ(stato::esiti.RecNazione.CODICE, c.codice);
        EXPECT_EQ(stato::esiti.RecNazione.CodiceISO, c.iso);
        EXPECT_EQ(stato::esiti.RecNazione.Descrizione, c.descrizione);
        EXPECT_EQ(stato::esiti.RecNazione.ValutaCod, c.valuta);
    }
}

TEST(TariffLookups, ExchangeRatesAtTheModelsDate) {
    CompanyFixture company;
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                "('004', 'DE', 'GERMANIA', 'EU'), ('400', 'US', 'STATI UNITI', 'USD'), ('720', 'JP', 'GIAPPONE', 'JPY'), "
                "('006', 'GB', 'REGNO UNITO', 'GBP')");
    company.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', 32874, 1), "
                "('USD', 45000, 1.10), ('USD', 45030, 1.20), ('GBP', 45000, 0), ('JPY', 45200, 150)");
    std::vector<double> date;
    ErroreDati errore;
    stato::schermi.MostraGestioneCambi = [&](double d) { date.push_back(d); };
    // A model opened from the catalogue: its own acceptance date.
    company.sql("INSERT INTO ModelloBase (BolKey, BolDataAccettazione) VALUES (1, 45010), (2, 0)");
    stato::modello.DataAccettazioneScelta = 99999;  // left by an earlier search
    ApriModelloBase();
    stato::archivi.RsModelloBase->seek("=", {1});
    TestataDaTabella();
    EXPECT_EQ(stato::modello.DataAccettazioneScelta, 45010);

    struct Caso {
        QString moneta;
        double cambio;
        size_t forme;
    };
    for (const Caso& c : {Caso{" ", 1, 0}, Caso{"EU", 1, 0}, Caso{"DE", 1, 0}, Caso{"400", 1.10, 0}, Caso{"XX", 0, 0},
                          Caso{"006", 0, 1}, Caso{"JP", 0, 1}}) {
        SCOPED_TRACE(c.moneta.toStdString());
        date.clear();
        QString m = c.moneta;
        EXPECT_DOUBLE_EQ(CambioDoganale(m, errore), c.cambio);
        EXPECT_EQ(date.size(), c.forme);
        if (!date.empty()) {
            EXPECT_EQ(date.front(), 45010);
        }
        EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    }

    // The operator stores the missing rate in the form: the second pass finds it.
    stato::schermi.MostraGestioneCambi = [&](double d) {
        date.push_back(d);
        company.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('JPY', ?, 155)", {d});
    };
    date.clear();
    QString yen = "JP";
    EXPECT_EQ(CambioDoganale(yen, errore), 155);
    EXPECT_EQ(date.size(), 1u);

    // A model without an acceptance date takes today's rates.
    stato::archivi.RsModelloBase->seek("=", {2});
    TestataDaTabella();
    EXPECT_GT(stato::modello.DataAccettazioneScelta, 45030);
    QString dollaro = "US";
    EXPECT_DOUBLE_EQ(CambioDoganale(dollaro, errore), 1.20);
    EXPECT_FALSE(errore);
    stato::schermi.MostraGestioneCambi = nullptr;
}
