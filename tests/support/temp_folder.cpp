/*
 * Gives tests a throwaway folder and SQLite files built from SQL text, making missing parent
 * folders on the way. A file that cannot be opened for writing, or SQL that fails, counts as a
 * test failure, while an unreadable file just reads as empty bytes.
 */
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace vk::test {

TempFolder::TempFolder() { EXPECT_TRUE(dir_.isValid()); }

void TempFolder::write(const QString& name, const QByteArray& content) const {
    QDir().mkpath(QFileInfo(file(name)).path());
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray TempFolder::read(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString makeDatabase(const QString& path, const QString& sql) {
    QDir().mkpath(QFileInfo(path).path());
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    char* err = nullptr;
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) {
        ADD_FAILURE() << "fixture SQL failed: " << err;
        // The message is memory SQLite allocated, so it goes back through sqlite3_free.
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return path;
}

}  // namespace vk::test
