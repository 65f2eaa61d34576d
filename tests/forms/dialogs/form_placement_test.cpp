/*
 * Tests where forms open: clear of the taskbar, under the main window, centred, or at the place
 * stored in the LayOut table. The functions read the screen through stato::servizi.LeggiSchermo,
 * which is replaced here by a made-up screen, so the results do not depend on the real display.
 * Placement installs that screen and a main window, and PlacementLayout adds a database. A test
 * then sizes a form, calls the function and compares its position in twips.
 */
#include "forms/dialogs/form_placement.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "platform/db/recordset.h"
#include "platform/ui/form.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// A 1024 x 768 pixel screen (15 twips a pixel) whose work area leaves out a
// panel of the given pixels on one side.
struct Pannello {
    int sotto = 0, destra = 0, sopra = 0, sinistra = 0;
};
// The whole screen is 15360 x 11520 twips. A panel of 40 pixels at the bottom takes 40 * 15 = 600,
// leaving a work area 10920 high.
stato::MisureSchermo schermo(Pannello p) {
    const int w = 1024 * 15, h = 768 * 15;
    return {w, h, QRect(p.sinistra * 15, p.sopra * 15, w - (p.sinistra + p.destra) * 15, h - (p.sopra + p.sotto) * 15)};
}

// Puts a screen and a main window in place for one test, and takes them away.
class Placement : public ::testing::Test {
protected:
    Placement() : principale("Startup") {
        principale.move(1000, 500, 12000, 9000);  // sizable, no menu: frame 120 x 465
        stato::finestre.Startup = &principale;
        usa({});
    }
    // Both globals must be cleared here, because principale is about to be destroyed and the
    // pointer to it would outlive it.
    ~Placement() override {
        stato::finestre.Startup = nullptr;
        stato::servizi.LeggiSchermo = nullptr;
    }
    void usa(Pannello p) {
        // The panel is captured by value, since the function is called long after usa has
        // returned.
        stato::servizi.LeggiSchermo = [p] { return schermo(p); };
    }
    Form principale;
};

TEST_F(Placement, TaskbarIsTheStripTheWorkAreaLeavesOut) {
    // The expected values below are worked out at 15 twips a pixel, so there is no point in going
    // on with another scale.
    ASSERT_DOUBLE_EQ(twipsPerPixelY(), 15.0);
    struct Caso {
        const char* nome;
        Pannello pannello;
        stato::PosizioneTaskbar atteso;
    };
    // The expected values are top, left, height, width and side. Top and left are in pixels,
    // height and width in twips: a bottom bar of 40 pixels starts at 768 - 40 = 728 and is 600
    // high. The sides are 0 bottom, 1 right, 2 top and 3 left; with no bar the side is 2 and the
    // sizes are zero.
    const Caso casi[] = {
        {"none", {}, {0, 0, 0, 0, 2}},
        {"bottom 40", {40, 0, 0, 0}, {728, 0, 600, 15360, 0}},
        {"right 60", {0, 60, 0, 0}, {0, 964, 11520, 900, 1}},
        {"top 30", {0, 0, 30, 0}, {0, 0, 450, 15360, 2}},
        {"left 50", {0, 0, 0, 50}, {0, 0, 11520, 750, 3}},
    };
    for (const Caso& c : casi) {
        usa(c.pannello);
        LeggiPosizioneTaskbar();
        EXPECT_EQ(stato::finestre.Taskbar.top, c.atteso.top) << c.nome;
        EXPECT_EQ(stato::finestre.Taskbar.left, c.atteso.left) << c.nome;
        EXPECT_EQ(stato::finestre.Taskbar.altezza, c.atteso.altezza) << c.nome;
        EXPECT_EQ(stato::finestre.Taskbar.larghezza, c.atteso.larghezza) << c.nome;
        EXPECT_EQ(stato::finestre.Taskbar.lato, c.atteso.lato) << c.nome;
    }
}

TEST_F(Placement, PosizionaFormOpensBelowTheMainTitleAndKeepsClearOfTheTaskbar) {
    // Below the title: 465 - 90 + main top 500 = 875; beside the border: 60 + 1000.
    struct Caso {
        const char* nome;
        Pannello pannello;
        int larghezza, altezza, scostamento;
        int left, top;
    };
    // The lower limit with the bottom bar is 11520 - 600 = 10920, and 875 + 10045 reaches it
    // exactly. A form that passes the limit is lifted by the excess, even above the screen: 10920
    // - 12000 = -1080. Without that bar the limit is 11520, so 10700 gives 820. The same goes
    // sideways: 15360 - 14360 = 1000.
    const Caso casi[] = {
        {"fits", {40, 0, 0, 0}, 6000, 4000, 0, 1060, 875},
        {"bottom edge exactly at the taskbar", {40, 0, 0, 0}, 6000, 10045, 0, 1060, 875},
        {"one twip lower is lifted", {40, 0, 0, 0}, 6000, 10046, 0, 1060, 874},
        {"taller than the screen goes above it", {40, 0, 0, 0}, 6000, 12000, 0, 1060, -1080},
        {"no taskbar: the full screen", {}, 6000, 10700, 0, 1060, 820},
        {"taskbar at the top is ignored", {0, 0, 30, 0}, 6000, 10700, 0, 1060, 820},
        {"offset of the tariff form", {}, 6000, 4000, 900, 1060, 1775},
        {"right taskbar moves it left", {0, 60, 0, 0}, 14000, 4000, 0, 15360 - 14000 - 900, 875},
        {"wide form without a right taskbar", {}, 14360, 4000, 0, 1000, 875},
    };
    for (const Caso& c : casi) {
        usa(c.pannello);
        Form f("AggProva");
        f.move(0, 0, c.larghezza, c.altezza);
        PosizionaForm(f, nullptr, c.scostamento);
        EXPECT_EQ(f.left(), c.left) << c.nome;
        EXPECT_EQ(f.top(), c.top) << c.nome;
        EXPECT_EQ(f.width(), c.larghezza) << c.nome;
    }
}

TEST_F(Placement, PosizionaFormFollowsAReferenceFormOrTheWorkArea) {
    Form rif("GesColli");
    rif.move(3000, 2000, 5000, 3000);
    Form f("EleProva");
    f.move(0, 0, 4000, 3000);
    PosizionaForm(f, &rif, 0);
    // The same offsets as from the main window, 60 across and 465 - 90 = 375 down, now counted
    // from the reference form.
    EXPECT_EQ(f.left(), 3060);
    EXPECT_EQ(f.top(), 2375);

    Form senzaNome("");
    senzaNome.move(3000, 2000, 5000, 3000);
    PosizionaForm(f, &senzaNome, 0);  // a nameless reference counts as none
    EXPECT_EQ(f.left(), 1060);
    EXPECT_EQ(f.top(), 875);

    // With neither a main window nor a reference, the form goes to the corner of the work area: 50
    // * 15 = 750 and 30 * 15 = 450.
    stato::finestre.Startup = nullptr;
    usa({0, 0, 30, 50});
    PosizionaForm(f, nullptr, 0);
    EXPECT_EQ(f.left(), 750);
    EXPECT_EQ(f.top(), 450);
}

TEST_F(Placement, CentraFormCentresOnTheScreen) {
    Form f("TotalOk");
    f.move(0, 0, 6000, 4000);
    CentraForm(f);
    EXPECT_EQ(f.left(), (15360 - 6000) / 2);
    EXPECT_EQ(f.top(), (11520 - 4000) / 2);
}

// The company's model database with an empty LayOut table.
class PlacementLayout : public Placement {
protected:
    PlacementLayout() {
        const QString path = dir.file("dogana.mdb");
        EXPECT_TRUE(schema::creaArchivio(path, schema::Archivio::Dogana));
        stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(path);
    }
    // Runs before dir and the base class are destroyed, so the database is closed while its folder
    // still exists.
    ~PlacementLayout() override {
        stato::archivi.DbModelli.close();
        stato::archivi.WsModelli().closeAll();
    }
    // The columns are passed as QVariant so that a row can hold nulls.
    void riga(const QString& nome, const QVariant& l, const QVariant& t, const QVariant& w, const QVariant& h,
              const QVariant& stato) {
        stato::archivi.DbModelli.execute(
            "INSERT INTO LayOut (MkNome, MkLeft, MkTop, MkWidth, MkHeight, MkStato) VALUES (?, ?, ?, ?, ?, ?)",
            {nome, l, t, w, h, stato});
    }
    // Returns an empty list when the form has no row, and otherwise the five columns in the order
    // that riga takes them.
    QVariantList letta(const QString& nome) {
        auto rs = stato::archivi.DbModelli.openSnapshot(
            "SELECT MkLeft, MkTop, MkWidth, MkHeight, MkStato FROM LayOut WHERE MkNome = ?", {nome});
        if (rs->eof()) return {};
        QVariantList out;
        for (const char* c : {"MkLeft", "MkTop", "MkWidth", "MkHeight", "MkStato"}) out << rs->field(c);
        return out;
    }
    vk::test::TempFolder dir;
};

TEST_F(PlacementLayout, RipristinaLayoutRaisesTheMinimumsInPlace) {
    Form f("Cercacli");
    // The minimums are passed by reference and raised to at least 5000 x 4000; larger values, as
    // in the second call, come back unchanged.
    int16_t w = 3000, h = 3000;
    RipristinaLayout(f, w, h);
    EXPECT_EQ(w, 5000);
    EXPECT_EQ(h, 4000);
    int16_t w2 = 11900, h2 = 6000;
    RipristinaLayout(f, w2, h2);
    EXPECT_EQ(w2, 11900);
    EXPECT_EQ(h2, 6000);
}

TEST_F(PlacementLayout, RipristinaLayoutPlacesFromTheStoredRow) {
    const QVariant nulla;
    riga("Normale", 1200, 700, 9000, 6500, 0);
    riga("Stretto", nulla, 700, 3000, 6500, 0);
    riga("Massimo", 1200, 700, 9000, 6500, 2);
    riga("Ridotto", 1200, 700, 9000, 6500, 1);
    // 40000 is above 32767, the top of an int16_t. The whole row is then set aside, its valid left
    // and top included.
    riga("Fuori", 1200, 700, 40000, 6500, 0);
    riga("SoloStato", nulla, nulla, nulla, nulla, 2);
    riga("Mezzi", 1200.5, 701.5, 9000, 6500, 0);

    struct Caso {
        const char* nome;
        // With 0 the stored state decides, -1 opens the form in the normal state even if it was
        // stored maximised, and 1 opens it maximised without needing a row.
        double modo;
        int stato, left, top, width, height;
    };
    // Default place: main left + 80, main top + frame 465 - 110.
    const Caso casi[] = {
        {"Normale", 0, vbNormal, 1200, 700, 9000, 6500},
        {"Stretto", 0, vbNormal, 0, 700, 7200, 6500},   // empty left, width raised to the minimum
        {"Massimo", 0, vbMaximized, 0, 0, 4800, 3600},  // maximised, place untouched
        {"Massimo", -1, vbNormal, 1200, 700, 9000, 6500},
        {"Ridotto", 0, vbNormal, 1200, 700, 9000, 6500},
        {"Fuori", 0, vbNormal, 1080, 855, 7200, 5000},  // out of range: no usable size
        {"SoloStato", 0, vbMaximized, 0, 0, 4800, 3600},
        {"SoloStato", -1, vbNormal, 0, 0, 7200, 5000},  // empty sizes give the minimums
        {"Mezzi", 0, vbNormal, 1200, 702, 9000, 6500},  // halves to even
        {"Assente", 0, vbNormal, 1080, 855, 7200, 5000},
        {"Assente", 1, vbMaximized, 0, 0, 4800, 3600},
    };
    for (const Caso& c : casi) {
        Form f(c.nome);
        // Set again on each pass, because the call may change them.
        int16_t w = 7200, h = 5000;
        RipristinaLayout(f, w, h, c.modo);
        const std::string nome = std::string(c.nome) + " mode " + std::to_string(c.modo);
        EXPECT_EQ(f.windowState(), c.stato) << nome;
        EXPECT_EQ(f.left(), c.left) << nome;
        EXPECT_EQ(f.top(), c.top) << nome;
        EXPECT_EQ(f.width(), c.width) << nome;
        EXPECT_EQ(f.height(), c.height) << nome;
    }
}

TEST_F(PlacementLayout, WithoutARowAFixedBorderFormKeepsItsOwnSize) {
    Form f("TaricCli");
    // The default place still applies to a fixed border, but the minimum size does not.
    f.setBorderStyle(vbFixedSingle);
    f.move(0, 0, 6600, 4400);
    int16_t w = 7200, h = 5000;
    RipristinaLayout(f, w, h);
    EXPECT_EQ(f.left(), 1080);
    EXPECT_EQ(f.top(), 855);
    EXPECT_EQ(f.width(), 6600);
    EXPECT_EQ(f.height(), 4400);
}

TEST_F(PlacementLayout, SalvaLayoutStoresThePlaceOnlyInTheNormalState) {
    Form f("CercaboM");
    f.move(1500, 800, 11970, 6200);
    SalvaLayout(f);
    EXPECT_EQ(letta("CercaboM"), (QVariantList{1500.0, 800.0, 11970.0, 6200.0, 0}));

    f.setWindowState(vbMaximized);
    f.move(0, 0, 15360, 11000);
    SalvaLayout(f);
    // Only the state has changed to 2: the maximised form's own 15360 x 11000 must not replace the
    // size it returns to.
    EXPECT_EQ(letta("CercaboM"), (QVariantList{1500.0, 800.0, 11970.0, 6200.0, 2}));

    // Closed minimised the first time: the row holds only its state.
    Form g("GesTaric");
    g.setWindowState(vbMinimized);
    SalvaLayout(g);
    const QVariantList r = letta("GesTaric");
    ASSERT_EQ(r.size(), 5);
    // With no earlier row there is no normal place to keep, so the position and size stay null.
    EXPECT_TRUE(r[0].isNull() && r[2].isNull());
    EXPECT_EQ(r[4], 1);

    // What was saved comes back.
    Form h("CercaboM");
    int16_t mw = 11970, mh = 6000;
    RipristinaLayout(h, mw, mh, -1);
    EXPECT_EQ(h.left(), 1500);
    EXPECT_EQ(h.width(), 11970);
    EXPECT_EQ(h.height(), 6200);
}

TEST_F(PlacementLayout, WithoutTheTableNothingIsReportedAndTheDefaultPlaceIsUsed) {
    stato::archivi.DbModelli.execute("DROP TABLE LayOut");
    Form f("Cercacli");
    f.move(1, 2, 3, 4);
    // Has to return without an error even though there is nowhere to write.
    SalvaLayout(f);
    int16_t w = 11900, h = 6000;
    RipristinaLayout(f, w, h);
    EXPECT_EQ(f.left(), 1080);
    EXPECT_EQ(f.top(), 855);
    EXPECT_EQ(f.width(), 11900);

    // A closed database is the second way for the row to be unavailable; the mode asked for must
    // still be applied.
    stato::archivi.DbModelli.close();
    Form g("Cercacli");
    RipristinaLayout(g, w, h, 1);
    EXPECT_EQ(g.windowState(), vbMaximized);
    SalvaLayout(g);
}

}  // namespace
