// The tariff search while another program holds "tabdog.mdb" (an exclusive
// transaction on the file, a server that lets no session in): a list that
// cannot be read is told with Retry and Cancel, never shown as a list that
// found nothing, and a complete code it could not look up opens no
// maintenance as if it were missing from the tariff.
#include "reference/tariff/gestaric.h"

#include "data/stato_dati.h"
#include "platform/db/workspace.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"
#include "tests/support/checked_operator.h"
#include "tests/support/riprova_lettura.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vk::ui;

namespace {

const QString kTitolo = QStringLiteral("RICERCA TARIFFA DOGANALE");

class TariffaTenuta : public vk::test::OnEachEngine {
protected:
    void SetUp() override {
        OnEachEngine::SetUp();
        if (IsSkipped()) return;
        ditta = std::make_unique<vk::test::CompanyFixture>(GetParam());
        altro = std::make_unique<vk::test::AltroProgramma>(ditta->tabdogPath(), ditta->conninfo());
        op = std::make_unique<CheckedOperator>();
        lettura = std::make_unique<vk::test::RiprovaLettura>(QStringList{kTitolo});
        stato::archivi.WsModelli().setBusyTimeout(300);
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        ditta->sql("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('PZ', 'PEZZI')");
        ditta->sql("INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, IVA, DAZIO, IVAX, DAZIOX, Usata) VALUES "
                   "('0101210000', 'CAVALLI', 'PZ', 10, 0, '10 %', 'ESENTE', 'T'), "
                   "('0101291000', 'DA MACELLO', 'PZ', 10, 11.5, '10 %', '11,5 %', 'T')");
        ditta->sql("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES ('01', 1, 'ANIMALI VIVI'), ('0101', 1, 'CAVALLI')");
    }
    void TearDown() override {
        if (IsSkipped()) return;
        altro.reset();
        lettura.reset();
        op.reset();
        stato::archivi.WsModelli().setBusyTimeout(5000);
        ditta.reset();
    }

    static GesTaric& form(FormDriver& d) { return static_cast<GesTaric&>(d.form()); }
    static QStringList colonna(const Grid& g, int c) {
        QStringList v;
        for (int r = 1; r < g.rows(); ++r) v << g.textMatrix(r, c).trimmed();
        return v;
    }
    // The list as the operator finds it after Cancel: one row that says it
    // was not read, and nothing to confirm or manage.
    static void nonLetta(GesTaric& f) {
        EXPECT_EQ(f.vociTrovate(), 0);
        EXPECT_EQ(colonna(f.GridRic, 0), QStringList{QString()});
        EXPECT_EQ(colonna(f.GridRic, 1), QStringList{QStringLiteral("TARIFFA NON LETTA")});
        EXPECT_FALSE(f.cmd_r[GesTaric::Conferma]->visible());
        EXPECT_FALSE(f.cmd_r[GesTaric::Gestisci]->visible());
    }
    // The Retry/Cancel box of the search, in the program's words.
    void unaRichiesta() {
        EXPECT_EQ(lettura->titoli, QStringList{kTitolo});
        ASSERT_FALSE(lettura->testi.isEmpty());
        EXPECT_TRUE(lettura->testi.first().contains(QLatin1String("TARIFFA DOGANALE NON LETTA"))) << lettura->testi.first().toStdString();
        if (!ditta->onServer()) {
            EXPECT_TRUE(lettura->testi.first().startsWith(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA")));
        }
        lettura->titoli.clear();
        lettura->testi.clear();
    }

    std::unique_ptr<vk::test::CompanyFixture> ditta;
    std::unique_ptr<vk::test::AltroProgramma> altro;
    std::unique_ptr<CheckedOperator> op;
    std::unique_ptr<vk::test::RiprovaLettura> lettura;
};
VK_ON_EACH_ENGINE(TariffaTenuta);

}  // namespace

// F4 on box 33 (a start code) and the menu's screen (nothing given, a code
// typed, a word of a description typed): each search that cannot read asks
// Retry or Cancel; after Cancel the list says it was not read, a complete
// code opens no maintenance, and Retry once the other program has let go
// lists what the tariff holds.
TEST_P(TariffaTenuta, AListThatCannotBeReadIsToldAndNeverStandsForNoCodes) {
    const struct Caso {
        const char* nome;
        const char* inizio;  // the start code
    } casi[] = {{"F4 on box 33", "0101"}, {"the menu's tariff screen", ""}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        lettura->risposta = vk::vbCancel;
        lettura->prima = nullptr;
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
        op->onShow("GesTaric", [&](FormDriver& d) {
            GesTaric& f = form(d);
            if (*c.inizio) {
                unaRichiesta();
                nonLetta(f);
                d.focus("CodTab");
            } else {
                EXPECT_TRUE(lettura->titoli.isEmpty());
                d.type("0101").press(vbKeyReturn);
                unaRichiesta();
                nonLetta(f);
                d.focus("CodTab");
                d.type("CAVALLI").press(vbKeyReturn);
                unaRichiesta();
                nonLetta(f);
                d.focus("DescTab");
                f.DescTab.setText(QString());
                d.tab();
            }
            // A complete code that could not be looked up is not a missing one.
            ASSERT_EQ(d.focusedName(), "CodTab");
            f.CodTab.setText(QStringLiteral("0101210000"));
            d.press(vbKeyReturn);
            unaRichiesta();
            nonLetta(f);
            // Retry once the other program has let go.
            lettura->risposta = vk::vbRetry;
            lettura->prima = [this] { altro->libera(); };
            d.focus("CodTab");
            f.CodTab.setText(QStringLiteral("0101"));
            d.press(vbKeyF4);
            unaRichiesta();
            EXPECT_EQ(colonna(f.GridRic, 0), (QStringList{"01012100 00", "01012910 00"}));
            EXPECT_EQ(colonna(f.GridRic, 1), (QStringList{"ANIMALI VIVI CAVALLI", "ANIMALI VIVI CAVALLI"}));
            EXPECT_TRUE(f.cmd_r[GesTaric::Conferma]->visible());
            d.clickLine("GridRic", 1).click("cmd_r", GesTaric::Conferma);
        });
        stato::ricerca.CodiceRicerca = QString::fromLatin1(c.inizio);
        stato::ricerca.DescrizioneRicerca.clear();
        MostraGesTaric();
        op->check();
        EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "0101210000");
        stato::esiti.RecTaric.CODICE.azzera();
    }
}
