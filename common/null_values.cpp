#include "common/null_values.h"

#include "common/date_serial.h"
#include "common/globali.h"

#include <QLocale>

QString NullStringa(const QVariant& value, const QString& defaultText) {
    QString deflt = defaultText;
    if (deflt.trimmed().isEmpty()) deflt = Spazio;
    if (!value.isValid() || value.isNull()) return deflt;
    QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                                     : value.toString();
    if (text.trimmed().isEmpty()) return deflt;
    if (text.at(0) == QChar(0)) return deflt;
    return text;
}

double NullNumero(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;  // the classic True
    case QMetaType::QDate:
        return SerialeDaData(value.toDate());
    default:
        break;
    }
    const QString text = value.toString();
    if (text.trimmed().isEmpty()) return 0;
    const int first = text.indexOf(QLatin1Char('/'));
    if (first >= 0 && text.indexOf(QLatin1Char('/'), first + 1) > first) {
        const auto d = LeggiTestoData(text);
        return d ? SerialeDaData(*d) : 0;
    }
    bool ok = false;
    const QString t = text.trimmed();
    double n = QLocale().toDouble(t, &ok);
    if (!ok) n = QLocale::c().toDouble(t, &ok);
    return ok ? n : 0;
}
