// Prints hold declarations: their folder and files are their owner's alone,
// whatever the umask and however the folder was left by an older run.
#include "platform/core/paths.h"
#include "print/canale_stampa.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using vk::test::TempFolder;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

}  // namespace

TEST(PrintFiles, ThePrintFolderAndAPdfPrintedIntoItAreTheOwnersAlone) {
    TempFolder home;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const mode_t mask = ::umask(022);
    // A folder left open to others (by an older run, or made by hand).
    ASSERT_TRUE(QDir().mkpath(home.file("vorkan/stampe")));
    ::chmod(QFile::encodeName(home.file("vorkan/stampe")).constData(), 0755);
    const QString folder = vk::workingFolder();
    EXPECT_EQ(modeOf(folder), mode_t(0700));

    CanaleStampa c("S", "W95");
    c.ImpostaPagina(10, 72, TipoSequenzeStampante{}, "");
    c.ScriviPagina({RigaPagina{"PRIMA"}}, 0);
    const QString pdf = folder + QStringLiteral("bolla.pdf");
    EXPECT_TRUE(DisegnaPagine(c.pagineOggetto(), QString(), pdf));
    EXPECT_TRUE(QFile(pdf).size() > 0);
    EXPECT_EQ(modeOf(pdf), mode_t(0600));
    // One printed again over a file that others could read.
    ::chmod(QFile::encodeName(pdf).constData(), 0644);
    EXPECT_TRUE(DisegnaPagine(c.pagineOggetto(), QString(), pdf));
    EXPECT_EQ(modeOf(pdf), mode_t(0600));

    ::umask(mask);
    if (before.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", before);
}

// Under umask 000 every folder the program makes on the way to the print
// folder is its owner's alone (no account could swap one of them), and the
// program's own folder left open by an older run is closed; a company's
// folders are its owner's and group's. A folder that cannot be made is told.
TEST(PrintFiles, EveryFolderMadeOnTheWayIsTheOwnersAloneWhateverTheUmask) {
    TempFolder home;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    const mode_t mask = ::umask(0);
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.file(".local/share")));
    QString failure;
    EXPECT_EQ(vk::workingFolder(&failure), home.file(".local/share/vorkan/stampe/"));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (const char* folder : {".local", ".local/share", ".local/share/vorkan", ".local/share/vorkan/stampe"})
        EXPECT_EQ(modeOf(home.file(folder)), mode_t(0700)) << folder;

    // The program's folder opened to all by an older run.
    ::chmod(QFile::encodeName(home.file(".local/share/vorkan")).constData(), 0777);
    vk::workingFolder();
    EXPECT_EQ(modeOf(home.file(".local/share/vorkan")), mode_t(0700));

    EXPECT_TRUE(vk::makeCompanyFolder(home.file("ditte/ACME")));
    EXPECT_EQ(modeOf(home.file("ditte")), mode_t(0770));
    EXPECT_EQ(modeOf(home.file("ditte/ACME")), mode_t(0770));

    // Where a file stands in the way, the failure names the folder.
    home.write("occupato", "x");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.file("occupato/share")));
    failure.clear();
    vk::workingFolder(&failure);
    EXPECT_TRUE(failure.startsWith(home.file("occupato/share"))) << failure.toStdString();
    EXPECT_FALSE(vk::makeCompanyFolder(home.file("occupato/ACME")));

    ::umask(mask);
    if (before.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", before);
}
