// The settings file keeps its bytes: a write changes only the bytes of the
// key written, in the file's own encoding and line ends.
#include "platform/core/ini_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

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

    // A value with letters of the code page is written in it; one outside it becomes "?".
    ASSERT_TRUE(vk::writeIniValue(ini, "BASE", "DITTA", QStringLiteral("Città € Łódź")));
    expected.replace("DITTA=Societ\xE0 Rossi", "DITTA=Citt\xE0 \x80 ?\xF3""d?");
    EXPECT_EQ(dir.read("VorkanIm.ini"), expected);
    EXPECT_EQ(vk::readIniValue(ini, "BASE", "DITTA"), QStringLiteral("Città € ?ód?"));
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
