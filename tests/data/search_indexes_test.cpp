// The search indexes of the schema: a company file made before them gains
// them when it is opened for writing, the Seek indexes stay those named
// "<Table>_<name>", and a read-only file is left as it is.
#include "data/schema/schema.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Builds company files stripped of their search indexes and checks what opening and completing
// them does. Both tests start from `fileVecchio`, which creates a current file and drops each
// index named here; `schema::completaIndici` then runs on the opened database, and `indici` reads
// back what the catalogue holds. The list must stay in ascending byte order, because it is
// compared whole with a result sorted by name. A search index added to the schema belongs here
// too, or the old file would still hold it.
const QStringList kIndici{"ricerca_BollaEsito_esito",
                          "ricerca_BollaEsito_modello",
                          "ricerca_BollaEsito_mrn",
                          "ricerca_BollaEsito_svincolo",
                          "ricerca_ModelloArticoli_taric",
                          "ricerca_ModelloBase_dataregistro",
                          "ricerca_ModelloBase_ordine_articoli",
                          "ricerca_ModelloBase_ordine_dataaccettazione",
                          "ricerca_ModelloBase_ordine_datadichiarazione",
                          "ricerca_ModelloBase_ordine_destinatario",
                          "ricerca_ModelloBase_ordine_dichiarante",
                          "ricerca_ModelloBase_ordine_dogana",
                          "ricerca_ModelloBase_ordine_formulario",
                          "ricerca_ModelloBase_ordine_nazione15",
                          "ricerca_ModelloBase_ordine_nazione17",
                          "ricerca_ModelloBase_ordine_nome",
                          "ricerca_ModelloBase_ordine_piva",
                          "ricerca_ModelloBase_ordine_registro",
                          "ricerca_ModelloBase_ordine_riferimento",
                          "ricerca_TabellaModelli_nome"};

// A company file as made before the search indexes.
QString fileVecchio(const vk::test::TempFolder& dir) {
    const QString path = dir.file("dogana.mdb");
    // EXPECT rather than ASSERT: the fatal form returns without a value, which a function
    // returning QString cannot do.
    EXPECT_TRUE(schema::creaArchivio(path, schema::Archivio::Dogana));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The results of these calls are not checked; a drop that failed shows in the tests, which
    // expect `indici` to be empty.
    for (const QString& i : kIndici) sqlite3_exec(db, QStringLiteral("DROP INDEX \"%1\"").arg(i).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

QStringList indici(const vk::db::Database& db) {
    QStringList out;
    // In LIKE a bare underscore matches any character, so it is escaped to keep to names that
    // begin with exactly `ricerca_`.
    auto rs = db.openSnapshot(QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'index' AND name LIKE 'ricerca!_%' "
                                             "ESCAPE '!' ORDER BY name")
                                  .arg(db.schemaName()));
    for (; !rs->eof(); rs->moveNext()) out << rs->field(QStringLiteral("name")).toString();
    return out;
}

}  // namespace

TEST(IndiciRicerca, AnOldCompanyFileGainsThemOnceAndSeeksStayAsTheyWere) {
    vk::test::TempFolder dir;
    vk::db::Workspace ws;
    vk::db::Database db = ws.openDatabase(fileVecchio(dir));
    EXPECT_TRUE(indici(db).isEmpty());
    // SQLite's ANALYZE records nothing for an empty table, so these rows give the statistics check
    // below something to find.
    db.execute(QStringLiteral("INSERT INTO ModelloBase (BolKey, Bol02SpeditorePiva) VALUES (1, 'IT1'), (2, 'IT2')"));
    // The return value counts the indexes made: 20 on the first call, 0 on the second, when none
    // is missing.
    EXPECT_EQ(schema::completaIndici(db, schema::Archivio::Dogana), int(kIndici.size()));
    EXPECT_EQ(indici(db), kIndici);
    EXPECT_EQ(schema::completaIndici(db, schema::Archivio::Dogana), 0);
    // The planner has its statistics.
    EXPECT_GT(db.openSnapshot(QStringLiteral("SELECT count(*) AS n FROM sqlite_stat1"))->field(QStringLiteral("n")).toInt(), 0);

    auto rs = db.openTable(QStringLiteral("ModelloBase"));
    EXPECT_NO_THROW(rs->setIndex(QStringLiteral("primaria")));
    // Neither the short name nor the full one is accepted, so a search index cannot be picked for
    // Seek by mistake.
    for (const QString& nome : {QStringLiteral("ordine_piva"), QStringLiteral("ricerca_ModelloBase_ordine_piva")})
        EXPECT_THROW(rs->setIndex(nome), vk::db::DbError) << nome.toStdString();
    rs->close();
    schema::aggiornaStatistiche(db);  // the closing of a company: no error
    db.close();
}

TEST(IndiciRicerca, AReadOnlyFileIsLeftAsItIs) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    vk::test::TempFolder dir;
    const QString path = fileVecchio(dir);
    // Done only after `fileVecchio`, which has to write to the file, and before the workspace
    // opens it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    vk::db::Workspace ws;
    vk::db::Database db = ws.openDatabase(path);
    EXPECT_TRUE(db.isReadOnly());
    // 0 is also the answer for a file that lacks nothing, so the catalogue is read as well to show
    // that the indexes are still absent.
    EXPECT_EQ(schema::completaIndici(db, schema::Archivio::Dogana), 0);
    EXPECT_TRUE(indici(db).isEmpty());
    db.close();
}
