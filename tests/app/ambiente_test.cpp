#include "app/ambiente.h"
#include "common/settings_file.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/tabelle_condivise.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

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
        ConfigHome home;
        vk::ScopedMessageBoxes boxes;
        boxes.expect("Il file di definizione Ambiente non esiste!");
        TempFolder dir;
        EXPECT_EQ(InizializzaAmbiente("I " + dir.file("manca.ini")), EsitoAvvio::Termina);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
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
