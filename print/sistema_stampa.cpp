#include "print/sistema_stampa.h"

#include "data/stato_dati.h"
#include "common/settings_file.h"

#include <QFontDatabase>
#include <QPrinterInfo>

namespace {
// Empty: the system's default printer is current.
QString stampanteCorrente;
}  // namespace

void LeggiSistemaStampa() {
    SistemaStampa = LeggiIni(stato::impostazioni.FileIni, QStringLiteral("BASE"), QStringLiteral("SISTEMA")).trimmed().toUpper();
    if (SistemaStampa.isEmpty()) SistemaStampa = QStringLiteral("W95");
}

QString NomeStampanteCorrente() {
    return stampanteCorrente.isEmpty() ? QPrinterInfo::defaultPrinterName() : stampanteCorrente;
}

void RendiStampanteCorrente(const QString& nome) { stampanteCorrente = nome; }

// Qt draws on every printer with the fonts installed on the system.
QStringList FontDellaStampante(const QString& stampante) {
    if (FontStampante) return FontStampante(stampante);
    return QFontDatabase::families();
}
