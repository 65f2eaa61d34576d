#include "print/data_stampa.h"

#include "common/date_parts.h"
#include "common/date_serial.h"

#include <algorithm>
#include <cmath>

QString RiempiData(const QString& riga, const QString& data) {
    // Most lines hold neither a placeholder nor an empty date: one look at
    // their characters leaves them as they are.
    if (std::none_of(riga.cbegin(), riga.cend(), [](QChar c) { return c == u'?' || c == u'.' || c == u'/'; })) return riga;
    QString t = riga;
    if (!riga.contains(QLatin1String("??"))) return SvuotaDateVuote(t);
    return SostituisciData(t, data, QStringLiteral("?"));
}

QString TestoDataStampa(double seriale) {
    if (std::floor(seriale) <= 0) return QStringLiteral(" ");
    return DataDaSeriale(seriale).toString(QStringLiteral("dd/MM/yyyy"));
}
