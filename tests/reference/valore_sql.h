#pragma once
// The column "v" of the first row a query reads on a company handle, as text;
// "<nessuna>" when it reads no row. The maintenance screens' tests check
// what was stored with it.
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QString>

inline QString valoreSql(const vk::db::Database& db, const QString& sql) {
    auto rs = db.openSnapshot(sql);
    if (rs->eof()) return QStringLiteral("<nessuna>");
    const QVariant v = rs->field(QStringLiteral("v"));
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}
