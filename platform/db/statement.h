#pragma once
// A prepared SQLite statement with QVariant binding and reading.
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vk::db {

class PgLink;

enum class ColumnType { Text, Integer, Real, Boolean, Date, Other };
ColumnType columnTypeOf(const QString& declaredType);

// A value as the engine holds it, for comparing it as the engine orders
// (see compareStored): its storage class (SQLite lets any column hold any
// class; a server column holds its type's), a whole number of 64 bits, a
// double (NaN included, which the server stores), or the bytes of a text
// (not checked as UTF-8: another program may have stored any) or a blob.
struct StoredValue {
    enum class Kind : unsigned char { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;
};
// How the engine orders two stored values of an ORDER BY term ascending:
// a null first, then numbers (a whole number and a double compared
// exactly, NaN after every number and equal to NaN, as the server puts it),
// then texts (their bytes, then the shorter first; with `foldAscii` the
// letters A to Z taken as a to z first, as SQLite's NOCASE and the server's
// citext in a C database fold them, and, as NOCASE does, the bytes compared
// only up to a NUL both hold in the same place, then the lengths), then
// blobs (their bytes). A total order: the same answer however the values
// are paired. Texts folded beforehand compare as fast as bytes.
int compareStored(const StoredValue& a, const StoredValue& b, bool foldAscii);
// The value to bind to compare a stored value with what is stored, exactly:
// a text as its bytes, trailing blanks included (ExactText), a blob as a
// blob, a number as its class.
QVariant boundStored(const StoredValue& value);

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const QString& sql, bool persistent = false);  // throws DbError
    // A statement of the server engine: the SQLite text is put into the
    // server's dialect; a persistent one is prepared once on the server.
    Statement(PgLink* link, const QString& sql, bool persistent = false);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return stmt_ != nullptr || pg_ != nullptr; }
    // Binds 1-based parameters; text values are right-trimmed, as stored,
    // except an ExactText.
    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values, int first = 1);
    // Steps once: true when a row is ready. Throws DbError on failure.
    bool step();
    void reset();
    // Runs the statement, which returns no rows, once for each list of
    // parameters, in order, and resets it. On the server the runs are sent
    // without waiting for their answers (PgLink::queue), one round trip for
    // all. The first failure is thrown as a single run's would be, and no run
    // after it takes effect; meant for use inside a transaction, which the
    // failure aborts on both engines.
    void runEach(const std::vector<QVariantList>& rows);
    // Runs the statement, a write, with what is bound, and resets it. On the
    // server it is sent without waiting for its answer, which the next
    // statement of the session reads first (PgLink::queue): its failure is
    // thrown there. The first column of its answer (the new row's rowid of
    // an insert returning it) is written into `firstValue` when the answer
    // is read; on the files it runs at once and the rowid of the last insert
    // is written. Meant for inside a transaction.
    void queue(std::shared_ptr<qint64> firstValue = {});
    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i, ColumnType type = ColumnType::Other) const;
    qint64 int64(int i) const;
    // A column as the engine holds it, its class and bytes as they are.
    StoredValue stored(int i) const;
    // A column that holds a number, read without a QVariant: true with the
    // number in `n`; false for a null or a value of another kind, which
    // value() reads.
    bool number(int i, double& n) const;
    // A column's text read without a copy: true with its UTF-8 bytes in
    // `text`, which stay valid until the statement steps or resets; false
    // for a null.
    bool utf8(int i, QByteArrayView& text) const;
    ColumnType declaredType(int i) const;
    sqlite3_stmt* handle() const { return stmt_; }

    // Told of every statement that fails while it runs (not of one that
    // cannot be prepared): the connection aborts its transaction on it.
    using FailureObserver = void (*)(sqlite3* db, int rc);
    static void setFailureObserver(FailureObserver observer);

private:
    struct Server;

    // The parameters a run has bound: a run that binds every one (a row
    // written whole) leaves nothing to clear; one that binds fewer has the
    // rest made null before it steps, as a fresh statement has them.
    void rewind();
    void nullUnbound();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::unique_ptr<Server> pg_;
    std::vector<bool> bound_;
    int boundCount_ = 0;
    bool started_ = false;  // the run has stepped
};

// A text bound as it is, trailing blanks included, where every other text
// is bound right-trimmed: a value read back from the database that a query
// compares with the stored values exactly (the place of a row in a sorted
// list), which the trimmed text would put before a value stored with
// blanks. exactText() makes the value to bind.
struct ExactText {
    QString text;
    // The text's bytes as stored, where they are not valid UTF-8 (another
    // program wrote them) and no QString could hold them; null otherwise.
    QByteArray bytes;
    QByteArray utf8() const { return bytes.isNull() ? text.toUtf8() : bytes; }
};
QVariant exactText(const QString& text);
QVariant exactText(const QByteArray& bytes);

// Quotes an identifier for SQL text.
QString quoteId(const QString& name);
// Right-trims blanks (only blanks) from a text; the view, without a text made.
QString rightTrimmed(const QString& text);
QStringView rightTrimmedView(QStringView text);

}  // namespace vk::db

Q_DECLARE_METATYPE(vk::db::ExactText)
