// The one schema declaration on the server: every table of the four files
// made as a schema of a server database reads back through the layer exactly
// as it does from its file (columns, types, widths, defaults, named indexes).
#include "data/schema/schema.h"
#include "platform/db/connection.h"
#include "platform/db/workspace.h"
#include "tests/support/server_db.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vk::db;

namespace {

// Renders each index as one string, for example "primaria unique(BolKey)", so two tables can be
// compared by plain list equality. The list is sorted, which makes the order in which an engine
// reports its indexes irrelevant; the columns inside an index keep their order, because that order
// is part of the index. A negative column position becomes "?" instead of being used as a
// subscript.
QStringList indexesOf(const TableInfo& t) {
    QStringList out;
    for (const IndexInfo& i : t.indexes) {
        QStringList cols;
        for (int c : i.columns) cols << (c >= 0 ? t.columns[c].name : QStringLiteral("?"));
        out << QStringLiteral("%1%2(%3)").arg(i.name, i.unique ? QStringLiteral(" unique") : QString(), cols.join(','));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(ServerSchema, EveryTableReadsBackFromTheServerAsFromItsFile) {
    if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is not set: no server to test on";
    vk::test::ServerDatabase server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    vk::test::TempFolder dir;
    Workspace files, onServer;
    onServer.connectServer(server.conninfo());
    for (schema::Archivio a : {schema::Archivio::Dogana, schema::Archivio::Completo, schema::Archivio::Tabdog,
                               schema::Archivio::AbbPrt}) {
        const QString path = dir.file(schema::nomeFile(a));
        ASSERT_TRUE(schema::creaArchivio(path, a));
        QString errore;
        ASSERT_TRUE(schema::creaArchivioServer(onServer, a, &errore)) << errore.toStdString();
        // Never over an existing schema.
        EXPECT_FALSE(schema::creaArchivioServer(onServer, a, &errore));
        // The refusal has to explain itself too. The creation above succeeded with the same
        // string, so text found here comes from the second call.
        EXPECT_FALSE(errore.isEmpty());
        auto f = files.openDatabase(path);
        // Both workspaces get the same file path; the one connected to the server has to turn it
        // into the matching schema name.
        auto s = onServer.openDatabase(path);
        EXPECT_EQ(s.schemaName(), schema::nomeSchema(a));
        // A schema just created must already have its indexes, so a completion pass has to report
        // 0.
        EXPECT_EQ(schema::completaIndici(s, a), 0);
        for (const QString& table : schema::tabelle(a)) {
            auto tf = files.connection().table(f.schemaName(), table);
            // The server lookup uses the upper-case name on purpose: it must find the table
            // whatever the case, and still report the name as the file spells it.
            auto ts = onServer.connection().table(s.schemaName(), table.toUpper());
            ASSERT_TRUE(tf && ts) << table.toStdString();
            EXPECT_EQ(ts->name, tf->name);
            // This one stops the test, since the loop below uses the file's column count to
            // subscript the server's columns and default row.
            ASSERT_EQ(ts->columns.size(), tf->columns.size()) << table.toStdString();
            for (size_t i = 0; i < tf->columns.size(); ++i) {
                const ColumnInfo &cf = tf->columns[i], &cs = ts->columns[i];
                const std::string where = (table + '.' + cf.name).toStdString();
                EXPECT_EQ(cs.name, cf.name) << where;
                EXPECT_EQ(cs.type, cf.type) << where;
                EXPECT_EQ(cs.size, cf.size) << where;
                EXPECT_EQ(cs.notNull, cf.notNull) << where;
                EXPECT_EQ(cs.defaultValue, cf.defaultValue) << where;
                EXPECT_EQ(ts->defaultRow[i], tf->defaultRow[i]) << where;
            }
            EXPECT_EQ(indexesOf(*ts), indexesOf(*tf)) << table.toStdString();
        }
    }
}
