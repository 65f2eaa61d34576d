#pragma once
// Another login's session on the server, beside the program under test,
// and the advisory keys by which the program once ordered the company's
// writes and kept its rows in edit, which any login may take: the turn's
// one number, and a row's pair (a hash of the schema and table, the rowid's
// low 32 bits).
#include <QString>
#include <QStringList>
#include <libpq-fe.h>

namespace vk::test {

class BareSession {
public:
    explicit BareSession(const QString& conninfo) : conn_(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~BareSession() { PQfinish(conn_); }
    BareSession(const BareSession&) = delete;
    BareSession& operator=(const BareSession&) = delete;

    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    // Runs statements: empty when they went through, else the server's error.
    QString run(const QString& sql) {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        const bool done = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const QString error = done ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        return error;
    }

private:
    PGconn* conn_;
};

// The arguments of pg_advisory_lock for the company's turn and for the rows
// `rowids` of `schema`.`table`, as the program once took them.
inline QStringList oldLockKeys(const QString& schema, const QString& table, const QList<qint64>& rowids) {
    quint32 h = 2166136261u;
    for (const char c : (schema + QLatin1Char('.') + table).toLower().toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    QStringList keys{QStringLiteral("130203887432302")};
    for (const qint64 row : rowids)
        keys << QStringLiteral("%1, %2").arg(qint32(h)).arg(qint32(quint32(quint64(row) & 0xffffffffu)));
    return keys;
}

}  // namespace vk::test
