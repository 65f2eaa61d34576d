#pragma once
// Field tables: a screen's entry fields declared once, as data. Each row
// gives the field number (its index in the screen's "txt" array), the box of
// the declaration form it belongs to, the record member it shows and saves
// (with the rules by which the text is shown and written back), the maximum
// length, the key class, the look-up, the alignment and the place on the
// form. The form engine (forms/engine) builds the controls from a table and
// moves values between the records and the fields; the tables themselves
// hold no widget, so the data layer can declare them next to its records.
#include <QString>
#include <functional>
#include <type_traits>
#include <vector>

namespace vk::fields {

// What typing in the field lets through (the key filters): upper case, digits
// only, a decimal number with the locale's separator, a date, a percentage,
// or every character as typed.
enum class KeyClass : int { Upper = 0, Digits = 1, Decimal = 2, Date = 3, Percent = 5, AsTyped = 6 };

// Same values as the window layer's alignment.
enum class Align : int { Left = 0, Right = 1, Centre = 2 };

// How a text member is shown in its field.
enum class Shown { RightTrimmed, Trimmed, AsStored };

// How a number member is shown: its plain text (the locale's separator, no
// grouping) or two decimals, blank when the value is 0 (the plain positive
// form also when it is below 0); or two decimals whatever the value.
enum class NumberShown { Plain, PlainPositive, TwoDecimals, TwoDecimalsWithZero };

// How the field's text is written back: right-trimmed, trimmed on both sides,
// as typed, read as a number (blank or no number gives 0; blank stays blank
// for a member that may be blank), as one part of a
// date that the day field writes with its two neighbours, or not at all.
enum class Saved { RightTrimmed, Trimmed, AsTyped, Number, DatePart, NotSaved };

// The look-up that F4 and a double click open: none, the generic code and
// description look-up on a reference table, or one of the screen's own.
struct Lookup {
    enum class Kind { None, Generic, Own };
    Kind kind = Kind::None;
    QString table;
    bool any() const { return kind != Kind::None; }
};

// The record member a field stands for. The accessors reach the member each
// time they run, wherever the record lives.
struct Binding {
    enum class Kind { None, Text, Number, DatePart };
    Kind kind = Kind::None;
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
    std::function<double()> number;
    std::function<void(double)> setNumber;
    // A number that may be blank: shown empty while blank, and an empty
    // field stores blank rather than 0.
    std::function<bool()> blank;
    std::function<void()> setBlank;
    int part = 0;    // of a date: 0 day, 1 month, 2 year
    int record = 0;  // which of the screen's records: 0 its own, 1 its second (the footer on the header form)
};

// A text member, fixed-width or free.
template <class Accessor>
Binding text(Accessor member, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Text;
    b.text = [member] { return QString(member()); };
    b.setText = [member](const QString& t) { member() = t; };
    b.record = record;
    return b;
}

// Characters start .. start+length-1 of a fixed-width text member: written
// back padded or cut to that length, the rest of the member kept.
template <class Accessor>
Binding textPart(Accessor member, int start, int length, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Text;
    b.text = [member, start, length] { return QString(member()).mid(start, length); };
    b.setText = [member, start, length](const QString& t) {
        QString whole = member();
        const int width = std::max(int(whole.size()), start + length);
        whole = whole.leftJustified(width, QLatin1Char(' '));
        whole.replace(start, length, t.leftJustified(length, QLatin1Char(' '), true));
        member() = whole;
    };
    b.record = record;
    return b;
}

// A text computed from the record and written back by a function of its own.
inline Binding textWith(std::function<QString()> get, std::function<void(const QString&)> set, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Text;
    b.text = std::move(get);
    b.setText = std::move(set);
    b.record = record;
    return b;
}

// A number member; shown from one member and saved into another when asked.
template <class Accessor>
Binding number(Accessor member, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Number;
    b.number = [member] { return double(member()); };
    b.setNumber = [member](double v) { member() = v; };
    b.record = record;
    return b;
}
template <class Shown, class Saved>
Binding number(Shown shownFrom, Saved savedInto, int record = 0) {
    Binding b = number(savedInto, record);
    b.number = [shownFrom] { return double(shownFrom()); };
    return b;
}

// A number member that may be blank (std::optional<double>): blank and 0
// stay apart between the record and the field.
template <class Accessor>
Binding numberOrBlank(Accessor member, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Number;
    b.number = [member] { return double(member().value_or(0.0)); };
    b.setNumber = [member](double v) { member() = v; };
    b.blank = [member] { return !member().has_value(); };
    b.setBlank = [member] { member().reset(); };
    b.record = record;
    return b;
}

// One part of a date member (a day number, 0 for none).
template <class Accessor>
Binding datePart(Accessor member, int part, int record = 0) {
    Binding b = number(member, record);
    b.kind = Binding::Kind::DatePart;
    b.part = part;
    return b;
}

struct Field {
    int number = 0;
    QString box;
    Binding binding;
    int maxLength = 0;  // 0: no limit
    KeyClass keyClass = KeyClass::Upper;
    Shown shown = Shown::RightTrimmed;
    NumberShown numberShown = NumberShown::Plain;
    Saved saved = Saved::RightTrimmed;
    Lookup lookup;
    Align align = Align::Left;
    int left = 0, top = 0, width = 0, height = 0;  // twips; a width of 0 leaves the place to the screen
    bool hidden = false, disabled = false, locked = false;

    // Building a row: Field(1, "2", text(...), 16).trimmed().generic("NAZIONI") ...
    Field() = default;
    Field(int n, QString b, Binding bind, int max, KeyClass k = KeyClass::Upper)
        : number(n), box(std::move(b)), binding(std::move(bind)), maxLength(max), keyClass(k) {
        if (binding.kind == Binding::Kind::Number) saved = Saved::Number;
        if (binding.kind == Binding::Kind::DatePart) saved = Saved::DatePart;
        if (binding.kind == Binding::Kind::None) saved = Saved::NotSaved;
    }
    Field& show(Shown s) { shown = s; return *this; }
    Field& show(NumberShown s) { numberShown = s; return *this; }
    Field& save(Saved s) { saved = s; return *this; }
    Field& trimmed() { shown = Shown::Trimmed; saved = Saved::Trimmed; return *this; }
    Field& generic(QString table) { lookup = {Lookup::Kind::Generic, std::move(table)}; return *this; }
    Field& own() { lookup = {Lookup::Kind::Own, QString()}; return *this; }
    Field& right() { align = Align::Right; return *this; }
    Field& centre() { align = Align::Centre; return *this; }
    Field& at(int l, int t, int w, int h) { left = l; top = t; width = w; height = h; return *this; }
    Field& hide() { hidden = true; return *this; }
    Field& disable() { disabled = true; return *this; }
    Field& lock() { locked = true; return *this; }
};

using FieldTable = std::vector<Field>;

// The row of a field number; nullptr when the table has none.
const Field* findField(const FieldTable& table, int number);

// The member as its field shows it. A date part shows "dd", "mm" or "yy" of
// a real date (above 0) and nothing otherwise.
QString shownText(const Field& field);

// The field's text written back into its member by the field's save rule. A
// date part is left to storeAll, which needs the date's three fields.
void store(const Field& field, const QString& text);

// Every field of the table: its member into the field (show), the field
// into its member (storeAll: three date fields make one date, written as 0
// when they make no valid date).
void showAll(const FieldTable& table, const std::function<void(int number, const QString& text)>& setText);
void storeAll(const FieldTable& table, const std::function<QString(int number)>& textOf);

// A date from the texts of its day, month and year fields: the day number,
// 0 when they make no valid date.
double dateFromParts(const QString& day, const QString& month, const QString& year);

}  // namespace vk::fields
