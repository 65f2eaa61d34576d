/*
 * Builds the DbError values that the database layer throws, each pairing a number with a readable
 * text. Small factories give the fixed wordings. sqliteError sorts a failed SQLite call into one
 * of them by result code first and, for a missing table or column, by the wording of SQLite's
 * message.
 */
#include "platform/db/db_error.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace vk::db {

// The what_ text is built from description_, not from the moved-out parameter, so description_
// must stay declared before what_. Number 3021 gives "3021 - No current record."
DbError::DbError(int number, QString description)
    : number_(number), description_(std::move(description)),
      what_(QStringLiteral("%1 - %2").arg(number).arg(description_).toStdString()) {}

QString lockedText(const QString& user, const QString& computer) {
    return QStringLiteral("Couldn't update; currently locked by user %1 on machine %2").arg(user, computer);
}

DbError noCurrentRecord() { return DbError(errNoCurrentRecord, QStringLiteral("No current record.")); }

DbError duplicateKey() {
    return DbError(errDuplicateKey,
                   QStringLiteral("The changes you requested to the table were not successful because "
                                  "they would create duplicate values in the index, primary key, or "
                                  "relationship."));
}

DbError unknownColumn(const QString& name) {
    Q_UNUSED(name);
    return DbError(errUnknownColumn, QStringLiteral("Item not found in this collection."));
}

DbError unknownTable(const QString& name) {
    return DbError(errUnknownTable,
                   QStringLiteral("The database engine cannot find the input table or query '%1'. "
                                  "Make sure it exists and that its name is spelled correctly.")
                       .arg(name));
}

DbError sqliteError(sqlite3* db, int rc) {
    // SQLite keeps only the latest call's error on the connection, so call this before using db
    // again.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        return duplicateKey();
    if (extended == SQLITE_CONSTRAINT_NOTNULL) {
        static const QRegularExpression re(QStringLiteral("NOT NULL constraint failed: (\\S+)"));
        const auto m = re.match(text);
        return DbError(errRequired, QStringLiteral("The field '%1' cannot contain a Null value.")
                                        .arg(m.hasMatch() ? m.captured(1) : text));
    }
    // The low byte is the primary code: 517 (a busy variant) & 0xff is 5, which equals errBusy in
    // the last return.
    if ((rc & 0xff) == SQLITE_NOTADB)
        return DbError(errBadFormat, QStringLiteral("Unrecognized database format."));
    if ((rc & 0xff) == SQLITE_ERROR) {
        // An optional schema prefix is dropped: "no such table: main.orders" yields "orders".
        static const QRegularExpression table(QStringLiteral("^no such table: (?:\\w+\\.)?(.+)$"));
        static const QRegularExpression column(QStringLiteral("^no such column: (.+)$"));
        if (auto m = table.match(text); m.hasMatch()) return unknownTable(m.captured(1));
        if (auto m = column.match(text); m.hasMatch()) return unknownColumn(m.captured(1));
    }
    return DbError(rc & 0xff, text);
}

}  // namespace vk::db
