#pragma once
// The rows of a company file as another program reads them: every row of a
// table whose column holds a key, each column as SQLite gives it as text
// (NULL for a null) joined by "|", one line a row; read by a connection of
// its own, so that a test compares what is stored, whole, before and after.
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace vk::test {

inline QString RigheIntere(const QString& file, const QString& tabella, const QString& colonna, const QString& chiave) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(tabella, colonna).toUtf8();
    QStringList righe;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray k = chiave.toUtf8();
        sqlite3_bind_text(st, 1, k.constData(), -1, SQLITE_TRANSIENT);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList c;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                c << (sqlite3_column_type(st, i) == SQLITE_NULL
                          ? QStringLiteral("NULL")
                          : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            righe << c.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE) righe << QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    } else {
        righe << QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return righe.join(QLatin1Char('\n'));
}

}  // namespace vk::test
