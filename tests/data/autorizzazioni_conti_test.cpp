// The record rules of the EDI authorisations and of the debit accounts:
// the box-7 counter rule, the expiry and EDI dates, the texts of the stored
// progressives, the period rows and customs codes of an
// account, and the box-50 lines taken from a client.
#include "common/date_serial.h"
#include "data/autorizzazioni_edi.h"
#include "data/conti_debito.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using S = SceltaContatore;

TEST(ContatoreRiquadro7, WrittenOnlyWhenChangedAndStillAsShown) {
    struct Caso {
        int64_t mostrato, digitato;
        std::optional<int64_t> memorizzato;
        S attesa;
    } casi[] = {
        {41, 41, 41, S::Lascia},        // untouched
        {41, 41, 42, S::Lascia},        // untouched while a print advanced it: the 42 stays
        {41, 100, 41, S::Scrivi},       // changed, nothing moved meanwhile
        {41, 100, 42, S::Avanzato},     // changed, but a print took 42 meanwhile
        {41, 42, 42, S::Lascia},        // changed to what is stored already
        {41, 0, 43, S::Avanzato},       // nor is a reset written over a moved counter
        {0, 5, std::nullopt, S::Scrivi},  // a new row
        {0, 0, std::nullopt, S::Lascia},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(DecidiContatore(c.mostrato, c.digitato, c.memorizzato), c.attesa)
            << c.mostrato << " " << c.digitato << " " << c.memorizzato.value_or(-1);
}

TEST(DateAutorizzazione, ExpiryIsBlankOrAValidDateAndEdiDatesTakeTheYearGiven) {
    EXPECT_EQ(DataScadenza(" ", "  ", "    "), 0.0);
    EXPECT_EQ(DataScadenza("5", "3", "2012"), SerialeDaData(QDate(2012, 3, 5)));
    EXPECT_EQ(DataScadenza("05", "03", "12"), SerialeDaData(QDate(2012, 3, 5)));
    EXPECT_EQ(DataScadenza("05", "03", "95"), SerialeDaData(QDate(1995, 3, 5)));
    for (auto [g, m, a] : {std::tuple{"31", "02", "2014"}, {"", "03", "2012"}, {"05", "", "2012"}, {"05", "03", ""},
                           {"05", "03", "2"}, {"05", "03", "214"}, {"00", "03", "2012"}, {"05", "13", "2012"}})
        EXPECT_FALSE(DataScadenza(g, m, a).has_value()) << g << "/" << m << "/" << a;

    EXPECT_EQ(DataFileEdi("05", "06", 2026), SerialeDaData(QDate(2026, 5, 6)));
    EXPECT_EQ(DataFileEdi("02", "29", 2025), 0);
    EXPECT_EQ(DataFileEdi("  ", "  ", 2026), 0);
}

TEST(TestiAutorizzazione, Progressives) {
    EXPECT_EQ(TestoProgressivoSede(7), "007");
    EXPECT_EQ(TestoProgressivoSede(0), "");
    EXPECT_EQ(TestoProgressivoSede(QVariant()), "");
    EXPECT_EQ(TestoProgressivoSede(999), "999");
    EXPECT_EQ(TestoProgressivoEdi(QVariant()), "00");
    EXPECT_EQ(TestoProgressivoEdi("  "), "00");
    EXPECT_EQ(TestoProgressivoEdi("7"), "07");
    EXPECT_EQ(TestoProgressivoEdi("12"), "12");
    EXPECT_EQ(TestoProgressivoEdi("F1"), "F1");
}

TEST(ContoDebito, PeriodRowsAndCustomsCode) {
    EXPECT_EQ(RigaPeriodo("1", "15", "20"), "011520");
    EXPECT_EQ(RigaPeriodo("  ", " ", ""), "      ");
    EXPECT_EQ(RigaPeriodo("16", "  ", "5"), "16  05");
    EXPECT_EQ((GiorniPeriodo("011520")), (std::array<QString, 3>{"01", "15", "20"}));
    EXPECT_EQ((GiorniPeriodo(QVariant())), (std::array<QString, 3>{"  ", "  ", "  "}));
    EXPECT_EQ((GiorniPeriodo("16")), (std::array<QString, 3>{"16", "  ", "  "}));
    EXPECT_EQ((PartiCodiceFido("0007K")), (std::array<QString, 2>{"0007", "K"}));
    EXPECT_EQ((PartiCodiceFido("G1")), (std::array<QString, 2>{"G1", ""}));  // no fifth character, no letter
    EXPECT_EQ((PartiCodiceFido(QVariant())), (std::array<QString, 2>{" ", ""}));
}

TipoClienteCorrente cliente(const char* nome, const char* esteso, const char* indirizzo, const char* cap, const char* luogo,
                            const char* prov) {
    TipoClienteCorrente c;
    c.CliRagsoc = nome;
    c.CliRagsocEstesa = esteso;
    c.CliIndirizzo = indirizzo;
    c.CliCap = cap;
    c.CliLocalita = luogo;
    c.CliProvincia = prov;
    return c;
}

TEST(ContoDebito, BoxFiftyLinesFromAClient) {
    EXPECT_EQ(RigaLuogoObbligato(cliente("", "", "", "20121", "MILANO", "MI")), "20121 MILANO (MI)");
    EXPECT_EQ(RigaLuogoObbligato(cliente("", "", "", "20121", "MILANO", "")), "20121 MILANO");
    EXPECT_EQ(RigaLuogoObbligato(cliente("", "", "", "", "MILANO", "MI")), "MILANO (MI)");

    using R = std::array<QString, 3>;
    auto r = RigheObbligatoDaCliente(cliente("ROSSI SPA", "", "VIA ROMA 1", "20121", "MILANO", "MI"));
    EXPECT_EQ(r.righe, (R{"ROSSI SPA", "VIA ROMA 1", "20121 MILANO (MI)"}));
    EXPECT_EQ(r.tralasciata, "");
    r = RigheObbligatoDaCliente(cliente("ROSSI SPA", "", "", "", "", ""));
    EXPECT_EQ(r.righe, (R{"ROSSI SPA", "", ""}));
    // Four lines: the extended name joins the name when both fit in 47 characters.
    r = RigheObbligatoDaCliente(cliente("ROSSI SPA", "IMPORT EXPORT", "VIA ROMA 1", "20121", "MILANO", "MI"));
    EXPECT_EQ(r.righe, (R{"ROSSI SPA IMPORT EXPORT", "VIA ROMA 1", "20121 MILANO (MI)"}));
    EXPECT_EQ(r.tralasciata, "");
    // Otherwise the extended name is left out, and named.
    r = RigheObbligatoDaCliente(cliente("SOCIETA' ITALIANA TRASPORTI RIUNITI", "INTERNAZIONALI E SPEDIZIONI", "VIA ROMA 1",
                                        "20121", "MILANO", "MI"));
    EXPECT_EQ(r.righe, (R{"SOCIETA' ITALIANA TRASPORTI RIUNITI", "VIA ROMA 1", "20121 MILANO (MI)"}));
    EXPECT_EQ(r.tralasciata, "INTERNAZIONALI E SPEDIZIONI");
}

}  // namespace
