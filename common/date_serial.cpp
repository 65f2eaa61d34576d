/*
 * Converts between day numbers, calendar dates and date texts. DataDaValore sends each kind of
 * value to the right reader, and both text readers end in LeggiTestoData, so they share its rules.
 */
#include "common/date_serial.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {
const QDate kZeroDate(1899, 12, 30);
}

double SerialeDaData(const QDate& date) {
    if (!date.isValid()) return 0;
    return double(kZeroDate.daysTo(date));
}

QDate DataDaSeriale(double serial) {
    // The limit comes before the conversion to qint64, which has no defined result for NaN or a
    // huge number.
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6) return QDate();
    // The whole part counts days; before the zero date the fraction is still a time of that day.
    return kZeroDate.addDays(qint64(std::trunc(serial)));
}

int AnnoQuattroCifre(int year) {
    if (year >= 0 && year <= 29) return 2000 + year;
    if (year >= 30 && year <= 99) return 1900 + year;
    return year;
}

std::optional<QDate> LeggiTestoData(const QString& text) {
    // The separators may differ from each other, and whatever follows the year after a blank, such
    // as a time, is ignored.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,4})(?:\\s+.*)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(3).toInt();
    // The length of the text decides, not its value: "05" becomes 2005, while "0005" stays year 5.
    if (m.captured(3).size() <= 2) year = AnnoQuattroCifre(year);
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> LeggiPartiData(const QString& day, const QString& month, const QString& year) {
    const QString a = year.trimmed();
    // LeggiTestoData would accept a year of one or three digits, so they are refused here first.
    if (a.size() != 2 && a.size() != 4) return std::nullopt;
    return LeggiTestoData(day.trimmed() + QLatin1Char('/') + month.trimmed() + QLatin1Char('/') + a);
}

std::optional<QDate> DataDaValore(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    QDate d;
    switch (value.typeId()) {
    case QMetaType::QDate:
        d = value.toDate();
        break;
    case QMetaType::QDateTime:
        d = value.toDateTime().date();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return LeggiTestoData(value.toString());
    default: {
        bool ok = false;
        const double serial = value.toDouble(&ok);
        // A value that is no number leaves d invalid, and the check below turns that into nullopt.
        if (ok) d = DataDaSeriale(serial);
    }
    }
    if (!d.isValid()) return std::nullopt;
    return d;
}
