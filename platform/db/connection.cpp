#include "platform/db/connection.h"

#include "platform/core/paths.h"
#include "platform/db/db_error.h"
#include "platform/db/liveness.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

#include <sqlite3.h>
#include <unistd.h>

namespace vk::db {

namespace {

constexpr int kBusyTimeoutMs = 5000;
const QString kLockTable = QStringLiteral("layer_locks");

}  // namespace

QString lockTableSql(const QString& schema) {
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1.%2 ("
               "table_name TEXT NOT NULL, row_key INTEGER NOT NULL, user_name TEXT, computer TEXT, "
               "pid INTEGER, started INTEGER, taken_at REAL, PRIMARY KEY (table_name, row_key))")
        .arg(quoteId(schema), kLockTable);
}

namespace {

QVariant parseDefault(const QVariant& sqlDefault) {
    if (!sqlDefault.isValid() || sqlDefault.isNull()) return QVariant();
    QString t = sqlDefault.toString().trimmed();
    while (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) t = t.mid(1, t.size() - 2).trimmed();
    if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QVariant();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        return t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) return i;
    const double d = t.toDouble(&ok);
    if (ok) return d;
    return QVariant();
}

int declaredSize(const QString& declaredType) {
    static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto m = re.match(declaredType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

int TableInfo::column(const QString& name) const {
    const auto exact = columnByExactName.constFind(name);
    if (exact != columnByExactName.constEnd()) return exact.value();
    return columnByName.value(name.toLower(), -1);
}

const IndexInfo* TableInfo::index(const QString& name) const {
    for (const IndexInfo& i : indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

bool looksLikeDatabase(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The 100-byte header opens with this text in every SQLite database.
    static const QByteArray magic("SQLite format 3\0", 16);
    return f.size() >= 100 && f.read(16) == magic;
}

namespace {

// vk_run_ended(folder, pid, stamp): 1 when the run that wrote a lock row has
// ended (its liveness file is no longer locked), whose file then goes too.
void runEnded(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString folder = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QString file = livenessFilePath(folder, sqlite3_value_int64(argv[1]), sqlite3_value_int64(argv[2]));
    const bool ended = !livenessFileHeld(file);
    if (ended) removeEndedLivenessFile(file);
    sqlite3_result_int(ctx, ended ? 1 : 0);
}

}  // namespace

Connection::Connection() : busyTimeoutMs_(kBusyTimeoutMs) {
    user_ = loginName();
    computer_ = computerName();
    pid_ = qint64(getpid());
    stamp_ = runStamp();
}

void Connection::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

Connection::~Connection() { closeAll(); }

void Connection::setIdentity(const QString& user, const QString& computer) {
    user_ = user;
    computer_ = computer;
}

Statement& Connection::statement(const QString& key, const std::function<QString()>& sql) {
    auto it = statements_.find(key);
    if (it == statements_.end()) it = statements_.insert(key, std::make_shared<Statement>(db_, sql(), true));
    Statement& st = *it.value();
    st.reset();
    return st;
}

void Connection::exec(const QString& sql, const QVariantList& params) {
    Statement st(db_, sql);
    st.bindAll(params);
    while (st.step()) {
    }
}

static DbError notFound(const QString& path) {
    return DbError(errFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
}
static DbError badFormat(const QString& path) {
    return DbError(errBadFormat, QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

void Connection::open(const QString& firstFile) {
    sqlite3* db = nullptr;
    const QByteArray p = firstFile.toUtf8();
    // Read-write without create: a missing file must stay missing.
    const int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw notFound(firstFile);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_create_function_v2(db, "vk_run_ended", 3, SQLITE_UTF8, nullptr, runEnded, nullptr, nullptr, nullptr);
    db_ = db;
    try {
        exec(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
        exec(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
    } catch (const DbError&) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw badFormat(firstFile);
    }
}

QString Connection::attach(const QString& rawPath) {
    const QFileInfo info(rawPath);
    if (!info.exists() || !info.isFile()) throw notFound(rawPath);
    const QString path = info.canonicalFilePath();
    for (Attached& a : files_)
        if (a.path == path) {
            ++a.handles;
            return a.schema;
        }
    // Before SQLite opens it: a file that is not already a database must not
    // become one (nor change by a byte).
    if (!looksLikeDatabase(path)) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) throw notFound(rawPath);
        throw badFormat(rawPath);
    }
    statements_.clear();
    Attached a;
    a.path = path;
    a.folder = QFileInfo(path).absolutePath();
    a.handles = 1;
    if (!db_) {
        open(path);
        a.schema = QStringLiteral("main");
    } else {
        if (depth_ > 0)
            throw DbError(SQLITE_ERROR, QStringLiteral("cannot open a database inside a transaction"));
        a.schema = QStringLiteral("db%1").arg(nextAlias_++);
        const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
        try {
            exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteId(a.schema)), {uri});
        } catch (const DbError& e) {
            throw e.number() == errBadFormat ? badFormat(rawPath) : notFound(rawPath);
        }
        try {
            exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoteId(a.schema)));
            exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quoteId(a.schema)));
        } catch (const DbError&) {
            try {
                exec(QStringLiteral("DETACH DATABASE %1").arg(quoteId(a.schema)));
            } catch (const DbError&) {
            }
            throw badFormat(rawPath);
        }
    }
    files_.push_back(a);
    return a.schema;
}

Connection::Attached* Connection::attachedBySchema(const QString& schema) {
    for (Attached& a : files_)
        if (a.schema == schema) return &a;
    return nullptr;
}

void Connection::detach(const QString& schema) {
    Attached* a = attachedBySchema(schema);
    if (!a || --a->handles > 0) return;
    statements_.clear();
    // Locks that we still hold on this file go with it.
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->schema == schema) {
            try {
                deleteLockRow(*it);
            } catch (const DbError&) {
            }
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = tables_.begin(); it != tables_.end();) {
        if (it.value()->schema == schema)
            it = tables_.erase(it);
        else
            ++it;
    }
    // The main file carries the connection: it stays attached, unused, while
    // other files are open (reopening it takes it up again) and the
    // connection goes when nothing is open.
    const bool isMain = schema == QLatin1String("main");
    if (!isMain) {
        files_.erase(files_.begin() + (a - files_.data()));
        if (depth_ == 0) {
            try {
                exec(QStringLiteral("DETACH DATABASE %1").arg(quoteId(schema)));
            } catch (const DbError&) {
            }
        }
    }
    const bool anyInUse = std::any_of(files_.begin(), files_.end(), [](const Attached& f) { return f.handles > 0; });
    if (!anyInUse) closeAll();
}

void Connection::releaseAllLocks() {
    for (const LockKey& k : held_) {
        try {
            deleteLockRow(k);
        } catch (const DbError&) {
        }
    }
    held_.clear();
}

void Connection::closeAll() {
    if (!db_) return;
    if (depth_ > 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        depth_ = 0;
        writeLockPending_ = false;
    }
    releaseAllLocks();
    statements_.clear();
    tables_.clear();
    files_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    nextAlias_ = 2;
}

bool Connection::hasTable(const QString& schema, const QString& name) {
    Statement st(db_, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE")
                          .arg(quoteId(schema)));
    st.bind(1, name);
    return st.step();
}

std::shared_ptr<const TableInfo> Connection::table(const QString& schema, const QString& name) {
    const QString cacheKey = schema + QLatin1Char('.') + name.toLower();
    if (auto it = tables_.constFind(cacheKey); it != tables_.constEnd()) return it.value();

    auto info = std::make_shared<TableInfo>();
    info->schema = schema;
    {
        Statement st(db_, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE")
                              .arg(quoteId(schema)));
        st.bind(1, name);
        if (!st.step()) return nullptr;
        info->name = st.value(0).toString();
    }
    info->qualifiedName = quoteId(schema) + QLatin1Char('.') + quoteId(info->name);
    {
        Statement st(db_, QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteId(schema), quoteId(info->name)));
        while (st.step()) {
            ColumnInfo c;
            c.name = st.value(1).toString();
            const QString decl = st.value(2).toString();
            c.type = columnTypeOf(decl);
            c.size = c.type == ColumnType::Text ? declaredSize(decl) : 0;
            c.notNull = st.int64(3) != 0;
            c.defaultValue = parseDefault(st.value(4));
            info->columnByName.insert(c.name.toLower(), int(info->columns.size()));
            info->columnByExactName.insert(c.name, int(info->columns.size()));
            info->columns.push_back(c);
        }
    }
    for (const ColumnInfo& c : info->columns) {
        QVariant d = c.defaultValue;
        if (d.isValid() && c.type == ColumnType::Boolean) d = d.toBool();
        else if (d.isValid() && (c.type == ColumnType::Real || c.type == ColumnType::Date)) d = d.toDouble();
        info->defaultRow.push_back(d);
    }
    QString select = QStringLiteral("rowid");
    for (const ColumnInfo& c : info->columns) select += QLatin1Char(',') + quoteId(c.name);
    info->selectList = select;
    {
        Statement st(db_, QStringLiteral("PRAGMA %1.index_list(%2)").arg(quoteId(schema), quoteId(info->name)));
        const QString prefix = info->name + QLatin1Char('_');
        while (st.step()) {
            const QString phys = st.value(1).toString();
            if (!phys.startsWith(prefix, Qt::CaseInsensitive)) continue;
            IndexInfo idx;
            idx.physicalName = phys;
            idx.name = phys.mid(prefix.size());
            idx.unique = st.int64(2) != 0;
            info->indexes.push_back(idx);
        }
    }
    for (IndexInfo& idx : info->indexes) {
        Statement st(db_, QStringLiteral("PRAGMA %1.index_info(%2)").arg(quoteId(schema), quoteId(idx.physicalName)));
        while (st.step()) idx.columns.push_back(info->column(st.value(2).toString()));
    }
    tables_.insert(cacheKey, info);
    return info;
}

void Connection::begin() {
    if (!db_) throw DbError(SQLITE_MISUSE, QStringLiteral("no database is open"));
    if (depth_ == 0) {
        try {
            exec(QStringLiteral("BEGIN IMMEDIATE"));
            ++transactionSerial_;
        } catch (const DbError& e) {
            if (e.number() != SQLITE_BUSY && e.number() != SQLITE_LOCKED) throw;
            // Another writer kept the lock for the whole wait: the first write
            // asks again and fails in the caller's guarded operation.
            writeLockPending_ = true;
        }
    } else if (!writeLockPending_) {
        exec(QStringLiteral("SAVEPOINT vk%1").arg(depth_));
    }
    ++depth_;
}

void Connection::requireWriteLock() {
    if (depth_ == 0 || !writeLockPending_) return;
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    ++transactionSerial_;
    writeLockPending_ = false;
    // The savepoints of the levels begun meanwhile.
    for (int level = 1; level < depth_; ++level) exec(QStringLiteral("SAVEPOINT vk%1").arg(level));
}

void Connection::restoreReleasedLocks() {
    // Lock rows removed inside the transaction came back with its rollback.
    for (const LockKey& k : releasedInTrans_) {
        if (held_.count(k)) continue;
        try {
            deleteLockRow(k);
        } catch (const DbError&) {
        }
    }
    releasedInTrans_.clear();
}

void Connection::endPendingLevel() {
    if (--depth_ > 0) return;
    writeLockPending_ = false;
    // Lock rows released meanwhile went at once, outside any transaction.
    releasedInTrans_.clear();
}

static DbError noTransaction() {
    return DbError(errNoTransaction,
                   QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
}

void Connection::commit() {
    if (depth_ == 0) throw noTransaction();
    if (writeLockPending_) {
        // Nothing was written: there is nothing to commit.
        endPendingLevel();
        return;
    }
    if (depth_ > 1) {
        exec(QStringLiteral("RELEASE vk%1").arg(depth_ - 1));
        --depth_;
        return;
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A COMMIT refused (a reader kept the file past the busy wait, a full
        // disk) leaves SQLite's transaction open: roll it back, so that the
        // failure leaves the files as before and no transaction behind.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        depth_ = 0;
        restoreReleasedLocks();
        throw;
    }
    releasedInTrans_.clear();
    depth_ = 0;
}

void Connection::rollback() {
    if (depth_ == 0) throw noTransaction();
    if (writeLockPending_) {
        endPendingLevel();
        return;
    }
    if (depth_ == 1) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        depth_ = 0;
        restoreReleasedLocks();
        return;
    }
    exec(QStringLiteral("ROLLBACK TO vk%1").arg(depth_ - 1));
    exec(QStringLiteral("RELEASE vk%1").arg(depth_ - 1));
    --depth_;
}

// A run is one program under one name: a second workspace that a program
// opens under another user's name (as a test of two operators does) holds
// its locks apart from the first.
bool Connection::holderIsMe(const Holder& h) const {
    return h.pid == pid_ && h.started == stamp_ && h.user == user_ && h.computer == computer_;
}

bool Connection::holderAlive(const Attached& a, const Holder& h) const {
    return livenessFileHeld(livenessFilePath(a.folder, h.pid, h.started));
}

bool Connection::readHolder(const LockKey& key, Holder& out) {
    try {
        Statement& st = statement(QStringLiteral("SELECT user_name, computer, pid, started FROM %1.%2 WHERE table_name=? AND row_key=?")
                                      .arg(quoteId(key.schema), kLockTable));
        st.bind(1, key.table.toLower());
        st.bind(2, key.rowid);
        const bool found = st.step();
        if (found) {
            out.user = st.value(0).toString();
            out.computer = st.value(1).toString();
            out.pid = st.int64(2);
            out.started = st.int64(3);
        }
        st.reset();
        return found;
    } catch (const DbError& e) {
        // No lock table yet: nobody has ever locked a row of this file.
        if (e.number() == errUnknownTable) return false;
        throw;
    }
}

void Connection::deleteLockRow(const LockKey& key) {
    exec(QStringLiteral("DELETE FROM %1.%2 WHERE table_name=? AND row_key=? AND pid=? AND started=?")
             .arg(quoteId(key.schema), kLockTable),
         {key.table.toLower(), key.rowid, pid_, stamp_});
}

static DbError lockedBy(const QString& user, const QString& computer) {
    return DbError(errLocked,
                   QStringLiteral("Couldn't update; currently locked by user %1 on machine %2").arg(user, computer));
}

void Connection::checkLock(const LockKey& key) {
    Attached* a = attachedBySchema(key.schema);
    if (!a) return;
    Holder h;
    if (readHolder(key, h) && !holderIsMe(h) && holderAlive(*a, h)) throw lockedBy(h.user, h.computer);
}

bool Connection::writeLockRow(const Attached& a, const LockKey& key) {
    // One statement, so one file: it takes the row when it is free, ours, or
    // left by a run that has ended, and changes nothing otherwise.
    Statement& st = statement(
        QStringLiteral("INSERT INTO %1.%2 (table_name, row_key, user_name, computer, pid, started, taken_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (table_name, row_key) DO UPDATE SET "
                       "user_name = excluded.user_name, computer = excluded.computer, pid = excluded.pid, "
                       "started = excluded.started, taken_at = excluded.taken_at "
                       "WHERE (%2.pid = excluded.pid AND %2.started = excluded.started AND %2.user_name = excluded.user_name "
                       "AND %2.computer = excluded.computer) "
                       "OR vk_run_ended(?8, %2.pid, %2.started)")
            .arg(quoteId(key.schema), kLockTable));
    st.bindAll({key.table.toLower(), key.rowid, user_, computer_, pid_, stamp_,
                double(QDateTime::currentSecsSinceEpoch()), a.folder});
    st.step();
    st.reset();
    return sqlite3_changes(db_) > 0;
}

bool Connection::acquireLock(const LockKey& key) {
    Attached* a = attachedBySchema(key.schema);
    if (!a) return false;
    if (depth_ > 0) {
        // SQLite's own write lock keeps the others out until the commit.
        requireWriteLock();
        checkLock(key);
        return false;
    }
    // A file opened read-only takes no edit from anybody: no lock is needed.
    if (sqlite3_db_readonly(db_, key.schema.toUtf8().constData()) == 1) return false;
    // Others judge the lock row by this program's liveness file: it must be
    // held before the row that names it is written.
    holdLivenessFileIn(a->folder);
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool taken = false;
        try {
            taken = writeLockRow(*a, key);
        } catch (const DbError& e) {
            if (e.number() != errUnknownTable) throw;
            // The first lock ever taken in this file makes the lock table.
            exec(lockTableSql(key.schema));
            taken = writeLockRow(*a, key);
        }
        if (taken) {
            held_.insert(key);
            return true;
        }
        Holder h;
        if (readHolder(key, h) && !holderIsMe(h) && holderAlive(*a, h)) throw lockedBy(h.user, h.computer);
        // The holder let go between the two statements: try again.
    }
    throw DbError(SQLITE_BUSY, QStringLiteral("database is locked"));
}

void Connection::releaseLock(const LockKey& key) {
    auto it = held_.find(key);
    if (it == held_.end()) return;
    held_.erase(it);
    try {
        deleteLockRow(key);
        if (depth_ > 0) releasedInTrans_.insert(key);
    } catch (const DbError&) {
        // The row stays behind; it is stale once this process has gone.
    }
}

}  // namespace vk::db
