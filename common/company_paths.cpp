#include "common/company_paths.h"

#include "common/settings_file.h"
#include "platform/core/paths.h"

#include <QFileInfo>

namespace {

// Paths written with "\" in settings shared with other programs are read with "/".
QString percorso(const QString& testo) {
    QString p = testo;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

}  // namespace

PercorsiAzienda LeggiPercorsiAzienda(const QString& fileIni) {
    PercorsiAzienda p;
    p.ditta = LeggiIni(fileIni, QStringLiteral("BASE"), QStringLiteral("DITTA"));
    // A data folder left blank (the drive root of old installations) is the
    // settings file's own folder.
    p.cartellaDati = percorso(LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("DIRINI")));
    if (p.cartellaDati.trimmed().isEmpty()) p.cartellaDati = QFileInfo(fileIni).absolutePath() + QLatin1Char('/');
    p.completo = percorso(LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("COMPLETO"))) + p.ditta +
                 QStringLiteral("/Completo.mdb");
    p.dogana = p.cartellaDati + p.ditta + QStringLiteral("/dogana.mdb");
    p.tabdog = p.cartellaDati + QStringLiteral("tabdog.mdb");
    QString abbprt = percorso(LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("ABBPRT")));
    if (abbprt.trimmed().isEmpty()) abbprt = p.cartellaDati;
    p.cartellaAbbPrt = vk::withTrailingSlash(abbprt);
    p.abbPrt = p.cartellaAbbPrt + QStringLiteral("AbbPrtIM.mdb");
    p.server = LeggiIni(fileIni, QStringLiteral("BASE"), QStringLiteral("SERVER")).trimmed();
    return p;
}
