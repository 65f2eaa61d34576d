#include "common/null_values.h"

#include "common/date_serial.h"

#include "common/number_format.h"
#include "common/stato.h"

QString NullStringa(const QVariant& value, const QString& defaultText) {
    QString deflt = defaultText;
    if (deflt.trimmed().isEmpty()) deflt = stato::impostazioni.Spazio;
    if (!value.isValid() || value.isNull()) return deflt;
    QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                                     : value.toString();
    if (text.trimmed().isEmpty()) return deflt;
    if (text.at(0) == QChar(0)) return deflt;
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
