// File errors with their retry decision, numbered files, the existence test,
// the folder-browse service and the small path helpers.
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

QString Problemi(const ScopedMessageBoxes& boxes) { return boxes.problems().join(QLatin1Char('\n')); }

TEST(ErroreArchivio, MessagesButtonsAndDecision) {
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
    const QString percorso = QStringLiteral("C:\\DATI\\STAMPA.TXT");
    for (const auto& c : casi) {
        const bool riprova = c.pulsanti == vk::vbRetryCancel;
        ScopedMessageBoxes boxes;
        boxes.expect(QString(), riprova ? vk::vbRetry : vk::vbOK);
        if (riprova) boxes.expect(QString(), vk::vbCancel);
        EXPECT_EQ(ErroreArchivio(c.errore, percorso), riprova ? 0 : 2) << c.errore;
        if (riprova) {
            EXPECT_EQ(ErroreArchivio(c.errore, percorso), 2) << c.errore;
        }
        ASSERT_FALSE(boxes.shown().empty());
        const vk::MessageBoxRequest& box = boxes.shown().front();
        EXPECT_EQ(box.text, QString::fromUtf8(c.testo)) << c.errore;
        EXPECT_EQ(box.title, QStringLiteral("Errori su  C:\\DATI\\STAMPA.TXT"));
        EXPECT_EQ(box.buttons, c.pulsanti) << c.errore;
        EXPECT_EQ(box.icon, vk::vbExclamation);
        EXPECT_TRUE(boxes.problems().isEmpty()) << Problemi(boxes).toStdString();
    }
}

TEST(ErroreArchivio, UnknownErrorsAndTheVolumeOfALinuxPath) {
    ScopedMessageBoxes boxes;
    EXPECT_EQ(ErroreArchivio(53, QStringLiteral("/tmp/x")), 3);
    EXPECT_EQ(ErroreArchivio(0, QStringLiteral("/tmp/x")), 3);
    EXPECT_TRUE(boxes.shown().empty());

    vk::test::TempFolder tmp;
    boxes.expect(QStringLiteral("Il disco non è pronto   ") + QStorageInfo(tmp.path()).rootPath(), vk::vbCancel);
    EXPECT_EQ(ErroreArchivio(71, tmp.file(QStringLiteral("manca/x.txt"))), 2);
    EXPECT_TRUE(boxes.problems().isEmpty()) << Problemi(boxes).toStdString();
}

class ApriArchivioTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int16_t n = 1; n <= 20; ++n) ChiudiArchivio(n);
        EXPECT_TRUE(boxes.problems().isEmpty()) << Problemi(boxes).toStdString();
    }
    vk::test::TempFolder tmp;
    ScopedMessageBoxes boxes;
};

TEST_F(ApriArchivioTest, RefusesNamesWithReservedCharacters) {
    for (const char* nome : {"a?b", "a]b", "a[b", "a*b", "a;b", "a<b", "a=b", "a>b"}) {
        const QString percorso = tmp.file(QString::fromLatin1(nome));
        boxes.expect(QStringLiteral("Il nome dell'archivio ") + percorso + QStringLiteral(" non e' corretto"), vk::vbOK,
                     QStringLiteral("Nome errato"));
        EXPECT_EQ(ApriArchivio(percorso, 1, 1, 1, 0), 0) << nome;
        EXPECT_FALSE(QFile::exists(percorso)) << nome;
    }
    boxes.expect(QStringLiteral("Il nome dell'archivio  non e' corretto"), vk::vbOK, QStringLiteral("Nome errato"));
    EXPECT_EQ(ApriArchivio(QString(), 1, 1, 1, 0), 0);
}

TEST_F(ApriArchivioTest, ModesWithoutQuestions) {
    const QString f = tmp.file(QStringLiteral("stampa.txt"));
    tmp.write(QStringLiteral("stampa.txt"), "vecchio");
    ASSERT_EQ(ApriArchivio(f, 1, 1, 1, 0), 1);  // replaced silently
    ArchivioAperto(1)->write("nuovo\n");
    ChiudiArchivio(1);
    EXPECT_EQ(tmp.read(QStringLiteral("stampa.txt")), QByteArray("nuovo\n"));

    ASSERT_EQ(ApriArchivio(f, 2, 3, 1, 0), 2);
    ArchivioAperto(2)->write("altro\n");
    ChiudiArchivio(2);
    ASSERT_EQ(ApriArchivio(f, 3, 2, 1, 0), 3);
    EXPECT_EQ(ArchivioAperto(3)->readAll(), QByteArray("nuovo\naltro\n"));
    ChiudiArchivio(3);

    const QString b = tmp.file(QStringLiteral("dati.bin"));
    ASSERT_EQ(ApriArchivio(b, 4, 4, 128, 0), 4);
    EXPECT_EQ(LunghezzaRecordArchivio(4), 128);
    ASSERT_EQ(ApriArchivio(tmp.file(QStringLiteral("raw.bin")), 5, 5, 1, 0), 5);
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(ArchivioLibero(), 1);

    EXPECT_EQ(ApriArchivio(f, 6, 9, 1, 0), 0);  // no such mode
    EXPECT_EQ(ArchivioAperto(6), nullptr);
}

TEST_F(ApriArchivioTest, QuestionsBeforeReplacingOrCreating) {
    const QString f = tmp.file(QStringLiteral("esiste.txt"));
    tmp.write(QStringLiteral("esiste.txt"), "dati");
    boxes.expect(QStringLiteral("L'archivio ") + f + QStringLiteral(" esiste gia'.\nLo vuoi sostituire?"), vk::vbNo,
                 QStringLiteral("Archivio esistente"));
    EXPECT_EQ(ApriArchivio(f, 1, 1, 1, 1), 0);
    EXPECT_EQ(tmp.read(QStringLiteral("esiste.txt")), QByteArray("dati"));
    boxes.expect(QStringLiteral("Lo vuoi sostituire?"), vk::vbYes);
    EXPECT_EQ(ApriArchivio(f, 1, 1, 1, 1), 1);
    EXPECT_EQ(boxes.shown().back().buttons, vk::vbYesNo);
    EXPECT_EQ(boxes.shown().back().defaultAnswer(), vk::vbYes);

    const QString nuovo = tmp.file(QStringLiteral("nuovo.txt"));
    boxes.expect(QStringLiteral("L'archivio ") + nuovo + QStringLiteral(" non esiste.\nLo vuoi creare?"), vk::vbNo,
                 QStringLiteral("Archivio inesistente"));
    EXPECT_EQ(ApriArchivio(nuovo, 2, 3, 1, 1), 0);
    EXPECT_FALSE(QFile::exists(nuovo));
    boxes.expect(QStringLiteral("Lo vuoi creare?"), vk::vbYes);
    EXPECT_EQ(ApriArchivio(nuovo, 2, 3, 1, 1), 2);
    EXPECT_TRUE(QFile::exists(nuovo));

    // Input from a missing file: Yes, then a silent failure (not one of the boxed errors).
    boxes.expect(QStringLiteral("Lo vuoi creare?"), vk::vbYes);
    EXPECT_EQ(ApriArchivio(tmp.file(QStringLiteral("manca.txt")), 3, 2, 1, 1), 0);
}

TEST_F(ApriArchivioTest, OpenErrorsRetryUntilTheOperatorGivesUp) {
    const QString senzaCartella = tmp.file(QStringLiteral("manca/stampa.txt"));
    boxes.expect(QStringLiteral("Questo percorso non esiste."), vk::vbRetry, QStringLiteral("Errori su  ") + senzaCartella)
        .expect(QStringLiteral("Questo percorso non esiste."), vk::vbCancel);
    EXPECT_EQ(ApriArchivio(senzaCartella, 1, 1, 1, 0), 0);

    // Retry succeeds once the folder is there.
    boxes.expect(QStringLiteral("Questo percorso non esiste."), vk::vbRetry);
    struct CreaCartella : vk::MessageBoxService {
        vk::MessageBoxService* avanti;
        QString cartella;
        int show(const vk::MessageBoxRequest& r) override {
            QDir().mkpath(cartella);
            return avanti->show(r);
        }
    } crea;
    crea.avanti = &boxes;
    crea.cartella = tmp.file(QStringLiteral("manca"));
    vk::setMessageBoxService(&crea);
    EXPECT_EQ(ApriArchivio(senzaCartella, 1, 1, 1, 0), 1);
    vk::setMessageBoxService(&boxes);

    boxes.expect(QStringLiteral("Errore di accesso al percorso/file"), vk::vbOK);
    EXPECT_EQ(ApriArchivio(tmp.path(), 2, 1, 1, 0), 0);  // a folder

    boxes.expect(QStringLiteral("L'archivio è già aperto."), vk::vbCancel);
    EXPECT_EQ(ApriArchivio(tmp.file(QStringLiteral("altro.txt")), 1, 1, 1, 0), 0);  // number 1 in use
    EXPECT_EQ(ArchivioLibero(), 2);
}

TEST(EsisteArchivio, ExactPathsQuotesAndFolders) {
    vk::test::TempFolder tmp;
    ScopedMessageBoxes boxes;
    tmp.write(QStringLiteral("a1b.txt"), "x");
    tmp.write(QStringLiteral("c?d.txt"), "x");
    QDir().mkpath(tmp.file(QStringLiteral("cartella")));

    struct Caso {
        QString percorso;
        int16_t attributi;
        bool atteso;
    };
    const Caso casi[] = {
        {tmp.file(QStringLiteral("a1b.txt")), 0, true},
        {tmp.file(QStringLiteral("a?b.txt")), 0, false},  // no wildcards
        {tmp.file(QStringLiteral("a*")), 0, false},
        {tmp.file(QStringLiteral("c?d.txt")), 0, true},
        {tmp.file(QStringLiteral("manca.txt")), 0, false},
        {tmp.file(QStringLiteral("manca/a1b.txt")), 0, false},
        {tmp.file(QStringLiteral("cartella")), 0, false},
        {tmp.file(QStringLiteral("cartella")), kAttributoCartella, true},
        {tmp.file(QStringLiteral("a1b.txt")), kAttributoCartella, true},
        {QString(), 0, false},
        {QStringLiteral("   "), 16, false},
        {QStringLiteral("\"\""), 0, false},
    };
    for (const auto& c : casi) {
        QString p = c.percorso;
        EXPECT_EQ(EsisteArchivio(p, c.attributi), c.atteso) << c.percorso.toStdString();
    }

    QString tra = QLatin1Char('"') + tmp.file(QStringLiteral("a1b.txt")) + QLatin1Char('"');
    EXPECT_TRUE(EsisteArchivio(tra, 0));
    EXPECT_EQ(tra, tmp.file(QStringLiteral("a1b.txt")));  // the caller's variable loses the quotation marks
    QString meta = QStringLiteral("x\"") + tmp.file(QStringLiteral("a1b.txt"));
    EsisteArchivio(meta, 0);
    EXPECT_EQ(meta, tmp.file(QStringLiteral("a1b.txt")));  // the first character goes whatever it is
    EXPECT_TRUE(boxes.problems().isEmpty()) << Problemi(boxes).toStdString();
}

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

TEST(CartellaWindows, TheSettingsFolderWithATrailingSlash) {
    const QByteArray prima = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(CartellaWindows(), QStringLiteral("/srv/config/vorkan/"));
    qputenv("XDG_CONFIG_HOME", "/srv/config/");
    EXPECT_EQ(CartellaWindows(), QStringLiteral("/srv/config/vorkan/"));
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
    EXPECT_EQ(SfogliaCartella(nullptr, QStringLiteral("/tmp"), titolo), QString());  // none installed: cancelled

    CartellaScritta servizio;
    setFolderBrowser(&servizio);
    servizio.risposta = QStringLiteral("/home/u/pdf");
    EXPECT_EQ(SfogliaCartella(nullptr, QStringLiteral("/home/u"), titolo), QStringLiteral("/home/u/pdf"));
    EXPECT_EQ(servizio.inizio, QStringLiteral("/home/u"));
    EXPECT_EQ(servizio.titolo, titolo);

    servizio.risposta.clear();  // cancelled
    EXPECT_EQ(SfogliaCartella(nullptr, QStringLiteral("   "), titolo), QString());
    EXPECT_EQ(servizio.inizio, QString());  // a blank start preselects nothing
    EXPECT_EQ(servizio.chiamate, 2);
    setFolderBrowser(nullptr);
}

}  // namespace
