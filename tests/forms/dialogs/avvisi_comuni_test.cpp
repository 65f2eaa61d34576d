// The boxes and questions of the headless helpers, as the operator gets
// them: file errors with their retry, numbered files with their questions,
// the existence test on a failing look-up, a settings write that fails.
#include "common/file_helpers.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using vk::ScopedMessageBoxes;

// Joins the noted problems one per line, so a failed check prints them next to the assertion.
QString Problemi(const ScopedMessageBoxes& boxes) { return boxes.problems().join(QLatin1Char('\n')); }

// The result tells the caller what to do next: 0 means try again, 2 means give up, 3 means the
// number is not one this helper handles and no box was shown.
TEST(ErroreArchivio, TheBoxAndTheOperatorsDecision) {
    const QString percorso = QStringLiteral("C:\\DATI\\STAMPA.TXT");
    ScopedMessageBoxes boxes;
    // Answers are scripted in the order the boxes appear: Retry gives 0, then Cancel gives 2 for
    // the same error 76. Only the first entry also names the title, with its two blanks before the
    // path.
    boxes.expect(QStringLiteral("Questo percorso non esiste."), vk::vbRetry, QStringLiteral("Errori su  C:\\DATI\\STAMPA.TXT"))
        .expect(QStringLiteral("Questo percorso non esiste."), vk::vbCancel)
        .expect(QStringLiteral("Errore di accesso al percorso/file"), vk::vbOK);
    EXPECT_EQ(ErroreArchivio(76, percorso), 0);
    EXPECT_EQ(ErroreArchivio(76, percorso), 2);
    // Error 75 offers OK alone, so there is no way to retry and OK counts as giving up.
    EXPECT_EQ(ErroreArchivio(75, percorso), 2);
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].buttons, vk::vbRetryCancel);
    EXPECT_EQ(boxes.shown()[0].icon, vk::vbExclamation);
    EXPECT_EQ(boxes.shown()[2].buttons, vk::vbOKOnly);
    // Not one of the file errors: no box.
    EXPECT_EQ(ErroreArchivio(53, percorso), 3);
    // Still the three boxes from above, which shows that 53 was returned silently.
    EXPECT_EQ(boxes.shown().size(), 3u);
    EXPECT_TRUE(boxes.problems().isEmpty()) << Problemi(boxes).toStdString();
}

class ApriArchivioTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Opened numbers outlive a single call, so they are closed here whether or not the test
        // used them. A number left open would make the next test that asks for it meet the "già
        // aperto" box instead of its own case.
        for (int16_t n = 1; n <= 20; ++n) ChiudiArchivio(n);
        EXPECT_TRUE(boxes.problems().isEmpty()) << Problemi(boxes).toStdString();
    }
    vk::test::TempFolder tmp;
    ScopedMessageBoxes boxes;
};

// The arguments after the path are the file number, the mode, a value that stays 1 here, and the
// switch for the questions. Success returns the file number, and 0 means nothing was opened.
TEST_F(ApriArchivioTest, RefusesNamesWithReservedCharacters) {
    for (const char* nome : {"a?b", "a]b", "a[b", "a*b", "a;b", "a<b", "a=b", "a>b"}) {
        const QString percorso = tmp.file(QString::fromLatin1(nome));
        boxes.expect(QStringLiteral("Il nome dell'archivio ") + percorso + QStringLiteral(" non e' corretto"), vk::vbOK,
                     QStringLiteral("Nome errato"));
        EXPECT_EQ(ApriArchivio(percorso, 1, 1, 1, 0), 0) << nome;
        // The name is refused before the disk is touched, so no empty file is left behind.
        EXPECT_FALSE(QFile::exists(percorso)) << nome;
    }
    // An empty path is refused too, and the message then has two blanks in a row because nothing
    // stands between them.
    boxes.expect(QStringLiteral("Il nome dell'archivio  non e' corretto"), vk::vbOK, QStringLiteral("Nome errato"));
    EXPECT_EQ(ApriArchivio(QString(), 1, 1, 1, 0), 0);
    EXPECT_EQ(boxes.shown().back().icon, vk::vbExclamation);

    // A good name without questions opens silently; no such mode, nothing.
    const QString f = tmp.file(QStringLiteral("stampa.txt"));
    tmp.write(QStringLiteral("stampa.txt"), "vecchio");
    // The file already exists, but with the last argument 0 it is opened without asking about
    // replacement.
    ASSERT_EQ(ApriArchivio(f, 1, 1, 1, 0), 1);
    // Mode 9 does not exist: the result is 0 and number 6 stays unassigned.
    EXPECT_EQ(ApriArchivio(f, 6, 9, 1, 0), 0);
    EXPECT_EQ(ArchivioAperto(6), nullptr);
}

TEST_F(ApriArchivioTest, QuestionsBeforeReplacingOrCreating) {
    const QString f = tmp.file(QStringLiteral("esiste.txt"));
    tmp.write(QStringLiteral("esiste.txt"), "dati");
    // Answering No must leave both the contents and number 1 untouched, since the next call opens
    // the same file under the same number.
    boxes.expect(QStringLiteral("L'archivio ") + f + QStringLiteral(" esiste gia'.\nLo vuoi sostituire?"), vk::vbNo,
                 QStringLiteral("Archivio esistente"));
    EXPECT_EQ(ApriArchivio(f, 1, 1, 1, 1), 0);
    EXPECT_EQ(tmp.read(QStringLiteral("esiste.txt")), QByteArray("dati"));
    boxes.expect(QStringLiteral("Lo vuoi sostituire?"), vk::vbYes);
    EXPECT_EQ(ApriArchivio(f, 1, 1, 1, 1), 1);
    EXPECT_EQ(boxes.shown().back().buttons, vk::vbYesNo);
    EXPECT_EQ(boxes.shown().back().icon, vk::vbExclamation);
    // Yes is the default answer, so pressing Enter alone confirms the replacement.
    EXPECT_EQ(boxes.shown().back().defaultAnswer(), vk::vbYes);

    const QString nuovo = tmp.file(QStringLiteral("nuovo.txt"));
    boxes.expect(QStringLiteral("L'archivio ") + nuovo + QStringLiteral(" non esiste.\nLo vuoi creare?"), vk::vbNo,
                 QStringLiteral("Archivio inesistente"));
    EXPECT_EQ(ApriArchivio(nuovo, 2, 3, 1, 1), 0);
    EXPECT_FALSE(QFile::exists(nuovo));
    boxes.expect(QStringLiteral("Lo vuoi creare?"), vk::vbYes);
    // The result is 2 because that is the file number asked for; the mode here is 3.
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
    // Creates the missing folder while the box is on display, then hands the request on to the
    // scripted answers. The first attempt therefore fails and the retry finds the folder.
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
    // The service in use points to a local object, so the scripted one must be put back before
    // that object goes out of scope.
    vk::setMessageBoxService(&boxes);

    boxes.expect(QStringLiteral("Errore di accesso al percorso/file"), vk::vbOK);
    EXPECT_EQ(ApriArchivio(tmp.path(), 2, 1, 1, 0), 0);  // a folder

    boxes.expect(QStringLiteral("L'archivio è già aperto."), vk::vbCancel);
    EXPECT_EQ(ApriArchivio(tmp.file(QStringLiteral("altro.txt")), 1, 1, 1, 0), 0);  // number 1 in use
    // Number 1 is still held by the successful retry, while the failed open of the folder did not
    // keep number 2, so 2 is the first free one.
    EXPECT_EQ(ArchivioLibero(), 2);
}

TEST(EsisteArchivio, QuotationMarksGoAndAFailingLookUpIsTold) {
    vk::test::TempFolder tmp;
    ScopedMessageBoxes boxes;
    tmp.write(QStringLiteral("a1b.txt"), "x");
    QString tra = QLatin1Char('"') + tmp.file(QStringLiteral("a1b.txt")) + QLatin1Char('"');
    EXPECT_TRUE(EsisteArchivio(tra, 0));
    EXPECT_EQ(tra, tmp.file(QStringLiteral("a1b.txt")));  // the caller's variable loses the quotation marks
    QString meta = QStringLiteral("x\"") + tmp.file(QStringLiteral("a1b.txt"));
    // The result is not checked; what matters is that both the x and the quotation mark are gone
    // from the variable.
    EsisteArchivio(meta, 0);
    EXPECT_EQ(meta, tmp.file(QStringLiteral("a1b.txt")));  // the first character goes whatever it is
    EXPECT_FALSE(EsisteArchivio(tmp.file(QStringLiteral("manca.txt"))));  // simply absent: no box
    EXPECT_FALSE(EsisteArchivio(QStringLiteral("   "), kAttributoCartella));

    // A link to itself cannot be looked up: the access box, then not there.
    const QString giro = tmp.file(QStringLiteral("giro"));
    // Following this link never reaches a file, so the look-up ends in an error rather than a
    // plain "not there".
    QFile::link(giro, giro);
    boxes.expect(QStringLiteral("Errore di accesso al percorso/file"), vk::vbOK, QStringLiteral("Errori su  ") + giro);
    EXPECT_FALSE(EsisteArchivio(giro));
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.problems().isEmpty()) << Problemi(boxes).toStdString();
}

// A settings write that cannot be made is told to the operator, and the file stays.
TEST(ScriviIni, AWriteThatCannotBeMadeIsToldAndChangesNothing) {
    vk::test::TempFolder dir;
    dir.write("VorkanIm.ini", "[BASE]\nDITTA=ACME\n");
    const QString ini = dir.file("VorkanIm.ini");
    ScopedMessageBoxes boxes;
    boxes.expect(QStringLiteral("IMPOSSIBILE SCRIVERE DITTA NEL FILE ") + ini, vk::vbOK, QStringLiteral("VORKAN - ERRORE"));
    // Ł and ź have no byte in that code page, so the write is refused as a whole instead of
    // storing a damaged name.
    EXPECT_FALSE(ScriviIni(ini, "BASE", "DITTA", QStringLiteral("Łódź")));  // not in the file's code page
    EXPECT_EQ(boxes.shown().back().buttons, vk::vbOKOnly);
    EXPECT_EQ(boxes.shown().back().icon, vk::vbCritical);
    EXPECT_EQ(dir.read("VorkanIm.ini"), QByteArray("[BASE]\nDITTA=ACME\n"));
    EXPECT_TRUE(ScriviIni(ini, "BASE", "DITTA", QStringLiteral("Società")));
    // The à is stored as the single byte E0, not as the two bytes UTF-8 would use.
    EXPECT_EQ(dir.read("VorkanIm.ini"), QByteArray("[BASE]\nDITTA=Societ\xE0\n"));
    EXPECT_TRUE(boxes.problems().isEmpty()) << Problemi(boxes).toStdString();
}

}  // namespace
