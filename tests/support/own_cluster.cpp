/*
 * Starts, stops and restarts a private PostgreSQL server by running the script PG_CLUSTER_SCRIPT
 * as a child process, and changes its settings through SQL. The locale folder and the server
 * options reach the server through the script's environment, so a new value counts from the next
 * start or restart. A successful start yields the connection string, which the SQL helpers use and
 * whose emptiness means that no cluster was made.
 */
#include "tests/support/own_cluster.h"

#include "tests/support/server_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <libpq-fe.h>

namespace vk::test {

// Both failures, PostgreSQL missing and a start that did not succeed, leave conninfo_ empty, which
// is what ok() reads.
OwnCluster::OwnCluster() {
    if (!QFileInfo(QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl")).isExecutable()) {
        error_ = QStringLiteral("PostgreSQL 15 is not installed");
        return;
    }
    // Run by root, the server runs as an unprivileged user, who must reach
    // the cluster's folder inside this one.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    start();
}

// The server stops here, before the member dir_ is destroyed and its folder with it.
OwnCluster::~OwnCluster() {
    if (!conninfo_.isEmpty()) run("stop");
}

bool OwnCluster::run(const char* action, const char* mode) {
    QProcess p;
    QStringList arguments{QString::fromLatin1(action), dir_.file(QStringLiteral("pg"))};
    if (mode) arguments << QString::fromLatin1(mode);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!locales_.isEmpty()) environment.insert(QStringLiteral("LOCPATH"), locales_);
    environment.insert(QStringLiteral("PG_CLUSTER_SERVER_OPTIONS"), options_);
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(PG_CLUSTER_SCRIPT), arguments);
    // An exit code means something after a normal exit alone, so a script that crashed is told
    // apart first.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // The connection string is the last line that "start" prints: from "a\nb" the section -1 is
    // "b". The trimming above matters, since a final newline would make that section empty. Stop
    // and restart leave conninfo_ as it was.
    if (qstrcmp(action, "start") == 0) conninfo_ = out.section(QLatin1Char('\n'), -1);
    return true;
}

bool OwnCluster::start() { return run("start"); }
bool OwnCluster::stop() { return run("stop"); }
// The options stay for later starts and restarts, until another call replaces them; an empty
// string clears them.
bool OwnCluster::startWith(const QString& options) {
    if (!stop()) return false;
    options_ = options;
    return start();
}
bool OwnCluster::restart(const char* mode) {
    // The cluster commits without waiting for its log to be written (it is
    // for data that can be thrown away): what is committed is written out
    // first, as on a server that waits for its log, so that a restart that
    // kills the server loses nothing committed.
    runOnServer(conninfo_, QStringLiteral("CHECKPOINT"));
    return run("restart", mode);
}

QString OwnCluster::conninfo(const QString& dbname) const { return withDatabase(conninfo_, dbname); }

// template0 is the template that lets a new database differ from it in encoding and collation. The
// name goes in unquoted, so it must be a plain identifier, which the server folds to lower case.
bool OwnCluster::createDatabase(const QString& dbname) {
    return runOnServer(conninfo_, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                                      .arg(dbname));
}

bool OwnCluster::askPassword(const QString& role, const QString& password) {
    const QString hba = query(QStringLiteral("SHOW hba_file"));
    // The server itself overwrites its access file with two lines. The first line that matches a
    // connection decides, so the role's password rule must come before the one that trusts
    // everybody, hence the ORDER BY. COPY to a file returns no row; the 'x' selected after it
    // shows that it went through.
    return !hba.isEmpty() &&
           runOnServer(conninfo_, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)) &&
           query(QStringLiteral("COPY (SELECT l FROM (VALUES (1, 'local all %1 scram-sha-256'), "
                                "(2, 'local all all trust')) AS v(n, l) ORDER BY n) TO '%2'; SELECT 'x'")
                     .arg(role, hba)) == QLatin1String("x") &&
           query(QStringLiteral("SELECT pg_reload_conf()::text")) == QLatin1String("true");
}

bool OwnCluster::messagesIn(const QString& locale) {
    const QString folder = dir_.file(QStringLiteral("locale"));
    const QString name = locale + QStringLiteral(".UTF-8");
    QDir().mkpath(folder);
    QProcess make;
    // The slash in the output path makes localedef write a folder there, not an entry in the
    // system's locale archive.
    make.start(QStringLiteral("localedef"), {QStringLiteral("-i"), locale, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                             folder + QLatin1Char('/') + name});
    // A warning (one the sources' authors left) is exit code 1, the locale made all the same.
    if (!make.waitForFinished(120000) || !QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral("/LC_MESSAGES"))) {
        error_ = QStringLiteral("localedef could not make %1 (the package locales holds its sources): %2")
                     .arg(name, QString::fromLocal8Bit(make.readAllStandardError()));
        return false;
    }
    // Set before the restart, because run() passes it as LOCPATH and a running server keeps the
    // environment it was started with.
    locales_ = folder;
    if (!restart("fast")) return false;
    // ALTER SYSTEM cannot run inside a transaction block, which statements sent together form, so
    // the reload is a call of its own.
    if (!runOnServer(conninfo_, QStringLiteral("ALTER SYSTEM SET lc_messages = '%1'").arg(name)) ||
        query(QStringLiteral("SELECT pg_reload_conf()::text")) != QLatin1String("true")) {
        error_ = QStringLiteral("the server took no lc_messages %1").arg(name);
        return false;
    }
    return true;
}

// Empty also when the log cannot be opened.
QString OwnCluster::log() const {
    QFile f(dir_.file(QStringLiteral("pg/server.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString OwnCluster::query(const QString& sql) const { return firstValueOnServer(conninfo_, sql); }

}  // namespace vk::test
