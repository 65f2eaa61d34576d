// The settings file keeps its bytes: a write changes only the bytes of the
// key written, in the file's own encoding and line ends.
#include "platform/core/ini_file.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using vk::test::TempFolder;

namespace {

// "Società" and "€ 5" as the suite's other programs write them (Windows-1252).
const QByteArray kWindows = "[BASE]\r\nDITTA=Societ\xE0 Rossi\r\n; nota \x80 5\r\nSISTEMA=W95\r\n[PATH]\r\nDIRINI=C:\\dati\r\n";

}  // namespace

TEST(IniFile, AFileInTheWindowsCodePageIsReadAndWrittenInIt) {
    TempFolder dir;
    dir.write("VorkanIm.ini", kWindows);
    const QString ini = dir.file("VorkanIm.ini");
    EXPECT_EQ(vk::readIniValue(ini, "base", "ditta"), QStringLiteral("Società Rossi"));

    ASSERT_TRUE(vk::writeIniValue(ini, "BASE", "SISTEMA", QStringLiteral("WNT")));
    QByteArray expected = kWindows;
    expected.replace("SISTEMA=W95", "SISTEMA=WNT");
    EXPECT_EQ(dir.read("VorkanIm.ini"), expected);

    // A value with letters of the code page is written in it; one with a
    // letter outside it is refused, never stored as "?", and changes nothing.
    ASSERT_TRUE(vk::writeIniValue(ini, "BASE", "DITTA", QStringLiteral("Città € ó")));
    expected.replace("DITTA=Societ\xE0 Rossi", "DITTA=Citt\xE0 \x80 \xF3");
    EXPECT_EQ(dir.read("VorkanIm.ini"), expected);
    QString why;
    EXPECT_FALSE(vk::writeIniValue(ini, "BASE", "DITTA", QStringLiteral("Łódź"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("Ł"))) << why.toStdString();
    EXPECT_EQ(dir.read("VorkanIm.ini"), expected);
    EXPECT_EQ(vk::readIniValue(ini, "BASE", "DITTA"), QStringLiteral("Città € ó"));
}

// The encoding is the file's, decided once: an ASCII file (or a new one) is
// the suite's code page, so a letter written here does not make it a mixture
// the other programs misread once they add a byte of their own.
TEST(IniFile, SeveralKeysOfASectionAreReadInTheirOrderFromOneReading) {
    TempFolder dir;
    dir.write("VorkanIm.ini", kWindows);
    const QString ini = dir.file("VorkanIm.ini");
    // Names without regard to case; a key of another section, or none, reads empty.
    EXPECT_EQ(vk::readIniValues(ini, "base", {"sistema", "DIRINI", "Ditta", "MANCA"}),
              (QStringList{QStringLiteral("W95"), QString(), QStringLiteral("Società Rossi"), QString()}));
    EXPECT_EQ(vk::readIniValues(ini, "NESSUNA", {"DITTA"}), QStringList{QString()});
    EXPECT_EQ(vk::readIniValues(dir.file("manca.ini"), "BASE", {"DITTA", "SISTEMA"}), (QStringList{QString(), QString()}));
}

TEST(IniFile, AnAsciiOrNewFileIsWrittenInTheCodePageAndStaysReadable) {
    TempFolder dir;
    dir.write("a.ini", "[A]\nK=v\n");
    ASSERT_TRUE(vk::writeIniValue(dir.file("a.ini"), "A", "K", QStringLiteral("Società")));
    EXPECT_EQ(dir.read("a.ini"), QByteArray("[A]\nK=Societ\xE0\n"));
    // Another program adds a line in the code page: both still read right.
    dir.write("a.ini", dir.read("a.ini") + "L=\x80 5\n");
    EXPECT_EQ(vk::readIniValue(dir.file("a.ini"), "A", "K"), QStringLiteral("Società"));
    EXPECT_EQ(vk::readIniValue(dir.file("a.ini"), "A", "L"), QStringLiteral("€ 5"));

    ASSERT_TRUE(vk::writeIniValue(dir.file("nuovo.ini"), "A", "K", QStringLiteral("è")));
    EXPECT_EQ(dir.read("nuovo.ini"), QByteArray("[A]\nK=\xE8\n"));
    // A UTF-8 file keeps every character.
    dir.write("u.ini", "[A]\nK=Società\n");
    ASSERT_TRUE(vk::writeIniValue(dir.file("u.ini"), "A", "K", QStringLiteral("Łódź")));
    EXPECT_EQ(vk::readIniValue(dir.file("u.ini"), "A", "K"), QStringLiteral("Łódź"));
}

TEST(IniFile, AWriteThatCannotBeMadeIsReportedAndLeavesTheFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through the folder's permissions";
    TempFolder dir;
    dir.write("x.ini", "[A]\nK=v\n");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString why;
    EXPECT_FALSE(vk::writeIniValue(dir.file("x.ini"), "A", "K", QStringLiteral("w"), &why));
    EXPECT_FALSE(why.isEmpty());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(dir.read("x.ini"), QByteArray("[A]\nK=v\n"));
}

// Two programs writing at once: each write reads the file again under the
// lock, so neither loses the other's keys.
TEST(IniFile, TwoProgramsWritingAtOnceLoseNoKey) {
    TempFolder dir;
    const QString ini = dir.file("VorkanIm.ini");
    dir.write("VorkanIm.ini", "[BASE]\nDITTA=ACME\n");
    constexpr int kKeys = 200;
    std::vector<pid_t> children;
    for (const char* section : {"UNO", "DUE"}) {
        const pid_t pid = fork();
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < kKeys; ++i)
                if (!vk::writeIniValue(ini, QLatin1String(section), QStringLiteral("K%1").arg(i), QString::number(i)))
                    ++failed;
            _exit(failed == 0 ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int present = 0;
    for (const char* section : {"UNO", "DUE"})
        for (int i = 0; i < kKeys; ++i)
            present += vk::readIniValue(ini, QLatin1String(section), QStringLiteral("K%1").arg(i)) == QString::number(i);
    EXPECT_EQ(present, 2 * kKeys);
    EXPECT_EQ(vk::readIniValue(ini, "BASE", "DITTA"), QStringLiteral("ACME"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VorkanIm.ini")});
}

TEST(IniFile, AWriteChangesOnlyTheBytesOfItsKey) {
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        std::optional<QString> value;
        QByteArray after;
    };
    const QByteArray bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"mixed line ends and spacing stay", "[A]\r\n  Uno = 1\nDue=2\r\n", "a", "uno", QStringLiteral(" 9"),
         "[A]\r\n  Uno = 9\nDue=2\r\n"},
        {"a byte-order mark stays", bom + "[A]\nK=v\n", "A", "K", QStringLiteral("w"), bom + "[A]\nK=w\n"},
        {"UTF-8 stays UTF-8", "[A]\nK=Società\n", "A", "K", QStringLiteral("è"), "[A]\nK=\xC3\xA8\n"},
        {"a key added to its section takes the file's line end", "[A]\r\nK=v\r\n\r\n[B]\r\n", "A", "N",
         QStringLiteral("n"), "[A]\r\nK=v\r\nN=n\r\n\r\n[B]\r\n"},
        {"a new section after a last line without its end", "[A]\nK=v", "B", "N", QStringLiteral("n"),
         "[A]\nK=v\n\n[B]\nN=n\n"},
        {"an unset value removes its line only", "[A]\nK=v\r\nL=w", "A", "K", std::nullopt, "[A]\nL=w"},
        {"a Windows file gains a key in the code page", "[A]\nK=\xE0\n", "A", "N", QStringLiteral("ù"),
         "[A]\nK=\xE0\nN=\xF9\n"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.write("x.ini", c.before);
        ASSERT_TRUE(vk::writeIniValue(dir.file("x.ini"), QLatin1String(c.section), QLatin1String(c.key), c.value)) << c.name;
        EXPECT_EQ(dir.read("x.ini"), c.after) << c.name;
    }
}
