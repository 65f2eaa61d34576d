// The desktop ending the program (SIGTERM) while a modal form is up: every
// event loop ends, the modal form's included, and the form that is then
// unloaded, as its caller does after it, goes without harm. In a program of
// its own: once the application's loops are told to end, no other loop of
// that program runs again.
#include "platform/core/end_signals.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_backend.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

using namespace vk::ui;

namespace {

const char* kModale = "VORKAN_FINE_CON_MODALE";

}  // namespace

TEST(SessionEnd, ASignalWhileAModalFormIsUpEndsTheProgramNormally) {
    if (qEnvironmentVariableIsSet(kModale)) {
        installQtBackend();
        vk::endOnSessionSignals();
        Form f("Fsalta");
        f.resize(3000, 2000);
        f.add<TextBox>("Text1");
        QTimer::singleShot(100, [] { std::raise(SIGTERM); });
        f.showModal();
        const bool ancora = f.isLoaded();
        f.unload();
        std::cout << "\nFINE " << ancora << ' ' << vk::sessionEndRequested() << std::endl;
        setBackend(nullptr);
        return;
    }
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QLatin1String(kModale), QStringLiteral("1"));
    p.setProcessEnvironment(ambiente);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=SessionEnd.ASignalWhileAModalFormIsUpEndsTheProgramNormally")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString uscita = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0);
    // The modal loop ended with the form still up, and the signal was taken.
    EXPECT_TRUE(uscita.contains(QStringLiteral("FINE 1 1"))) << uscita.toStdString();
}
