/*
 * Asks Qt for the printer names unless a replacement function is set.
 */
#include "forms/dialogs/stampanti_installate.h"

#include "common/stato.h"

#include <QPrinterInfo>

QStringList StampantiInstallate() {
    if (stato::servizi.ElencoStampanti) return stato::servizi.ElencoStampanti();
    return QPrinterInfo::availablePrinterNames();
}
