// Values compared as the engine holds them (vk::db::compareStored) fall in
// the order of SQLite's own ORDER BY under each collation the schema uses,
// whatever another program stored: texts with a NUL inside, letters in
// either case, bytes that are no UTF-8, blobs, numbers of either class and
// nulls. So too texts folded beforehand, as a list's order made apart keeps
// them.
#include "platform/db/statement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

using vk::db::StoredValue;

namespace {

// What another program may store, as SQLite literals.
const char* const kValori[] = {
    "NULL", "''", "' '", "'a'", "'A'", "'b'", "'B'", "'ab'", "'AB'", "'aB'", "'a '", "'['", "'_'", "'~'", "'à'",
    "CAST(X'00' AS TEXT)", "CAST(X'0000' AS TEXT)", "CAST(X'6100' AS TEXT)", "CAST(X'4100' AS TEXT)",
    "CAST(X'610062' AS TEXT)", "CAST(X'410063' AS TEXT)", "CAST(X'61006263' AS TEXT)", "CAST(X'41004200' AS TEXT)",
    "CAST(X'61000041' AS TEXT)", "CAST(X'6101' AS TEXT)", "CAST(X'610162' AS TEXT)", "CAST(X'6162006364' AS TEXT)",
    "CAST(X'4142004344' AS TEXT)", "CAST(X'41E9' AS TEXT)", "CAST(X'61E900' AS TEXT)", "CAST(X'FF' AS TEXT)",
    "X'00'", "X'6100'", "X'41'", "X''", "0", "-1", "1.5", "9007199254740993", "9223372036854775808.0"};

struct Riga {
    qint64 rowid;
    StoredValue valore;
};

class OrdineDiSQLite : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        std::string sql = "CREATE TABLE t (v);";
        for (const char* v : kValori) sql += std::string("INSERT INTO t VALUES (") + v + ");";
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    void TearDown() override { sqlite3_close(db_); }
    std::vector<Riga> righe(const QString& sql) const {
        std::vector<Riga> r;
        vk::db::Statement st(db_, sql);
        while (st.step()) r.push_back({st.int64(0), st.stored(1)});
        return r;
    }
    sqlite3* db_ = nullptr;
};

std::vector<qint64> rowid(const std::vector<Riga>& righe) {
    std::vector<qint64> r;
    for (const Riga& x : righe) r.push_back(x.rowid);
    return r;
}

// The rows sorted by their values, ties by the rowid.
std::vector<qint64> ordinate(std::vector<Riga> righe, bool senzaCaso) {
    std::stable_sort(righe.begin(), righe.end(), [&](const Riga& a, const Riga& b) {
        return vk::db::compareStored(a.valore, b.valore, senzaCaso) < 0;
    });
    return rowid(righe);
}

}  // namespace

TEST_P(OrdineDiSQLite, StoredValuesCompareAsTheCollationOrdersThem) {
    const QString collazione = QString::fromLatin1(GetParam());
    const bool senzaCaso = collazione == QLatin1String("NOCASE");
    const std::vector<qint64> attese =
        rowid(righe(QStringLiteral("SELECT rowid, v FROM t ORDER BY v COLLATE %1, rowid").arg(collazione)));
    std::vector<Riga> lette = righe(QStringLiteral("SELECT rowid, v FROM t ORDER BY rowid"));
    ASSERT_EQ(lette.size(), std::size(kValori));
    EXPECT_EQ(ordinate(lette, senzaCaso), attese);
    if (!senzaCaso) return;
    // Folded once beforehand, as a list's order made apart keeps its texts.
    for (Riga& r : lette)
        if (r.valore.kind == StoredValue::Kind::Text)
            for (char& c : r.valore.bytes)
                if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
    EXPECT_EQ(ordinate(lette, senzaCaso), attese);
}

INSTANTIATE_TEST_SUITE_P(Collazioni, OrdineDiSQLite, ::testing::Values("BINARY", "NOCASE"));
