#include "platform/db/statement.h"

#include "platform/db/db_error.h"
#include "platform/db/pg_engine.h"
#include "platform/db/write_turn.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace vk::db {

namespace {
Statement::FailureObserver failureObserver = nullptr;
}

void Statement::setFailureObserver(FailureObserver observer) { failureObserver = observer; }

ColumnType columnTypeOf(const QString& declaredType) {
    const QString t = declaredType.trimmed().toUpper();
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("TEXT")) ||
        t.startsWith(QLatin1String("CHAR")))
        return ColumnType::Text;
    if (t.startsWith(QLatin1String("BOOL"))) return ColumnType::Boolean;
    if (t.startsWith(QLatin1String("DATE"))) return ColumnType::Date;
    if (t.startsWith(QLatin1String("INT"))) return ColumnType::Integer;
    if (t.startsWith(QLatin1String("REAL")) || t.startsWith(QLatin1String("DOUBLE")) ||
        t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("NUMERIC")))
        return ColumnType::Real;
    return ColumnType::Other;
}

QString quoteId(const QString& name) {
    if (!name.contains(QLatin1Char('"'))) return QLatin1Char('"') + name + QLatin1Char('"');
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringView rightTrimmedView(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return text.left(n);
}

QVariant exactText(const QString& text) { return QVariant::fromValue(ExactText{text, {}}); }

QVariant exactText(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    // Bytes that come back the same from their text need not be kept.
    if (text.toUtf8() == bytes) return exactText(text);
    return QVariant::fromValue(ExactText{text, bytes.isNull() ? QByteArray("") : bytes});
}

namespace {

int compareLengths(qsizetype a, qsizetype b) { return a < b ? -1 : b < a ? 1 : 0; }

int compareBytes(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::min(a.size(), b.size());
    if (const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0) return c < 0 ? -1 : 1;
    return compareLengths(a.size(), b.size());
}

// SQLite's NOCASE: the letters A to Z taken as a to z, and the comparison
// of the bytes stopped at a NUL the two texts share in the same place, past
// which only their lengths count (so "a\0b" and "A\0c" tie, and come
// before "a\0bc"). The raw bytes are compared first, so texts already
// folded cost a plain comparison.
int compareNoCase(const QByteArray& a, const QByteArray& b) {
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
    const char *x = a.constData(), *y = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    int c = 0;
    while (i < n) {
        i = std::mismatch(x + i, x + n, y + i).first - x;
        if (i == n) break;
        if (const int d = fold(static_cast<unsigned char>(x[i])) - fold(static_cast<unsigned char>(y[i]))) {
            c = d < 0 ? -1 : 1;
            break;
        }
        ++i;
    }
    // A NUL in the part found alike is in both texts there.
    if (c == 0 || (i > 0 && std::memchr(x, 0, size_t(i)))) return compareLengths(a.size(), b.size());
    return c;
}

// A whole number against a double, exactly (as SQLite compares them): the
// double's whole part first, then its fraction; NaN after every number.
int compareIntegerReal(qint64 i, double r) {
    if (std::isnan(r)) return -1;
    if (r < -9223372036854775808.0) return 1;
    if (r >= 9223372036854775808.0) return -1;
    const qint64 y = qint64(r);
    if (i < y) return -1;
    if (i > y) return 1;
    const double s = double(i);
    return s < r ? -1 : s > r ? 1 : 0;
}

int compareReal(double a, double b) {
    const bool x = std::isnan(a), y = std::isnan(b);
    if (x || y) return x == y ? 0 : x ? 1 : -1;
    return a < b ? -1 : b < a ? 1 : 0;
}

int rank(StoredValue::Kind k) {
    switch (k) {
    case StoredValue::Kind::Null: return 0;
    case StoredValue::Kind::Integer:
    case StoredValue::Kind::Real: return 1;
    case StoredValue::Kind::Text: return 2;
    case StoredValue::Kind::Blob: return 3;
    }
    return 0;
}

}  // namespace

int compareStored(const StoredValue& a, const StoredValue& b, bool foldAscii) {
    using K = StoredValue::Kind;
    const int ra = rank(a.kind), rb = rank(b.kind);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (a.kind) {
    case K::Null: return 0;
    case K::Integer:
        if (b.kind == K::Integer) return a.integer < b.integer ? -1 : b.integer < a.integer ? 1 : 0;
        return compareIntegerReal(a.integer, b.real);
    case K::Real:
        if (b.kind == K::Integer) return -compareIntegerReal(b.integer, a.real);
        return compareReal(a.real, b.real);
    case K::Text: return foldAscii ? compareNoCase(a.bytes, b.bytes) : compareBytes(a.bytes, b.bytes);
    case K::Blob: return compareBytes(a.bytes, b.bytes);
    }
    return 0;
}

QVariant boundStored(const StoredValue& v) {
    switch (v.kind) {
    case StoredValue::Kind::Null: return QVariant();
    case StoredValue::Kind::Integer: return QVariant(qlonglong(v.integer));
    case StoredValue::Kind::Real: return QVariant(v.real);
    case StoredValue::Kind::Text: return exactText(v.bytes);
    case StoredValue::Kind::Blob: return QVariant(v.bytes.isNull() ? QByteArray("") : v.bytes);
    }
    return QVariant();
}

QString rightTrimmed(const QString& text) {
    const QStringView kept = rightTrimmedView(text);
    return kept.size() == text.size() ? text : kept.toString();
}

Statement::Statement(sqlite3* db, const QString& sql, bool persistent) : db_(db) {
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    endReadTurn();
    if (rc != SQLITE_OK) {
        DbError e = sqliteError(db, rc);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw e;
    }
    bound_.assign(size_t(sqlite3_bind_parameter_count(stmt_)), false);
}

// The server side of a statement: its text in the server's dialect, the
// parameters as text, and the rows of its last run, read one by one.
struct Statement::Server {
    PgLink* link = nullptr;
    QByteArray sql;
    QByteArray name;          // the prepared statement's name; empty when run unprepared
    bool prepared = false;
    int params = 0;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    PGresult* result = nullptr;
    bool executed = false;
    int row = -1;
    std::vector<ColumnType> types;

    ~Server() {
        if (result) PQclear(result);
        if (prepared && link->alive()) link->deallocate(name);
    }

    [[noreturn]] void fail(PGresult* r) {
        const DbError e = link->errorOf(r);
        if (r) PQclear(r);
        link->fail(e);
    }

    void execute() {
        if (result) {
            PQclear(result);
            result = nullptr;
        }
        if (!link->alive()) fail(nullptr);
        values.resize(params);
        nulls.resize(params, true);
        prepare();
        PGresult* r = name.isEmpty() ? link->execParams(sql, values, nulls) : link->execPrepared(name, values, nulls);
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(r);
        link->lastChanges = QByteArray(PQcmdTuples(r)).toLongLong();
        link->lastStatus = QByteArray(PQcmdStatus(r));
        result = r;
        executed = true;
        row = -1;
        if (types.empty()) {
            const int n = PQnfields(r);
            types.resize(n);
            for (int i = 0; i < n; ++i) types[i] = link->declaredType(PQftable(r, i), PQftablecol(r, i));
        }
    }

    // A statement kept by name is prepared on the server at its first run.
    // The preparation waits for its answer, so statements sent ahead are
    // answered first (a prepared statement goes behind them instead).
    void prepare() {
        if (name.isEmpty() || prepared) return;
        PGresult* r = nullptr;
        try {
            r = link->prepare(name, sql, params);
        } catch (const DbError&) {
            // Cut past its deadline, the preparation may still be made on
            // the server: the next try takes a name of its own.
            name = "vk" + QByteArray::number(link->nextStatementName++);
            throw;
        }
        if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
        PQclear(r);
        prepared = true;
    }

    // Sends the statement with what is bound without waiting for its
    // answer (PgLink::queue), prepared first.
    void sendAhead(std::shared_ptr<qint64> firstValue) {
        prepare();
        values.resize(params);
        nulls.resize(params, true);
        link->queue(name, sql, values, nulls, std::move(firstValue));
    }
};

Statement::Statement(PgLink* link, const QString& sql, bool persistent) : pg_(std::make_unique<Server>()) {
    pg_->link = link;
    const QString text = serverSql(sql);
    pg_->sql = text.toUtf8();
    // The highest "$N" is the number of parameters. Counted by hand: the
    // statements that let a program's locks go run from its exit handler,
    // after the function-local statics (a pattern kept here) are gone.
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        if (text.at(i) != QLatin1Char('$')) continue;
        int k = 0, j = i + 1;
        for (; j < n && text.at(j).isDigit(); ++j) k = k * 10 + text.at(j).digitValue();
        if (j > i + 1) pg_->params = std::max(pg_->params, k);
        i = j - 1;
    }
    if (persistent) pg_->name = "vk" + QByteArray::number(link->nextStatementName++);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), pg_(std::move(other.pg_)), bound_(std::move(other.bound_)),
      boundCount_(other.boundCount_), started_(other.started_) {
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
        pg_ = std::move(other.pg_);
        bound_ = std::move(other.bound_);
        boundCount_ = other.boundCount_;
        started_ = other.started_;
    }
    return *this;
}

void Statement::bind(int index, const QVariant& v) {
    if (pg_) {
        if (index < 1) return;
        if (int(pg_->values.size()) < index) {
            pg_->values.resize(index);
            pg_->nulls.resize(index, true);
        }
        bool isNull = false;
        pg_->values[index - 1] = serverText(v, &isNull);
        pg_->nulls[index - 1] = isNull;
        return;
    }
    int rc;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Char:
        case QMetaType::SChar:
            rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(stmt_, index, qint64(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            if (v.typeId() == qMetaTypeId<ExactText>()) {
                const QByteArray t = v.value<ExactText>().utf8();
                rc = sqlite3_bind_text(stmt_, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            // The trailing blanks left out of the bytes, with no text made
            // for it; a text is read in place (a record's save binds a
            // hundred of them).
            const QByteArray t = v.typeId() == QMetaType::QString
                                     ? rightTrimmedView(*static_cast<const QString*>(v.constData())).toUtf8()
                                     : rightTrimmedView(v.toString()).toUtf8();
            rc = sqlite3_bind_text(stmt_, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) throw sqliteError(db_, rc);
    if (!bound_[size_t(index - 1)]) {
        bound_[size_t(index - 1)] = true;
        ++boundCount_;
    }
}

void Statement::bindAll(const QVariantList& values, int first) {
    for (int i = 0; i < values.size(); ++i) bind(first + i, values[i]);
}

bool Statement::step() {
    if (pg_) {
        if (!pg_->executed) pg_->execute();
        ++pg_->row;
        return pg_->row < PQntuples(pg_->result);
    }
    if (!started_) {
        nullUnbound();
        started_ = true;
    }
    const int rc = sqlite3_step(stmt_);
    endReadTurn();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    DbError e = sqliteError(db_, rc);
    sqlite3_reset(stmt_);
    if (failureObserver) failureObserver(db_, rc);
    throw e;
}

void Statement::runEach(const std::vector<QVariantList>& rows) {
    if (rows.empty()) return;
    try {
        for (const QVariantList& r : rows) {
            bindAll(r);
            if (pg_) {
                // Every run sent before any answer is read: the server skips
                // what follows a failure, so the first failure is the one told.
                pg_->sendAhead(nullptr);
                pg_->values.clear();
                pg_->nulls.clear();
                continue;
            }
            while (step()) {
            }
            rewind();
        }
        if (pg_) pg_->link->flushQueued();
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

void Statement::queue(std::shared_ptr<qint64> firstValue) {
    if (!pg_) {
        while (step()) {
        }
        if (firstValue) *firstValue = sqlite3_last_insert_rowid(db_);
        reset();
        return;
    }
    try {
        pg_->sendAhead(std::move(firstValue));
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

void Statement::reset() {
    if (pg_) {
        if (pg_->result) PQclear(pg_->result);
        pg_->result = nullptr;
        pg_->executed = false;
        pg_->values.clear();
        pg_->nulls.clear();
        return;
    }
    rewind();
}

void Statement::rewind() {
    sqlite3_reset(stmt_);
    started_ = false;
    if (boundCount_ == 0) return;
    std::fill(bound_.begin(), bound_.end(), false);
    boundCount_ = 0;
}

// What an earlier run bound stays bound after a reset: a parameter this run
// left unbound is made null, so that no run ever sees another's values.
void Statement::nullUnbound() {
    if (boundCount_ == int(bound_.size())) return;
    for (size_t i = 0; i < bound_.size(); ++i)
        if (!bound_[i]) sqlite3_bind_null(stmt_, int(i) + 1);
}

// On the server the description of the columns comes with the rows: asked
// before the first step, the statement runs then (with what is bound).
int Statement::columnCount() const {
    if (pg_) {
        if (!pg_->executed) pg_->execute();
        return PQnfields(pg_->result);
    }
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const {
    if (pg_) {
        if (!pg_->executed) pg_->execute();
        return QString::fromUtf8(PQfname(pg_->result, i));
    }
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

ColumnType Statement::declaredType(int i) const {
    if (pg_) {
        if (!pg_->executed) pg_->execute();
        return i < int(pg_->types.size()) ? pg_->types[i] : ColumnType::Other;
    }
    const char* t = sqlite3_column_decltype(stmt_, i);
    return t ? columnTypeOf(QString::fromLatin1(t)) : ColumnType::Other;
}

namespace {

// A number the server wrote as text, read without a copy: its own output is
// the shortest text that gives the double back exactly, which from_chars
// reads exactly; anything it does not take goes the slower way.
double numberOf(const char* text, int length) {
    double d = 0;
    const auto [end, error] = std::from_chars(text, text + length, d);
    if (error == std::errc() && end == text + length) return d;
    return QByteArray(text, length).toDouble();
}

// A whole number as SQLite's int64 reading gives it from any stored value.
qint64 wholeOf(const char* text) {
    const QByteArray t(text);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok) return v;
    const double d = t.toDouble(&ok);
    return ok ? qint64(d) : 0;
}

// Whether the server gives the column as a number (its text a number).
bool numberOid(Oid oid) { return oid == 20 || oid == 21 || oid == 23 || oid == 700 || oid == 701 || oid == 1700; }

QVariant serverValue(PGresult* r, int row, int i, ColumnType type) {
    if (PQgetisnull(r, row, i)) return QVariant();
    const char* v = PQgetvalue(r, row, i);
    const Oid oid = PQftype(r, i);
    switch (type) {
    case ColumnType::Boolean:
        if (oid == 16) return QVariant(v[0] == 't');
        return QVariant(wholeOf(v) != 0);
    case ColumnType::Date:
    case ColumnType::Real:
        if (numberOid(oid)) return QVariant(numberOf(v, PQgetlength(r, row, i)));
        break;
    case ColumnType::Integer:
        if (oid == 20 || oid == 21 || oid == 23) return QVariant(qlonglong(QByteArray(v).toLongLong()));
        break;
    case ColumnType::Text:
        return QVariant(QString::fromUtf8(v, PQgetlength(r, row, i)));
    case ColumnType::Other:
        break;
    }
    switch (oid) {
    case 20:
    case 21:
    case 23:
        return QVariant(qlonglong(QByteArray(v).toLongLong()));
    case 700:
    case 701:
        return QVariant(numberOf(v, PQgetlength(r, row, i)));
    case 1700: {
        // A sum of whole numbers is numeric on the server, an integer in SQLite.
        const QByteArray t(v);
        if (!t.contains('.')) {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            if (ok) return QVariant(n);
        }
        return QVariant(t.toDouble());
    }
    case 16:
        return QVariant(qlonglong(v[0] == 't' ? 1 : 0));
    default:
        return QVariant(QString::fromUtf8(v, PQgetlength(r, row, i)));
    }
}

}  // namespace

qint64 Statement::int64(int i) const {
    if (pg_) {
        if (PQgetisnull(pg_->result, pg_->row, i)) return 0;
        const char* v = PQgetvalue(pg_->result, pg_->row, i);
        return v[0] == 't' ? 1 : wholeOf(v);
    }
    return sqlite3_column_int64(stmt_, i);
}

StoredValue Statement::stored(int i) const {
    StoredValue s;
    if (pg_) {
        PGresult* r = pg_->result;
        const int row = pg_->row;
        if (PQgetisnull(r, row, i)) return s;
        const char* v = PQgetvalue(r, row, i);
        const int n = PQgetlength(r, row, i);
        switch (PQftype(r, i)) {
        case 16:
            s.kind = StoredValue::Kind::Integer;
            s.integer = v[0] == 't' ? 1 : 0;
            return s;
        case 20:
        case 21:
        case 23:
            s.kind = StoredValue::Kind::Integer;
            s.integer = QByteArray(v, n).toLongLong();
            return s;
        case 700:
        case 701:
        case 1700:
            // "NaN", "Infinity" and "-Infinity" too.
            s.kind = StoredValue::Kind::Real;
            s.real = numberOf(v, n);
            return s;
        default:
            s.kind = StoredValue::Kind::Text;
            s.bytes = QByteArray(v, n);
            return s;
        }
    }
    sqlite3_value* v = sqlite3_column_value(stmt_, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        s.kind = StoredValue::Kind::Integer;
        s.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        s.kind = StoredValue::Kind::Real;
        s.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
        // The bytes as stored, valid UTF-8 or not.
        s.kind = StoredValue::Kind::Text;
        s.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        break;
    case SQLITE_BLOB:
        s.kind = StoredValue::Kind::Blob;
        s.bytes = QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        break;
    default:
        break;
    }
    return s;
}

bool Statement::number(int i, double& n) const {
    if (pg_) {
        if (PQgetisnull(pg_->result, pg_->row, i) || !numberOid(PQftype(pg_->result, i))) return false;
        n = numberOf(PQgetvalue(pg_->result, pg_->row, i), PQgetlength(pg_->result, pg_->row, i));
        return true;
    }
    sqlite3_value* v = sqlite3_column_value(stmt_, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        n = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        n = sqlite3_value_double(v);
        return true;
    default:
        return false;
    }
}

bool Statement::utf8(int i, QByteArrayView& text) const {
    if (pg_) {
        if (PQgetisnull(pg_->result, pg_->row, i)) return false;
        text = QByteArrayView(PQgetvalue(pg_->result, pg_->row, i), PQgetlength(pg_->result, pg_->row, i));
        return true;
    }
    // As value() reads it: one call into the engine, then the value asked.
    sqlite3_value* v = sqlite3_column_value(stmt_, i);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!p) return false;
    text = QByteArrayView(p, sqlite3_value_bytes(v));
    return true;
}

QVariant Statement::value(int i, ColumnType type) const {
    if (pg_) return serverValue(pg_->result, pg_->row, i, type);
    // The column is fetched with one call into the engine and then asked
    // about without taking the connection's mutex again for each question
    // (its type, its text, its length): a record's load reads a hundred
    // columns. A connection and its statements are used by one thread only,
    // which is what reading an unprotected value needs.
    sqlite3_value* v = sqlite3_column_value(stmt_, i);
    if (type == ColumnType::Text) {
        // A text column is read as text whatever it holds; only a null has
        // no text.
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return p ? QVariant(QString::fromUtf8(p, sqlite3_value_bytes(v))) : QVariant();
    }
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL) return QVariant();
    switch (type) {
    case ColumnType::Boolean:
        return QVariant(sqlite3_value_int64(v) != 0);
    case ColumnType::Date:
    case ColumnType::Real:
        if (t == SQLITE_TEXT) break;
        return QVariant(sqlite3_value_double(v));
    case ColumnType::Integer:
        if (t == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_value_int64(v)));
        break;
    case ColumnType::Text:  // read above
    case ColumnType::Other:
        break;
    }
    switch (t) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

}  // namespace vk::db
