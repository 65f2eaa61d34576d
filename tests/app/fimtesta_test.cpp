// The header editor driven by a scripted operator from the catalogue: a new
// and an existing model opened with BOLLA and DISTINTA, fields typed with
// their checks and look-ups, CONFERMA with forced errors and the save, the
// ways out of a new model, and a model held by another user.
#include "app/rimtesta.h"
#include "app/startup.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/fimcorpo.h"
#include "editor/header/fimtesta.h"
#include "platform/db/recordset.h"
#include "print/esecuzione_stampa.h"
#include "tests/app/ditta_fixture.h"
#include "tests/support/checked_operator.h"
#include "tests/support/held_lock.h"
#include "tests/support/own_cluster.h"
#include "tests/support/tabelle_chiuse.h"
#include "tools/demo/demo_company.h"

#include <QFile>
#include <QPrinterInfo>
#include <gtest/gtest.h>
#include <functional>
#include <sqlite3.h>

using namespace vk::ui;
using vk::test::DittaProva;

namespace {

// An operator that forces every error of the CONFERMA pass (or none), and
// remembers each error box it answered.
class OperatoreForzatura : public CheckedOperator {
public:
    bool forza = true;
    std::vector<vk::MessageBoxRequest> errori;
    int show(const vk::MessageBoxRequest& request) override {
        if (request.title.startsWith(QLatin1String("VORKAN - ERRORE ("))) {
            errori.push_back(request);
            return forza ? vk::vbYes : vk::vbNo;
        }
        return CheckedOperator::show(request);
    }
    QStringList titoli() const {
        QStringList t;
        for (const auto& e : errori) t << e.title;
        return t;
    }
};

// A catalogue row on page 2, ready for BOLLA or DISTINTA.
Startup& catalogo(DittaProva& ditta, FormDriver& d, double bolla = 0, double distinta = 0) {
    ditta.modello("AB", "PRIMO", bolla, distinta);
    Startup& f = *ditta.finestra;
    f.CodTab.setText("AB");
    d.click(f.cmdScegli);
    return f;
}

// A company's catalogue row on page 2, with an operator that forces errors,
// ready for BOLLA or DISTINTA.
struct Catalogo {
    explicit Catalogo(DittaProva& ditta, double bolla = 0, double distinta = 0) : f(ditta.avvia()), d(f, &op) {
        catalogo(ditta, d, bolla, distinta);
    }
    // The script of the header editor that the next command opens.
    void editore(std::function<void(FormDriver&, FimTesta&)> script) {
        op.onShow("FimTesta", [script](FormDriver& t) { script(t, static_cast<FimTesta&>(t.form())); });
    }
    // USCITA, answered Yes.
    void esci(FormDriver& t, FimTesta& form) {
        op.expectBox("CONFERMI L'ABBANDONO DELLA BOLLA?", vk::vbYes);
        t.click(*form.CmdT[3]);
    }
    OperatoreForzatura op;
    Startup& f;
    FormDriver d;
};

int righe(const DittaProva& ditta, const char* tabella) {
    return ditta.valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))).toInt();
}

void riferimenti(const DittaProva& ditta) {
    ditta.sqlTabelle("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES "
                     "('001', 'FR', 'FRANCIA', 'EUR'), ('400', 'US', 'STATI UNITI', 'USD'), ('005', 'IT', 'ITALIA', 'EUR')");
}

}  // namespace

TEST(FimTestaApertura, BollaOpensANewModelOfTheSingleKindAndUscitaRemovesIt) {
    DittaProva ditta;
    Catalogo c(ditta);
    int chiave = -1;
    QString titoloPrincipale;
    c.editore([&](FormDriver& t, FimTesta& form) {
        chiave = stato::modello.RifModello;
        titoloPrincipale = c.f.caption();
        // The rows exist, held by this editor, from the opening on.
        EXPECT_EQ(righe(ditta, "ModelloBase"), 1);
        EXPECT_EQ(righe(ditta, "ModelloPiede"), 1);
        EXPECT_EQ(stato::modello.StatoModello, 0);
        EXPECT_EQ(form.LbTxt[0]->caption(), QString::number(chiave));
        EXPECT_EQ(t.focused(), &form.campo(1));
        // USCITA answered No stays; Yes leaves and removes the new model.
        c.op.expectBox("CONFERMI L'ABBANDONO DELLA BOLLA?", vk::vbNo, "VORKAN - USCITA BOLLA IMPORT");
        t.click(*form.CmdT[3]);
        EXPECT_TRUE(form.isLoaded());
        c.op.expectBox("CONFERMI L'ABBANDONO DELLA BOLLA?", vk::vbYes, "VORKAN - USCITA BOLLA IMPORT");
        t.click(*form.CmdT[3]);
    });
    c.d.click(c.f.cmdBolla);
    EXPECT_EQ(chiave, 1);
    EXPECT_TRUE(titoloPrincipale.contains(")  IMPORT - MODELLO BOLLA N. 1")) << titoloPrincipale.toStdString();
    EXPECT_EQ(righe(ditta, "ModelloBase"), 0);
    EXPECT_EQ(righe(ditta, "ModelloPiede"), 0);
    EXPECT_EQ(stato::modello.RifModello, 0);
}

TEST(FimTestaApertura, EveryOtherWayOutOfANewModelRemovesItToo) {
    // F2 acts as USCITA; closing the window leaves as USCITA would.
    for (const bool f2 : {true, false}) {
        SCOPED_TRACE(f2 ? "F2" : "close box");
        DittaProva ditta;
        Catalogo c(ditta);
        c.op.onShow("FimTesta", [&](FormDriver& t) {
            EXPECT_EQ(righe(ditta, "ModelloBase"), 1);
            if (f2) {
                c.op.expectBox("CONFERMI L'ABBANDONO DELLA BOLLA?", vk::vbYes);
                t.press(vbKeyF2);
            } else {
                t.closeWindow();
            }
        });
        c.d.click(c.f.cmdDistinta);
        EXPECT_EQ(righe(ditta, "ModelloBase"), 0);
        EXPECT_EQ(righe(ditta, "ModelloPiede"), 0);
    }
}

TEST(FimTestaConferma, TypedFieldsLookUpsForcedErrorsAndTheSave) {
    DittaProva ditta;
    riferimenti(ditta);
    Catalogo c(ditta);
    c.op.onShow("GesTab", [](FormDriver& g) {
        stato::ricerca.CodiceRicerca = "FR";
        stato::ricerca.DescrizioneRicerca = "FRANCIA";
        g.form().unload();
    });
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.type("12345678901");
        EXPECT_EQ(form.campo(1).text(), "12345678901");
        t.press(vbKeyReturn);
        EXPECT_EQ(t.focused(), &form.campo(2));
        t.type("acme import");
        EXPECT_EQ(form.campo(2).text(), "ACME IMPORT");  // upper case as typed
        // F4 on box 15a: the country's code, and its name into box 15.
        t.focus("txt", 50).press(vbKeyF4);
        EXPECT_EQ(form.campo(50).text(), "FR");
        EXPECT_EQ(form.campo(49).text(), "FRANCIA");
        // Box 18's country is not in the table: accepted on leaving, forced at CONFERMA.
        t.focus("txt", 18).type("ZZ").press(vbKeyReturn);
        EXPECT_EQ(t.focused(), &form.campo(19));
        c.op.forza = false;
        t.click(*form.CmdT[2]);
        ASSERT_FALSE(c.op.errori.empty());
        EXPECT_TRUE(form.isLoaded());  // an error not forced: nothing saved, focus on the field
        EXPECT_EQ(t.focused(), &form.campo(form.statoControlli().CampoInVerifica ? form.statoControlli().CampoInVerifica
                                                                                 : form.campoCorrente()));
        c.op.errori.clear();
        c.op.forza = true;
        t.click(*form.CmdT[2]);
        EXPECT_FALSE(form.isLoaded());
    });
    c.d.click(c.f.cmdBolla);
    EXPECT_TRUE(c.op.titoli().contains("VORKAN - ERRORE (18)")) << c.op.titoli().join(", ").toStdString();
    EXPECT_EQ(stato::modello.RifModello, 1);
    EXPECT_EQ(c.f.txt2.text(), "1");
    EXPECT_EQ(ditta.valore("SELECT TRIM(Bol02Speditore1) FROM ModelloBase WHERE BolKey = 1").toString(), "ACME IMPORT");
    EXPECT_EQ(ditta.valore("SELECT TRIM(Bol15CasellaA) FROM ModelloBase WHERE BolKey = 1").toString(), "FR");
    EXPECT_EQ(ditta.valore("SELECT TRIM(Bol18Nazione) FROM ModelloBase WHERE BolKey = 1").toString(), "ZZ");
    EXPECT_EQ(ditta.valore("SELECT TRIM(BolCumulativa) FROM ModelloBase WHERE BolKey = 1").toString(), "N");
    EXPECT_EQ(righe(ditta, "ModelloPiede"), 1);
}

// Another program holds the models file past the save's wait (as a script
// writing to it would): CONFERMA, and opening the model, each end with a box
// that says in the program's words that the archive is in use and may be
// tried again, the engine's number and Italian words only after them; once that
// program lets go, the same CONFERMA saves.
TEST(FimTestaConferma, AFileHeldByAnotherProgramIsToldInUseAndTheSaveCanBeRepeated) {
    DittaProva ditta;
    // A save waits for the file as long as the workspace's busy timeout: the
    // hold below outlasts a short one.
    vk::test::AttesaBreve attesa(300);
    sqlite3* altro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ditta.dogana().toUtf8().constData(), &altro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto tieni = [&] { return sqlite3_exec(altro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); };
    const auto lascia = [&] { sqlite3_exec(altro, "ROLLBACK", nullptr, nullptr, nullptr); };
    const auto occupato = [](const vk::MessageBoxRequest& box) {
        EXPECT_TRUE(box.text.startsWith(QLatin1String("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA: RIPROVARE TRA POCO\n")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1String("\nArchivio bloccato da un altro programma")) ||
                    box.text.contains(QLatin1String("5 - Archivio bloccato da un altro programma")) ||
                    box.text.contains(QLatin1String("5: Archivio bloccato da un altro programma")))
            << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QLatin1String("database is locked"))) << box.text.toStdString();
    };
    Catalogo c(ditta);
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.type("12345678901");
        t.press(vbKeyReturn);
        t.type("acme import");
        ASSERT_EQ(tieni(), SQLITE_OK);
        c.op.expectBox("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA: RIPROVARE TRA POCO");
        t.click(*form.CmdT[2]);
        lascia();
        EXPECT_TRUE(form.isLoaded());
        c.op.forza = true;
        t.click(*form.CmdT[2]);
        EXPECT_FALSE(form.isLoaded());
    });
    c.d.click(c.f.cmdBolla);
    ASSERT_FALSE(c.op.boxes().empty());
    occupato(c.op.boxes().back());
    EXPECT_EQ(ditta.valore("SELECT TRIM(Bol02Speditore1) FROM ModelloBase WHERE BolKey = 1").toString(), "ACME IMPORT");

    // The saved model opened again while the file is held.
    ASSERT_EQ(tieni(), SQLITE_OK);
    c.op.expectBox("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA: RIPROVARE TRA POCO");
    c.d.click(c.f.cmdBolla);
    lascia();
    occupato(c.op.boxes().back());
    sqlite3_close(altro);
}

// A reference table that would not open, its box left with Annulla: neither
// on leaving the field nor at CONFERMA does a field error answer in its place
// (a table not opened is no wrong code); CONFERMA saves nothing and goes back
// to the field, and once the table opens again it saves the codes typed.
TEST(FimTestaConferma, ATableThatWouldNotOpenLeftWithAnnullaIsNoWrongCode) {
    DittaProva ditta;
    riferimenti(ditta);
    ditta.sqlTabelle("INSERT INTO DOGANE (CODICE, Descrizione) VALUES ('261101', 'MILANO 1')");
    ditta.sqlTabelle("INSERT INTO DICHIARAZIONI (CODICE, Descrizione, tipo) VALUES ('IM', 'IMPORTAZIONE', 'I')");
    ditta.sqlTabelle("ALTER TABLE DOGANE RENAME TO DOGANE_ALTROVE");
    Catalogo c(ditta);
    const QString titolo = QStringLiteral("ERRORE IN APERTURA TABELLA DOGANE");
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.focus("txt", 33).type("IM");
        // The box, typed whole, is left at once and checked.
        c.op.expectBox(QString(), vk::vbCancel, titolo);
        t.focus("txt", 28).type("261101");
        EXPECT_NE(t.focused(), &form.campo(28));
        c.op.expectBox(QString(), vk::vbCancel, titolo);
        t.click(*form.CmdT[2]);
        EXPECT_TRUE(form.isLoaded());
        EXPECT_EQ(t.focused(), &form.campo(28));
        EXPECT_EQ(form.campo(28).text().trimmed(), "261101");
        EXPECT_EQ(form.campo(33).text().trimmed(), "IM");
        ditta.sqlTabelle("ALTER TABLE DOGANE_ALTROVE RENAME TO DOGANE");
        t.click(*form.CmdT[2]);
        EXPECT_FALSE(form.isLoaded());
    });
    c.d.click(c.f.cmdBolla);
    for (const QString& t : c.op.titoli()) {
        EXPECT_NE(t, "VORKAN - ERRORE (28)");
        EXPECT_NE(t, "VORKAN - ERRORE (33)");
    }
    EXPECT_EQ(ditta.valore("SELECT TRIM(BolSezioneDoganale) FROM ModelloBase WHERE BolKey = 1").toString(), "261101");
    EXPECT_EQ(ditta.valore("SELECT TRIM(Bol01Formulario) FROM ModelloBase WHERE BolKey = 1").toString(), "IM");
}

// The demo company on a server of the test's own, which restarts or stops
// under the header editor: a new model of the catalogue row IMP01 with box 1
// "IM" typed and box A holding "261101" (a customs office the table holds),
// not left yet, so that CONFERMA is the first to open its table.
class FimTestaSulServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
        ASSERT_TRUE(cluster.createDatabase(QStringLiteral("ditta")));
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(cartella.path(), &errore, cluster.conninfo(QStringLiteral("ditta"))))
            << errore.toStdString();
    }
    void TearDown() override {
        finestra.reset();
        vk::test::ChiudiTabelleCondivise();
        stato::archivi.DbModelli.close();
        stato::archivi.DbAnagrafica.close();
        stato::archivi.DbTabelle.close();
        stato::archivi.DbStampanti.close();
        vk::db::Workspace::defaultWorkspace().closeAll();
        vk::db::Workspace::defaultWorkspace().connectServer(QString());
        stato::azzera();
    }
    // Opens the editor on a new model and runs `script` once the two boxes
    // are typed.
    void editore(const std::function<void(FormDriver&, FimTesta&)>& script) {
        finestra = std::make_unique<Startup>(QStringLiteral("I ") + percorsiAziendaDemo(cartella.path()).fileIni);
        finestra->show();
        FormDriver d(*finestra, &op);
        finestra->CodTab.setText("IMP01");
        d.click(finestra->cmdScegli);
        op.onShow("FimTesta", [&](FormDriver& t) {
            auto& form = static_cast<FimTesta&>(t.form());
            t.focus("txt", 33).type("IM");
            // Typed whole, the box would be left at once (and checked).
            t.focus("txt", 28);
            form.campo(28).setText("261101");
            script(t, form);
        });
        d.click(finestra->cmdBolla);
        op.check();
    }
    QVariant valore(const QString& sql) {
        auto rs = stato::archivi.DbModelli.openSnapshot(sql);
        return rs->eof() ? QVariant() : rs->field(rs->fieldName(0));
    }
    void nessunErroreDeiCodici() {
        for (const QString& t : op.titoli()) {
            EXPECT_NE(t, "VORKAN - ERRORE (28)");
            EXPECT_NE(t, "VORKAN - ERRORE (33)");
        }
    }
    vk::test::OwnCluster cluster;
    vk::test::TempFolder cartella;
    OperatoreForzatura op;
    std::unique_ptr<Startup> finestra;
};

// CONFERMA as the first action after a restart (each shutdown mode) opens the
// customs offices' table and saves, with no box for the operator to retry.
class FimTestaDopoIlRiavvio : public FimTestaSulServer, public ::testing::WithParamInterface<const char*> {};

TEST_P(FimTestaDopoIlRiavvio, ConfermaWorksAtOnce) {
    bool salvato = false;
    int chiave = 0;
    editore([&](FormDriver& t, FimTesta& form) {
        chiave = stato::modello.RifModello;
        ASSERT_TRUE(cluster.restart(GetParam())) << cluster.error().toStdString();
        t.click(*form.CmdT[2]);
        salvato = !form.isLoaded();
    });
    EXPECT_TRUE(salvato);
    nessunErroreDeiCodici();
    EXPECT_EQ(valore(QStringLiteral("SELECT TRIM(BolSezioneDoganale) FROM ModelloBase WHERE BolKey = %1").arg(chiave)).toString(),
              "261101");
}

INSTANTIATE_TEST_SUITE_P(, FimTestaDopoIlRiavvio, ::testing::Values("fast", "immediate"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// With the server down, CONFERMA cannot open the table: the operator's
// Annulla stops the pass at box A with no field error in its place (nor on
// box 1, whose table it then could not read either), and nothing is saved;
// once the server is back, CONFERMA saves.
TEST_F(FimTestaSulServer, ConfermaAfterAnnullaOnAFailedOpenReportsNoFieldError) {
    bool fermo = false, salvato = false;
    int chiave = 0;
    editore([&](FormDriver& t, FimTesta& form) {
        chiave = stato::modello.RifModello;
        ASSERT_TRUE(cluster.stop()) << cluster.error().toStdString();
        op.expectBox(QStringLiteral("non risponde"), vk::vbCancel, QStringLiteral("ERRORE IN APERTURA TABELLA DOGANE"));
        t.click(*form.CmdT[2]);
        fermo = form.isLoaded() && t.focused() == &form.campo(28);
        ASSERT_TRUE(cluster.start()) << cluster.error().toStdString();
        t.click(*form.CmdT[2]);
        salvato = !form.isLoaded();
    });
    EXPECT_TRUE(fermo);
    EXPECT_TRUE(salvato);
    nessunErroreDeiCodici();
    EXPECT_EQ(valore(QStringLiteral("SELECT TRIM(Bol01Formulario) FROM ModelloBase WHERE BolKey = %1").arg(chiave)).toString(),
              "IM");
}

// F4 on box A opens the look-up pop-up; the server stops while it is open:
// CONFERMA tells that the row could not be read instead of handing back
// nothing unsaid (Annulla then keeps the box as it was), and once the server
// is back the same look-up hands back the office.
TEST_F(FimTestaSulServer, ALookUpWhoseServerStoppedWhileOpenTellsItOnConferma) {
    QString dopoAnnulla, dopoRiavvio;
    editore([&](FormDriver& t, FimTesta& form) {
        form.campo(28).setText("2611");
        op.onShow("GesTab", [&](FormDriver& g) {
            ASSERT_TRUE(cluster.stop()) << cluster.error().toStdString();
            op.expectBox(QString(), vk::vbCancel, QStringLiteral("ERRORE IN LETTURA TABELLA DOGANE"));
            g.click("cmdRt", 0);
        });
        t.press(vbKeyF4);
        dopoAnnulla = form.campo(28).text().trimmed();
        ASSERT_TRUE(cluster.start()) << cluster.error().toStdString();
        op.onShow("GesTab", [](FormDriver& g) { g.click("cmdRt", 0); });
        t.press(vbKeyF4);
        dopoRiavvio = form.campo(28).text().trimmed();
        op.expectBox("CONFERMI L'ABBANDONO DELLA BOLLA?", vk::vbYes);
        t.click(*form.CmdT[3]);
    });
    EXPECT_EQ(dopoAnnulla, "2611");
    EXPECT_EQ(dopoRiavvio, "261101");
}

TEST(FimTestaApertura, AnExistingModelOpensWithItsValuesAndACancelledLookUpKeepsThem) {
    DittaProva ditta;
    riferimenti(ditta);
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol02Speditore1, Bol15CasellaA, Bol15PSpedizione) "
              "VALUES (5, 'S', 'MITTENTE', 'US', 'STATI UNITI')");
    ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (5)");
    Catalogo c(ditta, 0, 5);
    c.op.onShow("GesTab", [](FormDriver& g) {
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        g.form().unload();
    });
    c.editore([&](FormDriver& t, FimTesta& form) {
        EXPECT_EQ(stato::modello.StatoModello, 2);
        EXPECT_TRUE(c.f.caption().contains("MODELLO CUMULATIVA N. 5")) << c.f.caption().toStdString();
        EXPECT_EQ(form.campo(2).text(), "MITTENTE");
        EXPECT_FALSE(form.campo(60).enabled());  // the invoice total of an existing model
        // A blank box 17a opens as the national country, by its numeric code.
        EXPECT_EQ(form.campo(52).text(), "005");
        t.focus("txt", 50).press(vbKeyF4);
        EXPECT_EQ(form.campo(50).text(), "US");
        EXPECT_EQ(form.campo(49).text(), "STATI UNITI");
        // ARTICOLI opens the article editor; TESTATA (here, hiding it) comes back.
        bool articoli = false;
        c.op.onShow("FimCorpo", [&](FormDriver& a) {
            articoli = true;
            a.form().hide();
        });
        t.click(*form.CmdT[0]);
        EXPECT_TRUE(articoli);
        // PIEDE opens the footer editor and comes back to the header.
        bool piede = false;
        c.op.onShow("FimPiede", [&](FormDriver& p) {
            piede = true;
            p.form().hide();
        });
        t.click(*form.CmdT[1]);
        EXPECT_TRUE(piede);
        EXPECT_TRUE(form.isLoaded());
        // Leaving an existing model keeps its rows.
        c.esci(t, form);
    });
    c.d.click(c.f.cmdDistinta);
    EXPECT_EQ(righe(ditta, "ModelloBase"), 1);
    EXPECT_EQ(ditta.valore("SELECT TRIM(Bol02Speditore1) FROM ModelloBase WHERE BolKey = 5").toString(), "MITTENTE");
}

// Boxes 22 and 23 as the operator typed them survive any look-up or pop-up;
// only the return from the article editor shows the totals of the articles.
TEST(FimTestaApertura, Boxes22And23TypedSurviveALookUpAndTheArticlesRefreshThem) {
    DittaProva ditta;
    riferimenti(ditta);
    Catalogo c(ditta);
    c.op.onEveryShow("GesTab", [](FormDriver& g) {
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        g.form().unload();
    });
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.focus("txt", 59).type("400");
        t.focus("txt", 60).type("1500");
        t.focus("txt", 61).type("1,25");
        t.focus("txt", 50);
        EXPECT_EQ(form.campo(59).text(), "USD");
        // A cancelled look-up, then one on the very field.
        t.press(vbKeyF4);
        t.focus("txt", 59).press(vbKeyF4);
        EXPECT_EQ(form.campo(59).text(), "USD");
        EXPECT_EQ(form.campo(60).text(), "1500");
        EXPECT_EQ(form.campo(61).text(), "1,25");
        // The article editor's totals come back into the header's fields.
        c.op.onShow("FimCorpo", [](FormDriver& a) {
            auto& h = stato::modello.RecTestata;
            h.TotaleArticoli = 2;
            h.BolTotfattMoneta = "CHF";
            h.ImportoFatturato = 900;
            h.ValoreCambio = 1.5;
            a.form().hide();
        });
        t.click(*form.CmdT[0]);
        EXPECT_EQ(form.campo(39).text(), "2");
        EXPECT_EQ(form.campo(59).text(), "CHF");
        EXPECT_EQ(form.campo(60).text(), "900,00");
        // And a look-up after that leaves them again as they stand.
        t.focus("txt", 60).press(vbKeyDelete);
        form.campo(60).setText(QString());
        t.type("950");
        t.focus("txt", 50).press(vbKeyF4);
        EXPECT_EQ(form.campo(60).text(), "950");
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

TEST(FimTestaApertura, ThePreferenceWordingOfAnArticleComesBackIntoBox2) {
    DittaProva ditta;
    riferimenti(ditta);
    ditta.sqlTabelle("INSERT INTO PREFERENZE (CODICE, Descrizione, Dicitura) VALUES ('300', 'SPG', 'ORIGINE PREFERENZIALE SPG')");
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol02Speditore1, Bol02Speditore3) VALUES (5, 'N', 'MITTENTE', 'VIA ROMA 1')");
    ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (5)");
    Catalogo c(ditta, 5);
    c.editore([&](FormDriver& t, FimTesta& form) {
        EXPECT_EQ(form.campo(4).text(), "VIA ROMA 1");
        c.op.onShow("FimCorpo", [](FormDriver& a) {
            a.focus("txt", 21).type("300");
            a.click("CmdA", 8);
        });
        t.click(*form.CmdT[0]);
        EXPECT_EQ(form.campo(4).text(), "ORIGINE PREFERENZIALE SPG");
        EXPECT_EQ(form.campo(2).text(), "MITTENTE");
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

TEST(FimTestaApertura, AModelHeldByAnotherUserIsRefusedAndTheCatalogueKeepsItsNumber) {
    DittaProva ditta;
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa) VALUES (3, 'N')");
    ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (3)");
    vk::test::LockHeldElsewhere altro(ditta.dogana(), "ModelloBase", "BolKey = 3", "rossi", "PC-DOGANA");
    ASSERT_TRUE(altro.ok());
    Catalogo c(ditta, 3);
    c.op.expectBox("E' IN USO DALL'UTENTE  rossi  SUL PC  PC-DOGANA");
    c.d.click(c.f.cmdBolla);
    EXPECT_EQ(c.f.txt2.text(), "3");
    EXPECT_EQ(righe(ditta, "ModelloBase"), 1);
}

TEST(FimTestaDisegno, BoxesAndFieldsFitTheScreenWithoutOverlapping) {
    FimTesta form;
    // 1366 x 768 pixels at 15 twips a pixel.
    EXPECT_LE(form.width(), 1366 * 15);
    EXPECT_LE(form.height(), 768 * 15);
    std::vector<Control*> posti;
    for (Control* c : form.controls())
        if (c->container() == nullptr && c->visible() && c->width() > 0 && c->kind() != Kind::StatusBar) posti.push_back(c);
    for (Control* c : posti) {
        EXPECT_LE(c->left() + c->width(), form.scaleWidth()) << c->displayName().toStdString();
        EXPECT_LE(c->top() + c->height(), form.StatusBar1.top()) << c->displayName().toStdString();
    }
    for (size_t i = 0; i < posti.size(); ++i)
        for (size_t j = i + 1; j < posti.size(); ++j) {
            const Control& a = *posti[i];
            const Control& b = *posti[j];
            const bool separati = a.left() + a.width() <= b.left() || b.left() + b.width() <= a.left() ||
                                  a.top() + a.height() <= b.top() || b.top() + b.height() <= a.top();
            EXPECT_TRUE(separati) << a.displayName().toStdString() << " over " << b.displayName().toStdString();
        }
    // Every field of the table sits where the table places it, as wide as its characters.
    for (const vk::fields::Field& f : TabellaFimTesta()) {
        if (f.number == 0) continue;
        EXPECT_GT(f.width, 0) << f.number;
        EXPECT_EQ(form.campo(f.number).left(), f.left) << f.number;
        EXPECT_EQ(form.campo(f.number).width(), disegno_testata::larghezza(f.maxLength)) << f.number;
    }
    EXPECT_EQ(form.Lbl(8).caption(), "  8 Destinatario                 N.");
    EXPECT_EQ(form.Lbl(18).caption(), QString::fromUtf8(" 18 Identità e nazionalità del mezzo all'arrivo"));
}

TEST(FimTestaTasti, ArrowsWrapPastHiddenAndDisabledFieldsEscJumpsToABoxCtrlRRestores) {
    DittaProva ditta;
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol02Speditore1) VALUES (4, 'N', 'PRIMO')");
    ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (4)");
    Catalogo c(ditta, 4);
    c.op.onShow("Fsalta", [](FormDriver& s) { s.type("22").press(vbKeyReturn); });
    c.editore([&](FormDriver& t, FimTesta& form) {
        EXPECT_EQ(t.focused(), &form.campo(1));
        t.press(vbKeyUp);
        EXPECT_EQ(t.focused(), &form.campo(89));
        t.press(vbKeyDown);
        EXPECT_EQ(t.focused(), &form.campo(1));
        // 71 is followed by 75: 72 to 74 are hidden; 59 by 61: 60 is disabled on a saved model.
        t.focus("txt", 71).press(vbKeyDown);
        EXPECT_EQ(t.focused(), &form.campo(75));
        t.focus("txt", 59).press(vbKeyReturn);
        EXPECT_EQ(t.focused(), &form.campo(61));
        t.press(vbKeyUp);
        EXPECT_EQ(t.focused(), &form.campo(59));
        // Esc and box 22: the currency of box 22.
        t.focus("txt", 2);
        t.press(vbKeyEscape);
        EXPECT_EQ(t.focused(), &form.campo(59));
        // Ctrl+R gives the field back the text it had on entry.
        t.focus("txt", 2);
        t.type("ALTRO");
        EXPECT_EQ(form.campo(2).text(), "ALTRO");
        t.press(vbKeyR, vbCtrlMask);
        EXPECT_EQ(form.campo(2).text(), "PRIMO");
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

TEST(FimTestaDisegno, TheHeaderFieldSelectionShowsEachFieldWhereTheEditorDoes) {
    RimTesta selezione;
    FimTesta editor;
    for (const int n : {1, 7, 28, 50, 66, 81, 89}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(selezione.campo(n).left(), editor.campo(n).left());
        EXPECT_EQ(selezione.campo(n).top(), editor.campo(n).top());
    }
    EXPECT_LE(selezione.width(), 1366 * 15);
}

TEST(FimTestaRicerche, TheWarehouseListPicksACodeAndF2OnlyClosesIt) {
    DittaProva ditta;
    ditta.sql("INSERT INTO TabellaDepositi (CODICE, Descrizione, Cliente, Regimi) VALUES ('DEP1', 'GENERALE', 0, 'S')");
    Catalogo c(ditta);
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.focus("txt", 68).press(vbKeyF4);
        ASSERT_TRUE(form.pctDep.visible());
        EXPECT_EQ(t.focused(), &form.grdDep);
        EXPECT_EQ(form.grdDep.textMatrix(1, 1), "DEP1");
        t.press(vbKeyF2);  // back to the field, the form stays
        EXPECT_TRUE(form.isLoaded());
        EXPECT_FALSE(form.pctDep.visible());
        EXPECT_EQ(t.focused(), &form.campo(68));
        EXPECT_EQ(form.campo(68).text(), "");
        t.press(vbKeyF4).press(vbKeyReturn);
        EXPECT_FALSE(form.pctDep.visible());
        EXPECT_EQ(form.campo(68).text(), "DEP1");
        EXPECT_EQ(t.focused(), &form.campo(68));
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

TEST(FimTestaRicerche, F4OnTheSenderSearchesByTheNameAndFillsBox2) {
    DittaProva ditta;
    Catalogo c(ditta);
    c.op.onShow("Cercacli", [](FormDriver& ricerca) {
        // Handed the name typed in field 2, not the number of field 1.
        EXPECT_EQ(stato::esiti.ClienteCorrente.CliRagsoc.trimmed(), "ROSSI");
        EXPECT_TRUE(stato::esiti.ClienteCorrente.CliCodiceFiscale.vuoto());
        auto& cli = stato::esiti.ClienteCorrente;
        cli.CliCodice = 12;
        cli.CliRagsoc = QStringLiteral("ROSSI SPA");
        cli.CliIndirizzo = QStringLiteral("VIA ROMA 1");
        cli.CliCap = QStringLiteral("20100");
        cli.CliLocalita = QStringLiteral("MILANO");
        cli.CliProvincia = QStringLiteral("MI");
        cli.CliPartitaIva = QStringLiteral("01234567890");
        ricerca.form().unload();
    });
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.type("999");
        t.focus("txt", 2).type("ROSSI");
        t.focus("txt", 1).press(vbKeyF4);
        EXPECT_EQ(form.campo(1).text(), "01234567890");
        EXPECT_EQ(form.campo(2).text(), "ROSSI SPA");
        EXPECT_EQ(form.campo(3).text(), "VIA ROMA 1");
        EXPECT_EQ(form.campo(4).text().simplified(), "20100 MILANO MI");  // the place padded to 26 before the province
        EXPECT_EQ(stato::modello.RecTestata.BolSpKmitt, 12);
        EXPECT_EQ(t.focused(), &form.campo(4));
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

TEST(FimTestaApertura, TheForcedExitRemovesANewModelBeforeTheProgramEnds) {
    DittaProva ditta;
    Catalogo c(ditta);
    int righeAllaFine = -1;
    stato::servizi.UscitaForzata = [&] { righeAllaFine = righe(ditta, "ModelloBase"); };
    c.op.onShow("FimTesta", [&](FormDriver& t) {
        EXPECT_EQ(righe(ditta, "ModelloBase"), 1);
        c.op.expectBox("ESCO ?", vk::vbYes, "USCITA FORZATA");
        t.press(vbKeyF9, vbCtrlMask | vbAltMask);
        t.form().unload();
    });
    c.d.click(c.f.cmdBolla);
    EXPECT_EQ(righeAllaFine, 0);
    EXPECT_EQ(righe(ditta, "ModelloPiede"), 0);
    stato::servizi.UscitaForzata = nullptr;
}

TEST(FimTestaRicerche, ADebitAccountThatMatchesAloneFillsTheFieldUnseen) {
    DittaProva ditta;
    ditta.sql("INSERT INTO TabellaFidi (CODICE, Descrizione, Cliente) VALUES ('FIDO1', 'CONTO UNICO', 0)");
    Catalogo c(ditta);
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.focus("txt", 66).type("FIDO1").press(vbKeyF4);
        EXPECT_EQ(form.campo(66).text(), "FIDO1");
        EXPECT_EQ(t.focused(), &form.campo(66));
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

// The menu button pops the reference-data menu up right-aligned under
// itself; a press with the mouse leaves the field unchecked (a "8" left in
// field 7 opens no groupage pop-up), Alt+M opens it too, and afterwards the
// header is back on its field.
TEST(FimTestaMenu, TheMenuButtonPopsUpTheMenuUnderItselfWithoutCheckingTheFieldLeft) {
    DittaProva ditta;
    ditta.sqlTabelle("INSERT INTO REGIMI (CODICE, Descrizione) VALUES ('40', 'IMMISSIONE IN LIBERA PRATICA')");
    Catalogo c(ditta);
    c.op.onShow("GesTab", [](FormDriver& d) {
        EXPECT_EQ(stato::ricerca.TabellaCorrente, QStringLiteral("REGIMI"));
        d.click("cmdRt", 2);
    });
    c.editore([&](FormDriver& t, FimTesta& form) {
        EXPECT_TRUE(form.menuBar().empty()) << "the menu is only popped up";
        EXPECT_EQ(form.cmdMenu.caption(), QStringLiteral("&MENU'"));
        t.focus("txt", 7).type("8");
        c.op.choosePopup({"Tabelle", "G) Regimi"}, "mubase");
        t.click(form.cmdMenu);
        ASSERT_EQ(c.op.popups().size(), 1u);
        const auto& p = c.op.popups().front();
        EXPECT_EQ(p.x, form.cmdMenu.left() + form.cmdMenu.width());
        EXPECT_EQ(p.y, form.cmdMenu.top() + form.cmdMenu.height());
        EXPECT_EQ(p.align, vbPopupMenuRightAlign);
        // Back on the header's current field, "8" never left by the keyboard.
        EXPECT_EQ(t.focused(), &form.campo(form.campoCorrente()));
        EXPECT_EQ(form.campo(7).text(), QStringLiteral("8"));
        // From the keyboard, on a field with nothing to open; dismissed.
        form.campo(7).setText(QString());
        t.focus("txt", 7);
        c.op.choosePopup({});
        t.press(vbKeyM, vbAltMask);
        EXPECT_EQ(c.op.popups().size(), 2u);
        EXPECT_EQ(t.focused(), &form.campo(7));
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

// Leaving field 7 with a co-holder code opens the co-holder pop-up, with "8"
// the groupage pop-up (whose CONFERMA fills box 2); leaving it otherwise
// clears the co-holders.
TEST(FimTestaCointestazioni, LeavingField7WithACodeOpensItsPopUp) {
    DittaProva ditta;
    Catalogo c(ditta);
    c.op.onShow("GesCoint", [](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral(" COINTESTAZIONI:  9"));
        d.click("USCITA");
    });
    c.op.onShow("GesCoint8", [](FormDriver& d) {
        d.get<TextBox>("txt", 2).setText(QStringLiteral("GROUPAGE"));
        d.click("CONFERMA");
    });
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.focus("txt", 7).type("9").press(vbKeyDown);
        EXPECT_EQ(QString(stato::modello.RecTestata.Bol02SpeditorePiva).trimmed(), QString()) << "USCITA writes nothing";
        t.focus("txt", 7);
        form.campo(7).setText(QStringLiteral("8"));
        t.press(vbKeyDown);
        EXPECT_EQ(form.campo(2).text(), QStringLiteral("GROUPAGE"));
        EXPECT_EQ(QString(stato::modello.RecTestata.Bol02SpeditorePiva).trimmed(), QStringLiteral("8"));
        EXPECT_EQ(stato::modello.RecTestata.BolCFPI2, QStringLiteral(" "));
        stato::modello.RecTestata.BolCFPI1 = QStringLiteral("RSSMRA80A01H501U");
        t.focus("txt", 7);
        form.campo(7).setText(QString());
        t.press(vbKeyDown);
        EXPECT_EQ(stato::modello.RecTestata.BolCFPI1, QStringLiteral(" "));
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

TEST(FimTestaArticoli, TheSquaringOfTheArticlesWritesTheOriginAndAForcedFreightIntoTheHeader) {
    DittaProva ditta;
    Catalogo c(ditta);
    c.editore([&](FormDriver& t, FimTesta& form) {
        c.op.onShow("FimCorpo", [&](FormDriver& a) {
            // What the squaring and its errors pop-up hand to the header form.
            ASSERT_TRUE(stato::schermi.ScriviOrigineTestata && stato::schermi.ScriviNoloTestata);
            stato::schermi.ScriviOrigineTestata(QStringLiteral("ORIGINI DIVERSE"));
            stato::schermi.ScriviNoloTestata(QStringLiteral("250"));
            a.form().unload();
        });
        t.click(*form.CmdT[0]);
        EXPECT_EQ(form.campo(54).text().trimmed(), "ORIGINI DIVERSE");
        EXPECT_EQ(form.campo(81).text().trimmed(), "250");
        // Only while the article form is open.
        EXPECT_FALSE(stato::schermi.ScriviNoloTestata);
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

TEST(FimTestaConferma, AnOfficeOfBox29MissingFromTheTableIsInsertedInItsFormAndRead) {
    DittaProva ditta;
    riferimenti(ditta);
    Catalogo c(ditta);
    c.op.expectBox("UFFICIO INESISTENTE: INSERISCI?", vk::vbYes, "VORKAN  UFFICIO INESISTENTE");
    c.op.expectBox("UFFICIO DI USCITA INESISTENTE: INSERISCI", vk::vbYes);
    c.op.onShow("AggUffici", [](FormDriver& u) {
        EXPECT_EQ(u.get<TextBox>("Cod1").text(), "LIVORNO");
        u.press(vbKeyReturn).type("LIVORNO PORTO").click("Cmdv", 1);
        u.click("Cmdv", 0);
    });
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.type("12345678901").press(vbKeyReturn).type("ACME IMPORT");
        t.focus("txt", 26).type("livorno");
        t.click(*form.CmdT[2]);
        EXPECT_FALSE(form.isLoaded());
    });
    c.d.click(c.f.cmdBolla);
    EXPECT_EQ(ditta.valore("SELECT Descrizione FROM UFFICIUSCITA WHERE CODICE = 'LIVORNO'").toString(), "LIVORNO PORTO");
    EXPECT_EQ(ditta.valore("SELECT TRIM(BolRiq29C) FROM ModelloBase WHERE BolKey = 1").toString(), "LIVORNO");
    // The office's name is shown beside box 29 and saved with its code.
    EXPECT_EQ(ditta.valore("SELECT TRIM(Bol29UfficioUscita) FROM ModelloBase WHERE BolKey = 1").toString(),
              "LIVORNO PORTO");
}

// The catalogue's F4 on a model number opens the declaration search; Enter
// on a listed declaration opens it in the header editor, which the search
// shows again when it is left; the number last chosen comes back.
TEST(RicercaDichiarazioni, F4OnTheModelNumberOpensTheSearchAndEnterTheEditor) {
    DittaProva ditta;
    for (int k : {4, 7}) {
        ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, BolDichiarante, BolDataDichiarazione, Bol05Articoli, "
                  "Bol02Speditore1) VALUES (?, 'N', 'AB', 46000, 1, ?)",
                  {k, QStringLiteral("MITTENTE %1").arg(k)});
        ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (?)", {k});
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) VALUES (?, 1, '84713000')", {k});
    }
    Catalogo c(ditta);
    int aperte = 0;
    c.editore([&](FormDriver& t, FimTesta& form) {
        ++aperte;
        EXPECT_EQ(stato::modello.RifModello, 7);
        EXPECT_TRUE(form.caption().startsWith("  MODELLO BOLLA   AB - PRIMO")) << form.caption().toStdString();
        EXPECT_EQ(stato::modello.RecTestata.Bol02Speditore[0].trimmed(), "MITTENTE 7");
        c.esci(t, form);
    });
    c.op.onShow("CercaboM", [&](FormDriver& r) {
        r.click("CmdR", 2);  // ESTRAI
        EXPECT_EQ(r.get<Grid>("GridRic").rows(), 3);
        r.click("CmdR", 1);  // to the list
        r.press(vbKeyDown).press(vbKeyReturn);
        EXPECT_EQ(aperte, 1);
        EXPECT_TRUE(r.form().isLoaded());  // back in the search
        r.press(vbKeyF2);
    });
    c.d.focus("txt", 2).press(vbKeyF4);
    EXPECT_EQ(c.f.txt2.text(), "7");
    EXPECT_TRUE(c.op.log().contains("form CercaboM")) << c.op.log().join('\n').toStdString();
}

// Another user deletes the declaration just as Enter opens it from the
// search: the header editor tells it and makes no row of it, and the
// search lists the declarations anew.
TEST(RicercaDichiarazioni, ADeclarationDeletedAsTheEditorOpensIsToldAndNeverMadeAgain) {
    DittaProva ditta;
    for (int k : {4, 7}) {
        ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, BolDichiarante, BolDataDichiarazione, Bol05Articoli) "
                  "VALUES (?, 'N', 'AB', 46000, 1)",
                  {k});
        ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (?)", {k});
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) VALUES (?, 1, '84713000')", {k});
    }
    // The header editor is never shown: the scripted operator has no script for it.
    Catalogo c(ditta);
    c.op.onShow("CercaboM", [&](FormDriver& r) {
        // The header row goes between the search's look and the editor's.
        const auto editore = stato::schermi.MostraTestataDaRicerca;
        stato::schermi.MostraTestataDaRicerca = [&] {
            sqlite3* altro = nullptr;
            sqlite3_open_v2(ditta.dogana().toUtf8().constData(), &altro, SQLITE_OPEN_READWRITE, nullptr);
            EXPECT_EQ(sqlite3_exec(altro, "DELETE FROM ModelloBase WHERE BolKey = 7", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(altro);
            return editore();
        };
        r.click("CmdR", 2);  // ESTRAI
        r.click("CmdR", 1);  // to the list
        c.op.expectBox("ATTENZIONE LA BOLLA  7  NON ESISTE PIU'", vk::vbOK, "RICERCA BOLLE");
        r.press(vbKeyDown).press(vbKeyReturn);
        EXPECT_EQ(r.get<Grid>("GridRic").rows(), 2);
        r.press(vbKeyF2);
    });
    c.d.focus("txt", 2).press(vbKeyF4);
    // The declaration on the cursor's row once listed anew comes back.
    EXPECT_EQ(c.f.txt2.text(), "4");
    EXPECT_TRUE(ditta.valore("SELECT BolKey FROM ModelloBase WHERE BolKey = 7").isNull());
}

// Another program deletes every row of the declaration under the search's
// cursor, opened from either number field: F2 tells that it is gone and
// hands back no number, so BOLLA (or DISTINTA) opens a new model instead,
// whose rows go when it is left, and never makes the one that is gone.
TEST(RicercaDichiarazioni, ADeclarationDeletedBeforeF2IsNeitherHandedBackNorMadeAgain) {
    const struct Caso {
        const char* nome;
        int campo;  // the number field F4 is pressed on, and its button
    } casi[] = {{"BOLLA", 2}, {"DISTINTA", 3}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        DittaProva ditta;
        for (int k : {4, 7, 9}) {
            ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, BolDichiarante, BolDataDichiarazione, Bol05Articoli) "
                      "VALUES (?, 'N', 'AB', 46000, 1)",
                      {k});
            ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (?)", {k});
            ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) VALUES (?, 1, '84713000')", {k});
        }
        Catalogo c(ditta, 4, 4);
        c.op.onShow("CercaboM", [&](FormDriver& r) {
            r.click("CmdR", 2);  // ESTRAI
            r.click("CmdR", 1);  // to the list
            r.press(vbKeyDown);
            ASSERT_EQ(stato::modello.RifModello, 7);
            sqlite3* altro = nullptr;
            sqlite3_open_v2(ditta.dogana().toUtf8().constData(), &altro, SQLITE_OPEN_READWRITE, nullptr);
            EXPECT_EQ(sqlite3_exec(altro,
                                   "DELETE FROM ModelloArticoli WHERE BolBaseRif = 7; DELETE FROM ModelloPiede WHERE BolBaseRif = 7; "
                                   "DELETE FROM ModelloBase WHERE BolKey = 7",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(altro);
            c.op.expectBox("ATTENZIONE LA BOLLA  7  NON ESISTE PIU'", vk::vbOK, "RICERCA BOLLE");
            r.press(vbKeyF2);
        });
        TextBox& numero = caso.campo == 2 ? c.f.txt2 : c.f.txt3;
        c.d.focus("txt", caso.campo).press(vbKeyF4);
        EXPECT_NE(numero.text().trimmed(), "7");
        // The button beside the field opens a new model, not the one gone.
        int aperta = -1;
        c.editore([&](FormDriver& t, FimTesta& form) {
            aperta = stato::modello.RifModello;
            c.esci(t, form);
        });
        c.d.click(caso.campo == 2 ? c.f.cmdBolla : c.f.cmdDistinta);
        EXPECT_NE(aperta, 7);
        EXPECT_GT(aperta, 9);
        c.op.check();
        EXPECT_TRUE(ditta.valore("SELECT BolKey FROM ModelloBase WHERE BolKey = 7").isNull());
        EXPECT_TRUE(ditta.valore("SELECT BolBaseRif FROM ModelloPiede WHERE BolBaseRif = 7").isNull());
        EXPECT_EQ(righe(ditta, "ModelloBase"), 2);
        EXPECT_EQ(righe(ditta, "ModelloPiede"), 2);
    }
}

// A pair of places set in the ports form from the header's menu, its place
// typed with a blank first and in lower case, is found again by that form
// and gives its percentage to the header's freight strip.
TEST(FimTestaMenu, APairSetInThePortsFormGivesItsPercentageToTheFreightStrip) {
    DittaProva ditta;
    ditta.sqlTabelle("INSERT INTO AEROPORTI (CODICE, Descrizione) VALUES ('A99', 'ANCONA')");
    ditta.sqlTabelle("INSERT INTO RESE (CODICE, Descrizione, STATO, NOLI1) VALUES ('FOB', 'FRANCO BORDO', '1', 'NCE')");
    Catalogo c(ditta);
    c.op.onShow("AggAerop", [&](FormDriver& a) {
        auto& f = a.form();
        auto& cod = a.get<TextBox>("Cod1");
        auto& percento = a.get<TextBox>("Btxt", 4);
        c.op.expectBox("AEROPORTO INESISTENTE: INSERISCI", vk::vbYes);
        a.type(" c77").press(vbKeyReturn).type("CENTO");
        a.focus("Btxt", 2).type("a99").press(vbKeyReturn);
        a.focus("Btxt", 4);
        percento.setText(QString());
        a.type("15").click("Command1");
        a.click("Cmdv", 1);
        // Opened again as it was typed: the pair is there.
        a.focus("Cod1");
        cod.setText(QString());
        a.type(" c77").press(vbKeyReturn);
        auto& lista = a.get<Grid>("GridRic");
        ASSERT_EQ(lista.rows(), 2);
        EXPECT_EQ(lista.textMatrix(1, 0) + "/" + lista.textMatrix(1, 2), "A99/15");
        EXPECT_EQ(f.caption(), "VARIAZIONE AEROPORTI");
        a.click("Cmdv", 0);
    });
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.focus("txt", 56).type("FOB").press(vbKeyReturn);
        ASSERT_TRUE(form.campo(77).visible());
        c.op.choosePopup({"Archivi", "G) Porti/Aeroporti"}, "mubase");
        t.click(form.cmdMenu);
        t.focus("txt", 77).type("c77").press(vbKeyReturn);
        EXPECT_EQ(t.focused(), &form.campo(78));
        t.type("a99").press(vbKeyReturn);
        EXPECT_EQ(form.campo(79).text().trimmed(), "15");
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

// The header's box map sends 34 and 35 to its masses and freight strips;
// the pop-up left with Esc leaves Up and Down working at once.
TEST(FimTestaTasti, EscWithBoxes34And35ReachesTheStripsAndACancelLeavesTheArrowsWorking) {
    DittaProva ditta;
    // A delivery term with extra-EU freight: the freight strip shows.
    ditta.sqlTabelle("INSERT INTO RESE (CODICE, Descrizione, NOLI1, STATO) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', 'E', '1')");
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol02Speditore1, Bol20ResaCoDice) VALUES (4, 'N', 'PRIMO', 'CIF')");
    ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (4)");
    Catalogo c(ditta, 4);
    c.op.onShow("Fsalta", [](FormDriver& s) { s.type("35").press(vbKeyReturn); });
    c.op.onShow("Fsalta", [](FormDriver& s) { s.type("34").press(vbKeyReturn); });
    c.op.onShow("Fsalta", [](FormDriver& s) { s.press(vbKeyEscape); });
    c.editore([&](FormDriver& t, FimTesta& form) {
        ASSERT_TRUE(form.campo(80).visible());
        t.focus("txt", 2).press(vbKeyEscape);
        EXPECT_EQ(t.focused(), &form.campo(80));
        t.press(vbKeyEscape);
        EXPECT_EQ(t.focused(), &form.campo(75));
        t.press(vbKeyEscape);  // left without a choice
        EXPECT_EQ(t.focused(), &form.campo(75));
        t.press(vbKeyUp);
        EXPECT_NE(t.focused(), &form.campo(75));
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

// ARTICOLI always opens the article editor on article 1, field 1: the very
// first time, after the editor was left hidden by TESTATA on article 3, and
// after it was left with USCITA on article 2.
TEST(FimTestaArticoli, ArticoliStartsOnArticleOneFieldOneEveryTime) {
    DittaProva ditta;
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli) VALUES (5, 'N', 3)");
    ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (5)");
    for (int n = 1; n <= 3; ++n)
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8, Bol35Lordo, Bol38Netto) "
                  "VALUES (5, ?, '84713000', 10, 8)",
                  {n});
    Catalogo c(ditta, 5);
    QStringList viste;  // caption and focused field of each opening
    const auto apri = [&](FormDriver& t, FimTesta& form, int articolo, bool nascondi) {
        c.op.onShow("FimCorpo", [&, articolo, nascondi](FormDriver& a) {
            viste << a.form().caption().simplified() + " / " + a.focusedName();
            a.focus("txt", 0).press(vbKeyDelete);
            a.get<TextBox>("txt", 0).setText(QString());
            a.type(QByteArray::number(articolo).constData()).press(vbKeyReturn);
            a.focus("txt", 20);
            a.click("CmdA", nascondi ? FimCorpo::Testata : FimCorpo::Uscita);
        });
        t.click(*form.CmdT[0]);
    };
    c.editore([&](FormDriver& t, FimTesta& form) {
        apri(t, form, 3, true);
        apri(t, form, 2, false);
        apri(t, form, 1, false);
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
    const QString primo = QStringLiteral("BOLLA N. 5 ARTICOLO N. 1 su 3 / txt(1)");
    EXPECT_EQ(viste, (QStringList{primo, primo, primo}));
}

// Box 5 holds at most 40 articles: a count above it is told without the
// question of forcing it, by CONFERMA's pass (which stops there, with
// every other error forced) and by ARTICOLI (which does not open the
// editor); the count corrected, the editor opens on it.
TEST(FimTestaArticoli, ACountOfArticlesAbove40CannotBeForced) {
    DittaProva ditta;
    Catalogo c(ditta);
    const QString testo = QStringLiteral("INDICARE IL NUMERO DEGLI ARTICOLI\nValori ammessi: da 1 a 40\n") + QString(60, '_');
    const auto rifiutato = [&](FormDriver& t, FimTesta& form) {
        ASSERT_FALSE(c.op.errori.empty());
        const vk::MessageBoxRequest& e = c.op.errori.back();
        EXPECT_EQ(e.title, QStringLiteral("VORKAN - ERRORE (39)"));
        EXPECT_EQ(e.text, testo);
        EXPECT_EQ(e.buttons, vk::vbOKOnly);
        EXPECT_TRUE(form.isLoaded());
        EXPECT_EQ(t.focused(), &form.campo(39));
        c.op.errori.clear();
    };
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.focus("txt", 39).type("41").press(vbKeyReturn);
        t.click(*form.CmdT[0]);
        rifiutato(t, form);
        t.click(*form.CmdT[2]);
        rifiutato(t, form);
        t.focus("txt", 39).press(vbKeyDelete);
        form.campo(39).setText(QString());
        t.type("2");
        QString titolo;
        c.op.onShow("FimCorpo", [&](FormDriver& a) {
            titolo = a.form().caption().simplified();
            a.click("CmdA", FimCorpo::Uscita);
        });
        t.click(*form.CmdT[0]);
        EXPECT_EQ(titolo, QStringLiteral("BOLLA N. 1 ARTICOLO N. 1 su 2"));
        EXPECT_TRUE(c.op.errori.empty());
        c.esci(t, form);
    });
    c.d.click(c.f.cmdBolla);
}

// With an article that holds an invoice, CONFERMA asks for box 20 (its error
// may be forced, as every header error); a blank box 20 passes on a model
// whose articles hold none, and a term given always does.
TEST(FimTestaConferma, Box20IsAskedForWhenAnArticleHoldsAnInvoice) {
    struct Caso {
        double fattura;
        const char* resa;
        bool chiesta;
    };
    for (const Caso& caso : {Caso{853.24, "", true}, Caso{0, "", false}, Caso{853.24, "CIF", false}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(caso.fattura).arg(QLatin1String(caso.resa)).toStdString());
        DittaProva ditta;
        ditta.sqlTabelle("INSERT INTO RESE (CODICE, Descrizione, STATO, DAZIO1) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', '1', '+F')");
        ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli, Bol20ResaCoDice, Bol20ResaStato) "
                  "VALUES (5, 'N', 1, ?, ?)",
                  {QLatin1String(caso.resa), QLatin1String(*caso.resa ? "1" : "")});
        ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (5)");
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8, BolAnFatMon, BolANFatImp, BolANFatCmb) "
                  "VALUES (5, 1, '84713000', 'EU', ?, 1)",
                  {caso.fattura});
        Catalogo c(ditta, 5);
        c.editore([&](FormDriver& t, FimTesta& form) {
            t.click(*form.CmdT[2]);
            EXPECT_FALSE(form.isLoaded());
        });
        c.d.click(c.f.cmdBolla);
        EXPECT_EQ(c.op.titoli().contains("VORKAN - ERRORE (56)"), caso.chiesta) << c.op.titoli().join(", ").toStdString();
        for (const vk::MessageBoxRequest& e : c.op.errori)
            if (e.title.endsWith("(56)")) {
                EXPECT_TRUE(e.text.contains("CODICE RESA ERRATO O NON INDICATO"));
            }
    }
}

// An office that keeps its rates under currency codes of its own ("USD" for
// the United States, whose ISO code is "US"): "US" typed in the header's
// freight strip and in the article's invoice currency becomes "USD", which
// the article's CONFERMA and the header's (through the footer's STAMPA)
// accept again; the invoice and the freight take the dollar's rate, and
// box 22 of the printed page names the currency.
TEST(FimTestaConferma, ACurrencyKeptUnderItsOwnCodePassesTheChecksThatWroteIt) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    vk::test::TempFolder casa;
    const QByteArray casaPrima = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", casa.path().toUtf8());
    DittaProva ditta;
    riferimenti(ditta);
    ditta.sqlTabelle("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', 32874, 1), ('USD', 45292, 1.25)");
    ditta.sqlTabelle("INSERT INTO RESE (CODICE, Descrizione, STATO, NOLI1, DAZIO1) "
                     "VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', '1', 'E', '+F+E')");
    Catalogo c(ditta);
    c.op.forza = false;
    c.op.onEveryShow("GesNctsA", [](FormDriver& d) { d.click("Cmdv", 1); });
    QList<QByteArray> stampate;
    stato::stampa.StampaModelloBaseRun = [&stampate] {
        StampaModelloBase();
        QFile grezzo(stato::stampa.NomeFileStampa);
        if (grezzo.open(QIODevice::ReadOnly)) stampate = grezzo.readAll().split('\n');
    };
    c.editore([&](FormDriver& t, FimTesta& form) {
        t.focus("txt", 34).type("A");
        t.focus("txt", 56).type("CIF").press(vbKeyReturn);
        ASSERT_TRUE(form.campo(82).visible());
        t.focus("txt", 80).type("US").press(vbKeyReturn);
        EXPECT_EQ(form.campo(80).text().trimmed(), "USD");
        EXPECT_EQ(form.campo(82).text().trimmed(), "USD");
        t.focus("txt", 81).type("100").press(vbKeyReturn);
        t.focus("txt", 83).type("100").press(vbKeyReturn);
        c.op.onShow("FimCorpo", [](FormDriver& a) {
            a.focus("txt", 5).type("VITI");
            a.focus("txt", 20).type("10");
            a.focus("txt", 25).type("8");
            a.focus("txt", 31).type("US").press(vbKeyReturn);
            EXPECT_EQ(a.get<TextBox>("txt", 31).text().trimmed(), "USD");
            a.type("1000").press(vbKeyReturn);
            EXPECT_EQ(a.get<Label>("lbValFatt").caption().trimmed(), "800,00");
            a.click("CmdA", FimCorpo::Conferma);
        });
        t.click(*form.CmdT[0]);
        EXPECT_EQ(form.campo(59).text().trimmed(), "USD");
        c.op.onShow("FimPiede", [](FormDriver& p) { p.click("CmdP_si", 1); });
        c.op.onShow("PrintBol", [](FormDriver& d) { d.click("Command1", 1); });
        c.op.expectBox("Nessuna stampante installata", vk::vbOK, "STAMPA SU FILE PDF");
        t.click(*form.CmdT[1]);
    });
    c.d.click(c.f.cmdBolla);
    stato::stampa.StampaModelloBaseRun = nullptr;
    qputenv("XDG_DATA_HOME", casaPrima);
    // Both passes found nothing to force.
    EXPECT_TRUE(c.op.errori.empty()) << c.op.titoli().join(", ").toStdString();
    const auto articolo = [&](const char* colonna) {
        return ditta.valore(QStringLiteral("SELECT %1 FROM ModelloArticoli WHERE BolBaseRif = 1 AND Bol32Articolo = 1").arg(colonna));
    };
    EXPECT_EQ(articolo("TRIM(BolAnFatMon)").toString(), "USD");
    EXPECT_DOUBLE_EQ(articolo("BolANFatCmb").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(articolo("Bol42PrezzoArticolo").toDouble(), 800);
    EXPECT_EQ(articolo("TRIM(BolANExtMon)").toString(), "USD");
    EXPECT_DOUBLE_EQ(articolo("BolANExtCmb").toDouble(), 1.25);
    EXPECT_EQ(ditta.valore("SELECT TRIM(Bol22MonetaFatturato) FROM ModelloBase WHERE BolKey = 1").toString(), "USD");
    // Box 22 of the page: line 22, column 37 after the margin of 7.
    ASSERT_GT(stampate.size(), 22);
    EXPECT_EQ(QString::fromLatin1(stampate[21]).mid(7 + 36, 3), "USD") << stampate[21].toStdString();
}
