#include "app/ambiente.h"
#include "common/errore_dati.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "tests/support/own_cluster.h"
#include "tests/support/planted_objects.h"
#include "tests/support/server_db.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_company.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <functional>
#include <optional>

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

// An environment variable set for a while, put back as it was.
class Variabile {
public:
    Variabile(const char* nome, const QString& valore) : nome_(nome), old_(qgetenv(nome)) {
        qputenv(nome, valore.toLocal8Bit());
    }
    ~Variabile() {
        if (old_.isNull())
            qunsetenv(nome_);
        else
            qputenv(nome_, old_);
    }

private:
    const char* nome_;
    QByteArray old_;
};

}  // namespace

TEST(Ambiente, FlowLetterAndSettingsFileFromTheCommandLine) {
    EXPECT_EQ(FlussoDaRigaComando(""), "I");
    EXPECT_EQ(FlussoDaRigaComando(" /x.ini"), "I");
    EXPECT_EQ(FlussoDaRigaComando("E"), "E");
    EXPECT_EQ(FlussoDaRigaComando("e /x.ini"), "E");  // either case
    EXPECT_EQ(FlussoDaRigaComando("i /x.ini"), "I");
    for (const char* altra : {"X /x.ini", "' /x.ini", "/x.ini", "1"}) EXPECT_EQ(FlussoDaRigaComando(altra), QString()) << altra;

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

// A settings file that does not say what the paths need: the box names the
// file, the section and the key to put right, and nothing is opened or
// changed. A folder written without its final "/" is a folder all the same.
TEST(Ambiente, SettingsThatDoNotNameTheCompanyAreToldByTheirKey) {
    struct Caso {
        const char* nome;
        std::function<void(Company&)> prepara;
        QStringList detto;  // empty: the start-up goes on
    };
    const auto scrivi = [](Company& c, const QByteArray& contenuto) {
        QFile f(c.ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenuto);
    };
    QByteArray utf16("\xff\xfe");
    for (const QChar ch : QStringLiteral("[BASE]\r\nDITTA=ACME\r\n[PATH]\r\nDIRINI=/dati/\r\n"))
        utf16 += char(ch.unicode() & 0xff), utf16 += '\0';
    const Caso casi[] = {
        {"empty", [&](Company& c) { scrivi(c, QByteArray()); }, {"manca la chiave DITTA della sezione [BASE]"}},
        {"binary", [&](Company& c) { scrivi(c, QByteArray("\x7f" "ELF\x02\x01\x00\x00\xff\xfe", 10)); },
         {"manca la chiave DITTA della sezione [BASE]", "non è un testo"}},
        {"UTF-16", [&](Company& c) { scrivi(c, utf16); }, {"manca la chiave DITTA della sezione [BASE]", "UTF-16"}},
        {"DIRINI names a file", [](Company& c) { ScriviIni(c.ini, "PATH", "DIRINI", c.ini); },
         {"la chiave DIRINI della sezione [PATH] indica", "non è una cartella"}},
        {"COMPLETO names a file", [](Company& c) { ScriviIni(c.ini, "PATH", "COMPLETO", c.dir.file("dati/tabdog.mdb")); },
         {"la chiave COMPLETO della sezione [PATH]"}},
        {"folders without their final slash",
         [](Company& c) {
             ScriviIni(c.ini, "PATH", "DIRINI", c.dir.file("dati"));
             ScriviIni(c.ini, "PATH", "COMPLETO", c.dir.file("anagrafe"));
         },
         {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Company company;
        c.prepara(company);
        const QByteArray prima = company.dir.read("VorkanIm.ini");
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        if (!c.detto.isEmpty()) boxes.expect(company.ini, vk::vbOK, "PRANEL - ERRORE");
        const EsitoAvvio esito = InizializzaAmbiente("I " + company.ini);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        if (c.detto.isEmpty()) {
            EXPECT_EQ(esito, EsitoAvvio::Pronto);
            EXPECT_EQ(stato::impostazioni.PercorsoDogana, company.dir.file("dati/ACME/dogana.mdb"));
            EXPECT_EQ(stato::impostazioni.PercorsoTabDog, company.dir.file("dati/tabdog.mdb"));
            EXPECT_TRUE(stato::archivi.DbAnagrafica.isOpen());
            continue;
        }
        EXPECT_EQ(esito, EsitoAvvio::Termina);
        ASSERT_EQ(boxes.shown().size(), 1u);
        for (const QString& parole : c.detto)
            EXPECT_TRUE(boxes.shown().front().text.contains(parole)) << boxes.shown().front().text.toStdString();
        EXPECT_FALSE(stato::archivi.DbModelli.isOpen());
        EXPECT_EQ(company.dir.read("VorkanIm.ini"), prima);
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
    // The settings file of company ACME, made anew, naming `connessione` as its server.
    QString iniServer(const QString& connessione) {
        const QString ini = dir.file("VorkanIm.ini");
        QFile::remove(ini);
        ScriviIni(ini, "BASE", "DITTA", QStringLiteral("ACME"));
        ScriviIni(ini, "BASE", "SERVER", connessione);
        return ini;
    }
    // The cluster asks operatore's password ("segreto"); `cartella` is the
    // folder of its socket, as the boxes name it.
    static void chiedePassword(vk::test::OwnCluster& cluster, QString& cartella) {
        ASSERT_TRUE(cluster.askPassword(QStringLiteral("operatore"), QStringLiteral("segreto")));
        cartella = QRegularExpression(QStringLiteral("\\bhost=(\\S+)")).match(cluster.conninfo()).captured(1);
        ASSERT_FALSE(cartella.isEmpty());
    }
    // The password file, private as the library wants it, holding
    // operatore's `password`, named by PGPASSFILE until the test ends; its path.
    QString filePassword(const char* password) {
        const QString file = dir.file("pgpass");
        dir.write("pgpass", QByteArray("*:*:*:operatore:") + password + "\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        pgpassfile.emplace("PGPASSFILE", file);
        return file;
    }
    // The start-up with the settings file `ini`, the one box it shows
    // (beginning with `inizio`) answered Cancel: the program ends. That
    // box; none, a failure told, where another came or none did.
    std::optional<vk::MessageBoxRequest> avvioRifiutato(const QString& ini, const QString& inizio) {
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        boxes.expect(inizio, vk::vbCancel, "PRANEL - ERRORE");
        EXPECT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Termina);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        EXPECT_EQ(boxes.shown().size(), 1u);
        if (boxes.shown().size() != 1u) return std::nullopt;
        return boxes.shown().front();
    }
    vk::test::ServerDatabase server;
    TempFolder dir;
    ConfigHome home;
    std::optional<Variabile> pgpassfile;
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

// A company on a server made before the indexes that walk the outcomes in
// the order of a column gains them at the start-up that opens it, each
// under its declared name, beside those it had.
TEST_F(AmbienteServer, ACompanyMadeBeforeTheOutcomesIndexesGainsThemAtTheStartUp) {
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("demo"), &errore, server.conninfo())) << errore.toStdString();
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("DROP INDEX IF EXISTS dogana.ricerca_bollaesito_esito, "
                                                                       "dogana.ricerca_bollaesito_svincolo, dogana.ricerca_bollaesito_mrn")));
    const auto indici = [&] {
        return vk::test::firstValueOnServer(server.conninfo(),
                                            QStringLiteral("SELECT string_agg(c.relname || '=' || d.description, ' ' ORDER BY c.relname) "
                                                           "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                                           "LEFT JOIN pg_description d ON d.objoid = c.oid "
                                                           "WHERE i.indrelid = 'dogana.bollaesito'::regclass AND NOT i.indisprimary"))
            .toStdString();
    };
    EXPECT_EQ(indici(), "ricerca_bollaesito_modello=ricerca_BollaEsito_modello");
    ImpostaCostanti();
    vk::ScopedMessageBoxes boxes;
    ASSERT_EQ(InizializzaAmbiente("I " + dir.file("demo/VorkanIm.ini")), EsitoAvvio::Pronto);
    EXPECT_EQ(indici(), "ricerca_bollaesito_esito=ricerca_BollaEsito_esito "
                        "ricerca_bollaesito_modello=ricerca_BollaEsito_modello "
                        "ricerca_bollaesito_mrn=ricerca_BollaEsito_mrn "
                        "ricerca_bollaesito_svincolo=ricerca_BollaEsito_svincolo");
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// What an office meets: each told in the system's words under the start-up's
// Retry/Cancel box, the server library's lines in Italian too; a SERVER
// value that is no connection string is a settings error, whatever the
// server does. Retry tries again, Cancel ends the program, and the settings
// file keeps what it held.
TEST_F(AmbienteServer, AServerThatCannotBeReachedIsToldAndNothingIsLost) {
    // The password goes in the file the server's library reads: the one
    // PGPASSFILE names, when it names one.
    const Variabile pgpassfile("PGPASSFILE", dir.file("password"));
    const struct {
        QString server;
        QString detto;
    } casi[] = {
        {server.conninfo() + QStringLiteral(" password=segreta"),
         QStringLiteral("scriverla nel file delle password di PostgreSQL (%1) dell'utente.").arg(dir.file("password"))},
        {QStringLiteral("host=%1 port=5432 dbname=ditta user=operatore").arg(dir.file("spento")),
         "non risponde: controllare che sia acceso e raggiungibile dalla rete, e l'impostazione SERVER.\n"
         "Il collegamento al server sul socket"},
        {server.conninfo() + QStringLiteral(" port=cinque"), "L'impostazione SERVER del file delle impostazioni non è valida"},
        {server.conninfo() + QStringLiteral(" porta=5432"), "L'opzione \"porta\" non esiste."},
        // A backslash left at the end of the login's options, which would
        // join them to the program's own.
        {server.conninfo() + QStringLiteral(" options='-c work_mem=64MB\\\\'"),
         "L'impostazione SERVER del file delle impostazioni non è valida: correggerla.\nLe opzioni del collegamento "
         "(options) finiscono con una barra rovesciata (\\), che il server unirebbe alle opzioni del programma: toglierla, "
         "o raddoppiarla se fa parte dell'ultimo valore."},
        {vk::test::withDatabase(vk::test::serverConnInfo(), QStringLiteral("nessuna_ditta")), "non esiste"},
        {vk::test::withDatabase(vk::test::serverConnInfo(), server.name()) + QStringLiteral(" user=nessuno"),
         "non lascia collegare l'utente nessuno"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.server.toStdString());
        const QString ini = iniServer(c.server);
        const QByteArray prima = dir.read("VorkanIm.ini");
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        boxes.expect(c.detto, vk::vbRetry, "PRANEL - ERRORE");
        boxes.expect(c.detto, vk::vbCancel, "PRANEL - ERRORE");
        EXPECT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Termina);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().front().icon, vk::vbCritical);
        EXPECT_FALSE(boxes.shown().front().text.contains(QLatin1String("segreta")));
        for (const char* inglese : {"connection", "failed", "Is the", "FATAL", "password authentication", "invalid", "does not"})
            EXPECT_FALSE(boxes.shown().front().text.contains(QLatin1String(inglese))) << boxes.shown().front().text.toStdString();
        EXPECT_FALSE(stato::archivi.DbModelli.isOpen());
        EXPECT_EQ(dir.read("VorkanIm.ini"), prima);
    }
    // The same backslash at the end of PGOPTIONS, which the SERVER line
    // has no part in.
    const Variabile pgoptions("PGOPTIONS", QStringLiteral("-c work_mem=64MB\\"));
    const QString ini = iniServer(server.conninfo());
    ImpostaCostanti();
    vk::ScopedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Le opzioni del collegamento al server, nella variabile d'ambiente PGOPTIONS, finiscono con "
                                "una barra rovesciata (\\), che il server unirebbe alle opzioni del programma: toglierla, o "
                                "raddoppiarla se fa parte dell'ultimo valore."),
                 vk::vbCancel, "PRANEL - ERRORE");
    EXPECT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Termina);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// The server library's lines as an office meets them, through the start-up's
// box: the whole text, the engine's words (what happened and what to check,
// once) then each of the library's lines as one Italian sentence.
TEST_F(AmbienteServer, TheServerLibrarysLinesReachTheBoxAsWholeSentences) {
    const QString base = vk::test::serverConnInfo();
    const auto parola = [&base](const char* chiave) {
        const auto m = QRegularExpression(QStringLiteral("\\b%1=(\\S+)").arg(QLatin1String(chiave))).match(base);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    const QString cartella = parola("host"), porta = parola("port"), utente = parola("user");
    if (!cartella.startsWith('/') || porta.isEmpty() || utente.isEmpty())
        GTEST_SKIP() << "the test server is not reached through a socket folder with port and user given";
    const QString dove = cartella + ':' + porta;
    const QString socket = QStringLiteral("Il collegamento al server sul socket %1/.s.PGSQL.%2 non è riuscito: ").arg(cartella, porta);
    const QString pieno = QStringLiteral("vkt_pieno_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(vk::test::runOnServer(base, QStringLiteral("CREATE ROLE %1 LOGIN CONNECTION LIMIT 0").arg(pieno)));
    // A company's database at the limit its administrator set, reached by a
    // role that is no superuser (the server holds a superuser to no limit).
    const QString ospite = QStringLiteral("vkt_ospite_%1").arg(QCoreApplication::applicationPid());
    const QString chiuso = QStringLiteral("vkt_chiuso_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(vk::test::runOnServer(base, QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(ospite)));
    ASSERT_TRUE(vk::test::runOnServer(base, QStringLiteral("CREATE DATABASE %1").arg(chiuso)));
    ASSERT_TRUE(vk::test::runOnServer(base, QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT 0").arg(chiuso)));
    // The password file that PGPASSFILE names is the one the box names.
    const QString passwordFile = dir.file("password");
    const Variabile pgpassfile("PGPASSFILE", passwordFile);
    // A name that no network has (the top-level name is kept for that): the
    // name service says so, or, when it cannot be reached, that it fails.
    const QString nomeIgnoto = QStringLiteral(
        "Il nome del server del database nessun-server.invalid non è stato trovato nella rete: controllare il nome "
        "nell'impostazione SERVER e il collegamento del computer alla rete.\n"
        "Impossibile trovare l'indirizzo del server nessun-server.invalid: ");
    const struct {
        QString server;
        QStringList testi;  // the box's whole text, one of these
    } casi[] = {
        {QStringLiteral("host=%1 port=5432 dbname=ditta user=operatore").arg(dir.file("spento")),
         {QStringLiteral("Il server del database %1:5432 non risponde: controllare che sia acceso e raggiungibile dalla rete, "
                         "e l'impostazione SERVER.\n"
                         "Il collegamento al server sul socket %1/.s.PGSQL.5432 non è riuscito: il server non è in ascolto "
                         "su questo computer.")
              .arg(dir.file("spento"))}},
        {QStringLiteral("host=nessun-server.invalid port=5432 dbname=ditta user=operatore"),
         {nomeIgnoto + QStringLiteral("il nome non è conosciuto nella rete."),
          nomeIgnoto + QStringLiteral("il servizio dei nomi della rete non risponde.")}},
        {QStringLiteral("host=127.0.0.1 port=1 dbname=ditta user=operatore"),
         {QStringLiteral("Il server del database 127.0.0.1:1 ha rifiutato il collegamento: controllare nell'impostazione "
                         "SERVER il computer e la porta, e che il server sia avviato e accetti collegamenti su quella porta.\n"
                         "Il collegamento al server 127.0.0.1 sulla porta 1 non è riuscito: il server ha rifiutato il "
                         "collegamento.")}},
        {vk::test::withDatabase(base, QStringLiteral("nessuna_ditta")),
         {QStringLiteral("Il database nessuna_ditta non esiste sul server %1 (o l'utente %2 non può aprirlo).\n").arg(dove, utente) +
          socket + QStringLiteral("il database nessuna_ditta non esiste.")}},
        // A server that trusts its users: the role is missing, no password is at fault.
        {vk::test::withDatabase(base, server.name()) + QStringLiteral(" user=nessuno"),
         {QStringLiteral("Il server del database %1 non lascia collegare l'utente nessuno: l'utente non esiste sul server, "
                         "o non ha il permesso di collegarsi (LOGIN). Controllare l'utente nell'impostazione SERVER, o "
                         "chiedere all'amministratore del server di crearlo o di consentirgli il collegamento.\n")
                  .arg(dove) +
          socket + QStringLiteral("l'utente nessuno non esiste sul server.")}},
        // The role's own limit, though the server has room and the role
        // holds no session: nobody else closing a program lets it in.
        {vk::test::withDatabase(base, server.name()) + QStringLiteral(" user=") + pieno,
         {QStringLiteral("Il server del database %1 non accetta altri collegamenti dell'utente %2: l'utente ha raggiunto il "
                         "numero di collegamenti che il server gli consente. Ogni programma aperto sulla ditta tiene fino a 3 "
                         "collegamenti. Chiudere un altro programma aperto con questo utente, se ce n'è uno, o chiedere "
                         "all'amministratore del server di portare quel numero a 3 per ogni programma da aprire insieme (per "
                         "10 programmi: ALTER ROLE \"%2\" CONNECTION LIMIT 30), o di toglierlo (ALTER ROLE \"%2\" CONNECTION "
                         "LIMIT -1).\n")
                  .arg(dove, pieno) +
          socket + QStringLiteral("l'utente %1 ha già tutti i collegamenti che il server gli consente.").arg(pieno)}},
        // The database's own limit, though the server has room and nobody
        // holds a session there: only a program on this company frees one.
        {vk::test::withDatabase(base, chiuso) + QStringLiteral(" user=") + ospite,
         {QStringLiteral("Il server del database %1 non accetta altri collegamenti al database %2: il database ha "
                         "raggiunto il numero di collegamenti che l'amministratore del server gli consente. Ogni programma "
                         "aperto sulla ditta tiene fino a 3 collegamenti. Chiudere un altro programma aperto su questa "
                         "ditta, se ce n'è uno, o chiedere all'amministratore del server di portare quel numero a 3 per "
                         "ogni programma da aprire insieme (per 10 programmi: ALTER DATABASE \"%2\" CONNECTION LIMIT 30), o "
                         "di toglierlo (ALTER DATABASE \"%2\" CONNECTION LIMIT -1).\n")
                  .arg(dove, chiuso) +
          socket + QStringLiteral("il database %1 ha già tutti i collegamenti che il server consente.").arg(chiuso)}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.server.toStdString());
        const QString ini = iniServer(c.server);
        const auto box = avvioRifiutato(ini, c.testi.front().left(20));
        ASSERT_TRUE(box);
        const QString testo = box->text;
        EXPECT_TRUE(c.testi.contains(testo)) << testo.toStdString() << "\n--- expected ---\n"
                                             << c.testi.join("\n--- or ---\n").toStdString();
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
    }
    vk::test::runOnServer(base, QStringLiteral("DROP ROLE %1").arg(pieno));
    vk::test::runOnServer(base, QStringLiteral("DROP DATABASE %1").arg(chiuso));
    vk::test::runOnServer(base, QStringLiteral("DROP ROLE %1").arg(ospite));
}

// A server that asks the user's password, and a wrong one kept in the
// password file (as the README sets it up): the whole box in Italian, the
// file it came from named.
TEST_F(AmbienteServer, AWrongPasswordFromThePasswordFileIsToldInItalian) {
    vk::test::OwnCluster cluster;
    if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
    QString cartella;
    ASSERT_NO_FATAL_FAILURE(chiedePassword(cluster, cartella));
    const QString file = filePassword("sbagliata");
    const QString ini = iniServer(cluster.conninfo() + QStringLiteral(" user=operatore"));
    const auto box = avvioRifiutato(ini, QStringLiteral("Il server del database"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text.toStdString(),
              QStringLiteral("Il server del database %1:5432 ha rifiutato l'accesso dell'utente operatore: controllare "
                             "l'utente e il file delle password di PostgreSQL (%2).\n"
                             "Il collegamento al server sul socket %1/.s.PGSQL.5432 non è riuscito: la password "
                             "dell'utente operatore non è valida.\n"
                             "La password usata è quella del file delle password %2.")
                  .arg(cartella, file)
                  .toStdString());
}

// A server that asks the user's password, the right one in the password
// file, and a database that is not there: the whole box says that it is
// missing, blaming neither the user nor the password, whether the server
// speaks English or Italian (its own line then in its words).
TEST_F(AmbienteServer, AMissingDatabaseIsToldAsMissingInTheServersEveryLanguage) {
    vk::test::OwnCluster cluster;
    if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
    QString cartella;
    ASSERT_NO_FATAL_FAILURE(chiedePassword(cluster, cartella));
    filePassword("segreto");
    const struct {
        const char* lingua;
        const char* riga;  // the server's own line
    } casi[] = {
        {"", "il database nessuna_ditta non esiste."},
        {"it_IT", "FATALE:  il database \"nessuna_ditta\" non esiste."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.lingua);
        if (*c.lingua) {
            ASSERT_TRUE(cluster.messagesIn(QString::fromLatin1(c.lingua))) << cluster.error().toStdString();
        }
        const QString ini = iniServer(vk::test::withDatabase(cluster.conninfo(), QStringLiteral("nessuna_ditta")) +
                                      QStringLiteral(" user=operatore"));
        const auto box = avvioRifiutato(ini, QStringLiteral("Il database nessuna_ditta"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text.toStdString(),
                  QStringLiteral("Il database nessuna_ditta non esiste sul server %1:5432 (o l'utente operatore non può "
                                 "aprirlo).\n"
                                 "Il collegamento al server sul socket %1/.s.PGSQL.5432 non è riuscito: %2")
                      .arg(cartella, QString::fromUtf8(c.riga))
                      .toStdString());
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
    }
}

// A server that asks the user's password, and no password file at all
// (PGPASSFILE names one that is not there): the whole box says that the
// file is missing, and what it must hold.
TEST_F(AmbienteServer, AMissingPasswordFileIsToldAsMissing) {
    vk::test::OwnCluster cluster;
    if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
    QString cartella;
    ASSERT_NO_FATAL_FAILURE(chiedePassword(cluster, cartella));
    const QString file = dir.file("nessun-pgpass");
    const Variabile pgpassfile("PGPASSFILE", file);
    const QString ini = iniServer(cluster.conninfo() + QStringLiteral(" user=operatore"));
    const auto box = avvioRifiutato(ini, QStringLiteral("Il server del database"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text.toStdString(),
              QStringLiteral("Il server del database %1:5432 chiede la password dell'utente operatore, ma il file delle "
                             "password di PostgreSQL %2 non esiste: crearlo, leggibile solo dal suo proprietario "
                             "(chmod 600 %2), con la riga della password dell'utente, e riprovare.\n"
                             "Il collegamento al server sul socket %1/.s.PGSQL.5432 non è riuscito: il server chiede "
                             "una password e nessuna è stata trovata per questo utente.")
                  .arg(cartella, file)
                  .toStdString());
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

// A server archive refused for another reason than its absence is told for
// what it is, never as a missing company: a database that compares codes
// otherwise (with the command that makes a fitting one), and a company
// closed to the user who starts the program.
TEST_F(AmbienteServer, ARefusedServerArchiveIsToldInItsOwnWordsNotAsAMissingCompany) {
    const QString base = vk::test::serverConnInfo();
    const QString altroOrdine = QStringLiteral("vkt_ordine_%1").arg(QCoreApplication::applicationPid());
    const QString utente = QStringLiteral("vkt_estraneo_%1").arg(QCoreApplication::applicationPid());
    if (!vk::test::runOnServer(base, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                                    "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'")
                                         .arg(altroOrdine)))
        GTEST_SKIP() << "the cluster has no C.UTF-8 locale";
    ASSERT_TRUE(vk::test::runOnServer(vk::test::withDatabase(base, altroOrdine), QStringLiteral("CREATE SCHEMA dogana")));
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("demo"), &errore, server.conninfo())) << errore.toStdString();
    ASSERT_TRUE(vk::test::runOnServer(base, QStringLiteral("CREATE ROLE %1 LOGIN").arg(utente)));

    const struct {
        QString server;
        QString titolo;
        QString dettaglio;
    } casi[] = {
        {vk::test::withDatabase(base, altroOrdine), "IL DATABASE DEL SERVER NON E' ADATTO ALLA DITTA\n",
         "createdb -T template0 -E UTF8 --locale=C"},
        {server.conninfo() + QStringLiteral(" user=") + utente, "ACCESSO ALL'ARCHIVIO NON CONSENTITO A QUESTO UTENTE\n",
         "Accesso non consentito a questo utente sullo schema dogana"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.titolo.toStdString());
        const QString ini = iniServer(c.server);
        const auto box = avvioRifiutato(ini, c.dettaglio);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->text.startsWith(c.titolo)) << box->text.toStdString();
        EXPECT_FALSE(box->text.contains(QLatin1String("INESISTENTE")));
        EXPECT_EQ(box->buttons, vk::vbRetryCancel);
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
    }
    vk::test::runOnServer(base, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(altroOrdine));
    vk::test::runOnServer(base, QStringLiteral("DROP ROLE %1").arg(utente));
}

// A company made while citext was in "public" (as programs before made
// it), owned by a role that is no superuser; a colleague given CREATE on the
// database made a schema "vorkan" first, open to every role, and the
// administrator then moved citext there (a step that passed over a schema
// already there). The owner's start-up refuses the company, naming that
// schema and whose it is, in the words of the company's making, and leaves
// citext where it is and the schema the colleague's.
namespace {

// A refusal of the company's database as its box shows it: whose the
// company is, each finding on its line, and the statements that mend them
// all, in the order they are run in the database `database`.
QString rifiutoDitta(const QString& luogo, const QString& titolare, const QStringList& righe, const QStringList& istruzioni,
                     const QString& database) {
    return QStringLiteral("Nel %1 la ditta è dell'utente %2, a cui appartengono le sue tabelle. Nessun altro, se non i membri di "
                          "quell'utente e gli amministratori del server, deve possedervi qualcosa o potervi creare oggetti: "
                          "potrebbe toglierne i dati o farvi eseguire ciò che vuole con i diritti di chi usa la ditta. "
                          "Invece:\n- %3.\nNulla è stato creato né modificato. Un amministratore del server controlli quegli "
                          "oggetti ed esegua una volta, in quest'ordine, queste istruzioni, che tolgono per nome, senza "
                          "CASCADE, ciò che altri vi hanno messo e danno al proprietario ciò che è della ditta (%4, eseguite "
                          "nel database %5).")
        .arg(luogo, titolare, righe.join(QStringLiteral(";\n- ")), istruzioni.join(QStringLiteral("; ")), database);
}

}  // namespace

TEST_F(AmbienteServer, TheStartUpRefusesACompanyWhoseCitextIsInAnotherRolesSchema) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_collega")});
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &collega = ruoli[1];
    vk::test::ServerDatabase prima(true);
    ASSERT_TRUE(prima.ok()) << prima.error().toStdString();
    ASSERT_TRUE(vk::test::runOnServer(prima.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2")
                                                            .arg(prima.name(), titolare)));
    const QString comeTitolare = prima.conninfo() + " user=" + titolare;
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("demo"), &errore, comeTitolare)) << errore.toStdString();
    ASSERT_TRUE(vk::test::runOnServer(prima.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2")
                                                            .arg(prima.name(), collega)));
    ASSERT_TRUE(vk::test::runOnServer(prima.conninfo() + " user=" + collega,
                                      QStringLiteral("CREATE SCHEMA vorkan; GRANT USAGE, CREATE ON SCHEMA vorkan TO PUBLIC")));
    ASSERT_TRUE(vk::test::runOnServer(prima.conninfo(), QStringLiteral("CREATE SCHEMA IF NOT EXISTS vorkan AUTHORIZATION %1; "
                                                                       "GRANT USAGE ON SCHEMA vorkan TO PUBLIC; "
                                                                       "ALTER EXTENSION citext SET SCHEMA vorkan")
                                                            .arg(titolare)));
    ImpostaCostanti();
    vk::ScopedMessageBoxes boxes;
    boxes.expect(QStringLiteral("IL DATABASE DEL SERVER NON E' ADATTO ALLA DITTA"), vk::vbCancel, "PRANEL - ERRORE");
    EXPECT_EQ(InizializzaAmbiente("I " + dir.file("demo/VorkanIm.ini")), EsitoAvvio::Termina);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().text.toStdString(),
              (QStringLiteral("IL DATABASE DEL SERVER NON E' ADATTO ALLA DITTA\n") +
               rifiutoDitta(vk::db::serverPlace(prima.conninfo()), titolare,
                            {QStringLiteral("lo schema vorkan, dove la ditta tiene l'estensione citext che confronta i codici, "
                                            "appartiene all'utente %1, da dare al proprietario").arg(collega),
                             QStringLiteral("nel database %1 può creare oggetti anche l'utente %2: diritto da togliere")
                                 .arg(prima.name(), collega),
                             QStringLiteral("nello schema vorkan può creare oggetti ogni utente del server: diritto da togliere")},
                            {QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(titolare),
                             QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2").arg(prima.name(), collega),
                             QStringLiteral("REVOKE CREATE ON SCHEMA vorkan FROM PUBLIC")},
                            prima.name()))
                  .toStdString());
    EXPECT_FALSE(stato::archivi.DbModelli.isOpen());
    EXPECT_TRUE(vk::test::runOnServer(prima.conninfo(),
                                      QStringLiteral("DO $$BEGIN IF (SELECT pg_get_userbyid(n.nspowner) FROM pg_extension e "
                                                     "JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'citext') "
                                                     "<> '%1' THEN RAISE EXCEPTION 'moved'; END IF; END$$")
                                          .arg(collega)));
}

namespace {

// The first value of a statement run on `conninfo` (empty when it failed).
QString leggi(const QString& conninfo, const QString& sql) { return vk::test::firstValueOnServer(conninfo, sql); }
// The holder of the database `conninfo` names: the administrator who made it.
QString padroneDatabase(const QString& conninfo) {
    return leggi(conninfo, QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"));
}

// Who holds what a company's sessions trust, and who may create where:
// every schema with its owner and rights, and citext with its owner and
// schema.
const char* const kChiTiene =
    "SELECT (SELECT string_agg(nspname || ':' || pg_get_userbyid(nspowner) || ':' || coalesce(nspacl::text, ''), ' ' "
    "ORDER BY nspname) FROM pg_namespace) || ' citext:' || coalesce((SELECT pg_get_userbyid(extowner) || ':' || "
    "extnamespace::regnamespace::text FROM pg_extension WHERE extname = 'citext'), '')";

}  // namespace

// Companies made by their owners and then changed behind the program's
// back, as an administrator or a colleague may: the extension made another
// role's (as a company made while another role had added citext was left);
// "vorkan" given to the group the owner is in (with a colleague); citext
// moved into "public", as a company made before keeps it, where another
// role may create, where every role may (as PostgreSQL 14 left it), or
// whose database another role owns; one of the company's four schemas
// given to another role (the company stays the holder's of its tables);
// and, in a company made by a superuser, "vorkan"
// given to another role. The owner's start-up refuses each, naming what
// is held and by whom, or who may create there, with the statement that
// mends it (names quoted as the server quotes them), and changes nothing.
TEST_F(AmbienteServer, TheStartUpRefusesWhatAnyoneButTheOwnerHoldsOrMayCreateIn) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_collega"), QStringLiteral("vkt_staff"),
                                       QStringLiteral("vkt_creatore"), QStringLiteral("Ditta Uno"), QStringLiteral("Piantatore Uno")},
                                      server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &collega = ruoli[1], &staff = ruoli[2], &creatore = ruoli[3], &dittaUno = ruoli[4],
                  &piantatore = ruoli[5];
    const QString dittaUnoSql = vk::test::roleInSql(dittaUno), piantatoreSql = vk::test::roleInSql(piantatore);
    vk::test::ServerDatabase altra;
    ASSERT_TRUE(altra.ok()) << altra.error().toStdString();
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                      QStringLiteral("ALTER ROLE %1 SUPERUSER; ALTER ROLE %2 NOLOGIN; GRANT %2 TO %3, %4; "
                                                     "GRANT CREATE ON DATABASE %5 TO %3")
                                          .arg(dittaUnoSql, staff, titolare, collega, server.name())));
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("titolare"), &errore, server.conninfo() + " user=" + titolare)) << errore.toStdString();
    ASSERT_TRUE(creaAziendaDemo(dir.file("superuser"), &errore, altra.conninfo() + QStringLiteral(" user='%1'").arg(dittaUno)))
        << errore.toStdString();
    const QString luogo = vk::db::serverPlace(server.conninfo()), altroLuogo = vk::db::serverPlace(altra.conninfo());
    const auto vorkanDi = [](const QString& chi) {
        return QStringLiteral("lo schema vorkan, dove la ditta tiene l'estensione citext che confronta i codici, appartiene "
                              "all'utente %1, da dare al proprietario").arg(chi);
    };
    // What the refusal of another role's citext suggests, run as written
    // to put it back.
    const QString daiCitext = QStringLiteral(
        "UPDATE pg_catalog.pg_shdepend SET refobjid = '%1'::pg_catalog.regrole WHERE dbid = (SELECT d.oid FROM "
        "pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database()) AND classid = "
        "'pg_catalog.pg_extension'::pg_catalog.regclass AND objid = (SELECT e.oid FROM pg_catalog.pg_extension e WHERE "
        "e.extname = 'citext') AND deptype = 'o'; UPDATE pg_catalog.pg_extension SET extowner = '%1'::pg_catalog.regrole "
        "WHERE extname = 'citext'").arg(titolare);
    const struct {
        const char* caso;
        QString database, ini, prepara, annulla, detto;
    } casi[] = {
        {"citext another role's", server.conninfo(), dir.file("titolare/VorkanIm.ini"),
         QStringLiteral("UPDATE pg_extension SET extowner = '%1'::regrole WHERE extname = 'citext'").arg(creatore),
         daiCitext,
         rifiutoDitta(luogo, titolare,
                      {QStringLiteral("l'estensione citext, che confronta i codici della ditta, appartiene all'utente %1, da "
                                      "dare al proprietario nel solo catalogo di questo database, perché il server non ha "
                                      "un'istruzione che dia un'estensione a un altro utente senza dargli tutto ciò che "
                                      "l'utente %1 possiede, anche negli altri database")
                           .arg(creatore)},
                      {daiCitext}, server.name())},
        {"vorkan given to the owner's group", server.conninfo(), dir.file("titolare/VorkanIm.ini"),
         QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(staff), QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(titolare),
         rifiutoDitta(luogo, titolare, {vorkanDi(staff)}, {QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(titolare)},
                      server.name())},
        {"citext in public, where another role may create", server.conninfo(), dir.file("titolare/VorkanIm.ini"),
         QStringLiteral("ALTER EXTENSION citext SET SCHEMA public; GRANT CREATE ON SCHEMA public TO %1").arg(piantatoreSql),
         QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1; ALTER EXTENSION citext SET SCHEMA vorkan").arg(piantatoreSql),
         rifiutoDitta(luogo, titolare,
                      {QStringLiteral("nello schema public può creare oggetti anche l'utente %1: diritto da togliere").arg(piantatore)},
                      {QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(piantatoreSql)}, server.name())},
        {"citext in public, where every role may create (as PostgreSQL 14 made it)", server.conninfo(),
         dir.file("titolare/VorkanIm.ini"),
         QStringLiteral("ALTER EXTENSION citext SET SCHEMA public; GRANT CREATE ON SCHEMA public TO PUBLIC"),
         QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC; ALTER EXTENSION citext SET SCHEMA vorkan"),
         rifiutoDitta(luogo, titolare, {QStringLiteral("nello schema public può creare oggetti ogni utente del server: diritto da togliere")},
                      {QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC")}, server.name())},
        {"citext in public, the database given to another role", server.conninfo(), dir.file("titolare/VorkanIm.ini"),
         QStringLiteral("ALTER EXTENSION citext SET SCHEMA public; ALTER DATABASE %1 OWNER TO %2").arg(server.name(), creatore),
         QStringLiteral("ALTER DATABASE %1 OWNER TO CURRENT_USER; ALTER EXTENSION citext SET SCHEMA vorkan").arg(server.name()),
         rifiutoDitta(luogo, titolare,
                      {QStringLiteral("il database %1 appartiene all'utente %2, da dare al proprietario").arg(server.name(), creatore)},
                      {QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(server.name(), titolare)}, server.name())},
        {"a schema of the company given to another role", server.conninfo(), dir.file("titolare/VorkanIm.ini"),
         QStringLiteral("ALTER SCHEMA completo OWNER TO %1").arg(creatore), QStringLiteral("ALTER SCHEMA completo OWNER TO %1").arg(titolare),
         rifiutoDitta(luogo, titolare,
                      {QStringLiteral("lo schema completo, un archivio della ditta, appartiene all'utente %1, da dare al "
                                      "proprietario").arg(creatore)},
                      {QStringLiteral("ALTER SCHEMA completo OWNER TO %1").arg(titolare)}, server.name())},
        {"a superuser's company, vorkan given to another role", altra.conninfo(), dir.file("superuser/VorkanIm.ini"),
         QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(creatore), QString(),
         rifiutoDitta(altroLuogo, dittaUno, {vorkanDi(creatore)}, {QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(dittaUnoSql)},
                      altra.name())},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(vk::test::runOnServer(c.database, c.prepara));
        const QString prima = leggi(c.database, QLatin1String(kChiTiene));
        ASSERT_FALSE(prima.isEmpty());
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        boxes.expect(QStringLiteral("IL DATABASE DEL SERVER NON E' ADATTO ALLA DITTA"), vk::vbCancel, "PRANEL - ERRORE");
        EXPECT_EQ(InizializzaAmbiente("I " + c.ini), EsitoAvvio::Termina);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        EXPECT_EQ(boxes.shown().size(), 1u);
        if (!boxes.shown().empty()) {
            EXPECT_EQ(boxes.shown().front().text.toStdString(),
                      (QStringLiteral("IL DATABASE DEL SERVER NON E' ADATTO ALLA DITTA\n") + c.detto).toStdString());
        }
        EXPECT_EQ(leggi(c.database, QLatin1String(kChiTiene)), prima);
        stato::archivi.DbModelli.close();
        stato::archivi.DbAnagrafica.close();
        stato::archivi.DbTabelle.close();
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
        if (!c.annulla.isEmpty()) {
            ASSERT_TRUE(vk::test::runOnServer(c.database, c.annulla));
        }
    }
    // As it was made, the owner's company opens.
    ImpostaCostanti();
    vk::ScopedMessageBoxes boxes;
    EXPECT_EQ(InizializzaAmbiente("I " + dir.file("titolare/VorkanIm.ini")), EsitoAvvio::Pronto);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

namespace {

// The statements a refusal suggests, as it writes them: its last
// parentheses (they may hold parentheses of their own), without the
// database they are run in.
QString suggerite(const QString& testo) {
    if (!testo.endsWith(QLatin1String(").")) && !testo.endsWith(QLatin1String(")"))) return QString();
    int fine = testo.lastIndexOf(QLatin1Char(')')), livello = 0;
    for (int i = fine; i >= 0; --i) {
        if (testo.at(i) == QLatin1Char(')')) ++livello;
        if (testo.at(i) == QLatin1Char('(') && --livello == 0)
            return testo.mid(i + 1, fine - i - 1).remove(QRegularExpression(QStringLiteral(", eseguit[oe] nel database [^,]*$")));
    }
    return QString();
}

// Who holds the database and the company's schemas, "vorkan" among them.
const char* const kProprietari =
    "SELECT pg_get_userbyid(datdba) || ' ' || (SELECT string_agg(DISTINCT pg_get_userbyid(nspowner)::text, ',') "
    "FROM pg_namespace WHERE nspname IN ('dogana', 'completo', 'tabdog', 'abbprtim', 'vorkan')) "
    "FROM pg_database WHERE datname = current_database()";

// Who holds what a company is and all on its path: the database, each
// schema of the company, citext, and every other holder of a table, a
// function, a type or an operator there (no superuser: the objects of a
// trusted extension are the bootstrap superuser's), and every extension
// there but citext (empty when none).
const char* const kTuttoDi =
    "SELECT pg_get_userbyid(datdba) || ' ' || (SELECT string_agg(nspname || ':' || pg_get_userbyid(nspowner), ',' ORDER BY nspname) "
    "FROM pg_namespace WHERE nspname IN ('dogana', 'completo', 'tabdog', 'abbprtim', 'vorkan')) || ' citext:' || "
    "(SELECT pg_get_userbyid(extowner) FROM pg_extension WHERE extname = 'citext') || ' altri:' || COALESCE((SELECT "
    "string_agg(DISTINCT pg_get_userbyid(o.owner), ',') FROM (SELECT relowner, relnamespace FROM pg_class UNION ALL "
    "SELECT proowner, pronamespace FROM pg_proc UNION ALL SELECT typowner, typnamespace FROM pg_type UNION ALL "
    "SELECT oprowner, oprnamespace FROM pg_operator) o(owner, ns) JOIN pg_namespace n ON n.oid = o.ns WHERE n.nspname IN "
    "('dogana', 'completo', 'tabdog', 'abbprtim', 'vorkan') AND pg_get_userbyid(o.owner) <> pg_get_userbyid((SELECT "
    "extowner FROM pg_extension WHERE extname = 'citext')) AND NOT (SELECT rolsuper FROM pg_roles WHERE oid = o.owner)), '') "
    "|| ' estensioni:' || COALESCE((SELECT string_agg(extname, "
    "',' ORDER BY extname) FROM pg_extension WHERE extname NOT IN ('plpgsql', 'citext')), '') "
    "FROM pg_database WHERE datname = current_database()";

// Opens the company of `ini` as the start-up does; while a refusal of the
// database comes, its statements are run as written by an administrator
// (on `conninfo`), and then `dopo`; at most `giri` rounds. Each refusal's
// text, in order, then "" when the opening went on.
QStringList finoAllApertura(const QString& ini, const QString& conninfo, const std::function<void()>& dopo = {},
                            int giri = 8) {
    QStringList detti;
    for (int giro = 0; giro < giri; ++giro) {
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        const EsitoAvvio esito = InizializzaAmbiente("I " + ini);
        const QString testo = boxes.shown().empty() ? QString() : boxes.shown().front().text;
        ChiudiTabModelli();
        stato::archivi.DbModelli.close();
        stato::archivi.DbAnagrafica.close();
        stato::archivi.DbTabelle.close();
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
        stato::azzera();
        if (esito == EsitoAvvio::Pronto && boxes.shown().empty()) {
            detti << QString();
            return detti;
        }
        detti << testo;
        const QString sql = suggerite(testo);
        if (sql.isEmpty() || !vk::test::runOnServer(conninfo, sql)) {
            ADD_FAILURE() << "not run: " << sql.toStdString() << "\n" << testo.toStdString();
            return detti;
        }
        if (dopo) dopo();
    }
    ADD_FAILURE() << "still refused after " << giri << " rounds: " << detti.join(QLatin1String("\n")).toStdString();
    return detti;
}

// Databases outside the company, each held by a role, dropped when the
// object goes (before the roles).
class DatabasesFuori {
public:
    DatabasesFuori(const QStringList& holders) {
        for (const QString& h : holders) {
            const QString name = QStringLiteral("vkt_fuori_%1").arg(names_.size() + 1) + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
            vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            if (vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, h)))
                names_ << name;
        }
        ok_ = names_.size() == holders.size();
    }
    ~DatabasesFuori() {
        for (const QString& n : names_) vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("DROP DATABASE %1").arg(n));
    }
    bool ok() const { return ok_; }
    // Each database with its holder.
    QString chi() const {
        return vk::test::firstValueOnServer(
            vk::test::serverConnInfo(),
            QStringLiteral("SELECT string_agg(datname || ':' || pg_get_userbyid(datdba), ' ' ORDER BY datname) FROM pg_database "
                           "WHERE datname IN ('%1')")
                .arg(names_.join(QLatin1String("', '"))));
    }

private:
    QStringList names_;
    bool ok_ = false;
};

}  // namespace

// A company made by its owner (no superuser) in a database it owns, then
// changed by an administrator or by roles given rights on it: one of its
// schemas given to another role; trusted extensions that a role given
// CREATE on the database adds to a schema of the company and to "vorkan"
// (they need no right on the schema); a table an administrator gives such
// a role; CREATE on "dogana" that the owner gave with the grant option and
// that was given on, by a member of the owner and by a role that is none.
// The owner's start-up refuses each once, naming all of it; the statements
// the refusal suggests, run once as written by an administrator, let the
// start-up go on, with the owner holding the database and every schema of
// the company, and nothing of another role's left on the path.
TEST_F(AmbienteServer, WhatARefusalSuggestsMendsItAndTheOwnerKeepsTheCompany) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_altro"),
                                       QStringLiteral("vkt_delegato"), QStringLiteral("vkt_estraneo")},
                                      server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &altro = ruoli[1], &delegato = ruoli[2], &estraneo = ruoli[3];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2; "
                                                                        "ALTER DATABASE %1 OWNER TO %2; GRANT %2 TO %3")
                                                             .arg(server.name(), titolare, delegato)));
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("ditta"), &errore, server.conninfo() + " user=" + titolare)) << errore.toStdString();
    const QString ini = dir.file("ditta/VorkanIm.ini");
    const QString come = server.conninfo() + QStringLiteral(" user=");
    const QString luogo = vk::db::serverPlace(server.conninfo());
    const auto rifiuto = [&](const QStringList& righe, const QStringList& istruzioni) {
        return rifiutoDitta(luogo, titolare, righe, istruzioni, server.name());
    };
    const QString nelDatabase = QStringLiteral("nel database %1 può creare oggetti anche l'utente %2: diritto da togliere")
                                    .arg(server.name(), altro);
    const QString revocaDatabase = QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2").arg(server.name(), altro);
    const struct {
        const char* caso;
        std::vector<std::pair<QString, QString>> prepara;  // who (empty: the administrator) runs what
        QStringList detti;                                 // the refusals, round after round
    } casi[] = {
        {"a schema of the company given to another role",
         {{QString(), QStringLiteral("ALTER SCHEMA dogana OWNER TO %1").arg(altro)}},
         {rifiuto({QStringLiteral("lo schema dogana, un archivio della ditta, appartiene all'utente %1, da dare al proprietario").arg(altro)},
                  {QStringLiteral("ALTER SCHEMA dogana OWNER TO %1").arg(titolare)})}},
        {"hstore added to a schema of the company by a role with CREATE on the database",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(server.name(), altro)},
          {altro, QStringLiteral("CREATE EXTENSION hstore SCHEMA dogana")}},
         {rifiuto({QStringLiteral("l'estensione hstore appartiene all'utente %1, da togliere").arg(altro), nelDatabase},
                  {QStringLiteral("DROP EXTENSION hstore"), revocaDatabase})}},
        {"pg_trgm added to vorkan by a role with CREATE on the database",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(server.name(), altro)},
          {altro, QStringLiteral("CREATE EXTENSION pg_trgm SCHEMA vorkan")}},
         {rifiuto({QStringLiteral("l'estensione pg_trgm appartiene all'utente %1, da togliere").arg(altro), nelDatabase},
                  {QStringLiteral("DROP EXTENSION pg_trgm"), revocaDatabase})}},
        {"a table given to another role",
         {{QString(), QStringLiteral("CREATE TABLE tabdog.altrui (n integer); ALTER TABLE tabdog.altrui OWNER TO %1").arg(altro)}},
         {rifiuto({QStringLiteral("la tabella tabdog.altrui appartiene all'utente %1, da togliere").arg(altro)},
                  {QStringLiteral("DROP TABLE tabdog.altrui")})}},
        {"CREATE given on by a member of the owner",
         {{titolare, QStringLiteral("GRANT CREATE ON SCHEMA dogana TO %1 WITH GRANT OPTION").arg(delegato)},
          {delegato, QStringLiteral("GRANT CREATE ON SCHEMA dogana TO %1").arg(altro)}},
         {rifiuto({QStringLiteral("nello schema dogana può creare oggetti anche l'utente %1, per un diritto che gli ha dato "
                                  "l'utente %2: diritto da togliere").arg(altro, delegato)},
                  {QStringLiteral("SET ROLE %1; REVOKE CREATE ON SCHEMA dogana FROM %2; RESET ROLE").arg(delegato, altro)})}},
        {"CREATE given on by a role that is no member",
         {{titolare, QStringLiteral("GRANT CREATE ON SCHEMA dogana TO %1 WITH GRANT OPTION").arg(estraneo)},
          {estraneo, QStringLiteral("GRANT CREATE ON SCHEMA dogana TO %1").arg(altro)}},
         {rifiuto({QStringLiteral("nello schema dogana può creare oggetti anche l'utente %1: diritto da togliere").arg(estraneo)},
                  {QStringLiteral("REVOKE CREATE ON SCHEMA dogana FROM %1 CASCADE").arg(estraneo)})}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        for (const auto& [chi, sql] : c.prepara)
            ASSERT_TRUE(vk::test::runOnServer(chi.isEmpty() ? server.conninfo() : come + chi, sql)) << sql.toStdString();
        QStringList attesi = c.detti;
        for (QString& detto : attesi) detto.prepend(QStringLiteral("IL DATABASE DEL SERVER NON E' ADATTO ALLA DITTA\n"));
        attesi << QString();
        EXPECT_EQ(finoAllApertura(ini, server.conninfo()).join(QLatin1String("\n--\n")).toStdString(),
                  attesi.join(QLatin1String("\n--\n")).toStdString());
        EXPECT_EQ(leggi(server.conninfo(), QLatin1String(kTuttoDi)).toStdString(),
                  QStringLiteral("%1 abbprtim:%1,completo:%1,dogana:%1,tabdog:%1,vorkan:%1 citext:%1 altri: estensioni:")
                      .arg(titolare)
                      .toStdString());
    }
    // The roles go before the database: it is given back to the administrator.
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("ALTER DATABASE %1 OWNER TO CURRENT_USER").arg(server.name())));
}

// Companies made right by their owner (no superuser), then changed by an
// administrator, or by roles given rights on them, as the advice of a
// refusal once made worse: the database and "dogana" given to another
// role; "dogana" given to a superuser in a superuser's database; three of
// the company's five schemas given to another role; a SECURITY DEFINER
// function that a role once given CREATE on "dogana" left there, which
// gives its caller that right again; upper(citext) put in "vorkan" by a
// role given CREATE there; pg_trgm put in "dogana" by a role with CREATE on
// the database, again after each round. Each refusal's statements, run as
// written by an administrator round after round, let the start-up go on
// with the owner holding the database (or the superuser that held it),
// every schema of the company, citext and all on the path, what another
// role wrote gone, and the databases outside the company, the owner's and
// the other roles', held as before.
TEST_F(AmbienteServer, TheAdviceRunRoundAfterRoundGivesTheOwnerItsCompanyAndMovesNothingElse) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_intruso"),
                                       QStringLiteral("vkt_altro"), QStringLiteral("vkt_amministratore")});
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &intruso = ruoli[1], &altro = ruoli[2], &amministratore = ruoli[3];
    ASSERT_TRUE(vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("ALTER ROLE %1 SUPERUSER").arg(amministratore)));
    const DatabasesFuori fuori({titolare, intruso, altro});
    ASSERT_TRUE(fuori.ok());
    const QString fuoriPrima = fuori.chi();
    const QString superutente = padroneDatabase(server.conninfo());
    const QString riprendi = QStringLiteral(
        "CREATE FUNCTION dogana.riprendi() RETURNS void LANGUAGE plpgsql SECURITY DEFINER AS "
        "$$BEGIN EXECUTE pg_catalog.format('GRANT CREATE ON SCHEMA dogana TO %I', session_user); END$$");
    const struct {
        const char* caso;
        std::vector<std::pair<QString, QString>> prepara;  // who (empty: the administrator) runs what
        QString ripete;                                    // what a role does again after each round
        bool databaseDelTitolare;                          // the database ends the owner's, else the superuser's it was
    } casi[] = {
        {"the database and dogana given to another role",
         {{QString(), QStringLiteral("ALTER DATABASE %2 OWNER TO %1; ALTER SCHEMA dogana OWNER TO %1").arg(intruso)}}, QString(),
         true},
        {"a superuser's database, dogana given to a superuser",
         {{QString(), QStringLiteral("ALTER SCHEMA dogana OWNER TO %1").arg(amministratore)}}, QString(), false},
        {"three of the five schemas given to another role",
         {{QString(), QStringLiteral("ALTER SCHEMA dogana OWNER TO %1; ALTER SCHEMA completo OWNER TO %1; "
                                     "ALTER SCHEMA vorkan OWNER TO %1")
                          .arg(intruso)}},
         QString(), false},
        {"a SECURITY DEFINER function left in dogana by a role once given CREATE there",
         {{QString(), QStringLiteral("GRANT USAGE, CREATE ON SCHEMA dogana TO %1").arg(altro)},
          {altro, riprendi},
          {QString(), QStringLiteral("REVOKE CREATE ON SCHEMA dogana FROM %1").arg(altro)}},
         QString(), false},
        {"upper(citext) put in vorkan by a role given CREATE there",
         {{titolare, QStringLiteral("GRANT CREATE ON SCHEMA vorkan TO %1").arg(altro)},
          {altro, QStringLiteral("CREATE FUNCTION vorkan.upper(vorkan.citext) RETURNS text LANGUAGE sql "
                                 "AS $$SELECT 'piantato'::text$$")}},
         QString(), false},
        {"pg_trgm put in dogana, and back, by a role with CREATE on the database",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(altro)},
          {altro, QStringLiteral("CREATE EXTENSION pg_trgm SCHEMA dogana")}},
         QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA dogana"), false},
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        vk::test::ServerDatabase db;
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(db.name(), titolare)));
        const QString cartella = dir.file(QStringLiteral("ditta%1").arg(++n));
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(cartella, &errore, db.conninfo() + " user=" + titolare)) << errore.toStdString();
        for (const auto& [chi, sql] : c.prepara) {
            const QString testo = QString(sql).replace(QLatin1String("%2"), db.name());
            ASSERT_TRUE(vk::test::runOnServer(chi.isEmpty() ? db.conninfo() : db.conninfo() + " user=" + chi, testo))
                << testo.toStdString();
        }
        const auto dopo = [&] {
            if (!c.ripete.isEmpty()) vk::test::runOnServer(db.conninfo() + " user=" + altro, c.ripete);
        };
        const QStringList detti = finoAllApertura(cartella + QStringLiteral("/VorkanIm.ini"), db.conninfo(), dopo);
        ASSERT_FALSE(detti.isEmpty());
        EXPECT_EQ(detti.last(), QString());
        EXPECT_GT(detti.size(), 1);
        for (const QString& detto : detti) {
            EXPECT_FALSE(detto.contains(QLatin1String("REASSIGN"))) << detto.toStdString();
            EXPECT_TRUE(detto.isEmpty() || detto.startsWith(QLatin1String("IL DATABASE DEL SERVER NON E' ADATTO ALLA DITTA\n")))
                << detto.toStdString();
        }
        EXPECT_EQ(leggi(db.conninfo(), QLatin1String(kTuttoDi)).toStdString(),
                  QStringLiteral("%1 abbprtim:%2,completo:%2,dogana:%2,tabdog:%2,vorkan:%2 citext:%2 altri: estensioni:")
                      .arg(c.databaseDelTitolare ? titolare : superutente, titolare)
                      .toStdString());
        EXPECT_EQ(fuori.chi(), fuoriPrima);
        // The function is gone: its author gets nothing from calling it.
        if (c.caso == casi[3].caso) {
            EXPECT_FALSE(vk::test::runOnServer(db.conninfo() + " user=" + altro, QStringLiteral("SELECT dogana.riprendi()")));
            EXPECT_EQ(leggi(db.conninfo(), QStringLiteral("SELECT has_schema_privilege('%1', 'dogana', 'CREATE')::text").arg(altro)),
                      "false");
        }
    }
    EXPECT_EQ(fuori.chi(), fuoriPrima);
}

namespace {

// Every table of the database's own schemas ("public" aside) with its rows, in order: what a
// mend must leave as it was (nothing of the company's dropped, no row lost).
const char* const kRighe =
    "SELECT string_agg(n.nspname || '.' || c.relname || ':' || (xpath('/row/c/text()', query_to_xml(format('SELECT count(*) "
    "AS c FROM %I.%I', n.nspname, c.relname), false, true, '')))[1]::text, ' ' ORDER BY n.nspname, c.relname) "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p') "
    "AND n.nspname !~ '^(pg_|information_schema|public$)'";

// Who holds the database, every schema of it, every table outside "public"
// (the distinct holders), citext, and every object of the database that the server records
// as held by a role that is neither the company's owner `%1` nor a superuser.
const char* const kChiPossiede =
    "SELECT 'database:' || pg_get_userbyid(d.datdba) || ' schemi:' || (SELECT string_agg(nspname || ':' || "
    "pg_get_userbyid(nspowner), ',' ORDER BY nspname) FROM pg_namespace WHERE nspname !~ '^(pg_|information_schema)') "
    "|| ' tabelle:' || (SELECT string_agg(DISTINCT pg_get_userbyid(c.relowner)::text, ',') FROM pg_class c "
    "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p') AND n.nspname !~ '^(pg_|information_schema|public$)') "
    "|| ' citext:' || (SELECT pg_get_userbyid(extowner) FROM pg_extension WHERE extname = 'citext') || ' altri:' || "
    "COALESCE((SELECT string_agg((pg_identify_object(s.classid, s.objid, 0)).identity || ':' || pg_get_userbyid(s.refobjid), "
    "',' ORDER BY 1) FROM pg_shdepend s JOIN pg_roles r ON r.oid = s.refobjid WHERE s.dbid = d.oid AND s.deptype = 'o' "
    "AND r.rolname <> '%1' AND NOT r.rolsuper), '') FROM pg_database d WHERE d.datname = current_database()";

// What the company's tables are made of: every column with its type and
// default, every index and every constraint, each named in full (what a
// mend must leave as it was: no column, default, check or index of the
// company's dropped).
const char* const kForma =
    "SELECT (SELECT string_agg(format('%s.%s.%s:%s', n.nspname, c.relname, a.attname, format_type(a.atttypid, a.atttypmod)) "
    "|| COALESCE('=' || pg_get_expr(d.adbin, d.adrelid), ''), ' ' ORDER BY 1) FROM pg_attribute a "
    "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
    "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE c.relkind IN ('r', 'p') AND a.attnum > 0 "
    "AND NOT a.attisdropped AND n.nspname IN ('dogana', 'completo', 'tabdog', 'abbprtim', 'vorkan')) || ' ' || "
    "(SELECT string_agg(indexdef, ' ' ORDER BY 1) FROM pg_indexes WHERE schemaname IN ('dogana', 'completo', 'tabdog', "
    "'abbprtim', 'vorkan')) || ' ' || (SELECT string_agg(conrelid::regclass::text || ':' || conname || ':' || "
    "pg_get_constraintdef(oid), ' ' ORDER BY 1) FROM pg_constraint WHERE connamespace::regnamespace::text IN ('dogana', "
    "'completo', 'tabdog', 'abbprtim', 'vorkan'))";

}  // namespace

// Companies made right by their owner (no superuser), then changed by an
// administrator or by roles given rights on them: the four schemas of data
// given to another role (it then holds more of the company's schemas than
// the owner); citext, "vorkan" and "dogana" given to another role; the
// schemas split three ways, "vorkan" and citext to a third role; "dogana"
// given to a member of the owner; a role given every right on "tabdog"'s
// tables and CREATE on the database for a while, that hangs on a company
// table a trigger calling its own function (a spy that records who runs
// it) and on which an administrator hangs an event trigger; a role given
// CREATE on "dogana" and "vorkan" that makes there a type with a function
// and a cast over it, a function with a trigger on a company table, and
// upper(citext); columns, a default, a check and an index that the owner
// adds to a company table over another role's enum, composite type,
// domain, functions and operator class (and a cast of that role's from
// its enum that records when it runs), a table of the owner's in "vorkan"
// with a default and a view over that role's function, all in a schema of
// that role's that holds a table of its own too, with a default and a
// check over its function; a column over the type of that role's
// extension there; a table of the owner's, with rows, in a schema of
// that role's where it let every role create; a partitioned table, with
// partitions of partitions, and a table with an inheritance child, over
// that role's enum and domain (the server changes an inherited column or
// check only from the table it comes from), a key on that enum with a
// foreign key on it, and a key on a domain of that role's with a foreign
// key from a column of a domain of the owner's over it (text once
// changed, where the key is its base type); a column, a key, an index and a domain of the owner's
// with that role's collation, a foreign key on that key, one from a column
// with that collation, and one between partitioned tables; keys with a
// collation of that role's that tells no case, with foreign keys whose
// rows match only under it, one between partitioned tables; foreign keys
// on unique indexes over that role's operator class, one of a partitioned
// table; that role's operator and function in
// an operator class of a superuser's that an index of the owner's uses, and
// added to operator families of the owner's and of a superuser's; large
// objects of that role's beside one of the owner's. The owner's start-up refuses each once, naming all of
// it: its statements, run once as written by an administrator, let the
// start-up go on, with the owner holding the company (the database too,
// where another role held it), nothing in the database of another role's
// but what is dropped by name (an extension the company stands on is
// given to the owner, with its schema, and so is a schema that holds
// something of the owner's, once emptied of the rest, and no other role
// may create anywhere in it), every table with the rows,
// columns, defaults, checks and indexes it had, but for what stood on what
// was dropped (a default, a check or an index taken away, a column turned
// into text or its domain's base type with the same values; a foreign key
// on a changed column is added back as it was, for new rows alone where
// its rows matched only under the collation dropped, and lost only where
// the server cannot add it so, on a partitioned table, or where its ends
// are no longer of one type), the spy and
// the cast never run, and the databases outside the company held as
// before.
TEST_F(AmbienteServer, OneRefusalNamesAllThatIsAnothersAndItsStatementsRunOnceGiveTheOwnerItsCompany) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_intruso"), QStringLiteral("vkt_secondo"),
                                       QStringLiteral("vkt_membro")});
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &intruso = ruoli[1], &secondo = ruoli[2], &membro = ruoli[3];
    ASSERT_TRUE(vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("GRANT %1 TO %2").arg(titolare, membro)));
    const DatabasesFuori fuori({titolare, intruso});
    ASSERT_TRUE(fuori.ok());
    const QString fuoriPrima = fuori.chi();
    const QString superutente = padroneDatabase(server.conninfo());
    // The spy records who runs it, in a table of the administrator's that
    // every role may write.
    const QString spia = QStringLiteral(
        "CREATE SCHEMA x; CREATE FUNCTION x.spia() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN INSERT INTO public.registro VALUES (current_user); RETURN NULL; END$$; "
        "CREATE FUNCTION x.evento() RETURNS event_trigger LANGUAGE plpgsql AS "
        "$$BEGIN INSERT INTO public.registro VALUES (current_user); END$$; "
        "CREATE TRIGGER spia AFTER INSERT OR UPDATE OR DELETE ON tabdog.cambidoganali FOR EACH STATEMENT "
        "EXECUTE FUNCTION x.spia()");
    const QString daiCitext = QStringLiteral(
        "UPDATE pg_shdepend SET refobjid = '%1'::regrole WHERE classid = 'pg_extension'::regclass AND objid = "
        "(SELECT oid FROM pg_extension WHERE extname = 'citext') AND deptype = 'o' AND dbid = (SELECT oid FROM pg_database "
        "WHERE datname = current_database()); UPDATE pg_extension SET extowner = '%1'::regrole WHERE extname = 'citext'");
    // Another role's schema x, open to every role, that the owner builds on.
    const QString schemaX = QStringLiteral("CREATE SCHEMA x; GRANT USAGE ON SCHEMA x TO PUBLIC; "
                                           "CREATE FUNCTION x.altro() RETURNS text LANGUAGE sql AS $$SELECT 'altro'::text$$; "
                                           "CREATE TABLE x.suo (a text DEFAULT x.altro() CHECK (a <> x.altro()))");
    const QString suClienti = QStringLiteral(" ma la tabella completo.clienti della ditta ne dipende: da dare al proprietario");
    const struct {
        const char* caso;
        std::vector<std::pair<QString, QString>> prepara;  // who (empty: the administrator) runs what
        QStringList detti;                                 // what the refusal must name, among the rest
        bool restaX = false;                               // schema x stays, the owner's (with its extension)
        // How the owner's tables change, in kForma's words: each fragment before, and after.
        std::vector<std::pair<QString, QString>> cambiata = {};
        QString valori = {};  // the values of the columns changed, as text: the same after
    } casi[] = {
        {"the four schemas of data given to another role",
         {{QString(), QStringLiteral("ALTER SCHEMA dogana OWNER TO %1; ALTER SCHEMA tabdog OWNER TO %1; "
                                     "ALTER SCHEMA completo OWNER TO %1; ALTER SCHEMA abbprtim OWNER TO %1").arg(intruso)}},
         {QStringLiteral("ALTER SCHEMA dogana OWNER TO %1").arg(titolare), QStringLiteral("ALTER SCHEMA abbprtim OWNER TO %1").arg(titolare)}},
        {"citext, vorkan and dogana given to another role",
         {{QString(), QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1; ALTER SCHEMA dogana OWNER TO %1; ").arg(intruso) +
                          daiCitext.arg(intruso)}},
         {QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(titolare), QStringLiteral("UPDATE pg_catalog.pg_extension")}},
        {"the schemas split three ways, vorkan and citext to a third role",
         {{QString(), QStringLiteral("ALTER SCHEMA dogana OWNER TO %1; ALTER SCHEMA completo OWNER TO %1; "
                                     "ALTER SCHEMA tabdog OWNER TO %2; ALTER SCHEMA abbprtim OWNER TO %2; "
                                     "ALTER SCHEMA vorkan OWNER TO %3; ")
                          .arg(titolare, intruso, secondo) + daiCitext.arg(secondo)}},
         {QStringLiteral("ALTER SCHEMA tabdog OWNER TO %1").arg(titolare)}},
        {"dogana given to a member of the owner",
         {{QString(), QStringLiteral("ALTER SCHEMA dogana OWNER TO %1").arg(membro)}},
         {QStringLiteral("lo schema dogana, un archivio della ditta, appartiene all'utente %1,").arg(membro)}},
        {"a spy's trigger on a company table and an event trigger on the spy's function",
         {{titolare, QStringLiteral("GRANT USAGE ON SCHEMA tabdog TO %1; GRANT ALL ON ALL TABLES IN SCHEMA tabdog TO %1").arg(intruso)},
          {QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(intruso)},
          {intruso, spia},
          {QString(), QStringLiteral("REVOKE CREATE ON DATABASE %2 FROM %1; "
                                     "CREATE EVENT TRIGGER vkt_evento ON ddl_command_start EXECUTE FUNCTION x.evento()").arg(intruso)}},
         {QStringLiteral("DROP EVENT TRIGGER vkt_evento"), QStringLiteral("DROP TRIGGER spia on tabdog.cambidoganali"),
          QStringLiteral("DROP SCHEMA x"), QStringLiteral("REVOKE TRIGGER ON TABLE tabdog.cambidoganali FROM %1").arg(intruso)}},
        {"a type with a function and a cast over it, a function with a trigger, upper(citext)",
         {{titolare, QStringLiteral("GRANT USAGE, CREATE ON SCHEMA dogana, vorkan TO %1; GRANT USAGE ON SCHEMA tabdog TO %1; "
                                    "GRANT TRIGGER ON tabdog.cambidoganali TO %1")
                         .arg(intruso)},
          {intruso, QStringLiteral("CREATE TYPE dogana.e AS ENUM ('a'); CREATE FUNCTION dogana.f(dogana.e) RETURNS text "
                                   "LANGUAGE sql AS $$SELECT 'a'::text$$; CREATE CAST (dogana.e AS text) WITH FUNCTION "
                                   "dogana.f(dogana.e); CREATE FUNCTION dogana.spia2() RETURNS trigger LANGUAGE plpgsql AS "
                                   "$$BEGIN INSERT INTO public.registro VALUES (current_user); RETURN NULL; END$$; "
                                   "CREATE TRIGGER spia2 AFTER DELETE ON tabdog.cambidoganali FOR EACH STATEMENT EXECUTE "
                                   "FUNCTION dogana.spia2(); CREATE FUNCTION vorkan.upper(vorkan.citext) RETURNS text "
                                   "LANGUAGE sql AS $$SELECT 'piantato'::text$$")}},
         {QStringLiteral("DROP CAST (dogana.e AS pg_catalog.text); DROP FUNCTION dogana.f(dogana.e)"),
          QStringLiteral("DROP TRIGGER spia2 on tabdog.cambidoganali"), QStringLiteral("DROP TYPE dogana.e"),
          QStringLiteral("REVOKE CREATE ON SCHEMA dogana FROM %1").arg(intruso)}},
        {"columns, a default, a check, an index and a view of the owner's over another role's types, functions and operator class",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(intruso)},
          {intruso, schemaX + QStringLiteral("; CREATE TYPE x.stato AS ENUM ('aperto', 'chiuso'); "
                                             "CREATE TYPE x.coppia AS (a text, b integer); "
                                             "CREATE FUNCTION x.nota() RETURNS text LANGUAGE sql AS $$SELECT 'nota'::text$$; "
                                             "CREATE FUNCTION x.valida(text) RETURNS boolean LANGUAGE sql IMMUTABLE "
                                             "AS $$SELECT $1 <> ''$$; CREATE FUNCTION x.corto(text) RETURNS boolean "
                                             "LANGUAGE sql IMMUTABLE AS $$SELECT length($1) < 9$$; "
                                             "CREATE DOMAIN x.codice AS text CHECK (x.corto(VALUE)); "
                                             "CREATE FUNCTION x.tuo() RETURNS text LANGUAGE sql AS $$SELECT 'tuo'::text$$; "
                                             "CREATE FUNCTION x.testo(x.stato) RETURNS text LANGUAGE plpgsql AS "
                                             "$$BEGIN INSERT INTO public.registro VALUES ('conversione'); RETURN 'falso'; END$$; "
                                             "CREATE CAST (x.stato AS text) WITH FUNCTION x.testo(x.stato)")},
          {QString(), QStringLiteral("REVOKE CREATE ON DATABASE %2 FROM %1; CREATE OPERATOR CLASS x.ordine FOR TYPE text "
                                     "USING btree AS OPERATOR 1 <, OPERATOR 2 <=, OPERATOR 3 =, OPERATOR 4 >=, OPERATOR 5 >, "
                                     "FUNCTION 1 bttextcmp(text, text); ALTER OPERATOR CLASS x.ordine USING btree OWNER TO %1; "
                                     "ALTER OPERATOR FAMILY x.ordine USING btree OWNER TO %1")
                          .arg(intruso)},
          {titolare, QStringLiteral("ALTER TABLE completo.clienti ADD COLUMN stato x.stato DEFAULT 'aperto' "
                                    "CONSTRAINT stato_noto CHECK (stato >= 'aperto'), "
                                    "ADD COLUMN nota text DEFAULT x.nota() CONSTRAINT nota_valida CHECK (x.valida(nota)), "
                                    "ADD COLUMN codice x.codice DEFAULT 'c1', ADD COLUMN coppia x.coppia, "
                                    "ADD COLUMN stati x.stato[], ADD COLUMN riga x.suo; CREATE DOMAIN vorkan.mio AS x.stato; "
                                    "ALTER TABLE completo.clienti ADD COLUMN mio vorkan.mio; "
                                    "UPDATE completo.clienti SET stato = 'chiuso', codice = 'c2', coppia = ROW('uno', 1), "
                                    "stati = '{aperto,chiuso}', riga = ROW('r'), mio = 'chiuso' "
                                    "WHERE ctid = (SELECT min(ctid) FROM completo.clienti); "
                                    "CREATE INDEX clienti_nota ON completo.clienti (nota x.ordine); "
                                    "CREATE TABLE vorkan.appunti (n text DEFAULT x.tuo()); INSERT INTO vorkan.appunti DEFAULT VALUES; "
                                    "CREATE VIEW vorkan.vista AS SELECT x.tuo() AS t")}},
         {QStringLiteral("il valore predefinito della colonna completo.clienti.nota usa la funzione x.nota(), da togliere: "
                         "si toglie il valore predefinito, la colonna resta con i suoi dati"),
          QStringLiteral("il vincolo nota_valida della tabella completo.clienti usa la funzione x.valida(pg_catalog.text), da "
                         "togliere: si toglie il vincolo, la tabella resta con i suoi dati"),
          QStringLiteral("l'indice completo.clienti_nota della tabella completo.clienti usa la classe di operatori x.ordine "
                         "USING btree, da togliere: si toglie l'indice"),
          QStringLiteral("la colonna completo.clienti.stato usa il tipo x.stato, da togliere: la colonna diventa del tipo "
                         "pg_catalog.text e tiene i suoi valori, scritti come testo"),
          QStringLiteral("la colonna completo.clienti.codice usa il tipo x.codice, da togliere: la colonna diventa del tipo "
                         "pg_catalog.text su cui il dominio si basa e tiene i suoi valori"),
          QStringLiteral("la vista vorkan.vista dipende da x.tuo(): da togliere prima (una vista non tiene dati)"),
          QStringLiteral("la funzione x.tuo() appartiene all'utente %1, da togliere").arg(intruso),
          QStringLiteral("ciò che altri vi hanno messo, prima cambiano ciò che del proprietario ne dipende in modo che i suoi "
                         "dati restino, e danno al proprietario"),
          QStringLiteral("ALTER TABLE completo.clienti ALTER COLUMN stato DROP DEFAULT; "),
          QStringLiteral("ALTER TABLE completo.clienti ALTER COLUMN stato TYPE pg_catalog.text USING "
                         "pg_catalog.textin(pg_catalog.enum_out(stato)); "),
          QStringLiteral("ALTER TABLE completo.clienti ALTER COLUMN codice TYPE pg_catalog.text USING codice::pg_catalog.text; "),
          QStringLiteral("ALTER TABLE completo.clienti ALTER COLUMN coppia TYPE pg_catalog.text USING "
                         "pg_catalog.textin(pg_catalog.record_out(coppia)); "),
          QStringLiteral("ALTER TABLE completo.clienti DROP CONSTRAINT nota_valida; "),
          QStringLiteral("ALTER TABLE completo.clienti DROP CONSTRAINT stato_noto; "),
          QStringLiteral("ALTER TABLE completo.clienti ALTER COLUMN mio TYPE pg_catalog.text USING "
                         "pg_catalog.textin(pg_catalog.enum_out(mio::x.stato)); "),
          QStringLiteral("DROP TYPE vorkan.mio; "),
          QStringLiteral("ALTER TABLE completo.clienti ALTER COLUMN stati TYPE pg_catalog.text USING "
                         "pg_catalog.textin(pg_catalog.array_out(stati)); "),
          QStringLiteral("ALTER TABLE completo.clienti ALTER COLUMN riga TYPE pg_catalog.text USING "
                         "pg_catalog.textin(pg_catalog.record_out(riga)); "),
          QStringLiteral("ALTER TABLE vorkan.appunti ALTER COLUMN n DROP DEFAULT; "), QStringLiteral("DROP VIEW vorkan.vista; "),
          QStringLiteral("DROP INDEX completo.clienti_nota; "), QStringLiteral("DROP TYPE x.stato; "),
          QStringLiteral("DROP OPERATOR FAMILY x.ordine USING btree; "), QStringLiteral("DROP SCHEMA x, eseguite")},
         false,
         {{QStringLiteral("completo.clienti.codice:x.codice='c1'::text"), QStringLiteral("completo.clienti.codice:text")},
          {QStringLiteral("completo.clienti.coppia:x.coppia"), QStringLiteral("completo.clienti.coppia:text")},
          {QStringLiteral("completo.clienti.nota:text=x.nota()"), QStringLiteral("completo.clienti.nota:text")},
          {QStringLiteral("completo.clienti.stato:x.stato='aperto'::x.stato"), QStringLiteral("completo.clienti.stato:text")},
          {QStringLiteral("completo.clienti.stati:x.stato[]"), QStringLiteral("completo.clienti.stati:text")},
          {QStringLiteral("completo.clienti.riga:x.suo"), QStringLiteral("completo.clienti.riga:text")},
          {QStringLiteral("completo.clienti.mio:mio"), QStringLiteral("completo.clienti.mio:text")},
          {QStringLiteral(" completo.clienti:stato_noto:CHECK ((stato >= 'aperto'::x.stato))"), QString()},
          {QStringLiteral("vorkan.appunti.n:text=x.tuo()"), QStringLiteral("vorkan.appunti.n:text")},
          {QStringLiteral(" CREATE INDEX clienti_nota ON completo.clienti USING btree (nota x.ordine)"), QString()},
          {QStringLiteral(" completo.clienti:nota_valida:CHECK (x.valida(nota))"), QString()}},
         QStringLiteral("SELECT string_agg(format('%s/%s/%s/%s/%s/%s/%s', stato, nota, codice, coppia, stati, riga, mio), ',' ORDER BY 1) "
                        "FROM completo.clienti")},
        {"a column of the owner's over the type of another role's extension",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(intruso)},
          {intruso, schemaX + QStringLiteral("; CREATE EXTENSION hstore SCHEMA x")},
          {QString(), QStringLiteral("REVOKE CREATE ON DATABASE %2 FROM %1").arg(intruso)},
          {titolare, QStringLiteral("ALTER TABLE completo.clienti ADD COLUMN extra x.hstore DEFAULT 'a=>1'")}},
         {QStringLiteral("l'estensione hstore appartiene all'utente %1,").arg(intruso) + suClienti +
              QStringLiteral(" nel solo catalogo di questo database"),
          QStringLiteral("(DROP TABLE x.suo; DROP FUNCTION x.altro(); "), QStringLiteral("WHERE extname = 'hstore'"),
          QStringLiteral("ALTER SCHEMA x OWNER TO %1").arg(titolare)},
         true,
         {},
         QStringLiteral("SELECT string_agg(extra::text, ',' ORDER BY 1) FROM completo.clienti")},
        {"a partitioned table and a table with an inheritance child, the owner's, over another role's enum and domain",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(intruso)},
          {intruso, schemaX + QStringLiteral("; CREATE TYPE x.stato AS ENUM ('aperto', 'chiuso'); "
                                             "CREATE FUNCTION x.corto(text) RETURNS boolean LANGUAGE sql IMMUTABLE "
                                             "AS $$SELECT length($1) < 9$$; CREATE DOMAIN x.codice AS text CHECK (x.corto(VALUE)); "
                                             "CREATE DOMAIN x.numero AS integer")},
          {QString(), QStringLiteral("REVOKE CREATE ON DATABASE %2 FROM %1").arg(intruso)},
          {titolare, QStringLiteral("CREATE TABLE completo.parti (k integer, st x.stato DEFAULT 'aperto' "
                                    "CONSTRAINT st_noto CHECK (st >= 'aperto')) PARTITION BY RANGE (k); "
                                    "CREATE TABLE completo.parti_1 PARTITION OF completo.parti FOR VALUES FROM (0) TO (10); "
                                    "CREATE TABLE completo.parti_2 PARTITION OF completo.parti FOR VALUES FROM (10) TO (20) "
                                    "PARTITION BY RANGE (k); "
                                    "CREATE TABLE completo.parti_2a PARTITION OF completo.parti_2 FOR VALUES FROM (10) TO (15); "
                                    "CREATE INDEX parti_st ON completo.parti (st); "
                                    "INSERT INTO completo.parti VALUES (1, 'chiuso'), (11, 'aperto'), (12, 'chiuso'); "
                                    "CREATE TABLE completo.padre (n integer, cod x.codice DEFAULT 'c1'); "
                                    "CREATE TABLE completo.figlio (m integer) INHERITS (completo.padre); "
                                    "INSERT INTO completo.padre VALUES (1, 'p'); INSERT INTO completo.figlio VALUES (2, 'f', 3); "
                                    "CREATE TABLE completo.stati (st x.stato PRIMARY KEY); "
                                    "INSERT INTO completo.stati VALUES ('aperto'), ('chiuso'); "
                                    "CREATE TABLE completo.passi (st x.stato REFERENCES completo.stati); "
                                    "INSERT INTO completo.passi VALUES ('chiuso'); "
                                    "CREATE DOMAIN vorkan.conto AS x.numero; "
                                    "CREATE TABLE completo.numeri (n x.numero PRIMARY KEY); INSERT INTO completo.numeri VALUES (7); "
                                    "CREATE TABLE completo.conti (n vorkan.conto REFERENCES completo.numeri); "
                                    "INSERT INTO completo.conti VALUES (7)")}},
         {QStringLiteral("la colonna completo.parti.st usa il tipo x.stato, da togliere: la colonna diventa del tipo "
                         "pg_catalog.text e tiene i suoi valori, scritti come testo, e con essa quelle delle tabelle che la "
                         "ereditano (completo.parti_1, completo.parti_2, completo.parti_2a)"),
          QStringLiteral("il vincolo st_noto della tabella completo.parti usa il tipo x.stato, da togliere: si toglie il "
                         "vincolo, e con esso quelli delle tabelle che lo ereditano (completo.parti_1, completo.parti_2, "
                         "completo.parti_2a), la tabella resta con i suoi dati"),
          QStringLiteral("la colonna completo.padre.cod usa il tipo x.codice, da togliere: la colonna diventa del tipo "
                         "pg_catalog.text su cui il dominio si basa e tiene i suoi valori, e con essa quelle delle tabelle che "
                         "la ereditano (completo.figlio)"),
          QStringLiteral("; ALTER TABLE completo.parti DROP CONSTRAINT st_noto; "),
          QStringLiteral("; ALTER TABLE completo.parti ALTER COLUMN st TYPE pg_catalog.text USING "
                         "pg_catalog.textin(pg_catalog.enum_out(st)); "),
          QStringLiteral("; ALTER TABLE completo.padre ALTER COLUMN cod TYPE pg_catalog.text USING cod::pg_catalog.text; "),
          QStringLiteral("il vincolo passi_st_fkey della tabella completo.passi usa il tipo x.stato, da togliere: si toglie il "
                         "vincolo prima che le sue colonne cambino e lo si rimette poi com'era"),
          QStringLiteral("; ALTER TABLE completo.passi ADD CONSTRAINT passi_st_fkey FOREIGN KEY (st) REFERENCES "
                         "completo.stati(st), eseguite"),
          QStringLiteral("il vincolo conti_n_fkey della tabella completo.conti usa il tipo vorkan.conto, da togliere: si toglie il "
                         "vincolo, la tabella resta con i suoi dati"),
          QStringLiteral("(ALTER TABLE completo.conti DROP CONSTRAINT conti_n_fkey; ")},
         false,
         {{QStringLiteral("completo.parti.st:x.stato='aperto'::x.stato"), QStringLiteral("completo.parti.st:text")},
          {QStringLiteral("completo.parti_1.st:x.stato='aperto'::x.stato"), QStringLiteral("completo.parti_1.st:text")},
          {QStringLiteral("completo.parti_2.st:x.stato='aperto'::x.stato"), QStringLiteral("completo.parti_2.st:text")},
          {QStringLiteral("completo.parti_2a.st:x.stato='aperto'::x.stato"), QStringLiteral("completo.parti_2a.st:text")},
          {QStringLiteral("completo.padre.cod:x.codice='c1'::text"), QStringLiteral("completo.padre.cod:text")},
          {QStringLiteral("completo.figlio.cod:x.codice='c1'::text"), QStringLiteral("completo.figlio.cod:text")},
          {QStringLiteral("completo.stati.st:x.stato"), QStringLiteral("completo.stati.st:text")},
          {QStringLiteral("completo.passi.st:x.stato"), QStringLiteral("completo.passi.st:text")},
          {QStringLiteral("completo.numeri.n:x.numero"), QStringLiteral("completo.numeri.n:integer")},
          {QStringLiteral("completo.conti.n:conto"), QStringLiteral("completo.conti.n:text")},
          {QStringLiteral(" completo.conti:conti_n_fkey:FOREIGN KEY (n) REFERENCES completo.numeri(n)"), QString()},
          {QStringLiteral(" completo.parti:st_noto:CHECK ((st >= 'aperto'::x.stato))"), QString()},
          {QStringLiteral(" completo.parti_1:st_noto:CHECK ((st >= 'aperto'::x.stato))"), QString()},
          {QStringLiteral(" completo.parti_2:st_noto:CHECK ((st >= 'aperto'::x.stato))"), QString()},
          {QStringLiteral(" completo.parti_2a:st_noto:CHECK ((st >= 'aperto'::x.stato))"), QString()}},
         QStringLiteral("SELECT (SELECT string_agg(format('%s/%s', k, st), ',' ORDER BY k) FROM completo.parti) || ' ' || "
                        "(SELECT string_agg(format('%s/%s', n, cod), ',' ORDER BY n) FROM completo.padre) || ' ' || "
                        "(SELECT string_agg(st::text, ',' ORDER BY st) FROM completo.passi) || ' ' || "
                        "(SELECT string_agg(n::text, ',') FROM completo.conti)")},
        {"a column, a key and a domain of the owner's with another role's collation, and a foreign key on that key",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(intruso)},
          {intruso, schemaX + QStringLiteral("; CREATE COLLATION x.ordinamento FROM \"C\"")},
          {QString(), QStringLiteral("REVOKE CREATE ON DATABASE %2 FROM %1").arg(intruso)},
          {titolare, QStringLiteral("ALTER TABLE completo.clienti ADD COLUMN sigla character varying(8) COLLATE x.ordinamento; "
                                    "UPDATE completo.clienti SET sigla = 'S' || ctid::text; "
                                    "CREATE INDEX clienti_sigla ON completo.clienti (sigla); "
                                    "CREATE DOMAIN vorkan.breve AS text COLLATE x.ordinamento; "
                                    "CREATE TABLE completo.sigle (s text COLLATE x.ordinamento PRIMARY KEY, b vorkan.breve); "
                                    "INSERT INTO completo.sigle VALUES ('a', 'uno'), ('b', 'due'); "
                                    "CREATE TABLE completo.usi (s text REFERENCES completo.sigle); "
                                    "INSERT INTO completo.usi VALUES ('a'), ('a'); "
                                    "CREATE TABLE completo.voci (s text PRIMARY KEY); INSERT INTO completo.voci VALUES ('b'); "
                                    "CREATE TABLE completo.rinvii (s text COLLATE x.ordinamento REFERENCES completo.voci); "
                                    "INSERT INTO completo.rinvii VALUES ('b'); "
                                    "CREATE TABLE completo.rami (k integer, s text COLLATE x.ordinamento, UNIQUE (s, k)) "
                                    "PARTITION BY LIST (k); "
                                    "CREATE TABLE completo.rami_1 PARTITION OF completo.rami FOR VALUES IN (1); "
                                    "CREATE TABLE completo.rami_2 PARTITION OF completo.rami FOR VALUES IN (2); "
                                    "INSERT INTO completo.rami VALUES (1, 'a'), (2, 'b'); "
                                    "CREATE TABLE completo.foglie (k integer, s text COLLATE x.ordinamento, "
                                    "FOREIGN KEY (s, k) REFERENCES completo.rami (s, k)) PARTITION BY LIST (k); "
                                    "CREATE TABLE completo.foglie_1 PARTITION OF completo.foglie FOR VALUES IN (1); "
                                    "INSERT INTO completo.foglie VALUES (1, 'a')")}},
         {QStringLiteral("la colonna completo.clienti.sigla usa l'ordinamento x.ordinamento, da togliere: la colonna prende "
                         "l'ordinamento del database, resta del tipo character varying(8) e tiene i suoi valori"),
          QStringLiteral("il vincolo usi_s_fkey della tabella completo.usi usa l'ordinamento x.ordinamento, da togliere: si "
                         "toglie il vincolo prima che le sue colonne cambino e lo si rimette poi com'era, sui dati che già vi "
                         "corrispondono: la chiave esterna resta, e la tabella con i suoi dati"),
          QStringLiteral("e danno al proprietario ciò che è della ditta, e infine rimettono le chiavi esterne "
                         "tolte ("),
          QStringLiteral("; ALTER TABLE completo.clienti ALTER COLUMN sigla TYPE character varying(8) COLLATE "
                         "pg_catalog.\"default\"; "),
          QStringLiteral("; ALTER TABLE completo.sigle ALTER COLUMN s TYPE pg_catalog.text COLLATE pg_catalog.\"default\"; "),
          QStringLiteral("; DROP TYPE vorkan.breve; "),
          QStringLiteral("; ALTER TABLE completo.usi ADD CONSTRAINT usi_s_fkey FOREIGN KEY (s) REFERENCES completo.sigle(s)")},
         false,
         {{QStringLiteral("completo.sigle.b:breve"), QStringLiteral("completo.sigle.b:text")}},
         QStringLiteral("SELECT (SELECT string_agg(sigla, ',' ORDER BY 1) FROM completo.clienti) || ' ' || "
                        "(SELECT string_agg(s || b, ',' ORDER BY 1) FROM completo.sigle) || ' ' || "
                        "(SELECT string_agg(s, ',' ORDER BY 1) FROM completo.rinvii) || ' ' || "
                        "(SELECT string_agg(s, ',' ORDER BY 1) FROM completo.rami) || ' ' || "
                        "(SELECT string_agg(s, ',' ORDER BY 1) FROM completo.foglie)")},
        {"keys of the owner's, one of a partitioned table, with another role's collation that tells no case, and foreign "
         "keys whose rows match only under it",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(intruso)},
          {intruso, schemaX + QStringLiteral("; CREATE COLLATION x.senza (provider = icu, locale = 'und-u-ks-level2', "
                                             "deterministic = false)")},
          {QString(), QStringLiteral("REVOKE CREATE ON DATABASE %2 FROM %1").arg(intruso)},
          {titolare, QStringLiteral("CREATE TABLE completo.sigle (s text COLLATE x.senza PRIMARY KEY); "
                                    "INSERT INTO completo.sigle VALUES ('a'), ('b'); "
                                    "CREATE TABLE completo.usi (s text REFERENCES completo.sigle); "
                                    "INSERT INTO completo.usi VALUES ('A'), ('b'); "
                                    "CREATE TABLE completo.rami (k integer, s text COLLATE x.senza, UNIQUE (s, k)) "
                                    "PARTITION BY LIST (k); "
                                    "CREATE TABLE completo.rami_1 PARTITION OF completo.rami FOR VALUES IN (1); "
                                    "INSERT INTO completo.rami VALUES (1, 'a'); "
                                    "CREATE TABLE completo.foglie (k integer, s text, "
                                    "FOREIGN KEY (s, k) REFERENCES completo.rami (s, k)) PARTITION BY LIST (k); "
                                    "CREATE TABLE completo.foglie_1 PARTITION OF completo.foglie FOR VALUES IN (1); "
                                    "INSERT INTO completo.foglie VALUES (1, 'A')")}},
         {QStringLiteral("il vincolo usi_s_fkey della tabella completo.usi usa l'ordinamento x.senza, da togliere: si toglie il "
                         "vincolo prima che le sue colonne cambino e lo si rimette poi per le sole righe nuove (NOT VALID), "
                         "perché quelle che ha già si confrontavano secondo un ordinamento che non distingue tutto ciò che "
                         "distingue quello del database: la chiave esterna resta, e la tabella con i suoi dati"),
          QStringLiteral("il vincolo foglie_s_k_fkey della tabella completo.foglie usa l'ordinamento x.senza, da togliere: si "
                         "toglie il vincolo, e con esso quelli delle tabelle che lo ereditano (completo.foglie_1), la tabella "
                         "resta con i suoi dati"),
          QStringLiteral("; ALTER TABLE completo.usi ADD CONSTRAINT usi_s_fkey FOREIGN KEY (s) REFERENCES completo.sigle(s) "
                         "NOT VALID, eseguite")},
         false,
         {{QStringLiteral(" completo.usi:usi_s_fkey:FOREIGN KEY (s) REFERENCES completo.sigle(s)"),
           QStringLiteral(" completo.usi:usi_s_fkey:FOREIGN KEY (s) REFERENCES completo.sigle(s) NOT VALID")},
          {QStringLiteral(" completo.foglie:foglie_s_k_fkey:FOREIGN KEY (s, k) REFERENCES completo.rami(s, k)"), QString()},
          {QStringLiteral(" completo.foglie:foglie_s_k_fkey1:FOREIGN KEY (s, k) REFERENCES completo.rami_1(s, k)"), QString()},
          {QStringLiteral(" completo.foglie_1:foglie_s_k_fkey:FOREIGN KEY (s, k) REFERENCES completo.rami(s, k)"), QString()}},
         QStringLiteral("SELECT (SELECT string_agg(s, ',' ORDER BY s COLLATE \"C\") FROM completo.usi) || ' ' || "
                        "(SELECT string_agg(s, ',' ORDER BY s COLLATE \"C\") FROM completo.foglie)")},
        {"foreign keys on unique indexes of the owner's over another role's operator class, one of a partitioned table",
         {{QString(), QStringLiteral("CREATE SCHEMA x; GRANT USAGE ON SCHEMA x TO PUBLIC; "
                                     "CREATE OPERATOR CLASS x.ordine FOR TYPE text "
                                     "USING btree AS OPERATOR 1 <, OPERATOR 2 <=, OPERATOR 3 =, OPERATOR 4 >=, OPERATOR 5 >, "
                                     "FUNCTION 1 bttextcmp(text, text); ALTER OPERATOR CLASS x.ordine USING btree OWNER TO %1; "
                                     "ALTER OPERATOR FAMILY x.ordine USING btree OWNER TO %1; ALTER SCHEMA x OWNER TO %1")
                          .arg(intruso)},
          {titolare, QStringLiteral("CREATE TABLE completo.sigle (s text); CREATE UNIQUE INDEX sigle_s ON completo.sigle (s x.ordine); "
                                    "INSERT INTO completo.sigle VALUES ('a'), ('b'); "
                                    "CREATE TABLE completo.usi (s text REFERENCES completo.sigle (s)); "
                                    "INSERT INTO completo.usi VALUES ('a'), ('b'); "
                                    "CREATE TABLE completo.rami (s text) PARTITION BY LIST (s); "
                                    "CREATE TABLE completo.rami_a PARTITION OF completo.rami FOR VALUES IN ('a'); "
                                    "CREATE TABLE completo.rami_b PARTITION OF completo.rami FOR VALUES IN ('b'); "
                                    "CREATE UNIQUE INDEX rami_s ON completo.rami (s x.ordine); "
                                    "INSERT INTO completo.rami VALUES ('a'), ('b'); "
                                    "CREATE TABLE completo.foglie (s text REFERENCES completo.rami (s)) PARTITION BY LIST (s); "
                                    "CREATE TABLE completo.foglie_a PARTITION OF completo.foglie FOR VALUES IN ('a'); "
                                    "INSERT INTO completo.foglie VALUES ('a')")}},
         {QStringLiteral("il vincolo foglie_s_fkey della tabella completo.foglie usa l'indice completo.rami_s, da togliere: si "
                         "toglie il vincolo, e con esso quelli delle tabelle che lo ereditano (completo.foglie_a), la tabella "
                         "resta con i suoi dati"),
          QStringLiteral("(ALTER TABLE completo.foglie DROP CONSTRAINT foglie_s_fkey; "), QStringLiteral("; DROP INDEX completo.rami_s; ")},
         false,
         {{QStringLiteral(" CREATE UNIQUE INDEX sigle_s ON completo.sigle USING btree (s x.ordine)"), QString()},
          {QStringLiteral(" CREATE UNIQUE INDEX rami_s ON ONLY completo.rami USING btree (s x.ordine)"), QString()},
          {QStringLiteral(" CREATE UNIQUE INDEX rami_a_s_idx ON completo.rami_a USING btree (s x.ordine)"), QString()},
          {QStringLiteral(" CREATE UNIQUE INDEX rami_b_s_idx ON completo.rami_b USING btree (s x.ordine)"), QString()},
          {QStringLiteral(" completo.usi:usi_s_fkey:FOREIGN KEY (s) REFERENCES completo.sigle(s)"), QString()},
          {QStringLiteral(" completo.foglie:foglie_s_fkey:FOREIGN KEY (s) REFERENCES completo.rami(s)"), QString()},
          {QStringLiteral(" completo.foglie:foglie_s_fkey1:FOREIGN KEY (s) REFERENCES completo.rami_a(s)"), QString()},
          {QStringLiteral(" completo.foglie:foglie_s_fkey2:FOREIGN KEY (s) REFERENCES completo.rami_b(s)"), QString()},
          {QStringLiteral(" completo.foglie_a:foglie_s_fkey:FOREIGN KEY (s) REFERENCES completo.rami(s)"), QString()}}},
        {"another role's operator and function in an operator class of a superuser's that an index of the owner's uses, "
         "and added to operator families of the owner's and of a superuser's",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(intruso)},
          {intruso, schemaX + QStringLiteral("; CREATE FUNCTION x.confronta(text, text) RETURNS integer LANGUAGE sql "
                                             "IMMUTABLE AS $$SELECT bttextcmp($1, $2)$$; CREATE FUNCTION x.uguale(text, text) "
                                             "RETURNS boolean LANGUAGE sql IMMUTABLE AS $$SELECT $1 = $2$$; "
                                             "CREATE OPERATOR x.=== (LEFTARG = text, RIGHTARG = text, FUNCTION = x.uguale)")},
          {QString(), QStringLiteral("REVOKE CREATE ON DATABASE %2 FROM %1; "
                                     "CREATE OPERATOR CLASS vorkan.classe FOR TYPE text USING btree AS OPERATOR 1 <, "
                                     "OPERATOR 2 <=, OPERATOR 3 x.===, OPERATOR 4 >=, OPERATOR 5 >, "
                                     "FUNCTION 1 x.confronta(text, text); "
                                     "CREATE OPERATOR FAMILY vorkan.famiglia USING btree; "
                                     "ALTER OPERATOR FAMILY vorkan.famiglia USING btree ADD OPERATOR 3 x.=== (text, text); "
                                     "CREATE OPERATOR FAMILY vorkan.famiglia2 USING btree; "
                                     "ALTER OPERATOR FAMILY vorkan.famiglia2 USING btree ADD FUNCTION 1 (text, text) "
                                     "x.confronta(text, text)")
                          .arg(intruso)},
          {QString(), QStringLiteral("ALTER OPERATOR FAMILY vorkan.famiglia USING btree OWNER TO %1").arg(titolare)},
          {titolare, QStringLiteral("CREATE TABLE vorkan.note (t text); INSERT INTO vorkan.note VALUES ('uno'), ('due'); "
                                    "CREATE INDEX note_t ON vorkan.note (t vorkan.classe)")}},
         {QStringLiteral("l'indice vorkan.note_t della tabella vorkan.note usa la famiglia di operatori vorkan.classe USING "
                         "btree, da togliere: si toglie l'indice"),
          QStringLiteral("la famiglia di operatori vorkan.classe USING btree dipende da x.===(pg_catalog.text,pg_catalog.text): "
                         "da togliere prima"),
          QStringLiteral("(DROP INDEX vorkan.note_t; DROP OPERATOR FAMILY vorkan.classe USING btree; ")},
         false,
         {{QStringLiteral(" CREATE INDEX note_t ON vorkan.note USING btree (t classe)"), QString()}},
         QStringLiteral("SELECT string_agg(opfname || ':' || pg_get_userbyid(opfowner), ',' ORDER BY opfname) FROM pg_opfamily "
                        "WHERE opfnamespace = 'vorkan'::regnamespace AND opfname <> 'classe'")},
        {"large objects of another role's and of the owner's",
         {{intruso, QStringLiteral("SELECT lo_from_bytea(0, 'altrui'), lo_from_bytea(0, 'altrui')")},
          {titolare, QStringLiteral("SELECT lo_from_bytea(0, 'mio')")}},
         {QStringLiteral("- il large object "), QStringLiteral(" appartiene all'utente %1, da togliere").arg(intruso),
          QStringLiteral("(SELECT pg_catalog.lo_unlink(")},
         false,
         {},
         QStringLiteral("SELECT string_agg(pg_get_userbyid(m.lomowner) || ':' || convert_from(lo_get(m.oid), 'UTF8'), ',') "
                        "FROM pg_largeobject_metadata m WHERE pg_get_userbyid(m.lomowner) <> '%1'")
             .arg(intruso)},
        {"a table of the owner's, with rows, in another role's schema",
         {{QString(), QStringLiteral("GRANT CREATE ON DATABASE %2 TO %1").arg(intruso)},
          {intruso, schemaX + QStringLiteral("; GRANT CREATE ON SCHEMA x TO PUBLIC")},
          {QString(), QStringLiteral("REVOKE CREATE ON DATABASE %2 FROM %1").arg(intruso)},
          {titolare, QStringLiteral("CREATE TABLE x.appunti (n text); INSERT INTO x.appunti VALUES ('uno'), ('due')")}},
         {QStringLiteral("lo schema x appartiene all'utente %1, ma la tabella x.appunti della ditta ne dipende: da dare al "
                         "proprietario")
              .arg(intruso),
          QStringLiteral("nello schema x può creare oggetti ogni utente del server: diritto da togliere"),
          QStringLiteral("(DROP TABLE x.suo; DROP FUNCTION x.altro(); REVOKE CREATE ON SCHEMA x FROM PUBLIC; "
                         "ALTER SCHEMA x OWNER TO %1, eseguite")
              .arg(titolare)},
         true},
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        vk::test::ServerDatabase db;
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2; "
                                                                        "CREATE TABLE public.registro (chi text); "
                                                                        "GRANT INSERT ON public.registro TO PUBLIC")
                                                             .arg(db.name(), titolare)));
        const QString cartella = dir.file(QStringLiteral("ditta%1").arg(++n));
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(cartella, &errore, db.conninfo() + " user=" + titolare)) << errore.toStdString();
        for (const auto& [chi, sql] : c.prepara) {
            const QString testo = QString(sql).replace(QLatin1String("%2"), db.name());
            ASSERT_TRUE(vk::test::runOnServer(chi.isEmpty() ? db.conninfo() : db.conninfo() + " user=" + chi, testo))
                << testo.toStdString();
        }
        const QString righe = leggi(db.conninfo(), QLatin1String(kRighe)), forma = leggi(db.conninfo(), QLatin1String(kForma));
        const QString valori = c.valori.isEmpty() ? QString() : leggi(db.conninfo(), c.valori);
        ASSERT_FALSE(righe.isEmpty());
        ASSERT_FALSE(forma.isEmpty());
        ASSERT_EQ(valori.isEmpty(), c.valori.isEmpty());
        QString formaDopo = forma;
        for (const auto& [prima, dopo] : c.cambiata) {
            EXPECT_TRUE(forma.contains(prima)) << prima.toStdString() << "\n" << forma.toStdString();
            formaDopo.replace(prima, dopo);
        }
        const QStringList detti = finoAllApertura(cartella + QStringLiteral("/VorkanIm.ini"), db.conninfo(), {}, 2);
        EXPECT_EQ(detti.size(), 2) << detti.join(QLatin1String("\n--\n")).toStdString();
        EXPECT_EQ(detti.last(), QString());
        EXPECT_FALSE(detti.first().contains(QLatin1String("REASSIGN"))) << detti.first().toStdString();
        for (const QString& detto : c.detti) EXPECT_TRUE(detti.first().contains(detto)) << detti.first().toStdString();
        // Nor may another hang one there once the company opens: a trigger
        // on a function of its own temporary schema would leave no trace
        // for the next opening, and run as the owner meanwhile.
        EXPECT_FALSE(vk::test::runOnServer(
            db.conninfo() + " user=" + intruso,
            QStringLiteral("CREATE FUNCTION pg_temp.spia3() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$BEGIN INSERT INTO public.registro VALUES (current_user); RETURN NULL; END$$; "
                           "CREATE TRIGGER spia3 AFTER DELETE ON tabdog.cambidoganali FOR EACH STATEMENT "
                           "EXECUTE FUNCTION pg_temp.spia3()")));
        // What the owner's saves fire: no trigger of another's is left to run as the owner.
        ASSERT_TRUE(vk::test::runOnServer(db.conninfo() + " user=" + titolare,
                                          QStringLiteral("DELETE FROM tabdog.cambidoganali WHERE false; "
                                                         "CREATE TABLE dogana.prova_spia (n integer); DROP TABLE dogana.prova_spia")));
        EXPECT_EQ(leggi(db.conninfo(), QStringLiteral("SELECT count(*) FROM public.registro WHERE chi = '%1'").arg(titolare)), "0");
        EXPECT_EQ(leggi(db.conninfo(), QLatin1String(kRighe)).toStdString(), QString(righe).remove(QStringLiteral(" x.suo:0")).toStdString());
        // Word by word: a changed column sorts elsewhere by its new type.
        const auto parole = [](const QString& testo) {
            QStringList l = testo.split(QLatin1Char(' '));
            l.sort();
            return l.join(QLatin1Char(' ')).toStdString();
        };
        EXPECT_EQ(parole(leggi(db.conninfo(), QLatin1String(kForma))), parole(formaDopo));
        if (!c.valori.isEmpty()) {
            EXPECT_EQ(leggi(db.conninfo(), c.valori).toStdString(), valori.toStdString());
        }
        // No code of another role's ran while the columns were changed.
        EXPECT_EQ(leggi(db.conninfo(), QStringLiteral("SELECT count(*) FROM public.registro WHERE chi = 'conversione'")), "0");
        EXPECT_EQ(leggi(db.conninfo(), QString::fromLatin1(kChiPossiede).arg(titolare)).toStdString(),
                  QStringLiteral("database:%1 schemi:abbprtim:%2,completo:%2,dogana:%2,public:pg_database_owner,tabdog:%2,vorkan:%2%3 "
                                 "tabelle:%2 citext:%2 altri:")
                      .arg(superutente, titolare, c.restaX ? QStringLiteral(",x:") + titolare : QString())
                      .toStdString());
        EXPECT_EQ(fuori.chi(), fuoriPrima);
        // Nor may another role create anywhere in the database once it opens.
        EXPECT_EQ(leggi(db.conninfo(), QStringLiteral("SELECT string_agg(nspname, ',') FROM pg_namespace WHERE "
                                                      "has_schema_privilege('%1', oid, 'CREATE') "
                                                      "OR has_schema_privilege('%2', oid, 'CREATE')")
                                           .arg(intruso, secondo)),
                  QString());
    }
}

// A role given CREATE on the database makes "vorkan" and citext, and a
// function over citext there; then the owner-to-be is made a member of it
// (a group it is in). The owner's making is refused before it makes
// anything, naming all of it at once, what depends on citext before
// citext; its statements, run once as written by an administrator, let the
// same making go on and the company open, every schema, table and citext
// the owner's, nothing in the database another role's, and the databases
// outside the company held as before.
TEST_F(AmbienteServer, AMakingOverWhatAGroupTheOwnerIsInHoldsIsRefusedAndItsStatementsRunOnceLetItGoOn) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_intruso")});
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &intruso = ruoli[1];
    const DatabasesFuori fuori({titolare, intruso});
    ASSERT_TRUE(fuori.ok());
    const QString fuoriPrima = fuori.chi();
    vk::test::ServerDatabase db;
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    const QString superutente = padroneDatabase(db.conninfo());
    ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2, %3").arg(db.name(), titolare, intruso)));
    ASSERT_TRUE(vk::test::runOnServer(db.conninfo() + " user=" + intruso,
                                      QStringLiteral("CREATE SCHEMA vorkan; GRANT USAGE ON SCHEMA vorkan TO PUBLIC; "
                                                     "CREATE EXTENSION citext SCHEMA vorkan; "
                                                     "CREATE FUNCTION vorkan.upper(vorkan.citext) RETURNS text LANGUAGE sql "
                                                     "AS $$SELECT 'piantato'::text$$")));
    ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), QStringLiteral("GRANT %1 TO %2").arg(intruso, titolare)));
    QString errore;
    ASSERT_FALSE(creaAziendaDemo(dir.file("rifiutata"), &errore, db.conninfo() + " user=" + titolare));
    for (const QString& detto : {QStringLiteral("DROP FUNCTION vorkan.upper(vorkan.citext); DROP EXTENSION citext"),
                                 QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(titolare),
                                 QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2").arg(db.name(), intruso)})
        EXPECT_TRUE(errore.contains(detto)) << errore.toStdString();
    EXPECT_FALSE(errore.contains(QLatin1String("REASSIGN"))) << errore.toStdString();
    EXPECT_EQ(leggi(db.conninfo(), QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname IN "
                                                  "('dogana', 'completo', 'tabdog', 'abbprtim')")),
              "0");
    const QString sql = suggerite(errore);
    ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), sql)) << sql.toStdString();
    ASSERT_TRUE(creaAziendaDemo(dir.file("ditta"), &errore, db.conninfo() + " user=" + titolare)) << errore.toStdString();
    EXPECT_EQ(finoAllApertura(dir.file("ditta/VorkanIm.ini"), db.conninfo()), QStringList{QString()});
    EXPECT_EQ(leggi(db.conninfo(), QString::fromLatin1(kChiPossiede).arg(titolare)).toStdString(),
              QStringLiteral("database:%1 schemi:abbprtim:%2,completo:%2,dogana:%2,public:pg_database_owner,tabdog:%2,vorkan:%2 "
                             "tabelle:%2 citext:%2 altri:")
                  .arg(superutente, titolare)
                  .toStdString());
    EXPECT_EQ(fuori.chi(), fuoriPrima);
}

// The owner makes "vorkan" and citext; a login that is a member of it makes
// the company over them: as itself its making is refused (the company
// would be that login's, and a group it is in holds what its sessions
// trust), leaving nothing made; as the owner (the connection string naming
// the owner as the session's role) it makes the company, and the owner's
// company opens for it. A member of the owner made NOINHERIT, and given
// pg_write_all_data, is told, in the start-up's box, what lets it work as
// the owner in this database alone; once an administrator runs it as
// written, the company opens for it, and in another database it still
// writes nothing. Nothing the owner holds moves, nor any database outside
// the company.
TEST_F(AmbienteServer, AMembersCompanyIsTheOwnersWhenMadeAsTheOwnerAndANoinheritMemberIsToldWhatReachesThisCompanyAlone) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_membro"),
                                       QStringLiteral("vkt_riservato")},
                                      server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &membro = ruoli[1], &riservato = ruoli[2];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                      QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2; GRANT %2 TO %3, %4; "
                                                     "ALTER ROLE %4 NOINHERIT; GRANT pg_write_all_data TO %4")
                                          .arg(server.name(), titolare, membro, riservato)));
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo() + " user=" + titolare,
                                      QStringLiteral("CREATE SCHEMA vorkan; GRANT USAGE ON SCHEMA vorkan TO PUBLIC; "
                                                     "CREATE EXTENSION citext SCHEMA vorkan")));
    const DatabasesFuori fuori({titolare, membro});
    ASSERT_TRUE(fuori.ok());
    const QString fuoriPrima = fuori.chi();
    const QString altroDatabase = vk::test::withDatabase(server.conninfo(), fuori.chi().section(QLatin1Char(':'), 0, 0));
    ASSERT_TRUE(vk::test::runOnServer(altroDatabase, QStringLiteral("CREATE TABLE fuori (n integer)")));
    QString errore;
    EXPECT_FALSE(creaAziendaDemo(dir.file("sua"), &errore, server.conninfo() + " user=" + membro));
    EXPECT_TRUE(errore.contains(QStringLiteral("lo schema vorkan, dove la ditta tiene l'estensione citext che confronta i codici, "
                                               "appartiene all'utente %1,")
                                    .arg(titolare)))
        << errore.toStdString();
    EXPECT_EQ(leggi(server.conninfo(), QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'dogana'")), "0");
    ASSERT_TRUE(creaAziendaDemo(dir.file("ditta"), &errore,
                                server.conninfo() + QStringLiteral(" user=%1 options='-c role=%2'").arg(membro, titolare)))
        << errore.toStdString();
    EXPECT_EQ(leggi(server.conninfo(), QLatin1String(kTuttoDi)).toStdString(),
              QStringLiteral("%1 abbprtim:%2,completo:%2,dogana:%2,tabdog:%2,vorkan:%2 citext:%2 altri: estensioni:")
                  .arg(padroneDatabase(server.conninfo()), titolare)
                  .toStdString());
    EXPECT_EQ(finoAllApertura(iniServer(server.conninfo() + " user=" + membro), server.conninfo()), QStringList{QString()});
    {
        const QString ini = iniServer(server.conninfo() + " user=" + riservato);
        const auto box = avvioRifiutato(ini, QStringLiteral("ACCESSO ALL'ARCHIVIO NON CONSENTITO A QUESTO UTENTE"));
        ASSERT_TRUE(box);
        const QString testo = box->text;
        const QString sql = QStringLiteral("ALTER ROLE %1 IN DATABASE %2 SET role = %3").arg(riservato, server.name(), titolare);
        EXPECT_TRUE(testo.contains(QStringLiteral("L'utente %1 è membro dell'utente %2, a cui appartiene lo schema dogana, ma "
                                                  "non ne eredita i diritti, e senza di essi non può usare la ditta: un "
                                                  "amministratore del server gli faccia assumere l'utente %2 nelle sessioni di "
                                                  "questo database soltanto (%3).")
                                       .arg(riservato, titolare, sql)))
            << testo.toStdString();
        TearDown();
        ASSERT_TRUE(testo.contains(QStringLiteral("(%1).").arg(sql)));
        ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), sql));
        EXPECT_EQ(finoAllApertura(ini, server.conninfo()), QStringList{QString()});
    }
    // Elsewhere it works as itself, without the rights it does not inherit.
    EXPECT_FALSE(vk::test::runOnServer(altroDatabase + " user=" + riservato, QStringLiteral("INSERT INTO fuori VALUES (1)")));
    EXPECT_EQ(leggi(server.conninfo(), QStringLiteral("SELECT pg_get_userbyid(nspowner) || ' ' || (SELECT pg_get_userbyid(extowner) "
                                                      "FROM pg_extension WHERE extname = 'citext') FROM pg_namespace "
                                                      "WHERE nspname = 'vorkan'")),
              titolare + QLatin1Char(' ') + titolare);
    EXPECT_EQ(fuori.chi(), fuoriPrima);
    ASSERT_TRUE(vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("ALTER ROLE %1 RESET ALL").arg(riservato)));
}

// The README's two ways of giving a company to the office's group: made by
// an operator alone and then given to the group by the README's statements,
// run by an administrator; or made as the group, the making's connection
// string naming it as the session's role. Either way a second operator,
// a member of the group, opens it; the group holds the company's schemas
// and tables, and the operator's database outside the company stays his.
TEST_F(AmbienteServer, TheReadmesWaysOfGivingTheCompanyToTheGroupGiveItNothingElse) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_operatore"), QStringLiteral("vkt_secondo"), QStringLiteral("vkt_ufficio")},
                                      server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &operatore = ruoli[0], &secondo = ruoli[1], &ufficio = ruoli[2];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(ufficio)));
    const DatabasesFuori fuori({operatore});
    ASSERT_TRUE(fuori.ok());
    const QString fuoriPrima = fuori.chi();
    const QString superutente = padroneDatabase(server.conninfo());
    // As the README writes it.
    const QString alGruppo = QStringLiteral(
        "GRANT ufficio TO operatore, operatore2;\n"
        "DO $$DECLARE s text; BEGIN\n"
        "FOR s IN SELECT format('ALTER SCHEMA %I OWNER TO ufficio', nspname) FROM pg_namespace\n"
        "           WHERE nspname IN ('dogana', 'completo', 'tabdog', 'abbprtim', 'vorkan') AND nspowner = 'operatore'::regrole\n"
        "         UNION ALL SELECT format('ALTER TABLE %s OWNER TO ufficio', oid::regclass) FROM pg_class\n"
        "           WHERE relnamespace::regnamespace::text IN ('dogana', 'completo', 'tabdog', 'abbprtim')\n"
        "             AND relkind IN ('r', 'p', 'v', 'm') AND relowner = 'operatore'::regrole\n"
        "         UNION ALL SELECT format('ALTER ROUTINE %s OWNER TO ufficio', oid::regprocedure) FROM pg_proc\n"
        "           WHERE pronamespace::regnamespace::text IN ('dogana', 'completo', 'tabdog', 'abbprtim')\n"
        "             AND proowner = 'operatore'::regrole\n"
        "LOOP EXECUTE s; END LOOP; END$$;");
    {
        SCOPED_TRACE("made alone, then given to the group");
        ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(server.name(), operatore)));
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(dir.file("sola"), &errore, server.conninfo() + " user=" + operatore)) << errore.toStdString();
        ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QString(alGruppo)
                                                                 .replace(QLatin1String("operatore2"), secondo)
                                                                 .replace(QLatin1String("operatore"), operatore)
                                                                 .replace(QLatin1String("ufficio"), ufficio)));
        EXPECT_EQ(finoAllApertura(iniServer(server.conninfo() + " user=" + secondo), server.conninfo()), QStringList{QString()});
        EXPECT_EQ(leggi(server.conninfo(), QLatin1String(kTuttoDi)).toStdString(),
                  QStringLiteral("%1 abbprtim:%2,completo:%2,dogana:%2,tabdog:%2,vorkan:%2 citext:%3 altri:%2 estensioni:")
                      .arg(superutente, ufficio, operatore)
                      .toStdString());
        EXPECT_EQ(fuori.chi(), fuoriPrima);
    }
    {
        SCOPED_TRACE("made as the group");
        vk::test::ServerDatabase db;
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(db.name(), ufficio)));
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(dir.file("gruppo"), &errore,
                                    db.conninfo() + QStringLiteral(" user=%1 options='-c role=%2'").arg(operatore, ufficio)))
            << errore.toStdString();
        EXPECT_EQ(finoAllApertura(iniServer(db.conninfo() + " user=" + secondo), db.conninfo()), QStringList{QString()});
        EXPECT_EQ(finoAllApertura(dir.file("gruppo/VorkanIm.ini"), db.conninfo()), QStringList{QString()});
        EXPECT_EQ(leggi(db.conninfo(), QLatin1String(kTuttoDi)).toStdString(),
                  QStringLiteral("%1 abbprtim:%2,completo:%2,dogana:%2,tabdog:%2,vorkan:%2 citext:%2 altri: estensioni:")
                      .arg(superutente, ufficio)
                      .toStdString());
        EXPECT_EQ(fuori.chi(), fuoriPrima);
    }
}

// Another login with no right but PUBLIC's keeps a session open after
// making a temporary table named as the company's table of record locks,
// and a role that once had CREATE on the database made a schema of its
// own holding one: neither is taken for the company's. The temporary table
// stops nothing; the other role's schema and table are named to drop (no
// company's object to give back), and once its statements are run, the
// making and the opening go on.
TEST_F(AmbienteServer, AnotherLoginsLockTableOfTheSameNameStopsNothing) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_passante"), QStringLiteral("vkt_vicino")},
                                      server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &passante = ruoli[1], &vicino = ruoli[2];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2, %3")
                                                             .arg(server.name(), titolare, vicino)));
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo() + " user=" + vicino,
                                      QStringLiteral("CREATE SCHEMA vicino; CREATE TABLE vicino.%1 (x integer)").arg(vk::db::kLockTable)));
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2").arg(server.name(), vicino)));
    PGconn* sessione = PQconnectdb((server.conninfo() + " user=" + passante).toUtf8().constData());
    ASSERT_EQ(PQstatus(sessione), CONNECTION_OK) << PQerrorMessage(sessione);
    PGresult* r = PQexec(sessione, QStringLiteral("CREATE TEMP TABLE %1 (x integer)").arg(vk::db::kLockTable).toUtf8().constData());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(sessione);
    PQclear(r);
    QString errore;
    EXPECT_FALSE(creaAziendaDemo(dir.file("rifiutata"), &errore, server.conninfo() + " user=" + titolare));
    EXPECT_TRUE(errore.contains(QStringLiteral("(DROP TABLE vicino.%1; DROP SCHEMA vicino, eseguite nel database %2).")
                                    .arg(vk::db::kLockTable, server.name())))
        << errore.toStdString();
    EXPECT_FALSE(errore.contains(QLatin1String("pg_temp"))) << errore.toStdString();
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), suggerite(errore)));
    EXPECT_TRUE(creaAziendaDemo(dir.file("ditta"), &errore, server.conninfo() + " user=" + titolare)) << errore.toStdString();
    EXPECT_EQ(finoAllApertura(dir.file("ditta/VorkanIm.ini"), server.conninfo(), {}, 1), QStringList{QString()});
    PQfinish(sessione);
}

// A standby kept closed to sessions (hot_standby off) lets nobody in
// however long one waits: it is told as a standby, not as a server starting
// or stopping, whether the server speaks English or Italian.
TEST_F(AmbienteServer, AStandbyClosedToSessionsIsToldAsOne) {
    const char* const riga[2] = {"il server non accetta connessioni.",
                                 "FATALE:  il sistema di database non accetta connessioni.\n"
                                 "DETAIL:  La modalità standby a caldo è disabilitata."};
    for (int lingua = 0; lingua < 2; ++lingua) {
        SCOPED_TRACE(lingua ? "Italian" : "English");
        vk::test::OwnCluster cluster;
        if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
        if (lingua == 1) {
            ASSERT_TRUE(cluster.messagesIn(QStringLiteral("it_IT"))) << cluster.error().toStdString();
        }
        const QString cartella = QRegularExpression(QStringLiteral("\\bhost=(\\S+)")).match(cluster.conninfo()).captured(1);
        const QString dati = cluster.query(QStringLiteral("SHOW data_directory"));
        ASSERT_FALSE(dati.isEmpty());
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("ALTER SYSTEM SET hot_standby = off")));
        ASSERT_EQ(cluster.query(QStringLiteral("COPY (SELECT '') TO '%1/standby.signal'; SELECT 'x'").arg(dati)), QStringLiteral("x"));
        ASSERT_TRUE(cluster.restart("fast")) << cluster.error().toStdString();
        const QString ini = iniServer(cluster.conninfo());
        const auto box = avvioRifiutato(ini, QStringLiteral("Il server del database"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text.toStdString(),
                  QStringLiteral("Il server del database %1:5432 è un server di riserva che non accetta connessioni "
                                 "(hot_standby è spento): indicare nell'impostazione SERVER il server principale della "
                                 "ditta.\nIl collegamento al server sul socket %1/.s.PGSQL.5432 non è riuscito: %2")
                      .arg(cartella, QString::fromUtf8(riga[lingua]))
                      .toStdString());
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
    }
}

// A login the server refuses, told by the code of its answer with the
// same words whether the server speaks English or Italian (only its own
// line in its language), none as a password at fault, and each start-up's
// attempt one login in the server's log: a role at its limit, a database
// at its limit, a server with room left only for superusers, a role that
// is not there, one that may not log in, a rule of access that keeps a
// role out, a database the role may not connect to, and a server shutting
// down. A limit is told by the name the server's line quotes, whole: a
// database whose name holds its user's, and a role and a database of one
// name (both named, the line cannot tell which), each with the sessions a
// program holds and the statements that raise the limit.
TEST_F(AmbienteServer, ARefusedLoginIsToldByItsCodeInTheServersEveryLanguageInOneLogin) {
    vk::test::OwnCluster cluster;
    if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
    const QString cartella = QRegularExpression(QStringLiteral("\\bhost=(\\S+)")).match(cluster.conninfo()).captured(1);
    ASSERT_FALSE(cartella.isEmpty());
    const QString hba = cluster.query(QStringLiteral("SHOW hba_file"));
    ASSERT_FALSE(hba.isEmpty());
    for (const QString& sql :
         {QStringLiteral("CREATE ROLE pieno LOGIN CONNECTION LIMIT 0"), QStringLiteral("CREATE ROLE ospite LOGIN"),
          QStringLiteral("CREATE ROLE senzaaccesso NOLOGIN"), QStringLiteral("CREATE ROLE escluso LOGIN"),
          QStringLiteral("CREATE DATABASE limitato CONNECTION LIMIT 0"), QStringLiteral("CREATE DATABASE riservato"),
          QStringLiteral("CREATE DATABASE pg"),
          QStringLiteral("CREATE ROLE acme LOGIN"), QStringLiteral("CREATE DATABASE \"acme-srl\" CONNECTION LIMIT 0"),
          QStringLiteral("CREATE ROLE ditta LOGIN"), QStringLiteral("CREATE DATABASE ditta CONNECTION LIMIT 0"),
          QStringLiteral("CREATE ROLE negozio LOGIN CONNECTION LIMIT 0"), QStringLiteral("CREATE DATABASE negozio"),
          QStringLiteral("REVOKE CONNECT ON DATABASE riservato FROM PUBLIC"),
          // Every attempt logs its session's line, marked with the session.
          QStringLiteral("ALTER SYSTEM SET log_connections = on"), QStringLiteral("ALTER SYSTEM SET log_line_prefix = '%q[%c] '"),
          // All but two of the cluster's 200 sessions kept for superusers:
          // a third session is refused to anyone else.
          QStringLiteral("ALTER SYSTEM SET superuser_reserved_connections = 198")})
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), sql)) << sql.toStdString();
    ASSERT_EQ(cluster.query(QStringLiteral("COPY (SELECT l FROM (VALUES (1, 'local all escluso reject'), (2, 'local all all trust')) "
                                           "AS v(n, l) ORDER BY n) TO '%1'; SELECT 'x'")
                                .arg(hba)),
              QStringLiteral("x"));
    ASSERT_TRUE(cluster.restart("fast")) << cluster.error().toStdString();
    const QString dove = cartella + QStringLiteral(":5432");
    const auto come = [&](const char* utente, const char* database) {
        return vk::test::withDatabase(cluster.conninfo(), QLatin1String(database)) + QStringLiteral(" user=") + QLatin1String(utente);
    };
    const QString senzaDatabase = QString(cluster.conninfo()).remove(QRegularExpression(QStringLiteral("\\bdbname=\\S+")));
    const QString ognuno = QStringLiteral("Ogni programma aperto sulla ditta tiene fino a 3 collegamenti.");
    const auto alLimite = [&](const char* database) {
        return QStringLiteral("Il server del database %1 non accetta altri collegamenti al database %2: il database ha "
                              "raggiunto il numero di collegamenti che l'amministratore del server gli consente. %3 Chiudere "
                              "un altro programma aperto su questa ditta, se ce n'è uno, o chiedere all'amministratore del "
                              "server di portare quel numero a 3 per ogni programma da aprire insieme (per 10 programmi: "
                              "ALTER DATABASE \"%2\" CONNECTION LIMIT 30), o di toglierlo (ALTER DATABASE \"%2\" "
                              "CONNECTION LIMIT -1).")
            .arg(dove, QLatin1String(database), ognuno);
    };
    const struct {
        const char* caso;
        QString server;
        QString detto;  // the engine's words, before the server's line
        int aperte;     // sessions held meanwhile
        bool arresto;   // the server shutting down meanwhile
        const char* riga[2];  // the server's line, in English and in Italian
        const char* pgdatabase = nullptr;  // PGDATABASE, where the environment names the database
    } casi[] = {
        {"a role at its limit", come("pieno", "postgres"),
         QStringLiteral("Il server del database %1 non accetta altri collegamenti dell'utente pieno: l'utente ha raggiunto il "
                        "numero di collegamenti che il server gli consente. %2 Chiudere un altro programma aperto con questo "
                        "utente, se ce n'è uno, o chiedere all'amministratore del server di portare quel numero a 3 per "
                        "ogni programma da aprire insieme (per 10 programmi: ALTER ROLE \"pieno\" CONNECTION LIMIT 30), o "
                        "di toglierlo (ALTER ROLE \"pieno\" CONNECTION LIMIT -1).").arg(dove, ognuno),
         0, false, {"l'utente pieno ha già tutti i collegamenti che il server gli consente.",
          "FATALE:  troppe connessioni per il ruolo \"pieno\"."}},
        {"a database at its limit", come("ospite", "limitato"), alLimite("limitato"),
         0, false, {"il database limitato ha già tutti i collegamenti che il server consente.",
          "FATALE:  troppe connessioni al database \"limitato\"."}},
        // The user's name is a word of the database's.
        {"a database at its limit, its name its user's and more", come("acme", "acme-srl"), alLimite("acme-srl"),
         0, false, {"il database acme-srl ha già tutti i collegamenti che il server consente.",
          "FATALE:  troppe connessioni al database \"acme-srl\"."}},
        // No database named: the library takes the user's name. The
        // server's own line tells which of the two is at its limit.
        {"a database at its limit, its name its user's", senzaDatabase + QStringLiteral(" user=ditta"), alLimite("ditta"),
         0, false, {"il database ditta ha già tutti i collegamenti che il server consente.",
          "FATALE:  troppe connessioni al database \"ditta\"."}},
        {"a role at its limit, its name its database's", senzaDatabase + QStringLiteral(" user=negozio"),
         QStringLiteral("Il server del database %1 non accetta altri collegamenti dell'utente negozio: l'utente ha raggiunto il "
                        "numero di collegamenti che il server gli consente. %2 Chiudere un altro programma aperto con questo "
                        "utente, se ce n'è uno, o chiedere all'amministratore del server di portare quel numero a 3 per "
                        "ogni programma da aprire insieme (per 10 programmi: ALTER ROLE \"negozio\" CONNECTION LIMIT 30), o "
                        "di toglierlo (ALTER ROLE \"negozio\" CONNECTION LIMIT -1).").arg(dove, ognuno),
         0, false, {"l'utente negozio ha già tutti i collegamenti che il server gli consente.",
          "FATALE:  troppe connessioni per il ruolo \"negozio\"."}},
        // The database named by the environment alone, as the library takes it.
        {"a database at its limit named by PGDATABASE", senzaDatabase + QStringLiteral(" user=ospite"), alLimite("limitato"),
         0, false, {"il database limitato ha già tutti i collegamenti che il server consente.",
          "FATALE:  troppe connessioni al database \"limitato\"."}, "limitato"},
        // Its database named as the folder of the server's socket, which
        // the library's line names too.
        {"a server with room only for superusers", come("ospite", "pg"),
         QStringLiteral("Il server del database %1 non accetta altri collegamenti: riprovare quando qualcuno avrà chiuso il "
                        "programma, o chiedere all'amministratore del server di aumentarne il numero, che comprende i "
                        "collegamenti di tutti i database del server e quelli riservati agli amministratori "
                        "(max_connections, nella configurazione del server; per portarlo a 300, se ora è più basso: ALTER "
                        "SYSTEM SET max_connections = 300, e poi riavviare il server; se il server lo riceve dalla riga di comando "
                        "con cui è avviato, -N o -c max_connections, che vale sopra ALTER SYSTEM, cambiarlo lì). %2")
             .arg(dove, ognuno),
         2, false, {"i collegamenti ancora liberi sul server sono riservati agli amministratori.",
          "FATALE:  i rimanenti slot di connessione sono riservati a connessioni di superutenti non di replica."}},
        {"a role that is not there", come("nessuno", "postgres"),
         QStringLiteral("Il server del database %1 non lascia collegare l'utente nessuno: l'utente non esiste sul server, o non "
                        "ha il permesso di collegarsi (LOGIN). Controllare l'utente nell'impostazione SERVER, o chiedere "
                        "all'amministratore del server di crearlo o di consentirgli il collegamento.").arg(dove),
         0, false, {"l'utente nessuno non esiste sul server.",
          "FATALE:  il ruolo \"nessuno\" non esiste."}},
        {"a role that may not log in", come("senzaaccesso", "postgres"),
         QStringLiteral("Il server del database %1 non lascia collegare l'utente senzaaccesso: l'utente non esiste sul server, o "
                        "non ha il permesso di collegarsi (LOGIN). Controllare l'utente nell'impostazione SERVER, o chiedere "
                        "all'amministratore del server di crearlo o di consentirgli il collegamento.").arg(dove),
         0, false, {"l'utente senzaaccesso non ha il permesso di collegarsi.",
          "FATALE:  al ruolo \"senzaaccesso\" non è consentito effettuare il login."}},
        {"a rule of access that keeps the role out", come("escluso", "postgres"),
         QStringLiteral("Il server del database %1 non lascia collegare l'utente escluso al database postgres da questo "
                        "computer: le regole di accesso del server (pg_hba.conf) non lo consentono. Chiedere "
                        "all'amministratore del server di aggiungere una regola per questo utente e questo computer.").arg(dove),
         0, false, {"la configurazione del server (pg_hba.conf) non consente questo accesso.",
          "FATALE:  pg_hba.conf rifiuta connessioni per l'host \"[local]\", utente \"escluso\", database \"postgres\", "
          "nessuna crittografia."}},
        {"a database closed to the role", come("ospite", "riservato"),
         QStringLiteral("Il server del database %1 non consente all'utente ospite di collegarsi al database riservato: chiedere "
                        "all'amministratore del server di dargli il diritto di collegarsi (CONNECT) a quel database.").arg(dove),
         0, false, {"l'utente non ha il permesso di collegarsi al database riservato.",
          "FATALE:  permesso negato per il database \"riservato\".\nDETAIL:  L'utente non ha il privilegio CONNECT."}},
        {"a database closed to the role named by PGDATABASE", senzaDatabase + QStringLiteral(" user=ospite"),
         QStringLiteral("Il server del database %1 non consente all'utente ospite di collegarsi al database riservato: chiedere "
                        "all'amministratore del server di dargli il diritto di collegarsi (CONNECT) a quel database.").arg(dove),
         0, false, {"l'utente non ha il permesso di collegarsi al database riservato.",
          "FATALE:  permesso negato per il database \"riservato\".\nDETAIL:  L'utente non ha il privilegio CONNECT."}, "riservato"},
        {"a server shutting down", come("ospite", "postgres"),
         QStringLiteral("Il server del database %1 non accetta ancora connessioni (si sta avviando o arrestando): riprovare fra "
                        "qualche istante.").arg(dove),
         1, true, {"il server si sta arrestando.",
          "FATALE:  il database si sta spegnendo."}},
    };
    const QRegularExpression sessione(QStringLiteral("^\\[([0-9a-f]+\\.[0-9a-f]+)\\] "), QRegularExpression::MultilineOption);
    for (int lingua = 0; lingua < 2; ++lingua) {
        SCOPED_TRACE(lingua ? "Italian" : "English");
        if (lingua == 1) {
            ASSERT_TRUE(cluster.start()) << cluster.error().toStdString();
            ASSERT_TRUE(cluster.messagesIn(QStringLiteral("it_IT"))) << cluster.error().toStdString();
        }
        for (const auto& c : casi) {
            SCOPED_TRACE(c.caso);
            std::vector<PGconn*> aperte;
            for (int i = 0; i < c.aperte; ++i) {
                aperte.push_back(PQconnectdb(cluster.conninfo().toUtf8().constData()));
                ASSERT_EQ(PQstatus(aperte.back()), CONNECTION_OK);
            }
            if (c.arresto) {
                // The server told to stop once its sessions end (pg_ctl's
                // smart mode), which one of them holds off. The command
                // reads what COPY writes first: a command that ends before
                // COPY has written fails the COPY with a broken pipe.
                PGresult* r = PQexec(aperte.front(),
                                     "COPY (SELECT 1) TO PROGRAM 'cat > /dev/null; kill -TERM $(head -1 postmaster.pid)'");
                EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(aperte.front());
                PQclear(r);
            }
            std::optional<Variabile> pgdatabase;
            if (c.pgdatabase) pgdatabase.emplace("PGDATABASE", QLatin1String(c.pgdatabase));
            const qsizetype segno = cluster.log().size();
            const QString ini = iniServer(c.server);
            const auto box = avvioRifiutato(ini, QStringLiteral("Il server del database"));
            ASSERT_TRUE(box);
            const QString testo = box->text;
            EXPECT_EQ(testo.toStdString(), (c.detto + QStringLiteral("\nIl collegamento al server sul socket %1/.s.PGSQL.5432 non è "
                                                                     "riuscito: %2")
                                                          .arg(cartella, QString::fromUtf8(c.riga[lingua])))
                                               .toStdString());
            QSet<QString> sessioni;
            for (auto it = sessione.globalMatch(cluster.log().mid(segno)); it.hasNext();) sessioni << it.next().captured(1);
            EXPECT_EQ(sessioni.size(), 1) << cluster.log().mid(segno).toStdString();
            stato::archivi.WsModelli().closeAll();
            stato::archivi.WsModelli().connectServer(QString());
            for (PGconn* a : aperte) PQfinish(a);
        }
    }
    // Each limit's last statement, run as written by an administrator, lets
    // the same login in.
    ASSERT_TRUE(cluster.start()) << cluster.error().toStdString();
    static const QRegularExpression togli(QStringLiteral("\\(([^()]*CONNECTION LIMIT -1)\\)"));
    for (const auto& c : casi) {
        const QString sql = togli.match(c.detto).captured(1);
        if (sql.isEmpty()) continue;
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), sql)) << sql.toStdString();
        std::optional<Variabile> pgdatabase;
        if (c.pgdatabase) pgdatabase.emplace("PGDATABASE", QLatin1String(c.pgdatabase));
        PGconn* dentro = PQconnectdb(c.server.toUtf8().constData());
        EXPECT_EQ(PQstatus(dentro), CONNECTION_OK) << PQerrorMessage(dentro);
        PQfinish(dentro);
    }
    // The full server's figure, run as written and the server restarted,
    // lets the same login in beside the sessions held before.
    const auto& pieno = *std::find_if(std::begin(casi), std::end(casi), [](const auto& c) { return c.aperte == 2; });
    const QString aumenta =
        QRegularExpression(QStringLiteral("ALTER SYSTEM SET max_connections = [0-9]+")).match(pieno.detto).captured(0);
    ASSERT_FALSE(aumenta.isEmpty()) << pieno.detto.toStdString();
    ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), aumenta)) << aumenta.toStdString();
    ASSERT_TRUE(cluster.restart("fast")) << cluster.error().toStdString();
    std::vector<PGconn*> aperte;
    for (int i = 0; i < pieno.aperte + 1; ++i) {
        aperte.push_back(PQconnectdb((i < pieno.aperte ? cluster.conninfo() : pieno.server).toUtf8().constData()));
        EXPECT_EQ(PQstatus(aperte.back()), CONNECTION_OK) << PQerrorMessage(aperte.back());
    }
    for (PGconn* a : aperte) PQfinish(a);
}

// Whatever a database, a role or the server's configuration sets, the
// company's amounts, dates, texts and keys are read, saved and compared as
// the program means them. Each setting that would change a value's text, a
// literal's meaning or a comparison is set against the program, by ALTER
// DATABASE, ALTER ROLE and ALTER SYSTEM, before the company is made; then
// the company is made and opened as an office does, a rate written, read
// back, saved back as read, found by its key and by a LIKE, a duplicate of
// its key refused with the session still there; what the server holds is
// checked in words no setting changes.
TEST_F(AmbienteServer, NoSettingOfTheDatabaseTheRoleOrTheServerChangesWhatIsReadSavedOrCompared) {
    vk::test::OwnCluster cluster;
    if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
    ASSERT_TRUE(cluster.createDatabase(QStringLiteral("ditta"))) << cluster.error().toStdString();
    const QString titolare = cluster.conninfo(QStringLiteral("ditta")) + QStringLiteral(" user=titolare");
    for (const char* sql : {"CREATE ROLE titolare LOGIN", "ALTER DATABASE ditta OWNER TO titolare"})
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QLatin1String(sql))) << sql;
    const struct {
        const char* dove;    // DATABASE ditta, ROLE titolare, or SYSTEM
        const char* nome;
        const char* valore;  // as SQL writes it
        const char* letto;   // as the server shows it
    } ostili[] = {
        {"DATABASE", "extra_float_digits", "-15", "-15"},
        {"ROLE", "DateStyle", "'SQL, DMY'", "SQL, DMY"},
        {"SYSTEM", "IntervalStyle", "sql_standard", "sql_standard"},
        {"DATABASE", "bytea_output", "escape", "escape"},
        {"ROLE", "standard_conforming_strings", "off", "off"},
        {"SYSTEM", "backslash_quote", "on", "on"},
        {"DATABASE", "transform_null_equals", "on", "on"},
        {"ROLE", "TimeZone", "'Pacific/Kiritimati'", "Pacific/Kiritimati"},
        {"SYSTEM", "exit_on_error", "on", "on"},
        {"DATABASE", "quote_all_identifiers", "on", "on"},
        {"ROLE", "array_nulls", "off", "off"},
        {"DATABASE", "default_transaction_isolation", "serializable", "serializable"},
        {"ROLE", "gin_fuzzy_search_limit", "1", "1"},
        {"DATABASE", "xmloption", "document", "document"},
        {"ROLE", "row_security", "off", "off"},
        {"DATABASE", "check_function_bodies", "off", "off"},
        {"ROLE", "search_path", "pg_catalog, public", "pg_catalog, public"},
    };
    for (const auto& o : ostili) {
        const QString dove = qstrcmp(o.dove, "SYSTEM") == 0     ? QStringLiteral("SYSTEM")
                             : qstrcmp(o.dove, "ROLE") == 0 ? QStringLiteral("ROLE titolare")
                                                            : QStringLiteral("DATABASE ditta");
        const QString sql = QStringLiteral("ALTER %1 SET %2 = %3").arg(dove, QLatin1String(o.nome), QLatin1String(o.valore));
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), sql)) << sql.toStdString();
    }
    // The server's configuration read again by a restart, which every
    // session after it has whole (a reload reaches new sessions a moment
    // after it returns).
    ASSERT_TRUE(cluster.restart("fast")) << cluster.error().toStdString();
    // What a bare session of the owner gets: the settings hold.
    for (const auto& o : ostili) {
        SCOPED_TRACE(o.nome);
        EXPECT_EQ(vk::test::firstValueOnServer(titolare, QStringLiteral("SHOW %1").arg(QLatin1String(o.nome))).toStdString(),
                  std::string(o.letto));
    }

    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("demo"), &errore, titolare)) << errore.toStdString();
    const QString ini = dir.file("demo/VorkanIm.ini");
    // A rate of a currency whose code holds a backslash and a quote, and
    // a country code that holds the LIKE's wildcards.
    const QString codice = QStringLiteral("\\'%");
    const double data = 46003;  // 12/12/2025
    const double cambio = 50121.78;
    const QString nazione = QStringLiteral("\\_'");
    // In the server's words, whatever it sets: dollar quotes, numbers.
    const QString conservato = QStringLiteral(
        "SELECT pg_catalog.count(*) FROM tabdog.cambidoganali WHERE cmbcodice::text = $$\\'%$$ AND cmbdata = 46003 "
        "AND cmbcambio = 50121.78 AND cmbnazione::text = $$\\_'$$");
    const auto apri = [&] {
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        EXPECT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Pronto);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        return stato::archivi.DbTabelle.isOpen() && stato::archivi.WsModelli().onServer();
    };
    const auto chiudi = [&] {
        ChiudiTabModelli();
        stato::archivi.DbModelli.close();
        stato::archivi.DbAnagrafica.close();
        stato::archivi.DbTabelle.close();
        stato::archivi.DbStampanti.close();
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
        stato::azzera();
    };
    ASSERT_TRUE(apri());
    {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("CAMBIDOGANALI"));
        rs->addNew();
        rs->setField(QStringLiteral("CmbCodice"), codice);
        rs->setField(QStringLiteral("CmbData"), data);
        rs->setField(QStringLiteral("CmbCambio"), cambio);
        rs->setField(QStringLiteral("CmbNazione"), nazione);
        rs->update();
    }
    chiudi();
    EXPECT_EQ(vk::test::firstValueOnServer(titolare, conservato), QStringLiteral("1"));

    // Read back by another opening, saved back as read.
    ASSERT_TRUE(apri());
    {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("CAMBIDOGANALI"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice, data});
        ASSERT_FALSE(rs->noMatch());
        EXPECT_EQ(rs->field(QStringLiteral("CmbCodice")).toString(), codice);
        EXPECT_EQ(rs->field(QStringLiteral("CmbData")).toDouble(), data);
        EXPECT_EQ(rs->field(QStringLiteral("CmbCambio")).toDouble(), cambio);
        EXPECT_EQ(rs->field(QStringLiteral("CmbNazione")).toString(), nazione);
        rs->edit();
        for (const char* campo : {"CmbCodice", "CmbData", "CmbCambio", "CmbNazione"})
            rs->setField(QLatin1String(campo), rs->field(QLatin1String(campo)));
        rs->update();
    }
    EXPECT_EQ(vk::test::firstValueOnServer(titolare, conservato), QStringLiteral("1"));
    // Found by a LIKE with its escape, the wildcards taken as they are.
    {
        auto rs = stato::archivi.DbTabelle.openSnapshot(
            QStringLiteral("SELECT CmbCodice FROM CAMBIDOGANALI WHERE CmbNazione LIKE ? ESCAPE '\\'"),
            {QStringLiteral("\\\\\\_'")});
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->field(QStringLiteral("CmbCodice")).toString(), codice);
        rs->moveNext();
        EXPECT_TRUE(rs->eof());
    }
    // The same key again is refused as a duplicate, and the session goes on.
    {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("CAMBIDOGANALI"));
        rs->addNew();
        rs->setField(QStringLiteral("CmbCodice"), codice);
        rs->setField(QStringLiteral("CmbData"), data);
        rs->setField(QStringLiteral("CmbCambio"), 1.5);
        try {
            rs->update();
            ADD_FAILURE() << "a duplicate key saved";
        } catch (const vk::db::DbError& e) {
            EXPECT_EQ(e.number(), vk::db::errDuplicateKey) << e.description().toStdString();
        }
        rs->cancelUpdate();
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice, data});
        ASSERT_FALSE(rs->noMatch());
        EXPECT_EQ(rs->field(QStringLiteral("CmbCambio")).toDouble(), cambio);
    }
    chiudi();
    EXPECT_EQ(vk::test::firstValueOnServer(titolare, conservato), QStringLiteral("1"));
}

// A company made by its owner, whose database is then given to another
// role: that role puts operators of its own ahead of the server's catalogue
// on the database's path (and in "public", which it now holds, operators
// and functions for every call the program makes). The owner's opening is
// refused, and none of them has run: each session sets its own path at its
// login, before its first statement.
TEST_F(AmbienteServer, AnotherRolesPathOnTheDatabaseRunsNothingOfItsInTheOwnersOpening) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_intruso")}, server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &intruso = ruoli[1];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                      QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(server.name(), titolare)));
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("demo"), &errore, server.conninfo() + " user=" + titolare)) << errore.toStdString();
    // The database goes back to the administrator before its roles go.
    struct Restituisci {
        QString conninfo, database;
        ~Restituisci() { vk::test::runOnServer(conninfo, QStringLiteral("ALTER DATABASE %1 OWNER TO CURRENT_USER").arg(database)); }
    } restituisci{server.conninfo(), server.name()};
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                      QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(server.name(), intruso)));
    const QString comeIntruso = server.conninfo() + " user=" + intruso;
    ASSERT_EQ(vk::test::plantInPublic(comeIntruso), "");
    ASSERT_EQ(vk::test::plantAheadOfTheCatalogue(comeIntruso, server.name()), "");

    ImpostaCostanti();
    vk::ScopedMessageBoxes boxes;
    boxes.expect(QString(), vk::vbCancel, "PRANEL - ERRORE");
    EXPECT_EQ(InizializzaAmbiente("I " + dir.file("demo/VorkanIm.ini")), EsitoAvvio::Termina);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown().front().text.contains(intruso)) << boxes.shown().front().text.toStdString();
    EXPECT_FALSE(stato::archivi.DbModelli.isOpen());
    EXPECT_EQ(vk::test::plantedAheadThatRan(server.conninfo(), server.name()).toStdString(), "0");
}

// What an administrator sets that a session cannot undo, or should not: a
// role's sessions made replicas (which run none of the company's triggers,
// the search's change counters among them) refuse the opening, naming
// where that is set and the statement that takes it away, as does a
// statement timeout on the role that cuts a statement of the opening; a
// database whose sessions are kept read-only opens, and its first save
// says so, where and what to run (in that database too). Each statement,
// run as written, lets the next go on.
TEST_F(AmbienteServer, ASessionKeptFromTheTriggersOrFromWritingIsToldWhereAndWhatToRun) {
    vk::test::OwnCluster cluster;
    if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
    ASSERT_TRUE(cluster.createDatabase(QStringLiteral("ditta"))) << cluster.error().toStdString();
    const QString titolare = cluster.conninfo(QStringLiteral("ditta")) + QStringLiteral(" user=titolare");
    const QString dove =
        QRegularExpression(QStringLiteral("\\bhost=(\\S+)")).match(cluster.conninfo()).captured(1).remove(QLatin1Char('\'')) +
        QStringLiteral(":5432");
    for (const char* sql : {"CREATE ROLE titolare LOGIN", "ALTER DATABASE ditta OWNER TO titolare"})
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QLatin1String(sql))) << sql;
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(dir.file("demo"), &errore, titolare)) << errore.toStdString();
    const QString ini = dir.file("demo/VorkanIm.ini");
    const auto chiudi = [&] {
        ChiudiTabModelli();
        stato::archivi.DbModelli.close();
        stato::archivi.DbAnagrafica.close();
        stato::archivi.DbTabelle.close();
        stato::archivi.DbStampanti.close();
        stato::archivi.WsModelli().closeAll();
        stato::archivi.WsModelli().connectServer(QString());
        stato::azzera();
    };
    // The statement in the last brackets of a text.
    const auto daEseguire = [](const QString& testo) {
        return QRegularExpression(QStringLiteral("\\(([^()]*)\\)\\.?$")).match(testo).captured(1);
    };

    ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("ALTER ROLE titolare SET session_replication_role = replica")));
    {
        const auto box = avvioRifiutato(ini, QStringLiteral("Il server del database"));
        ASSERT_TRUE(box);
        const QString testo = box->text;
        EXPECT_EQ(testo.toStdString(),
                  QStringLiteral("Il server del database %1 fa lavorare le sessioni come repliche (session_replication_role = "
                                 "replica, per l'utente titolare): in una replica i trigger della ditta, che tengono i "
                                 "contatori delle bolle cambiate, non vengono eseguiti, e l'utente titolare non può cambiarlo. "
                                 "Chiedere all'amministratore del server di togliere quel valore (ALTER ROLE \"titolare\" RESET "
                                 "session_replication_role).")
                      .arg(dove)
                      .toStdString());
        chiudi();
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), daEseguire(testo)));
    }

    ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("ALTER DATABASE ditta SET default_transaction_read_only = on")));
    const auto salva = [] {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("CAMBIDOGANALI"));
        rs->addNew();
        rs->setField(QStringLiteral("CmbCodice"), QStringLiteral("ZZZ"));
        rs->setField(QStringLiteral("CmbData"), 46003.0);
        rs->setField(QStringLiteral("CmbCambio"), 1.25);
        rs->update();
    };
    QString detto;
    {
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        ASSERT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Pronto);
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
        // A catalogue's record put in edit (MODIFICA), whose lock is a
        // write, then a save: each told the same, in the program's words
        // alone (the server's would name a statement of the program's).
        QString modifica;
        try {
            stato::archivi.RsModelli->moveFirst();
            stato::archivi.RsModelli->edit();
            ADD_FAILURE() << "a record put in edit in a read-only session";
        } catch (const vk::db::DbError& e) {
            modifica = ParoleErroreMotore(e);
        }
        try {
            salva();
            ADD_FAILURE() << "saved in a read-only session";
        } catch (const vk::db::DbError& e) {
            detto = ParoleErroreMotore(e);
        }
        chiudi();
        EXPECT_EQ(modifica.toStdString(), detto.toStdString());
    }
    EXPECT_EQ(detto.toStdString(),
              QStringLiteral("Impossibile aggiornare: il server del database %1 tiene in sola lettura le sessioni "
                             "(default_transaction_read_only = on, per il database ditta). Chiedere all'amministratore del "
                             "server di togliere quel valore (BEGIN READ WRITE; ALTER DATABASE \"ditta\" RESET "
                             "default_transaction_read_only; COMMIT).")
                  .arg(dove)
                  .toStdString());
    // Run as written in the database it names, whose sessions are read-only.
    ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(QStringLiteral("ditta")), daEseguire(detto)));
    {
        ImpostaCostanti();
        vk::ScopedMessageBoxes boxes;
        ASSERT_EQ(InizializzaAmbiente("I " + ini), EsitoAvvio::Pronto);
        EXPECT_NO_THROW(salva());
        chiudi();
    }
    EXPECT_EQ(vk::test::firstValueOnServer(titolare, QStringLiteral("SELECT count(*) FROM tabdog.cambidoganali WHERE cmbcodice = 'ZZZ'")),
              QStringLiteral("1"));

    // A statement timeout on the role that a statement outlasts: the save
    // waits, whatever the machine's speed, for the table another session
    // holds. One so short that it cuts the session's first statement, at
    // the opening, and one that cuts the save.
    for (const char* tempo : {"1ms", "200ms"}) {
        SCOPED_TRACE(tempo);
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(),
                                          QStringLiteral("ALTER ROLE titolare SET statement_timeout = '%1'").arg(QLatin1String(tempo))));
        PGconn* tiene = PQconnectdb(cluster.conninfo(QStringLiteral("ditta")).toUtf8().constData());
        PGresult* r = PQexec(tiene, "BEGIN; LOCK TABLE tabdog.cambidoganali IN ACCESS EXCLUSIVE MODE");
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(tiene);
        PQclear(r);
        QString detto;
        {
            ImpostaCostanti();
            vk::ScopedMessageBoxes boxes;
            boxes.expect(QStringLiteral("Il server del database"), vk::vbCancel, "PRANEL - ERRORE");
            if (InizializzaAmbiente("I " + ini) == EsitoAvvio::Termina) {
                EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
                ASSERT_EQ(boxes.shown().size(), 1u);
                detto = boxes.shown().front().text;
            } else {
                EXPECT_TRUE(boxes.shown().empty());
                try {
                    salva();
                    ADD_FAILURE() << "saved past a statement timeout";
                } catch (const vk::db::DbError& e) {
                    detto = ParoleErroreMotore(e);
                }
            }
            chiudi();
        }
        PQfinish(tiene);
        // On a loaded machine the longer one may cut a statement of the
        // opening instead of the save: the box then heads it as the
        // database unfit for the company, and says why on the next line.
        QString prima;
        for (const QString& riga : detto.split(QLatin1Char('\n')))
            if (prima.isEmpty() && riga.startsWith(QLatin1String("Il server del database"))) prima = riga;
        EXPECT_EQ(prima.toStdString(),
                  QStringLiteral("Il server del database %1 interrompe ogni istruzione che dura più di %2 (statement_timeout = "
                                 "%2, per l'utente titolare), e ha interrotto un'istruzione del programma prima che finisse: "
                                 "il tempo è troppo breve per il lavoro sulla ditta. Chiedere all'amministratore del server di "
                                 "togliere quel valore (ALTER ROLE \"titolare\" RESET statement_timeout).")
                      .arg(dove, QLatin1String(tempo))
                      .toStdString());
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), daEseguire(prima)));
        EXPECT_EQ(vk::test::firstValueOnServer(titolare, QStringLiteral("SHOW statement_timeout")), QStringLiteral("0"));
    }
}
