// The maintenance screens by keyboard alone: Enter moves on from every data
// control (fields, tick boxes, options, combos) as Tab does, in each screen's
// own order up to CONFERMA, with the controls it puts last after the
// buttons; F2 and USCITA close the screen at once whatever the key field
// holds; Alt with "+" or "-" presses the browse buttons on any layout. The
// scripted operator walks the screens; the real Qt widgets take the same
// keys as a desktop delivers them.
#include "reference/accounts/gesrese.h"
#include "reference/accounts/gestrib.h"
#include "reference/geography/aggcolli.h"
#include "reference/geography/aggdepos.h"
#include "reference/tariff/aggdocum.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"
#include "tests/support/tasti_qt.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vk::ui;
using vk::vbYes;

namespace {

struct Schermo {
    const char* nome;
    std::function<void()> mostra;
    const char* codice;      // a code the table does not hold
    const char* inserisci;   // its insert question
    std::vector<std::string> invio;  // the focus after each Enter from the key field, up to CONFERMA
    std::vector<std::string> dopo;   // the focus after each Tab from CONFERMA, back to the first field
};

std::vector<std::string> campi(int da, int a) {
    std::vector<std::string> v;
    for (int i = da; i <= a; ++i) v.push_back("Btxt(" + std::to_string(i) + ")");
    return v;
}
std::vector<std::string> serie(const char* nome, std::vector<int> indici) {
    std::vector<std::string> v;
    for (int i : indici) v.push_back(std::string(nome) + "(" + std::to_string(i) + ")");
    return v;
}
std::vector<std::string> unisci(std::initializer_list<std::vector<std::string>> parti) {
    std::vector<std::string> v;
    for (const auto& p : parti) v.insert(v.end(), p.begin(), p.end());
    return v;
}

const std::vector<Schermo>& schermi() {
    static const std::vector<Schermo> s = {
        {"GesRese", MostraGesRese, "CIF", "CODICE RESA INESISTENTE: INSERISCI",
         unisci({campi(1, 1), serie("chkNoli", {0, 1, 2}), campi(2, 5), serie("chkNoli", {3, 4, 5}), campi(6, 9),
                 serie("chkNoli", {6, 7, 8}), campi(10, 13), {"Cmdv(1)"}}),
         // The state boxes stand last, after the buttons (ELIMINA and the browse buttons hidden).
         unisci({{"Cmdv(0)", "Cmdv(3)"}, serie("chkStato", {0, 1, 2}), {"Btxt(1)"}})},
        {"GesTrib", MostraGesTrib, "ZZ", "CODICE TRIBUTO INESISTENTE: INSERISCI",
         unisci({campi(1, 2), {"cmbTipo", "cmbSegno", "Cmdv(1)"}}),
         // The bases after the browse buttons, in the order 0, 4, 1, 2, 3.
         unisci({{"Cmdv(0)", "Cmdv(3)"}, serie("cmbBasi", {0, 4, 1, 2, 3}), {"Btxt(1)"}})},
        {"AggColli", MostraAggColli, "ZZ", "TIPO COLLO INESISTENTE: INSERISCI",
         // Of the packing options only the chosen one.
         unisci({campi(1, 2), {"Option1(0)", "Cmdv(1)"}}), {"Cmdv(0)", "Cmdv(3)", "Btxt(1)"}},
        {"AggDepos", MostraAggDepos, "ZZ", "DEPOSITO INESISTENTE: INSERISCI",
         unisci({campi(1, 3), {"Option1(0)"}, serie("Check1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), {"Cmdv(1)"}}),
         {"Cmdv(0)", "Cmdv(3)", "Btxt(1)"}},
    };
    return s;
}

class TastieraManutenzione : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::messaggi.CampoErrato = 0;
    }
    vk::test::CompanyFixture ditta;
};

}  // namespace

TEST_P(TastieraManutenzione, EnterMovesOnFromEveryDataControlUpToConfermaInTheScreensOwnOrder) {
    const Schermo& s = schermi()[GetParam()];
    CheckedOperator op;
    op.expectBox(s.inserisci, vbYes);
    op.onShow(s.nome, [&s](FormDriver& d) {
        d.type(s.codice).press(vbKeyReturn);
        std::vector<std::string> visti{d.focusedName().toStdString()};
        for (size_t i = 1; i < s.invio.size() && visti.back() != "Cmdv(1)"; ++i) {
            d.press(vbKeyReturn);
            visti.push_back(d.focusedName().toStdString());
        }
        EXPECT_EQ(visti, s.invio);
        std::vector<std::string> poi;
        for (size_t i = 0; i < s.dopo.size(); ++i) {
            d.tab();
            poi.push_back(d.focusedName().toStdString());
        }
        EXPECT_EQ(poi, s.dopo);
        d.press(vbKeyF2);
        EXPECT_FALSE(d.form().isLoaded());
    });
    s.mostra();
}

TEST_P(TastieraManutenzione, F2AndUscitaCloseTheScreenWithoutAQuestionWhateverTheKeyHolds) {
    const Schermo& s = schermi()[GetParam()];
    for (const QString& chiave : {QString(), QString::fromLatin1(s.codice)}) {
        for (const int shift : {0, int(vbAltMask)}) {
            CheckedOperator op;  // a box would come unscripted
            op.onShow(s.nome, [&](FormDriver& d) {
                d.type(chiave).press(shift ? vbKeyU : vbKeyF2, shift);
                EXPECT_FALSE(d.form().isLoaded()) << chiave.toStdString() << " " << shift;
            });
            s.mostra();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Schermi, TastieraManutenzione, ::testing::Range(size_t(0), schermi().size()),
                         [](const auto& info) { return std::string(schermi()[info.param].nome); });

namespace {

class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO TRIBUTI (CODICE, Descrizione, Tributo, tipo, Segno) VALUES ('A00', 'DAZIO', 'A00', 'D', '+'), "
                  "('B00', 'IVA', 'B00', 'I', '+'), ('C00', 'ALTRO', 'C00', ' ', '+')");
        stato::messaggi.CampoErrato = 0;
    }
    vk::test::CompanyFixture ditta;
};

}  // namespace

// "+" needs Shift on some layouts, none on others, and the keypad has its own.
TEST_F(BrowseTest, AltWithPlusOrMinusBrowsesFromTheEmptyKeyWithoutAQuestion) {
    CheckedOperator op;
    op.onShow("GesTrib", [](FormDriver& d) {
        auto& f = static_cast<GesTrib&>(d.form());
        d.press(vbKeyOemPlus, vbAltMask | vbShiftMask);
        EXPECT_EQ(f.Cod1.text(), "A00");
        d.press(vbKeyAdd, vbAltMask);
        EXPECT_EQ(f.Cod1.text(), "B00");
        d.press(vbKeyOemPlus, vbAltMask);
        EXPECT_EQ(f.Cod1.text(), "C00");
        d.press(vbKeyOemMinus, vbAltMask);
        EXPECT_EQ(f.Cod1.text(), "B00");
        d.press(vbKeySubtract, vbAltMask);
        EXPECT_EQ(f.Cod1.text(), "A00");
        EXPECT_EQ(f.caption(), "VARIAZIONE TRIBUTO");
        d.press(vbKeyF2);
    });
    MostraGesTrib();
}

// The same keys through the real widgets.
class TastieraQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        ditta.sql("INSERT INTO TRIBUTI (CODICE, Descrizione, Tributo, tipo, Segno) VALUES ('A00', 'DAZIO', 'A00', 'D', '+'), "
                  "('B00', 'IVA', 'B00', 'I', '+')");
        stato::messaggi.CampoErrato = 0;
    }
    void Premi(Form& f, Qt::Key k, Qt::KeyboardModifiers m) {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : windowOf(f), k, m);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    vk::test::CompanyFixture ditta;
};

TEST_F(TastieraQt, EnterWalksTheTaxCodeScreenThroughItsCombosToConferma) {
    messaggi.attesa = [](const vk::MessageBoxRequest& r) -> std::optional<int> {
        if (r.text == QLatin1String("CODICE TRIBUTO INESISTENTE: INSERISCI")) return vbYes;
        return std::nullopt;
    };
    GesTrib f;
    vk::test::ApriAttiva(f);
    EXPECT_EQ(vk::test::Fuoco(f), "Cod1");
    vk::test::Scrivi(QStringLiteral("zz"));
    std::vector<std::string> visti;
    for (int i = 0; i < 5; ++i) {
        vk::test::Tasto(f, Qt::Key_Return);
        visti.push_back(vk::test::Fuoco(f));
    }
    EXPECT_EQ(visti, (std::vector<std::string>{"Btxt(1)", "Btxt(2)", "cmbTipo", "cmbSegno", "Cmdv(1)"}));
    // The bases come after the buttons.
    vk::test::Tasto(f, Qt::Key_Tab);
    vk::test::Tasto(f, Qt::Key_Tab);
    vk::test::Tasto(f, Qt::Key_Tab);
    EXPECT_EQ(vk::test::Fuoco(f), "cmbBasi(0)");
    vk::test::Tasto(f, Qt::Key_F2);
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(TastieraQt, AltWithPlusAndMinusPressTheBrowseButtonsOnAnyLayout) {
    struct Caso {
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
        const char* codice;
    };
    // A US layout gives "+" with Shift, an Italian one without; the keypad has its own.
    const Caso casi[] = {{Qt::Key_Plus, Qt::AltModifier | Qt::ShiftModifier, "A00"},
                         {Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier, "B00"},
                         {Qt::Key_Minus, Qt::AltModifier, "A00"},
                         {Qt::Key_Plus, Qt::AltModifier, "B00"},
                         {Qt::Key_Minus, Qt::AltModifier | Qt::KeypadModifier, "A00"}};
    GesTrib f;
    vk::test::ApriAttiva(f);
    for (const Caso& c : casi) {
        Premi(f, c.tasto, c.modificatori);
        EXPECT_EQ(f.Cod1.text().toStdString(), c.codice);
    }
    EXPECT_EQ(f.caption(), "VARIAZIONE TRIBUTO");
    vk::test::Tasto(f, Qt::Key_F2);
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(TastieraQt, F2WithAnUnknownCodeTypedClosesTheScreenAtOnce) {
    GesRese f;
    vk::test::ApriAttiva(f);
    vk::test::Scrivi(QStringLiteral("XYZ"));
    vk::test::Tasto(f, Qt::Key_F2);
    EXPECT_FALSE(f.isLoaded());
}

// Ctrl+Alt+F9 as an X server gives it when it does not switch the virtual
// terminal itself (the keysym XF86Switch_VT_9, no key of Qt's), as a plain
// F9 with Ctrl+Alt, and Ctrl+Shift+F9, which no desktop takes: each asks
// "ESCO ?" (answered No here).
TEST_F(TastieraQt, TheForcedExitAnswersWhereverTheDesktopDeliversTheKey) {
    int domande = 0;
    messaggi.attesa = [&domande](const vk::MessageBoxRequest& r) -> std::optional<int> {
        if (r.text != QLatin1String("ESCO ?")) return std::nullopt;
        ++domande;
        return vk::vbNo;
    };
    GesTrib f;
    vk::test::ApriAttiva(f);
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    constexpr quint32 kSwitchVT9 = 0x1008FE09;
    QKeyEvent vt(QEvent::KeyPress, 0, Qt::ControlModifier | Qt::AltModifier, 75, kSwitchVT9, 0);
    QApplication::sendEvent(w, &vt);
    QApplication::processEvents();
    EXPECT_EQ(domande, 1);
    Premi(f, Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(domande, 2);
    Premi(f, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(domande, 3);
    EXPECT_TRUE(f.isLoaded());
    vk::test::Tasto(f, Qt::Key_F2);
}
