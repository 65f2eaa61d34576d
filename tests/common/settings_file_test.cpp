/*
 * Reads and writes single keys of an ini file in a temporary folder and checks both the values
 * read back and the raw bytes left on disk. Reading answers with a text in every case tried, while
 * writing returns a notice that tests as false on success. Each test builds its own file, so none
 * depends on another's writes.
 */
#include "common/settings_file.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using vk::test::TempFolder;

TEST(SettingsFile, ReadsWithoutRegardToCaseAndMissingMeansEmpty) {
    TempFolder dir;
    const QString long120 = QString(120, QLatin1Char('x'));
    dir.write("VorkanIm.ini", "; intestazione\n[BASE]\nDitta=ACME\nVUOTA=\n[path]\nDIRINI=/dati/\nLUNGA=" +
                                  long120.toUtf8() + "\n");
    const QString ini = dir.file("VorkanIm.ini");
    EXPECT_EQ(LeggiIni(ini, "base", "DITTA"), QStringLiteral("ACME"));
    EXPECT_EQ(LeggiIni(ini, "PATH", "dirini"), QStringLiteral("/dati/"));
    // A key with no value, a missing key, a missing section and a missing file all read alike, so
    // a caller cannot tell them apart by the result.
    EXPECT_EQ(LeggiIni(ini, "BASE", "VUOTA"), QString());
    EXPECT_EQ(LeggiIni(ini, "BASE", "MANCA"), QString());
    EXPECT_EQ(LeggiIni(ini, "MANCA", "DITTA"), QString());
    EXPECT_EQ(LeggiIni(dir.file("manca.ini"), "BASE", "DITTA"), QString());
    // Values are read whole, however long.
    EXPECT_EQ(LeggiIni(ini, "PATH", "LUNGA"), long120);
}

// An empty QString and std::nullopt are different requests: the first writes the key with nothing
// after the equals sign, the second removes its line. Removing a key that is not there, such as
// MAI, leaves the other entries alone.
TEST(SettingsFile, WritingKeepsEverythingElseAndUnsetRemovesTheKey) {
    TempFolder dir;
    dir.write("VorkanIm.ini",
              "; commento in testa\n[BASE]\n; la ditta\nDITTA=ACME\nSISTEMA=W95\n[ALTRO]\nchiave=valore\nriga senza uguale\n");
    const QString ini = dir.file("VorkanIm.ini");
    ScriviValoreIni(ini, "base", "sistema", QStringLiteral("WNT"));
    ScriviValoreIni(ini, "NUOVA", "K", QString());
    ScriviValoreIni(ini, "BASE", "DITTA", std::nullopt);
    ScriviValoreIni(ini, "BASE", "MAI", std::nullopt);

    EXPECT_EQ(LeggiIni(ini, "BASE", "SISTEMA"), QStringLiteral("WNT"));
    EXPECT_EQ(LeggiIni(ini, "BASE", "DITTA"), QString());
    EXPECT_EQ(LeggiIni(ini, "ALTRO", "chiave"), QStringLiteral("valore"));
    const QByteArray text = dir.read("VorkanIm.ini");
    EXPECT_TRUE(text.contains("; commento in testa"));
    EXPECT_TRUE(text.contains("riga senza uguale"));
    // The search is case-sensitive, so the comment "; la ditta" does not match and only the
    // removed key would.
    EXPECT_FALSE(text.contains("DITTA"));
    EXPECT_TRUE(text.contains("K=")) << "an empty value keeps its key";
    // The write asked for "sistema" in section "base", yet the file's own spelling is still there,
    // once: the existing line was changed in place.
    EXPECT_EQ(text.count("SISTEMA"), 1);

    // A new file is created on the first write.
    ScriviValoreIni(dir.file("nuovo.ini"), "S", "K", QStringLiteral("v"));
    EXPECT_EQ(LeggiIni(dir.file("nuovo.ini"), "s", "k"), QStringLiteral("v"));
}

// A write that cannot be made returns the operator's message, and the file
// stays; nothing is shown here.
TEST(SettingsFile, AWriteThatCannotBeMadeIsReturnedAndChangesNothing) {
    TempFolder dir;
    dir.write("VorkanIm.ini", "[BASE]\nDITTA=ACME\n");
    const QString ini = dir.file("VorkanIm.ini");
    vk::ScopedMessageBoxes boxes;
    const Avviso rifiutata = ScriviValoreIni(ini, "BASE", "DITTA", QStringLiteral("Łódź"));  // not in the file's code page
    EXPECT_TRUE(rifiutata.testo.startsWith(QStringLiteral("IMPOSSIBILE SCRIVERE DITTA NEL FILE ") + ini + QLatin1Char('\n')))
        << rifiutata.testo.toStdString();
    // The right-hand side is the length of the fixed wording, path and line break alone, so a
    // longer text proves that a reason follows.
    EXPECT_GT(rifiutata.testo.size(), (QStringLiteral("IMPOSSIBILE SCRIVERE DITTA NEL FILE \n") + ini).size());  // and why
    EXPECT_EQ(rifiutata.stile, vk::vbOKOnly | vk::vbCritical);
    EXPECT_EQ(rifiutata.titolo, QStringLiteral("VORKAN - ERRORE"));
    EXPECT_EQ(dir.read("VorkanIm.ini"), QByteArray("[BASE]\nDITTA=ACME\n"));
    // The same key can be written once the text fits the code page. The à is stored as the single
    // byte E0, not as the two bytes of UTF-8.
    EXPECT_FALSE(ScriviValoreIni(ini, "BASE", "DITTA", QStringLiteral("Società")));
    EXPECT_EQ(dir.read("VorkanIm.ini"), QByteArray("[BASE]\nDITTA=Societ\xE0\n"));
    EXPECT_TRUE(boxes.shown().empty());
}
