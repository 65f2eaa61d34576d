/*
 * Drives the form engine through two small forms built on the same field table, sending keys as an
 * operator would. The table ties some fields to a shared record, which the engine copies into text
 * boxes and back again on request. Each form hands its key events to the engine, which filters
 * characters, moves the focus and calls back for look-ups and checks. The tests then compare box
 * texts, colours, hints and the active control with what the table and options ask for.
 */
#include "forms/engine/form_engine.h"

#include "common/stato.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::fields;
using namespace vk::ui;

namespace {

struct Scheda {
    QString nome;
    QString paese;
    double importo = 0;
};
// Shared by the tests in this file, since the table's accessors refer to it directly. A test that
// shows the record must fill it first, or it sees what an earlier test left.
Scheda scheda;

// Five fields: a name that may not stay empty, a country with the generic
// look-up, an amount, a disabled field and a code of digits.
FieldTable tabella() {
    // The accessors return references, so the engine can write through them as well as read;
    // returning by value would hand it a copy. Fields 4 and 5 have an empty binding and so no
    // member of the record behind them.
    return {
        Field(1, "1", text([]() -> auto& { return scheda.nome; }), 10),
        Field(2, "1", text([]() -> auto& { return scheda.paese; }), 3).trimmed().generic("NAZIONI"),
        Field(3, "2", number([]() -> auto& { return scheda.importo; }), 9, KeyClass::Decimal).show(NumberShown::TwoDecimals).right(),
        Field(4, "2", {}, 2).disable(),
        Field(5, "3", {}, 4, KeyClass::Digits),
    };
}

class Prova : public Form {
public:
    // Key preview lets the form see a key before the focused box does; the two handlers below rely
    // on it to pass keys to the engine.
    Prova() : Form(QStringLiteral("Prova")) { setKeyPreview(true); }
    // Declared before the engine because members are built in order and the engine's options take
    // this bar's address.
    StatusBar& stato = add<StatusBar>(QStringLiteral("StatusBar1"));
    std::vector<int> ricerche;
    bool nomeObbligatorio = false;
    FormEngine motore{*this, tabella(),
                      [this] {
                          FormEngine::Screen s;
                          s.lookup = [this](int n) { ricerche.push_back(n); };
                          // True lets the focus leave. Only field 1 can be refused, only while the
                          // flag is set, and a name made of blanks counts as empty.
                          s.check = [this](int n) { return n != 1 || !nomeObbligatorio || !motore.box(1).text().trimmed().isEmpty(); };
                          return s;
                      }(),
                      [this] {
                          FormEngine::Options o;
                          o.statusBar = &stato;
                          o.hint = QStringLiteral("F2=Uscita");
                          o.focusColours = true;
                          o.fieldColour = 0xF4FFFF;
                          return o;
                      }()};

protected:
    void onKeyDown(int& keyCode, int shift) override { motore.keyDown(keyCode, shift); }
    void onKeyPress(int& keyAscii) override { motore.keyPress(keyAscii); }
};

}  // namespace

TEST(FormEngine, BuildsTheFieldsOfTheTableAndMovesTheRecordBothWays) {
    Prova f;
    CheckedOperator op;
    f.stato.addPanel();
    ASSERT_EQ(f.array<TextBox>("txt").size(), 5u);
    EXPECT_EQ(f.motore.box(1).maxLength(), 10);
    EXPECT_EQ(f.motore.box(3).alignment(), vbRightJustify);
    EXPECT_FALSE(f.motore.box(4).enabled());

    // The padding shows the trimming: the name loses its trailing blanks and the country its
    // leading one, while 12.5 appears with two decimals and a comma.
    scheda = {QStringLiteral("ROSSI   "), QStringLiteral(" DE"), 12.5};
    f.motore.showRecords();
    EXPECT_EQ(f.motore.box(1).text(), "ROSSI");
    EXPECT_EQ(f.motore.box(2).text(), "DE");
    EXPECT_EQ(f.motore.box(3).text(), "12,50");

    f.show();
    FormDriver d(f, &op);
    // Typed in small letters and expected in capitals: fields 1 and 2 name no key class, and field
    // 1 shows that the default one changes the case.
    d.focus("txt", 1).type("bianchi ");
    d.focus("txt", 3).type("x7,25");  // letters do not go into an amount
    d.focus("txt", 5).type("a12");
    EXPECT_EQ(f.motore.box(1).text(), "BIANCHI ");
    EXPECT_EQ(f.motore.box(3).text(), "7,25");
    EXPECT_EQ(f.motore.box(5).text(), "12");
    // The way back drops the blank typed after the name and reads the comma as the decimal sign,
    // so "7,25" is stored as 7.25. The country box was not touched and returns as shown.
    f.motore.storeRecords();
    EXPECT_EQ(scheda.nome, "BIANCHI");
    EXPECT_EQ(scheda.paese, "DE");
    EXPECT_EQ(scheda.importo, 7.25);
}

TEST(FormEngine, LookupFieldsHaveTheirColourHintAndKeys) {
    Prova f;
    CheckedOperator op;
    f.stato.addPanel();
    f.show();
    FormDriver d(f, &op);
    EXPECT_EQ(f.motore.designColour(2), stato::impostazioni.ColoriEvidenza[0]);
    EXPECT_EQ(f.motore.designColour(1), 0xF4FFFF);
    EXPECT_TRUE(f.motore.isLookup(2));
    EXPECT_FALSE(f.motore.isLookup(1));

    // F4 on a field without a look-up must not reach the callback, so the list of searches is
    // still empty below.
    d.focus("txt", 1).press(vbKeyF4);
    EXPECT_EQ(f.stato.panelText(1), "F2=Uscita");
    EXPECT_EQ(f.motore.box(1).backColor(), stato::impostazioni.ColoriEvidenza[1]);
    EXPECT_TRUE(f.motore.box(1).font().bold);
    EXPECT_TRUE(f.ricerche.empty());

    d.focus("txt", 2);
    EXPECT_EQ(f.stato.panelText(1), "F2=Uscita,   F4=Ricerca");
    EXPECT_EQ(f.motore.box(2).backColor(), 0x0000FF);
    EXPECT_EQ(f.motore.box(1).backColor(), 0xF4FFFF);  // the design colour back, normal weight
    EXPECT_FALSE(f.motore.box(1).font().bold);
    d.press(vbKeyF4);
    f.doubleClick(f.motore.box(2));
    f.doubleClick(f.motore.box(3));  // no look-up there
    // One entry comes from F4 and one from the double click on field 2; the double click on field
    // 3 adds none.
    EXPECT_EQ(f.ricerche, (std::vector<int>{2, 2}));
}

TEST(FormEngine, MovesOverTheFieldsThatCannotTakeTheFocus) {
    Prova f;
    CheckedOperator op;
    f.stato.addPanel();
    f.show();
    FormDriver d(f, &op);
    struct Passo {
        int da;
        int tasto;
        int a;
    } const passi[] = {
        {1, vbKeyDown, 2},   {3, vbKeyDown, 5},  // 4 is disabled
        {5, vbKeyUp, 3},     {5, vbKeyDown, 1},  // past the last field: the first
        {1, vbKeyUp, 5},     {2, vbKeyReturn, 3}, {5, vbKeyHome, 1},
    };
    // Every row sets its own starting field, so the rows do not depend on one another. The name
    // check is still off here, which lets the focus leave field 1 whatever it holds.
    for (const Passo& p : passi) {
        SCOPED_TRACE(testing::Message() << p.da << " key " << p.tasto);
        d.focus("txt", p.da).press(p.tasto);
        EXPECT_EQ(f.activeControl(), &f.motore.box(p.a));
        EXPECT_EQ(f.motore.current(), p.a);
    }
    // A field whose check refuses keeps the focus and stays current.
    f.nomeObbligatorio = true;
    d.focus("txt", 1);
    // Emptied from code so that the check is sure to refuse when Down tries to leave.
    f.motore.box(1).setText(QString());
    d.press(vbKeyDown);
    EXPECT_EQ(f.activeControl(), &f.motore.box(1));
    EXPECT_EQ(f.motore.current(), 1);
}

namespace {

// A pop-up whose moves wait for the key's handling to end and whose Enter on
// the last field goes on to its button.
class ProvaRinviata : public Form {
public:
    ProvaRinviata() : Form(QStringLiteral("ProvaRinviata")) { setKeyPreview(true); }
    // With an empty screen there are no callbacks for look-ups or checks, so these moves depend on
    // the table and the options alone.
    FormEngine motore{*this, tabella(), FormEngine::Screen{}, [] {
                          FormEngine::Options o;
                          o.deferMoves = true;
                          o.enterLeavesLast = true;
                          return o;
                      }()};
    CommandButton& conferma = add<CommandButton>(QStringLiteral("Conferma"));
    // The active control when the key's handling ends.
    const Control* durante = nullptr;

protected:
    void onKeyDown(int& keyCode, int shift) override {
        motore.keyDown(keyCode, shift);
        // Read after the engine has handled the key but before the handler returns, the one moment
        // when a deferred move differs from an immediate one.
        durante = activeControl();
    }
    void onKeyPress(int& keyAscii) override { motore.keyPress(keyAscii); }
};

}  // namespace

TEST(FormEngine, DeferredMovesAndEnterOnTheLastFieldToTheButtons) {
    ProvaRinviata f;
    CheckedOperator op;
    f.show();
    FormDriver d(f, &op);
    struct Passo {
        int da;
        int tasto;
        const Control* a;
    } const passi[] = {
        {1, vbKeyReturn, &f.motore.box(2)},
        {5, vbKeyDown, &f.motore.box(1)},  // Down still wraps
        {5, vbKeyReturn, &f.conferma},
        {3, vbKeyHome, &f.motore.box(1)},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(testing::Message() << p.da << " key " << p.tasto);
        d.focus("txt", p.da).press(p.tasto);
        // While the key is being handled the focus is still on the starting field; only once the
        // press is over has it reached the target.
        EXPECT_EQ(f.durante, &f.motore.box(p.da));
        EXPECT_EQ(f.activeControl(), p.a);
    }
    // A field's typing rule changed while the form is open.
    d.focus("txt", 5).type("a1");
    EXPECT_EQ(f.motore.box(5).text(), "1");
    f.motore.setKeyClass(5, KeyClass::Upper);
    // Cleared so that the "1" left by the digits rule does not mix with the new text. The same two
    // keys now give "A1", where the letter was refused before.
    f.motore.box(5).setText(QString());
    d.type("a1");
    EXPECT_EQ(f.motore.box(5).text(), "A1");
}
