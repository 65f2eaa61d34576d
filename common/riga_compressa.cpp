/*
 * Converts description lines between their stored form and text plus flag.
 */
#include "common/riga_compressa.h"

#include "common/fixed_width.h"

namespace {
const QChar kSegno = QLatin1Char('~');
}

LineaDescrizione LeggiRigaCompressa(const QString& memorizzata) {
    const bool compressa = memorizzata.startsWith(kSegno);
    // Only the first mark is removed: "~~AB" gives "~AB", compressed.
    return {TogliSpaziDestra(compressa ? memorizzata.mid(1) : memorizzata), compressa};
}

QString ScriviRigaCompressa(const QString& testo, bool compressa) {
    QString riga = TogliSpaziDestra(testo);
    if (compressa && !riga.trimmed().isEmpty()) riga.prepend(kSegno);
    return riga;
}
