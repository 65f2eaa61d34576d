#pragma once
// Database errors carry the engine numbers that the screens test.
#include <QString>
#include <exception>
#include <string>

struct sqlite3;

namespace vk::db {

enum ErrorNumber : int {
    // SQLite's busy answer, as the layer carries it: another program (or, on a
    // server, another session) held what was needed past the wait.
    errBusy = 5,
    // SQLite's own: a statement interrupted (db::Interruption).
    errInterrupted = 9,
    errNoCurrentRecord = 3021,
    errDuplicateKey = 3022,
    errFileNotFound = 3024,
    errNotInEdit = 3020,
    errReadOnly = 3027,
    errNoTransaction = 3034,
    errNoIndex = 3019,
    errUnknownTable = 3078,
    errFieldTooSmall = 3163,
    errLocked = 3260,
    errUnknownColumn = 3265,
    errRequired = 3314,
    errBadFormat = 3343,
    errDamaged = 3049,
    errNoPermission = 3033,
    errNotAnIndex = 3800,
};

class DbError : public std::exception {
public:
    DbError(int number, QString description);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

// The error for a failed SQLite call: constraint and schema errors become the
// engine numbers above, the rest keep SQLite's own code and text.
DbError sqliteError(sqlite3* db, int rc);

DbError noCurrentRecord();
// A key that a row of the table already holds.
DbError duplicateKey();
DbError unknownColumn(const QString& name);
DbError unknownTable(const QString& name);
// What 3260 says of the user and computer that hold a row; a save that
// waits on a server past the busy timeout for the turn another session
// holds says it of that session, with the busy error's number.
QString lockedText(const QString& user, const QString& computer);

}  // namespace vk::db
