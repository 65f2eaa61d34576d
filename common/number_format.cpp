#include "common/number_format.h"

#include "common/date_serial.h"
#include "common/decimal_rounding.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

QString FormattaNumero(double valore, const QString& schema, const QString& separatore) {
    const qsizetype punto = schema.indexOf(QLatin1Char('.'));
    const QString parteIntera = punto < 0 ? schema : schema.left(punto);
    const QString parteDecimale = punto < 0 ? QString() : schema.mid(punto + 1);
    const int minimoInteri = int(parteIntera.count(QLatin1Char('0')));
    const int minimoDecimali = int(parteDecimale.count(QLatin1Char('0')));
    const int massimoDecimali = int(parteDecimale.size());

    const CifreDecimali cifre = ArrotondaCifre(valore, massimoDecimali);
    QString decimali = cifre.decimali;
    while (decimali.size() > minimoDecimali && decimali.endsWith(QLatin1Char('0'))) decimali.chop(1);
    QString interi = cifre.interi;
    if (interi.size() < minimoInteri) interi.prepend(QString(minimoInteri - interi.size(), QLatin1Char('0')));

    QString testo = cifre.negativo ? QStringLiteral("-") : QString();
    testo += interi;
    if (punto >= 0) testo += (separatore.isEmpty() ? QLocale().decimalPoint() : separatore) + decimali;
    return testo;
}

QString TestoNumeroSemplice(double valore) {
    QString t = QString::number(valore, 'g', 15);
    return t.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString VirgolaInPunto(const QString& testo) {
    QString t = testo;
    const qsizetype virgola = t.indexOf(QLatin1Char(','));
    if (virgola >= 0) t[virgola] = QLatin1Char('.');
    return t;
}

std::optional<double> ValoreNumerico(const QVariant& valore) {
    if (!valore.isValid() || valore.isNull()) return std::nullopt;
    double n = 0;
    switch (valore.typeId()) {
    case QMetaType::Bool:
        return valore.toBool() ? -1.0 : 0.0;  // the classic True
    case QMetaType::QDate:
        return SerialeDaData(valore.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = valore.toDateTime();
        return SerialeDaData(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: {
        const QString t = valore.toString().trimmed();
        if (t.isEmpty()) return std::nullopt;
        bool ok = false;
        n = QLocale().toDouble(t, &ok);
        if (!ok) n = QLocale::c().toDouble(t, &ok);
        if (!ok) return std::nullopt;
        break;
    }
    default: {
        bool ok = false;
        n = valore.toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    }
    if (!std::isfinite(n)) return std::nullopt;
    return n;
}
