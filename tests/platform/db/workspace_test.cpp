/*
 * Exercises workspaces, recordsets and record locks against real database files, which the tests
 * build from the short SQL scripts held here. A test that takes an engine parameter calls use(ws)
 * before it opens a file, then moves a recordset, writes through it, and reads back either through
 * it or through one opened afresh. Refusals are told apart by error number, mostly through
 * errorOf. A second workspace on the same path plays another program, while the lock tests start a
 * real second process, because there the holder must be able to exit or be killed.
 */
#include "platform/core/paths.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/db_errors.h"
#include "tests/support/engines.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <optional>

using namespace vk::db;
using vk::test::errorOf;
using vk::test::TempFolder;
using vk::test::makeDatabase;
using vk::test::EngineTest;

namespace {

// The gaps in the keys matter: there is no Rif 2 and no (1,3), so seeks can miss or land on a
// neighbour. The index is created as "Articoli_primaria" but chosen with setIndex("primaria"), so
// the table name and underscore in front are part of the naming rule. Several tests count on four
// rows with (1,1) 'uno' as the first.
const char* kModels = R"(
CREATE TABLE "Articoli" ("Rif" INTEGER NOT NULL DEFAULT 0, "Num" INTEGER NOT NULL DEFAULT 0,
                         "Descr" VARCHAR(10) COLLATE NOCASE, "Peso" REAL, "Ok" BOOLEAN);
CREATE UNIQUE INDEX "Articoli_primaria" ON "Articoli" ("Rif", "Num");
INSERT INTO "Articoli" VALUES (1,1,'uno',1.5,1),(1,2,'due',2,0),(3,1,'tre',3,1),(3,4,'quattro',4,0);
)";

// The codes mix letter case and are inserted out of order, so a test can tell index order from
// insertion order. The unique index compares under NOCASE, which makes 'ABD' a duplicate of 'Abd'.
// Tests count on exactly five rows.
const char* kCodes = R"(
CREATE TABLE "Codici" ("CODICE" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '', "Descrizione" VARCHAR(40) COLLATE NOCASE);
CREATE UNIQUE INDEX "Codici_primaria" ON "Codici" ("CODICE");
INSERT INTO "Codici" VALUES ('abc1','a'),('ABC2','b'),('Abd','c'),('aBc3','d'),('b','e');
)";

// A fixture class names a suite of its own, and googletest runs TEST_P cases only for a suite that
// is instantiated, so a fixture added here needs its own line below as well.
class WorkspaceEngines : public EngineTest {};
class RecordsetEngines : public EngineTest {};
class RecordLocksEngines : public EngineTest {};
VK_BOTH_ENGINES(WorkspaceEngines);
VK_BOTH_ENGINES(RecordsetEngines);
VK_BOTH_ENGINES(RecordLocksEngines);

QString codeAt(Recordset& rs) { return rs.field(QStringLiteral("CODICE")).toString(); }

}  // namespace

TEST(Workspace, OpeningRefusesMissingAndForeignFilesWithoutCreatingThem) {
    TempFolder dir;
    Workspace ws;
    // Written out as a try block, not with errorOf, because the description is checked along with
    // the number. FAIL() records the failure and returns from the test, so the handler only ever
    // sees a DbError thrown by the open.
    try {
        ws.openDatabase(dir.file("nessuno.mdb"));
        FAIL() << "opened a missing file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 3024);
        EXPECT_EQ(e.description(), QStringLiteral("Could not find file '%1'.").arg(dir.file("nessuno.mdb")));
    }
    EXPECT_FALSE(QFile::exists(dir.file("nessuno.mdb")));

    // The 68-byte sentence repeated twenty times gives a file of 1360 bytes, so it is refused for
    // what it holds and not for being empty.
    dir.write("testo.mdb", QByteArray("questo non e' un database, ma testo qualunque che riempie la pagina.").repeated(20));
    EXPECT_EQ(errorOf([&] { ws.openDatabase(dir.file("testo.mdb")); }), 3343);
    // Once a file is open, the next foreign file is attached and refused the same way.
    auto good = ws.openDatabase(makeDatabase(dir.file("a.mdb"), kModels));
    EXPECT_EQ(errorOf([&] { ws.openDatabase(dir.file("testo.mdb")); }), 3343);
    EXPECT_EQ(errorOf([&] { ws.openDatabase(dir.file("manca.mdb")); }), 3024);
    // The two refused opens must leave the database that was already open untouched.
    EXPECT_TRUE(good.isOpen());
}

TEST_P(WorkspaceEngines, UnknownTablesAndColumnsGiveTheEngineNumbers) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    // A missing table gives the same number whether it is opened by name or met inside a SELECT.
    EXPECT_EQ(errorOf([&] { db.openTable(QStringLiteral("Manca")); }), 3078);
    EXPECT_EQ(errorOf([&] { db.openSnapshot(QStringLiteral("SELECT * FROM Manca")); }), 3078);
    auto rs = db.openTable(QStringLiteral("articoli"));  // names ignore case
    EXPECT_EQ(errorOf([&] { rs->field(QStringLiteral("Nessuna")); }), 3265);
    EXPECT_EQ(errorOf([&] { rs->setIndex(QStringLiteral("secondaria")); }), 3800);
    // No move has been made: a table stands on its first row as soon as it is opened, and the two
    // refused calls above have not shifted it.
    EXPECT_EQ(rs->field(QStringLiteral("descr")).toString(), QStringLiteral("uno"));
}

TEST_P(WorkspaceEngines, RollbackSpansTwoAttachedFiles) {
    Workspace ws;
    use(ws);
    auto a = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    auto b = ws.openDatabase(make(QStringLiteral("b.mdb"), kCodes));
    // The transaction belongs to the workspace and not to one database, so this single call covers
    // the writes to both files.
    ws.beginTrans();
    {
        // The inner block ends both recordsets before the rollback, so the checks after it read
        // through newly opened ones and not through rows held in memory.
        auto art = a.openTable(QStringLiteral("Articoli"));
        art->edit();
        art->setField(QStringLiteral("Descr"), QStringLiteral("cambiato"));
        art->update();
        auto cod = b.openTable(QStringLiteral("Codici"));
        cod->addNew();
        cod->setField(QStringLiteral("CODICE"), QStringLiteral("nuovo"));
        cod->update();
        b.execute(QStringLiteral("DELETE FROM Codici WHERE CODICE = ?"), {QStringLiteral("b")});
    }
    ws.rollback();
    EXPECT_EQ(a.openTable(QStringLiteral("Articoli"))->field(QStringLiteral("Descr")).toString(), QStringLiteral("uno"));
    EXPECT_EQ(b.openTable(QStringLiteral("Codici"))->recordCount(), 5);

    // And a commit keeps both.
    ws.beginTrans();
    a.execute(QStringLiteral("UPDATE Articoli SET Descr = ? WHERE Rif = 1 AND Num = 1"), {QStringLiteral("uno bis")});
    b.execute(QStringLiteral("DELETE FROM Codici WHERE CODICE = ?"), {QStringLiteral("B")});
    ws.commitTrans();
    EXPECT_EQ(a.openTable(QStringLiteral("Articoli"))->field(QStringLiteral("Descr")).toString(), QStringLiteral("uno bis"));
    // The bound 'B' matches the stored 'b' because the column ignores case, which takes the five
    // codes to four.
    EXPECT_EQ(b.openTable(QStringLiteral("Codici"))->recordCount(), 4);
}

TEST_P(WorkspaceEngines, ExecuteIsAllOrNothing) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("b.mdb"), kCodes));
    // The second row of the statement collides with an existing code.
    EXPECT_EQ(errorOf([&] {
                  // 'zzz' is free and would go in alone, but 'ABD' equals the stored 'Abd' under
                  // NOCASE. The whole statement is undone, so the count below is still 5 and not
                  // 6.
                  db.execute(QStringLiteral("INSERT INTO Codici (CODICE) VALUES (?), (?)"),
                             {QStringLiteral("zzz"), QStringLiteral("ABD")});
              }),
              3022);
    EXPECT_EQ(db.openTable(QStringLiteral("Codici"))->recordCount(), 5);
    // The result is the number of rows the statement changed, here the one inserted.
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Codici (CODICE) VALUES (?)"), {QStringLiteral("x")}, false), 1);
}

// A statement kept for the next run keeps what the last run bound: a run
// that binds fewer parameters finds the others null, never the values of
// the run before (a row written whole binds them all).
TEST_P(WorkspaceEngines, AParameterARunLeavesUnboundIsNullNotTheLastRunsValue) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    const auto count = [&ws](const QVariantList& values) {
        // The same SQL text asks for the kept statement again on each call. The count is copied
        // out before reset(), because a column value belongs to the row the statement stands on,
        // and reset() comes before the next run binds new values.
        Statement& st = ws.connection().statement(QStringLiteral("SELECT count(*) FROM Articoli WHERE Rif = ? OR Num = ?"));
        st.bindAll(values);
        st.step();
        const qint64 n = st.int64(0);
        st.reset();
        return n;
    };
    // Rif = 1 gives (1,1) and (1,2), and Num = 4 adds (3,4), so three rows.
    EXPECT_EQ(count({1, 4}), 3);
    // With the second parameter null, Num = NULL is true for no row and Rif = 9 matches nothing.
    // Had the 4 of the run before stayed bound, (3,4) would be counted and the result would be 1.
    EXPECT_EQ(count({9}), 0);
    EXPECT_EQ(count({3, 2}), 3);
    EXPECT_EQ(count({1}), 2);
}

TEST_P(RecordsetEngines, SeekComparisonsOnATwoColumnKey) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    auto rs = db.openTable(QStringLiteral("Articoli"));
    rs->setIndex(QStringLiteral("primaria"));
    // Keys compare column by column. "<" and "<=" land on the last row that qualifies, ">" and
    // ">=" on the first: ">=" {1,3} passes (1,2) and stops at (3,1). A partial key treats the rows
    // sharing its leading value as equal, so "<" {3} skips both rows of Rif 3 and lands on (1,2).
    // Where found is false, rif and num are only fillers.
    struct Case {
        const char* op;
        QVariantList key;
        bool found;
        int rif, num;
    } cases[] = {
        {"=", {1, 2}, true, 1, 2},
        {"=", {1, 3}, false, 0, 0},
        {"=", {3}, true, 3, 1},         // a partial key takes the first row of that leading value
        {"<=", {3, 0}, true, 1, 2},     // lands on the last row of the previous leading value
        {"<=", {3, 9}, true, 3, 4},
        {"<", {1, 1}, false, 0, 0},
        {">=", {1, 3}, true, 3, 1},
        {">", {3, 1}, true, 3, 4},
        {">", {3, 4}, false, 0, 0},
        {"<", {3}, true, 1, 2},
    };
    // One recordset serves all the cases, so each seek must find its row whatever the seek before
    // left behind, a miss included.
    for (const Case& c : cases) {
        rs->seek(QString::fromLatin1(c.op), c.key);
        EXPECT_EQ(!rs->noMatch(), c.found) << c.op;
        // The fields are read only after a match, since a miss gives no row to compare.
        if (c.found && !rs->noMatch()) {
            EXPECT_EQ(rs->field(QStringLiteral("Rif")).toInt(), c.rif) << c.op;
            EXPECT_EQ(rs->field(QStringLiteral("Num")).toInt(), c.num) << c.op;
        }
    }
}

TEST_P(RecordsetEngines, AWalkOfAKeyHandsOnItsRowsInIndexOrderUntilToldToStop) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    // Added last, yet its key (3,2) falls between (3,1) and (3,4), so a walk in insertion order
    // would hand it on at the end and fail the first check below.
    db.execute(QStringLiteral("INSERT INTO Articoli VALUES (3,2,'due bis',5,1)"));
    auto rs = db.openTable(QStringLiteral("Articoli"));
    rs->setIndex(QStringLiteral("primaria"));
    // The callback returns true to go on. The row is added before the test, so stopAfter is the
    // number of rows seen: with 2, the first row gives 1 < 2 and goes on, the second gives 2 < 2
    // and stops. The 9 passed elsewhere is more than any key here has, so those walks run to their
    // end.
    const auto walk = [&](const QVariantList& key, int stopAfter) {
        QStringList seen;
        rs->walkEqual(key, [&] {
            seen << rs->field(QStringLiteral("Descr")).toString();
            return seen.size() < stopAfter;
        });
        return seen;
    };
    EXPECT_EQ(walk({3}, 9), (QStringList{QStringLiteral("tre"), QStringLiteral("due bis"), QStringLiteral("quattro")}));
    EXPECT_EQ(rs->field(QStringLiteral("Num")).toInt(), 4);  // standing on the last row handed on
    EXPECT_EQ(walk({3}, 2), (QStringList{QStringLiteral("tre"), QStringLiteral("due bis")}));
    // Stopping early still counts as a match, and the recordset stays on the row where the
    // callback returned false.
    EXPECT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->field(QStringLiteral("Num")).toInt(), 2);
    rs->moveNext();  // moves on from where the walk stopped, as from a Seek
    EXPECT_EQ(rs->field(QStringLiteral("Num")).toInt(), 4);
    EXPECT_EQ(walk({1, 2}, 9), QStringList{QStringLiteral("due")});
    // No row has Rif 2, so the callback is not called at all and the walk reports the miss through
    // noMatch, as a seek does.
    EXPECT_TRUE(walk({2}, 9).isEmpty());
    EXPECT_TRUE(rs->noMatch());
}

TEST_P(RecordsetEngines, IndexOrderIgnoresCaseWhileAPrefixWalkTestsItExactly) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("b.mdb"), kCodes));
    auto rs = db.openTable(QStringLiteral("Codici"));
    rs->setIndex(QStringLiteral("primaria"));
    QStringList order;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) order << codeAt(*rs);
    // The third letter decides before the digits do: the three codes that fold to "abc" come
    // first, ordered by 1, 2, 3, then "Abd", then "b".
    EXPECT_EQ(order, (QStringList{"abc1", "ABC2", "aBc3", "Abd", "b"}));

    // Seek ">=" then walk while the code begins with the typed text, letter case included.
    QStringList prefixed;
    // Under NOCASE "ABC" sorts just before "abc1", so the seek lands there. startsWith minds
    // letter case by default, so the loop ends on its first test.
    rs->seek(QStringLiteral(">="), {QStringLiteral("ABC")});
    // eof() has to be tested first: codeAt reads a field, which needs a current row.
    for (; !rs->eof() && codeAt(*rs).startsWith(QStringLiteral("ABC")); rs->moveNext()) prefixed << codeAt(*rs);
    EXPECT_EQ(prefixed, QStringList{}) << "abc1 sorts first but does not begin with ABC";
    rs->seek(QStringLiteral(">="), {QStringLiteral("abc")});
    // "abc1" is taken and "ABC2" ends the walk, although it lies in the same stretch of the index.
    for (; !rs->eof() && codeAt(*rs).startsWith(QStringLiteral("abc")); rs->moveNext()) prefixed << codeAt(*rs);
    EXPECT_EQ(prefixed, QStringList{"abc1"});

    // Backwards, and back from beyond the end.
    rs->moveLast();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    // One step back from beyond the end gives the last row itself, not the one before it.
    rs->movePrevious();
    EXPECT_EQ(codeAt(*rs), QStringLiteral("b"));
    rs->movePrevious();
    EXPECT_EQ(codeAt(*rs), QStringLiteral("Abd"));
}

// Letter case is ignored for the 26 ASCII letters only: accented letters
// compare as they are, after every ASCII text, on both engines.
TEST_P(RecordsetEngines, OnlyAsciiLettersCompareWithoutRegardToCase) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("c.mdb"), R"(
CREATE TABLE "Nomi" ("Nome" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '');
CREATE INDEX "Nomi_Nome" ON "Nomi" ("Nome");
INSERT INTO "Nomi" VALUES ('è'),('Z'),('e'),('É'),('E'),('z'),('é'),('a_b'),('aXb');
)"));
    auto rs = db.openTable(QStringLiteral("Nomi"));
    rs->setIndex(QStringLiteral("Nome"));
    QStringList order;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) order << rs->field(QStringLiteral("Nome")).toString();
    // '_' comes before 'X' only because letters are folded to lower case: '_' is 0x5F, 'x' is 0x78
    // and 'X' is 0x58. Names equal under the collation, such as "e" and "E" or "Z" and "z", stay
    // in the order they were inserted. The accented ones follow by code point: É, è, é.
    EXPECT_EQ(order, (QStringList{"a_b", "aXb", "e", "E", "Z", "z", "É", "è", "é"}));
    // "Nome > Z" counts the three accented names, as 'z' is equal to 'Z' and not above it. In LIKE
    // a bare '_' stands for any one character, so "A_B" finds both a_b and aXb, while the escaped
    // form finds a_b alone.
    struct Case {
        const char* sql;
        QVariantList params;
        qint64 count;
    } cases[] = {
        {"SELECT count(*) FROM Nomi WHERE Nome = ?", {QStringLiteral("É")}, 1},
        {"SELECT count(*) FROM Nomi WHERE Nome = ?", {QStringLiteral("e")}, 2},
        {"SELECT count(*) FROM Nomi WHERE Nome LIKE ?", {QStringLiteral("Z%")}, 2},
        {"SELECT count(*) FROM Nomi WHERE Nome LIKE ? ESCAPE '\\'", {QStringLiteral("a\\_%")}, 1},
        {"SELECT count(*) FROM Nomi WHERE Nome LIKE ?", {QStringLiteral("A_B")}, 2},
        {"SELECT count(*) FROM Nomi WHERE Nome > ?", {QStringLiteral("Z")}, 3},
    };
    for (const Case& c : cases) {
        auto n = db.openSnapshot(QString::fromUtf8(c.sql), c.params);
        // The SQL gives the count no name, so the column's name is asked for by position instead
        // of being written here.
        EXPECT_EQ(n->field(n->fieldName(0)).toLongLong(), c.count) << c.sql << " " << c.params.value(0).toString().toStdString();
    }
}

TEST_P(RecordsetEngines, FieldsKeepNullApartFromEmptyAndRefuseTooLongText) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    auto rs = db.openTable(QStringLiteral("Articoli"));
    EXPECT_EQ(rs->fieldSize(QStringLiteral("Descr")), 10);
    rs->addNew();
    rs->setField(QStringLiteral("Rif"), 5);
    rs->setField(QStringLiteral("Num"), 1);
    // Ten characters with the trailing blank, so it just fits the column, and nine once stored.
    // The text tried next has eleven.
    rs->setField(QStringLiteral("Descr"), QStringLiteral("dieci car "));  // trailing blanks are not stored
    try {
        rs->setField(QStringLiteral("Descr"), QStringLiteral("undici car."));
        FAIL() << "a text longer than the column was taken";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 3163);
    }
    // The refused text has not replaced the one set before it, nor ended the add: "dieci car" is
    // what gets stored.
    rs->update();
    // Finishing an add does not move to the new row, so lastModified() supplies the bookmark that
    // does.
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->field(QStringLiteral("Descr")).toString(), QStringLiteral("dieci car"));
    EXPECT_TRUE(rs->field(QStringLiteral("Peso")).isNull());
    rs->edit();
    rs->setField(QStringLiteral("Descr"), QString(""));
    rs->setField(QStringLiteral("Ok"), true);
    rs->update();
    // Qt compares a null QString equal to an empty one, so the text comparison below could not
    // tell the two apart without this check.
    EXPECT_FALSE(rs->field(QStringLiteral("Descr")).isNull());
    EXPECT_EQ(rs->field(QStringLiteral("Descr")).toString(), QString());
    EXPECT_EQ(rs->field(QStringLiteral("Ok")), QVariant(true));

    // A duplicate key is the engine's 3022 and leaves the add pending.
    rs->addNew();
    rs->setField(QStringLiteral("Rif"), 1);
    rs->setField(QStringLiteral("Num"), 1);
    EXPECT_EQ(errorOf([&] { rs->update(); }), 3022);
    EXPECT_EQ(rs->editMode(), EditMode::Add);
    rs->cancelUpdate();
    // With the add cancelled there is no edit or add to receive the value, which is an error of
    // its own.
    EXPECT_EQ(errorOf([&] { rs->setField(QStringLiteral("Descr"), QStringLiteral("x")); }), 3020);
}

TEST_P(RecordsetEngines, DeleteKeepsThePlaceForTheNextMove) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    auto rs = db.openTable(QStringLiteral("Articoli"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {1, 2});
    rs->deleteRecord();
    // After the delete the recordset stands on no row, so a read fails until the next move.
    EXPECT_EQ(errorOf([&] { rs->field(QStringLiteral("Num")); }), 3021);
    // The move starts from the place of the deleted (1,2), so it reaches (3,1) without skipping a
    // row.
    rs->moveNext();
    EXPECT_EQ(rs->field(QStringLiteral("Rif")).toInt(), 3);
    EXPECT_EQ(rs->recordCount(), 3);
}

TEST_P(RecordsetEngines, ATableStandsOnItsFirstRowUntilMovedAndAfterAnAddOrAnEdit) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    auto rs = db.openTable(QStringLiteral("Articoli"));
    rs->setIndex(QStringLiteral("primaria"));
    // A row added that sorts first leaves the recordset on the row that was
    // first before it; moving first finds the new one.
    rs->addNew();
    // The key (0,9) sorts before (1,1), the row the recordset stands on.
    rs->setField(QStringLiteral("Rif"), 0);
    rs->setField(QStringLiteral("Num"), 9);
    rs->update();
    EXPECT_EQ(rs->field(QStringLiteral("Descr")).toString(), QStringLiteral("uno"));
    EXPECT_FALSE(rs->bof());
    rs->moveFirst();
    EXPECT_EQ(rs->field(QStringLiteral("Num")).toInt(), 9);
    // An edit shows the row as written; choosing an index abandons an edit
    // and stands on the first row of the new order.
    rs->moveNext();
    rs->edit();
    rs->setField(QStringLiteral("Descr"), QStringLiteral("UNO bis"));
    rs->update();
    EXPECT_EQ(rs->field(QStringLiteral("Descr")).toString(), QStringLiteral("UNO bis"));
    EXPECT_EQ(rs->field(QStringLiteral("Num")).toInt(), 1);
    rs->edit();
    // With no index chosen the new row (0,9) no longer comes first: the order starts with (1,1),
    // now "UNO bis", followed by (1,2) "due".
    rs->setIndex(QString());
    EXPECT_EQ(rs->editMode(), EditMode::None);
    EXPECT_EQ(rs->field(QStringLiteral("Descr")).toString(), QStringLiteral("UNO bis"));
    rs->moveNext();
    EXPECT_EQ(rs->field(QStringLiteral("Descr")).toString(), QStringLiteral("due"));
    // An empty table is at both ends at once.
    db.execute(QStringLiteral("DELETE FROM Articoli"));
    auto empty = db.openTable(QStringLiteral("Articoli"));
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(errorOf([&] { empty->field(QStringLiteral("Num")); }), 3021);
}

// An edit works on the row as it stands once its lock is held: whatever
// was written between the read and the edit, by another program or by this
// one, in a transaction of its own or in the edit's own, is what the edit
// starts from; a row removed meanwhile is no current record.
TEST_P(RecordsetEngines, AnEditStartsFromTheRowAsItIsOnceHeld) {
    // The file is made once and shared by all the cases, which is why each round puts the 'Abd'
    // row back before it starts.
    const QString path = make(QStringLiteral("b.mdb"), kCodes);
    struct Case {
        const char* name;
        std::function<void(Database& mine, Database& other)> meanwhile;
        const char* seen;  // Descrizione once in edit; null: 3021
    };
    // The literal 'abd' finds the stored 'Abd' because CODICE ignores case.
    const auto set = [](Database& db, const char* to) {
        db.execute(QStringLiteral("UPDATE Codici SET Descrizione = ? WHERE CODICE = 'abd'"), {QString::fromLatin1(to)});
    };
    const Case cases[] = {
        {"nothing", [](Database&, Database&) {}, "c"},
        {"another program's statement", [&](Database&, Database& other) { set(other, "altro"); }, "altro"},
        {"another program's edit",
         [](Database&, Database& other) {
             // This edit is carried through to its update, so the other program no longer holds
             // the row when the edit under test asks for it.
             auto rs = other.openTable(QStringLiteral("Codici"));
             rs->setIndex(QStringLiteral("primaria"));
             rs->seek(QStringLiteral("="), {QStringLiteral("ABD")});
             rs->edit();
             rs->setField(QStringLiteral("Descrizione"), QStringLiteral("sua"));
             rs->update();
         },
         "sua"},
        {"this program's statement", [&](Database& mine, Database&) { set(mine, "mia"); }, "mia"},
        {"another program's delete",
         [](Database&, Database& other) { other.execute(QStringLiteral("DELETE FROM Codici WHERE CODICE = 'abd'")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
            // Two workspaces are needed because each has a connection of its own, so writes
            // through one reach the other only by way of the file.
            Workspace ws, otherWs;
            use(ws);
            use(otherWs);
            auto db = ws.openDatabase(path);
            auto other = otherWs.openDatabase(path);
            // A delete followed by an insert works whether the round before changed the row or
            // removed it; an update would find nothing after the delete case.
            other.execute(QStringLiteral("DELETE FROM Codici WHERE CODICE = 'abd'"));
            other.execute(QStringLiteral("INSERT INTO Codici (CODICE, Descrizione) VALUES ('Abd', 'c')"));
            auto rs = db.openTable(QStringLiteral("Codici"));
            rs->setIndex(QStringLiteral("primaria"));
            rs->seek(QStringLiteral("="), {QStringLiteral("abd")});
            // This read leaves the recordset holding the row with 'c', so an edit that trusted it
            // would show 'c' after the row has changed.
            ASSERT_EQ(rs->field(QStringLiteral("Descrizione")).toString(), QStringLiteral("c"));
            c.meanwhile(db, other);
            // The transaction starts after the write in between, so that write is already
            // committed and the rollback below does not undo it.
            if (inTransaction) ws.beginTrans();
            if (c.seen) {
                rs->edit();
                EXPECT_EQ(rs->field(QStringLiteral("Descrizione")).toString(), QLatin1String(c.seen));
                rs->cancelUpdate();
            } else {
                EXPECT_EQ(errorOf([&] { rs->edit(); }), 3021);
            }
            if (inTransaction) ws.rollback();
        }
    }

    // Written by this program in the commit that takes the lock, before the edit.
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(path);
    auto rs = db.openTable(QStringLiteral("Codici"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {QStringLiteral("b")});
    // The cases above write only to 'abd', so row 'b' still has the text it was created with.
    ASSERT_EQ(rs->field(QStringLiteral("Descrizione")).toString(), QStringLiteral("e"));
    // The batch opens before the update and commits after edit(), so the edit must pick up a value
    // that this same connection has written but not yet committed.
    Connection::LockBatch batch(ws.connection(), db.schemaName());
    db.execute(QStringLiteral("UPDATE Codici SET Descrizione = 'nel lotto' WHERE CODICE = 'b'"));
    rs->edit();
    batch.commit();
    EXPECT_EQ(rs->field(QStringLiteral("Descrizione")).toString(), QStringLiteral("nel lotto"));
    rs->cancelUpdate();
}

// A number written and read back is the same double, bound as a parameter
// or through a recordset, whatever its digits.
TEST_P(RecordsetEngines, NumbersComeBackAsTheSameDouble) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("a.mdb"), kModels));
    // 0.1 and 1/3 have no exact binary form, and the list also reaches the largest finite double
    // and the smallest positive one. EXPECT_EQ compares without tolerance, so a digit lost on the
    // way through text would show.
    const double cases[] = {0.1, 1.0 / 3, 123456789.123456789, -2.5e-300, 1.7976931348623157e308, 4.9e-324, 12.5, -0.0, 1e21};
    for (const double v : cases) {
        SCOPED_TRACE(v);
        // Opened afresh each round, the table stands on (1,1). That row is written through the
        // recordset and (1,2) below through a bound parameter, and the snapshot then reads both in
        // that order.
        auto rs = db.openTable(QStringLiteral("Articoli"));
        rs->edit();
        rs->setField(QStringLiteral("Peso"), v);
        rs->update();
        EXPECT_EQ(rs->field(QStringLiteral("Peso")).toDouble(), v);
        db.execute(QStringLiteral("UPDATE Articoli SET Peso = ? WHERE Rif = 1 AND Num = 2"), {v});
        auto snap = db.openSnapshot(QStringLiteral("SELECT Peso FROM Articoli WHERE Rif = 1 ORDER BY Num"));
        EXPECT_EQ(snap->field(QStringLiteral("Peso")).toDouble(), v);
        snap->moveNext();
        EXPECT_EQ(snap->field(QStringLiteral("PESO")).toDouble(), v);
    }
}

namespace {

// One row with a column of each kind the tests write. Every column but the key may be null, so a
// null can be written to each of them.
const char* kRows = R"(
CREATE TABLE "Righe" ("Rif" INTEGER NOT NULL DEFAULT 0, "Num" INTEGER, "Peso" REAL, "Giorno" DATE, "Ok" BOOLEAN,
                      "Descr" VARCHAR(10));
CREATE UNIQUE INDEX "Righe_primaria" ON "Righe" ("Rif");
INSERT INTO "Righe" VALUES (1, 5, 1.5, 40000.25, 0, 'prima');
)";

// Each column of a row, as the recordset gives it.
QVariantList rowOf(Recordset& rs) {
    QVariantList row;
    for (int i = 0; i < rs.fieldCount(); ++i) row << rs.field(rs.fieldName(i));
    return row;
}

// Equal values of the same type (a null is a null whatever it was written
// as, and a number that is no number is itself).
::testing::AssertionResult sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() && b.isNull()) return ::testing::AssertionSuccess();
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double && std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return ::testing::AssertionSuccess();
    if (a.typeId() == b.typeId() && a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.typeName() << " " << a.toString().toStdString() << " against " << b.typeName()
                                         << " " << b.toString().toStdString();
}

}  // namespace

// The row left current by an update is the row as a fresh read finds it,
// types included: what the columns made of the values written (a number
// typed as text, a whole day, a null, a cleared text), not the values as
// they were given.
TEST_P(RecordsetEngines, AfterAnUpdateTheRowIsWhatAFreshReadFindsTypesIncluded) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("c.mdb"), kRows));
    // Expected values follow the column and not the input: "2.6" in an INTEGER column reads 3, 2
    // in a BOOLEAN reads true, and three blanks lose their trailing blanks and read as an empty
    // text, not a null. nullopt means no fixed expectation, while an optional holding QVariant()
    // expects a null.
    struct Case {
        const char* column;
        QVariant written;
        std::optional<QVariant> read;  // none: as each engine stores it
    };
    const Case cases[] = {
        {"Num", QStringLiteral(" 42 "), qlonglong(42)},
        {"Num", QStringLiteral("2.6"), qlonglong(3)},
        {"Peso", QStringLiteral("12.5"), 12.5},
        {"Peso", 7, 7.0},
        {"Giorno", 45000, 45000.0},
        {"Ok", QStringLiteral("false"), false},
        {"Ok", 2, true},
        {"Descr", 123, QStringLiteral("123")},
        {"Descr", QStringLiteral("dopo  "), QStringLiteral("dopo")},
        {"Descr", QStringLiteral("   "), QStringLiteral("")},
        {"Descr", QString(QChar(0xD800)), std::nullopt},
        {"Peso", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {"Peso", QVariant(), QVariant()},
        {"Giorno", QVariant(), QVariant()},
        {"Descr", QVariant(), QVariant()},
    };
    auto rs = db.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    // The same row goes through all the cases, each starting from what the one before stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.written.toString().toStdString());
        rs->seek(QStringLiteral("="), {1});
        rs->edit();
        rs->setField(QLatin1String(c.column), c.written);
        rs->update();
        if (c.read) {
            EXPECT_TRUE(sameValue(rs->field(QLatin1String(c.column)), *c.read));
        }
        // The row is copied before anything is opened again, so it is what the update itself left
        // current.
        const QVariantList after = rowOf(*rs);
        // The table holds a single row, so a newly opened recordset already stands on the right
        // one.
        auto fresh = db.openTable(QStringLiteral("Righe"));
        auto snapshot = db.openSnapshot(QStringLiteral("SELECT * FROM Righe WHERE Rif = 1"));
        // All the columns are compared, so a change to one that this round did not write is
        // noticed too.
        for (int i = 0; i < rs->fieldCount(); ++i) {
            SCOPED_TRACE(rs->fieldName(i).toStdString());
            EXPECT_TRUE(sameValue(after[i], fresh->field(rs->fieldName(i))));
            EXPECT_TRUE(sameValue(after[i], snapshot->field(rs->fieldName(i))));
        }
    }
}

// The row left current by an update is the row as written, with what was
// written meanwhile into the columns the edit leaves alone, by this program
// or another, alone or in a transaction: another program reads the same row
// once it is committed. A row removed meanwhile is no current record.
TEST_P(RecordsetEngines, AfterAnUpdateTheRowHoldsWhatWasWrittenMeanwhileAndAnotherProgramReadsIt) {
    const QString path = make(QStringLiteral("c.mdb"), kRows);
    struct Case {
        const char* name;
        std::function<void(Database& mine, Database& other)> meanwhile;
        const char* descr;  // once updated; null: removed
    };
    // Writes Peso and Descr, while the edit under test sets only Num and Ok. With no column in
    // common, both sets of changes must survive.
    const auto set = [](Database& db) { db.execute(QStringLiteral("UPDATE Righe SET Peso = 9.25, Descr = 'altra' WHERE Rif = 1")); };
    const Case cases[] = {
        {"nothing", [](Database&, Database&) {}, "prima"},
        {"another program's statement", [&](Database&, Database& other) { set(other); }, "altra"},
        {"this program's statement", [&](Database& mine, Database&) { set(mine); }, "altra"},
        {"another program's delete",
         [](Database&, Database& other) { other.execute(QStringLiteral("DELETE FROM Righe WHERE Rif = 1")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
            Workspace ws, otherWs;
            use(ws);
            use(otherWs);
            auto db = ws.openDatabase(path);
            auto other = otherWs.openDatabase(path);
            other.execute(QStringLiteral("DELETE FROM Righe"));
            other.execute(QStringLiteral("INSERT INTO Righe VALUES (1, 5, 1.5, 40000.25, 0, 'prima')"));
            auto rs = db.openTable(QStringLiteral("Righe"));
            rs->setIndex(QStringLiteral("primaria"));
            rs->seek(QStringLiteral("="), {1});
            rs->edit();
            // This runs while the edit is open, unlike the test of edit() above. A plain statement
            // goes through all the same: here the hold on the row keeps off other edits, not SQL
            // run directly.
            c.meanwhile(db, other);
            if (inTransaction) ws.beginTrans();
            rs->setField(QStringLiteral("Num"), 6);
            rs->setField(QStringLiteral("Ok"), true);
            // When the row has been deleted the update itself raises nothing; the loss shows at
            // the next read of a field.
            rs->update();
            // The commit has to come before the other workspace reads, which sees only committed
            // rows.
            if (inTransaction) ws.commitTrans();
            if (!c.descr) {
                EXPECT_EQ(errorOf([&] { rs->field(QStringLiteral("Num")); }), 3021);
                continue;
            }
            EXPECT_EQ(rs->field(QStringLiteral("Descr")).toString(), QLatin1String(c.descr));
            EXPECT_EQ(rs->field(QStringLiteral("Num")), QVariant(qlonglong(6)));
            const QVariantList mine = rowOf(*rs);
            auto theirs = other.openSnapshot(QStringLiteral("SELECT * FROM Righe WHERE Rif = 1"));
            ASSERT_FALSE(theirs->eof());
            for (int i = 0; i < rs->fieldCount(); ++i) {
                SCOPED_TRACE(rs->fieldName(i).toStdString());
                EXPECT_TRUE(sameValue(mine[i], theirs->field(rs->fieldName(i))));
            }
        }
    }
}

TEST_P(RecordsetEngines, SnapshotsBindTypedTextAsParameters) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("b.mdb"), kCodes));
    // Bound as a parameter, the whole text is one value that sorts after "Abd" and before "b",
    // leaving one row. Were it pasted into the SQL, its quote would close the literal and 1=1
    // would let all five rows through.
    auto rs = db.openSnapshot(QStringLiteral("SELECT CODICE, Descrizione FROM Codici WHERE CODICE >= ? ORDER BY CODICE"),
                              {QStringLiteral("abd' OR 1=1 --")});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->field(QStringLiteral("codice")).toString(), QStringLiteral("b"));
    EXPECT_EQ(rs->recordCount(), 1);
    // A snapshot is read-only, so edit() is refused even with a current row.
    EXPECT_EQ(errorOf([&] { rs->edit(); }), 3027);
}

namespace {

// Runs the LOCK_HOLDER program, which locks one row in a process of its own. The constructor waits
// up to ten seconds for the line "LOCKED", so the test's own edit cannot run before the row is
// held.
struct Holder {
    QProcess process;
    Holder(const QString& db, const QString& table, const QString& key,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LOCK_HOLDER), {db, table, key});
        EXPECT_TRUE(process.waitForReadyRead(10000));
        EXPECT_EQ(process.readLine().trimmed(), QByteArray("LOCKED"));
    }
    // Runs also when a test stops early on a failed assertion. Waiting after the kill makes sure
    // that the child has gone before the QProcess member is destroyed.
    ~Holder() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

}  // namespace

TEST_P(RecordLocksEngines, AnotherProcessEditingTheRowGets3260NamingItsHolder) {
    const QString path = make(QStringLiteral("b.mdb"), kCodes);
    Holder holder(path, QStringLiteral("Codici"), QStringLiteral("abd"), environment());

    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(path);
    auto rs = db.openTable(QStringLiteral("Codici"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {QStringLiteral("ABD")});
    try {
        rs->edit();
        FAIL() << "edit of a held row succeeded";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 3260);
        // The helper runs under the same login on the same machine, so this process's own names
        // are the ones expected for the holder.
        EXPECT_EQ(e.description(), QStringLiteral("Couldn't update; currently locked by user %1 on machine %2")
                                       .arg(vk::loginName(), vk::computerName()));
    }
    // Inside a transaction the check is the same; other rows stay free.
    ws.beginTrans();
    EXPECT_EQ(errorOf([&] { rs->edit(); }), 3260);
    // A delete needs the row's lock just as an edit does.
    EXPECT_EQ(errorOf([&] { rs->deleteRecord(); }), 3260);
    // Only the one row is held, so another row of the same table can still be edited while the
    // helper runs.
    rs->seek(QStringLiteral("="), {QStringLiteral("b")});
    rs->edit();
    rs->cancelUpdate();
    ws.rollback();

    // Released when the holder leaves normally.
    holder.process.write("\n");
    holder.process.closeWriteChannel();
    // The helper must have exited before the next edit, or the row could still be held.
    ASSERT_TRUE(holder.process.waitForFinished(10000));
    rs->seek(QStringLiteral("="), {QStringLiteral("abd")});
    rs->edit();
    rs->cancelUpdate();
}

TEST_P(RecordLocksEngines, ALockLeftByAKilledProcessIsTakenOver) {
    const QString path = make(QStringLiteral("b.mdb"), kCodes);
    Holder holder(path, QStringLiteral("Codici"), QStringLiteral("abd"), environment());
    ::kill(pid_t(holder.process.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the helper has no chance to release its lock. Waiting here also
    // reaps the child: until then its process id still belongs to an existing process.
    holder.process.waitForFinished();

    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(path);
    auto rs = db.openTable(QStringLiteral("Codici"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {QStringLiteral("abd")});
    // No error is expected here, and the update after it shows that the lock taken over is good
    // for writing too.
    rs->edit();
    rs->setField(QStringLiteral("Descrizione"), QStringLiteral("preso"));
    rs->update();
    EXPECT_EQ(rs->field(QStringLiteral("Descrizione")).toString(), QStringLiteral("preso"));
}

// Another program may store in a column a value of another kind than the
// column's: it is read as the column's type where it is one, as it was
// stored where it is not, never lost.
TEST(Workspace, AValueStoredByAnotherProgramInAColumnOfAnotherKindIsReadAsStored) {
    TempFolder dir;
    Workspace ws;
    auto db = ws.openDatabase(makeDatabase(dir.file("c.mdb"), kRows));
    // Where the value does not fit the column it comes back in its own type: 2.5 in Num stays 2.5
    // and is not rounded, as text set through a recordset is. Where it does fit, it takes the
    // column's type, so the text "17" reads as the integer 17. Bytes in a text column become one
    // character each.
    struct Case {
        const char* column;
        QVariant stored, read;
    };
    const Case cases[] = {
        {"Num", QStringLiteral("x1"), QStringLiteral("x1")},
        {"Num", 2.5, 2.5},
        {"Num", QStringLiteral("17"), qlonglong(17)},
        {"Peso", QStringLiteral("abc"), QStringLiteral("abc")},
        {"Peso", qlonglong(3), 3.0},
        {"Giorno", QStringLiteral("ieri"), QStringLiteral("ieri")},
        {"Ok", qlonglong(5), true},
        {"Descr", 2.5, QStringLiteral("2.5")},
        {"Descr", QByteArray("\x01\x02", 2), QString::fromLatin1("\x01\x02", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
        // The write goes through execute so that setField does not convert the value first. The
        // column name is put into the SQL text because only values can be bound as parameters.
        db.execute(QStringLiteral("UPDATE Righe SET %1 = ? WHERE Rif = 1").arg(QLatin1String(c.column)), {c.stored});
        auto rs = db.openTable(QStringLiteral("Righe"));
        EXPECT_TRUE(sameValue(rs->field(QLatin1String(c.column)), c.read));
        // Tables and snapshots must agree, so the same value is read through both.
        auto snapshot = db.openSnapshot(QStringLiteral("SELECT * FROM Righe WHERE Rif = 1"));
        EXPECT_TRUE(sameValue(snapshot->field(QLatin1String(c.column)), c.read));
    }
}

TEST(Workspace, TheFirstFileCanBeClosedAndOpenedAgainWhileOthersStayOpen) {
    TempFolder dir;
    Workspace ws;
    const QString a = makeDatabase(dir.file("a.mdb"), kModels);
    auto first = ws.openDatabase(a);
    auto second = ws.openDatabase(makeDatabase(dir.file("b.mdb"), kCodes));
    // Closes the file opened first while the second one stays attached to the same connection.
    first.close();
    EXPECT_FALSE(first.isOpen());
    auto again = ws.openDatabase(a);
    // The reopened file takes the schema name "main" again, although another file has stayed open
    // in between.
    EXPECT_EQ(again.schemaName(), QStringLiteral("main"));
    auto rs = again.openTable(QStringLiteral("Articoli"));
    // An edit through to its update shows that the reopened file can be locked and written, not
    // just read.
    rs->edit();
    rs->setField(QStringLiteral("Descr"), QStringLiteral("ancora"));
    rs->update();
    EXPECT_EQ(second.openTable(QStringLiteral("Codici"))->recordCount(), 5);
}
