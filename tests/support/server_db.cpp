/*
 * Creates databases and login roles on a PostgreSQL test cluster and drops them when their C++
 * objects go. Creation and dropping go through the cluster's base connection, while work inside a
 * new database uses its own connection string. Roles given a database's conninfo must be destroyed
 * before that database, so that their objects can be cleared there first.
 */
#include "tests/support/server_db.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>
#include <libpq-fe.h>
#include <unistd.h>

namespace vk::test {

QString serverConnInfo() { return qEnvironmentVariable("VORKAN_TEST_PG").trimmed(); }

namespace {

// Each statement gets its own PQexec and commits by itself, which CREATE DATABASE and DROP
// DATABASE need, as they refuse to run inside a transaction. The first failure stops the list;
// earlier statements stay done.
bool run(const QString& conninfo, const QStringList& statements, QString* error) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (!ok && error) *error = QString::fromUtf8(PQerrorMessage(c));
    for (const QString& sql : statements) {
        if (!ok) break;
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok && error) *error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    }
    PQfinish(c);
    return ok;
}

}  // namespace

ServerDatabase::ServerDatabase(bool citextInPublic) {
    const QString base = serverConnInfo();
    if (base.isEmpty()) {
        error_ = QStringLiteral("VORKAN_TEST_PG is not set");
        return;
    }
    const QString name = QStringLiteral("vkt_%1_%2").arg(getpid()).arg(QRandomGenerator::global()->generate64() % 1000000000ULL);
    // template0 is the template that accepts an encoding and collation different from its own.
    if (!run(base,
             {QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name)},
             &error_))
        return;
    if (citextInPublic && !run(withDatabase(base, name), {QStringLiteral("CREATE EXTENSION citext SCHEMA public")}, &error_)) {
        // name_ is still empty here, so the destructor would not drop this database.
        run(base, {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)}, nullptr);
        return;
    }
    name_ = name;
}

ServerDatabase::~ServerDatabase() {
    if (name_.isEmpty()) return;
    // FORCE ends sessions still open on the database, which would otherwise block the drop.
    run(serverConnInfo(), {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_)}, nullptr);
}

bool runOnServer(const QString& conninfo, const QString& sql) { return run(conninfo, {sql}, nullptr); }

QString firstValueOnServer(const QString& conninfo, const QString& sql) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    QString out;
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    PQfinish(c);
    return out;
}

// Capitals need quotes because SQL folds bare names to lower case. Inner quotes are doubled: A"b
// becomes "A""b".
QString roleInSql(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (plain.match(name).hasMatch()) return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

ServerRoles::ServerRoles(const QStringList& prefixes, const QString& conninfo) : conninfo_(conninfo) {
    QStringList made;
    for (const QString& prefix : prefixes) {
        names_ << QStringLiteral("%1_%2").arg(prefix).arg(getpid());
        made << QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(roleInSql(names_.last()));
    }
    ok_ = run(serverConnInfo(), made, nullptr);
}

ServerRoles::~ServerRoles() {
    QStringList inSql;
    for (const QString& name : names_) inSql << roleInSql(name);
    const QString names = inSql.join(QStringLiteral(", "));
    // DROP ROLE refuses a role that still owns objects or holds rights, and DROP OWNED clears just
    // the database it runs in.
    if (!conninfo_.isEmpty()) run(conninfo_, {QStringLiteral("DROP OWNED BY %1").arg(names)}, nullptr);
    run(serverConnInfo(), {QStringLiteral("DROP ROLE IF EXISTS %1").arg(names)}, nullptr);
}

QString ServerDatabase::conninfo() const { return withDatabase(serverConnInfo(), name_); }

}  // namespace vk::test
