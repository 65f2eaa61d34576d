// The header's reference-data menu on a bare form: its 32 entries in order,
// the generic look-up it opens on each coded table, the sibling modules it
// starts with their parameters, the printer association, the tariff search,
// and the clear message of the screens still to come.
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/stato_dati.h"
#include "editor/header/menu_testata.h"
#include "platform/ui/controls.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <QFile>
#include <QThread>
#include "print/sistema_stampa.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// The menu is attached to a bare Form, so its entries are tested without the header's own fields.
// The settings file lies in the company's folder, where the sibling modules are registered too.
// clickMenu returns after a scripted screen has closed, so what is checked after it is the state
// the entry leaves behind.
class HeaderMenu : public ::testing::Test {
protected:
    void SetUp() override {
        company.folder().write("VorkanIm.ini", "[BASE]\nDITTA=DEMO\n");
        stato::impostazioni.FileIni = company.folder().file("VorkanIm.ini");
        AggiungiMenuRiferimenti(testata);
    }
    // The name must be that of an existing entry, since the pointer found is dereferenced at once.
    MenuItem& voce(const char* nome) { return *testata.find<MenuItem>(QString::fromLatin1(nome)); }
    // A module that logs its arguments and ends.
    QString modulo(const QString& nome) {
        // The script writes the number of its arguments, a bar and the arguments: started with E
        // it logs "1|E", started with none "0|". $0 is its own path, so each module has its log
        // beside it.
        company.folder().write(nome, "#!/bin/sh\necho \"$#|$*\" >> \"$0.log\"\n");
        const QString percorso = company.folder().file(nome);
        // Without the owner's execute permission the script could not be started as a program.
        QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The path goes under APPLICATIVI in the settings file, with the module's name as the key
        // the menu finds it by.
        ScriviIni(stato::impostazioni.FileIni, QStringLiteral("APPLICATIVI"), nome, percorso);
        return percorso + QStringLiteral(".log");
    }
    static QString letto(const QString& file) {
        // The module is a process of its own and may still be running when the menu click returns.
        // The log is polled up to 250 times at 20 ms, about 5 seconds; an absent or empty file
        // means not yet. If nothing arrives the result is empty and the caller's comparison fails.
        for (int i = 0; i < 250; ++i) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                const QString t = QString::fromLocal8Bit(f.readAll()).trimmed();
                if (!t.isEmpty()) return t;
            }
            QThread::msleep(20);
        }
        return QString();
    }
    // Declared before the form, so it is built first and destroyed after it.
    vk::test::CompanyFixture company;
    Form testata{QStringLiteral("FimTesta")};
};

// The 32 entries are 16, 14 and 2 in three groups. The letters in the captions are not a plain
// run, since the last of the 16 is S and not P, so an entry's place cannot be told from its
// letter.
TEST_F(HeaderMenu, OffersEveryEntryInItsGroupAndOrder) {
    MenuItem& base = voce("mubase");
    EXPECT_EQ(base.caption(), QStringLiteral("BASE"));
    // Only ever popped up: no menu bar on the header form.
    EXPECT_FALSE(base.visible());
    EXPECT_TRUE(testata.menuBar().empty());
    // An assertion, because the checks further down index three groups and would read past the end
    // of the list with fewer.
    ASSERT_EQ(base.items().size(), 3u);
    QStringList gruppi;
    QList<QStringList> voci;
    for (MenuItem* g : base.items()) {
        gruppi << g->caption();
        QStringList v;
        for (MenuItem* i : g->items()) v << i->caption();
        voci << v;
    }
    EXPECT_EQ(gruppi, (QStringList{"&Archivi", "&Tabelle", "&Stampanti"}));
    EXPECT_EQ(voci[0].size(), 16);
    EXPECT_EQ(voci[0].first(), QStringLiteral("&A) Valute e cambi"));
    EXPECT_EQ(voci[0][9], QStringLiteral("&L) Località"));
    EXPECT_EQ(voci[0].last(), QStringLiteral("&S) Filiali"));
    EXPECT_EQ(voci[1].size(), 14);
    EXPECT_EQ(voci[1][1], QStringLiteral("&B) Tariffa Doganale"));
    EXPECT_EQ(voci[1].last(), QStringLiteral("&R) Tipi Pagamento"));
    EXPECT_EQ(voci[2], (QStringList{"&Seleziona Stampante", "&Abbina Stampanti"}));
}

// The entry is chosen twice, each time with a code and a call mode left over from another search.
// The mode '!' is 33 and must become 71, and the old code must not show up in the screen's field.
// The second pass shows that the first leaves nothing that upsets it.
TEST_F(HeaderMenu, AGenericEntryOpensTheLookUpOnItsTableWithAnEmptySearchEachTime) {
    company.sql("INSERT INTO REGIMI (CODICE, Descrizione) VALUES ('40', 'IMMISSIONE IN LIBERA PRATICA')");
    CheckedOperator op;
    for (int volta = 0; volta < 2; ++volta) {
        stato::ricerca.CodiceRicerca = QStringLiteral("VECCHIO");
        stato::ricerca.ModoChiamata = '!';
        op.onShow(QStringLiteral("GesTab"), [](FormDriver& d) {
            EXPECT_EQ(stato::ricerca.TabellaCorrente, QStringLiteral("REGIMI"));
            EXPECT_EQ(stato::ricerca.ModoChiamata, 71);
            EXPECT_EQ(d.get<ListBox>(QStringLiteral("Lista")).listCount(), 1);
            EXPECT_EQ(d.get<TextBox>(QStringLiteral("CodTab")).text().trimmed(), QString());
            d.click("cmdRt", 2);
        });
        testata.clickMenu(voce("Mu_Tregimi"));
        // Checked within the loop, so that a look-up that did not open is tied to its own pass.
        op.check();
    }
}

// Dropping the table makes the opening fail. No script is registered for the look-up form, as the
// error box is the one thing that should appear.
TEST_F(HeaderMenu, ATableThatCannotBeOpenedIsReportedAndNoLookUpShows) {
    company.sql("DROP TABLE ESONERI");
    CheckedOperator op;
    // The message is in the title; the text of the box is empty.
    op.expectBox(QString(), vk::vbCancel, QStringLiteral("ERRORE IN APERTURA TABELLA ESONERI"));
    testata.clickMenu(voce("Mu_Teson"));
}

TEST_F(HeaderMenu, TheGeographyAndLogisticsEntriesOpenTheirScreens) {
    // Each case gives the menu entry, the name of the form it must open and the caption that form
    // must carry.
    const struct {
        const char* voce;
        const char* form;
        const char* titolo;
    } casi[] = {{"Mu_Colli", "AggColli", "GESTIONE TIPI COLLI"},
                {"Mu_uffic", "AggUffici", "GESTIONE UFFICI DI USCITA"},
                {"Mu_Porti", "AggAerop", "PORTI/AEROPORTI"},
                {"Mu_Dep", "AggDepos", "GESTIONE DEPOSITI"},
                {"Mu_naz", "AggNazioni", "GESTIONE DELLE NAZIONI"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.voce);
        CheckedOperator op;
        // A pending field error, set so that its clearing by the package types entry can be seen.
        stato::messaggi.CampoErrato = 5;
        // A code left by an earlier look-up: the countries take it as their start key, the others start blank.
        stato::ricerca.CodiceRicerca = QString::fromLatin1(c.voce) == QLatin1String("Mu_naz") ? QString() : QStringLiteral("VECCHIO");
        // The lambda captures the case by reference. That holds because the form opens and closes
        // within the clickMenu call below, while the case is still in scope.
        op.onShow(QString::fromLatin1(c.form), [&](FormDriver& d) {
            EXPECT_EQ(d.form().caption(), QString::fromLatin1(c.titolo));
            EXPECT_EQ(d.get<TextBox>(QStringLiteral("Cod1")).text().trimmed(), QString());
            d.click("Cmdv", 0);
        });
        testata.clickMenu(voce(c.voce));
        op.check();
        // No field error of the header is left pending after the package types.
        if (QString::fromLatin1(c.voce) == QLatin1String("Mu_Colli")) {
            EXPECT_EQ(stato::messaggi.CampoErrato, 0);
            EXPECT_EQ(stato::ricerca.ModoChiamata, 77);
        }
    }
}

TEST_F(HeaderMenu, TariffEntryOpensTheTariffSearchWithNoStartCode) {
    CheckedOperator op;
    // Leftovers of an earlier search that must not become the start of this one.
    stato::ricerca.CodiceRicerca = QStringLiteral("0101");
    stato::ricerca.DescrizioneRicerca = QStringLiteral("CAVALLI");
    op.onShow(QStringLiteral("GesTaric"), [](FormDriver& d) {
        EXPECT_EQ(stato::ricerca.ModoChiamata, 74);
        // The flag is up while the search is open and down again after it. Leaving without a
        // choice also reports no change of tariff.
        EXPECT_TRUE(stato::ricerca.RicercaDaF4);
        // Nothing to start from: the code field is empty and keeps the focus.
        EXPECT_EQ(d.get<TextBox>(QStringLiteral("CodTab")).text(), QString());
        EXPECT_EQ(d.focusedName(), QStringLiteral("CodTab"));
        d.click(QStringLiteral("cmd_r"), 1);
    });
    testata.clickMenu(voce("Mu_Ttar"));
    EXPECT_FALSE(stato::ricerca.RicercaDaF4);
    EXPECT_FALSE(stato::esiti.TaricCambiata);
}

TEST_F(HeaderMenu, MenzioniOpensTheMentionsWithAnEmptySearch) {
    CheckedOperator op;
    stato::ricerca.CodiceRicerca = QStringLiteral("VECCHIO");
    op.onShow(QStringLiteral("Menzioni"), [](FormDriver& d) {
        // The places entry sets 75 as well, so the call mode alone does not tell which screen was
        // opened.
        EXPECT_EQ(stato::ricerca.ModoChiamata, 75);
        EXPECT_EQ(d.form().caption(), QStringLiteral("GESTIONE MENZIONI CODIFICATE"));
        EXPECT_EQ(d.get<TextBox>(QStringLiteral("Cod1")).text().trimmed(), QString());
        d.click("CmdA", 0);
    });
    testata.clickMenu(voce("Mu_Menz"));
}

// The first two modules are handed the flow current at the moment of the click, E and then I; the
// third gets nothing. The logs are read straight after each click, before the flow is changed for
// the next one.
TEST_F(HeaderMenu, SiblingModulesStartWithTheFlowOrWithNoParameters) {
    const QString quintaro = modulo(QStringLiteral("Quintaro"));
    const QString clienti = modulo(QStringLiteral("Clienti"));
    const QString fermuto = modulo(QStringLiteral("Fermuto"));
    CheckedOperator op;
    stato::impostazioni.TipoFlusso = QStringLiteral("E");
    testata.clickMenu(voce("Mu_dich"));
    EXPECT_EQ(letto(quintaro), QStringLiteral("1|E"));
    stato::impostazioni.TipoFlusso = QStringLiteral("I");
    testata.clickMenu(voce("Mu_CliOpe"));
    EXPECT_EQ(letto(clienti), QStringLiteral("1|I"));
    stato::impostazioni.ParametriModulo.clear();
    testata.clickMenu(voce("Mu_RegPS"));
    // No argument at all, which is not the same as an empty one: that would have logged "1|".
    EXPECT_EQ(letto(fermuto), QStringLiteral("0|"));
    EXPECT_EQ(stato::ricerca.ModoChiamata, 0);
}

TEST_F(HeaderMenu, PlacesOpenForPlainMaintenanceWithoutAPreset) {
    CheckedOperator op;
    // A place and a postcode chosen earlier. Both fields of the screen must come up blank, so
    // neither is taken as a preset.
    stato::ricerca.LocalitaScelta = QStringLiteral("ROMA");
    stato::ricerca.CapScelto = QStringLiteral("00100");
    op.onShow(QStringLiteral("AggLocalita"), [](FormDriver& d) {
        EXPECT_EQ(stato::ricerca.ModoChiamata, 75);
        EXPECT_EQ(d.get<TextBox>(QStringLiteral("Cod1")).text().trimmed(), QString());
        EXPECT_EQ(d.get<TextBox>(QStringLiteral("Btxt"), 1).text().trimmed(), QString());
        d.click("Cmdv", 0);
    });
    testata.clickMenu(voce("Mu_Local"));
}

// The printer choice: the desktop's printer dialog captioned "STAMPANTI",
// whose printer becomes the current one; cancelled, the current printer stays.
TEST_F(HeaderMenu, PrinterChoiceMakesThePrinterPickedCurrent) {
    CheckedOperator op;
    // A known current printer and a raised print flag to start from: the choice must replace the
    // first and bring the second back to a blank.
    RendiStampanteCorrente(QStringLiteral("UFFICIO"));
    stato::stampa.FlagStampa = QStringLiteral("S");
    vk::ui::PrinterChoice scelta;
    scelta.printerName = QStringLiteral("MAGAZZINO");
    // The answer is queued before the click, because the printer dialog runs inside clickMenu.
    op.answerPrinter(scelta);
    testata.clickMenu(voce("Mu_stmp"));
    EXPECT_EQ(NomeStampanteCorrente(), QStringLiteral("MAGAZZINO"));
    EXPECT_EQ(stato::stampa.TitoloStampa, QStringLiteral("STAMPANTI"));
    EXPECT_TRUE(op.log().contains(QStringLiteral("dialog printer: STAMPANTI"))) << op.log().join('\n').toStdString();
    EXPECT_EQ(stato::stampa.FlagStampa, QStringLiteral(" "));
    EXPECT_EQ(stato::ricerca.ModoChiamata, 83);
    // An empty answer stands for the dialog cancelled: MAGAZZINO, picked a moment before, must
    // stay current.
    op.answerPrinter(std::nullopt);
    testata.clickMenu(voce("Mu_stmp"));
    EXPECT_EQ(NomeStampanteCorrente(), QStringLiteral("MAGAZZINO"));
}

TEST_F(HeaderMenu, PrinterAssociationOpensAfresh) {
    CheckedOperator op;
    // The printers' recordset is marked as already open, and the entry must still bring up its
    // screen.
    stato::archivi.RsStampantiAperto = true;
    op.onShow(QStringLiteral("Stampanti"), [](FormDriver& d) {
        EXPECT_EQ(stato::ricerca.ModoChiamata, 85);
        d.click("cmds_NO");
    });
    testata.clickMenu(voce("Mu_abbprt"));
}

}  // namespace

// Each of the four screens is opened and left at once. The button that leaves is element 0 of an
// array whose name varies with the screen (Cmdc for the rates, Cmdv for the others), so the name
// is part of the case.
TEST_F(HeaderMenu, RatesOperatorsDeliveryTermsAndTaxCodesOpenTheirScreens) {
    CheckedOperator op;
    struct Voce {
        const char* menu;
        const char* schermo;
        const char* pulsanti;  // the array of the screen's buttons, USCITA at 0
    };
    for (const Voce& v : {Voce{"Mu_cmb", "GesCambi", "Cmdc"}, Voce{"Mu_Oper", "AggOperatori", "Cmdv"},
                          Voce{"Mu_Trese", "GesRese", "Cmdv"}, Voce{"Mu_Ttribu", "GesTrib", "Cmdv"}}) {
        const QString pulsanti = QString::fromLatin1(v.pulsanti);
        // The array's name is captured by value, so the script holds its own copy of it.
        op.onShow(QString::fromLatin1(v.schermo), [pulsanti](FormDriver& d) { d.click(pulsanti, 0); });
        testata.clickMenu(voce(v.menu));
        op.check();
    }
}
