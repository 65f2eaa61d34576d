// File-error messages, numbered files, the existence look-up, the
// folder-browse service and the small path helpers; none shows a box.
#include "common/file_helpers.h"
#include "common/folder_browser.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <gtest/gtest.h>

namespace {

using vk::ScopedMessageBoxes;

TEST(AvvisoErroreArchivio, MessagesAndButtons) {
    struct Caso {
        int16_t errore;
        const char* testo;
        int pulsanti;
    };
    const Caso casi[] = {
        {52, "Il nome dell'archivio non è corretto.", vk::vbOKOnly},
        {64, "Il nome dell'archivio non è corretto.", vk::vbOKOnly},
        {54, "L'archivio non si può aprire per quel tipo di accesso.", vk::vbOKOnly},
        {55, "L'archivio è già aperto.", vk::vbRetryCancel},
        {57, "Errore di I/O sul DEVICE del file   C:", vk::vbRetryCancel},
        {61, "Non c'è più spazio sul disco   C:", vk::vbRetryCancel},
        {62, "L'archivio ha un fine-file non standard,\no è stata fatta una lettura oltre la fine.", vk::vbOKOnly},
        {68, "Questo device non e' utilizzabile   C:", vk::vbOKOnly},
        {71, "Il disco non è pronto   C:", vk::vbRetryCancel},
        {75, "Errore di accesso al percorso/file", vk::vbOKOnly},
        {76, "Questo percorso non esiste.", vk::vbRetryCancel},
    };
    // The drive "C:" is taken from this path and put after the messages for 57, 61, 68 and 71; the
    // others do not name it. The title carries the whole path in each case.
    const QString percorso = QStringLiteral("C:\\DATI\\STAMPA.TXT");
    for (const auto& c : casi) {
        const Avviso avviso = AvvisoErroreArchivio(c.errore, percorso);
        EXPECT_EQ(avviso.testo, QString::fromUtf8(c.testo)) << c.errore;
        EXPECT_EQ(avviso.titolo, QStringLiteral("Errori su  C:\\DATI\\STAMPA.TXT"));
        // The style joins the buttons and the exclamation icon in one number, so both are checked
        // at once.
        EXPECT_EQ(avviso.stile, c.pulsanti | vk::vbExclamation) << c.errore;
    }
    // Other numbers have no box.
    EXPECT_FALSE(AvvisoErroreArchivio(53, QStringLiteral("/tmp/x")));
    // An error without a message gives an Avviso that tests as false, which callers can check
    // before showing a box.
    EXPECT_FALSE(AvvisoErroreArchivio(0, QStringLiteral("/tmp/x")));
    // A Linux path names the mount point of its nearest existing folder.
    vk::test::TempFolder tmp;
    // The folder "manca" does not exist, so the search climbs to the temporary folder and names
    // the root of the volume that holds it.
    EXPECT_EQ(AvvisoErroreArchivio(71, tmp.file(QStringLiteral("manca/x.txt"))).testo,
              QStringLiteral("Il disco non è pronto   ") + QStorageInfo(tmp.path()).rootPath());
}

TEST(NomeArchivioValido, ReservedCharactersAndEmptyNames) {
    // One reserved character at a time, placed in the file's name and not in its folder.
    for (const char* nome : {"a?b", "a]b", "a[b", "a*b", "a;b", "a<b", "a=b", "a>b"})
        EXPECT_FALSE(NomeArchivioValido(QStringLiteral("/tmp/") + QLatin1String(nome))) << nome;
    EXPECT_FALSE(NomeArchivioValido(QString()));
    EXPECT_TRUE(NomeArchivioValido(QStringLiteral("/tmp/stampa-1.txt")));
}

// The open files are kept by number outside the fixture, so one left open would change what the
// next test finds free.
class ApriArchivioNumeratoTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Covers more numbers than the tests open, so a test that stops halfway leaves nothing
        // behind.
        for (int16_t n = 1; n <= 20; ++n) ChiudiArchivio(n);
        EXPECT_TRUE(boxes.shown().empty());
    }
    vk::test::TempFolder tmp;
    ScopedMessageBoxes boxes;
};

// The arguments are the path, the number, the mode and the record length. Mode 1 replaces the
// content, 3 adds at the end, 2 reads, and 4 keeps the given record length.
TEST_F(ApriArchivioNumeratoTest, Modes) {
    const QString f = tmp.file(QStringLiteral("stampa.txt"));
    tmp.write(QStringLiteral("stampa.txt"), "vecchio");
    ASSERT_EQ(ApriArchivioNumerato(f, 1, 1, 1), 0);  // replaced
    ArchivioAperto(1)->write("nuovo\n");
    // Closing comes before reading the file back, since text still buffered would not be on the
    // disk.
    ChiudiArchivio(1);
    EXPECT_EQ(tmp.read(QStringLiteral("stampa.txt")), QByteArray("nuovo\n"));

    ASSERT_EQ(ApriArchivioNumerato(f, 2, 3, 1), 0);
    ArchivioAperto(2)->write("altro\n");
    ChiudiArchivio(2);
    ASSERT_EQ(ApriArchivioNumerato(f, 3, 2, 1), 0);
    EXPECT_EQ(ArchivioAperto(3)->readAll(), QByteArray("nuovo\naltro\n"));
    ChiudiArchivio(3);

    const QString b = tmp.file(QStringLiteral("dati.bin"));
    ASSERT_EQ(ApriArchivioNumerato(b, 4, 4, 128), 0);
    EXPECT_EQ(LunghezzaRecordArchivio(4), 128);
    ASSERT_EQ(ApriArchivioNumerato(tmp.file(QStringLiteral("raw.bin")), 5, 5, 1), 0);
    EXPECT_TRUE(QFile::exists(b));
    // Numbers 4 and 5 are still open, but 1 to 3 were closed, so the lowest free one is 1.
    EXPECT_EQ(ArchivioLibero(), 1);
}

// Each failure is the classic number, for the caller's box; nothing opens.
TEST_F(ApriArchivioNumeratoTest, FailuresAreReturnedAsTheirNumbers) {
    // Stays open for the whole test: it makes the first case fail with 55, and it is why 2 is the
    // first free number at the end.
    ASSERT_EQ(ApriArchivioNumerato(tmp.file(QStringLiteral("uno.txt")), 1, 1, 1), 0);
    struct Caso {
        QString percorso;
        int16_t numero, modo, atteso;
    };
    const Caso casi[] = {
        {tmp.file(QStringLiteral("altro.txt")), 1, 1, 55},       // number in use
        {tmp.file(QStringLiteral("altro.txt")), 0, 1, 52},       // numbers run from 1
        {tmp.file(QStringLiteral("altro.txt")), 512, 1, 52},     // to 511
        {tmp.file(QStringLiteral("altro.txt")), 6, 9, 54},       // no such mode
        {tmp.path(), 6, 1, 75},                                  // a folder
        {tmp.file(QStringLiteral("manca/stampa.txt")), 6, 1, 76},  // a missing folder
        {tmp.file(QStringLiteral("manca.txt")), 6, 2, 53},       // input from a missing file
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(ApriArchivioNumerato(c.percorso, c.numero, c.modo, 1), c.atteso) << c.percorso.toStdString() << " " << c.numero;
        // The cases that get as far as a valid number use 6, which must still be free after each
        // failure.
        EXPECT_EQ(ArchivioAperto(6), nullptr);
    }
    // A refused number or mode must be noticed before the file is created, or an empty altro.txt
    // would be left behind.
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("altro.txt"))));
    EXPECT_EQ(ArchivioLibero(), 2);
}

TEST(CercaArchivio, ExactPathsFoldersAndFailingLookUps) {
    vk::test::TempFolder tmp;
    ScopedMessageBoxes boxes;
    tmp.write(QStringLiteral("a1b.txt"), "x");
    tmp.write(QStringLiteral("c?d.txt"), "x");
    QDir().mkpath(tmp.file(QStringLiteral("cartella")));
    // A link to itself: the look-up fails without the file being absent.
    QFile::link(tmp.file(QStringLiteral("giro")), tmp.file(QStringLiteral("giro")));

    struct Caso {
        QString percorso;
        // With 0 a folder does not count as found; with kAttributoCartella both folders and plain
        // files do.
        int16_t attributi;
        bool atteso;
        // Plain absence is no error and gives 0, even when a folder on the way is missing or is
        // really a file. Only a look-up that cannot be carried out gives a number.
        int16_t errore;
    };
    const Caso casi[] = {
        {tmp.file(QStringLiteral("a1b.txt")), 0, true, 0},
        {tmp.file(QStringLiteral("a?b.txt")), 0, false, 0},  // no wildcards
        {tmp.file(QStringLiteral("a*")), 0, false, 0},
        {tmp.file(QStringLiteral("c?d.txt")), 0, true, 0},
        {tmp.file(QStringLiteral("manca.txt")), 0, false, 0},
        {tmp.file(QStringLiteral("manca/a1b.txt")), 0, false, 0},
        {tmp.file(QStringLiteral("a1b.txt/x")), 0, false, 0},
        {tmp.file(QStringLiteral("cartella")), 0, false, 0},
        {tmp.file(QStringLiteral("cartella")), kAttributoCartella, true, 0},
        {tmp.file(QStringLiteral("a1b.txt")), kAttributoCartella, true, 0},
        {QString(), 0, false, 0},
        {QStringLiteral("   "), 16, false, 0},
        {tmp.file(QStringLiteral("giro")), 0, false, 75},
        {tmp.file(QString(300, QLatin1Char('x'))), 0, false, 52},  // a name too long
    };
    for (const auto& c : casi) {
        // Starts at a value no case expects, so the function has to set it even when the file is
        // found.
        int16_t errore = -1;
        EXPECT_EQ(CercaArchivio(c.percorso, c.attributi, errore), c.atteso) << c.percorso.toStdString();
        EXPECT_EQ(errore, c.errore) << c.percorso.toStdString();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// A mark after the first character is what makes the path lose its marks; with a mark in first
// place alone the path comes back untouched.
TEST(SenzaVirgolette, APathInQuotationMarksLosesThem) {
    EXPECT_EQ(SenzaVirgolette(QStringLiteral("\"/tmp/a b.txt\"")), QStringLiteral("/tmp/a b.txt"));
    EXPECT_EQ(SenzaVirgolette(QStringLiteral("x\"/tmp/a.txt")), QStringLiteral("/tmp/a.txt"));  // the first character goes whatever it is
    EXPECT_EQ(SenzaVirgolette(QStringLiteral("\"\"")), QString());
    EXPECT_EQ(SenzaVirgolette(QStringLiteral("\"/tmp/a.txt")), QStringLiteral("\"/tmp/a.txt"));  // a mark at the start only
    EXPECT_EQ(SenzaVirgolette(QStringLiteral("/tmp/a.txt")), QStringLiteral("/tmp/a.txt"));
}

// Both kinds of slash end the folder part. A path ending in a slash has no name and gives an empty
// text, and a name shorter than three characters is given whole.
TEST(PrefissoNomeFile, FirstThreeCharactersOfTheName) {
    struct Caso {
        const char* percorso;
        const char* atteso;
    };
    const Caso casi[] = {
        {"/home/u/stampe/IMC0001230045", "IMC"},
        {"C:\\STAMPE\\IMB001", "IMB"},
        {"/home/u/stampe/", ""},
        {"/home/u/AB", "AB"},
        {"ABCDE", "ABC"},
        {"", ""},
    };
    for (const auto& c : casi) EXPECT_EQ(PrefissoNomeFile(QString::fromLatin1(c.percorso)), QString::fromLatin1(c.atteso));
}

// The folder set with or without its own final slash must give the same result, with no doubled
// slash.
TEST(CartellaWindows, TheSettingsFolderWithATrailingSlash) {
    const QByteArray prima = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(CartellaWindows(), QStringLiteral("/srv/config/vorkan/"));
    qputenv("XDG_CONFIG_HOME", "/srv/config/");
    EXPECT_EQ(CartellaWindows(), QStringLiteral("/srv/config/vorkan/"));
    // An empty value is treated as not set, so the variable is removed and later tests do not see
    // an empty one.
    if (prima.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", prima);
}

class CartellaScritta : public FolderBrowser {
public:
    QString risposta;
    QString inizio, titolo;
    int chiamate = 0;
    QString chooseFolder(QWidget*, const QString& startFolder, const QString& title) override {
        ++chiamate;
        inizio = startFolder;
        titolo = title;
        return risposta;
    }
};

TEST(SfogliaCartella, GoesThroughTheInstalledService) {
    const QString titolo = QStringLiteral("Seleziona la Cartella desiderata");
    // Having no service and cancelling look the same to the caller: an empty path. This must run
    // before a service is installed.
    EXPECT_EQ(SfogliaCartella(nullptr, QStringLiteral("/tmp"), titolo), QString());  // none installed: cancelled

    CartellaScritta servizio;
    // The service is a local variable installed by its address, so it has to be removed at the end
    // of the test, before it is destroyed.
    setFolderBrowser(&servizio);
    servizio.risposta = QStringLiteral("/home/u/pdf");
    EXPECT_EQ(SfogliaCartella(nullptr, QStringLiteral("/home/u"), titolo), QStringLiteral("/home/u/pdf"));
    EXPECT_EQ(servizio.inizio, QStringLiteral("/home/u"));
    EXPECT_EQ(servizio.titolo, titolo);

    servizio.risposta.clear();  // cancelled
    EXPECT_EQ(SfogliaCartella(nullptr, QStringLiteral("   "), titolo), QString());
    EXPECT_EQ(servizio.inizio, QString());  // a blank start preselects nothing
    // The call made before the service was installed is not counted, while the one with a blank
    // start is.
    EXPECT_EQ(servizio.chiamate, 2);
    setFolderBrowser(nullptr);
}

}  // namespace
