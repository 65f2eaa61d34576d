#include "print/data_stampa.h"

#include "common/date_parts.h"
#include "common/date_serial.h"

#include <cmath>

QString RiempiData(const QString& riga, const QString& data) {
    QString t = riga;
    if (!riga.contains(QLatin1String("??"))) return SvuotaDateVuote(t);
    return SostituisciData(t, data, QStringLiteral("?"));
}

QString TestoDataStampa(double seriale) {
    if (std::floor(seriale) <= 0) return QStringLiteral(" ");
    return DataDaSeriale(seriale).toString(QStringLiteral("dd/MM/yyyy"));
}
