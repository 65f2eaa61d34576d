#pragma once
// Inside the workspace: the SQLite connection, its attached files, table
// descriptions, transactions and the record locks between users.
#include "platform/db/statement.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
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
    QString selectList;      // "rowid", then every column, quoted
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

class Connection {
public:
    Connection();
    ~Connection();

    sqlite3* db() const { return db_; }
    bool isOpen() const { return db_ != nullptr; }

    // Attaches the file (the first file opened becomes the main database, so
    // that commits spanning several files stay atomic). Returns its schema name.
    QString attach(const QString& path);
    void detach(const QString& schema);
    void closeAll();

    std::shared_ptr<const TableInfo> table(const QString& schema, const QString& name);
    bool hasTable(const QString& schema, const QString& name);

    void begin();
    void commit();
    void rollback();
    int depth() const { return depth_; }

    // A statement run at once, outside any caching.
    void exec(const QString& sql, const QVariantList& params = {});

    // Prepared statements shared by every recordset, reset and ready to
    // bind; the cache is dropped whenever a file comes or goes. The key
    // names the statement; the SQL is made only when the key is new.
    Statement& statement(const QString& key, const std::function<QString()>& sql);
    Statement& statement(const QString& sql) {
        return statement(sql, [&sql] { return sql; });
    }

    // Record locks. acquireLock throws 3260 when another live user holds the
    // row; it returns whether a lock row was written for us (outside a
    // transaction), which releaseLock then removes.
    bool acquireLock(const LockKey& key);
    void releaseLock(const LockKey& key);
    // Throws 3260 when another live user holds the row.
    void checkLock(const LockKey& key);

    void setIdentity(const QString& user, const QString& computer);

private:
    struct Attached {
        QString path;
        QString schema;
        int handles = 0;
        bool lockTable = false;
    };
    struct Holder {
        QString user, computer;
        qint64 pid = 0, started = 0;
    };

    void open(const QString& firstFile);
    void ensureLockTable(Attached& a);
    bool holderAlive(const Holder& h) const;
    bool holderIsMe(const Holder& h) const;
    bool readHolder(const LockKey& key, Holder& out);
    void deleteLockRow(const LockKey& key);
    Attached* attachedBySchema(const QString& schema);
    void releaseAllLocks();

    sqlite3* db_ = nullptr;
    std::vector<Attached> files_;
    int nextAlias_ = 2;
    int depth_ = 0;
    QHash<QString, std::shared_ptr<const TableInfo>> tables_;
    QHash<QString, std::shared_ptr<Statement>> statements_;
    std::set<LockKey> held_;            // lock rows written for us
    std::set<LockKey> releasedInTrans_; // removed inside the open transaction
    QString user_, computer_;
    qint64 pid_ = 0, started_ = 0;

    friend class Workspace;
};

// The statement that creates the table of record locks in a database file.
QString lockTableSql(const QString& schema);

// The start time of a process (clock ticks since boot), 0 when it is gone.
qint64 processStartTime(qint64 pid);

}  // namespace vk::db
