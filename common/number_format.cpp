#include "common/number_format.h"

#include "common/date_serial.h"
#include "common/decimal_rounding.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <cmath>

namespace {

// What the formatting and the reading of numbers ask of the default locale,
// asked again only when the default locale changes: its decimal point, and
// whether it writes plain numbers (ASCII digits, "-" for minus, a decimal
// point of one character).
struct FormaLocale {
    QLocale locale = QLocale::c();
    QString punto;
    bool semplice = false;
    bool pronta = false;
};

const FormaLocale& formaLocale() {
    thread_local FormaLocale forma;
    const QLocale attuale;
    if (!forma.pronta || attuale != forma.locale) {
        forma.locale = attuale;
        forma.punto = attuale.decimalPoint();
        forma.semplice = forma.punto.size() == 1 && attuale.negativeSign() == QLatin1String("-") &&
                         attuale.zeroDigit() == QLatin1String("0");
        forma.pronta = true;
    }
    return forma;
}

}  // namespace

QString FormattaNumero(double valore, const QString& schema, const QString& separatore) {
    const QStringView forma(schema);
    const qsizetype punto = forma.indexOf(QLatin1Char('.'));
    const QStringView parteIntera = punto < 0 ? forma : forma.left(punto);
    const QStringView parteDecimale = punto < 0 ? QStringView() : forma.mid(punto + 1);
    const qsizetype minimoInteri = parteIntera.count(QLatin1Char('0'));
    const qsizetype minimoDecimali = parteDecimale.count(QLatin1Char('0'));
    const int massimoDecimali = int(parteDecimale.size());

    const CifreArrotondate cifre = ArrotondaInCifre(valore, massimoDecimali);
    const std::string_view interi = cifre.interi();
    std::string_view decimali = cifre.frazione();
    while (qsizetype(decimali.size()) > minimoDecimali && decimali.back() == '0') decimali.remove_suffix(1);

    const QString virgola = punto < 0 ? QString() : separatore.isEmpty() ? formaLocale().punto : separatore;
    QString testo(qsizetype(cifre.negativo) + std::max(qsizetype(interi.size()), minimoInteri) + virgola.size() +
                      qsizetype(decimali.size()),
                  Qt::Uninitialized);
    QChar* c = testo.data();
    if (cifre.negativo) *c++ = QLatin1Char('-');
    for (qsizetype z = qsizetype(interi.size()); z < minimoInteri; ++z) *c++ = QLatin1Char('0');
    for (char d : interi) *c++ = QLatin1Char(d);
    for (QChar v : virgola) *c++ = v;
    for (char d : decimali) *c++ = QLatin1Char(d);
    return testo;
}

namespace {

// QString::number(valore, 'g', 15) without its slow precision mode where
// the answer is plain: a value whose shortest form has at most 15 digits is
// written with those digits, as printf's "%.15g" writes it. Zero, values not
// finite and longer forms (whose rounding to 15 digits has to be done) are
// left to Qt.
QString quindiciCifre(double valore) {
    if (!std::isfinite(valore) || valore == 0) return QString::number(valore, 'g', 15);
    char buf[64];
    const auto breve = std::to_chars(buf, buf + sizeof buf, valore, std::chars_format::scientific);
    int cifre = 0;
    for (const char* c = buf; c < breve.ptr && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') ++cifre;
    if (cifre > 15) return QString::number(valore, 'g', 15);
    const auto testo = std::to_chars(buf, buf + sizeof buf, valore, std::chars_format::general, 15);
    return QString::fromLatin1(buf, qsizetype(testo.ptr - buf));
}

}  // namespace

QString TestoNumeroSemplice(double valore) {
    QString t = quindiciCifre(valore);
    return t.replace(QLatin1Char('.'), formaLocale().punto);
}

QString TestoNumeroSemplice(const std::optional<double>& valore) {
    return valore ? TestoNumeroSemplice(*valore) : QString();
}

QString VirgolaInPunto(const QString& testo) {
    QString t = testo;
    const qsizetype virgola = t.indexOf(QLatin1Char(','));
    if (virgola >= 0) t[virgola] = QLatin1Char('.');
    return t;
}

namespace {

// A plain number as the locale writes it without grouping: an optional
// minus, digits, and optionally the locale's decimal point followed by
// digits. Read here straight, correctly rounded as the locale's own reading
// is, because the locale's reading costs thousands of instructions and the
// liquidation reads its rows' numbers at every field left. Anything else
// (grouping, signs of another form, exponents) is left to the locale.
std::optional<double> numeroSemplice(QStringView t) {
    constexpr qsizetype kMassimo = 40;
    if (t.size() > kMassimo) return std::nullopt;
    const FormaLocale& forma = formaLocale();
    if (!forma.semplice) return std::nullopt;
    const QChar punto = forma.punto.front();
    char testo[kMassimo];
    int n = 0;
    qsizetype i = 0;
    if (t.front() == QLatin1Char('-')) testo[n++] = '-', ++i;
    int interi = 0, decimali = 0;
    bool virgola = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            testo[n++] = char(c.unicode());
            ++(virgola ? decimali : interi);
        } else if (c == punto && !virgola && interi > 0) {
            virgola = true;
            testo[n++] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (interi == 0 || (virgola && decimali == 0)) return std::nullopt;
    double valore = 0;
    if (std::from_chars(testo, testo + n, valore).ec != std::errc()) return std::nullopt;
    return valore;
}

}  // namespace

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
        if (const std::optional<double> semplice = numeroSemplice(t)) {
            n = *semplice;
            break;
        }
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
