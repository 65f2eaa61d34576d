#pragma once
// Inside the workspace: the SQLite connection, its attached files, table
// descriptions, transactions and the record locks between users.
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/db/write_turn.h"
#include "platform/core/stop_signal.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <set>
#include <vector>

namespace vk::db {

struct ColumnInfo {
    QString name;
    ColumnType type = ColumnType::Other;
    int size = 0;            // defined size of a text column, 0 when unlimited
    bool notNull = false;
    QVariant defaultValue;   // the declared default, null when none
};

struct IndexInfo {
    QString name;            // as the screens name it ("primaria")
    QString physicalName;    // "<Table>_<name>"
    std::vector<int> columns;
    bool unique = false;
};

struct TableInfo {
    QString schema;
    QString name;            // as declared
    std::vector<ColumnInfo> columns;
    QHash<QString, int> columnByName;   // lower-case name -> position
    QHash<QString, int> columnByExactName;  // as declared: the common case, found without folding
    std::vector<IndexInfo> indexes;
    std::vector<QVariant> defaultRow;  // a new row's values before any is set
    QString selectList;      // "rowid", then every column, quoted; on a server then the row's version (xmin)
    QString qualifiedName;   // "schema"."Table"

    int column(const QString& name) const;  // -1 when unknown
    const IndexInfo* index(const QString& name) const;
};

struct LockKey {
    QString schema;
    QString table;
    qint64 rowid;
    bool operator<(const LockKey& o) const {
        return std::tie(schema, table, rowid) < std::tie(o.schema, o.table, o.rowid);
    }
};

// A row as an edit read it before taking its lock: its version on the
// server (the transaction that last wrote it), known when the row was read
// outside any transaction, so committed. acquireLock says whether the row is
// still that version once the lock is held: then the edit need not read it
// again.
struct RowSeen {
    qint64 version = 0;
    bool unchanged = false;  // set by acquireLock
};

class PgLink;
class StepLimit;

class Connection {
public:
    Connection();
    ~Connection();

    // The SQLite handle (null on a server).
    sqlite3* db() const { return db_; }
    bool isOpen() const { return db_ != nullptr || pg_ != nullptr; }

    // The server engine: the company's database on a PostgreSQL server
    // instead of the files (see Workspace::connectServer). Empty conninfo
    // goes back to files. Nothing may be open.
    void connectServer(const QString& conninfo);
    // The names of the company's schemas on the server, and what the
    // program makes there (see Workspace::setCompanySchemas).
    void setCompanySchemas(const QStringList& schemas, const QStringList& tables = {}, const QStringList& made = {}) {
        companySchemas_ = schemas;
        companyTables_ = tables;
        companyMade_ = made;
    }
    const QStringList& companySchemas() const { return companySchemas_; }
    const QStringList& companyTables() const { return companyTables_; }
    const QStringList& companyMade() const { return companyMade_; }
    bool onServer() const { return !conninfo_.isEmpty(); }
    const QString& serverConnInfo() const { return conninfo_; }
    // The server session (null on files or before the first database opens).
    PgLink* server() const { return pg_.get(); }
    // A statement of this connection's engine, not cached.
    Statement prepare(const QString& sql);

    // The measure of work that the reads of one turn of the window's loop
    // share on this connection (see StepLimit): none between turns. Begun
    // by the turn's first read, ended with the turn, and with the
    // connection's databases (a session gone takes its measure along).
    StepLimit* turnLimit() const { return turnLimit_.get(); }
    // Held by the connection: what ends the turn keeps only a weak hold.
    std::weak_ptr<StepLimit> beginTurnLimit(long steps, int ms);
    void endTurnLimit();
    // The rows the last statement changed.
    qint64 changes() const;

    // Attaches the file (the first file opened becomes the main database, so
    // that commits spanning several files stay atomic). Returns its schema name.
    QString attach(const QString& path);
    void detach(const QString& schema);
    void closeAll();

    std::shared_ptr<const TableInfo> table(const QString& schema, const QString& name);
    bool hasTable(const QString& schema, const QString& name);

    // Transactions. A transaction at depth 0 first takes the company's write
    // turn (write_turn.h) of every folder of its files, waiting in order with
    // the others; then each file's SQLite write lock is taken by the first
    // write to it (or the first edit of one of its rows), so a transaction
    // that writes one file commits without a master journal. Nested levels
    // are savepoints.
    //
    // Once a statement fails inside the transaction, or SQLite ends it on its
    // own (a full disk, an I/O error), the transaction is aborted: every
    // later statement and every commit throw that first error, and only the
    // rollback of the outermost level, which always succeeds, ends it. A
    // turn not had within the wait begins the transaction aborted with the
    // busy error. So nothing runs in autocommit while a caller believes it is
    // inside a transaction, and no error inside one is lost.
    //
    // `writes` names the files (schemas) the transaction is known to write:
    // their write locks are taken right after BEGIN, before anything is
    // read, waiting (within the one deadline) for a program that does not
    // take our turn and holds one of them. Taken later, after a read of the
    // same file, SQLite would answer busy at once instead of waiting (a wait
    // there could deadlock with that writer's commit). Name only files that
    // are written: each named one joins the commit.
    //
    // On a server the session is looked at first (checkUsable), as by every
    // other action: one lost since the last action is replaced before the
    // transaction starts, and one that cannot be yet begins it aborted with
    // the reason.
    void begin(const std::vector<QString>& writes = {});
    // A commit that fails (or is refused) rolls the transaction back before
    // its error is thrown: no transaction stays open.
    void commit();
    void rollback();
    int depth() const { return depth_; }
    bool aborted() const { return depth_ > 0 && aborted_; }
    // Throws the error that aborted the open transaction. On a server, with
    // no transaction open, a session that the server has lost (a restart, a
    // cut) is first replaced by a new one, once the server answers again
    // (else its error is thrown: unreachable, not yet accepting): the rows
    // this program held in edit are held again, and those another program
    // took meanwhile are let go and told to onLocksLost. A session that has
    // been idle a while is looked at first, so that the first action after
    // a restart finds it gone before sending anything on it. Every action
    // that talks to the server looks here first: a statement, a table's
    // first open and the test whether it exists, a transaction's begin.
    void checkUsable();
    // Told of the rows that a new session could not hold again for this
    // program (see checkUsable); their edits are no longer protected.
    std::function<void(const std::vector<LockKey>&)> onLocksLost;
    // True while this program holds the lock of the row (taken outside a
    // transaction and not let go, nor lost with a server session).
    bool holdsLock(const LockKey& key) const { return held_.count(key) > 0; }
    // Called before a write to a table: inside a transaction it takes the
    // write lock of the table's file (waiting its turn), outside it nothing.
    void beforeWrite(const QString& schema, const QString& qualifiedTable);

    // How long, all waits of one transaction (or of one statement outside a
    // transaction) together, a writer waits for others before it fails with
    // the engine's busy error.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return busyTimeoutMs_; }
    // While set, a wait for another program's lock ends as soon as `stop`
    // is asked (db::Interruption sets it), with the busy error.
    void setWaitStop(const StopSignal* stop) { waitStop_ = stop; }
    // While set, a wait for another program's lock ends at `deadline` at
    // the latest, with the busy error (db::StepLimit sets it: a read held to
    // a measure waits for others no longer than the measure lasts).
    // Each read held so waits for its own lock as long as its measure lets
    // it, whatever the reads before it met: a brief save is waited out.
    // Reads cut so one after another wait for the same lock no longer in
    // all than the busy timeout: past it the busy error is the lock's, told
    // as any other, not the measure's.
    void setWaitDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
    // Whether the last wait for another's lock was cut by the deadline (not
    // given up for the busy timeout or a stop).
    bool waitCut() const { return waitCut_; }
    // A number for the write transaction in progress (0 when there is none
    // or it is aborted): a row put into edit inside it stays free of other
    // users' locks until it ends.
    quint64 writeTransaction() const { return depth_ > 0 && !aborted_ ? transactionSerial_ : 0; }
    // Whether a write may be sent without waiting for its answer
    // (Statement::queue): on the server, inside a write transaction, whose
    // commit reads every answer before it commits.
    bool queuesWrites() const;
    // Reads the answers of the writes sent so, throwing the first failure.
    void flushQueuedWrites();

    // The turn of the company for one write outside any transaction (the
    // schema's folder, or every folder when the schema is empty); nothing
    // inside a transaction, which holds its turns already.
    class AloneWrite {
    public:
        AloneWrite(Connection& c, const QString& schema);
        ~AloneWrite();
        AloneWrite(const AloneWrite&) = delete;
        AloneWrite& operator=(const AloneWrite&) = delete;

    private:
        Connection& c_;
        bool taken_ = false;
    };

    // A group of reads that see one state of the files and take their read
    // locks once, rather than once a statement: while the outermost scope
    // stands outside a transaction, on the files, it holds a deferred
    // SQLite transaction (no lock until the first read, never the company's
    // write turn), ended when the scope goes, on an exception too. Nested
    // scopes, and a scope inside a transaction or on a server (where each
    // read is a statement of the server's own), do nothing. A write never
    // joins it: a transaction begun, a write alone or a lock row taken, and
    // a file attached or detached, each first end the scope's transaction,
    // and the scope's later reads run each on its own. Hold it only around
    // reads that do not wait for the operator, as it keeps writers of the
    // same files waiting until it ends.
    class ReadScope {
    public:
        explicit ReadScope(Connection& c);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        Connection& c_;
    };
    // True while a read scope's transaction is open.
    bool inReadScope() const { return readScopeOpen_; }

    // Several lock rows of one file taken, or let go, in one commit: while
    // it stands outside a transaction, acquireLock and releaseLock write
    // their rows into one SQLite transaction of their own, committed by
    // commit(); left uncommitted it is rolled back, and so are the rows
    // (the caller then ends the edits it began). Inside a transaction it
    // does nothing (no lock rows are written there).
    class LockBatch {
    public:
        LockBatch(Connection& c, const QString& schema);
        ~LockBatch();
        LockBatch(const LockBatch&) = delete;
        LockBatch& operator=(const LockBatch&) = delete;
        // Throws the engine's error after rolling the rows back.
        void commit();

    private:
        Connection& c_;
        std::optional<AloneWrite> turn_;
        bool open_ = false;
    };

    // Removes the master journals left by programs killed in a commit of
    // several files, where that is safe (see connection.cpp). Returns how
    // many went.
    int sweepMasterJournals();

    // A statement run at once, outside any caching.
    void exec(const QString& sql, const QVariantList& params = {});
    // Whether the file of a schema is read-only for this program.
    bool isReadOnly(const QString& schema) const;

    // Prepared statements shared by every recordset, reset and ready to
    // bind; the cache is dropped whenever a file comes or goes. The key
    // names the statement; the SQL is made only when the key is new.
    Statement& statement(const QString& key, const std::function<QString()>& sql);
    Statement& statement(const QString& sql) {
        return statement(sql, [&sql] { return sql; });
    }

    // Record locks. acquireLock throws 3260 when another live user holds the
    // row; it returns whether a lock row was written for us (outside a
    // transaction), which releaseLock then removes. The lock row is one
    // statement on the file of the locked table, which commits alone: no
    // other file is touched. Inside a transaction no lock row is written:
    // the transaction's write lock already keeps every other writer out.
    bool acquireLock(const LockKey& key, RowSeen* seen = nullptr);
    void releaseLock(const LockKey& key);
    // True while the server session is inside a transaction (the caller's,
    // or a LockBatch's own): the rows it reads may be its own, uncommitted.
    bool inServerTransaction() const { return pg_ && (depth_ > 0 || serverBatch_); }
    // Throws 3260 when another live user holds the row.
    void checkLock(const LockKey& key);
    // Rows of one table put into edit together, each as acquireLock puts it.
    // Inside a transaction on a file one read of the table's lock rows checks
    // them all; elsewhere each is taken in turn, and those this call took are
    // let go again when one is refused. Throws 3260 (in the rows' order, the
    // first held by another live user) and takes nothing then. Returns the
    // rows acquireLock would have returned true for.
    std::vector<qint64> acquireLocks(const QString& schema, const QString& table, const std::vector<qint64>& rows);

    void setIdentity(const QString& user, const QString& computer);

private:
    struct Attached {
        QString path;
        QString folder;          // where the holders' liveness files are
        QString schema;
        int handles = 0;
        // A table of the file, for the write that takes its write lock.
        QString someTable;
        // The lock table's reads, made once for the file.
        QString holderSql, holdersSql;
    };
    struct Holder {
        QString user, computer;
        qint64 pid = 0, started = 0;  // "started": the stamp of the holding run
    };

    void open(const QString& firstFile);
public:
    // Opens the server session (connectServer has named it).
    void openServer();
private:
    // The settings of a new session: its failure observer, lock wait and
    // the search path of the open schemas.
    void setUpServerSession();
    void setServerSearchPath();
    // A new session in place of one the server lost (see checkUsable).
    void renewServerSession();
    // Holds again a row's lock in a new session: false when another program
    // holds it, or took it while this program was cut off (its lock row is
    // no longer ours), and then nothing is held.
    bool retakeServerLock(const LockKey& key, qint64 lostStamp);
    QString attachServer(const QString& path);
    bool serverHasTable(const QString& schema, const QString& name);
    std::shared_ptr<const TableInfo> serverTable(const QString& schema, const QString& name);
    void serverBegin();
    QString serverTurnSql() const;
    void takeServerTurn();
    // The session's application_name (see setUpServerSession).
    QString serverSessionName() const;
    // The write lock of a file, taken by a write that changes nothing.
    void reserve(const QString& schema, const QString& qualifiedTable);
    // A statement of the lock's own, prepared once on the session (the
    // statements cache, without checkUsable: a lock let go must go even from
    // inside a transaction that failed). Reset, ready to bind.
    Statement& lockStatement(const QString& key, const std::function<QString()>& sql);
    // Runs a lock statement with its parameters; the first column of its
    // first row as a number (0 when it gives none).
    qint64 runLockStatement(const QString& key, const std::function<QString()>& sql, const QVariantList& params);
    bool heldPastEnding(const std::function<bool()>& held);
    bool serverLiveHolder(const LockKey& key, Holder& out);
    // True when no other session that still works holds any of the rows, in
    // one round trip.
    bool serverLocksFree(const QString& schema, const QString& table, const std::vector<qint64>& rows);
    bool serverAcquireLock(const LockKey& key, RowSeen* seen);
    bool writeServerLockRow(const LockKey& key, const RowSeen* seen, bool& unchanged);
    void noteFailure(const DbError& e);
    // A statement in the server's dialect whose answer nothing waits for
    // (PgLink::queue): it goes with the next one that is waited for, and a
    // failure is that one's. On the files, run at once (runKept).
    void sendAhead(const QString& sql);
    // A statement of the transactions' own (BEGIN, COMMIT, a savepoint's),
    // which run at every transaction: on the files prepared once and kept.
    void runKept(const QString& sql);
    void flushServerUnlocks();
    void endServerStatementTransaction();
    void throwIfPreparedHolds(const LockKey& key);
    bool holderAlive(const Attached& a, const Holder& h) const;
    bool holderIsMe(const Holder& h) const;
    bool readHolder(Attached& a, const LockKey& key, Holder& out);
    bool writeLockRow(const Attached& a, const LockKey& key);
    void deleteLockRow(const LockKey& key);
    Attached* attachedBySchema(const QString& schema);
    void releaseAllLocks();
    void restoreReleasedLocks();
    void endTransaction();
    // Ends the read scope's transaction, if one is open, before a write.
    void endReadScope();
    void execRaw(const QString& sql, const QVariantList& params = {});
    std::vector<QString> folders() const;
    void noteFailure(int rc);
    int onBusy(int count);
    bool waitInLineToRead(std::chrono::steady_clock::time_point now);
    // A wait that reached the deadline: true when it is the measure's cut,
    // false when the run of cut reads has held past the busy timeout.
    bool cutByDeadline(std::chrono::steady_clock::time_point now);
    static void statementFailed(sqlite3* db, int rc);
    static int busyCallback(void* self, int count);

    sqlite3* db_ = nullptr;
    QString conninfo_;                 // the server's connection string, empty on files
    std::unique_ptr<PgLink> pg_;
    // The session replaced last, with its statements, kept so that a
    // statement a caller still holds fails cleanly rather than dangles.
    struct Retired {
        std::unique_ptr<PgLink> link;
        QHash<QString, std::shared_ptr<Statement>> statements;  // go before their link
    };
    std::optional<Retired> retired_;
    bool closing_ = false;             // closeAll runs: no new session for it
    bool searchPathInTransaction_ = false;  // a schema opened inside the open transaction
    QStringList companySchemas_;       // the company's schemas by name, besides those opened
    QStringList companyTables_;        // the program's tables there ("dogana.modellobase"), the declarations' first
    QStringList companyMade_;          // the program's routines and triggers there, as the server names them
    QString textSchema_;               // the server's schema of citext, as the last schema opened found it
    bool serverBatch_ = false;         // a LockBatch's own transaction is open on the server
    std::set<LockKey> pendingUnlocks_; // the server's lock rows to delete once the transaction ends
    std::optional<DbError> batchError_; // the first failure inside a LockBatch's transaction on the server
    std::vector<Attached> files_;
    QString openingFolder_;          // the folder of the file being attached
    int nextAlias_ = 2;
    int depth_ = 0;
    int readScopes_ = 0;             // read scopes standing, nested ones included
    bool readScopeOpen_ = false;     // the outermost one's transaction is open
    bool aborted_ = false;
    int abortNumber_ = 0;
    QString abortText_;
    bool ending_ = false;            // our own COMMIT or ROLLBACK runs
    bool aloneWrite_ = false;        // a write outside a transaction waits
    quint64 transactionSerial_ = 0;
    int busyTimeoutMs_;
    double waitLeftMs_ = 0;          // what is left of the wait of this transaction
    const StopSignal* waitStop_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> waitDeadline_;
    bool waitCut_ = false;
    std::chrono::steady_clock::time_point waitBegan_;                // the wait under way, since
    std::chrono::steady_clock::time_point lastCut_;                  // the last read cut by a lock
    std::optional<std::chrono::steady_clock::time_point> cutSince_;  // the run of cut reads, waiting since
    std::unique_ptr<WriteTurns> turns_;
    std::shared_ptr<StepLimit> turnLimit_;
    QHash<QString, std::shared_ptr<const TableInfo>> tables_;
    QHash<QString, std::shared_ptr<Statement>> statements_;
    std::set<LockKey> held_;            // lock rows written for us
    std::set<LockKey> releasedInTrans_; // removed inside the open transaction
    QString user_, computer_;
    qint64 pid_ = 0, stamp_ = 0;
    qint64 sessionStamp_ = 0;           // the server session's, in its lock rows' "started"

    friend class Workspace;
};

// 3260 with its text.
DbError lockedBy(const QString& user, const QString& computer);

// The statement that creates the table of record locks in a database file.
// A lock row names its holder (user, computer, process id and the stamp of
// that program's run, which together name its liveness file).
QString lockTableSql(const QString& schema);
// The same table in a schema of the server database.
QString serverLockTable(const QString& schema);

// True when the file begins as an SQLite database does. A zero-byte file
// would pass as an empty database, and the first write would turn it into
// one: such files are refused before SQLite sees them.
bool looksLikeDatabase(const QString& path);

}  // namespace vk::db
