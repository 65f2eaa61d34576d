// An engine error in the operator's words: the errors the layer raises on a
// company's files, each told in Italian with what it names (a file, a table,
// a field), and one the program does not know told generically with the
// engine's own text kept after it.
#include "common/errore_dati.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

TEST(ParoleErroreMotore, TheLayersErrorsAreToldInItalianWithWhatTheyName) {
    vk::test::TempFolder dir;
    const QString path = vk::test::makeDatabase(dir.file("t.mdb"), R"(
CREATE TABLE "Codici" ("CODICE" VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '', "Numero" INTEGER CHECK ("Numero" < 10));
CREATE UNIQUE INDEX "Codici_primaria" ON "Codici" ("CODICE");
INSERT INTO "Codici" VALUES ('A', 1);
)");
    {
        QFile f(dir.file("testo.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    vk::db::Workspace ws;
    auto db = ws.openDatabase(path);
    const struct {
        const char* caso;
        std::function<void()> fallisce;
        QString parole;  // the words, whole or (ending in "…") their start
    } casi[] = {
        {"a duplicate key",
         [&] {
             auto rs = db.openTable("Codici");
             rs->addNew();
             rs->setField("CODICE", "a");
             rs->update();
         },
         "Modifica non riuscita: i dati duplicherebbero una chiave già presente nell'archivio"},
        {"a text too long",
         [&] {
             auto rs = db.openTable("Codici");
             rs->addNew();
             rs->setField("CODICE", "ABCDE");
         },
         "Il campo è troppo piccolo per il dato inserito"},
        {"a table that is not there", [&] { db.openTable("Assente"); }, "Tabella o query \"Assente\" inesistente nell'archivio"},
        {"a file that is not there", [&] { ws.openDatabase(dir.file("manca.mdb")); },
         QStringLiteral("File \"%1\" non trovato").arg(dir.file("manca.mdb"))},
        {"a file that is no database", [&] { ws.openDatabase(dir.file("testo.mdb")); },
         QStringLiteral("Il file \"%1\" non è un archivio della ditta").arg(dir.file("testo.mdb"))},
        {"a value the table's own rule refuses: the engine's text kept after",
         [&] { db.execute("UPDATE Codici SET Numero = 20"); }, "Vincolo dell'archivio non rispettato (CHECK constraint failed: …"},
        {"an error the program does not know: the engine's text kept after",
         [&] { db.openSnapshot("SELECT FROM WHERE"); }, "Errore dell'archivio (…"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        try {
            c.fallisce();
            ADD_FAILURE() << "no error";
        } catch (const vk::db::DbError& e) {
            const QString parole = ParoleErroreMotore(e);
            if (c.parole.endsWith(QStringLiteral("…")))
                EXPECT_TRUE(parole.startsWith(c.parole.chopped(1))) << parole.toStdString();
            else
                EXPECT_EQ(parole, c.parole);
            // The number stays in the box's text.
            EXPECT_TRUE(TestoErroreMotore(e).startsWith(QStringLiteral("%1: %2").arg(e.number()).arg(parole)))
                << TestoErroreMotore(e).toStdString();
        }
    }
}

// The lines a program adds after the engine's own (where a copy stopped)
// stay after its words.
TEST(ParoleErroreMotore, TheProgramsLinesAfterTheEnginesAreKept) {
    EXPECT_EQ(ParoleErroreMotore(vk::db::errFieldTooSmall,
                                 "The field is too small to accept the amount of data you attempted to add. Try inserting "
                                 "or pasting less data.\nTabella CLIENTI, riga 3: CliCodice=7"),
              "Il campo è troppo piccolo per il dato inserito\nTabella CLIENTI, riga 3: CliCodice=7");
}
