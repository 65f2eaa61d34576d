#pragma once
// The server engine: one PostgreSQL session (libpq) of a workspace, the SQL
// dialect the layer's SQLite text is turned into, and the errors in the
// layer's numbers and the system's words.
#include "platform/db/db_error.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vk {
class StopSignal;
}

namespace vk::db {

// Connection failures of the server, in the system's own words.
enum ServerErrorNumber : int {
    errServerUnreachable = 3151,
    errServerLogin = 3029,
    errServerDatabase = 3044,
    errServerLost = 3146,
    errServerPassword = 3031,
    // A database unfit for a company: its collation would make codes compare
    // otherwise than in the files, or another role holds the schema of citext.
    errServerUnfit = 3251,
};

// The connection string `conninfo` naming the database `dbname` instead of
// its own, written as keywords (a URI given is expanded).
QString withDatabase(const QString& conninfo, const QString& dbname);

// Where a connection string leads, for the operator: "database acme sul
// server server.ufficio:5432".
QString serverPlace(const QString& conninfo);

// How a database compares and encodes text, as pg_database says: its
// collation and character classes, its encoding, and the provider of its
// locale ("c" the C library, "i" ICU, "b" the server's own; "c" on a server
// before 15, which knows no other) with the provider's own locale (an ICU
// database orders text by its ICU locale, whatever the collation says).
struct TextOrder {
    QString collate, ctype, encoding, provider, locale;
    // The five values from column `first` on of a row that selected
    // kTextOrderColumns.
    static TextOrder of(Statement& row, int first);
};
// The select list of a TextOrder over pg_database as "d", on any server
// version (the provider's columns came with 15, and were renamed in 17).
extern const QLatin1String kTextOrderColumns;

// The refusal of a database whose collation, character classes, locale
// provider or encoding would make codes compare otherwise than in the files,
// with the command that makes a database fit for a company; nothing when the
// database fits.
std::optional<DbError> wrongCollation(const TextOrder& order);

// The sessions one program holds on the server at most: its own, a count's
// of the declaration list and a page's read apart.
constexpr int kServerSessionsPerProgram = 3;

// The layer's table of record locks, in every file and every schema of a
// company: a schema named as one of a company's is one only when it holds
// it (a schema that holds a table of that name is no company's for that).
extern const QString kLockTable;

// What a company's sessions trust on the server: the citext extension
// (its owner may drop it, and with it every text column of the company),
// the schema that holds it and every schema on their path, with all that
// is in them, extensions included (whoever holds one of them, or may create
// in those schemas or in the database, may put there, or change, an
// operator or a function that runs with the rights of the company's
// users). Each must be held by the company's owner or by a superuser (the
// company's own schemas by the owner), nobody else may create in the
// schemas, and the database is held by the owner or a superuser, nobody
// else creating there; a login that is a member of the owner works as the
// owner, but a group the owner is in is no owner: every member of a group
// has its rights. A schema of pg_database_owner ("public" since
// PostgreSQL 15) is held by the database's owner.
//
// The company is its schemas by name (those given: only they count, never
// another role's schema, nor a session's temporary one, that holds a table
// of the same name), the schema of citext and citext itself. Its owner is
// the role whose it is: the one that holds more of those than any other,
// where what the members (no superuser) of citext's holder hold counts as
// that role's, and citext decides between two that hold as much (the
// server gives an extension to another role only with all that role
// holds). So it is never another role because it holds the database, or a
// schema or two given to it, nor a group the owner is in because the
// group was given "vorkan"; a member's company made over its group's
// "vorkan" and citext is the group's, and a company whose schemas were
// given to a group whose member holds citext is the group's. One not made
// yet counts as the current user's, who is about to make it: a making and
// an opening read it the same way. Two roles level, neither holding
// citext, leave the company with no owner.
//
// The first of them that breaks that rule, as untrustedHoldingSql reads it.
struct UntrustedHolding {
    enum Kind { Split = 0, Extension = 1, Holder = 2, Creator = 3, Object = 4, Database = 5 };
    int kind = 0;
    QString name, quotedName;     // the extension, the schema, the object or the database
    QString role, quotedRole;     // its holder, or who may create there ("PUBLIC": every role);
                                  // a split company: the owner, if there is one
    QString owner, quotedOwner;   // the company's owner
    QString quotedDatabase;
    QString databaseHolder;       // the database's owner
    bool databaseOwner = false;   // a schema of pg_database_owner, held by the database's owner;
                                  // the database: its holder, not one given CREATE
    bool textSchema = false;      // the schema of citext (an extension: citext itself)
    QString schema;               // the schema of an extension or an object
    QString objectClass;          // an object's catalogue and kind ("pg_class:r")
    QString grantor, quotedGrantor;  // who gave the right to create, where not the holder
    bool passedOn = false;        // the right to create was given on to others
    QString extension;            // an object: the extension it is part of, if any
    bool making = false;          // read by a making, not an opening
    // A split company: each holder with the schemas it holds, and whether
    // it holds citext; the schemas to give to the owner (quoted).
    struct Share {
        QString holder;
        QStringList schemas;
        bool text = false;
    };
    std::vector<Share> holders;
    QStringList toGive;
    // The row's values from column `first` on; nothing when the row's
    // first value is null (nothing found).
    static std::optional<UntrustedHolding> of(Statement& row, int first);
    // The refusal: what is held by whom, in the database `place`
    // (serverPlace), and what an administrator runs to mend it there:
    // another role's code is dropped by name, never given to the owner;
    // what is the company's goes back to the owner; nothing the owner holds
    // moves, nor anything of another database; nothing has been made or
    // changed.
    DbError refusal(const QString& place) const;
};
// A query of one row (its columns null when all is held as it should be)
// over the company's schemas `schemas` (an SQL expression of type text[];
// the schema of citext is looked at besides them); `textSchema` (of type
// text) names the schema that a making puts citext in, when there is none
// yet.
QString untrustedHoldingSql(const QString& schemas, const QString& textSchema = QStringLiteral("NULL::text"));

class PgLink {
public:
    // Connects (throws DbError: unreachable, login refused, database
    // missing); a connection string with a password is refused before.
    // With `stop`, asking it ends the attempt at once (errInterrupted),
    // however long the server takes to answer.
    explicit PgLink(const QString& conninfo, const StopSignal* stop = nullptr);
    ~PgLink();
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    pg_conn* conn() const { return conn_; }
    // The statements that follow held to a deadline (a measure of work
    // shared by several reads): each is sent with the session's statement
    // timeout set to what is left of it, so that two statements never each
    // get the whole. None: the timeout is reset to the session's own (what
    // the administrator set for the role or the database).
    void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
    // Told of each statement as it is sent, on the thread that sends it,
    // with whether the session's timeout then held it to a deadline: where
    // a test looks that the reads it expects measured are. None in the
    // program.
    static inline std::function<void(const PgLink& link, const QByteArray& sql, bool held)> sent;
    // A test's stand-in for the statement that gives the session its own
    // timeout back, sent in its place: how a test makes the server cut it,
    // which no test can time. None in the program.
    static inline std::function<QByteArray(const QByteArray& sql)> control;
    // False once the server has gone (connection lost): every statement then
    // fails with errServerLost until the workspace connects again.
    bool alive() const;
    // Looks, without sending anything, whether the server has closed an idle
    // session (a restart, a session ended by an administrator): whatever it
    // sent is read, and false returned once the session is found gone.
    bool stillConnected();

    // Runs SQL text already in the server's dialect; throws on failure (and
    // tells the failure observer, as a failed statement does).
    void run(const QString& pgSql, const QVariantList& params = {});
    // The first column of the first row, null when there is none.
    QVariant scalar(const QString& pgSql, const QVariantList& params = {});


    // The error of a failed result (or of the lost connection when r is null).
    DbError errorOf(pg_result* r) const;
    // Tells the failure observer of `e`, then throws it.
    [[noreturn]] void fail(const DbError& e);
    // Told of every statement that fails while it runs.
    std::function<void(const DbError&)> onFailure;
    // The program's own stop while it may cancel the session's statement
    // (Interruption): a statement cancelled then is no administrator's.
    const StopSignal* ownStop = nullptr;
    // The rows the last statement changed.
    qint64 lastChanges = 0;
    // The command tag of the last statement ("COMMIT", or "ROLLBACK" when a
    // COMMIT found its transaction aborted).
    QByteArray lastStatus;
    int nextStatementName = 1;

    // The declared type of a table column, from the comment that the schema
    // translation leaves on it (cached; Other when unknown).
    ColumnType declaredType(unsigned tableOid, int column);

    // Sends SQL in the server's dialect with its parameters as text.
    pg_result* execParams(const QByteArray& sql, const std::vector<QByteArray>& values,
                          const std::vector<bool>& nulls);
    pg_result* execPrepared(const QByteArray& name, const std::vector<QByteArray>& values,
                            const std::vector<bool>& nulls);

    // Statements sent without waiting for their answers: rows written
    // inside a transaction (nothing is kept before the commit anyway), and
    // a transaction's BEGIN, its turn and its savepoints. Each is sent at
    // once; its answer is read with the next statement of the session,
    // which goes behind it in the same round trip (or, for what cannot, is
    // run once every answer is in). A queued statement that failed fails
    // that next one with its own error (and tells the failure observer
    // then), so the transaction is aborted before anything after it runs.
    // The first column of the answer, when `firstValue` is given, is
    // written there. `name` is a statement already prepared, or empty to
    // send `sql` unprepared.
    void queue(const QByteArray& name, const QByteArray& sql, const std::vector<QByteArray>& values,
               const std::vector<bool>& nulls, std::shared_ptr<qint64> firstValue);
    // Reads the answers of the queued writes and throws the first failure
    // among them: every statement does this before it runs (one that runs
    // with execParams or execPrepared goes behind them, in the same round
    // trip).
    void flushQueued();
    // Reads the answers, keeping a failure for the next flushQueued: for
    // what must not throw (a statement let go of).
    void readQueued();
    // Reads the answers and forgets their failure: before a rollback, which
    // undoes them whatever they said.
    void dropQueued();

private:
    // execParams with the parameters as text, throwing (and telling the
    // failure observer) when the session is gone or the statement fails.
    pg_result* execChecked(const QString& pgSql, const QVariantList& params);

    void send(const QByteArray& name, const QByteArray& sql, const std::vector<QByteArray>& values,
              const std::vector<bool>& nulls);
    pg_result* afterQueued(const QByteArray& name, const QByteArray& sql, const std::vector<QByteArray>& values,
                           const std::vector<bool>& nulls);
    // Reads the answers up to the sync, the first failure kept; with
    // `lastIsCallers` the last answer is returned instead of read.
    pg_result* readAnswers(bool lastIsCallers);

    // After the login: what the login's options could not set, set back or
    // refused (throws); why a write would be refused, kept for its error.
    void sessionChecks(const QString& where, const QString& user, const QString& dbname);
    pg_result* readSessionChecks(QString* timeout, QString* timeoutSource);

    pg_conn* conn_ = nullptr;
    QString readOnlyText_;  // the session is kept from writing: why, and what to do
    QString timeoutText_;   // the administrator's statement timeout: where, and what to do
    QHash<quint64, ColumnType> types_;
    std::vector<std::shared_ptr<qint64>> queued_;   // one per write sent, in order
    std::optional<DbError> queuedFailure_;
    // Before a statement: the timeout set to what is left of the deadline,
    // or the session's own again where a reset has not yet been taken.
    void holdToDeadline();
    void ownTimeout();
    static constexpr int kResetTries = 5;
    static inline const QByteArray kReset = QByteArrayLiteral("RESET statement_timeout");
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    long long timeoutSet_ = -1;  // the milliseconds set last; -1: the session's own
};

// The layer's SQLite text in the server's dialect: "?" and "?N" become "$N",
// quoted identifiers lower-case (the server's tables are declared so),
// IFNULL becomes COALESCE, INSERT OR IGNORE ... ON CONFLICT DO NOTHING, and
// COLLATE NOCASE goes (text keys are case-insensitive by their type). Text in
// single quotes is left as it is.
QString serverSql(const QString& sqliteSql);

// The server's text of one file's schema declared for SQLite: every table
// with a rowid identity column, text as citext (case-insensitive, like
// NOCASE in a database of C collation), whole numbers as bigint, amounts and
// dates as double precision, flags as smallint; the declared names and types
// kept as comments, which the layer reads back; the table of record locks.
// An index column declared with its direction (ASC, DESC) keeps a missing
// value where SQLite puts it (first ascending, last descending); one
// declared without keeps the server's place (last ascending).
QString serverDdl(const QString& schema, const QString& sqliteDdl);

// The text value of a parameter sent to the server.
QByteArray serverText(const QVariant& v, bool* isNull);

// A text in the server's SQL as a quoted string.
QString serverLiteral(const QString& text);

}  // namespace vk::db
