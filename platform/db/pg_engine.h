#pragma once
// The server engine: one PostgreSQL session (libpq) of a workspace, the SQL
// dialect the layer's SQLite text is turned into, and the errors in the
// layer's numbers and the system's words.
#include "platform/db/db_error.h"
#include "platform/db/server_cancel.h"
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

// Whose a company on the server is, and what in its database stops it from
// being used safely.
//
// The company is the role that holds its data: its tables (where they are
// split, the holder of the declarations' table, the first the program
// names); one not made yet is the current user's, who is about to make it.
// Never a count of its parts: a role holding more of its schemas, or the
// database, or a group the owner is in, is no owner for that.
//
// Only the owner, the roles that are members of it and a superuser may
// hold anything in the company's database, of any kind and in any schema
// (the server's record of owners lists them all), temporary objects aside;
// the company's four schemas are the owner's alone; nobody else may create
// in the database or in the schemas the sessions search; no trigger hangs
// on a company table that the program did not make. A schema of
// pg_database_owner ("public" since PostgreSQL 15) is the database
// holder's. Each that breaks it is a finding, with the statement that
// mends it: another role's object is dropped by name (what depends on it
// first, so that the server never refuses for a dependent), what is the
// company's goes back to the owner, a right is taken back; nothing reaches
// outside the database. Run once, in order, they leave nothing to find.
struct UntrustedHolding {
    struct Finding {
        // "drop" (another role's object, or one that depends on what is
        // dropped, or a trigger the program did not make), "database",
        // "schema" (one of the company's), "textschema" (that of citext),
        // "create-database", "create-schema" (a right to create there),
        // "own" (what the program made), "member" (part of an extension),
        // "kept" (an extension the company stands on, or its schema),
        // "citext", "change" (a part of the owner's table or domain that
        // stands on what is dropped, changed so that the data stay).
        QString what;
        QString reason;     // a drop: "held", "depends" or "trigger"; a change: "default", "constraint",
                            // "domain-constraint", "index", "column", "domain-column" (into its base type)
                            // or "collation" (a column given the database's)
        QString type;       // the server's kind of object ("function", "trigger" …); a change: that of `on`
        QString identity;   // the object, schema or database as the server names it
        QString holder;     // its holder, or who may create there ("PUBLIC": every role)
        QString grantor;    // who gave that right, where not the holder
        QString on;         // what a dependent depends on; an extension's member: the extension
        QString statement;  // what an administrator runs
        QString whole;      // a change: the table or domain that stays
        QString target;     // a changed column: its new type
        QString heirs;      // a change: the tables that inherit the column or check, changed by the same statement
    };
    QString owner, database;
    bool made = false;      // the company's tables are there (an opening, or a making after the first schema)
    std::vector<Finding> findings;

    // The JSON text of column `column` of a row of untrustedHoldingSql's;
    // nothing when it is null (nothing found).
    static std::optional<UntrustedHolding> of(Statement& row, int column);
    // The refusal, naming every finding, in the database `place`
    // (serverPlace), with the statements an administrator runs once, in
    // that database, to mend them all; nothing has been made or changed.
    DbError refusal(const QString& place) const;
};

// The SQL expressions a check of a company is given: its schemas by name
// (text[]); what the program's own schema makes there, by the names the
// server gives them (pg_identify_object): its tables ("dogana.modellobase",
// text[], the declarations' first), its routines and the triggers it hangs
// on its tables ("dogana.versionebolle_avanza()", "versionebolle on
// dogana.modellobase", text[]; the layer's table of record locks is the
// company's in each schema besides); and the schema a making puts citext in
// when there is none yet (text; null at an opening).
struct CompanyCheck {
    QString schemas;
    QString tables;
    QString made;
    QString textSchema = QStringLiteral("NULL::text");
};

// A query of one row and one column: the findings as JSON text, null when
// all is held as it should be.
QString untrustedHoldingSql(const CompanyCheck& company);

// Who holds what the company keeps (`held`: its turn, a record) in a
// prepared transaction, which keeps it past its session's end and the
// server's restarts: the transaction's role, with the statement that ends
// it (`ending`).
QString preparedHolderText(const QString& role, const QString& held, const QString& ending);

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
    // get the whole, and its answer is waited for no longer than that
    // whatever the server does (past it the statement fails as cut, left
    // behind: see withinDeadline). None: the timeout is reset to the
    // session's own (what the administrator set for the role or the
    // database).
    void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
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
    // Prepares `sql` as the statement `name` (under a deadline within it,
    // as execParams does).
    pg_result* prepare(const QByteArray& name, const QByteArray& sql, int params);
    // Lets go of the prepared statement `name`: at once, or, while a
    // statement left behind by its deadline is still on its way, with the
    // session's next statement that waits for it.
    void deallocate(const QByteArray& name);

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
    pg_result* readSessionChecks(QString* timeout, QString* timeoutOrigin);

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
    // The room given to the server's timer past a deadline (holdToDeadline).
    static constexpr long long kTimeoutRoomMs = 100;
    static inline const QByteArray kReset = QByteArrayLiteral("RESET statement_timeout");
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    long long timeoutSet_ = -1;  // the milliseconds set last; -1: the session's own

    // Under a deadline a statement's answer is waited for no longer than
    // the deadline, whatever the server does (its own timer fires late on
    // a busy machine, and a server held up fires none): past it the server
    // is asked to cancel the statement, and asked again until it has ended
    // (ServerCancel), and the statement is left behind. Before the
    // session's next statement its answer is read and thrown away, and no
    // cancel is left on its way (one still on its way would cut the next
    // statement); a statement under a deadline waits for that no longer
    // than its own deadline either.

    // Sends with `send` (a PQsend… call for the session) and returns the
    // answer within the deadline; past it the statement is left behind and
    // the measure's cut thrown. `what` is told to the probes.
    pg_result* withinDeadline(const QByteArray& what, const std::function<int()>& send);
    // The answer of what `send` sends, waited for until the deadline.
    pg_result* answerBy(const std::function<int()>& send);
    // The statement just sent left behind: its cancel asked.
    void leaveBehind();
    // The prepared statements let go of since the session was last free.
    void letGoPrepared();
    // Whether the answer on its way can be read without waiting past `by`.
    bool readyBy(std::chrono::steady_clock::time_point by);
    // The statement left behind settled: true once it is (at once when
    // there is none); false when `by` came first.
    bool settle(std::optional<std::chrono::steady_clock::time_point> by = std::nullopt);
    [[noreturn]] void failCut();
    std::unique_ptr<ServerCancel> leftBehind_;
    std::vector<QByteArray> toDeallocate_;
};

// The prepared transaction that holds a row (inserted, changed or locked
// by it), as "role\nROLLBACK PREPARED 'gid'": nothing when the row is held
// by none, or by a transaction that is not prepared, or when that cannot
// be told. A row a transaction has inserted is seen by no other, so its
// holder is told by what waits for it: `waitSql`, a statement that waits
// for the row's holder, runs with `params` on a short session of its own
// (`conninfo`), in a transaction it never commits and for `waitMs` at
// most, while `session` reads from the server's locks the transaction it
// waits for; it is cancelled as soon as that is read, and the session
// closed.
std::optional<QString> preparedHolderOfRow(PgLink& session, const QString& conninfo, const QString& waitSql,
                                           const QStringList& params, int waitMs);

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
