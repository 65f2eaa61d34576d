// The application: the main window is the start-up; when it unloads, or the
// start-up says so, the program ends.
#include "app/fine_a_riposo.h"
#include "app/startup.h"
#include "forms/dialogs/folder_browser_dialog.h"
#include "forms/dialogs/elecli.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/end_signals.h"
#include "platform/ui/qt_backend.h"
#include "reference/accounts/gescambi.h"
#include "reference/geography/agglocalita.h"
#include "reference/geography/aggnazioni.h"
#include "reference/tariff/aggtaric.h"
#include "reference/tariff/gestaric.h"
#include "search/cercaapt.h"
#include "search/cercacli.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication::setApplicationName(QStringLiteral("Vorkan"));
    vk::ui::installQtBackend();
    // Ended by the desktop (logout): the loop ends and the program closes
    // as after USCITA.
    vk::endOnSessionSignals();
    // An engine error that a screen lets out is told, and the program goes on.
    InstallaAvvisoErroriSfuggiti();
    InstallaSfogliaCartelle();
    InstallaElencoClienti();
    InstallaGestioneCambi();
    InstallaAggNazioni();
    InstallaAggLocalita();
    InstallaCercaApt();
    InstallaCercacli();
    InstallaGesTaric();
    InstallaAggTaric();
    // The main window is the last one: hidden forms must not end the program.
    app.setQuitOnLastWindowClosed(false);

    const QStringList argomenti = app.arguments().mid(1);
    Startup principale(argomenti.join(QLatin1Char(' ')));
    principale.allaChiusura = [] { QCoreApplication::exit(0); };
    // VORKAN_BENCH_EXIT_WHEN_IDLE (bench/startup_bench and the install test only): the program
    // ends once its window is shown and it has nothing left to do.
    const bool soloAvvio = qEnvironmentVariableIsSet("VORKAN_BENCH_EXIT_WHEN_IDLE");
    principale.show();
    if (!principale.isLoaded()) return 0;
    std::unique_ptr<FineARiposo> fineARiposo;
    if (QWidget* finestra = soloAvvio ? vk::ui::windowOf(principale) : nullptr) {
        fineARiposo = std::make_unique<FineARiposo>(finestra);
        finestra->update();  // a frame painted after the filter is in place, if one was already
    }
    const int esito = vk::sessionEndRequested() ? 0 : app.exec();
    // The main window's own close, when the loop ended for the desktop's signal.
    if (principale.isLoaded()) principale.unload();
    return esito;
}
