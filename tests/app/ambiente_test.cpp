#include "app/ambiente.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/support/server_db.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_company.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using vk::test::TempFolder;

namespace {

// A company laid out as the settings describe it, with the settings file.
struct Company {
    TempFolder dir;
    QString ini;
    explicit Company(bool withTabdog = true) {
        QDir().mkpath(dir.file("dati/ACME"));
        QDir().mkpath(dir.file("anagrafe/ACME"));
        schema::creaArchivio(dir.file("dati/ACME/dogana.mdb"), schema::Archivio::Dogana);
        schema::creaArchivio(dir.file("anagrafe/ACME/Completo.mdb"), schema::Archivio::Completo);
        if (withTabdog) schema::creaArchivio(dir.file("dati/tabdog.mdb"), schema::Archivio::Tabdog);
        ini = dir.file("VorkanIm.ini");
        ScriviIni(ini, "BASE", "DITTA", QStringLiteral("ACME"));
        ScriviIni(ini, "PATH", "DIRINI", dir.file("dati/"));
        ScriviIni(ini, "PATH", "COMPLETO", dir.file("anagrafe/"));
    }
    ~Company() {
        ChiudiTabModelli();
        stato::archivi.DbModelli.close();
        stato::archivi.DbAnagrafica.close();
        stato::archivi.DbTabelle.close();
        stato::archivi.WsModelli().closeAll();
    }
};

class ConfigHome {
public:
    ConfigHome() : old_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8()); }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", old_); }
    QString windowsIni() const { return vk::windowsFolder() + "VorkanIm.ini"; }

private:
    TempFolder dir_;
    QByteArray old_;
};

}  // namespace

TEST(Ambiente, FlowLetterAndSettingsFileFromTheCommandLine) {
    EXPECT_EQ(FlussoDaRigaComando(""), "I");
    EXPECT_EQ(FlussoDaRigaComando(" /x.ini"), "I");
    EXPECT_EQ(FlussoDaRigaComando("E"), "E");
    EXPECT_EQ(FlussoDaRigaComando("e /x.ini"), "e");  // used as it is

    ConfigHome home;
    TempFolder dir;
    dir.write("mio.ini", "[BASE]\n");
    EXPECT_EQ(FileIniDaRigaComando("I " + dir.file("mio.ini")), dir.file("mio.ini"));
    EXPECT_EQ(FileIniDaRigaComando("IX" + dir.file("mio.ini")), dir.file("mio.ini"));  // the second character is skipped
    EXPECT_EQ(FileIniDaRigaComando("I " + dir.file("manca.ini")), QString());
    // A missing file falls back to the Windows folder's, also for an explicit path.
    QDir().mkpath(vk::windowsFolder());
    QFile f(home.windowsIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(FileIniDaRigaComando("I " + dir.file("manca.ini")), home.windowsIni());
    EXPECT_EQ(FileIniDaRigaComando("E"), home.windowsIni());
}

TEST(Ambiente, StartUpOpensTheCompanyAndItsFolders) {
    Company company;
    ScriviIni(company.ini, "PATH", "ABBPRT", company.dir.file("stampanti"));
    ImpostaCostanti();
    EXPECT_EQ(InizializzaAmbiente("E " + company.ini), EsitoAvvio::Pronto);
    EXPECT_EQ(stato::impostazioni.TipoFlusso, "E");
    EXPECT_EQ(stato::impostazioni.DittaCorrente, "ACME");
    EXPECT_EQ(stato::impostazioni.CartellaAbbPrt, company.dir.file("stampanti/"));
    EXPECT_EQ(stato::impostazioni.PercorsoTabDog, company.dir.file("dati/tabdog.mdb"));
    EXPECT_EQ(stato::impostazioni.ColoriEvidenza[1], 12632319);
    EXPECT_TRUE(stato::archivi.DbModelli.isOpen() && stato::archivi.DbAnagrafica.isOpen() && stato::archivi.DbTabelle.isOpen() && stato::archivi.RsModelliAperto);
    EXPECT_TRUE(TitoloPrincipale().startsWith("(ACME)     GESTIONE MODELLI DI BOLLA"));
    RilasciaDatabase();
    EXPECT_FALSE(stato::archivi.RsModelliAperto);
    EXPECT_FALSE(stato::archivi.DbModelli.isOpen());
    EXPECT_TRUE(stato::archivi.DbAnagrafica.isOpen());
}

TEST(Ambiente, FailureBoxesOfferRetryAndCancel) {
    {
        // No settings file where the command line says, nor in the program's
        // folder for an empty command line: the box names the files looked for.
        ConfigHome home;
        vk::ScopedMessageBoxes boxes;
        TempFolder dir;
        boxes.expect("Il file di definizione Ambiente non esiste!\n" + dir.file("manca.ini") + "\n" + home.windowsIni());
        boxes.expect("Il file di definizione Ambiente non esiste!\n" + vk::applicationFolder() + "VorkanIm.ini\n" +
                     home.windowsIni());
        EXPECT_EQ(InizializzaAmbiente("I " + dir.file("manca.ini")), EsitoAvvio::Termina);
        EXPECT_EQ(InizializzaAmbiente("I"), EsitoAvvio::Termina);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].text, "Il file di definizione Ambiente non esiste!\n" + dir.file("manca.ini") + "\n" + home.windowsIni());
    }
    {
        // No tabdog.mdb: Retry after the file has appeared goes on from there.
        Company company(false);
        vk::ScopedMessageBoxes boxes;
        boxes.expect("TABELLE DOGANALI INESISTENTI\n" + company.dir.file("dati/tabdog.mdb"), vk::vbRetry, "PRANEL - ERRORE");
        boxes.expect("TABELLE DOGANALI INESISTENTI", vk::vbCancel, "PRANEL - ERRORE");
        EXPECT_EQ(InizializzaAmbiente("I " + company.ini), EsitoAvvio::Termina);
        EXPECT_EQ(boxes.shown().front().icon, vk::vbCritical);
        EXPECT_EQ(boxes.shown().front().buttons, vk::vbRetryCancel);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    }
    {
        Company company;
        QFile::remove(company.dir.file("anagrafe/ACME/Completo.mdb"));
        ScriviIni(company.ini, "COLORI", "EVIDENZIA", QStringLiteral("255"));
        vk::ScopedMessageBoxes boxes;
        boxes.expect("SOCIETA' INESISTENTE\n" + company.dir.file("anagrafe/ACME/Completo.mdb"), vk::vbCancel,
                     "PRANEL - ERRORE");
        EXPECT_EQ(InizializzaAmbiente("I " + company.ini), EsitoAvvio::Termina);
        EXPECT_EQ(stato::impostazioni.ColoriEvidenza[1], 255);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    }
}

// A company whose settings name a server: the start-up connects first, then
// opens the company's databases there and its catalogue.
class AmbienteServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is empty: no test server";
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
    }
    void TearDown() override {
        ChiudiTabModelli();
        stato::archivi.DbModelli.close();
        stato::archivi.DbAnagrafica.close();
        stato::archivi.DbTabelle.close();
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
        stato::azzera();
    }
    vk::test::ServerDatabase server;
    TempFolder dir;
    ConfigHome home;
};

TEST_F(AmbienteServer, TheStartUpOpensTheCompanyOnTheServerNamedInItsSettings) {
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("demo"), &errore, server.conninfo())) << errore.toStdString();
    const QString ini = dir.file("demo/VorkanIm.ini");
    ImpostaCostanti();
    vk::ScopedMessageBoxes boxes;
    ASSERT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Pronto);
    EXPECT_TRUE(stato::archivi.WsModelli().onServer());
    ASSERT_TRUE(stato::archivi.RsModelliAperto);
    stato::archivi.RsModelli->moveFirst();
    ASSERT_FALSE(stato::archivi.RsModelli->eof());
    EXPECT_EQ(stato::archivi.RsModelli->field("DicCodice").toString(), QStringLiteral("IMP01"));
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// What an office meets: each told in the system's words under the start-up's
// Retry/Cancel box; Retry tries again, Cancel ends the program, and the
// settings file keeps what it held.
TEST_F(AmbienteServer, AServerThatCannotBeReachedIsToldAndNothingIsLost) {
    const struct {
        QString server;
        const char* detto;
    } casi[] = {
        {server.conninfo() + QStringLiteral(" password=segreta"), "(~/.pgpass)"},
        {QStringLiteral("host=%1 port=5432 dbname=ditta user=operatore").arg(dir.file("spento")), "non risponde"},
        {vk::test::withDatabase(vk::test::serverConnInfo(), QStringLiteral("nessuna_ditta")), "non esiste"},
        {vk::test::withDatabase(vk::test::serverConnInfo(), server.name()) + QStringLiteral(" user=nessuno"),
         "ha rifiutato l'accesso dell'utente nessuno"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.server.toStdString());
        const QString ini = dir.file("VorkanIm.ini");
        QFile::remove(ini);
        ScriviIni(ini, "BASE", "DITTA", QStringLiteral("ACME"));
        ScriviIni(ini, "BASE", "SERVER", c.server);
        const QByteArray prima = dir.read("VorkanIm.ini");
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        boxes.expect(QString::fromUtf8(c.detto), vk::vbRetry, "PRANEL - ERRORE");
        boxes.expect(QString::fromUtf8(c.detto), vk::vbCancel, "PRANEL - ERRORE");
        EXPECT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Termina);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().front().icon, vk::vbCritical);
        EXPECT_FALSE(boxes.shown().front().text.contains(QLatin1String("segreta")));
        EXPECT_FALSE(stato::archivi.DbModelli.isOpen());
        EXPECT_EQ(dir.read("VorkanIm.ini"), prima);
    }
}

// An empty database on the server: the company is missing there, and the box
// names that database, not a file of this computer.
TEST_F(AmbienteServer, AnEmptyServerDatabaseIsToldAsTheServersNotAsAFile) {
    const QString ini = dir.file("VorkanIm.ini");
    ScriviIni(ini, "BASE", "DITTA", QStringLiteral("ACME"));
    ScriviIni(ini, "BASE", "SERVER", server.conninfo());
    ImpostaCostanti();
    vk::ScopedMessageBoxes boxes;
    boxes.expect(QStringLiteral("SOCIETA' INESISTENTE\nNel database %1 sul server ").arg(server.name()), vk::vbCancel,
                 "PRANEL - ERRORE");
    EXPECT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Termina);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_TRUE(boxes.shown().front().text.endsWith(QLatin1String("manca l'archivio dogana."))) << boxes.shown().front().text.toStdString();
    EXPECT_FALSE(boxes.shown().front().text.contains(QLatin1String(".mdb")));
}
