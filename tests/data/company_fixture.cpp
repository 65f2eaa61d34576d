/*
 * Builds an empty company for a test and points the program's shared database handles and settings
 * at it, then puts that state back when the test ends. The constructor creates the four archives,
 * on files or on the server, before it opens three of them; statements and simulated faults then
 * go through the DbModelli handle. Since the handles are global, two companies cannot be alive at
 * once.
 */
#include "tests/data/company_fixture.h"

#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "tests/support/tabelle_chiuse.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vk::test {

// A test class's members are constructed before SetUp runs, so the skip comes too late for a
// company held as a member; the constructor therefore checks the same condition.
void OnEachEngine::SetUp() {
    if (GetParam() == Engine::Server && serverConnInfo().isEmpty())
        GTEST_SKIP() << "VORKAN_TEST_PG is empty: no test server for the server engine";
}

// The result becomes part of the test's name, where googletest accepts only letters, digits and
// underscores.
std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Server ? "server" : "files";
}

void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::Server ? "server" : "files"); }

CompanyFixture::CompanyFixture(Engine engine) {
    QDir().mkpath(dir_.file("DEMO"));
    QDir().mkpath(dir_.file("anagrafe/DEMO"));
    QString err;
    auto& ws = stato::archivi.WsModelli();
    if (engine == Engine::Server && !serverConnInfo().isEmpty()) {
        server_ = std::make_unique<ServerDatabase>();
        // A constructor cannot use the ASSERT macros, so a failure here is recorded and the set-up
        // goes on.
        EXPECT_TRUE(server_->ok()) << server_->error().toStdString();
        ws.connectServer(server_->conninfo());
        for (auto archivio : {schema::Archivio::Dogana, schema::Archivio::Completo, schema::Archivio::Tabdog,
                              schema::Archivio::AbbPrt})
            EXPECT_TRUE(schema::creaArchivioServer(ws, archivio, &err)) << err.toStdString();
    } else {
        EXPECT_TRUE(schema::creaArchivio(doganaPath(), schema::Archivio::Dogana, &err)) << err.toStdString();
        EXPECT_TRUE(schema::creaArchivio(completoPath(), schema::Archivio::Completo, &err)) << err.toStdString();
        EXPECT_TRUE(schema::creaArchivio(tabdogPath(), schema::Archivio::Tabdog, &err)) << err.toStdString();
        EXPECT_TRUE(schema::creaArchivio(abbprtPath(), schema::Archivio::AbbPrt, &err)) << err.toStdString();
    }
    stato::impostazioni.DittaCorrente = QStringLiteral("DEMO");
    stato::impostazioni.PercorsoTabDog = tabdogPath();
    stato::impostazioni.CartellaAbbPrt = dir_.path();
    // Both engines open by the same paths; on the server the workspace is already connected by
    // now.
    stato::archivi.DbModelli = ws.openDatabase(doganaPath());
    stato::archivi.DbAnagrafica = ws.openDatabase(completoPath());
    stato::archivi.DbTabelle = ws.openDatabase(tabdogPath());
}

// The order matters: recordsets go before their databases, and open transactions are rolled back
// before the handles close. The members, and with them the folder and the server database, are
// destroyed only after this body.
CompanyFixture::~CompanyFixture() {
    vk::test::ChiudiTabelleCondivise();
    stato::archivi.RsAutorizzEDI.reset();
    stato::archivi.RsAutorizzEDIAperto = false;
    stato::archivi.RsRicerca.reset();
    while (stato::archivi.WsModelli().transactionDepth() > 0) stato::archivi.WsModelli().rollback();
    stato::archivi.DbModelli.close();
    stato::archivi.DbAnagrafica.close();
    stato::archivi.DbTabelle.close();
    stato::archivi.DbStampanti.close();
    stato::archivi.WsModelli().closeAll();
    // The next test starts from the files, as a fresh run does.
    if (server_) stato::archivi.WsModelli().connectServer(QString());
    // The next test starts from the state of a fresh run.
    stato::azzera();
}

void CompanyFixture::refuseWrites(const QString& name, const QString& event, const QString& table,
                                  const QString& message) const {
    if (!server_) {
        sql(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END").arg(name, event, table, message));
        return;
    }
    // PostgreSQL triggers call a function, so one is made first, named after the trigger: "blocca"
    // gives "blocca_f".
    sql(QStringLiteral("CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN RAISE EXCEPTION '%2'; END$$").arg(name, message));
    sql(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_f()").arg(name, event, table));
}

void CompanyFixture::allowWrites(const QString& name, const QString& table) const {
    if (!server_) {
        sql(QStringLiteral("DROP TRIGGER %1").arg(name));
        return;
    }
    // The trigger depends on the function, so it must be dropped first.
    sql(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
    sql(QStringLiteral("DROP FUNCTION %1_f()").arg(name));
}

QString CompanyFixture::conninfo() const { return server_ ? server_->conninfo() : QString(); }

QProcessEnvironment CompanyFixture::helperEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A value inherited from the surrounding environment is removed, or a helper would look for a
    // files company on a server.
    if (server_) env.insert(QString::fromLatin1(kHelperServerVariable), server_->conninfo());
    else env.remove(QString::fromLatin1(kHelperServerVariable));
    return env;
}

void CompanyFixture::sql(const QString& statement, const QVariantList& params) const {
    stato::archivi.DbModelli.execute(statement, params);
}

}  // namespace vk::test
