#pragma once
// The form engine: one screen's entry fields driven from its field table.
//
// A screen owns one FormEngine. The engine adds the "txt" text boxes of the
// table to the form (in table order, with their limits, alignment, colours
// and places), filters typed characters by each field's key class, moves the
// records into the fields and back by the table's bindings, colours the
// look-up fields and gives them the "F4=Ricerca" hint, F4 and the double
// click, and moves the current field with Enter, Down, Up and Home, passing
// over the fields that cannot take the focus. What belongs to the screen
// (its field checks, its look-ups, its own keys) the engine asks of it
// through the Screen callbacks; it knows nothing of the dialogs.
//
// The screen keeps the window layer's event order: its form key-down calls
// keyDown() after its own keys, its form key-press calls keyPress().
#include "common/field_table.h"
#include "forms/engine/field_checks.h"

#include <QString>
#include <functional>
#include <map>

namespace vk::ui {
class Control;
class Form;
class StatusBar;
class TextBox;
}  // namespace vk::ui

namespace vk::fields {

class FormEngine {
public:
    // What the screen does itself; every callback may be left empty.
    struct Screen {
        // F4 or a double click on a look-up field (the field is current).
        std::function<void(int field)> lookup;
        // Leaving a field: false keeps the focus in it.
        std::function<bool(int field)> check;
        // After the engine's own entry and exit handling.
        std::function<void(int field)> gotFocus;
        std::function<void(int field)> lostFocus;
        // A double click that the screen takes for itself instead of the look-up.
        std::function<void(int field)> doubleClick;

        // A screen whose checks are a table (field_checks.h): leaving a field
        // runs its check, `fieldCheck`, unless `checkWanted` says no; the
        // screen's `checked` decides from the finding what to show and whether
        // the focus stays (false). Unset `checked`: a wrong finding keeps it.
        // With `fieldCheck` set, `check` is not used.
        std::function<bool(int field)> checkWanted;
        std::function<Finding(int field)> fieldCheck;
        std::function<bool(int field, const Finding& finding)> checked;
    };

    struct Options {
        QString arrayName = QStringLiteral("txt");
        vk::ui::Control* container = nullptr;
        // A field that lies in a frame of its own; empty, or nullptr for a field: `container`.
        std::function<vk::ui::Control*(int field)> containerOf;
        // The background of the fields that are not look-ups; -1 keeps the window layer's.
        int fieldColour = -1;
        // Look-up fields get the look-up background (the first of stato::impostazioni.ColoriEvidenza).
        bool lookupColour = true;
        // The focused field turns red (a look-up) or the focus colour, in bold.
        bool focusColours = false;
        // The entry text is selected and remembered for Ctrl+R.
        bool selectOnEntry = true;
        // A character that fills the field moves on to the next one.
        bool advanceWhenFull = false;
        // The status bar panel 1 shows this, plus ",   F4=Ricerca" on a look-up field.
        vk::ui::StatusBar* statusBar = nullptr;
        QString hint;
        // Navigation: Home goes to `first`; Down past the last field wraps to `first`.
        int first = 1;
        // The focus moves of Enter, Down, Up and Home wait in the form's queue
        // until the key's own handling has ended.
        bool deferMoves = false;
        // Enter (Down too, with downLeavesLast) on the last field goes on to
        // the control after it in the tab order (the buttons) instead of wrapping.
        bool enterLeavesLast = false;
        bool downLeavesLast = false;
    };

    FormEngine(vk::ui::Form& form, FieldTable table, Screen screen, Options options);

    const FieldTable& table() const { return table_; }
    const Field* row(int field) const { return findField(table_, field); }
    bool has(int field) const { return boxes_.count(field) != 0; }
    vk::ui::TextBox& box(int field) const;
    // The field whose box this is; -1 when it is none of the table's.
    int fieldOf(const vk::ui::Control* control) const;

    int current() const { return current_; }
    void setCurrent(int field) { current_ = field; }
    int lastField() const;
    // A field whose typing rule changes with what the screen shows.
    void setKeyClass(int field, KeyClass keyClass);

    // The design background recorded when the box was made; a look-up field
    // is one whose design background is the look-up colour.
    int designColour(int field) const;
    bool isLookup(int field) const;
    // Enabled and visible, on a visible container.
    bool canTakeFocus(int field) const;

    // The records the table's fields show and save, handed by the screen
    // (a table whose members are reached by functions of nothing needs none).
    void bind(Records records) { records_ = std::move(records); }
    const Records& records() const { return records_; }

    // Records into fields, fields into records, by the table.
    void showRecords();
    void storeRecords() const;
    // One field from its member.
    void showField(int field);

    // Moves `current` to the next (previous) field that can take the focus,
    // wrapping over the table.
    void next();
    void previous();
    // Gives the focus to the current field; when the field being left keeps
    // it (its check refused), the current field becomes the one that kept it.
    bool focusCurrent();

    // The engine's keys: F4 on a look-up field, Enter as Down, Down, Up, Home.
    // True (and the code 0) when the key was used.
    bool keyDown(int& keyCode, int shift);
    // Filters a typed character by the active field's class; Enter is dropped.
    // False when the active control is none of the fields.
    bool keyPress(int& keyAscii);
    // The look-up of the current field, as F4 opens it.
    void lookup();

private:
    void wire(int field, vk::ui::TextBox& box);
    // The focus to the current field, now or through the form's queue.
    void moveFocus();

    vk::ui::Form& form_;
    FieldTable table_;
    Screen screen_;
    Options options_;
    Records records_;
    std::map<int, vk::ui::TextBox*> boxes_;
    std::map<int, int> designColours_;
    int current_ = 0;
};

}  // namespace vk::fields
