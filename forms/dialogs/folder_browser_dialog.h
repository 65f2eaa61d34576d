#pragma once
// SfogliaCartella on top of the window layer's folder dialog: the
// application installs it once at start, before any form can browse.
#include "common/folder_browser.h"

class SfogliaCartelleDialoghi : public FolderBrowser {
public:
    // The owner is not needed: the layer parents its dialogs itself.
    QString chooseFolder(QWidget* owner, const QString& startFolder, const QString& title) override;
};

// Makes SfogliaCartella use the layer's common dialogs (scripted in tests).
void InstallaSfogliaCartelle();
