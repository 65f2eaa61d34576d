// The application: the main window is the start-up; when it unloads, or the
// start-up says so, the program ends.
#include "app/startup.h"
#include "forms/dialogs/folder_browser_dialog.h"
#include "forms/dialogs/elecli.h"
#include "platform/ui/qt_backend.h"
#include "reference/accounts/gescambi.h"
#include "reference/geography/agglocalita.h"
#include "reference/geography/aggnazioni.h"
#include "search/cercaapt.h"
#include "search/cercacli.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication::setApplicationName(QStringLiteral("Vorkan"));
    vk::ui::installQtBackend();
    InstallaSfogliaCartelle();
    InstallaElencoClienti();
    InstallaGestioneCambi();
    InstallaAggNazioni();
    InstallaAggLocalita();
    InstallaCercaApt();
    InstallaCercacli();
    // The main window is the last one: hidden forms must not end the program.
    app.setQuitOnLastWindowClosed(false);

    const QStringList argomenti = app.arguments().mid(1);
    Startup principale(argomenti.join(QLatin1Char(' ')));
    principale.allaChiusura = [] { QCoreApplication::exit(0); };
    principale.show();
    if (!principale.isLoaded()) return 0;
    return app.exec();
}
