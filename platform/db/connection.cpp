#include "platform/db/connection.h"

#include "platform/core/paths.h"
#include "platform/db/db_error.h"
#include "platform/db/interruption.h"
#include "platform/db/liveness.h"
#include "platform/db/pg_engine.h"
#include "platform/db/probes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QUrl>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <sqlite3.h>
#include <unistd.h>

namespace vk::db {

namespace {

// A new row's values (the declared defaults, typed) and the select list of
// every column after the rowid, once the columns are read.
void completeColumns(TableInfo& info) {
    for (const ColumnInfo& c : info.columns) {
        QVariant d = c.defaultValue;
        if (d.isValid() && c.type == ColumnType::Boolean) d = d.toBool();
        else if (d.isValid() && (c.type == ColumnType::Real || c.type == ColumnType::Date)) d = d.toDouble();
        info.defaultRow.push_back(d);
    }
    QString select = QStringLiteral("rowid");
    for (const ColumnInfo& c : info.columns) select += QLatin1Char(',') + quoteId(c.name);
    info.selectList = select;
}

constexpr int kBusyTimeoutMs = 5000;

// The open connections by their SQLite handle, for the statements' failure
// observer (which runs only when a statement fails).
std::mutex registryMutex;
std::unordered_map<sqlite3*, Connection*>& registry() {
    static auto* r = new std::unordered_map<sqlite3*, Connection*>;
    return *r;
}

DbError busyError() { return DbError(SQLITE_BUSY, QStringLiteral("database is locked")); }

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

// vk_run_ended(folder, pid, stamp, user): 1 when the run that wrote a lock
// row has ended (its liveness file is no longer write-locked by its user),
// whose file then goes too.
void runEnded(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString folder = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QString file = livenessFilePath(folder, sqlite3_value_int64(argv[1]), sqlite3_value_int64(argv[2]));
    const QString user = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[3])));
    const bool ended = !livenessFileHeld(file, user);
    if (ended) removeEndedLivenessFile(file);
    sqlite3_result_int(ctx, ended ? 1 : 0);
}

}  // namespace

Connection::Connection() : busyTimeoutMs_(kBusyTimeoutMs), turns_(std::make_unique<WriteTurns>()) {
    // A file-size limit must fail a write with an error the layer reports,
    // not end the program.
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        Statement::setFailureObserver(&Connection::statementFailed);
        return true;
    }();
    Q_UNUSED(ignored);
    user_ = loginName();
    computer_ = computerName();
    pid_ = qint64(getpid());
    stamp_ = runStamp();
}

void Connection::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (pg_ && pg_->alive()) {
        try {
            pg_->run(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, milliseconds)));
        } catch (const DbError&) {
        }
    }
}

void Connection::statementFailed(sqlite3* db, int rc) {
    Connection* c = nullptr;
    {
        std::lock_guard<std::mutex> guard(registryMutex);
        auto it = registry().find(db);
        if (it != registry().end()) c = it->second;
    }
    if (c) c->noteFailure(rc);
}

void Connection::noteFailure(int rc) {
    if (depth_ == 0 || ending_ || aborted_) return;
    noteFailure(sqliteError(db_, rc));
}

void Connection::noteFailure(const DbError& e) {
    // The server aborts a LockBatch's transaction at its first failure too.
    if (serverBatch_ && !ending_ && !batchError_) batchError_ = e;
    if (depth_ == 0 || ending_ || aborted_) return;
    aborted_ = true;
    abortNumber_ = e.number();
    abortText_ = e.description();
}

void Connection::checkUsable() {
    if (depth_ > 0 && aborted_) throw DbError(abortNumber_, abortText_);
    if (pg_) {
        // Between transactions a session the server has lost is replaced.
        // Its socket is looked at every time, at the cost of one poll: a
        // server restarts in a fifth of a second, so no pause since the last
        // use is short enough to take the session for still open.
        if (depth_ == 0 && !serverBatch_ && !ending_ && !closing_)
            if (!pg_->alive() || !pg_->stillConnected()) renewServerSession();
        // A session gone in the middle: the server has rolled its work back.
        if (!pg_->alive()) throw pg_->errorOf(nullptr);
        return;
    }
    // SQLite may have ended the transaction on its own outside any statement
    // of ours (a failed cache spill): the caller must not go on in autocommit.
    if (depth_ > 0 && db_ && sqlite3_get_autocommit(db_) && !ending_)
        throw DbError(SQLITE_ABORT, QStringLiteral("the transaction was ended by the database engine"));
}

void Connection::setWaitDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
    // A read held to a measure that met no lock, or waited it out, ends the
    // run of cut reads.
    if (!deadline && !waitCut_) cutSince_.reset();
    if (deadline) waitCut_ = false;
    waitDeadline_ = deadline;
}

bool Connection::cutByDeadline(std::chrono::steady_clock::time_point now) {
    // Each read waits for the lock it meets as long as its own measure
    // lets it, whatever the reads before it met; only then is it judged.
    // Reads cut one after another (each within the busy timeout of the
    // last) make one run, from the first's wait: past the busy timeout the
    // lock holds on, and its busy error is told as any other.
    if (!cutSince_ || now - lastCut_ > std::chrono::milliseconds(busyTimeoutMs_)) cutSince_ = waitBegan_;
    lastCut_ = now;
    waitCut_ = now - *cutSince_ < std::chrono::milliseconds(busyTimeoutMs_);
    if (!waitCut_) cutSince_.reset();
    return waitCut_;
}

int Connection::busyCallback(void* self, int count) { return static_cast<Connection*>(self)->onBusy(count); }

// SQLite's wait for another program's lock. Inside a transaction (and in a
// write outside one) every wait draws on the one allowance of the busy
// timeout, the wait for the turn included; a read outside a transaction
// waits the busy timeout on its own.
int Connection::onBusy(int count) {
    probes.tell(&Probes::lockWait, count);
    if (count == 0 && depth_ == 0 && !aloneWrite_) waitLeftMs_ = busyTimeoutMs_;
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50};
    const int delay = count < int(std::size(kDelays)) ? kDelays[count] : 100;
    if (waitLeftMs_ <= 0 || (waitStop_ && waitStop_->stopped())) return 0;
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) waitBegan_ = now;
    if (waitDeadline_ && now >= *waitDeadline_) {
        cutByDeadline(now);
        return 0;
    }
    if (count == 0 && waitInLineToRead(now)) return 1;
    // Slept in short steps when a stop may come: the stop ends the wait
    // within a few milliseconds rather than after it.
    const double ms = std::min<double>(delay, waitLeftMs_);
    auto end = now + std::chrono::microseconds(qint64(ms * 1000));
    if (waitDeadline_) end = std::min(end, *waitDeadline_);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        if (waitStop_ && waitStop_->stopped()) return 0;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(5)));
    }
    waitLeftMs_ -= ms;
    return 1;
}

// A plain read outside a transaction (an opening's among them) waits for the
// write turn in line with our writers, so that one who saves again and
// again cannot keep it out past the busy timeout; it then tries at once,
// the turn held meanwhile. A read apart, which a stop or its measure may
// end, keeps to SQLite's wait. True when the read is to be tried again.
bool Connection::waitInLineToRead(std::chrono::steady_clock::time_point now) {
    if (depth_ > 0 || aloneWrite_ || waitStop_ || waitDeadline_ || turns_->holding()) return false;
    std::vector<QString> readFolders = folders();
    if (!openingFolder_.isEmpty()) readFolders.push_back(openingFolder_);
    if (!turns_->take(readFolders, now + std::chrono::microseconds(qint64(waitLeftMs_ * 1000)))) {
        waitLeftMs_ = 0;
        return false;
    }
    waitLeftMs_ -= std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now).count();
    if (!turns_->holding()) return false;
    holdTurnForRead(*turns_);
    return true;
}

Connection::~Connection() { closeAll(); }

void Connection::setIdentity(const QString& user, const QString& computer) {
    user_ = user;
    computer_ = computer;
    if (pg_ && pg_->alive()) {
        try {
            pg_->run(QStringLiteral("SELECT pg_catalog.set_config('application_name', $1, false)"), {serverSessionName()});
        } catch (const DbError&) {
        }
    }
}

bool Connection::queuesWrites() const { return pg_ && writeTransaction() != 0; }

void Connection::flushQueuedWrites() {
    if (pg_) pg_->flushQueued();
}

Statement& Connection::statement(const QString& key, const std::function<QString()>& sql) {
    checkUsable();
    return lockStatement(key, sql);
}

Statement& Connection::lockStatement(const QString& key, const std::function<QString()>& sql) {
    auto it = statements_.find(key);
    if (it == statements_.end())
        it = statements_.insert(key, pg_ ? std::make_shared<Statement>(pg_.get(), sql(), true)
                                         : std::make_shared<Statement>(db_, sql(), true));
    Statement& st = *it.value();
    st.reset();
    return st;
}

void Connection::exec(const QString& sql, const QVariantList& params) {
    checkUsable();
    execRaw(sql, params);
}

Statement Connection::prepare(const QString& sql) {
    if (pg_) return Statement(pg_.get(), sql);
    return Statement(db_, sql);
}

qint64 Connection::changes() const {
    if (pg_) return pg_->lastChanges;
    return db_ ? sqlite3_changes64(db_) : 0;
}

void Connection::sendAhead(const QString& sql) {
    if (!pg_) return runKept(sql);
    pg_->queue({}, sql.toUtf8(), {}, {}, nullptr);
}

void Connection::runKept(const QString& sql) {
    if (pg_) return execRaw(sql);
    Statement& st = lockStatement(sql, [&sql] { return sql; });
    try {
        while (st.step()) {
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
}

void Connection::execRaw(const QString& sql, const QVariantList& params) {
    Statement st = prepare(sql);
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
static DbError damaged(const QString& path) {
    return DbError(errDamaged, QStringLiteral("The database file '%1' is damaged (database disk image is malformed).").arg(path));
}
// The first read of a file just opened failed: damaged, held by another
// program past the wait (SQLite's busy answer, with the path: it may be
// tried again), or not a database.
static DbError readFailure(const DbError& e, const QString& path) {
    switch (e.number() & 0xff) {
    case SQLITE_CORRUPT: return damaged(path);
    case SQLITE_BUSY: return DbError(SQLITE_BUSY, QStringLiteral("%1 '%2'").arg(e.description(), path));
    default: return badFormat(path);
    }
}
// A file that SQLite could not take: damaged, not a database, or missing
// (or closed to this program); another failure keeps its own words.
static DbError openFailure(const DbError& e, const QString& path) {
    switch (e.number() & 0xff) {
    case SQLITE_CORRUPT: return damaged(path);
    case SQLITE_NOTADB: return badFormat(path);
    case SQLITE_CANTOPEN: return notFound(path);
    default: break;
    }
    if (e.number() == errBadFormat) return badFormat(path);
    return DbError(e.number(), QStringLiteral("%1 '%2'").arg(e.description(), path));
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
    sqlite3_busy_handler(db, &Connection::busyCallback, this);
    sqlite3_extended_result_codes(db, 1);
    {
        std::lock_guard<std::mutex> guard(registryMutex);
        registry()[db] = this;
    }
    sqlite3_create_function_v2(db, "vk_run_ended", 4, SQLITE_UTF8, nullptr, runEnded, nullptr, nullptr, nullptr);
    db_ = db;
    try {
        exec(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
        exec(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
    } catch (const DbError& e) {
        {
            std::lock_guard<std::mutex> guard(registryMutex);
            registry().erase(db_);
        }
        sqlite3_close(db_);
        db_ = nullptr;
        throw readFailure(e, firstFile);
    }
}

QString Connection::attach(const QString& rawPath) {
    if (onServer()) return attachServer(rawPath);
    endReadScope();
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
    // Its first reads wait their turn as any other read does.
    openingFolder_ = a.folder;
    const auto opened = qScopeGuard([this] { openingFolder_.clear(); });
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
            throw openFailure(e, rawPath);
        }
        try {
            exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoteId(a.schema)));
            exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quoteId(a.schema)));
        } catch (const DbError& e) {
            try {
                exec(QStringLiteral("DETACH DATABASE %1").arg(quoteId(a.schema)));
            } catch (const DbError&) {
            }
            throw readFailure(e, rawPath);
        }
    }
    try {
        Statement st(db_, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                         "ORDER BY rowid LIMIT 1")
                              .arg(quoteId(a.schema)));
        if (st.step()) a.someTable = st.value(0).toString();
    } catch (const DbError&) {
        // Its write lock is then taken by its first write.
    }
    files_.push_back(a);
    try {
        sweepMasterJournals();
    } catch (const DbError&) {
        // Left for another time: a journal kept is never unsafe.
    }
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
    endReadScope();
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
    const bool isMain = schema == QLatin1String("main") && !pg_;
    if (!isMain) {
        files_.erase(files_.begin() + (a - files_.data()));
        if (depth_ == 0 && db_) {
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
    // A session gone has let go of its locks; its lock rows only name a
    // holder that has gone.
    if (pg_ && !pg_->alive()) held_.clear();
    for (const LockKey& k : held_) {
        try {
            deleteLockRow(k);
        } catch (const DbError&) {
        }
    }
    held_.clear();
}

std::weak_ptr<StepLimit> Connection::beginTurnLimit(long steps, int ms) {
    turnLimit_ = std::make_shared<StepLimit>(*this, steps, ms);
    return turnLimit_;
}

void Connection::endTurnLimit() { turnLimit_.reset(); }

void Connection::closeAll() {
    turnLimit_.reset();
    if (!db_ && !pg_) return;
    closing_ = true;
    endReadScope();
    if (depth_ > 0) endTransaction();
    releaseAllLocks();
    closing_ = false;
    statements_.clear();
    retired_.reset();
    tables_.clear();
    files_.clear();
    turns_->closeFiles();
    if (pg_) {
        // The session's record locks end with it.
        pg_.reset();
        serverBatch_ = false;
        return;
    }
    {
        std::lock_guard<std::mutex> guard(registryMutex);
        registry().erase(db_);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    nextAlias_ = 2;
}

bool Connection::hasTable(const QString& schema, const QString& name) {
    if (pg_) {
        checkUsable();
        return serverHasTable(schema, name);
    }
    Statement st(db_, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE")
                          .arg(quoteId(schema)));
    st.bind(1, name);
    return st.step();
}

std::shared_ptr<const TableInfo> Connection::table(const QString& schema, const QString& name) {
    // On a server every open looks at the session first: it may be the first
    // action after a restart, and a server that cannot be reached is told at
    // the open (which the screens ask Retry or Cancel about), not at the
    // first read of a table whose description was read before.
    if (pg_) checkUsable();
    const QString cacheKey = schema + QLatin1Char('.') + name.toLower();
    if (auto it = tables_.constFind(cacheKey); it != tables_.constEnd()) return it.value();
    if (pg_) {
        auto info = serverTable(schema, name);
        if (info) tables_.insert(cacheKey, info);
        return info;
    }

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
    completeColumns(*info);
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

std::vector<QString> Connection::folders() const {
    std::vector<QString> out;
    for (const Attached& f : files_) out.push_back(f.folder);
    return out;
}

void Connection::begin(const std::vector<QString>& writes) {
    if (onServer() && depth_ == 0) {
        // The session closed with the last database comes back for this.
        if (!pg_) openServer();
        return serverBegin();
    }
    if (!db_ && !pg_) throw DbError(SQLITE_MISUSE, QStringLiteral("no database is open"));
    if (depth_ == 0) {
        endReadScope();
        ++transactionSerial_;
        aborted_ = false;
        waitLeftMs_ = busyTimeoutMs_;
        depth_ = 1;
        const auto start = std::chrono::steady_clock::now();
        if (!turns_->take(folders(), start + std::chrono::milliseconds(busyTimeoutMs_))) {
            // Begun, but aborted: its first statement, or its commit, says so
            // in the caller's guarded operation.
            const DbError e = busyError();
            aborted_ = true;
            abortNumber_ = e.number();
            abortText_ = e.description();
            return;
        }
        waitLeftMs_ -= std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        try {
            runKept(QStringLiteral("BEGIN"));
            // Nothing is read yet: SQLite's busy handler waits for each lock
            // (the rest of the deadline), however long another program that
            // does not take our turn keeps the file.
            for (const QString& schema : writes) {
                const Attached* a = attachedBySchema(schema);
                if (!a || a->someTable.isEmpty() || isReadOnly(schema)) continue;
                reserve(schema, quoteId(schema) + QLatin1Char('.') + quoteId(a->someTable));
            }
        } catch (const DbError& e) {
            if (!aborted_) {
                aborted_ = true;
                abortNumber_ = e.number();
                abortText_ = e.description();
            }
        }
        return;
    }
    if (!aborted_) {
        try {
            sendAhead(QStringLiteral("SAVEPOINT vk%1").arg(depth_));
        } catch (const DbError&) {
            // Noted as the abort of the whole transaction.
        }
    }
    ++depth_;
}

void Connection::beforeWrite(const QString& schema, const QString& qualifiedTable) {
    checkUsable();
    // On a server the transaction took the company's turn at its start, and
    // the server's row locks do the rest.
    if (depth_ == 0 || pg_) return;
    // A row put into edit inside the transaction is then kept from other
    // writers.
    reserve(schema, qualifiedTable);
}

void Connection::reserve(const QString& schema, const QString& qualifiedTable) {
    const QByteArray name = schema.toUtf8();
    if (sqlite3_txn_state(db_, name.constData()) == SQLITE_TXN_WRITE) return;
    // A write that touches no row takes the file's write lock: a delete,
    // which costs SQLite a fifteenth of an update that sets the rowid.
    Statement& st = statement(QStringLiteral("reserve|") + qualifiedTable, [&] {
        return QStringLiteral("DELETE FROM %1 WHERE 0").arg(qualifiedTable);
    });
    st.step();
    st.reset();
}

Connection::AloneWrite::AloneWrite(Connection& c, const QString& schema) : c_(c) {
    // Inside a transaction, or inside a write alone that holds the turn (a
    // lock row released by a delete), the turn is held already.
    // On a server a statement alone is a transaction of its own: the server
    // keeps it atomic and waits for the rows it needs.
    if (c_.depth_ > 0 || !c_.db_ || c_.aloneWrite_) return;
    c_.endReadScope();
    std::vector<QString> folders;
    if (schema.isEmpty()) {
        folders = c_.folders();
    } else if (const Attached* a = c_.attachedBySchema(schema)) {
        folders.push_back(a->folder);
    }
    c_.waitLeftMs_ = c_.busyTimeoutMs_;
    const auto start = std::chrono::steady_clock::now();
    if (!c_.turns_->take(folders, start + std::chrono::milliseconds(c_.busyTimeoutMs_))) throw busyError();
    c_.waitLeftMs_ -= std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    c_.aloneWrite_ = true;
    taken_ = true;
}

Connection::AloneWrite::~AloneWrite() {
    if (!taken_) return;
    c_.aloneWrite_ = false;
    c_.turns_->release();
}

Connection::ReadScope::ReadScope(Connection& c) : c_(c) {
    const bool outermost = c_.readScopes_ == 0 && c_.depth_ == 0 && c_.db_ && !c_.pg_ && !c_.aloneWrite_ &&
                           sqlite3_get_autocommit(c_.db_);
    // Deferred: the first read takes the read locks, as a read alone would.
    // A BEGIN that fails leaves nothing counted.
    if (outermost) c_.execRaw(QStringLiteral("BEGIN"));
    ++c_.readScopes_;
    if (outermost) c_.readScopeOpen_ = true;
}

Connection::ReadScope::~ReadScope() {
    if (--c_.readScopes_ == 0) c_.endReadScope();
}

void Connection::endReadScope() {
    if (!readScopeOpen_) return;
    readScopeOpen_ = false;
    if (!db_ || sqlite3_get_autocommit(db_)) return;  // the engine has ended it
    // Nothing was written in it: its end only lets the read locks go, and a
    // commit that could not is rolled back instead.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Connection::LockBatch::LockBatch(Connection& c, const QString& schema) : c_(c) {
    if (c_.pg_ && c_.depth_ == 0 && !c_.serverBatch_) {
        // One transaction of the server in the company's turn, as a
        // transaction has it: the rows go in together or not at all.
        c_.exec(QStringLiteral("BEGIN"));
        c_.serverBatch_ = true;
        c_.batchError_.reset();
        open_ = true;
        try {
            c_.takeServerTurn();
        } catch (const DbError&) {
            c_.serverBatch_ = false;
            open_ = false;
            try {
                c_.execRaw(QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
            }
            throw;
        }
        return;
    }
    if (c_.depth_ > 0 || !c_.db_ || c_.aloneWrite_) return;
    turn_.emplace(c_, schema);
    // Deferred: the first lock row takes the write lock of its own file only.
    c_.exec(QStringLiteral("BEGIN"));
    open_ = true;
}

Connection::LockBatch::~LockBatch() {
    if (!open_) return;
    c_.serverBatch_ = false;
    try {
        c_.execRaw(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        // SQLite has ended the transaction on its own.
    }
}

void Connection::LockBatch::commit() {
    if (!open_) return;
    open_ = false;
    c_.serverBatch_ = false;
    if (c_.pg_) {
        // A transaction that a failure has aborted is rolled back by its
        // COMMIT on the server, without an error: said here instead.
        std::optional<DbError> failed;
        failed.swap(c_.batchError_);
        c_.ending_ = true;
        try {
            if (!failed) {
                c_.pg_->run(QStringLiteral("COMMIT"));
                if (c_.pg_->lastStatus != "COMMIT")
                    failed = DbError(SQLITE_ABORT, QStringLiteral("the transaction was ended by the database engine"));
            }
        } catch (const DbError& e) {
            failed = e;
        }
        if (failed) c_.endServerStatementTransaction();
        c_.ending_ = false;
        if (failed) throw *failed;
        return;
    }
    try {
        c_.exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        try {
            c_.execRaw(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
        throw;
    }
}

void Connection::restoreReleasedLocks() {
    // Lock rows removed inside the transaction came back with its rollback.
    // A server session lost meanwhile is not replaced for them: rows that
    // name a holder gone are taken over by the next one to lock the row.
    if (pg_ && !pg_->alive()) releasedInTrans_.clear();
    for (const LockKey& k : releasedInTrans_) {
        if (held_.count(k)) continue;
        try {
            deleteLockRow(k);
        } catch (const DbError&) {
        }
    }
    releasedInTrans_.clear();
}

// Ends the transaction, whatever SQLite has already undone: the ROLLBACK of a
// transaction that SQLite ended on its own fails harmlessly.
void Connection::endTransaction() {
    ending_ = true;
    if (pg_) {
        if (pg_->alive()) {
            try {
                // Whatever the writes still to be answered said, the
                // rollback undoes them.
                pg_->dropQueued();
                pg_->run(QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
                // Lost meanwhile: the server has rolled it back.
            }
        }
    } else {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ending_ = false;
    depth_ = 0;
    aborted_ = false;
    turns_->release();
    if (pg_ && searchPathInTransaction_ && pg_->alive()) {
        try {
            setServerSearchPath();
        } catch (const DbError&) {
        }
    }
    searchPathInTransaction_ = false;
    restoreReleasedLocks();
    if (pg_) flushServerUnlocks();
}

static DbError noTransaction() {
    return DbError(errNoTransaction,
                   QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
}

void Connection::commit() {
    if (depth_ == 0) throw noTransaction();
    if (depth_ > 1) {
        if (!aborted_) {
            try {
                sendAhead(QStringLiteral("RELEASE vk%1").arg(depth_ - 1));
            } catch (const DbError&) {
            }
        }
        --depth_;
        checkUsable();
        return;
    }
    try {
        checkUsable();
    } catch (const DbError&) {
        endTransaction();
        throw;
    }
    try {
        ending_ = true;
        runKept(QStringLiteral("COMMIT"));
        ending_ = false;
        // On the server a COMMIT of a transaction aborted behind our back
        // rolls it back without an error.
        if (pg_ && pg_->lastStatus != "COMMIT")
            throw DbError(SQLITE_ABORT, QStringLiteral("the transaction was ended by the database engine"));
    } catch (const DbError&) {
        // A COMMIT refused (a reader kept the file past the wait, a full
        // disk) may leave SQLite's transaction open: roll it back, so that
        // the failure leaves the files as before and no transaction behind.
        ending_ = false;
        endTransaction();
        throw;
    }
    releasedInTrans_.clear();
    depth_ = 0;
    searchPathInTransaction_ = false;
    turns_->release();
    if (pg_) flushServerUnlocks();
}

void Connection::rollback() {
    if (depth_ == 0) throw noTransaction();
    if (depth_ == 1) {
        endTransaction();
        return;
    }
    if (!aborted_) {
        try {
            execRaw(QStringLiteral("ROLLBACK TO vk%1").arg(depth_ - 1));
            execRaw(QStringLiteral("RELEASE vk%1").arg(depth_ - 1));
        } catch (const DbError&) {
            // Noted as the abort of the whole transaction.
        }
    }
    --depth_;
}

// A run is one program under one name: a second workspace that a program
// opens under another user's name (as a test of two operators does) holds
// its locks apart from the first.
bool Connection::holderIsMe(const Holder& h) const {
    return h.pid == pid_ && h.started == stamp_ && h.user == user_ && h.computer == computer_;
}

bool Connection::holderAlive(const Attached& a, const Holder& h) const {
    return livenessFileHeld(livenessFilePath(a.folder, h.pid, h.started), h.user);
}

bool Connection::readHolder(Attached& a, const LockKey& key, Holder& out) {
    if (a.holderSql.isEmpty())
        a.holderSql = QStringLiteral("SELECT user_name, computer, pid, started FROM %1.%2 WHERE table_name=? AND row_key=?")
                          .arg(quoteId(a.schema), kLockTable);
    try {
        Statement& st = statement(a.holderSql);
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
    AloneWrite turn(*this, key.schema);
    checkUsable();
    runLockStatement(QStringLiteral("lock row delete|") + key.schema, [&] {
        return QStringLiteral("DELETE FROM %1.%2 WHERE table_name=? AND row_key=? AND pid=? AND started=?")
            .arg(quoteId(key.schema), kLockTable);
    }, {key.table.toLower(), key.rowid, pid_, pg_ ? sessionStamp_ : stamp_});
}

qint64 Connection::runLockStatement(const QString& key, const std::function<QString()>& sql, const QVariantList& params) {
    Statement& st = lockStatement(key, sql);
    st.bindAll(params);
    qint64 out = 0;
    try {
        if (st.step()) out = st.int64(0);
    } catch (const DbError&) {
        st.reset();
        throw;
    }
    st.reset();
    return out;
}

static DbError readOnlyError() {
    return DbError(errReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
}

DbError lockedBy(const QString& user, const QString& computer) { return DbError(errLocked, lockedText(user, computer)); }

void Connection::checkLock(const LockKey& key) {
    Attached* a = attachedBySchema(key.schema);
    if (!a) return;
    if (pg_) {
        if (held_.count(key)) return;
        Holder h;
        if (heldPastEnding([&] { return serverLiveHolder(key, h); })) throw lockedBy(h.user, h.computer);
        return;
    }
    Holder h;
    if (readHolder(*a, key, h) && !holderIsMe(h) && holderAlive(*a, h)) throw lockedBy(h.user, h.computer);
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
                       "OR vk_run_ended(?8, %2.pid, %2.started, %2.user_name)")
            .arg(quoteId(key.schema), kLockTable));
    st.bindAll({key.table.toLower(), key.rowid, user_, computer_, pid_, stamp_,
                double(QDateTime::currentSecsSinceEpoch()), a.folder});
    st.step();
    st.reset();
    return sqlite3_changes(db_) > 0;
}

bool Connection::acquireLock(const LockKey& key, RowSeen* seen) {
    Attached* a = attachedBySchema(key.schema);
    if (!a) return false;
    if (pg_) return serverAcquireLock(key, seen);
    // A file this program cannot write (its permissions, read-only media)
    // says so at the edit, before the operator types anything, not first
    // when the change is saved.
    if (isReadOnly(key.schema)) throw readOnlyError();
    if (depth_ > 0) {
        // The transaction's turn and SQLite's write lock keep the others out
        // until it ends.
        beforeWrite(key.schema, quoteId(key.schema) + QLatin1Char('.') + quoteId(key.table));
        checkLock(key);
        return false;
    }
    // Others judge the lock row by this program's liveness file: it must be
    // held before the row that names it is written.
    holdLivenessFileIn(a->folder);
    AloneWrite turn(*this, key.schema);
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
        if (readHolder(*a, key, h) && !holderIsMe(h) && holderAlive(*a, h)) throw lockedBy(h.user, h.computer);
        // The holder let go between the two statements: try again.
    }
    throw DbError(SQLITE_BUSY, QStringLiteral("database is locked"));
}

std::vector<qint64> Connection::acquireLocks(const QString& schema, const QString& table,
                                             const std::vector<qint64>& rows) {
    std::vector<qint64> taken;
    Attached* a = attachedBySchema(schema);
    if (!a || rows.empty()) return taken;
    // Inside a transaction on the server nothing is taken: the rows are
    // checked together first, and one by one (waiting for a holder whose
    // session is ending, naming the holder) only when one is held.
    if (pg_ && depth_ > 0 && serverLocksFree(schema, table, rows)) return taken;
    if (pg_ || depth_ == 0) {
        // Each row its own lock row (or the server's lock): taken in turn.
        std::vector<qint64> ours;  // taken by this call, let go if one is refused
        try {
            for (const qint64 row : rows) {
                const LockKey key{schema, table, row};
                const bool had = held_.count(key) > 0;
                if (!acquireLock(key)) continue;
                taken.push_back(row);
                if (!had) ours.push_back(row);
            }
        } catch (const DbError&) {
            for (const qint64 row : ours) releaseLock({schema, table, row});
            throw;
        }
        return taken;
    }
    // Inside a transaction no lock row is written: as acquireLock does for
    // one row, the file's write lock is taken, then the lock rows of the
    // rows' span are read once and judged as readHolder's would be.
    if (isReadOnly(schema)) throw readOnlyError();
    beforeWrite(schema, quoteId(schema) + QLatin1Char('.') + quoteId(table));
    if (a->holdersSql.isEmpty())
        a->holdersSql = QStringLiteral("SELECT row_key, user_name, computer, pid, started FROM %1.%2 "
                                       "WHERE table_name=? AND row_key BETWEEN ? AND ?")
                            .arg(quoteId(a->schema), kLockTable);
    std::vector<qint64> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::pair<qint64, Holder>> others;  // the rows' lock rows not ours
    try {
        Statement& st = statement(a->holdersSql);
        st.bindAll({table.toLower(), sorted.front(), sorted.back()});
        while (st.step()) {
            const qint64 row = st.int64(0);
            if (!std::binary_search(sorted.begin(), sorted.end(), row)) continue;
            Holder h;
            h.user = st.value(1).toString();
            h.computer = st.value(2).toString();
            h.pid = st.int64(3);
            h.started = st.int64(4);
            if (!holderIsMe(h)) others.emplace_back(row, std::move(h));
        }
        st.reset();
    } catch (const DbError& e) {
        // No lock table yet: nobody has ever locked a row of this file.
        if (e.number() == errUnknownTable) return taken;
        throw;
    }
    if (others.empty()) return taken;
    for (const qint64 row : rows)
        for (const auto& [held, h] : others)
            if (held == row && holderAlive(*a, h)) throw lockedBy(h.user, h.computer);
    return taken;
}

void Connection::releaseLock(const LockKey& key) {
    auto it = held_.find(key);
    if (it == held_.end()) return;
    held_.erase(it);
    // A server session gone: its lock rows name a session nobody has.
    if (pg_ && !pg_->alive()) return;
    try {
        deleteLockRow(key);
        if (depth_ > 0) releasedInTrans_.insert(key);
    } catch (const DbError&) {
        // Inside a transaction the failure has aborted it: its commit is
        // refused and reports it, and on the server the row goes once it
        // has ended. Outside one on the files the row stays behind, stale
        // once this program has gone.
        if (pg_) pendingUnlocks_.insert(key);
    }
}

}  // namespace vk::db

namespace vk::db {

bool Connection::isReadOnly(const QString& schema) const {
    return !pg_ && db_ && sqlite3_db_readonly(db_, schema.toUtf8().constData()) == 1;
}

// A master journal ("<file>-mj…") names, each ending in a NUL byte, the
// rollback journals of the files of one commit. Its committer writes it whole
// and syncs it while holding the write lock of every one of those files, then
// writes its name into each journal; the commit is done the moment the master
// journal is deleted. A killed committer can leave one behind: if it died
// before the master was whole, no journal names it yet; if it died after, the
// journals that name it are hot and SQLite rolls them back (and deletes the
// master when the last is gone) the next time anybody reads their files.
//
// So a master journal is removed here only when
//  - it names at least one file whole, and this connection has every file it
//    names attached, and holds the write lock of all of them (BEGIN
//    IMMEDIATE, which also rolls back any hot journal first): a committer
//    still at work would hold them, so its committer has ended; and
//  - no journal it names still exists and holds its name (such a journal
//    still needs it, and SQLite will clean up itself).
// A master journal that names no file whole, or a file not attached here, or
// whose files are busy, is left alone.
int Connection::sweepMasterJournals() {
    if (!db_ || depth_ > 0 || files_.empty()) return 0;
    std::vector<QString> candidates;
    std::vector<QString> seen;
    for (const Attached& a : files_) {
        if (std::find(seen.begin(), seen.end(), a.folder) != seen.end()) continue;
        seen.push_back(a.folder);
        const QStringList names = QDir(a.folder).entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden);
        for (const QString& n : names) candidates.push_back(a.folder + QLatin1Char('/') + n);
    }
    int removed = 0;
    for (const QString& master : candidates) {
        QFile f(master);
        if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) continue;
        const QByteArray content = f.readAll();
        f.close();
        QList<QByteArray> journals = content.split('\0');
        journals.removeLast();  // what follows the last NUL is no whole name
        if (journals.isEmpty()) continue;
        bool allAttached = true;
        for (const QByteArray& j : journals) {
            const QString journal = QFile::decodeName(j);
            if (!journal.endsWith(QLatin1String("-journal"))) {
                allAttached = false;
                break;
            }
            const QString file = QFileInfo(journal.left(journal.size() - 8)).canonicalFilePath();
            if (file.isEmpty() ||
                std::none_of(files_.begin(), files_.end(), [&](const Attached& a) { return a.path == file; })) {
                allAttached = false;
                break;
            }
        }
        if (!allAttached) continue;
        const int savedTimeout = busyTimeoutMs_;
        busyTimeoutMs_ = std::min(busyTimeoutMs_, 200);
        bool locked = false;
        const auto start = std::chrono::steady_clock::now();
        if (turns_->take(folders(), start + std::chrono::milliseconds(busyTimeoutMs_))) {
            ending_ = true;  // no transaction of a caller: nothing to abort
            waitLeftMs_ = busyTimeoutMs_;
            aloneWrite_ = true;
            locked = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            aloneWrite_ = false;
            ending_ = false;
        }
        busyTimeoutMs_ = savedTimeout;
        if (locked) {
            const QByteArray name = QFile::encodeName(QFileInfo(master).fileName());
            bool needed = false;
            for (const QByteArray& j : journals) {
                QFile journal(QFile::decodeName(j));
                if (journal.open(QIODevice::ReadOnly) && journal.readAll().contains(name)) needed = true;
            }
            if (!needed && QFile::exists(master) && QFile::remove(master)) ++removed;
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        turns_->release();
    }
    return removed;
}

}  // namespace vk::db

// ---- the server engine ---------------------------------------------------------

namespace vk::db {

namespace {

// How long a row held by another run is looked at again before it is
// reported: a program killed a moment ago keeps its session until the
// server has seen it go, which takes the server milliseconds.
constexpr int kEndingSessionMs = 300;
constexpr int kEndingSessionStepMs = 20;

QString serverLockTableSql(const QString& schema) {
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1.%2 ("
               "table_name text NOT NULL, row_key bigint NOT NULL, user_name text, computer text, "
               "pid bigint, started bigint, taken_at double precision, PRIMARY KEY (table_name, row_key))")
        .arg(quoteId(schema), kLockTable);
}

// A lock row `l` on the server is this session's when it names this run and
// this session's stamp (parameters $3 to $6 of every statement that asks).
const QLatin1String kOwnRowSql("(l.user_name = $3 AND l.computer = $4 AND l.pid = $5 AND l.started = $6)");

// The opening of the session's name (serverSessionName) that a lock row
// `l` was written by: its first 24 characters.
const QLatin1String kRowMarkSql(
    "'vorkan ' || pg_catalog.substr(pg_catalog.md5(l.pid::text || ' ' || l.started::text || ' ' || l.user_name || ' ' || "
    "l.computer), 1, 16) || ' '");

// Whether the session a lock row `l` names still works: a session of the
// database that shows the row's mark in its name, of a role that may write
// the lock table, that is one of the company's. Every login reads the
// sessions' names and roles, and no other login can keep a row held by
// taking the name.
const QString kHolderLiveSql =
    QStringLiteral("EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a WHERE a.datname = pg_catalog.current_database() "
                   "AND pg_catalog.substr(a.application_name, 1, 24) = %1 "
                   "AND pg_catalog.has_table_privilege(a.usesysid, l.tableoid, 'UPDATE'))")
        .arg(kRowMarkSql);

QVariant serverDefault(const QString& expr) {
    if (expr.isEmpty()) return QVariant();
    static const QRegularExpression cast(QStringLiteral("::[A-Za-z_. \"]+(\\(\\d+\\))?$"));
    QString t = expr.trimmed();
    for (;;) {
        const QString before = t;
        t.remove(cast);
        t = t.trimmed();
        while (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) t = t.mid(1, t.size() - 2).trimmed();
        if (t == before) break;
    }
    return parseDefault(t);
}

}  // namespace

QString serverLockTable(const QString& schema) { return serverLockTableSql(schema); }

void Connection::connectServer(const QString& conninfo) {
    if (isOpen()) throw DbError(SQLITE_MISUSE, QStringLiteral("close every database before changing the engine"));
    conninfo_ = conninfo.trimmed();
    if (conninfo_.isEmpty()) return;
    try {
        openServer();
    } catch (const DbError&) {
        conninfo_.clear();
        throw;
    }
}

void Connection::openServer() {
    pg_ = std::make_unique<PgLink>(conninfo_, waitStop_);
    setUpServerSession();
}

void Connection::setUpServerSession() {
    pg_->onFailure = [this](const DbError& e) { noteFailure(e); };
    sessionStamp_ = qint64(QRandomGenerator::system()->generate64() >> 2) + 1;
    // What the session's reading and writing depend on was set at its login
    // (PgLink); the wait for another's lock, the name others know the
    // session by, and the path are the workspace's.
    pg_->run(QStringLiteral("SELECT pg_catalog.set_config('lock_timeout', $1, false), "
                            "pg_catalog.set_config('application_name', $2, false)"),
             {QString::number(std::max(1, busyTimeoutMs_)), serverSessionName()});
    setServerSearchPath();
}

// "vorkan", the mark of the session's lock rows (the first 16 digits of the
// MD5 of the process id, the session's stamp, the user and the computer
// that they hold, which kRowMarkSql computes from a row), then the user
// and the computer, which a save waiting for the session's turn names. The
// server keeps 63 bytes of it: only the names may be cut, and that save
// reads them whole from a lock row of the session's where it holds one.
QString Connection::serverSessionName() const {
    const QString mark = QString::fromLatin1(
        QCryptographicHash::hash(QStringLiteral("%1 %2 %3 %4").arg(pid_).arg(sessionStamp_).arg(user_, computer_).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex()
            .left(16));
    return QStringLiteral("vorkan %1 %2@%3").arg(mark, user_, computer_);
}

// Unqualified table names resolve among the open files, as they do among
// the files attached to SQLite; operators and functions in the server's
// catalogue, then in the schema of citext, which compares the codes. No
// other schema: one that other roles may create in ("public", as servers
// before PostgreSQL 15 left it) could hold an operator or a function that
// matches a statement's arguments better than the server's own, and would
// run with this user's rights. A company made before keeps citext in
// "public", which its sessions then still look in. The schema of citext is
// one that the company's owner may trust (attachServer refuses any other).
// The session's own temporary objects come last, named so that none of
// them stands for a table of the company's (unnamed, they would come
// first).
void Connection::setServerSearchPath() {
    QStringList path;
    for (const Attached& f : files_) path << quoteId(f.schema);
    if (!textSchema_.isEmpty() && !path.contains(quoteId(textSchema_))) path << quoteId(textSchema_);
    path << QStringLiteral("pg_temp");
    pg_->run(QStringLiteral("SET search_path = ") + path.join(QLatin1Char(',')));
}

void Connection::renewServerSession() {
    // Throws, the lost session kept, while the server is not back.
    auto fresh = std::make_unique<PgLink>(conninfo_, waitStop_);
    retired_.reset();
    retired_.emplace(Retired{std::move(pg_), std::move(statements_)});
    statements_.clear();
    // The lost session's lock rows name a session the server no longer has:
    // nobody's once its stamp changes.
    pendingUnlocks_.clear();
    pg_ = std::move(fresh);
    const qint64 lostStamp = sessionStamp_;
    setUpServerSession();
    std::vector<LockKey> lost;
    for (auto it = held_.begin(); it != held_.end();) {
        if (retakeServerLock(*it, lostStamp)) {
            ++it;
        } else {
            lost.push_back(*it);
            it = held_.erase(it);
        }
    }
    if (!lost.empty() && onLocksLost) onLocksLost(lost);
}

bool Connection::retakeServerLock(const LockKey& key, qint64 lostStamp) {
    // Our lock row is still there unless another program locked the row
    // while this one was cut off (its lock row replaced ours): then it is
    // this session's.
    return runLockStatement(QStringLiteral("lock row again|") + key.schema, [&] {
        return QStringLiteral("UPDATE %1.%2 AS l SET started = $7 WHERE l.table_name = $1 AND l.row_key = $2 AND %3 RETURNING 1")
            .arg(quoteId(key.schema), kLockTable, kOwnRowSql);
    }, {key.table.toLower(), key.rowid, user_, computer_, pid_, lostStamp, sessionStamp_}) == 1;
}

QString Connection::attachServer(const QString& rawPath) {
    const QString schema = QFileInfo(rawPath).completeBaseName().toLower();
    if (schema.isEmpty()) throw notFound(rawPath);
    if (!pg_) openServer();
    else checkUsable();
    for (Attached& a : files_)
        if (a.schema == schema) {
            ++a.handles;
            return a.schema;
        }
    // On a server a schema may be opened inside a transaction (one that made
    // it); the search path set then is put back if the transaction is
    // rolled back, with the server's own.
    if (depth_ > 0) searchPathInTransaction_ = true;
    // In one round trip: whether the schema is there, whether it is a
    // company's (made with its table of record locks), whether the
    // database compares codes as the files do (a company restored into
    // another database would not), the schema of citext, and the first of
    // what the sessions would trust (citext, its schema, the schemas on the
    // path, this one included, and all in them) that the company's owner
    // does not hold, or that another role may create in; the owner is read
    // as the making reads it. Nothing is made here: what is not a company,
    // or not one that may be trusted, is left as it was.
    // The company's schemas: those opened, this one, and those named as the
    // company's.
    QStringList company;
    for (const Attached& f : files_) company << f.schema;
    company << schema;
    for (const QString& s : companySchemas_)
        if (!company.contains(s.toLower())) company << s.toLower();
    {
        const CompanyCheck check{QStringLiteral("pg_catalog.string_to_array($2::text, '/')"),
                                 QStringLiteral("pg_catalog.string_to_array($3::text, '/')"),
                                 QStringLiteral("pg_catalog.string_to_array($4::text, '/')")};
        Statement st(pg_.get(),
                     QStringLiteral("SELECT (n.oid IS NOT NULL)::int, CASE WHEN pg_catalog.has_schema_privilege(n.oid, 'USAGE') "
                                    "THEN (to_regclass(quote_ident($1::text) || '.%1') IS NOT NULL)::int END, "
                                    "%2, t.nspname::text, u.* "
                                    "FROM pg_database d LEFT JOIN pg_namespace n ON n.nspname = $1::text "
                                    "LEFT JOIN LATERAL (SELECT x.nspname FROM pg_catalog.pg_extension e "
                                    "JOIN pg_catalog.pg_namespace x ON x.oid = e.extnamespace WHERE e.extname = 'citext') t ON true "
                                    "LEFT JOIN LATERAL (%3) u ON true "
                                    "WHERE d.datname = current_database()")
                         .arg(kLockTable, kTextOrderColumns, untrustedHoldingSql(check)));
        st.bind(1, schema);
        // File names hold no "/", nor do the names of the program's objects.
        st.bind(2, company.join(QLatin1Char('/')));
        st.bind(3, companyTables_.join(QLatin1Char('/')));
        st.bind(4, companyMade_.join(QLatin1Char('/')));
        if (!st.step() || st.int64(0) == 0) throw notFound(rawPath);
        if (auto refusal = wrongCollation(TextOrder::of(st, 2))) throw *refusal;
        if (const auto untrusted = UntrustedHolding::of(st, 8)) throw untrusted->refusal(serverPlace(conninfo_));
        if (st.value(1).isNull()) {
            // A member of the schema's holder that does not inherit its
            // rights (NOINHERIT) is told how to work as the holder in this
            // database alone: inheriting them (ALTER ROLE … INHERIT, or a
            // membership WITH INHERIT) would give it every membership's
            // rights, or the holder's, in every database of the server.
            Statement m(pg_.get(),
                        QStringLiteral("SELECT pg_catalog.pg_get_userbyid(n.nspowner)::text, "
                                       "pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(n.nspowner)::text), CURRENT_USER::text, "
                                       "pg_catalog.quote_ident(CURRENT_USER::text), "
                                       "pg_catalog.quote_ident(pg_catalog.current_database()::text) "
                                       "FROM pg_catalog.pg_namespace n WHERE n.nspname = $1::text "
                                       "AND pg_catalog.pg_has_role(n.nspowner, 'MEMBER') AND NOT pg_catalog.pg_has_role(n.nspowner, 'USAGE')"));
            m.bind(1, schema);
            if (m.step())
                throw DbError(errNoPermission,
                              QStringLiteral("L'utente %1 è membro dell'utente %2, a cui appartiene lo schema %3, ma non ne "
                                             "eredita i diritti, e senza di essi non può usare la ditta: un amministratore del "
                                             "server gli faccia assumere l'utente %2 nelle sessioni di questo database "
                                             "soltanto (ALTER ROLE %4 IN DATABASE %5 SET role = %6).")
                                  .arg(m.value(2).toString(), m.value(0).toString(), schema, m.value(3).toString(),
                                       m.value(4).toString(), m.value(1).toString()));
            // A schema closed to this user: the server's own refusal.
            pg_->scalar(QStringLiteral("SELECT to_regclass(quote_ident($1::text) || '.%1')::text").arg(kLockTable), {schema});
        }
        if (st.int64(1) == 0)
            throw DbError(errBadFormat, QStringLiteral("Lo schema %1 del %2 non è un archivio della ditta.")
                                            .arg(schema, serverPlace(conninfo_)));
        textSchema_ = st.value(7).toString();
    }
    Attached a;
    a.path = rawPath;
    a.schema = schema;
    a.handles = 1;
    files_.push_back(a);
    setServerSearchPath();
    return schema;
}

bool Connection::serverHasTable(const QString& schema, const QString& name) {
    return !pg_->scalar(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                       "WHERE n.nspname = $1::text AND c.relname = lower($2::text) AND c.relkind = 'r'"),
                        {schema, name})
                .isNull();
}

std::shared_ptr<const TableInfo> Connection::serverTable(const QString& schema, const QString& name) {
    auto info = std::make_shared<TableInfo>();
    info->schema = schema;
    qlonglong oid = 0;
    {
        Statement st(pg_.get(), QStringLiteral("SELECT c.oid::bigint, pg_catalog.obj_description(c.oid, 'pg_class') FROM pg_class c "
                                               "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                               "WHERE n.nspname = $1::text AND c.relname = lower($2::text) AND c.relkind = 'r'"));
        st.bind(1, schema);
        st.bind(2, name);
        if (!st.step()) return nullptr;
        oid = st.int64(0);
        info->name = st.value(1).toString();
        if (info->name.isEmpty()) info->name = name;
    }
    info->qualifiedName = quoteId(schema) + QLatin1Char('.') + quoteId(info->name);
    {
        Statement st(pg_.get(),
                     QStringLiteral("SELECT a.attname::text, pg_catalog.col_description(a.attrelid, a.attnum), a.attnotnull::int, "
                                    "pg_get_expr(d.adbin, d.adrelid), format_type(a.atttypid, a.atttypmod) "
                                    "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                                    "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'rowid' "
                                    "ORDER BY a.attnum"));
        st.bind(1, oid);
        while (st.step()) {
            ColumnInfo c;
            // The declared name and type, kept by the schema's translation.
            const QString comment = st.value(1).toString();
            const int blank = comment.indexOf(QLatin1Char(' '));
            QString decl;
            if (blank > 0) {
                c.name = comment.left(blank);
                decl = comment.mid(blank + 1);
            } else {
                c.name = st.value(0).toString();
                decl = st.value(4).toString();
            }
            c.type = columnTypeOf(decl);
            c.size = c.type == ColumnType::Text ? declaredSize(decl) : 0;
            c.notNull = st.int64(2) != 0;
            c.defaultValue = serverDefault(st.value(3).toString());
            info->columnByName.insert(c.name.toLower(), int(info->columns.size()));
            info->columnByExactName.insert(c.name, int(info->columns.size()));
            info->columns.push_back(c);
        }
    }
    completeColumns(*info);
    // The row's version comes last, so that an edit can tell whether the row
    // changed between its read and its lock (see RowSeen).
    info->selectList += QStringLiteral(",xmin");
    {
        Statement st(pg_.get(),
                     QStringLiteral("SELECT pg_catalog.obj_description(ix.indexrelid, 'pg_class'), ix.indisunique::int, "
                                    "pg_catalog.array_to_string(ARRAY(SELECT a.attname FROM pg_catalog.unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(n, o) "
                                    "JOIN pg_attribute a ON a.attrelid = ix.indrelid AND a.attnum = k.n ORDER BY k.o), ',') "
                                    "FROM pg_index ix WHERE ix.indrelid = $1::oid ORDER BY ix.indexrelid"));
        st.bind(1, oid);
        const QString prefix = info->name + QLatin1Char('_');
        while (st.step()) {
            const QString phys = st.value(0).toString();
            if (!phys.startsWith(prefix, Qt::CaseInsensitive)) continue;
            IndexInfo idx;
            idx.physicalName = phys;
            idx.name = phys.mid(prefix.size());
            idx.unique = st.int64(1) != 0;
            for (const QString& col : st.value(2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                idx.columns.push_back(info->column(col));
            info->indexes.push_back(idx);
        }
    }
    return info;
}

void Connection::serverBegin() {
    // A session the server has lost since the last action is replaced
    // before the transaction starts on it; one that cannot be (the server
    // not back yet) begins the transaction aborted with its reason.
    std::optional<DbError> unusable;
    try {
        checkUsable();
    } catch (const DbError& e) {
        unusable = e;
    }
    ++transactionSerial_;
    aborted_ = false;
    depth_ = 1;
    try {
        if (unusable) throw *unusable;
        // Sent ahead, to go with the transaction's first statement in one
        // round trip: a turn not had within the wait fails that statement.
        sendAhead(QStringLiteral("BEGIN"));
        if (!files_.empty()) sendAhead(serverTurnSql());
    } catch (const DbError& e) {
        // Begun, but aborted: its first statement, or its commit, says so.
        if (!aborted_) {
            aborted_ = true;
            abortNumber_ = e.number();
            abortText_ = e.description();
        }
    }
}

// The company's turn among writers on the server: the lock tables of the
// open schemas, in one order for every session, in a mode that only one
// transaction holds at a time and that neither reading nor writing their
// rows waits for. Only a role that may write a table (one of the
// company's) can take it there: a role that may not writes nothing that
// needs it. Waits at most the busy timeout (the session's lock_timeout),
// and a turn not had names the session that holds it, or the prepared
// transaction that does (one of a session that took the turn and then
// prepared its transaction: it holds the turn past the session's end and
// the server's restarts) with the statement that ends it (PgLink::errorOf
// reads them).
QString Connection::serverTurnSql() const {
    QStringList schemas;
    for (const Attached& f : files_) schemas << f.schema;
    schemas.sort();
    QStringList tables;
    for (const QString& schema : schemas) tables << serverLiteral(quoteId(schema) + QLatin1Char('.') + kLockTable);
    return QStringLiteral(
               "DO $vk_turn$DECLARE t text; role text; name text; whole text; holder text; ending text; "
               "BEGIN FOREACH t IN ARRAY ARRAY[%1] LOOP "
               "IF pg_catalog.has_table_privilege(t, 'UPDATE') THEN "
               "EXECUTE 'LOCK TABLE ' || t || ' IN SHARE UPDATE EXCLUSIVE MODE'; END IF; END LOOP; "
               "EXCEPTION WHEN lock_not_available THEN "
               "SELECT a.usename, a.application_name INTO role, name "
               "FROM pg_catalog.pg_locks k JOIN pg_catalog.pg_stat_activity a ON a.pid = k.pid "
               "WHERE k.locktype = 'relation' AND k.granted AND k.mode = 'ShareUpdateExclusiveLock' "
               "AND k.relation = ANY (ARRAY[%1]::pg_catalog.regclass[]) LIMIT 1; "
               // The server keeps 63 bytes of a session's name, and may have
               // cut the user and the computer: whole in a lock row of the
               // session's (of the same mark), when it holds one.
               "IF name LIKE 'vorkan %' THEN FOREACH t IN ARRAY ARRAY[%1] LOOP "
               "IF pg_catalog.has_table_privilege(t, 'SELECT') THEN "
               "EXECUTE 'SELECT l.user_name || ''@'' || l.computer FROM ' || t || ' l WHERE ' || %2 || "
               "' = pg_catalog.substr($1, 1, 24) LIMIT 1' INTO whole USING name; "
               "IF whole IS NOT NULL THEN name := pg_catalog.substr(name, 1, 24) || whole; EXIT; END IF; END IF; "
               "END LOOP; END IF; "
               "holder := pg_catalog.concat_ws(E'\\n', role, name); "
               "IF holder = '' THEN holder := NULL; END IF; "
               "IF holder IS NULL THEN "
               "SELECT p.owner::text, pg_catalog.format('ROLLBACK PREPARED %L', p.gid) INTO holder, ending "
               "FROM pg_catalog.pg_locks k JOIN pg_catalog.pg_locks x ON x.virtualtransaction = k.virtualtransaction "
               "AND x.locktype = 'transactionid' JOIN pg_catalog.pg_prepared_xacts p ON p.transaction = x.transactionid "
               "WHERE k.pid IS NULL AND k.locktype = 'relation' AND k.granted AND k.mode = 'ShareUpdateExclusiveLock' "
               "AND k.relation = ANY (ARRAY[%1]::pg_catalog.regclass[]) LIMIT 1; END IF; "
               "RAISE lock_not_available USING MESSAGE = 'database is locked', DETAIL = COALESCE(holder, ''), "
               "HINT = COALESCE(ending, ''); "
               "END$vk_turn$")
        .arg(tables.join(QStringLiteral(", ")), serverLiteral(kRowMarkSql));
}

// Waits for the company's turn, held until the transaction ends.
void Connection::takeServerTurn() {
    if (!files_.empty()) pg_->run(serverTurnSql());
}

// Asks `held` again, for a moment, while it says that a row is held: by a
// run whose session is ending, it is free within it.
bool Connection::heldPastEnding(const std::function<bool()>& held) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndingSessionMs);
    for (;;) {
        // Inside a transaction the server reads the sessions once, unless
        // told to read them anew.
        sendAhead(QStringLiteral("SELECT pg_catalog.pg_stat_clear_snapshot()"));
        if (!held()) return false;
        if (std::chrono::steady_clock::now() >= end) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kEndingSessionStepMs));
    }
}

// The user and computer of another session that holds the row, if one does
// and still works.
bool Connection::serverLiveHolder(const LockKey& key, Holder& out) {
    Statement& st = lockStatement(QStringLiteral("lock holder|") + key.schema, [&] {
        return QStringLiteral("SELECT l.user_name, l.computer FROM %1.%2 l WHERE l.table_name = $1 AND l.row_key = $2 "
                              "AND NOT %3 AND %4")
            .arg(quoteId(key.schema), kLockTable, kOwnRowSql, kHolderLiveSql);
    });
    st.bindAll({key.table.toLower(), key.rowid, user_, computer_, pid_, sessionStamp_});
    bool found = false;
    try {
        found = st.step();
        if (found) {
            out.user = st.value(0).toString();
            out.computer = st.value(1).toString();
        }
    } catch (const DbError&) {
        st.reset();
        throw;
    }
    st.reset();
    return found;
}

bool Connection::serverLocksFree(const QString& schema, const QString& table, const std::vector<qint64>& rows) {
    QStringList numbers;
    for (const qint64 row : rows)
        if (!held_.count({schema, table, row})) numbers << QString::number(row);
    if (numbers.isEmpty()) return true;
    checkUsable();
    sendAhead(QStringLiteral("SELECT pg_catalog.pg_stat_clear_snapshot()"));
    return runLockStatement(QStringLiteral("locks held|") + schema, [&] {
        return QStringLiteral("SELECT count(*) FROM %1.%2 l WHERE l.table_name = $1 AND l.row_key = ANY ($2::bigint[]) "
                              "AND NOT %3 AND %4")
            .arg(quoteId(schema), kLockTable, kOwnRowSql, kHolderLiveSql);
    }, {table.toLower(), QLatin1Char('{') + numbers.join(QLatin1Char(',')) + QLatin1Char('}'), user_, computer_, pid_,
        sessionStamp_}) == 0;
}

// This session's lock row for the row, written unless another session that
// still works holds it: true when written. With `seen`, `unchanged` says
// whether the row is still at the version read: a statement that begins
// once the lock row is written sees every change committed before its
// holder let it go.
bool Connection::writeServerLockRow(const LockKey& key, const RowSeen* seen, bool& unchanged) {
    Statement& st = lockStatement(QStringLiteral("lock row|") + key.schema, [&] {
        return QStringLiteral("INSERT INTO %1.%2 AS l (table_name, row_key, user_name, computer, pid, started, taken_at) "
                              "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (table_name, row_key) DO UPDATE SET "
                              "user_name = EXCLUDED.user_name, computer = EXCLUDED.computer, pid = EXCLUDED.pid, "
                              "started = EXCLUDED.started, taken_at = EXCLUDED.taken_at WHERE %3 OR NOT %4 RETURNING 1")
            .arg(quoteId(key.schema), kLockTable, kOwnRowSql, kHolderLiveSql);
    });
    st.bindAll({key.table.toLower(), key.rowid, user_, computer_, pid_, sessionStamp_,
                double(QDateTime::currentSecsSinceEpoch())});
    auto taken = std::make_shared<qint64>(0);
    st.queue(taken);
    if (!seen || seen->version == 0) {
        pg_->flushQueued();
        return *taken == 1;
    }
    // A row gone gives no version.
    const QString table = quoteId(key.schema) + QLatin1Char('.') + quoteId(key.table.toLower());
    const qint64 now = runLockStatement(QStringLiteral("row version|") + table, [&] {
        return QStringLiteral("SELECT xmin::text::bigint FROM %1 WHERE rowid = $1").arg(table);
    }, {key.rowid});
    unchanged = now != 0 && now == seen->version;
    return *taken == 1;
}

// A row's lock on the server is its lock row, held while the session that
// wrote it works: the server ends a session the moment the program has
// closed, been killed or cut off.
bool Connection::serverAcquireLock(const LockKey& key, RowSeen* seen) {
    if (depth_ > 0) {
        // The transaction holds the company's turn until it ends: only
        // another user's lock taken before it can stand in the way.
        checkLock(key);
        return false;
    }
    if (held_.count(key)) return true;
    const bool own = !serverBatch_;
    if (own) {
        exec(QStringLiteral("BEGIN"));
        try {
            takeServerTurn();
        } catch (const DbError&) {
            endServerStatementTransaction();
            throw;
        }
    } else {
        // Inside a batch the write goes in a savepoint of its own: a row
        // not had then leaves the batch as it was (as a lock refused in a
        // file's batch does), and the session free to ask who holds it.
        sendAhead(QStringLiteral("SAVEPOINT vk_lock"));
    }
    const std::optional<DbError> batchBefore = batchError_;
    try {
        bool unchanged = false;
        if (heldPastEnding([&] { return !writeServerLockRow(key, seen, unchanged); })) {
            Holder h;
            if (Attached* a = attachedBySchema(key.schema)) readHolder(*a, key, h);
            throw lockedBy(h.user, h.computer);
        }
        if (own) pg_->run(QStringLiteral("COMMIT"));
        else sendAhead(QStringLiteral("RELEASE SAVEPOINT vk_lock"));
        if (seen) seen->unchanged = unchanged;
    } catch (const DbError& e) {
        if (own) {
            endServerStatementTransaction();
        } else {
            try {
                pg_->dropQueued();
                pg_->run(QStringLiteral("ROLLBACK TO SAVEPOINT vk_lock"));
                pg_->run(QStringLiteral("RELEASE SAVEPOINT vk_lock"));
                batchError_ = batchBefore;
            } catch (const DbError&) {
                // The session gone, or the batch failed before: as it is.
                throw e;
            }
        }
        if (e.number() == errBusy) throwIfPreparedHolds(key);
        throw;
    }
    held_.insert(key);
    return true;
}

// A lock row not had within the wait, once the write that waited is
// undone: a prepared transaction that holds that row, which no session's
// name tells, is named with the statement that ends it. The row may be one
// it inserted, which no other transaction sees: it is told by a write of
// the same row that waits for it apart, never committed.
void Connection::throwIfPreparedHolds(const LockKey& key) {
    const QString table = quoteId(key.schema) + QLatin1Char('.') + kLockTable;
    const std::optional<QString> holder = preparedHolderOfRow(
        *pg_, conninfo_,
        QStringLiteral("INSERT INTO %1 AS l (table_name, row_key) VALUES ($1, $2::bigint) "
                       "ON CONFLICT (table_name, row_key) DO UPDATE SET taken_at = l.taken_at")
            .arg(table),
        {key.table.toLower(), QString::number(key.rowid)}, std::max(busyTimeoutMs_, 2000));
    if (!holder) return;
    throw DbError(errBusy, preparedHolderText(holder->section(QLatin1Char('\n'), 0, 0), QStringLiteral("un record della ditta"),
                                              holder->section(QLatin1Char('\n'), 1)));
}

void Connection::endServerStatementTransaction() {
    if (!pg_->alive()) return;
    pg_->dropQueued();
    try {
        pg_->run(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
    }
}

// Lock rows whose delete failed (inside a transaction that failed): gone
// once it has ended.
void Connection::flushServerUnlocks() {
    std::set<LockKey> keys;
    keys.swap(pendingUnlocks_);
    if (!pg_ || !pg_->alive()) return;
    for (const LockKey& k : keys) {
        if (held_.count(k)) continue;
        try {
            deleteLockRow(k);
        } catch (const DbError&) {
        }
    }
}

}  // namespace vk::db
