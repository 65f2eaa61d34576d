#pragma once
// A PostgreSQL cluster of a test's own (scripts/pg-cluster in a temporary
// folder), for what the shared test cluster must not go through: a restart,
// a change of its authentication. Stopped and removed with the object.
#include "tests/support/temp_folder.h"

#include <QString>

namespace vk::test {

class OwnCluster {
public:
    OwnCluster();
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // False (and error() says why) when no cluster could be made, as on a
    // machine without PostgreSQL 15.
    bool ok() const { return !conninfo_.isEmpty(); }
    const QString& error() const { return error_; }
    // The maintenance database's connection string.
    const QString& conninfo() const { return conninfo_; }
    // The connection string of a database that createDatabase made.
    QString conninfo(const QString& dbname) const;
    // A database of C collation and UTF-8, as createdb makes one for a
    // company (the company's making adds citext).
    bool createDatabase(const QString& dbname);

    bool stop();
    bool start();
    // Stopped and started again with `options` on the server's command
    // line ("-c name=value"), as an administrator's service may start it;
    // none: as the cluster starts by itself.
    bool startWith(const QString& options);
    // pg_ctl restart with the shutdown mode "fast" (sessions told and ended)
    // or "immediate" (the server killed, recovered at the start).
    bool restart(const char* mode);
    // A login role `role` whose password `password` the server asks for
    // over the socket (every other role still gets in without one); false
    // when the role or the server's new rule could not be made.
    bool askPassword(const QString& role, const QString& password);
    // The server's messages in the language of `locale` ("it_IT"), as an
    // administrator sets lc_messages: the locale made for the server alone
    // (localedef, from the sources of the Debian package locales, into the
    // cluster's folder), the server restarted to find it there, and the
    // setting's change read. False, and error() says why, when it could not
    // be.
    bool messagesIn(const QString& locale);
    // The first value of a statement run on the maintenance database as the
    // cluster's superuser; empty when it failed.
    QString query(const QString& sql) const;
    // What the server has written to its log so far.
    QString log() const;

private:
    bool run(const char* action, const char* mode = nullptr);
    TempFolder dir_;
    QString locales_;  // the folder of the locales made for the server, if any
    QString options_;  // the server's own options on its command line, if any
    QString conninfo_;
    QString error_;
};

}  // namespace vk::test
