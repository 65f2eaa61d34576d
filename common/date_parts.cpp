/*
 * Cuts a date into fixed-width parts and writes a date text over the placeholders of a print line.
 * Both jobs keep the columns: the parts are padded with zeros, and the line is overwritten in
 * place, never lengthened or shortened.
 */
#include "common/date_parts.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/number_format.h"

#include <algorithm>

namespace {
// The part is chosen by a pointer to a QDate method, so day, month and year share one conversion
// and one answer for a missing date.
QString ParteData(const QVariant& valore, int (QDate::*parte)() const, const QString& schema) {
    const std::optional<QDate> d = DataDaValore(valore);
    if (!d) return QStringLiteral(" ");
    return FormattaNumero(((*d).*parte)(), schema);
}

// Writes up to n characters of `con` over the line from index i, never past
// the line's end: the line keeps its length.
void ScriviSopra(QString& riga, qsizetype i, qsizetype n, const QString& con) {
    const qsizetype k = std::min({n, con.size(), riga.size() - i});
    for (qsizetype j = 0; j < k; ++j) riga[i + j] = con.at(j);
}
}  // namespace

QString GiornoData(const QVariant& valore) { return ParteData(valore, &QDate::day, QStringLiteral("00")); }
QString MeseData(const QVariant& valore) { return ParteData(valore, &QDate::month, QStringLiteral("00")); }
QString AnnoData(const QVariant& valore) { return ParteData(valore, &QDate::year, QStringLiteral("0000")); }

QString SostituisciData(QString& riga, const QString& data, const QString& lettera) {
    if (TogliSpazi(lettera).isEmpty() || TogliSpazi(data).isEmpty() || TogliSpazi(riga).isEmpty())
        return QStringLiteral(" ");
    const QString segnaposto = lettera + lettera;

    qsizetype p = riga.indexOf(segnaposto);
    if (p >= 0) {
        ScriviSopra(riga, p, 2, data.mid(0, 2));
        p = riga.indexOf(segnaposto);
        if (p >= 0) {
            ScriviSopra(riga, p, 2, data.mid(3, 2));
            const qsizetype anno = riga.indexOf(segnaposto);
            if (anno >= 0) ScriviSopra(riga, anno, 2, data.mid(8, 2));
            if (anno >= 0 && riga.indexOf(segnaposto) >= 0) ScriviSopra(riga, anno, 4, data.mid(6, 4));
        }
    }
    return SvuotaDateVuote(riga);
}

QString& SvuotaDateVuote(QString& riga) {
    for (const QString& resto : {QStringLiteral(".  ."), QStringLiteral("/  /")}) {
        const qsizetype r = riga.indexOf(resto);
        if (r >= 0) riga.replace(r, resto.size(), QStringLiteral("    "));
    }
    return riga;
}
