#pragma once
// The default workspace: one SQLite connection to which every database file
// of the company is attached, so that one transaction spans every table it
// touches. A database handle names one attached file; a second handle on the
// same file shares its attachment.
#include <QString>
#include <QVariantList>
#include <memory>

struct sqlite3;

namespace vk::db {

class Recordset;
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
    // Runs one statement, all or nothing; returns the rows it changed.
    // With failOnError false an error is swallowed and -1 returned.
    int execute(const QString& sql, const QVariantList& params = {}, bool failOnError = true) const;
    bool hasTable(const QString& table) const;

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
    // it: 3024 when missing, 3343 when it is not a database.
    Database openDatabase(const QString& path);

    // The transaction takes the write lock of every open file at its start,
    // waiting up to the busy timeout for another writer. A failed commit is
    // rolled back before its error is thrown: no transaction stays open.
    void beginTrans();
    void commitTrans();
    void rollback();
    int transactionDepth() const;

    // Detaches every file and closes the connection.
    void closeAll();

    // Who holds locks taken through this workspace (the login and host names
    // unless a test says otherwise).
    void setIdentity(const QString& user, const QString& computer);
    // How long a statement waits for another program's lock before it fails
    // with the engine's busy error (5 seconds unless a test says otherwise).
    void setBusyTimeout(int milliseconds);

    Connection& connection();

private:
    std::unique_ptr<Connection> conn_;
};

// A write transaction on a workspace: begun when it is made, committed only
// by commit(), rolled back when it leaves its scope uncommitted, so no early
// return or exception can leave a half-done change open.
class Transaction {
public:
    explicit Transaction(Workspace& workspace = Workspace::defaultWorkspace());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits; a commit that fails has been rolled back before it throws.
    void commit();
    // Rolls back now (idempotent).
    void rollback();
    bool isOpen() const { return open_; }

private:
    Workspace& workspace_;
    bool open_ = true;
};

}  // namespace vk::db
