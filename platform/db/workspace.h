#pragma once
// The default workspace: one SQLite connection to which every database file
// of the company is attached, so that one transaction spans every table it
// touches. A database handle names one attached file; a second handle on the
// same file shares its attachment.
#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct sqlite3;

namespace vk::db {

class Recordset;
class Statement;
class Connection;

class Database {
public:
    Database() = default;
    bool isOpen() const;
    QString path() const;
    // The file's name inside the connection's SQL ("main", "db2" …).
    QString schemaName() const;
    // The file could only be opened for reading (the file or its folder is
    // write-protected): nothing may be written to it.
    bool isReadOnly() const;

    // A table-type recordset on a table of this file; 3078 when it is missing.
    std::unique_ptr<Recordset> openTable(const QString& table) const;
    // A read-only snapshot of a query; typed values travel only as parameters.
    std::unique_ptr<Recordset> openSnapshot(const QString& sql, const QVariantList& params = {}) const;
    // The rows of a query, `row` called with the statement standing on each
    // (for values read as the engine holds them: Statement::stored).
    void forEachRow(const QString& sql, const QVariantList& params, const std::function<void(const Statement&)>& row) const;
    // Runs one statement, all or nothing; returns the rows it changed.
    // With failOnError false an error outside a transaction is swallowed and
    // -1 returned; inside a transaction every error is thrown (and has
    // aborted the transaction).
    int execute(const QString& sql, const QVariantList& params = {}, bool failOnError = true) const;
    bool hasTable(const QString& table) const;
    // True when the database is a schema of a server database, not a file.
    bool onServer() const;
    // On a server, the session it is read through, told apart from every
    // other session of the server while it lasts (a lost session replaced
    // is another); empty on files. What a session has been shown of the
    // server may be kept for it under this name.
    QString serverSession() const;

    // Releases this handle; the file is detached when its last handle goes.
    void close();

private:
    friend class Workspace;
    struct Handle;
    std::shared_ptr<Handle> handle_;
};

class Workspace {
public:
    // Workspace 0 of the application.
    static Workspace& defaultWorkspace();
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Opens (attaches) an existing database file, read-write, never creating
    // it: 3024 when missing, 3343 when it is not a database. On a server the
    // file's base name, lower-cased and without its extension, names the
    // schema of the server database ("Completo.mdb" -> "completo"); folders
    // are ignored there, and a missing schema is 3024.
    Database openDatabase(const QString& path);

    // Puts this workspace on a PostgreSQL server: a libpq connection string
    // (keyword=value or a postgresql:// URI) naming the company's database.
    // A string carrying a password is refused (the password file is the
    // place for it); so are an unreachable server, a refused login and a
    // missing database, each with its own text. Nothing may be open yet.
    void connectServer(const QString& conninfo);
    // The names of the company's schemas on a server, all of them, those
    // not opened yet included, and what the program's own schema makes
    // there, as CompanyCheck names it: its tables (the declarations' first:
    // their holder is the company's, whatever holds its schemas), its
    // routines and its triggers. Only schemas so named, or opened, are the
    // company's; without them, the schemas opened so far. Without the
    // program's objects named, every table of those schemas is the
    // company's, and the triggers on them that call functions there held
    // by the owner, a member of it or a superuser.
    void setCompanySchemas(const QStringList& schemas, const QStringList& tables = {}, const QStringList& made = {});
    // True once connectServer has succeeded; closeAll keeps the server (the
    // next openDatabase connects again), connectServer("") goes back to files.
    bool onServer() const;
    // Where the server's database is, for the operator ("database acme sul
    // server server.ufficio:5432"); empty on files.
    QString serverPlace() const;

    // The platform's own transaction calls; everything else uses the
    // Transaction object below. A transaction waits its turn among the
    // company's writers (at most the busy timeout, all waits together) and
    // takes the write lock of each file at its first write there. Once a
    // statement inside it fails, or SQLite ends it on its own, it is aborted:
    // every later statement and commit throw that error until the outermost
    // rollback, which always succeeds. A failed commit is rolled back before
    // its error is thrown: no transaction stays open.
    void beginTrans();
    // The same, for a transaction that writes these files: their write locks
    // are taken at its start, before anything is read (see Transaction).
    void beginTrans(const std::vector<Database>& writes);
    void commitTrans();
    void rollback();
    int transactionDepth() const;
    // True while the open transaction is aborted (see above).
    bool transactionAborted() const;

    // True when the file is open read-only for this program (its permissions
    // or its media do not let it write): no change to it can be saved.
    bool isReadOnly(const Database& db) const;

    // Detaches every file and closes the connection.
    void closeAll();

    // Who holds locks taken through this workspace (the login and host names
    // unless a test says otherwise).
    void setIdentity(const QString& user, const QString& computer);
    // How long a statement waits for another program's lock before it fails
    // with the engine's busy error (5 seconds unless a test says otherwise).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const;

    Connection& connection();

private:
    std::unique_ptr<Connection> conn_;
};

// The schema of a company's server database that holds citext, the
// extension that compares codes without regard to letter case, when the
// company's first schema was made in a database without it: the maker's,
// so that no other role may create there.
inline constexpr const char* kTextSchema = "vorkan";

// Creates one schema of the server database from the project's SQLite
// declaration of that file (translated; see server_schema.cpp), with the
// table of record locks, and citext in kTextSchema when the database has
// it nowhere yet. The workspace must be on a server; an existing schema of
// that name is an error. Runs in one transaction: the workspace's open one,
// when there is one (the schema then goes with its rollback).
void createServerSchema(Workspace& workspace, const QString& schema, const QString& sqliteDdl);

// After rows were written into a server schema with their rowids given (a
// copy of a company's files that keeps each row's rowid), moves every
// table's rowid counter past its highest rowid, so that the next new row
// cannot collide. Nothing on files.
void realignServerRowids(const Database& db);

// Reads of a workspace grouped so that they see one state of the files and
// take their read locks once (see Connection::ReadScope): nothing written
// inside one joins it, and it never waits for the operator.
struct ReadScopeState;
class ReadScope {
public:
    explicit ReadScope(Workspace& workspace = Workspace::defaultWorkspace());
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    std::unique_ptr<ReadScopeState> state_;
};

// A write transaction on a workspace: begun when it is made, committed only
// by commit(), rolled back when it leaves its scope uncommitted, so no early
// return or exception can leave a half-done change open. Made while another
// is open, it is a nested level (a savepoint) of that one.
//
// Once any statement inside it fails, it is aborted (see Workspace): commit()
// then throws that error after rolling the level back, and every statement
// throws it too, until the outermost level has been rolled back.
class Transaction {
public:
    explicit Transaction(Workspace& workspace = Workspace::defaultWorkspace());
    // A transaction that will write these files (and may write others): it
    // takes their write locks as it begins, before anything is read, so that
    // a program that does not take our turn and holds one of them is waited
    // for, up to the busy timeout, like another operator. A file first
    // written after it was read in the transaction cannot be waited for
    // there (SQLite answers busy at once, as a wait could deadlock). Name
    // only files that are written: each one named joins the commit, and a
    // commit of one file writes no master journal.
    Transaction(Workspace& workspace, std::initializer_list<Database> writes);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits; a commit that fails has been rolled back before it throws.
    void commit();
    // Waits for the server's answers to the rows sent ahead in it
    // (Recordset::updateAhead) and throws the first failure among them, so
    // that a writer can tell it as its own failure rather than the
    // commit's; on the files, where every row was written at once, nothing.
    void awaitWrites();
    // Rolls back now (idempotent).
    void rollback();
    bool isOpen() const { return open_; }
    // True when a failure has aborted it: only the rollback is left.
    bool aborted() const;

private:
    Workspace& workspace_;
    bool open_ = true;
};

}  // namespace vk::db
