// Two programs open the same model at the same moment: exactly one gets it,
// the other is told who holds it; once the first closes, the model is free.
#include "data/stato_dati.h"
#include "data/apertura_modello.h"
#include "editor/header/modello_testata.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/data/company_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

namespace {

const char* kApri = "VORKAN_APRI_MODELLO";

// The other program: opens the model as the header editor does, says how it
// went, and keeps it open until told to close.
void altroProgramma() {
    const QStringList parti = qEnvironmentVariable(kApri).split(QLatin1Char('|'));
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

}  // namespace

TEST(HeaderModelLock, OfTwoProgramsOpeningAModelAtOnceExactlyOneGetsIt) {
    if (qEnvironmentVariableIsSet(kApri)) {
        altroProgramma();
        return;
    }
    vk::test::CompanyFixture company;
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa) VALUES (7, 'N')");
    company.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (7)");

    std::vector<std::unique_ptr<QProcess>> programmi;
    for (const char* utente : {"mrossi", "gverdi"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QLatin1String(kApri),
                        company.doganaPath() + '|' + company.tabdogPath() + QStringLiteral("|7|") + utente);
        p->setProcessEnvironment(ambiente);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=HeaderModelLock.OfTwoProgramsOpeningAModelAtOnceExactlyOneGetsIt")});
        ASSERT_TRUE(p->waitForStarted(10000));
        programmi.push_back(std::move(p));
    }
    for (auto& p : programmi) p->write("\n");
    QStringList esiti;
    for (auto& p : programmi) {
        QString esito;
        while (esito.isEmpty() && p->waitForReadyRead(20000))
            while (p->canReadLine()) {
                const QString riga = QString::fromUtf8(p->readLine()).trimmed();
                if (riga.startsWith(QLatin1String("ESITO "))) esito = riga.mid(6);
            }
        ASSERT_FALSE(esito.isEmpty()) << p->readAllStandardError().toStdString();
        esiti << esito;
    }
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
