#pragma once
// A throw-away database on the test cluster of PostgreSQL, for the tests
// that run on both engines.
#include "platform/db/pg_engine.h"

#include <QString>

namespace vk::test {

// The connection string of the test cluster's maintenance database (env
// VORKAN_TEST_PG); empty when the tests run without a server.
QString serverConnInfo();

// A fresh database with a unique name on the test cluster, as createdb
// makes one for a company (C collation, UTF-8; the company's making adds
// citext), dropped when the object goes. With `citextInPublic` it holds
// citext in "public" already, as a database whose company an earlier
// program made does. Without a cluster (or when it cannot be made) ok() is
// false and error() says why.
class ServerDatabase {
public:
    explicit ServerDatabase(bool citextInPublic = false);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    bool ok() const { return !name_.isEmpty(); }
    const QString& error() const { return error_; }
    const QString& name() const { return name_; }
    // The connection string of the new database.
    QString conninfo() const;

private:
    QString name_;
    QString error_;
};

// Login roles that are no superuser, made on the test cluster for one test
// (each named by its prefix and the test program's process id) and dropped
// when the object goes: with `conninfo`, what they own and the rights they
// hold in that database first. ok() is false when the server refused them.
// A prefix may be any name ("Ditta Uno"): SQL then names it in quotes.
class ServerRoles {
public:
    explicit ServerRoles(const QStringList& prefixes, const QString& conninfo = QString());
    ~ServerRoles();
    ServerRoles(const ServerRoles&) = delete;
    ServerRoles& operator=(const ServerRoles&) = delete;

    bool ok() const { return ok_; }
    const QString& operator[](int i) const { return names_.at(i); }

private:
    QStringList names_;
    QString conninfo_;
    bool ok_ = false;
};

// A role's name as SQL names it: as it is when it needs no quotes, else
// in double quotes ("Ditta Uno").
QString roleInSql(const QString& name);

// Runs one statement through a bare session of the server (true when it
// succeeded): for what the layer does not do, as creating a database.
bool runOnServer(const QString& conninfo, const QString& sql);
// The first value of a statement run on a bare session of `conninfo`:
// empty when it gave none or failed.
QString firstValueOnServer(const QString& conninfo, const QString& sql);

// The connection string `base` with its dbname replaced.
using vk::db::withDatabase;

}  // namespace vk::test
