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
