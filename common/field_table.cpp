/*
 * Carries values between records and the texts of a screen's fields, driven by the rows of a field
 * table. Going out, showAll turns each bound member into text through shownText; coming back,
 * storeAll hands each text to store, which applies the row's save rule. Dates are the exception:
 * three fields share one serial number, so storeAll rebuilds it through dateFromParts. Nothing is
 * kept between calls.
 */
#include "common/field_table.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/number_text.h"

#include <QDate>

namespace vk::fields {

// The first row wins if a number is repeated. The pointer refers into the table, so it lasts only
// until the table is changed or destroyed.
const Field* findField(const FieldTable& table, int number) {
    for (const Field& f : table)
        if (f.number == number) return &f;
    return nullptr;
}

namespace {

QString shownNumber(NumberShown how, double v) {
    switch (how) {
    case NumberShown::Plain: return v == 0 ? QString() : TestoNumeroSemplice(v);
    case NumberShown::PlainPositive: return v > 0 ? TestoNumeroSemplice(v) : QString();
    case NumberShown::TwoDecimals: return v == 0 ? QString() : FormattaDueDecimali(v);
    case NumberShown::TwoDecimalsWithZero: return FormattaDueDecimali(v);
    }
    return QString();
}

QString shownDatePart(double serial, int part) {
    // A serial of 0 is what dateFromParts gives for no valid date, so such a date comes back as
    // three empty fields.
    if (serial <= 0) return QString();
    const QDate d = DataDaSeriale(serial);
    static const QString formats[3] = {QStringLiteral("dd"), QStringLiteral("MM"), QStringLiteral("yy")};
    return d.toString(formats[part >= 0 && part < 3 ? part : 0]);
}

}  // namespace

QString shownText(const Field& f, const Records& r) {
    const Binding& b = f.binding;
    switch (b.kind) {
    case Binding::Kind::None: return QString();
    // Blank is tested first because numberOrBlank reads a blank member as 0, which
    // TwoDecimalsWithZero would show as a figure.
    case Binding::Kind::Number: return b.blank && b.blank(r) ? QString() : shownNumber(f.numberShown, b.number(r));
    case Binding::Kind::DatePart: return shownDatePart(b.number(r), b.part);
    case Binding::Kind::Text: break;
    }
    // textWith may leave the getter empty, and calling an empty std::function throws.
    if (!b.text) return QString();
    const QString t = b.text(r);
    switch (f.shown) {
    case Shown::RightTrimmed: return TogliSpaziDestra(t);
    case Shown::Trimmed: return TogliSpazi(t);
    case Shown::AsStored: return t;
    }
    return t;
}

void store(const Field& f, const Records& r, const QString& text) {
    const Binding& b = f.binding;
    switch (f.saved) {
    case Saved::NotSaved:
    case Saved::DatePart: return;
    case Saved::Number:
        // Spaces alone count as empty here.
        if (b.setBlank && text.trimmed().isEmpty()) b.setBlank(r);
        else if (b.setNumber) b.setNumber(r, NullNumero(text));
        return;
    case Saved::RightTrimmed:
        if (b.setText) b.setText(r, TogliSpaziDestra(text));
        return;
    case Saved::Trimmed:
        if (b.setText) b.setText(r, TogliSpazi(text));
        return;
    case Saved::AsTyped:
        if (b.setText) b.setText(r, text);
        return;
    }
}

double dateFromParts(const QString& day, const QString& month, const QString& year) {
    const auto d = LeggiTestoData(day.trimmed() + QLatin1Char('/') + month.trimmed() + QLatin1Char('/') + year.trimmed());
    return d ? SerialeDaData(*d) : 0;
}

void showAll(const FieldTable& table, const Records& r, const std::function<void(int, const QString&)>& setText) {
    for (const Field& f : table)
        if (f.binding.kind != Binding::Kind::None) setText(f.number, shownText(f, r));
}

void storeAll(const FieldTable& table, const Records& r, const std::function<QString(int)>& textOf) {
    for (const Field& f : table) {
        if (f.saved != Saved::DatePart) {
            store(f, r, textOf(f.number));
            continue;
        }
        // The day field writes the date; its month and year follow it.
        if (f.binding.part != 0 || !f.binding.setNumber) continue;
        // With the day in field 12, the month is read from field 13 and the year from 14, so the
        // three must be numbered consecutively.
        f.binding.setNumber(r, dateFromParts(textOf(f.number), textOf(f.number + 1), textOf(f.number + 2)));
    }
}

}  // namespace vk::fields
