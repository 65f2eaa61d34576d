#pragma once
// The print route and the printers of the window system: which way real
// prints go (stato::stampa.SistemaStampa), the application's current printer and the
// fonts a printer offers.
#include <QString>
#include <QStringList>
#include <functional>

// stato::stampa.SistemaStampa from the settings (BASE, SISTEMA), upper case; "W95" when blank.
void LeggiSistemaStampa();

// The device name of the application's current printer: the one a screen
// last made current, else the system's default printer.
QString NomeStampanteCorrente();
void RendiStampanteCorrente(const QString& nome);

// The names of the fonts a printer offers (tests put a list of their own in
// stato::servizi.FontStampante).
QStringList FontDellaStampante(const QString& stampante);
