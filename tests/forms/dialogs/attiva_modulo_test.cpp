// Starting sibling modules and finding the copy that still runs, as the
// screens' commands do it: the boxes the operator gets.
#include "common/settings_file.h"
#include "common/stato.h"
#include "common/suite_launcher.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <unistd.h>

namespace {

// A stand-in module: it logs its arguments, one line per start, and runs
// until it is told to stop.
const QByteArray kModulo =
    "#!/bin/sh\n"
    "echo \"$#|$*\" >> \"$0.log\"\n"
    "trap 'exit 0' TERM\n"
    "while :; do sleep 1; done\n";

class AttivaModuloTest : public ::testing::Test {
protected:
    void SetUp() override {
        stato::impostazioni.FileIni = tmp.file(QStringLiteral("VorkanIm.ini"));
        tmp.write(QStringLiteral("VorkanIm.ini"), "[BASE]\nDITTA=ab1\n");
        stato::impostazioni.ParametriModulo.clear();
    }
    void TearDown() override {
        for (qint64 pid : avviati) ::kill(pid_t(pid), SIGTERM);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join(QLatin1Char('\n')).toStdString();
        stato::impostazioni.FileIni.clear();
        stato::impostazioni.ParametriModulo.clear();
    }

    // A module program in the temporary folder, named in APPLICATIVI.
    QString modulo(const QString& nome) {
        const QString percorso = tmp.file(nome);
        tmp.write(nome, kModulo);
        QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ScriviIni(stato::impostazioni.FileIni, QStringLiteral("APPLICATIVI"), nome, percorso);
        return percorso;
    }
    QString ini(const QString& sezione, const QString& chiave) { return LeggiIni(stato::impostazioni.FileIni, sezione, chiave); }
    qint64 handle(const QString& nome) {
        const qint64 pid = ini(nome, QStringLiteral("HANDLE")).trimmed().toLongLong();
        if (pid > 0 && pid != ::getpid()) avviati.insert(pid);
        return pid;
    }
    // The starts logged so far, waiting a little for the expected count.
    QStringList avvii(const QString& programma, int attesi) {
        QElapsedTimer t;
        t.start();
        QStringList righe;
        do {
            QFile log(programma + QStringLiteral(".log"));
            righe.clear();
            if (log.open(QIODevice::ReadOnly))
                righe = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (righe.size() >= attesi) break;
            QThread::msleep(20);
        } while (t.elapsed() < 5000);
        return righe;
    }

    vk::test::TempFolder tmp;
    vk::ScopedMessageBoxes boxes;
    std::set<qint64> avviati;
};

TEST_F(AttivaModuloTest, MissingProgramShowsNonTrovatoAndForgetsTheCompany) {
    ScriviIni(stato::impostazioni.FileIni, QStringLiteral("Fermuto"), QStringLiteral("DITTA"), QStringLiteral("AB1"));
    stato::impostazioni.ParametriModulo = QStringLiteral(" I");
    boxes.expect(QStringLiteral("Fermuto non trovato"));
    AttivaModulo(QStringLiteral("Fermuto"));  // no APPLICATIVI entry, none in the application's folder
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Fermuto non trovato"));
    EXPECT_EQ(boxes.shown().back().buttons, vk::vbOKOnly);
    EXPECT_EQ(ini(QStringLiteral("Fermuto"), QStringLiteral("DITTA")), QString());
    EXPECT_EQ(ini(QStringLiteral("Fermuto"), QStringLiteral("HANDLE")), QString());
    EXPECT_TRUE(stato::impostazioni.ParametriModulo.isEmpty());

    // A blank entry is not replaced by the default: it fails the same way.
    ScriviIni(stato::impostazioni.FileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Quintaro"), QStringLiteral("   "));
    boxes.expect(QStringLiteral("Quintaro non trovato"));
    AttivaModulo(QStringLiteral("Quintaro"));
}

TEST_F(AttivaModuloTest, LaunchesOnceThenFindsTheRunningCopy) {
    const QString programma = modulo(QStringLiteral("Clienti"));
    stato::impostazioni.ParametriModulo = QStringLiteral(" I");
    AttivaModulo(QStringLiteral("Clienti"));
    EXPECT_TRUE(stato::impostazioni.ParametriModulo.isEmpty());
    const qint64 pid = handle(QStringLiteral("Clienti"));
    ASSERT_GT(pid, 0);
    // Written with a blank in the sign position of a positive number.
    EXPECT_TRUE(tmp.read(QStringLiteral("VorkanIm.ini")).contains(QStringLiteral("HANDLE= %1\n").arg(pid).toLatin1()));
    EXPECT_EQ(ini(QStringLiteral("Clienti"), QStringLiteral("DITTA")), QStringLiteral("AB1"));
    EXPECT_EQ(avvii(programma, 1), QStringList{QStringLiteral("1|I")});
    EXPECT_TRUE(ProcessoEsegueProgramma(pid, programma));

    // Running for the same company (letter case aside): nothing new starts.
    ScriviIni(stato::impostazioni.FileIni, QStringLiteral("Clienti"), QStringLiteral("DITTA"), QStringLiteral("ab1"));
    stato::impostazioni.ParametriModulo = QStringLiteral("I 42");
    AttivaModulo(QStringLiteral("Clienti"));
    EXPECT_TRUE(stato::impostazioni.ParametriModulo.isEmpty());
    EXPECT_EQ(handle(QStringLiteral("Clienti")), pid);
    EXPECT_EQ(ini(QStringLiteral("Clienti"), QStringLiteral("DITTA")), QStringLiteral("AB1"));
    QThread::msleep(200);
    EXPECT_EQ(avvii(programma, 1).size(), 1);

    // Another company: a new copy for this one, even though the old one runs.
    ScriviIni(stato::impostazioni.FileIni, QStringLiteral("BASE"), QStringLiteral("DITTA"), QStringLiteral("zz9"));
    stato::impostazioni.ParametriModulo = QStringLiteral("I 42");
    AttivaModulo(QStringLiteral("Clienti"));
    const qint64 secondo = handle(QStringLiteral("Clienti"));
    EXPECT_NE(secondo, pid);
    EXPECT_EQ(ini(QStringLiteral("Clienti"), QStringLiteral("DITTA")), QStringLiteral("ZZ9"));
    EXPECT_EQ(avvii(programma, 2), (QStringList{QStringLiteral("1|I"), QStringLiteral("2|I 42")}));
}

TEST_F(AttivaModuloTest, ARecordedIdIsTrustedOnlyWhileItRunsTheSameProgram) {
    const QString programma = modulo(QStringLiteral("Pralvine"));
    ScriviIni(stato::impostazioni.FileIni, QStringLiteral("Pralvine"), QStringLiteral("DITTA"), QStringLiteral("AB1"));
    // An id that no process holds, this test program's own id (another
    // program), and a hand-edited text that is no id at all.
    qint64 libero = 4000000;
    while (QFile::exists(QStringLiteral("/proc/%1").arg(libero))) ++libero;
    const QString ids[] = {QStringLiteral(" %1").arg(libero), QStringLiteral(" %1").arg(::getpid()),
                           QStringLiteral("abc")};
    int attesi = 0;
    for (const QString& id : ids) {
        ScriviIni(stato::impostazioni.FileIni, QStringLiteral("Pralvine"), QStringLiteral("HANDLE"), id);
        AttivaModulo(QStringLiteral("Pralvine"));
        ++attesi;
        const qint64 pid = handle(QStringLiteral("Pralvine"));
        EXPECT_NE(QStringLiteral(" %1").arg(pid), id);
        EXPECT_NE(pid, 0);
        EXPECT_TRUE(ProcessoEsegueProgramma(pid, programma));
        EXPECT_EQ(avvii(programma, attesi).size(), attesi) << id.toStdString();
        EXPECT_EQ(avvii(programma, attesi).constLast(), QStringLiteral("0|"));  // no arguments
    }
}

TEST_F(AttivaModuloTest, StartRefusedOrQuotedPath) {
    const QString programma = modulo(QStringLiteral("Quintaro"));
    QFile::setPermissions(programma, QFile::ReadOwner | QFile::WriteOwner);  // not executable
    ScriviIni(stato::impostazioni.FileIni, QStringLiteral("Quintaro"), QStringLiteral("HANDLE"), QStringLiteral(" 1"));
    stato::impostazioni.ParametriModulo = QStringLiteral(" E");
    boxes.expect(programma + QStringLiteral(" non trovato"));
    AttivaModulo(QStringLiteral("Quintaro"));
    EXPECT_EQ(ini(QStringLiteral("Quintaro"), QStringLiteral("HANDLE")), QStringLiteral("1"));  // kept
    EXPECT_EQ(ini(QStringLiteral("Quintaro"), QStringLiteral("DITTA")), QStringLiteral("AB1"));
    EXPECT_TRUE(stato::impostazioni.ParametriModulo.isEmpty());

    // A path in quotation marks is started without them.
    const QString fermuto = modulo(QStringLiteral("Fermuto"));
    ScriviIni(stato::impostazioni.FileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Fermuto"), QLatin1Char('"') + fermuto + QLatin1Char('"'));
    AttivaModulo(QStringLiteral("Fermuto"));
    EXPECT_TRUE(ProcessoEsegueProgramma(handle(QStringLiteral("Fermuto")), fermuto));
    EXPECT_EQ(avvii(fermuto, 1).size(), 1);
}

}  // namespace
