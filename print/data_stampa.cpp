#include "print/data_stampa.h"

#include "common/date_parts.h"

QString RiempiData(const QString& riga, const QString& data) {
    if (!riga.contains(QLatin1String("??"))) return riga;
    QString t = riga;
    return SostituisciData(t, data, QStringLiteral("?"));
}
