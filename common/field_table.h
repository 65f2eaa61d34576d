#pragma once
// Field tables: a screen's entry fields declared once, as data. Each row
// gives the field number (its index in the screen's "txt" array), the box of
// the declaration form it belongs to, the record member it shows and saves
// (with the rules by which the text is shown and written back), the maximum
// length, the key class, the look-up, the alignment and the place on the
// form. The form engine (forms/engine) builds the controls from a table and
// moves values between the records and the fields; the tables themselves
// hold no widget, so the data layer can declare them next to its records.
//
// A table names members by their record type; the screen hands the engine
// the records to work on (as a mapper is handed its model), so one table
// serves whatever records it is given, a test's own included.
#include <QString>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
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

// The records a screen hands its table, each found by its type: the
// header form hands the header and the footer, a test records of its own.
class Records {
public:
    Records() = default;
    template <class... R>
    explicit Records(R&... records) {
        (add(records), ...);
    }
    template <class R>
    Records& add(R& record) {
        entries_.push_back({std::type_index(typeid(R)), &record});
        return *this;
    }
    // The record of that type; a table that names a record it was not handed is a fault of the screen.
    template <class R>
    R& get() const {
        for (const Entry& e : entries_)
            if (e.type == std::type_index(typeid(R))) return *static_cast<R*>(e.record);
        throw std::logic_error(std::string("field table: no record of type ") + typeid(R).name());
    }

private:
    struct Entry {
        std::type_index type;
        void* record;
    };
    std::vector<Entry> entries_;
};

// How a binding reaches its member. An accessor is either a function of the
// record it reads (its parameter names the record type: `[](Rec& r) -> auto&
// { return r.x; }`), found among the records handed to the table, or a
// function of nothing that reaches a member of its own (a screen's field on
// a member that is no record's).
namespace detail {
template <class F>
struct AccessorTraits : AccessorTraits<decltype(&F::operator())> {};
template <class C, class Ret, class Arg>
struct AccessorTraits<Ret (C::*)(Arg) const> {
    using Record = std::remove_cvref_t<Arg>;
};
template <class C, class Ret>
struct AccessorTraits<Ret (C::*)() const> {
    using Record = void;
};
template <class Ret, class Arg>
struct AccessorTraits<Ret (*)(Arg)> {
    using Record = std::remove_cvref_t<Arg>;
};
template <class Ret>
struct AccessorTraits<Ret (*)()> {
    using Record = void;
};
template <class M, class R>
struct AccessorTraits<M R::*> {
    using Record = R;
};

// The member an accessor gives, in the records handed to the table.
template <class Accessor>
decltype(auto) reach(const Accessor& member, const Records& records) {
    using R = typename AccessorTraits<std::decay_t<Accessor>>::Record;
    if constexpr (std::is_void_v<R>) return member();
    else return std::invoke(member, records.get<R>());
}
}  // namespace detail

// The record member a field stands for. The accessors reach the member each
// time they run, in the records the screen hands the table.
struct Binding {
    enum class Kind { None, Text, Number, DatePart };
    Kind kind = Kind::None;
    std::function<QString(const Records&)> text;
    std::function<void(const Records&, const QString&)> setText;
    std::function<double(const Records&)> number;
    std::function<void(const Records&, double)> setNumber;
    // A number that may be blank: shown empty while blank, and an empty
    // field stores blank rather than 0.
    std::function<bool(const Records&)> blank;
    std::function<void(const Records&)> setBlank;
    int part = 0;    // of a date: 0 day, 1 month, 2 year
    int record = 0;  // which of the screen's records: 0 its own, 1 its second (the footer on the header form)
};

// A text member, fixed-width or free.
template <class Accessor>
Binding text(Accessor member, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Text;
    b.text = [member](const Records& r) { return QString(detail::reach(member, r)); };
    b.setText = [member](const Records& r, const QString& t) { detail::reach(member, r) = t; };
    b.record = record;
    return b;
}

// Characters start .. start+length-1 of a fixed-width text member: written
// back padded or cut to that length, the rest of the member kept.
template <class Accessor>
Binding textPart(Accessor member, int start, int length, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Text;
    b.text = [member, start, length](const Records& r) { return QString(detail::reach(member, r)).mid(start, length); };
    b.setText = [member, start, length](const Records& r, const QString& t) {
        auto& m = detail::reach(member, r);
        QString whole = m;
        const int width = std::max(int(whole.size()), start + length);
        whole = whole.leftJustified(width, QLatin1Char(' '));
        whole.replace(start, length, t.leftJustified(length, QLatin1Char(' '), true));
        m = whole;
    };
    b.record = record;
    return b;
}

// A text computed from the record and written back by a function of its own
// (either may be left empty). The functions take the record they work on,
// or nothing.
template <class Get, class Set = std::nullptr_t>
Binding textWith(Get get, Set set = nullptr, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Text;
    if constexpr (!std::is_null_pointer_v<Get>)
        b.text = [get](const Records& r) -> QString { return detail::reach(get, r); };
    if constexpr (!std::is_null_pointer_v<Set>) {
        using R = typename detail::AccessorTraits<std::decay_t<Get>>::Record;
        if constexpr (std::is_void_v<R>) b.setText = [set](const Records&, const QString& t) { set(t); };
        else b.setText = [set](const Records& r, const QString& t) { set(r.get<R>(), t); };
    }
    b.record = record;
    return b;
}

// A number member; shown from one member and saved into another when asked.
template <class Accessor>
Binding number(Accessor member, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Number;
    b.number = [member](const Records& r) { return double(detail::reach(member, r)); };
    b.setNumber = [member](const Records& r, double v) { detail::reach(member, r) = v; };
    b.record = record;
    return b;
}
template <class Shown, class Saved>
Binding number(Shown shownFrom, Saved savedInto, int record = 0) {
    Binding b = number(savedInto, record);
    b.number = [shownFrom](const Records& r) { return double(detail::reach(shownFrom, r)); };
    return b;
}

// A number member that may be blank (std::optional<double>): blank and 0
// stay apart between the record and the field.
template <class Accessor>
Binding numberOrBlank(Accessor member, int record = 0) {
    Binding b;
    b.kind = Binding::Kind::Number;
    b.number = [member](const Records& r) { return double(detail::reach(member, r).value_or(0.0)); };
    b.setNumber = [member](const Records& r, double v) { detail::reach(member, r) = v; };
    b.blank = [member](const Records& r) { return !detail::reach(member, r).has_value(); };
    b.setBlank = [member](const Records& r) { detail::reach(member, r).reset(); };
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
    // The column of the record's row that the member stands for ("Table.Column"),
    // when the row was made from the column's description.
    QString column;

    // Building a row: Field(1, "2", text(...), 16).trimmed().generic("NAZIONI") ...
    Field() = default;
    Field(int n, QString b, Binding bind, int max, KeyClass k = KeyClass::Upper)
        : number(n), box(std::move(b)), binding(std::move(bind)), maxLength(max), keyClass(k) {
        if (binding.kind == Binding::Kind::Number) saved = Saved::Number;
        if (binding.kind == Binding::Kind::DatePart) saved = Saved::DatePart;
        if (binding.kind == Binding::Kind::None) saved = Saved::NotSaved;
    }
    // A limit of the form's own, apart from its column's width.
    Field& limit(int max) { maxLength = max; return *this; }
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

// The member as its field shows it, in the records handed. A date part
// shows "dd", "mm" or "yy" of a real date (above 0) and nothing otherwise.
QString shownText(const Field& field, const Records& records);

// The field's text written back into its member by the field's save rule. A
// date part is left to storeAll, which needs the date's three fields.
void store(const Field& field, const Records& records, const QString& text);

// Every field of the table: its member into the field (show), the field
// into its member (storeAll: three date fields make one date, written as 0
// when they make no valid date).
void showAll(const FieldTable& table, const Records& records,
             const std::function<void(int number, const QString& text)>& setText);
void storeAll(const FieldTable& table, const Records& records, const std::function<QString(int number)>& textOf);

// The same for a table whose members are reached by functions of nothing.
inline QString shownText(const Field& field) { return shownText(field, Records{}); }
inline void store(const Field& field, const QString& text) { store(field, Records{}, text); }
inline void showAll(const FieldTable& table, const std::function<void(int number, const QString& text)>& setText) {
    showAll(table, Records{}, setText);
}
inline void storeAll(const FieldTable& table, const std::function<QString(int number)>& textOf) {
    storeAll(table, Records{}, textOf);
}

// A date from the texts of its day, month and year fields: the day number,
// 0 when they make no valid date.
double dateFromParts(const QString& day, const QString& month, const QString& year);

}  // namespace vk::fields
