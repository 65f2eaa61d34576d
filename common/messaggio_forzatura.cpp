#include "common/messaggio_forzatura.h"

#include "common/fixed_width.h"

#include <algorithm>
#include <cmath>

QString TestoForzatura(const QString& messaggio) {
    const QString t = TogliSpaziDestra(messaggio);
    const int rientro = int(std::nearbyint((60 - int(t.size())) / 2.0));
    return QString(std::max(rientro, 0), QLatin1Char(' ')) + t + QLatin1Char('\n') + QString(60, QLatin1Char('_')) +
           QStringLiteral("\n\n") + QString(27, QLatin1Char(' ')) + QStringLiteral("FORZATURA DELL'ERRORE?");
}

QString TitoloErroreModello(int16_t codice) { return QStringLiteral("VORKAN - ERRORE (%1)").arg(codice); }
