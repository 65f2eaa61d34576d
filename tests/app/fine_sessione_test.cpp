// The program itself, started on the demo company as an office starts it and
// ended by the desktop at logout (SIGTERM, SIGHUP): it ends normally, as
// after a close, rather than being killed where it stands.
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_company.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Whether the process catches the signal yet (its handler in place).
bool catturato(qint64 pid, int segnale) {
    QFile stato(QStringLiteral("/proc/%1/status").arg(pid));
    if (!stato.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& riga : stato.readAll().split('\n'))
        if (riga.startsWith("SigCgt:")) return (riga.mid(7).trimmed().toULongLong(nullptr, 16) >> (segnale - 1)) & 1;
    return false;
}

}  // namespace

TEST(FineSessione, TheProgramEndedByTheDesktopEndsNormally) {
    vk::test::TempFolder cartella;
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file(QStringLiteral("demo")), &errore)) << errore.toStdString();
    for (const int segnale : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(segnale);
        QProcess programma;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), cartella.file(QStringLiteral("config")));
        ambiente.insert(QStringLiteral("XDG_DATA_HOME"), cartella.file(QStringLiteral("data")));
        programma.setProcessEnvironment(ambiente);
        programma.start(QStringLiteral(VORKAN_PROGRAM), {QStringLiteral("I"), percorsiAziendaDemo(cartella.file(QStringLiteral("demo"))).fileIni});
        ASSERT_TRUE(programma.waitForStarted(10000));
        QElapsedTimer attesa;
        attesa.start();
        while (!catturato(programma.processId(), segnale) && attesa.elapsed() < 20000) QThread::msleep(10);
        ASSERT_TRUE(catturato(programma.processId(), segnale));
        QThread::msleep(300);  // the main window up
        ::kill(pid_t(programma.processId()), segnale);
        ASSERT_TRUE(programma.waitForFinished(20000));
        EXPECT_EQ(programma.exitStatus(), QProcess::NormalExit) << programma.readAllStandardError().toStdString();
        EXPECT_EQ(programma.exitCode(), 0);
    }
}
