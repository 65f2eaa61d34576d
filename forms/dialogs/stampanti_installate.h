#pragma once
// The printers installed on the system, by name; tests put their own list in
// stato::servizi.ElencoStampanti.
#include <QStringList>

QStringList StampantiInstallate();
