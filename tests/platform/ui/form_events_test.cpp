// The order of events that the screens rely on, driven headless.
#include "platform/ui/form.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// A form that writes every event into one log.
class Probe : public Form {
public:
    // The control members below are built before this body runs, so the handlers can be hung on
    // them here. Their declaration order also matters: field is added first and takes the first
    // focus on show.
    Probe() : Form("Probe") {
        setKeyPreview(true);
        field.setMaxLength(5);
        hook(field, "field");
        hook(other, "other");
        hook(exit, "exit");
        exit.setCaption("&USCITA");
        // The click is logged before unload(), so the log shows "exit.click" ahead of the "unload"
        // that onUnload writes.
        exit.onClick = [this] { log << "exit.click"; unload(); };
        field.onChange = [this] { log << "field.change " + field.text(); };
    }
    // The lambdas capture by value, which copies the string n refers to. They outlive this call,
    // so a reference to the temporary name passed by the constructor would dangle.
    void hook(Control& c, const QString& n) {
        c.onKeyDown = [=, this](int& k, int) {
            log << QStringLiteral("%1.down %2").arg(n).arg(k);
            // Setting the code to 0 consumes the key: no key-press follows and the text stays as
            // it was.
            if (consumeControlDown) k = 0;
        };
        c.onKeyPress = [=, this](int& a) {
            // The incoming code is logged before controlPress changes it, so the log shows what
            // the form passed on. A result of 0 drops the character.
            log << QStringLiteral("%1.press %2").arg(n).arg(a);
            if (controlPress) a = controlPress(a);
        };
        c.onValidate = [=, this](bool& cancel) {
            log << n + ".validate";
            // Only the control named in refuse cancels; the others let the focus go.
            cancel = refuse == n;
        };
        c.onLostFocus = [=, this] { log << n + ".lost"; };
        c.onGotFocus = [=, this] { log << n + ".got"; };
        c.onMouseDown = [=, this](int, int, int, int) { log << n + ".mousedown"; };
    }

    TextBox& field = add<TextBox>("field");
    TextBox& other = add<TextBox>("other");
    CommandButton& exit = add<CommandButton>("exit");

    QStringList log;
    // At the default 0 the comparison in onKeyDown has no effect, since it could only set a 0 to 0
    // again.
    int consumeFormDown = 0;  // key code the form consumes
    bool consumeControlDown = false;
    // Both are empty unless a test sets them, and calling an empty std::function throws, so each
    // is tested before use.
    std::function<int(int)> formPress, controlPress;
    QString refuse;  // the control whose validate cancels

protected:
    // The form's own events are virtual methods rather than assignable handlers, and are logged
    // without a control's name in front.
    void onLoad() override { log << "load"; }
    void onActivate() override { log << "activate"; }
    void onResize() override { log << "resize"; }
    void onUnload(bool&) override { log << "unload"; }
    void onKeyDown(int& k, int) override {
        log << QStringLiteral("form.down %1").arg(k);
        if (k == consumeFormDown) k = 0;
    }
    // With formPress turning letters upper case, typing "a" logs "form.press 97" here, then a
    // becomes 97 - 32 = 65 and the field logs "field.press 65".
    void onKeyPress(int& a) override {
        log << QStringLiteral("form.press %1").arg(a);
        if (formPress) a = formPress(a);
    }
};

// One row of the key table: arrange may be left empty, and expectedLog holds just what typing the
// text raises, not what showing the form or arranging it raised.
struct KeyCase {
    const char* what;
    std::function<void(Probe&)> arrange;
    QString typed;
    QStringList expectedLog;
    QString expectedText;
};

TEST(uiFormEvents, KeyGoesThroughPreviewDownPressChange) {
    // A letter's key-down carries the key code, the same for both cases (65 for "a"), while
    // key-press carries the character (97). In the row at the maximum length both key-presses
    // still come, but no change follows because the text is already five characters long.
    const std::vector<KeyCase> cases = {
        {"plain letter", {}, "a",
         {"form.down 65", "field.down 65", "form.press 97", "field.press 97", "field.change a"}, "a"},
        {"form consumes the key-down", [](Probe& p) { p.consumeFormDown = 65; }, "a", {"form.down 65"}, ""},
        {"control consumes the key-down", [](Probe& p) { p.consumeControlDown = true; }, "a",
         {"form.down 65", "field.down 65"}, ""},
        {"form turns the character upper case",
         [](Probe& p) { p.formPress = [](int a) { return a >= 'a' && a <= 'z' ? a - 32 : a; }; }, "a",
         {"form.down 65", "field.down 65", "form.press 97", "field.press 65", "field.change A"}, "A"},
        {"control drops the character", [](Probe& p) { p.controlPress = [](int) { return 0; }; }, "a",
         {"form.down 65", "field.down 65", "form.press 97", "field.press 97"}, ""},
        {"past the maximum length nothing is typed", [](Probe& p) { p.field.setText("12345"); p.log.clear(); },
         "6", {"form.down 54", "field.down 54", "form.press 54", "field.press 54"}, "12345"},
        {"character without a key raises only key-press", {}, QString::fromUtf8("è"),
         {"form.press 232", "field.press 232", QString::fromUtf8("field.change è")}, QString::fromUtf8("è")},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedOperator op;
        // A new form for each row keeps one row's switches and text from reaching the next.
        Probe p;
        p.show();
        if (c.arrange) c.arrange(p);
        // Drops the events of show() and any raised by arrange, so the comparison starts at the
        // first typed key.
        p.log.clear();
        FormDriver(p, &op).type(c.typed);
        EXPECT_EQ(p.log, c.expectedLog);
        EXPECT_EQ(p.field.text(), c.expectedText);
    }
}

TEST(uiFormEvents, ShowRaisesLoadResizeFirstFocusActivate) {
    Probe p;
    p.show();
    EXPECT_EQ(p.log, QStringList({"load", "resize", "field.got", "activate"}));
    EXPECT_EQ(p.activeControl(), &p.field);
}

TEST(uiFormEvents, FocusMoveValidatesThenLosesThenGets) {
    Probe p;
    p.show();
    p.log.clear();
    EXPECT_TRUE(p.other.setFocus());
    // Only the control being left is validated, so other raises no validate of its own on the way
    // in.
    EXPECT_EQ(p.log, QStringList({"field.validate", "field.lost", "other.got"}));
}

TEST(uiFormEvents, CancelledValidateKeepsTheFocus) {
    Probe p;
    p.show();
    p.refuse = "field";
    p.log.clear();
    p.pressKey(vbKeyTab);
    EXPECT_EQ(p.activeControl(), &p.field);
    // The form has key preview on, yet no "form.down" appears: a Tab that moves the focus raises
    // no key events. The refusal stops the move before lost and got.
    EXPECT_EQ(p.log, QStringList({"field.validate"}));
}

TEST(uiFormEvents, ButtonMouseDownComesBeforeTheFieldIsChecked) {
    CheckedOperator op;
    Probe p;
    p.show();
    p.log.clear();
    FormDriver(p, &op).click("&USCITA");
    // The whole focus move is finished before the click runs. "unload" comes last because the
    // click handler itself unloads the form.
    EXPECT_EQ(p.log, QStringList({"exit.mousedown", "field.validate", "field.lost", "exit.got", "exit.click",
                                  "unload"}));
    EXPECT_FALSE(p.isLoaded());
}

TEST(uiFormEvents, RefusedFieldCancelsTheClick) {
    CheckedOperator op;
    Probe p;
    p.show();
    p.refuse = "field";
    p.log.clear();
    // The driver finds the button by its name here and by its caption, mark included, in the test
    // above.
    FormDriver(p, &op).click("exit");
    // Mouse-down has already been raised when validate refuses, so it stays in the log; the focus
    // change and the click are both dropped.
    EXPECT_EQ(p.log, QStringList({"exit.mousedown", "field.validate"}));
    EXPECT_TRUE(p.isLoaded());
    EXPECT_EQ(p.activeControl(), &p.field);
}

TEST(uiFormEvents, FocusMovedByALostFocusHandlerWinsAfterTheMove) {
    Probe p;
    p.show();
    // This replaces the logging handler set by hook(), so it has to write "field.lost" itself.
    p.field.onLostFocus = [&] { p.log << "field.lost"; p.other.setFocus(); };
    p.log.clear();
    p.exit.setFocus();
    // The setFocus() made inside the handler waits for the running move to end: exit gets the
    // focus first, and is then validated and left like any other control.
    EXPECT_EQ(p.log, QStringList({"field.validate", "field.lost", "exit.got", "exit.validate", "exit.lost",
                                  "other.got"}));
    EXPECT_EQ(p.activeControl(), &p.other);
}

TEST(uiFormEvents, TabSkipsHiddenAndDisabledAndFollowsTheTabOrder) {
    Probe p;
    // Set before show(), so the first focus already follows the new order and goes to exit instead
    // of field.
    p.setTabOrder({&p.exit, &p.other, &p.field});
    p.show();
    EXPECT_EQ(p.activeControl(), &p.exit);
    // With other disabled, Tab from exit lands on field, and Shift+Tab from field steps over it
    // again on the way back.
    p.other.setEnabled(false);
    p.pressKey(vbKeyTab);
    EXPECT_EQ(p.activeControl(), &p.field);
    p.pressKey(vbKeyTab, vbShiftMask);
    EXPECT_EQ(p.activeControl(), &p.exit);
}

TEST(uiFormEvents, AltAccessKeyAndDefaultButtonPressButtons) {
    CheckedOperator op;
    Probe p;
    p.show();
    // Alt+U matches the letter marked in "&USCITA" while the focus is still on field.
    p.pressKey(vbKeyU, vbAltMask);
    EXPECT_FALSE(p.isLoaded());
    EXPECT_TRUE(p.log.contains("exit.click"));

    Probe q;
    q.exit.setDefault(true);
    q.show();
    // The focus is on field, not on the button: Enter reaches exit because it is the default
    // button.
    q.pressKey(vbKeyReturn);
    EXPECT_FALSE(q.isLoaded());

    // Two buttons sharing a letter: the key takes the focus from one to the
    // other without pressing either, so both stay reachable.
    Probe r;
    // The captions "&USCITA" and "&UNO" both answer to U. From field the key goes to exit, then to
    // second, then round to exit again. A press of exit would unload the form, and one of second
    // would raise the counter.
    CommandButton& second = r.add<CommandButton>("second");
    second.setCaption("&UNO");
    int pressed = 0;
    second.onClick = [&] { pressed++; };
    r.show();
    r.pressKey(vbKeyU, vbAltMask);
    EXPECT_EQ(r.activeControl(), &r.exit);
    r.pressKey(vbKeyU, vbAltMask);
    EXPECT_EQ(r.activeControl(), &second);
    r.pressKey(vbKeyU, vbAltMask);
    EXPECT_EQ(r.activeControl(), &r.exit);
    EXPECT_TRUE(r.isLoaded());
    EXPECT_EQ(pressed, 0);
}

TEST(uiFormEvents, PostedActionRunsAfterTheCurrentEvent) {
    Probe p;
    p.show();
    // Enter moves on as Tab does, once the key has been handled.
    p.field.onKeyDown = [&](int& k, int) {
        // The posted move waits until the key is fully handled. Calling tab() directly would put
        // "field.validate" ahead of "field.down done". The code is not set to 0, so the key-press
        // events for 13 still follow.
        if (k == vbKeyReturn) p.post([&] { p.tab(); });
        p.log << "field.down done";
    };
    p.log.clear();
    p.pressKey(vbKeyReturn);
    EXPECT_EQ(p.log.first(), "form.down 13");
    // Compares the four entries after the first; what the focus move logs after the validate is
    // left out.
    EXPECT_EQ(p.log.mid(1, 4), QStringList({"field.down done", "form.press 13", "field.press 13", "field.validate"}));
    EXPECT_EQ(p.activeControl(), &p.other);
}

TEST(uiTextBoxEditing, KeysEditAroundTheSelection) {
    Probe p;
    p.show();
    p.field.setMaxLength(0);
    FormDriver d(p);
    // After "abcd" the caret is brought to the start and two Shift+Rights select "ab", which the
    // typed "X" then replaces.
    d.type("abcd").press(vbKeyHome).press(vbKeyRight, vbShiftMask).press(vbKeyRight, vbShiftMask);
    EXPECT_EQ(p.field.selText(), "ab");
    d.type("X");
    EXPECT_EQ(p.field.text(), "Xcd");
    // From "Xcd", Backspace at the end leaves "Xc", and Delete at the start leaves "c".
    d.press(vbKeyEnd).press(vbKeyBack).press(vbKeyHome).press(vbKeyDelete);
    EXPECT_EQ(p.field.text(), "c");
    p.field.setLocked(true);
    d.type("z");
    EXPECT_EQ(p.field.text(), "c");
}

// A look-up dialog in small: the box's change refills a sorted list.
class Lookup : public Form {
public:
    // The two ways out differ in chosen: confirm stores the selected line, exit clears it. Both
    // unload the form, and the caller reads chosen afterwards.
    Lookup() : Form("Lookup") {
        setKeyPreview(true);
        list.setSorted(true);
        search.onChange = [this] { refill(); };
        // The handler is looked up when the double click happens, so it does not matter that
        // confirm.onClick is assigned further down.
        list.onDblClick = [this] { confirm.onClick(); };
        confirm.setCaption("&CONFERMA");
        confirm.onClick = [this] {
            // A negative index means no line is selected, and the result is then a null string.
            chosen = list.listIndex() >= 0 ? list.list(list.listIndex()) : QString();
            unload();
        };
        exit.setCaption("&USCITA");
        exit.onClick = [this] { chosen.clear(); unload(); };
    }
    // Rebuilds the list from the start at each change. The match is on the beginning of the name:
    // "po" keeps PORTO and POSTA but not AEROPORTO. Before anything is typed all four match.
    void refill() {
        list.clear();
        for (const char* s : {"PORTO", "AEROPORTO", "PIAZZA", "POSTA"})
            if (QString(s).startsWith(search.text(), Qt::CaseInsensitive)) list.addItem(s);
    }
    TextBox& search = add<TextBox>("search");
    CommandButton& confirm = add<CommandButton>("confirm");
    CommandButton& exit = add<CommandButton>("exit");
    ListBox& list = add<ListBox>("list");
    // The initial value tells a form closed through neither button from one left by exit, which
    // clears it.
    QString chosen = "untouched";
    int activations = 0;

protected:
    void onLoad() override { refill(); }
    void onActivate() override { ++activations; }
    void onKeyDown(int& k, int) override {
        if (k == vbKeyF2) {  // F2 leaves as the exit button does
            k = 0;
            // Posted so that the exit click, which unloads the form, runs after this key has been
            // handled rather than inside its handler.
            post([this] { click(exit); });
        }
    }
};

TEST(uiModalShow, CallerReadsTheStateAfterTheFormHasUnloaded) {
    CheckedOperator op;
    // The three scripts share one form name and are used up in the order given, one for each ask()
    // below.
    op.onShow("Lookup", [](FormDriver& d) {
        d.type("po");
        EXPECT_EQ(d.form().find<ListBox>("list")->lines(), QStringList({"PORTO", "POSTA"}));
        // Two Downs end on the second of the two remaining lines, POSTA.
        d.focus("list").press(vbKeyDown).press(vbKeyDown).click("&CONFERMA");
    });
    op.onShow("Lookup", [](FormDriver& d) { d.doubleClickLine("list", 0); });
    op.onShow("Lookup", [](FormDriver& d) { d.clickLine("list", 2).press(vbKeyF2); });

    // As the screens do: a fresh form for each request, read after it closed.
    auto ask = [] {
        Lookup f;
        f.showModal();
        EXPECT_FALSE(f.isLoaded());
        // Unloading closes the form but does not destroy the object, so its members can still be
        // read here.
        return f.chosen;
    };
    EXPECT_EQ(ask(), "POSTA");
    EXPECT_EQ(ask(), "AEROPORTO");  // sorted: the first line
    EXPECT_EQ(ask(), "");
    EXPECT_EQ(op.log(), QStringList({"form Lookup", "form Lookup", "form Lookup"}));
}

TEST(uiModalShow, CallerIsActivatedAgainWhenThePopUpCloses) {
    CheckedOperator op;
    op.onShow("Lookup", [](FormDriver& d) { d.click("&USCITA"); });
    Lookup caller;
    caller.setCaption("caller");
    caller.show();
    const int before = caller.activations;
    // Replaces the handler that would unload the caller, so its exit button opens the pop-up
    // instead. The pop-up keeps its own.
    caller.exit.onClick = [] {
        Lookup popUp;
        popUp.showModal();
    };
    FormDriver(caller, &op).press(vbKeyU, vbAltMask);
    // Counted from after the first show, so exactly one further activation must come from the
    // pop-up closing.
    EXPECT_EQ(caller.activations, before + 1);
    EXPECT_TRUE(caller.isLoaded());
}

TEST(uiModalShow, FormThatUnloadsWhileLoadingIsNotShown) {
    CheckedOperator op;  // no script: a show would be a problem
    struct Refusing : Form {
        Refusing() : Form("Refusing") {}
        // Unloading inside onLoad makes showModal() return without the operator ever being shown
        // the form.
        void onLoad() override { unload(); }
    } f;
    f.showModal();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(op.log().isEmpty());
}

TEST(uiControls, OptionButtonsExcludeEachOtherWithinTheirContainer) {
    Form f("Options");
    auto& frame = f.add<Frame>("frame");
    // The two options share a name and are told apart by index, and both sit in the frame. The
    // lone one sits on the form itself, so it belongs to another group and keeps its value.
    auto& a = f.add<OptionButton>("opt", 0, &frame);
    auto& b = f.add<OptionButton>("opt", 1, &frame);
    auto& outside = f.add<OptionButton>("lone");
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    f.show();
    a.setValue(true);
    outside.setValue(true);
    FormDriver(f).click("opt", 1);
    EXPECT_FALSE(a.value());
    EXPECT_TRUE(b.value());
    EXPECT_TRUE(outside.value());
    EXPECT_EQ(clicks, 1);
}

// A sorted list places each line after the lines equal to it without regard
// to case, whether the lines come one at a time or as a batch; the selected
// line stays selected, and only choosing a line raises click.
TEST(uiControls, SortedListPlacesLinesAlikeOneByOneAndInABatch) {
    // Starting from "m", the lines go in as b, A, then a after its equal A, z, M after its equal
    // m, and c at index 3. The selected "m" is pushed from index 0 to 4.
    const QStringList added = {"b", "A", "a", "z", "M", "c"};
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "addItems" : "addItem");
        Form f("Sorted");
        auto& list = f.add<ListBox>("list");
        list.setSorted(true);
        int clicks = 0;
        list.onClick = [&] { ++clicks; };
        list.addItem("m");
        // Choosing the line raises the single click expected below; the additions move the index
        // without raising another.
        list.setListIndex(0);
        if (batch) list.addItems(added);
        else
            for (const QString& line : added) list.addItem(line);
        EXPECT_EQ(list.lines(), QStringList({"A", "a", "b", "c", "m", "M", "z"}));
        EXPECT_EQ(list.newIndex(), 3);  // where the last line, "c", went
        EXPECT_EQ(list.listIndex(), 4);
        EXPECT_EQ(clicks, 1);
    }
}

TEST(uiControls, MenuShortcutClicksBeforeTheKeyReachesTheForm) {
    Probe p;
    auto& file = p.addMenu("mnuFile", "&File");
    auto& save = p.addMenu("mnuSave", "&Salva", &file);
    save.setShortcut(vbKeyS, vbCtrlMask);
    int saved = 0;
    save.onClick = [&] { ++saved; };
    p.show();
    p.log.clear();
    p.pressKey(vbKeyS, vbCtrlMask);
    EXPECT_EQ(saved, 1);
    // The shortcut takes the key before the form's preview, so neither the form nor the field logs
    // anything.
    EXPECT_TRUE(p.log.isEmpty());
    save.setEnabled(false);
    // Clicking a disabled item reports false and leaves its handler uncalled.
    EXPECT_FALSE(p.clickMenu(save));
    EXPECT_EQ(saved, 1);
}

TEST(uiKeys, CharactersAndKeysMapAsTheScreensExpect) {
    struct Case {
        int key, shift, ascii;
    };
    // With Ctrl a letter gives its place in the alphabet: C is 3, R is 18, V is 22. A result of 0
    // means the key yields no character, as with Alt+U or F2.
    for (const Case& c : std::vector<Case>{{vbKeyA, 0, 'a'},
                                           {vbKeyA, vbShiftMask, 'A'},
                                           {vbKeyC, vbCtrlMask, 3},
                                           {vbKeyR, vbCtrlMask, 18},
                                           {vbKeyV, vbCtrlMask, 22},
                                           {vbKeyU, vbAltMask, 0},
                                           {vbKeyReturn, 0, 13},
                                           {vbKeyBack, 0, 8},
                                           {vbKeyF2, 0, 0},
                                           {vbKeyNumpad0 + 5, 0, '5'},
                                           {vbKeyOemPeriod, 0, '.'}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(asciiForKey(c.key, c.shift), c.ascii);
        // The way back is checked for printable characters on keys below the numeric pad. The
        // pad's 5 gives the same '5' as the main row, and a character can map back to only one
        // key.
        if (c.ascii >= 32 && c.key < vbKeyNumpad0) {
            EXPECT_EQ(keyForChar(QChar(c.ascii)).keyCode, c.key);
            EXPECT_EQ(keyForChar(QChar(c.ascii)).shift, c.shift);
        }
    }
    EXPECT_EQ(accessKeyOf("&CONFERMA"), QChar('C'));
    // A doubled mark stands for a literal ampersand, so this caption has no access key.
    EXPECT_EQ(accessKeyOf("A && B"), QChar());
    EXPECT_EQ(withoutAccessMarks("&X SELEZIONA"), "X SELEZIONA");
}

}  // namespace
