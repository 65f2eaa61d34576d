#pragma once
// The folder-browse dialog, reached through a service that the window layer
// installs (and tests script), so that the common helpers need no widgets.
#include <QString>

class QWidget;

class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;
    // Shows the dialog over `owner` (may be null) with the title, only
    // file-system folders selectable, `startFolder` preselected when it is
    // not empty. The chosen folder's full path, or "" when cancelled.
    virtual QString chooseFolder(QWidget* owner, const QString& startFolder, const QString& title) = 0;
};

// The service in force (none: every browse counts as cancelled).
void setFolderBrowser(FolderBrowser* browser);
FolderBrowser* folderBrowser();

// The chosen folder, or "" when the dialog is cancelled. A blank start
// folder preselects nothing.
QString SfogliaCartella(QWidget* owner, const QString& cartellaIniziale, const QString& titolo);
