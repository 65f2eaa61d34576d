// Another program holding the customs tables ("tabdog.mdb") in an exclusive
// transaction, met once their tables were used in the session: the table's
// recordset opens again without touching the file, and its read meets the
// lock. On the demo company, through the catalogue and the editors, with a
// scripted operator: every look-up asks Retry or Cancel; Retry once the
// other program has let go gives the answer the look-up gave before the
// hold; Cancel leaves the code not checked, never wrong, and the program
// goes on.
#include "app/startup.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "editor/articles/campi_corpo.h"
#include "editor/header/campi_testata.h"
#include "editor/articles/fimcorpo.h"
#include "editor/articles/gesfatt.h"
#include "editor/header/fimtesta.h"
#include "platform/db/workspace.h"
#include "search/cercabom.h"
#include "tests/support/altro_programma.h"
#include "tests/support/checked_operator.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tabelle_chiuse.h"
#include "tools/demo/demo_company.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace vk::ui;

namespace {

const QString kTitoloTabella = QStringLiteral("ERRORE IN APERTURA TABELLA ");

// The operator: the Retry/Cancel box of a table is answered by `tabella`
// (set by the test: Retry after the other program lets go, or Cancel), and
// remembered; every other box as scripted.
class Operatore : public CheckedOperator {
public:
    std::function<int()> tabella;
    QStringList tabelle;  // the tables asked about, in order
    QStringList titoli;   // the title of every box
    int show(const vk::MessageBoxRequest& r) override {
        titoli << r.title;
        if (r.title.startsWith(kTitoloTabella) && tabella) {
            tabelle << r.title.mid(kTitoloTabella.size());
            return tabella();
        }
        return CheckedOperator::show(r);
    }
    // No box called a field wrong.
    bool nessunErroreDiCampo() const {
        for (const QString& t : titoli)
            if (t.startsWith(QLatin1String("VORKAN - ERRORE"))) return false;
        return true;
    }
};

class TabelleTenute : public ::testing::Test {
protected:
    void SetUp() override {
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(cartella.path(), &errore)) << errore.toStdString();
        finestra = std::make_unique<Startup>(QStringLiteral("I ") + percorsiAziendaDemo(cartella.path()).fileIni);
        finestra->show();
        ASSERT_TRUE(finestra->isLoaded());
        d = std::make_unique<FormDriver>(*finestra, &op);
        finestra->CodTab.setText("IMP01");
        d->click(finestra->cmdScegli);
        altro = std::make_unique<vk::test::AltroProgramma>(percorsiAziendaDemo(cartella.path()).tabdog, QString());
        // A hold outlasts the program's wait quickly.
        stato::archivi.WsModelli().setBusyTimeout(200);
    }
    void TearDown() override {
        altro.reset();
        stato::archivi.WsModelli().setBusyTimeout(5000);
        op.check();
        d.reset();
        if (finestra && finestra->isLoaded()) finestra->unload();
        finestra.reset();
        vk::test::ChiudiTabelleCondivise();
        stato::archivi.DbModelli.close();
        stato::archivi.DbAnagrafica.close();
        stato::archivi.DbTabelle.close();
        stato::archivi.DbStampanti.close();
        vk::db::Workspace::defaultWorkspace().closeAll();
        stato::azzera();
    }

    // `azione` run while the other program holds the tables: each box is
    // answered Retry once the program has let go (riprova), or Cancel.
    void tenute(bool riprova, const std::function<void()>& azione) {
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
        op.tabella = [this, riprova] {
            if (!riprova) return int(vk::vbCancel);
            altro->libera();
            return int(vk::vbRetry);
        };
        azione();
        altro->libera();
        op.tabella = nullptr;
    }

    // The header editor on declaration `numero` of the demo (0: a new one).
    void bolla(int numero, const std::function<void(FormDriver&, FimTesta&)>& script) {
        finestra->txt2.setText(numero ? QString::number(numero) : QString());
        op.onShow("FimTesta", [script](FormDriver& t) { script(t, static_cast<FimTesta&>(t.form())); });
        d->click(finestra->cmdBolla);
    }
    // ARTICOLI from the header editor, its script on the article editor.
    void articoli(FormDriver& t, FimTesta& testata, const std::function<void(FormDriver&, FimCorpo&)>& script) {
        op.onShow("FimCorpo", [script](FormDriver& a) { script(a, static_cast<FimCorpo&>(a.form())); });
        t.click(*testata.CmdT[0]);
    }
    // USCITA of the header editor, asked and answered Yes.
    void esci(FormDriver& t, FimTesta& testata) {
        op.expectBox("CONFERMI L'ABBANDONO DELLA BOLLA?", vk::vbYes);
        t.click(*testata.CmdT[3]);
    }

    vk::test::TempFolder cartella;
    Operatore op;
    std::unique_ptr<Startup> finestra;
    std::unique_ptr<FormDriver> d;
    std::unique_ptr<vk::test::AltroProgramma> altro;
};

}  // namespace

// The invoice pop-up (F4 on box 42's amount): a currency typed and left is
// looked up with its rate.
TEST_F(TabelleTenute, InvoiceCurrency) {
    for (const bool riprova : {true, false}) {
        SCOPED_TRACE(riprova ? "Riprova" : "Annulla");
        op.tabelle.clear();
        bolla(1, [&](FormDriver& t, FimTesta& testata) {
            articoli(t, testata, [&](FormDriver& a, FimCorpo& corpo) {
                op.onShow("GesFatt", [&](FormDriver& g) {
                    g.focus("Ftxt", 1).type("US").tab();
                    const QString moneta = g.get<TextBox>("Ftxt", 1).text(), cambio = g.get<TextBox>("Ftxt", 4).text();
                    ASSERT_EQ(g.focusedName(), "Ftxt(2)");
                    ASSERT_NE(cambio.trimmed(), "0,000000");
                    g.get<TextBox>("Ftxt", 4).setText("0");
                    tenute(riprova, [&] { g.focus("Ftxt", 1).type("US").tab(); });
                    EXPECT_EQ(op.tabelle, QStringList{"NAZIONI"});
                    if (riprova) {
                        EXPECT_EQ(g.focusedName(), "Ftxt(2)");
                        EXPECT_EQ(g.get<TextBox>("Ftxt", 1).text(), moneta);
                        EXPECT_EQ(g.get<TextBox>("Ftxt", 4).text(), cambio);
                    } else {
                        // Not checked: the field keeps the focus, with no error of its own.
                        EXPECT_EQ(g.focusedName(), "Ftxt(1)");
                    }
                    g.click("USCITA");
                });
                a.focus("txt", CampoCorpo::ImportoFattura).press(vbKeyF4);
                a.click(*corpo.CmdA[9]);
            });
            esci(t, testata);
        });
        EXPECT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
        EXPECT_TRUE(finestra->isLoaded());
    }
}

// ARTICOLI, box 34: "CN" and Tab looks the country up; CONFERMA checks it
// again.
TEST_F(TabelleTenute, ArticoliOriginCountry) {
    for (const bool riprova : {true, false}) {
        SCOPED_TRACE(riprova ? "Riprova" : "Annulla");
        op.tabelle.clear();
        bolla(1, [&](FormDriver& t, FimTesta& testata) {
            articoli(t, testata, [&](FormDriver& a, FimCorpo& corpo) {
                a.focus("txt", CampoCorpo::PaeseOrigine).type("720").tab();
                ASSERT_EQ(corpo.txt(CampoCorpo::PaeseOrigine).text(), "CN");
                const QString dopo = a.focusedName();
                tenute(riprova, [&] { a.focus("txt", CampoCorpo::PaeseOrigine).type("720").tab(); });
                EXPECT_EQ(op.tabelle, QStringList{"NAZIONI"});
                EXPECT_EQ(a.focusedName(), dopo);
                // Retry gives the country's ISO code as before the hold;
                // after Cancel the text stays as typed, not called wrong.
                EXPECT_EQ(corpo.txt(CampoCorpo::PaeseOrigine).text(), riprova ? "CN" : "720");
                a.click(*corpo.CmdA[9]);
            });
            esci(t, testata);
        });
        EXPECT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
    }
}

// ARTICOLI, box 37: the procedure code typed and left is looked up.
TEST_F(TabelleTenute, ArticoliProcedure) {
    for (const bool riprova : {true, false}) {
        SCOPED_TRACE(riprova ? "Riprova" : "Annulla");
        op.tabelle.clear();
        bolla(1, [&](FormDriver& t, FimTesta& testata) {
            articoli(t, testata, [&](FormDriver& a, FimCorpo& corpo) {
                a.focus("txt", CampoCorpo::Regime).type("40").tab();
                const QString dopo = a.focusedName();
                tenute(riprova, [&] { a.focus("txt", CampoCorpo::Regime).type("40").tab(); });
                EXPECT_EQ(op.tabelle, QStringList{"REGIMI"});
                EXPECT_EQ(a.focusedName(), dopo);
                EXPECT_EQ(corpo.txt(CampoCorpo::Regime).text(), "40");
                a.click(*corpo.CmdA[9]);
            });
            esci(t, testata);
        });
        EXPECT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
    }
}

// ARTICOLI on a stored declaration: << TESTATA saves the article and takes
// box 36's wording into box 2 (PREFERENZE).
TEST_F(TabelleTenute, ArticoliBackToTheHeader) {
    bolla(1, [&](FormDriver& t, FimTesta& testata) {
        articoli(t, testata, [&](FormDriver& a, FimCorpo& corpo) { a.click(*corpo.CmdA[8]); });
        for (const bool riprova : {true, false}) {
            SCOPED_TRACE(riprova ? "Riprova" : "Annulla");
            op.tabelle.clear();
            bool tornato = false;
            articoli(t, testata, [&](FormDriver& a, FimCorpo& corpo) {
                tenute(riprova, [&] { a.click(*corpo.CmdA[8]); });
                tornato = !corpo.isVisible();
                if (!tornato) {
                    // Cancel stopped the article's checks at a code not read:
                    // nothing was saved, and the article is still there.
                    EXPECT_FALSE(riprova);
                    EXPECT_FALSE(op.tabelle.isEmpty());
                    a.click(*corpo.CmdA[8]);
                    tornato = !corpo.isVisible();
                }
            });
            EXPECT_TRUE(tornato);
            // Retry: the wording read once the program let go; Cancel: the
            // article keeps its box 2 as it was, and the program goes on.
            if (riprova) {
                EXPECT_EQ(op.tabelle, QStringList{"PREFERENZE"});
            } else {
                EXPECT_TRUE(op.tabelle.contains("PREFERENZE")) << op.tabelle.join(", ").toStdString();
            }
        }
        esci(t, testata);
    });
    EXPECT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
}

// BOLLA on a declaration after one was opened earlier in the session: the
// header's load reads the delivery term (RESE) and the origin (NAZIONI).
TEST_F(TabelleTenute, BollaOnAStoredDeclaration) {
    std::vector<QString> prima;
    bolla(1, [&](FormDriver& t, FimTesta& testata) {
        for (const TextBox* c : testata.array<TextBox>("txt")) prima.push_back(c->text());
        esci(t, testata);
    });
    ASSERT_FALSE(prima.empty());
    for (const bool riprova : {true, false}) {
        SCOPED_TRACE(riprova ? "Riprova" : "Annulla");
        op.tabelle.clear();
        std::vector<QString> dopo;
        tenute(riprova, [&] {
            bolla(1, [&](FormDriver& t, FimTesta& testata) {
                for (const TextBox* c : testata.array<TextBox>("txt")) dopo.push_back(c->text());
                esci(t, testata);
            });
        });
        EXPECT_TRUE(op.tabelle.contains("RESE")) << op.tabelle.join(", ").toStdString();
        // Retry shows the declaration as before the hold; Cancel shows its
        // stored fields all the same.
        if (riprova) {
            EXPECT_EQ(dopo, prima);
        } else {
            EXPECT_EQ(dopo.size(), prima.size());
        }
    }
    EXPECT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
    EXPECT_TRUE(finestra->isLoaded());
}

// The declaration search: the customs office typed and left is looked up.
TEST_F(TabelleTenute, SearchCustomsOffice) {
    op.onShow("CercaboM", [&](FormDriver& r) {
        auto& f = static_cast<CercaboM&>(r.form());
        r.focus("Btxt", 19).type("261101").tab();
        const QString descrizione = f.DesDogana.text();
        ASSERT_FALSE(descrizione.trimmed().isEmpty());
        const Control* dopo = r.focused();
        for (const bool riprova : {true, false}) {
            SCOPED_TRACE(riprova ? "Riprova" : "Annulla");
            op.tabelle.clear();
            f.DesDogana.setText(QString());
            tenute(riprova, [&] { r.focus("Btxt", 19).type("261101").tab(); });
            EXPECT_EQ(op.tabelle, QStringList{"DOGANE"});
            EXPECT_EQ(r.focused(), dopo);
            EXPECT_EQ(f.Btxt(19).text(), "261101");
            EXPECT_EQ(f.DesDogana.text(), riprova ? descrizione : QString());
        }
        r.click(f.CmdRUscita);
    });
    d->focus("txt", 2).press(vbKeyF4);
    EXPECT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
    EXPECT_TRUE(finestra->isLoaded());
}

// The header's CONFERMA on a stored declaration with good codes, the tables
// held: each code not read is asked about; Cancel stops the pass at it with
// no field error and nothing saved; Retry once the program has let go saves.
TEST_F(TabelleTenute, HeaderConfermaNeverCallsAGoodCodeWrong) {
    const auto luogo = [this] {
        auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT Bol20ResaLuogo FROM ModelloBase WHERE BolKey = 1"));
        return rs->field(QStringLiteral("Bol20ResaLuogo")).toString().trimmed();
    };
    // CONFERMA once: every table the pass reads is used in the session.
    bolla(1, [&](FormDriver& t, FimTesta& testata) {
        // The demo's declaration holds an old kind in box 1.
        testata.campo(CampoTestata::Dichiarazione).setText("A");
        t.click(*testata.CmdT[2]);
        ASSERT_FALSE(testata.isLoaded());
    });
    ASSERT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
    bolla(1, [&](FormDriver& t, FimTesta& testata) {
        testata.campo(CampoTestata::ResaLuogo).setText("LA SPEZIA");
        tenute(false, [&] { t.click(*testata.CmdT[2]); });
        EXPECT_FALSE(op.tabelle.isEmpty());
        EXPECT_TRUE(testata.isLoaded());
        EXPECT_EQ(luogo(), "GENOVA");
        op.tabelle.clear();
        tenute(true, [&] { t.click(*testata.CmdT[2]); });
        EXPECT_FALSE(op.tabelle.isEmpty());
        EXPECT_FALSE(testata.isLoaded());
    });
    EXPECT_EQ(luogo(), "LA SPEZIA");
    EXPECT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
}

// ARTICOLI, the tariff code (box 33) and the procedure (box 37) with the
// tables held: leaving them, and CONFERMA, ask; Cancel calls neither wrong,
// nothing is saved; Retry saves the article.
TEST_F(TabelleTenute, ArticleCodesNotReadAreNotWrong) {
    bolla(1, [&](FormDriver& t, FimTesta& testata) {
        articoli(t, testata, [&](FormDriver& a, FimCorpo& corpo) {
            for (const int campo : {int(CampoCorpo::Taric8), int(CampoCorpo::Regime)}) {
                SCOPED_TRACE(campo);
                op.tabelle.clear();
                const QString codice = corpo.txt(campo).text();
                tenute(false, [&] { a.focus("txt", campo).type(codice).tab(); });
                EXPECT_EQ(op.tabelle.size(), 1);
                EXPECT_EQ(corpo.txt(campo).text(), codice);
            }
            op.tabelle.clear();
            tenute(false, [&] { a.click(*corpo.CmdA[0]); });
            EXPECT_FALSE(op.tabelle.isEmpty());
            EXPECT_TRUE(corpo.isLoaded());
            a.click(*corpo.CmdA[9]);
        });
        EXPECT_TRUE(op.nessunErroreDiCampo()) << op.titoli.join(", ").toStdString();
        esci(t, testata);
    });
}
