// The article form while another program holds the company's declarations
// (an exclusive transaction on "dogana.mdb", a server that lets no session
// in): an article that cannot be read is never shown as a blank one that
// the buttons would check and save over the real one, and QUADRATURA never
// totals the current article alone as if it were the whole model.
#include "editor/articles/fimcorpo.h"

#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"
#include "tests/support/checked_operator.h"
#include "tests/support/riprova_lettura.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vk::ui;

namespace {

class ArchivioTenuto : public vk::test::OnEachEngine {
protected:
    void SetUp() override {
        OnEachEngine::SetUp();
        if (IsSkipped()) return;
        ditta = std::make_unique<vk::test::CompanyFixture>(GetParam());
        altro = std::make_unique<vk::test::AltroProgramma>(ditta->doganaPath(), ditta->conninfo());
        op = std::make_unique<CheckedOperator>();
        lettura = std::make_unique<vk::test::RiprovaLettura>(
            QStringList{QStringLiteral("ERRORE IN APERTURA TABELLA"), QStringLiteral("ERRORE IN LETTURA")});
        // A file held by another program is waited for this long.
        stato::archivi.WsModelli().setBusyTimeout(300);
        auto& m = stato::modello;
        m.RifModello = 1;
        m.StatoModello = 2;
        m.TipoTestata = QStringLiteral("N");
        m.RecTestata = TipoRecTestata{};
        m.RecTestata.Bol01Dichiarazione = "4";
        m.StatoArticoli = TipoStatoArticoli{};
        m.StatoArticoli.NumeroArticoli = 2;
        m.StatoArticoli.ArticoloCorrente = 1;
        m.StatoArticoli.CampoArticolo = 1;
        // A model of 2 articles and 25 packages, as the header loaded its totals.
        ditta->sql("INSERT INTO ModelloBase (BolKey, Bol05Articoli) VALUES (1, 2)");
        articolo(1, "VITI", 20, 10);
        articolo(2, "BULLONI", 5, 15);
        m.RecTestata.TotaleArticoli = 2;
        m.RecTestata.TotaleColli = 25;
        m.RecTestata.BolTotaleLordo = 25;
        op->onEveryShow("GesNctsA", [](FormDriver& d) { d.click("Cmdv", 1); });
    }
    void TearDown() override {
        if (IsSkipped()) return;
        ChiudiFimCorpo();
        stato::modello = stato::Modello{};
        altro.reset();
        lettura.reset();
        op.reset();
        stato::archivi.WsModelli().setBusyTimeout(5000);
        ditta.reset();
    }

    void articolo(int numero, const char* descrizione, int colli, double lordo) const {
        ditta->sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, BolQtaColli1, Bol35Lordo, Bol38Netto) "
                   "VALUES (1, ?, ?, ?, ?, ?)",
                   {numero, QString::fromLatin1(descrizione), colli, lordo, lordo});
        ditta->sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo) VALUES (1, ?)", {numero});
    }

    // The model's article rows as stored: number, description, packages, gross mass.
    QStringList righe() const {
        QStringList out;
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT Bol32Articolo, Bol31Descrizione1, BolQtaColli1, Bol35Lordo FROM ModelloArticoli "
                           "WHERE BolBaseRif = 1 ORDER BY Bol32Articolo"),
            {});
        for (; !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rs->field(QStringLiteral("Bol32Articolo")).toInt())
                       .arg(rs->field(QStringLiteral("Bol31Descrizione1")).toString().trimmed())
                       .arg(rs->field(QStringLiteral("BolQtaColli1")).toInt())
                       .arg(rs->field(QStringLiteral("Bol35Lordo")).toDouble());
        return out;
    }

    void mostra(ScriptedOperator::Script script) {
        op->onShow("FimCorpo", std::move(script));
        MostraFimCorpo();
    }

    static QString testo(FormDriver& d, int campo) { return d.get<TextBox>("txt", campo).text().trimmed(); }

    std::unique_ptr<vk::test::CompanyFixture> ditta;
    std::unique_ptr<vk::test::AltroProgramma> altro;
    std::unique_ptr<CheckedOperator> op;
    std::unique_ptr<vk::test::RiprovaLettura> lettura;
};
VK_ON_EACH_ENGINE(ArchivioTenuto);

}  // namespace

// QUADRATURA while the other articles cannot be read: the Retry/Cancel box;
// after Cancel no totals pop-up, and the header's totals stay as they were
// (never the current article alone, 1 article and 20 packages); Retry once
// the other program has let go totals the whole model, 2 articles and 25
// packages, and the declared totals agree.
TEST_P(ArchivioTenuto, QuadraturaThatCannotReadTheArticlesShowsNoPartialTotals) {
    stato::modello.TotaliDichiarati.BolTotQuadrArtic = 2;
    stato::modello.TotaliDichiarati.BolTotQuadrColli = 25;
    mostra([this](FormDriver& d) {
        ASSERT_EQ(testo(d, 5), QStringLiteral("VITI"));
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
        d.click("CmdA", FimCorpo::Quadratura);
        EXPECT_EQ(lettura->titoli, QStringList{"ERRORE IN LETTURA TABELLA ARTICOLI"});
        ASSERT_FALSE(lettura->testi.isEmpty());
        EXPECT_TRUE(lettura->testi.first().contains(QLatin1String("ARTICOLI DEL MODELLO NON LETTI")));
        // A file held is told in the program's words before the engine's.
        if (!ditta->onServer()) {
            EXPECT_TRUE(lettura->testi.first().startsWith(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA")));
        }
        EXPECT_EQ(stato::modello.RecTestata.TotaleArticoli, 2);
        EXPECT_EQ(stato::modello.RecTestata.TotaleColli, 25);
        EXPECT_DOUBLE_EQ(stato::modello.RecTestata.BolTotaleLordo, 25);

        lettura->titoli.clear();
        lettura->risposta = vk::vbRetry;
        lettura->prima = [this] { altro->libera(); };
        op->onShow("TotalGes", [](FormDriver& t) {
            EXPECT_EQ(t.get<TextBox>("Tot", 1).text().trimmed(), QStringLiteral("2"));
            EXPECT_EQ(t.get<TextBox>("Tot", 2).text().trimmed(), QStringLiteral("25"));
            t.click("USCITA");
        });
        op->onShow("TotalOk", [](FormDriver& t) { t.click("CONFERMA"); });
        d.click("CmdA", FimCorpo::Quadratura);
        EXPECT_EQ(lettura->titoli, QStringList{"ERRORE IN LETTURA TABELLA ARTICOLI"});
        EXPECT_EQ(stato::modello.RecTestata.TotaleArticoli, 2);
        EXPECT_EQ(stato::modello.RecTestata.TotaleColli, 25);
        d.click("CmdA", FimCorpo::Uscita);
    });
    EXPECT_EQ(righe(), (QStringList{"1 VITI 20 10", "2 BULLONI 5 15"}));
}

// ARTICOLI while the article cannot be read, its tables never opened in the
// session (the opening fails) or opened before (the read fails): after
// Cancel the form is blank and says so in its caption, and none of the
// buttons that keep, browse, add, delete or total the article checks or
// saves the blank form: each asks for the article again, and Cancel leaves
// every row as it was. Once the other program has let go, a button reads
// the article, shows it and says so, and the next press of the button keeps
// the real article.
TEST_P(ArchivioTenuto, AnArticleThatCannotBeReadIsNeverCheckedNorSaved) {
    const QStringList prima = righe();
    const struct Caso {
        const char* nome;
        const char* titolo;  // the box on the files (the server refuses every table alike)
    } casi[] = {{"tables never opened in the session", "ERRORE IN APERTURA TABELLA ARTICOLI"},
                {"tables opened before", "ERRORE IN LETTURA TABELLA ARTICOLI"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        lettura->titoli.clear();
        lettura->risposta = vk::vbCancel;
        lettura->prima = nullptr;
        stato::modello.StatoArticoli.ArticoloCorrente = 1;
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
        mostra([&](FormDriver& d) {
            ASSERT_FALSE(lettura->titoli.isEmpty());
            if (!ditta->onServer()) {
                EXPECT_EQ(lettura->titoli.first(), QLatin1String(c.titolo));
            }
            EXPECT_EQ(testo(d, 5), QString());
            EXPECT_TRUE(d.form().caption().contains(QLatin1String("NON LETTO"))) << d.form().caption().toStdString();
            for (const int pulsante : {FimCorpo::Conferma, FimCorpo::Successivo, FimCorpo::Inserisci, FimCorpo::Aggiungi,
                                       FimCorpo::Elimina, FimCorpo::Piede, FimCorpo::Testata, FimCorpo::Quadratura}) {
                SCOPED_TRACE(pulsante);
                lettura->titoli.clear();
                d.click("CmdA", pulsante);
                ASSERT_FALSE(lettura->titoli.isEmpty());
                if (!ditta->onServer()) {
                    EXPECT_EQ(lettura->titoli.first(), QLatin1String(c.titolo));
                }
                EXPECT_TRUE(d.form().isLoaded());
                EXPECT_TRUE(d.form().isVisible());
                EXPECT_EQ(testo(d, 5), QString());
            }
            // The other program lets go: TESTATA reads the article and shows it.
            altro->libera();
            lettura->titoli.clear();
            op->expectBox("ARTICOLO N. 1", vk::vbOK, "VORKAN - ATTENZIONE");
            d.click("CmdA", FimCorpo::Testata);
            EXPECT_TRUE(lettura->titoli.isEmpty());
            EXPECT_TRUE(d.form().isVisible());
            EXPECT_EQ(testo(d, 5), QStringLiteral("VITI"));
            EXPECT_FALSE(d.form().caption().contains(QLatin1String("NON LETTO"))) << d.form().caption().toStdString();
            d.click("CmdA", FimCorpo::Testata);
            EXPECT_FALSE(d.form().isVisible());
        });
        op->check();
        ChiudiFimCorpo();
        EXPECT_EQ(righe(), prima);
    }
}
