#include "common/folder_browser.h"

#include "common/fixed_width.h"

namespace {
FolderBrowser* g_browser = nullptr;
}

void setFolderBrowser(FolderBrowser* browser) { g_browser = browser; }
FolderBrowser* folderBrowser() { return g_browser; }

QString SfogliaCartella(QWidget* owner, const QString& cartellaIniziale, const QString& titolo) {
    if (!g_browser) return QString();
    const QString inizio = TogliSpazi(cartellaIniziale).isEmpty() ? QString() : cartellaIniziale;
    QString scelta = g_browser->chooseFolder(owner, inizio, titolo);
    const qsizetype nul = scelta.indexOf(QChar(0));
    if (nul >= 0) scelta.truncate(nul);
    return scelta;
}
