// The layer's SQLite text in the server's dialect: what must change, and
// what must not (text in quotes, question marks inside it).
#include "platform/db/pg_engine.h"

#include <gtest/gtest.h>

using vk::db::serverSql;

// Each row pairs a statement with its exact translation by serverSql, compared as whole text, so
// even leftover spaces count.
TEST(ServerDialect, TheSqliteTextBecomesTheServersAndQuotedTextStaysAsItIs) {
    struct Case {
        const char* sqlite;
        const char* server;
    } cases[] = {
        {"SELECT * FROM Righe WHERE Rif = ? AND Num > ?", "SELECT * FROM Righe WHERE Rif = $1 AND Num > $2"},
        {"INSERT INTO t VALUES (?2, ?1, ?2)", "INSERT INTO t VALUES ($2, $1, $2)"},
        {"SELECT 'a?b', \"BolKey\" FROM \"dogana\".\"ModelloBase\" WHERE x = ?",
         "SELECT 'a?b', \"bolkey\" FROM \"dogana\".\"modellobase\" WHERE x = $1"},
        {"SELECT 'It''s ?' || IFNULL(Descr, '') FROM t", "SELECT 'It''s ?' || COALESCE(Descr, '') FROM t"},
        {"SELECT ifnull(max(BolKey), 0) FROM t", "SELECT COALESCE(max(BolKey), 0) FROM t"},
        {"INSERT OR IGNORE INTO t (a) VALUES (?)", "INSERT INTO t (a) VALUES ($1) ON CONFLICT DO NOTHING"},
        {"SELECT a FROM t ORDER BY a COLLATE NOCASE", "SELECT a FROM t ORDER BY a "},
        {"UPDATE ModelloBase SET BolKey = BolKey WHERE 0", "UPDATE ModelloBase SET BolKey = BolKey WHERE false"},
        {"SELECT a FROM t WHERE 1 ORDER BY a", "SELECT a FROM t WHERE true ORDER BY a"},
        {"SELECT a FROM t WHERE 1 = a", "SELECT a FROM t WHERE 1 = a"},
        {"SELECT a FROM t WHERE b LIKE ? ESCAPE '\\'", "SELECT a FROM t WHERE b LIKE $1 ESCAPE '\\'"},
        {"SELECT WHEREVER, ifnullx FROM t", "SELECT WHEREVER, ifnullx FROM t"},
        {"SELECT b.a FROM t AS b NOT INDEXED WHERE b.rowid >= ? AND NOT b.c", "SELECT b.a FROM t AS b  WHERE b.rowid >= $1 AND NOT b.c"},
        {"SELECT COUNT(*), count (DISTINCT a), pg_catalog.count(b), counter FROM t",
         "SELECT pg_catalog.count(*), pg_catalog.count (DISTINCT a), pg_catalog.count(b), counter FROM t"},
    };
    for (const Case& c : cases) EXPECT_EQ(serverSql(QString::fromUtf8(c.sqlite)), QString::fromUtf8(c.server)) << c.sqlite;
}
