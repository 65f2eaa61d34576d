/*
 * Passes folder requests to the common dialogs of vk::ui and turns an answer without a folder into
 * a null QString.
 */
#include "forms/dialogs/folder_browser_dialog.h"

#include "platform/ui/common_dialogs.h"

QString SfogliaCartelleDialoghi::chooseFolder(QWidget*, const QString& startFolder, const QString& title) {
    const auto scelta = vk::ui::commonDialogs().chooseFolder(title, startFolder);
    return scelta ? *scelta : QString();
}

void InstallaSfogliaCartelle() {
    // Static, because setFolderBrowser is given its address and the object must outlive this call.
    static SfogliaCartelleDialoghi dialoghi;
    setFolderBrowser(&dialoghi);
}
