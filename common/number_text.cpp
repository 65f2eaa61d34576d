#include "common/number_text.h"

#include "common/null_values.h"
#include "common/number_format.h"
#include "common/stato.h"

#include <cmath>

namespace {
const QString kPunto = QStringLiteral(".");

bool UnoSpazio(const QVariant& valore) {
    return valore.typeId() == QMetaType::QString && valore.toString() == stato::impostazioni.Spazio;
}
}  // namespace

// Printed amounts are written with the point directly: with no grouping the
// only comma the locale could write is the separator, so this is the same
// text as the locale's turned by VirgolaInPunto.
QString TestoImporto(const QVariant& valore, int modo) {
    if (UnoSpazio(valore)) return QString();
    // A value that cannot be read as a number would be a conversion error
    // for the printing code; it prints as an empty field instead.
    const std::optional<double> n = ValoreNumerico(valore);
    if (!n) return QString();
    if (modo == 0 && *n == 0) return QString();
    if (modo == 2) {
        const QString t = FormattaNumero(*n, QStringLiteral("#0.#####"), kPunto);
        if (t.endsWith(kPunto)) return FormattaNumero(*n, QStringLiteral("#0"), kPunto);
        return t;
    }
    return FormattaNumero(*n, QStringLiteral("#0.00"), kPunto);
}

QString TestoNumero(const QVariant& valore, int mostraZero) {
    if (UnoSpazio(valore)) return QString();
    // As in TestoImporto: no number, nothing printed.
    const std::optional<double> n = ValoreNumerico(valore);
    if (!n) return QString();
    if (*n == 0) return mostraZero != 0 ? QStringLiteral("0") : QString();
    return VirgolaInPunto(FormattaDecimali(*n));
}

QString FormattaDueDecimali(const QVariant& valore) {
    return FormattaNumero(NullNumero(valore), QStringLiteral("#0.00")).trimmed();
}

QString TestoDueDecimali(const std::optional<double>& valore) {
    return valore ? FormattaDueDecimali(*valore) : QString();
}

QString FormattaDecimali(const QVariant& valore) {
    QString t = FormattaNumero(NullNumero(valore), QStringLiteral("#.######")).trimmed();
    const auto separatore = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(','); };
    if (!t.isEmpty() && separatore(t.front())) t.prepend(QLatin1Char('0'));
    if (!t.isEmpty() && separatore(t.back())) t.append(QStringLiteral("00"));
    return t;
}

double Proporzione(double parte, double totale, double importo) {
    double r = totale == 0 ? 0 : parte / totale;
    if (importo != 0) r *= importo;
    // An overflow would reach the caller as an error in the middle of a
    // share-out; no share is the safe answer.
    return std::isfinite(r) ? r : 0;
}

double Massimo(double a, double b, std::optional<double> c) {
    double m = a > b ? a : b;
    if (c && *c > m) m = *c;
    return m;
}

double Minimo(double a, double b, std::optional<double> c) {
    double m = a < b ? a : b;
    if (c && *c < m) m = *c;
    return m;
}
