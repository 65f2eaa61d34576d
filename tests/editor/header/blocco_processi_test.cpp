// Two programs open the same model at the same moment: exactly one gets it,
// the other is told who holds it; once the first closes, the model is free.
// A program killed while it holds a model holds it no more. On both engines.
// A program the desktop ends (SIGTERM, SIGHUP) goes as after a close: its
// lock rows and its liveness file go with it.
#include "data/stato_dati.h"
#include "data/apertura_modello.h"
#include "editor/header/modello_testata.h"
#include "platform/core/end_signals.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>

namespace {

const char* kApri = "VORKAN_APRI_MODELLO";

// The other program: opens the model as the header editor does, says how it
// went, and keeps it open until told to close.
void altroProgramma() {
    const QStringList parti = qEnvironmentVariable(kApri).split(QLatin1Char('|'));
    vk::test::connectHelper();
    stato::archivi.WsModelli().setIdentity(parti.at(3), QStringLiteral("PC-") + parti.at(3));
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(parti.at(0));
    stato::archivi.DbTabelle = stato::archivi.WsModelli().openDatabase(parti.at(1));
    stato::modello.RifModello = parti.at(2).toInt();
    std::string riga;
    std::getline(std::cin, riga);  // the start signal, given to both at once
    const int16_t esito = PreparaModello();
    std::cout << "\nESITO " << esito << " " << stato::messaggi.TestoMessaggio.toStdString() << std::endl;
    std::getline(std::cin, riga);
    if (esito == 0) AbbandonaModello();
}

// Starts the other program as `utente`, on model 7 of the company.
std::unique_ptr<QProcess> avvia(const vk::test::CompanyFixture& company, const char* utente) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment ambiente = company.helperEnvironment();
    ambiente.insert(QLatin1String(kApri), company.doganaPath() + '|' + company.tabdogPath() + QStringLiteral("|7|") + utente);
    p->setProcessEnvironment(ambiente);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=HeaderModelLock.OfTwoProgramsOpeningAModelAtOnceExactlyOneGetsIt/*")});
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
}

// What the other program answered to its opening: "0", or the error and its text.
QString esitoDi(QProcess& p) {
    QString esito;
    while (esito.isEmpty() && p.waitForReadyRead(20000))
        while (p.canReadLine()) {
            const QString riga = QString::fromUtf8(p.readLine()).trimmed();
            if (riga.startsWith(QLatin1String("ESITO "))) esito = riga.mid(6);
        }
    EXPECT_FALSE(esito.isEmpty()) << p.readAllStandardError().toStdString();
    return esito;
}

class HeaderModelLock : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(HeaderModelLock);

}  // namespace

TEST_P(HeaderModelLock, OfTwoProgramsOpeningAModelAtOnceExactlyOneGetsIt) {
    if (qEnvironmentVariableIsSet(kApri)) {
        altroProgramma();
        return;
    }
    vk::test::CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa) VALUES (7, 'N')");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (7)");

    std::vector<std::unique_ptr<QProcess>> programmi;
    for (const char* utente : {"mrossi", "gverdi"}) programmi.push_back(avvia(company, utente));
    for (auto& p : programmi) p->write("\n");
    QStringList esiti;
    for (auto& p : programmi) esiti << esitoDi(*p);
    esiti.sort();
    ASSERT_EQ(esiti.size(), 2);
    EXPECT_EQ(esiti[0], QStringLiteral("0"));
    EXPECT_TRUE(esiti[1].startsWith(QStringLiteral("3260 ATTENZIONE LA BOLLA  7  E' IN USO DALL'UTENTE  ")))
        << esiti[1].toStdString();

    // While one of them holds it, this program is refused too; after both
    // have closed, it gets the model.
    vk::ScopedMessageBoxes boxes;
    boxes.expect(QStringLiteral("ATTENZIONE LA BOLLA  7  E' IN USO"));
    stato::modello.RifModello = 7;
    EXPECT_EQ(PreparaModello(), 3260);
    for (auto& p : programmi) {
        p->write("\n");
        p->closeWriteChannel();
        ASSERT_TRUE(p->waitForFinished(10000));
    }
    stato::modello.RifModello = 7;
    EXPECT_EQ(PreparaModello(), 0);
    EXPECT_TRUE(ModelloBloccato(7));
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// The holder's program killed outright (no exit, no clean-up of its own): the
// model is free for the next program without waiting for any time-out.
TEST_P(HeaderModelLock, AKilledProgramsModelIsTakenOverAtOnce) {
    vk::test::CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa) VALUES (7, 'N')");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (7)");
    // The server's sessions on the company's database, this program's own included.
    const auto sessioni = [&] {
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT count(*) AS n FROM pg_stat_activity WHERE datname = current_database()"));
        return rs->field(QStringLiteral("n")).toInt();
    };
    const int nostre = company.onServer() ? sessioni() : 0;
    auto tiene = avvia(company, "mrossi");
    tiene->write("\n");
    ASSERT_EQ(esitoDi(*tiene), QStringLiteral("0"));

    vk::ScopedMessageBoxes boxes;
    boxes.expect(QStringLiteral("ATTENZIONE LA BOLLA  7  E' IN USO DALL'UTENTE  mrossi  SUL PC  PC-mrossi"));
    stato::modello.RifModello = 7;
    EXPECT_EQ(PreparaModello(), 3260);

    tiene->kill();
    ASSERT_TRUE(tiene->waitForFinished(10000));
    // The server ends the killed program's session as soon as its socket
    // closes, a few milliseconds after the process: once that session is
    // gone, no other wait (no time-out on the lock) stands between.
    if (company.onServer()) {
        QElapsedTimer attesa;
        attesa.start();
        while (sessioni() > nostre && attesa.elapsed() < 10000) QThread::msleep(5);
        ASSERT_EQ(sessioni(), nostre);
    }
    stato::modello.RifModello = 7;
    EXPECT_EQ(PreparaModello(), 0);
    EXPECT_TRUE(ModelloBloccato(7));
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

namespace {

const char* kFinoAlSegnale = "VORKAN_FINO_AL_SEGNALE";

// The liveness files of the programs that hold rows of the company.
QStringList fileDiVita(const vk::test::CompanyFixture& company) {
    QStringList trovati;
    QDirIterator it(company.folder().path(), {QStringLiteral("*.live")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) trovati << it.next();
    return trovati;
}

long righeDiBlocco() {
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT count(*) AS n FROM layer_locks"));
    return rs->field(QStringLiteral("n")).toLongLong();
}

}  // namespace

// The model open in a program that the desktop ends at logout: the program
// ends normally, and neither its lock row nor its liveness file is left.
TEST(HeaderModelSessionEnd, AProgramEndedByTheDesktopLeavesNoLockAndNoLivenessFile) {
    if (qEnvironmentVariableIsSet(kFinoAlSegnale)) {
        // The other program: the model opened, then the event loop until the signal.
        const QStringList parti = qEnvironmentVariable(kFinoAlSegnale).split(QLatin1Char('|'));
        vk::test::connectHelper();
        stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(parti.at(0));
        stato::archivi.DbTabelle = stato::archivi.WsModelli().openDatabase(parti.at(1));
        stato::modello.RifModello = 7;
        vk::endOnSessionSignals();
        std::cout << "\nESITO " << PreparaModello() << std::endl;
        QCoreApplication::exec();
        return;
    }
    for (const int segnale : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(segnale);
        vk::test::CompanyFixture company;
        company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa) VALUES (7, 'N')");
        company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (7)");
        QProcess p;
        QProcessEnvironment ambiente = company.helperEnvironment();
        ambiente.insert(QLatin1String(kFinoAlSegnale), company.doganaPath() + '|' + company.tabdogPath());
        p.setProcessEnvironment(ambiente);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HeaderModelSessionEnd.AProgramEndedByTheDesktopLeavesNoLockAndNoLivenessFile")});
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_EQ(esitoDi(p), QStringLiteral("0"));
        EXPECT_GT(righeDiBlocco(), 0);
        EXPECT_EQ(fileDiVita(company).size(), 1);

        ::kill(pid_t(p.processId()), segnale);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(righeDiBlocco(), 0);
        EXPECT_EQ(fileDiVita(company), QStringList());
    }
}
