/*
 * Gives one cursor over two sources: a table walked in the order of a chosen index, and a query's
 * rows held in memory. A move on a table is a one-row SELECT that compares the index columns and
 * rowid with the row last stood on; a move on a query's rows just changes a position in the list.
 * hasCurrent_, eof_, bof_ and lastPosition_ together say where the cursor stands, and settle()
 * must run before they are trusted, since the first row is read late. Changes collect in buffer_
 * and dirty_ from edit() or addNew() until store() writes the columns that were set. Moving,
 * seeking or changing the index in between drops them.
 */
#include "platform/db/recordset.h"

#include "platform/db/db_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace vk::db {

namespace {

DbError notInEdit() {
    return DbError(errNotInEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}
DbError readOnly() {
    return DbError(errReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
}
DbError conversionError() { return DbError(3421, QStringLiteral("Data type conversion error.")); }

}  // namespace

// Reads no row yet: pendingFirst_ leaves that to settle(), so hasCurrent_ and eof_ hold no real
// answer until then.
Recordset::Recordset(Connection& conn, std::shared_ptr<const TableInfo> table)
    : conn_(conn), table_(std::move(table)) {
    requireOpen();
    pendingFirst_ = true;
}

// Reads the whole result before returning, so later moves send nothing to the database. table_
// stays null, which is how the other methods tell a snapshot from a table.
Recordset::Recordset(Connection& conn, const QString& sql, const QVariantList& params) : conn_(conn) {
    conn_.checkUsable();
    Statement st = conn_.prepare(sql);
    st.bindAll(params);
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        snapColumns_.push_back(st.columnName(i));
        // When two columns share a name apart from case, the later one replaces the earlier here
        // and answers lookups by name; both keep their place in snapColumns_ and in the rows.
        snapColumnByName_.insert(snapColumns_.back().toLower(), i);
        snapTypes_.push_back(st.declaredType(i));
    }
    while (st.step()) {
        std::vector<QVariant> row(n);
        for (int i = 0; i < n; ++i) row[i] = st.value(i, snapTypes_[i]);
        snapRows_.push_back(std::move(row));
    }
    snapshotGo(0);
}

Recordset::~Recordset() { close(); }

// May be called again without effect, and the destructor relies on it. Dropping the edit through
// cancelUpdate() would not do here: its requireOpen() throws once the connection is closed, and a
// throw out of the destructor ends the program.
void Recordset::close() {
    if (!open_) return;
    pendingFirst_ = false;
    if (mode_ != EditMode::None) {
        mode_ = EditMode::None;
        releaseLock();
    }
    open_ = false;
    hasCurrent_ = false;
    // Let go last, because the owner may be what keeps conn_ alive and releaseLock() above still
    // needs the connection.
    owner_.reset();
}

void Recordset::requireOpen() const {
    if (!open_ || !conn_.isOpen()) throw DbError(3420, QStringLiteral("Object invalid or no longer set."));
}

void Recordset::requireTable() const {
    requireOpen();
    if (!table_) throw DbError(3251, QStringLiteral("Operation is not supported for this type of object."));
}

QString Recordset::tableName() const { return table_ ? table_->name : QString(); }

int Recordset::columnOrThrow(const QString& name) const {
    requireOpen();
    if (table_) {
        // A record's load or save names its columns mostly in the table's
        // order: the column after the one last named is tried first.
        const auto& columns = table_->columns;
        // Names as the schema spells them (the case too): compared as bytes.
        const auto same = [&name](const QString& column) {
            return column.size() == name.size() && std::memcmp(column.constData(), name.constData(), size_t(name.size()) * sizeof(QChar)) == 0;
        };
        // Before the first lookup lastColumn_ is -1, so the guess starts at column 0.
        const size_t next = size_t(lastColumn_ + 1);
        if (next < columns.size() && same(columns[next].name)) return lastColumn_ = int(next);
        // Where it names them in an order of its own, it names them in that
        // order on every row: the column named after this one last time is
        // tried second.
        const int after = lastColumn_ >= 0 && size_t(lastColumn_) < namedAfter_.size() ? namedAfter_[size_t(lastColumn_)] : -1;
        if (after >= 0 && same(columns[size_t(after)].name)) return lastColumn_ = after;
        const int i = table_->column(name);
        if (i < 0) throw unknownColumn(name);
        // With columns A, B, C and a caller naming A, C over and over: the first C misses the
        // guess B, is looked up and noted as following A; the next A is looked up and noted as
        // following C. From then on both are found through namedAfter_ without a lookup.
        if (lastColumn_ >= 0) {
            if (namedAfter_.empty()) namedAfter_.assign(columns.size(), -1);
            namedAfter_[size_t(lastColumn_)] = i;
        }
        return lastColumn_ = i;
    }
    // The server gives a query's columns in lower case, callers name them as
    // written: each name as given is folded once.
    if (auto it = snapColumnByGivenName_.constFind(name); it != snapColumnByGivenName_.constEnd()) return it.value();
    const int i = snapColumnByName_.value(name.toLower(), -1);
    if (i < 0) throw unknownColumn(name);
    snapColumnByGivenName_.insert(name, i);
    return i;
}

int Recordset::fieldCount() const { return table_ ? int(table_->columns.size()) : int(snapColumns_.size()); }

QString Recordset::fieldName(int i) const {
    if (table_) return i >= 0 && i < int(table_->columns.size()) ? table_->columns[i].name : QString();
    return i >= 0 && i < int(snapColumns_.size()) ? snapColumns_[i] : QString();
}

int Recordset::fieldSize(const QString& name) const {
    const int i = columnOrThrow(name);
    return table_ ? table_->columns[i].size : 0;
}

int Recordset::fieldIndex(const QString& name) const { return columnOrThrow(name); }

// Swaps the rows out before closing, so nothing is copied. A table-type recordset gives an empty
// list and is closed all the same. Column names and types stay behind, so fieldCount() and
// fieldName() still answer afterwards.
std::vector<std::vector<QVariant>> Recordset::takeRows() {
    requireOpen();
    std::vector<std::vector<QVariant>> rows;
    if (!table_) rows.swap(snapRows_);
    close();
    return rows;
}

ColumnType Recordset::fieldType(const QString& name) const {
    const int i = columnOrThrow(name);
    return table_ ? table_->columns[i].type : snapTypes_[i];
}

// ---- order and positioning -------------------------------------------------

const std::vector<int>& Recordset::orderColumns() const { return index_ ? index_->columns : noColumns_; }

// Ends with rowid so that rows with equal index columns still have one fixed order, which
// moveRelative() needs to neither skip nor repeat them. Each column takes the same direction,
// because a row comparison such as (a,b,rowid) < (?,?,?) matches only an order that runs one way
// throughout.
QString Recordset::orderBy(bool descending) const {
    QString s = QStringLiteral(" ORDER BY ");
    const char* dir = descending ? " DESC" : "";
    for (int c : orderColumns()) s += quoteId(table_->columns[c].name) + QLatin1String(dir) + QLatin1Char(',');
    return s + QStringLiteral("rowid") + QLatin1String(dir);
}

// Expects the select list to give rowid first, then the table's columns in order, then on the
// server the row's version. It overwrites cur_ but leaves the position flags to the caller.
void Recordset::loadRow(Statement& st) {
    const auto& cols = table_->columns;
    cur_.rowid = st.int64(0);
    cur_.values.resize(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) cur_.values[i] = st.value(int(i) + 1, cols[i].type);
    // A version read inside a transaction may be the transaction's own,
    // which its later writes would keep: only a committed one is kept.
    cur_.version = conn_.onServer() && !conn_.inServerTransaction() ? st.int64(int(cols.size()) + 1) : 0;
}

// Two calls that give the same key share one statement, so whatever changes the SQL must show up
// in the key, and `where` must carry placeholders rather than values.
QString Recordset::statementKey(const QString& where, bool descending) const {
    // Keyed by what varies, so that the long select list is not spelled out
    // (and hashed) on every move.
    return table_->qualifiedName + QLatin1Char('|') + (index_ ? index_->physicalName : QString()) +
           (descending ? QStringLiteral("|D|") : QStringLiteral("|A|")) + where;
}

// Sets no position flags; each caller decides what a hit or a miss means. On a miss cur_ keeps the
// row it had, which reloadCurrent() counts on to remember where a vanished row stood.
bool Recordset::fetchOne(const QString& where, const QVariantList& params, bool descending, const QString* key) {
    Statement& st = conn_.statement(key ? *key : statementKey(where, descending), [&] {
        return QStringLiteral("SELECT ") + table_->selectList + QStringLiteral(" FROM ") + table_->qualifiedName +
               QStringLiteral(" WHERE ") + where + orderBy(descending) + QStringLiteral(" LIMIT 1");
    });
    st.bindAll(params);
    const bool found = st.step();
    if (found) loadRow(st);
    st.reset();
    return found;
}

// Needs a current row or a lastPosition_. The values come in the order in which tupleOf() names
// the columns when asked for the rowid too, since they are bound to that comparison by position.
QVariantList Recordset::currentOrderKey() const {
    const Position& p = hasCurrent_ ? cur_ : *lastPosition_;
    QVariantList key;
    for (int c : orderColumns()) key << p.values[c];
    key << p.rowid;
    return key;
}

// Gives for example (a,b,rowid), with the column names quoted. The chop takes off the last comma,
// so there must be at least one column or the rowid; with neither it would take the bracket.
static QString tupleOf(const std::vector<int>& cols, const TableInfo& t, bool withRowid) {
    QString s = QStringLiteral("(");
    for (int c : cols) s += quoteId(t.columns[c].name) + QLatin1Char(',');
    if (withRowid) s += QStringLiteral("rowid,");
    s.chop(1);
    return s + QLatin1Char(')');
}

static QString placeholders(int n) {
    QString s = QStringLiteral("(");
    for (int i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s + QLatin1Char(')');
}

// An unknown name throws before anything changes, so the old index, the position and a running
// edit all stay. An empty name goes back to rowid order. On success the cursor belongs to the
// first row of the new order, read when next looked at.
void Recordset::setIndex(const QString& name) {
    requireTable();
    if (name.isEmpty()) {
        index_ = nullptr;
    } else {
        const IndexInfo* idx = table_->index(name);
        if (!idx) throw DbError(errNotAnIndex, QStringLiteral("'%1' is not an index in this table.").arg(name));
        index_ = idx;
    }
    if (mode_ != EditMode::None) cancelUpdate();
    pendingFirst_ = true;
}

// moveToEnd() clears pendingFirst_ before it reads, so this does not come round again. It would
// also cancel an edit, but none can be running here: edit() and addNew() settle before they set
// mode_, and setIndex() cancels before it sets the flag.
void Recordset::settle() const {
    if (!pendingFirst_) return;
    // The first row is the recordset's own state, read late: the reading is
    // not a change the caller can see, so it is allowed behind const.
    const_cast<Recordset*>(this)->moveToEnd(false);
}

bool Recordset::eof() const {
    settle();
    return eof_;
}

bool Recordset::bof() const {
    settle();
    return bof_;
}

QString Recordset::index() const { return index_ ? index_->name : QString(); }

// For two columns a and b the condition is a=? AND b=?. The result refers to seekEqual_ itself,
// which the next call with another index or count overwrites, so it must not be used after control
// has passed to a callback that may seek.
const Recordset::SeekText& Recordset::equalOn(int n) {
    // A loop seeks one key after another on the same index: its condition
    // and statement key are spelled once.
    if (seekEqual_.index != index_ || seekEqual_.columns != n) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + quoteId(table_->columns[size_t(index_->columns[size_t(i)])].name) +
                    QStringLiteral("=?");
        seekEqual_ = {index_, n, text, statementKey(text, false)};
    }
    return seekEqual_;
}

// Lands on the nearest row that meets the comparison. A key shorter than the index compares just
// its leading columns, and values beyond the index's columns are ignored. After a miss eof_ is set
// and no position is kept: moveNext() throws, while movePrevious() goes to the last row.
void Recordset::seek(const QString& comparison, const QVariantList& key) {
    requireTable();
    if (!index_) throw DbError(errNoIndex, QStringLiteral("Operation invalid without a current index."));
    if (mode_ != EditMode::None) cancelUpdate();
    pendingFirst_ = false;
    const QString op = comparison.trimmed();
    const int n = std::min<int>(int(key.size()), int(index_->columns.size()));
    if (n == 0) throw DbError(3001, QStringLiteral("Invalid argument."));
    std::vector<int> cols(index_->columns.begin(), index_->columns.begin() + n);
    QVariantList params = key.mid(0, n);
    bool descending = false;
    QString where;
    const QString* statement = nullptr;
    if (op == QLatin1String("=")) {
        const SeekText& equal = equalOn(n);
        where = equal.where;
        statement = &equal.key;
    } else if (op == QLatin1String(">=") || op == QLatin1String(">") || op == QLatin1String("<=") ||
               op == QLatin1String("<")) {
        // The two "less" comparisons read backwards, so that LIMIT 1 takes the closest row from
        // below. With index values 10, 20 and 30, "<" 25 lands on 20 and ">=" 25 on 30; read
        // forwards, "<" 25 would give 10.
        descending = op.startsWith(QLatin1Char('<'));
        where = tupleOf(cols, *table_, false) + QLatin1Char(' ') + op + QLatin1Char(' ') + placeholders(n);
    } else {
        throw DbError(3001, QStringLiteral("Invalid argument."));
    }
    if (fetchOne(where, params, descending, statement)) {
        hasCurrent_ = true;
        eof_ = bof_ = noMatch_ = false;
    } else {
        hasCurrent_ = false;
        noMatch_ = true;
        eof_ = true;
        bof_ = false;
        lastPosition_.reset();
    }
}

void Recordset::walkEqual(const QVariantList& key, const std::function<bool()>& row) {
    requireTable();
    if (!index_) throw DbError(errNoIndex, QStringLiteral("Operation invalid without a current index."));
    if (mode_ != EditMode::None) cancelUpdate();
    pendingFirst_ = false;
    const int n = std::min<int>(int(key.size()), int(index_->columns.size()));
    if (n == 0) throw DbError(3001, QStringLiteral("Invalid argument."));
    const SeekText& equal = equalOn(n);
    // Has a key of its own because seek() uses the same condition with LIMIT 1, and under a shared
    // key one would get the other's statement.
    Statement& st = conn_.statement(equal.key + QStringLiteral("|all"), [&] {
        return QStringLiteral("SELECT ") + table_->selectList + QStringLiteral(" FROM ") + table_->qualifiedName +
               QStringLiteral(" WHERE ") + equal.where + orderBy(false);
    });
    // Every row is read before the first is handed on, so that what `row`
    // does cannot disturb the statement.
    std::vector<Position> rows;
    try {
        st.bindAll(key.mid(0, n));
        while (st.step()) {
            loadRow(st);
            // cur_ serves as the reading buffer and is moved from each time; loadRow() sizes its
            // values afresh for the next row.
            rows.push_back(std::move(cur_));
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    // The state of a failed Seek, set before the loop so that it is what remains when there are no
    // rows.
    hasCurrent_ = false;
    noMatch_ = eof_ = true;
    bof_ = false;
    lastPosition_.reset();
    // The list is local, so `row` may move this recordset: the next turn puts it on its own row
    // again. The rows are shown as they were read at the start, even if `row` has changed a later
    // one meanwhile.
    for (Position& p : rows) {
        cur_ = std::move(p);
        hasCurrent_ = true;
        eof_ = bof_ = noMatch_ = false;
        if (!row()) break;
    }
}

// Takes one place beyond either end as well. With three rows, index 3 is eof and -1 is bof,
// neither with a current row, and a step back from there lands on row 2 or 0. With no rows both
// flags are set.
void Recordset::snapshotGo(long index) {
    const long n = long(snapRows_.size());
    snapPos_ = index;
    hasCurrent_ = index >= 0 && index < n;
    bof_ = n == 0 || index < 0;
    eof_ = n == 0 || index >= n;
}

void Recordset::moveFirst() { moveToEnd(false); }
void Recordset::moveLast() { moveToEnd(true); }

// The last row is found as the first one in the reversed order. An empty table sets both eof_ and
// bof_.
void Recordset::moveToEnd(bool last) {
    requireOpen();
    pendingFirst_ = false;
    if (mode_ != EditMode::None) cancelUpdate();
    if (!table_) return snapshotGo(last ? long(snapRows_.size()) - 1 : 0);
    // A condition that holds for every row: PostgreSQL wants a boolean after WHERE and refuses a
    // bare 1.
    hasCurrent_ = fetchOne(conn_.onServer() ? QStringLiteral("true") : QStringLiteral("1"), {}, last);
    eof_ = bof_ = !hasCurrent_;
    lastPosition_.reset();
}

void Recordset::moveNext() { moveRelative(true); }
void Recordset::movePrevious() { moveRelative(false); }

void Recordset::moveRelative(bool forward) {
    requireOpen();
    settle();
    if (mode_ != EditMode::None) cancelUpdate();
    // Standing beyond the end is allowed once: the move that passes the last row sets eof_, and
    // the next one in that direction throws.
    if (forward ? eof_ : bof_) throw noCurrentRecord();
    if (!table_) return snapshotGo(snapPos_ + (forward ? 1 : -1));
    // From beyond one end, a move towards the rows lands on the row at that end.
    if (!hasCurrent_ && (forward ? bof_ : eof_)) return forward ? moveFirst() : moveLast();
    if (!hasCurrent_ && !lastPosition_) return forward ? moveFirst() : moveLast();
    const QVariantList key = currentOrderKey();
    const Position from = hasCurrent_ ? cur_ : *lastPosition_;
    // From a row with index value 5 and rowid 7, a forward move asks for (a,rowid) > (5,7), so
    // (5,9) comes before (6,1). Only the key is needed, not the row itself, so this also works
    // from a row that has been deleted.
    const QString where = tupleOf(orderColumns(), *table_, true) + (forward ? QStringLiteral(" > ") : QStringLiteral(" < ")) +
                          placeholders(int(key.size()));
    if (fetchOne(where, key, !forward)) {
        hasCurrent_ = true;
        eof_ = bof_ = false;
        lastPosition_.reset();
    } else {
        hasCurrent_ = false;
        lastPosition_ = from;
        eof_ = forward;
        bof_ = !forward;
    }
}

// Counts the table's rows anew on each call, so additions by others show. The position does not
// change, and a first row still to be read stays unread.
long Recordset::recordCount() {
    requireOpen();
    if (!table_) return long(snapRows_.size());
    Statement& st = cached(QStringLiteral("SELECT count(*) FROM ") + table_->qualifiedName);
    st.step();
    const long n = long(st.int64(0));
    st.reset();
    return n;
}

// A table's bookmark is the rowid and so still fits after the index is changed; a snapshot's is
// the place in its list and means nothing to another recordset.
qint64 Recordset::bookmark() const {
    requireOpen();
    settle();
    if (!hasCurrent_) throw noCurrentRecord();
    return table_ ? cur_.rowid : snapPos_;
}

void Recordset::setBookmark(qint64 bookmark) {
    requireOpen();
    pendingFirst_ = false;
    if (mode_ != EditMode::None) cancelUpdate();
    if (!table_) {
        if (bookmark < 0 || bookmark >= qint64(snapRows_.size())) throw DbError(3159, QStringLiteral("Not a valid bookmark."));
        return snapshotGo(long(bookmark));
    }
    if (!fetchOne(QStringLiteral("rowid=?"), {bookmark}, false)) throw DbError(3159, QStringLiteral("Not a valid bookmark."));
    hasCurrent_ = true;
    eof_ = bof_ = false;
    lastPosition_.reset();
}

// Used when the row may have changed under the cursor. If it is gone, cur_ still has its old
// values, and they become lastPosition_ so that the next move goes on from there.
void Recordset::reloadCurrent() {
    if (fetchOne(QStringLiteral("rowid=?"), {cur_.rowid}, false)) return;
    // Someone removed the row meanwhile.
    lastPosition_ = cur_;
    hasCurrent_ = false;
}

// ---- fields ------------------------------------------------------------------

QVariant Recordset::field(const QString& name) const {
    const int i = columnOrThrow(name);
    // During an edit the reader sees the values set so far. After addNew() this also works on an
    // empty table, where there is no current row to read.
    if (mode_ != EditMode::None) return buffer_[i];
    settle();
    if (!hasCurrent_) throw noCurrentRecord();
    return table_ ? cur_.values[i] : snapRows_[snapPos_][i];
}

// Converts the value to the column's type before storing it, so a value that cannot be converted
// throws and leaves buffer_ and dirty_ as they were. A null skips the conversion and is stored as
// an empty QVariant, whatever the column's type.
void Recordset::setField(const QString& name, const QVariant& value) {
    const int i = columnOrThrow(name);
    if (!table_) throw readOnly();
    if (mode_ == EditMode::None) throw notInEdit();
    const ColumnInfo& col = table_->columns[i];
    QVariant v;
    const bool isNull = !value.isValid() || value.isNull();
    if (!isNull) {
        bool ok = true;
        switch (col.type) {
        case ColumnType::Text: {
            QString s = rightTrimmed(value.toString());
            // A text another program wrote in bytes that are no UTF-8 reads
            // with U+FFFD in their place: set again as it was read (a record
            // is saved whole), the row keeps the bytes it holds rather than
            // getting U+FFFD written over them.
            if (mode_ == EditMode::Edit && cur_.values[i].typeId() == QMetaType::QString) {
                const QString& asRead = *static_cast<const QString*>(cur_.values[i].constData());
                if (asRead.contains(QChar::ReplacementCharacter) && rightTrimmedView(asRead) == s) {
                    buffer_[i] = cur_.values[i];
                    // Clearing the mark also undoes an earlier setField on this column in the same
                    // edit, so the update leaves the column out.
                    dirty_[i] = false;
                    return;
                }
            }
            // Measured after the trailing trim, in UTF-16 units, so a character outside the basic
            // plane counts as two. A size of 0 sets no limit.
            if (col.size > 0 && s.size() > col.size)
                throw DbError(errFieldTooSmall,
                              QStringLiteral("The field is too small to accept the amount of data you attempted "
                                             "to add. Try inserting or pasting less data."));
            v = QVariant(std::move(s));
            break;
        }
        case ColumnType::Integer: {
            if (value.typeId() == QMetaType::QString) {
                const QString t = value.toString().trimmed();
                // Tried as a whole number first because a double is exact only up to 2^53:
                // 9007199254740993 would come back as 9007199254740992. Other numeric text is
                // rounded, in the default mode with halves going to the even number: "2.5" gives 2
                // and "3.5" gives 4. Empty text fails both ways and throws below.
                const qlonglong n = t.toLongLong(&ok);
                if (ok) { v = n; break; }
                const double d = t.toDouble(&ok);
                v = qlonglong(std::nearbyint(d));
            } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
                v = qlonglong(std::nearbyint(value.toDouble()));
            } else {
                v = value.toLongLong(&ok);
            }
            break;
        }
        case ColumnType::Real:
        case ColumnType::Date:
            // Text is read with a decimal point whatever the user's locale, and empty text is a
            // conversion error rather than zero or null.
            v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
            break;
        case ColumnType::Boolean:
            // Text counts as true unless it is empty, "0" or "false" in any case, so "no" is true.
            // No text fails to convert.
            v = value.typeId() == QMetaType::QString ? (value.toString().trimmed() != QLatin1String("0") &&
                                                        !value.toString().trimmed().isEmpty() &&
                                                        value.toString().trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
                                                     : value.toBool();
            break;
        case ColumnType::Other:
            v = value;
            break;
        }
        if (!ok) throw conversionError();
    }
    buffer_[i] = std::move(v);
    dirty_[i] = true;
}

// ---- changes -----------------------------------------------------------------

void Recordset::releaseLock() {
    if (holdsLock_) {
        conn_.releaseLock({table_->schema, table_->name, lockedRow_});
        holdsLock_ = false;
    }
}

// holdsLock_ is what this recordset noted when the edit began, conn_.holdsLock() what the
// connection knows now; a loss shows as the two disagreeing.
bool Recordset::lockLost() const {
    return mode_ == EditMode::Edit && holdsLock_ && !conn_.holdsLock({table_->schema, table_->name, lockedRow_});
}

// The lock is taken before the row is read for editing. The other way round, another program could
// write between the two, and the edit would start from values no longer in the table.
void Recordset::edit() {
    requireOpen();
    if (!table_) throw readOnly();
    settle();
    if (mode_ != EditMode::None) cancelUpdate();
    if (!hasCurrent_) throw noCurrentRecord();
    RowSeen seen{cur_.version};
    holdsLock_ = conn_.acquireLock({table_->schema, table_->name, cur_.rowid}, &seen);
    // Remembered so that store() can tell whether it runs in the same write transaction and may
    // leave out the lock check.
    editTransaction_ = conn_.writeTransaction();
    lockedRow_ = cur_.rowid;
    // The row as it is now that it is held, read again unless the server
    // has said it is still as read.
    if (!seen.unchanged) reloadCurrent();
    // The row went away before it was held. The lock must be given back here, since mode_ is not
    // yet Edit and no later cancel would release it.
    if (!hasCurrent_) {
        releaseLock();
        throw noCurrentRecord();
    }
    buffer_ = cur_.values;
    dirty_.assign(buffer_.size(), false);
    mode_ = EditMode::Edit;
}

// Starts from the table's default row with no column marked as set, so columns the caller leaves
// alone stay out of the insert and get their value from the database. The current row and cur_ are
// not touched, and no lock is taken.
void Recordset::addNew() {
    requireOpen();
    if (!table_) throw readOnly();
    // The row that is current after the new one is saved is the one read
    // before it: the first row read now, not one the insert puts first.
    settle();
    if (mode_ != EditMode::None) cancelUpdate();
    buffer_ = table_->defaultRow;
    dirty_.assign(buffer_.size(), false);
    mode_ = EditMode::Add;
}

// The statement depends on the mode and on which columns are set, so both form its key: with three
// columns, the first and third set, an update's key ends in " U 101". An update needs at least one
// column set, or its SET list would be empty; store() sees to that.
Statement& Recordset::writeStatement(EditMode mode) {
    if (writeKey_.mode != mode || writeKey_.dirty != dirty_) {
        QByteArray columns(qsizetype(dirty_.size()), '0');
        for (size_t i = 0; i < dirty_.size(); ++i)
            if (dirty_[i]) columns[qsizetype(i)] = '1';
        QString key = table_->qualifiedName + (mode == EditMode::Edit ? QStringLiteral(" U ") : QStringLiteral(" I ")) +
                      QLatin1StringView(columns);
        writeKey_ = {mode, dirty_, std::move(key)};
    }
    return conn_.statement(writeKey_.key, [this, mode] {
        const auto& cols = table_->columns;
        QString names, sets;
        int n = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            // Goes through the columns in table order, as bindDirty in store() does; the
            // placeholders match the values only while both keep to it.
            if (!dirty_[i]) continue;
            const QString q = quoteId(cols[i].name);
            names += (n ? QStringLiteral(",") : QString()) + q;
            sets += (n ? QStringLiteral(",") : QString()) + q + QStringLiteral("=?");
            ++n;
        }
        // The server gives the row back as written with the update itself,
        // saving the read that follows it.
        if (mode == EditMode::Edit)
            return QStringLiteral("UPDATE ") + table_->qualifiedName + QStringLiteral(" SET ") + sets +
                   QStringLiteral(" WHERE rowid=?") +
                   (conn_.onServer() ? QStringLiteral(" RETURNING ") + table_->selectList : QString());
        // The server tells the new row's rowid with the insert itself.
        const QString returning = conn_.onServer() ? QStringLiteral(" RETURNING rowid") : QString();
        if (n == 0)
            return QStringLiteral("INSERT INTO ") + table_->qualifiedName + QStringLiteral(" DEFAULT VALUES") + returning;
        return QStringLiteral("INSERT INTO ") + table_->qualifiedName + QStringLiteral(" (") + names +
               QStringLiteral(") VALUES ") + placeholders(n) + returning;
    });
}

void Recordset::update() { store(false); }

void Recordset::updateAhead() { store(true); }

// Writes the columns set and ends the edit. If the write throws, mode_, buffer_ and holdsLock_ are
// still as they were, so the caller can try again or call cancelUpdate(). A changed row stays
// current with its new values; after an added one, the row that was current before remains so.
void Recordset::store(bool ahead) {
    requireOpen();
    if (mode_ == EditMode::None) throw notInEdit();
    conn_.beforeWrite(table_->schema, table_->qualifiedName);
    Connection::AloneWrite turn(conn_, table_->schema);
    const bool anyDirty = std::find(dirty_.begin(), dirty_.end(), char(true)) != dirty_.end();
    // Returns the next free parameter number: with two columns set they take 1 and 2, and the
    // update binds the rowid as 3.
    auto bindDirty = [&](Statement& st) {
        int p = 1;
        for (size_t i = 0; i < dirty_.size(); ++i)
            if (dirty_[i]) st.bind(p++, buffer_[i]);
        return p;
    };
    if (mode_ == EditMode::Edit) {
        // An edit begun inside this write transaction was checked then, and
        // no lock row can have been written since.
        if (editTransaction_ == 0 || editTransaction_ != conn_.writeTransaction())
            conn_.checkLock({table_->schema, table_->name, cur_.rowid});
        bool reloaded = false, stillThere = true;
        if (anyDirty) {
            Statement& st = writeStatement(EditMode::Edit);
            st.bind(bindDirty(st), cur_.rowid);
            const bool row = st.step();
            reloaded = true;
            if (conn_.onServer()) {
                stillThere = row;
                if (row) loadRow(st);
            }
            st.reset();
            // On the files the row as written is known but for the columns
            // the edit left alone, which are read again: what was written
            // into them meanwhile, by this program or another, stays.
            if (!conn_.onServer() && (stillThere = sqlite3_changes(conn_.db()) > 0)) {
                bool anyBack = false;
                for (size_t i = 0; i < dirty_.size() && !anyBack; ++i) anyBack = readBack(i);
                // With every column written there is nothing to read back, and keepWritten() then
                // takes no value from `st`, which has already been reset.
                if (!anyBack) {
                    keepWritten(st);
                } else {
                    // The update's key already says which columns are set, and so which are not;
                    // the added " R" is enough to tell this SELECT from the update.
                    Statement& back = conn_.statement(writeKey_.key + QStringLiteral(" R"), [this] {
                        QString columns;
                        for (size_t i = 0; i < dirty_.size(); ++i)
                            if (readBack(i)) columns += (columns.isEmpty() ? QString() : QStringLiteral(",")) + quoteId(table_->columns[i].name);
                        return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table_->qualifiedName +
                               QStringLiteral(" WHERE rowid=?");
                    });
                    back.bind(1, cur_.rowid);
                    stillThere = back.step();
                    if (stillThere) keepWritten(back);
                    back.reset();
                }
            }
        }
        lastModified_ = cur_.rowid;
        // Drops a queued insert's pending rowid, which lastModified() would otherwise report in
        // place of this row.
        addedRowid_.reset();
        mode_ = EditMode::None;
        releaseLock();
        // Nothing was set, so no update ran; the row is still read again, as it would be after a
        // real one.
        if (!reloaded) {
            reloadCurrent();
        } else if (!stillThere) {
            // Someone removed the row meanwhile.
            lastPosition_ = cur_;
            hasCurrent_ = false;
        }
    } else {
        Statement& st = writeStatement(EditMode::Add);
        bindDirty(st);
        addedRowid_.reset();
        if (ahead && conn_.queuesWrites()) {
            // Shared with the queued statement, which fills it in when the server answers. Until
            // then it holds 0, so it must be read through lastModified().
            addedRowid_ = std::make_shared<qint64>(0);
            st.queue(addedRowid_);
        } else if (conn_.onServer()) {
            st.step();
            lastModified_ = st.int64(0);
        } else {
            st.step();
            // SQLite keeps this number per connection, so it has to be read before anything else
            // inserts on the same one.
            lastModified_ = sqlite3_last_insert_rowid(conn_.db());
        }
        st.reset();
        mode_ = EditMode::None;
    }
    buffer_.clear();
}

// Both the SELECT that reads columns back and keepWritten() pick their columns by this test; if
// they differed, values would land in the wrong columns.
bool Recordset::readBack(size_t column) const {
    return !dirty_[column] || table_->columns[column].type == ColumnType::Other;
}

// The row as an update on the files left it, as a fresh read finds it: each
// column written holds what the column made of its value, which setField
// has typed as the column's type (a number the engine cannot hold, NaN, is
// stored as null; a text is stored as UTF-8, never as null); the others
// (readBack) are as `st` stands on them, in the order of the table.
void Recordset::keepWritten(Statement& st) {
    const auto& cols = table_->columns;
    // Counts the columns of `st`, not of the table: with three columns and only the middle one
    // written, table columns 0 and 2 are its columns 0 and 1.
    int returned = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        if (readBack(i)) {
            cur_.values[i] = st.value(returned++, cols[i].type);
            continue;
        }
        QVariant& v = buffer_[i];
        if (v.typeId() == QMetaType::Double && std::isnan(*static_cast<const double*>(v.constData()))) {
            v = QVariant();
        } else if (v.typeId() == QMetaType::QString) {
            // A lone surrogate has no UTF-8 form, so the text is passed through UTF-8 and back to
            // hold what the file got in its place.
            const QString& s = *static_cast<const QString*>(v.constData());
            if (s.isNull()) v = QStringLiteral("");
            else if (!s.isValidUtf16()) v = QString::fromUtf8(s.toUtf8());
        }
        cur_.values[i] = std::move(v);
    }
    cur_.version = 0;
}

// Sends off the queued writes and waits for their answers if the last added row's rowid is still
// open, so a call after each updateAhead() costs the round trips it saves. A failed insert may
// surface here.
qint64 Recordset::lastModified() const {
    if (addedRowid_) {
        conn_.flushQueuedWrites();
        lastModified_ = *addedRowid_;
        addedRowid_.reset();
    }
    return lastModified_;
}

// Throws when no edit is running, which is why the callers here test mode_ first. The position
// stays, and cur_ still has the row as read, since the changes were only in buffer_.
void Recordset::cancelUpdate() {
    requireOpen();
    if (mode_ == EditMode::None) throw notInEdit();
    mode_ = EditMode::None;
    buffer_.clear();
    releaseLock();
}

void Recordset::deleteRecord() {
    requireOpen();
    if (!table_) throw readOnly();
    settle();
    if (mode_ != EditMode::None) cancelUpdate();
    if (!hasCurrent_) throw noCurrentRecord();
    conn_.beforeWrite(table_->schema, table_->qualifiedName);
    Connection::AloneWrite turn(conn_, table_->schema);
    // No edit() has to come first: a row that another user holds is checked for here, before the
    // delete.
    conn_.checkLock({table_->schema, table_->name, cur_.rowid});
    Statement& st = cached(QStringLiteral("DELETE FROM ") + table_->qualifiedName + QStringLiteral(" WHERE rowid=?"));
    st.bind(1, cur_.rowid);
    st.step();
    st.reset();
    conn_.releaseLock({table_->schema, table_->name, cur_.rowid});
    // The deleted row's place is kept with neither end flag set. With 10, 20 and 30 in order and
    // 20 deleted, moveNext() lands on 30 and movePrevious() on 10, while field() and bookmark()
    // throw until one of them is called.
    lastPosition_ = cur_;
    hasCurrent_ = false;
    eof_ = bof_ = false;
}

}  // namespace vk::db
