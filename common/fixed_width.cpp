#include "common/fixed_width.h"

#include "common/null_values.h"

namespace {
constexpr QChar kBlank = QLatin1Char(' ');
}

QString TogliSpaziSinistra(const QString& testo) {
    qsizetype i = 0;
    while (i < testo.size() && testo.at(i) == kBlank) ++i;
    return testo.mid(i);
}

QString TogliSpaziDestra(const QString& testo) {
    qsizetype n = testo.size();
    while (n > 0 && testo.at(n - 1) == kBlank) --n;
    return testo.left(n);
}

QString TogliSpazi(const QString& testo) { return TogliSpaziSinistra(TogliSpaziDestra(testo)); }

QString TestoFisso(const QString& testo, int larghezza) {
    if (larghezza <= 0) return QString();
    // Most texts put into a field are already at its width: shared, not cut and padded.
    if (testo.size() == larghezza) return testo;
    return testo.left(larghezza).leftJustified(larghezza, kBlank);
}

QString AllineaDestra(const QString& testo, int larghezza) {
    const QString t = TogliSpazi(testo);
    if (!t.isEmpty() && t.size() < larghezza) return QString(larghezza - t.size(), kBlank) + t;
    return testo;
}

QString ZeriSinistra(const QString& testo, int larghezza) {
    const QString t = TogliSpazi(testo);
    // Measured as given: a field already at its width stays as it is, even
    // with leading blanks.
    if (testo.size() < larghezza && NullNumero(testo) != 0) return QString(larghezza - t.size(), QLatin1Char('0')) + t;
    return testo;
}
