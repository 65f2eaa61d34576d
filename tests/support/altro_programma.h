#pragma once
// Another program at work on a company's declarations, beside the one under
// test and not through its connection: sqlite3 on the file "dogana.mdb", or
// a libpq session of its own on the server's database. It changes rows, and
// it makes the archive unreadable for the program: on the files it holds
// the file whole (BEGIN EXCLUSIVE), on the server it ends the program's
// sessions and lets no new one in, as a server that has stopped.
#include "platform/db/pg_engine.h"

#include <QString>
#include <QStringList>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace vk::test {

class AltroProgramma {
public:
    // `file` the path of "dogana.mdb" on the files; `conninfo` the company's
    // database on the server (empty on the files).
    AltroProgramma(const QString& file, const QString& conninfo) {
        if (conninfo.isEmpty()) {
            sqlite3_open_v2(file.toUtf8().constData(), &file_, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(file_, 5000);
        } else {
            server_ = PQconnectdb(conninfo.toUtf8().constData());
            // The server's own database, from which this one is closed.
            gestione_ = PQconnectdb(vk::db::withDatabase(conninfo, QStringLiteral("postgres")).toUtf8().constData());
            esegui(QStringLiteral("SET search_path TO dogana"));
        }
    }
    ~AltroProgramma() {
        libera();
        if (file_) sqlite3_close(file_);
        if (server_) PQfinish(server_);
        if (gestione_) PQfinish(gestione_);
    }
    AltroProgramma(const AltroProgramma&) = delete;
    AltroProgramma& operator=(const AltroProgramma&) = delete;

    // Runs statements of SQL that both engines read alike; false, and
    // errore() says why, when one fails.
    bool esegui(const QString& sql) { return esegui(server_, sql); }
    const QString& errore() const { return errore_; }

    // The archive unreadable for the program until libera().
    bool blocca() {
        tiene_ = file_ ? esegui(QStringLiteral("BEGIN EXCLUSIVE"))
                       : esegui(gestione_, QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(nomeDatabase())) &&
                             esegui(gestione_, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                              "WHERE datname = '%1' AND pid <> %2")
                                                   .arg(nomeDatabase())
                                                   .arg(PQbackendPID(server_)));
        return tiene_;
    }
    void libera() {
        if (!tiene_) return;
        tiene_ = false;
        if (file_) esegui(QStringLiteral("ROLLBACK"));
        else esegui(gestione_, QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(nomeDatabase()));
    }

private:
    bool esegui(PGconn* server, const QString& sql) {
        if (file_) {
            char* messaggio = nullptr;
            const bool ok = sqlite3_exec(file_, sql.toUtf8().constData(), nullptr, nullptr, &messaggio) == SQLITE_OK;
            errore_ = ok ? QString() : QString::fromUtf8(messaggio);
            sqlite3_free(messaggio);
            return ok;
        }
        PGresult* r = PQexec(server, sql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        errore_ = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    }

    QString nomeDatabase() const { return QString::fromUtf8(PQdb(server_)); }

    sqlite3* file_ = nullptr;
    PGconn* server_ = nullptr;
    PGconn* gestione_ = nullptr;
    bool tiene_ = false;
    QString errore_;
};

}  // namespace vk::test
