#include "common/company_paths.h"

#include "common/settings_file.h"
#include "platform/core/paths.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Paths written with "\" in settings shared with other programs are read with "/".
QString percorso(const QString& testo) {
    QString p = testo;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// A settings file that holds no text a reader can take (a zero byte: saved
// as UTF-16, or not a text at all) is told as such beside the key it misses.
bool nonTesto(const QString& fileIni) {
    QFile f(fileIni);
    return f.open(QIODevice::ReadOnly) && f.read(64 * 1024).contains('\0');
}

}  // namespace

PercorsiAzienda LeggiPercorsiAzienda(const QString& fileIni) {
    PercorsiAzienda p;
    p.ditta = LeggiIni(fileIni, QStringLiteral("BASE"), QStringLiteral("DITTA"));
    // A data folder left blank (the drive root of old installations) is the
    // settings file's own folder. Folders are joined to what follows with
    // one "/", whether or not the settings end them with one.
    const QString dirini = percorso(LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("DIRINI")));
    p.cartellaDati = vk::withTrailingSlash(dirini.trimmed().isEmpty() ? QFileInfo(fileIni).absolutePath() : dirini);
    const QString completo = percorso(LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("COMPLETO")));
    p.completo = vk::withTrailingSlash(completo) + p.ditta + QStringLiteral("/Completo.mdb");
    p.dogana = p.cartellaDati + p.ditta + QStringLiteral("/dogana.mdb");
    p.tabdog = p.cartellaDati + QStringLiteral("tabdog.mdb");
    QString abbprt = percorso(LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("ABBPRT")));
    if (abbprt.trimmed().isEmpty()) abbprt = p.cartellaDati;
    p.cartellaAbbPrt = vk::withTrailingSlash(abbprt);
    p.abbPrt = p.cartellaAbbPrt + QStringLiteral("AbbPrtIM.mdb");
    p.server = LeggiIni(fileIni, QStringLiteral("BASE"), QStringLiteral("SERVER")).trimmed();

    // Without a company code every path would lack the company's folder;
    // a folder key that names a file would have the code glued to its name.
    if (p.ditta.trimmed().isEmpty()) {
        p.errore = QStringLiteral("Nel file di definizione Ambiente %1 manca la chiave DITTA della sezione [BASE] "
                                  "(il codice della ditta).")
                       .arg(fileIni);
        if (nonTesto(fileIni))
            p.errore += QStringLiteral("\nIl file non è un testo leggibile (è forse salvato in UTF-16?): "
                                       "salvarlo come testo UTF-8 o Windows-1252.");
        return p;
    }
    const struct {
        const char* chiave;
        QString valore;
    } cartelle[] = {{"DIRINI", dirini}, {"COMPLETO", completo}, {"ABBPRT", abbprt}};
    for (const auto& c : cartelle) {
        const QFileInfo info(c.valore.trimmed());
        if (c.valore.trimmed().isEmpty() || !info.exists() || info.isDir()) continue;
        p.errore = QStringLiteral("Nel file di definizione Ambiente %1 la chiave %2 della sezione [PATH] indica %3, "
                                  "che non è una cartella.")
                       .arg(fileIni, QLatin1String(c.chiave), c.valore);
        return p;
    }
    return p;
}
