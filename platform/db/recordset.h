#pragma once
// Recordsets: table-type (a table walked in the order of a named index, with
// Seek, edit, add and delete) and snapshots (the rows of a query, read only).
#include "platform/db/connection.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vk::db {

enum class EditMode { None = 0, Edit = 1, Add = 2 };

class Recordset {
public:
    // Use Database::openTable / openSnapshot.
    Recordset(Connection& conn, std::shared_ptr<const TableInfo> table);
    Recordset(Connection& conn, const QString& sql, const QVariantList& params);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isTable() const { return table_ != nullptr; }
    QString tableName() const;

    // The current index, by the name the screens use; empty for table order.
    void setIndex(const QString& name);
    QString index() const;

    // Seek with "=", ">=", "<=", ">" or "<" on the leading columns of the
    // current index; the outcome is read from noMatch().
    void seek(const QString& comparison, const QVariantList& key);
    bool noMatch() const { return noMatch_; }
    // The rows whose leading columns of the current index equal `key`, read
    // with one statement in the index's order; then `row` is called standing
    // on each in turn (as a Seek "=" would leave it) until it answers false.
    // The recordset stays on the last row `row` saw, or on none (noMatch)
    // when there was none. For reading a run of rows that a Seek each would
    // read one statement at a time.
    void walkEqual(const QVariantList& key, const std::function<bool()>& row);

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool eof() const;
    bool bof() const;
    long recordCount();

    void edit();
    void addNew();
    void update();
    // As update(), except that a row added on the server inside a
    // transaction is sent without waiting for the server's answer: rows
    // added one after the other then cost one round trip together instead
    // of one each. A failure of the row (a key already there) is thrown by
    // the next statement of the session, at the latest the commit, and
    // aborts the transaction. For writers that tell a failure as one of the
    // whole transaction; on the files, and for a changed row, the same as
    // update().
    void updateAhead();
    void cancelUpdate();
    void deleteRecord();
    EditMode editMode() const { return mode_; }
    // True when the row in edit has lost the lock this program held on it
    // (a server session lost, and another program took the row meanwhile):
    // the edit is no longer protected from other users.
    bool lockLost() const;

    QVariant field(const QString& name) const;
    QVariant operator[](const QString& name) const { return field(name); }
    void setField(const QString& name, const QVariant& value);
    int fieldCount() const;
    QString fieldName(int i) const;
    // The place of a column among fieldCount(); 3265 when unknown.
    int fieldIndex(const QString& name) const;
    // A snapshot's rows, every column in the order of fieldName, handed over
    // whole for a caller that keeps them (a list shown a row at a time); the
    // recordset is closed.
    std::vector<std::vector<QVariant>> takeRows();
    // Defined size of a text column (0 for other columns); 3265 when unknown.
    int fieldSize(const QString& name) const;
    ColumnType fieldType(const QString& name) const;

    qint64 bookmark() const;
    void setBookmark(qint64 bookmark);
    // The rowid of the row last added or changed. A row added on the server
    // inside a transaction is told by the server with the answer to its
    // insert, read here if it has not been yet.
    qint64 lastModified() const;

    void close();
    bool isOpen() const { return open_; }

    // Keeps the database handle it was opened on alive while it is open, as a
    // recordset keeps its database: releasing the handle variable alone does
    // not pull the file away from under it.
    void keepAlive(std::shared_ptr<void> owner) { owner_ = std::move(owner); }

private:
    struct Position {
        std::vector<QVariant> values;   // every column, in table order
        qint64 rowid = 0;
        qint64 version = 0;             // on a server, read outside any transaction: the row's version (RowSeen)
    };

    void requireOpen() const;
    void requireTable() const;
    int columnOrThrow(const QString& name) const;
    const std::vector<int>& orderColumns() const;
    QString orderBy(bool descending) const;
    QString statementKey(const QString& where, bool descending) const;
    // The row `where` finds first in the index order; `key` is the
    // statement's key when the caller has it already.
    bool fetchOne(const QString& where, const QVariantList& params, bool descending, const QString* key = nullptr);
    void loadRow(Statement& st);
    void reloadCurrent();
    void releaseLock();
    QVariantList currentOrderKey() const;
    void moveRelative(bool forward);
    void moveToEnd(bool last);
    // Reads the first row when the position is still "the first row, not yet
    // read" (just opened, or the index just changed).
    void settle() const;
    void snapshotGo(long index);

    Connection& conn_;
    std::shared_ptr<void> owner_;
    std::shared_ptr<const TableInfo> table_;
    const IndexInfo* index_ = nullptr;
    mutable int lastColumn_ = -1;   // the column last named (columnOrThrow)
    mutable std::vector<int> namedAfter_;   // for each column, the one named after it last time (-1: none yet)
    // The condition of a Seek "=" on the leading `columns` columns of `index`, and its statement key.
    struct SeekText {
        const IndexInfo* index = nullptr;
        int columns = 0;
        QString where, key;
    } seekEqual_;
    // The condition "=" on the index's first n columns (cached in seekEqual_).
    const SeekText& equalOn(int n);
    std::vector<int> noColumns_;
    bool open_ = true;

    // Opening a table and choosing its index put it on its first row, but
    // that row is read only when something looks at it: a Seek that follows
    // (the common case) costs one read, not three round trips to a server.
    mutable bool pendingFirst_ = false;
    mutable bool hasCurrent_ = false;
    mutable bool eof_ = true, bof_ = true;
    bool noMatch_ = false;
    mutable Position cur_;
    mutable std::optional<Position> lastPosition_;   // where a deleted or passed row stood

    EditMode mode_ = EditMode::None;
    std::vector<QVariant> buffer_;
    // A byte a column rather than a bit: compared whole with the last
    // write's at every write.
    std::vector<char> dirty_;
    bool holdsLock_ = false;
    quint64 editTransaction_ = 0;   // the write transaction the edit began in
    qint64 lockedRow_ = 0;
    mutable qint64 lastModified_ = 0;
    mutable std::shared_ptr<qint64> addedRowid_;   // an insert's rowid still to be answered

    // Snapshot rows.
    std::vector<QString> snapColumns_;
    QHash<QString, int> snapColumnByName_;
    mutable QHash<QString, int> snapColumnByGivenName_;  // names as callers gave them
    std::vector<ColumnType> snapTypes_;
    std::vector<std::vector<QVariant>> snapRows_;
    long snapPos_ = -1;

    Statement& cached(const QString& sql) { return conn_.statement(sql); }
    void store(bool ahead);
    // The update or insert statement of the columns set in this edit.
    Statement& writeStatement(EditMode mode);
    // Whether an update on the files reads the column back: a column it
    // does not write, or one of no type the layer knows.
    bool readBack(size_t column) const;
    void keepWritten(Statement& st);
    // The key of the last write's statement: a loop that writes row after
    // row setting the same columns finds its statement without spelling the
    // key again.
    struct WriteKey {
        EditMode mode = EditMode::None;
        std::vector<char> dirty;
        QString key;
    } writeKey_;
};

}  // namespace vk::db
