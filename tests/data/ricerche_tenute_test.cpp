// Every look-up of the reference tables (coded tables, offices of exit,
// countries, currencies, rates, tariff codes) used once in the session, then
// run while another program keeps the tables unreadable: no engine error
// leaves it, its failure comes back as a table that would not open (the
// Retry/Cancel box of its callers), it answers nothing in place of the
// answer it could not read, and once the program has let go it gives the
// answer it gave before the hold.
#include "data/cambi_doganali.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"

#include <gtest/gtest.h>
#include <functional>

using vk::test::CompanyFixture;

namespace {

class RicercheTenute : public vk::test::OnEachEngine {
protected:
    void SetUp() override {
        OnEachEngine::SetUp();
        if (IsSkipped()) return;
        ditta = std::make_unique<CompanyFixture>(GetParam());
        ditta->sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                   "('400', 'US', 'STATI UNITI', 'USD'), ('720', 'CN', 'CINA', 'CNY')");
        ditta->sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', 45000, 1.10), ('CNY', 45000, 7.5)");
        ditta->sql("INSERT INTO DOGANE (CODICE, Descrizione) VALUES ('261101', 'GENOVA 1')");
        ditta->sql("INSERT INTO REGIMI (CODICE, Descrizione) VALUES ('40', 'IMMISSIONE IN LIBERA PRATICA')");
        ditta->sql("INSERT INTO PREFERENZE (CODICE, Descrizione, Dicitura) VALUES ('200', 'SPG', 'ORIGINE SPG')");
        ditta->sql("INSERT INTO RESE (CODICE, Descrizione, STATO, NOLI1) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', '1', 'NCE')");
        ditta->sql("INSERT INTO UFFICIUSCITA (CODICE, Descrizione, MEZZI) VALUES ('IT261101', 'GENOVA', '13')");
        ditta->sql("INSERT INTO TARIC (CODICE, Descrizione, IVA, DAZIO) VALUES ('8471300000', 'COMPUTER PORTATILI', 22, 0)");
        // The tables, not the company's models, are held.
        altro = std::make_unique<vk::test::AltroProgramma>(ditta->tabdogPath(), ditta->conninfo());
        stato::archivi.WsModelli().setBusyTimeout(200);
        stato::schermi.MostraGestioneCambi = [this](double) { ++schermiCambi; };
    }
    void TearDown() override {
        stato::schermi.MostraGestioneCambi = nullptr;
        ChiudiTabDoganale();
        altro.reset();
        if (ditta) stato::archivi.WsModelli().setBusyTimeout(5000);
        ditta.reset();
    }

    std::unique_ptr<CompanyFixture> ditta;
    std::unique_ptr<vk::test::AltroProgramma> altro;
    int schermiCambi = 0;
};
VK_ON_EACH_ENGINE(RicercheTenute);

// Each look-up's answer as one text, with its failure in `errore`.
using Ricerca = std::function<QString(ErroreDati& errore)>;

QString testo(const std::optional<EsitoTabella>& e) { return e ? e->codice + QLatin1Char('|') + e->descrizione : "-"; }
QString testo(const TipoRecNazione& n) { return n.CODICE + QLatin1Char('|') + n.CodiceISO + QLatin1Char('|') + n.ValutaCod; }

}  // namespace

TEST_P(RicercheTenute, NoLookUpLetsAnEngineErrorOutAndEachAnswersOnceLetGo) {
    const double giorno = 45010;
    const struct {
        const char* nome;
        Ricerca cerca;
    } casi[] = {
        {"CercaInTabella", [](ErroreDati& e) { return testo(CercaInTabella("DOGANE", "261101", e)); }},
        {"CercaInTabella, delivery terms",
         [](ErroreDati& e) {
             const auto r = CercaInTabella("RESE", "CIF", e);
             return testo(r) + (r ? r->resa.STATO + r->resa.NOLI[0].testo() : QString());
         }},
        {"CercaInTabella, box 2's wording",
         [](ErroreDati& e) {
             const auto r = CercaInTabella("PREFERENZE", "200", e);
             return testo(r) + (r ? r->dicitura : QString());
         }},
        {"LeggiResa",
         [](ErroreDati& e) {
             const auto r = LeggiResa("CIF", e);
             return r ? r->STATO + r->NOLI[0].testo() : QStringLiteral("-");
         }},
        {"VerificaCodiceTabella",
         [](ErroreDati& e) {
             const CodiceVerificato v = VerificaCodiceTabella("REGIMI", "40", true, e);
             return QString::number(v.rifiutato) + testo(v.trovato);
         }},
        {"CodiceRifiutato", [](ErroreDati& e) { return QString::number(CodiceRifiutato("DOGANE", "261101", false, e)); }},
        {"CercaUfficioUscita",
         [](ErroreDati& e) {
             const UfficiUscita u = CercaUfficioUscita("IT26", e);
             return QString::number(u.trovati) + (u.primo ? u.primo->codice + u.primo->mezzi : QString());
         }},
        {"LeggiUfficioUscita",
         [](ErroreDati& e) {
             const auto u = LeggiUfficioUscita("IT261101", e);
             return u ? u->codice + u->mezzi : QStringLiteral("-");
         }},
        {"CercaNazione by code",
         [](ErroreDati& e) {
             QString t = "CN";
             return testo(CercaNazione(t, 1, e));
         }},
        {"CercaNazione by number",
         [](ErroreDati& e) {
             QString t = "400";
             return testo(CercaNazione(t, 1, e));
         }},
        {"CercaNazione by description",
         [](ErroreDati& e) {
             QString t = "STATI";
             return testo(CercaNazione(t, 2, e));
         }},
        {"CercaValuta by a country",
         [](ErroreDati& e) {
             QString t = "US";
             return testo(CercaValuta(t, e));
         }},
        {"CercaValuta by the code rates are kept under",
         [](ErroreDati& e) {
             QString t = "USD";
             return testo(CercaValuta(t, e));
         }},
        {"CambioDoganaleValuta",
         [giorno](ErroreDati& e) {
             QString t = "USD";
             const CambioValuta c = CambioDoganaleValuta(t, giorno, e);
             return QString::number(c.cambio) + c.valuta;
         }},
        {"CambioAllaData",
         [giorno](ErroreDati& e) {
             const auto c = CambioAllaData("CNY", giorno, e);
             return c ? QString::number(c->CmbCambio) : QStringLiteral("-");
         }},
        {"LeggiTaric",
         [](ErroreDati& e) {
             const auto t = LeggiTaric("84713000", e);
             return t ? t->CODICE.testo() + t->Descrizione.testo().trimmed() + QString::number(t->IVA) : QStringLiteral("-");
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ErroreDati errore;
        // Used once: the table's recordset opens again without the file.
        const QString prima = c.cerca(errore);
        ASSERT_FALSE(errore) << errore.testo.toStdString();
        ASSERT_NE(prima, "-");

        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
        QString durante;
        EXPECT_NO_THROW(durante = c.cerca(errore));
        EXPECT_TRUE(errore.riprovabile);
        EXPECT_TRUE(errore.titolo.startsWith("ERRORE IN APERTURA TABELLA ")) << errore.titolo.toStdString();
        EXPECT_FALSE(errore.testo.isEmpty());
        EXPECT_NE(durante, prima);
        altro->libera();

        const QString dopo = c.cerca(errore);
        EXPECT_FALSE(errore) << errore.testo.toStdString();
        EXPECT_EQ(dopo, prima);
        ChiudiTabDoganale();
    }
    // A rate not read is no missing rate: the rates screen never came up.
    EXPECT_EQ(schermiCambi, 0);
}

// A rate whose read fails (the rates table gone from under the recordset
// that the session keeps, after a first use) is no missing rate: no rate 0
// given as an answer, no rates screen, but the failure for the caller's
// Retry/Cancel box; once the table is back the rate is the one read before.
TEST_P(RicercheTenute, ARateWhoseReadFailsIsNoMissingRate) {
    // The other program renames the table away and back (on the server, in
    // the schema of the tables).
    const QString schema = ditta->onServer() ? QStringLiteral("tabdog.") : QString();
    const QString tabella = ditta->onServer() ? QStringLiteral("cambidoganali") : QStringLiteral("CAMBIDOGANALI");
    const QString altrove = ditta->onServer() ? QStringLiteral("cambi_altrove") : QStringLiteral("CAMBI_ALTROVE");
    const auto cambio = [](ErroreDati& e) {
        QString moneta = "USD";
        return CambioDoganaleValuta(moneta, 45010, e).cambio;
    };
    ErroreDati errore;
    ASSERT_DOUBLE_EQ(cambio(errore), 1.10);
    ASSERT_FALSE(errore);
    ASSERT_TRUE(CambioAllaData("USD", 45010, errore));

    ASSERT_TRUE(altro->esegui(QStringLiteral("ALTER TABLE %1%2 RENAME TO %3").arg(schema, tabella, altrove))) << altro->errore().toStdString();
    EXPECT_DOUBLE_EQ(cambio(errore), 0);
    EXPECT_TRUE(errore.riprovabile);
    EXPECT_EQ(errore.titolo, "ERRORE IN APERTURA TABELLA CAMBIDOGANALI");
    EXPECT_FALSE(CambioAllaData("USD", 45010, errore));
    EXPECT_TRUE(errore.riprovabile);
    EXPECT_EQ(schermiCambi, 0);

    ASSERT_TRUE(altro->esegui(QStringLiteral("ALTER TABLE %1%2 RENAME TO %3").arg(schema, altrove, tabella))) << altro->errore().toStdString();
    EXPECT_DOUBLE_EQ(cambio(errore), 1.10);
    EXPECT_FALSE(errore);
}
