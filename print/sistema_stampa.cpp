#include "print/sistema_stampa.h"

#include "data/stato_dati.h"
#include "common/settings_file.h"

#include <QFontDatabase>
#include <QPrinterInfo>

namespace {
// Empty: the system's default printer is current.
}  // namespace

void LeggiSistemaStampa() {
    stato::stampa.SistemaStampa = LeggiIni(stato::impostazioni.FileIni, QStringLiteral("BASE"), QStringLiteral("SISTEMA")).trimmed().toUpper();
    if (stato::stampa.SistemaStampa.isEmpty()) stato::stampa.SistemaStampa = QStringLiteral("W95");
}

QString NomeStampanteCorrente() {
    return stato::stampa.StampanteCorrente.isEmpty() ? QPrinterInfo::defaultPrinterName() : stato::stampa.StampanteCorrente;
}

void RendiStampanteCorrente(const QString& nome) { stato::stampa.StampanteCorrente = nome; }

// Qt draws on every printer with the fonts installed on the system.
QStringList FontDellaStampante(const QString& stampante) {
    if (stato::servizi.FontStampante) return stato::servizi.FontStampante(stampante);
    return QFontDatabase::families();
}
