// The headless side of starting sibling modules: the program a module names,
// what a start that fails returns, and the running copy's recognition.
#include "common/settings_file.h"
#include "common/stato.h"
#include "common/suite_launcher.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(ModuliOpzionali, TheProgramAndAStartThatFailsAreReturnedNotShown) {
    vk::test::TempFolder tmp;
    vk::ScopedMessageBoxes boxes;
    // The module finds its ini file through this global, so it must be set before programma() is
    // asked, and it is cleared at the end to keep the temporary path out of later tests.
    stato::impostazioni.FileIni = tmp.file(QStringLiteral("VorkanIm.ini"));
    tmp.write(QStringLiteral("VorkanIm.ini"), "[BASE]\nDITTA=ab1\n[Quintaro]\nHANDLE= 1\n");
    ModuliOpzionali modulo;
    modulo.nomeProceduraChiamata(QStringLiteral("Quintaro"));
    modulo.nomeProceduraChiamante(QStringLiteral("BASE"));
    // No APPLICATIVI entry: the module's name in the application's folder.
    EXPECT_EQ(modulo.programma(), vk::joinPath(vk::applicationFolder(), QStringLiteral("Quintaro")));

    const QString programma = tmp.file(QStringLiteral("Quintaro"));
    tmp.write(QStringLiteral("Quintaro"), "#!/bin/sh\n");
    QFile::setPermissions(programma, QFile::ReadOwner | QFile::WriteOwner);  // not executable
    // An APPLICATIVI entry under the module's name replaces the default path in the application's
    // folder.
    ScriviValoreIni(stato::impostazioni.FileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Quintaro"), programma);
    EXPECT_EQ(modulo.programma(), programma);
    stato::impostazioni.ParametriModulo = QStringLiteral(" E");
    // The file exists but lacks the execute permission, so the start fails and the notice still
    // says "non trovato". The size is asserted first because avvisi[0] needs an element.
    const QList<Avviso> avvisi = modulo.attivaProcedura(programma);
    ASSERT_EQ(avvisi.size(), 1);
    EXPECT_EQ(avvisi[0].testo, programma + QStringLiteral(" non trovato"));
    EXPECT_EQ(avvisi[0].stile, vk::vbOKOnly);
    EXPECT_EQ(avvisi[0].titolo, QCoreApplication::applicationName());
    // The failed start leaves the module's HANDLE entry reading 1.
    EXPECT_EQ(LeggiIni(stato::impostazioni.FileIni, QStringLiteral("Quintaro"), QStringLiteral("HANDLE")), QStringLiteral("1"));
    // The parameters are used up even by a start that fails, so they cannot reach the next module
    // started.
    EXPECT_TRUE(stato::impostazioni.ParametriModulo.isEmpty());
    EXPECT_TRUE(boxes.shown().empty());
    stato::impostazioni.FileIni.clear();
}

TEST(ProcessoEsegueProgramma, OwnProcessAndOthers) {
    // On Linux this link points to the executable of the running process, which gives a path sure
    // to match its own pid.
    const QString proprio = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    EXPECT_TRUE(ProcessoEsegueProgramma(::getpid(), proprio));
    // A live pid is not enough: the process must be running the given program, since the system
    // can reuse a pid for another one.
    EXPECT_FALSE(ProcessoEsegueProgramma(::getpid(), QStringLiteral("/usr/bin/Clienti")));
    // Zero and negative numbers name no single process, and they are refused even with a path that
    // would match.
    EXPECT_FALSE(ProcessoEsegueProgramma(0, proprio));
    EXPECT_FALSE(ProcessoEsegueProgramma(-5, proprio));
}

}  // namespace
