#include "common/null_values.h"

#include "common/date_serial.h"

#include "common/number_format.h"
#include "common/stato.h"

#include <algorithm>

namespace {

// Nothing but white space (what trims to nothing), or nothing at all.
bool bianco(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

// Every column read as text passes here: no copy is made that is not handed back.
QString NullStringa(const QVariant& value, const QString& defaultText) {
    const auto predefinito = [&defaultText] { return bianco(defaultText) ? stato::impostazioni.Spazio : defaultText; };
    if (!value.isValid() || value.isNull()) return predefinito();
    QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                                     : value.toString();
    if (bianco(text) || text.at(0) == QChar(0)) return predefinito();
    return text;
}

double NullNumero(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        const int first = text.indexOf(QLatin1Char('/'));
        if (first >= 0 && text.indexOf(QLatin1Char('/'), first + 1) > first) {
            const auto d = LeggiTestoData(text);
            return d ? SerialeDaData(*d) : 0;
        }
    }
    return ValoreNumerico(value).value_or(0);
}
