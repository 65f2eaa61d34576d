/*
 * Composes the text and title of the error box by plain string building, the forcing question
 * being appended to the same text the unforceable box shows.
 */
#include "common/messaggio_forzatura.h"

#include "common/fixed_width.h"

#include <algorithm>
#include <cmath>

QString TestoForzatura(const QString& messaggio) { return TestoForzatura(messaggio, 60, 27); }

QString TestoErroreModello(const QString& messaggio, int larghezzaRiga) {
    const QString t = TogliSpaziDestra(messaggio);
    // Halves go to the even number under the default rounding mode: 55 characters over 60 give 2,
    // not 3.
    const int rientro = int(std::nearbyint((larghezzaRiga - int(t.size())) / 2.0));
    return QString(std::max(rientro, 0), QLatin1Char(' ')) + t + QLatin1Char('\n') + QString(larghezzaRiga, QLatin1Char('_'));
}

QString TestoForzatura(const QString& messaggio, int larghezzaRiga, int rientroDomanda) {
    return TestoErroreModello(messaggio, larghezzaRiga) + QStringLiteral("\n\n") + QString(rientroDomanda, QLatin1Char(' ')) +
           QStringLiteral("FORZATURA DELL'ERRORE?");
}

QString TitoloErroreModello(int16_t codice) { return QStringLiteral("VORKAN - ERRORE (%1)").arg(codice); }
