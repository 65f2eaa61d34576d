#include "platform/db/statement.h"

#include "platform/db/db_error.h"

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
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString rightTrimmed(const QString& text) {
    int n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return n == text.size() ? text : text.left(n);
}

Statement::Statement(sqlite3* db, const QString& sql, bool persistent) : db_(db) {
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        DbError e = sqliteError(db, rc);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw e;
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

void Statement::bind(int index, const QVariant& v) {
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
            const QByteArray t = rightTrimmed(v.toString()).toUtf8();
            rc = sqlite3_bind_text(stmt_, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) throw sqliteError(db_, rc);
}

void Statement::bindAll(const QVariantList& values, int first) {
    for (int i = 0; i < values.size(); ++i) bind(first + i, values[i]);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    DbError e = sqliteError(db_, rc);
    sqlite3_reset(stmt_);
    if (failureObserver) failureObserver(db_, rc);
    throw e;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }

ColumnType Statement::declaredType(int i) const {
    const char* t = sqlite3_column_decltype(stmt_, i);
    return t ? columnTypeOf(QString::fromLatin1(t)) : ColumnType::Other;
}

qint64 Statement::int64(int i) const { return sqlite3_column_int64(stmt_, i); }

QVariant Statement::value(int i, ColumnType type) const {
    const int t = sqlite3_column_type(stmt_, i);
    if (t == SQLITE_NULL) return QVariant();
    switch (type) {
    case ColumnType::Boolean:
        return QVariant(sqlite3_column_int64(stmt_, i) != 0);
    case ColumnType::Date:
    case ColumnType::Real:
        if (t == SQLITE_TEXT) break;
        return QVariant(sqlite3_column_double(stmt_, i));
    case ColumnType::Integer:
        if (t == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
        break;
    case ColumnType::Text:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    case ColumnType::Other:
        break;
    }
    switch (t) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                   sqlite3_column_bytes(stmt_, i)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    }
}

}  // namespace vk::db
