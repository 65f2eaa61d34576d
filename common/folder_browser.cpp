/*
 * Forwards a folder request to the dialog service kept in the shared state; until setFolderBrowser
 * has installed one, the answer is empty.
 */
#include "common/folder_browser.h"

#include "common/fixed_width.h"
#include "common/stato.h"

void setFolderBrowser(FolderBrowser* browser) { stato::servizi.SfogliaCartelle = browser; }
FolderBrowser* folderBrowser() { return stato::servizi.SfogliaCartelle; }

QString SfogliaCartella(QWidget* owner, const QString& cartellaIniziale, const QString& titolo) {
    FolderBrowser* servizio = folderBrowser();
    if (!servizio) return QString();
    const QString inizio = TogliSpazi(cartellaIniziale).isEmpty() ? QString() : cartellaIniziale;
    QString scelta = servizio->chooseFolder(owner, inizio, titolo);
    // Text from the first NUL on is cut: /a, NUL, xy becomes /a.
    const qsizetype nul = scelta.indexOf(QChar(0));
    if (nul >= 0) scelta.truncate(nul);
    return scelta;
}
