#pragma once
// Another program's record lock, made inside the test: a lock row written
// straight into the database file for the rows a condition picks, naming a
// run whose liveness file this object keeps locked. The lock is live while
// the object lives and stale afterwards, as if that program had ended.
#include "platform/db/connection.h"
#include "platform/db/liveness.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <memory>
#include <sqlite3.h>

namespace vk::test {

class LockHeldElsewhere {
public:
    // `where` is the test's own constant condition on `table`.
    LockHeldElsewhere(const QString& dbPath, const QString& table, const QString& where,
                      const QString& user = QStringLiteral("rossi"), const QString& computer = QStringLiteral("PC-DOGANA")) {
        const qint64 pid = 4000000 + QRandomGenerator::global()->bounded(100000);
        const qint64 stamp = qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
        live_ = std::make_unique<vk::db::LivenessFile>(
            vk::db::livenessFilePath(QFileInfo(dbPath).absolutePath(), pid, stamp));
        sqlite3* db = nullptr;
        sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        const QString sql = vk::db::lockTableSql(QStringLiteral("main")) +
                            QStringLiteral("; INSERT INTO layer_locks SELECT '%1', rowid, '%2', '%3', %4, %5, 0 FROM \"%6\" WHERE %7")
                                .arg(table.toLower(), user, computer)
                                .arg(pid)
                                .arg(stamp)
                                .arg(table, where);
        rc_ = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    bool ok() const { return rc_ == SQLITE_OK; }
    // The holding program ends: its lock rows stay behind, stale.
    void end() { live_.reset(); }

private:
    std::unique_ptr<vk::db::LivenessFile> live_;
    int rc_ = SQLITE_ERROR;
};

}  // namespace vk::test
