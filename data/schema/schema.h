#pragma once
// The four databases of a company and their tables, declared once.
#include <QString>
#include <QStringList>

namespace vk::db {
class Database;
class Workspace;
}

namespace schema {

enum class Archivio { Dogana, Completo, Tabdog, AbbPrt };

// "dogana.mdb", "Completo.mdb", "tabdog.mdb", "AbbPrtIM.mdb".
QString nomeFile(Archivio archivio);
// The SQL that creates every table and index of the database.
QString ddl(Archivio archivio);
// The names of its tables, as declared.
QStringList tabelle(Archivio archivio);
// The database that holds a table (by name, without regard to case); false when none does.
bool archivioDi(const QString& tabella, Archivio* archivio = nullptr);

// A column as the schema declares it: its type word (VARCHAR, INTEGER, REAL,
// DATETIME, BOOLEAN …), for a text its width (0 otherwise), and whether it
// compares without regard to letter case (COLLATE NOCASE).
struct Colonna {
    bool esiste = false;
    QString tipo;
    int larghezza = 0;
    bool senzaCaso = false;
};
// The column of a table, by their names as declared (without regard to case).
Colonna colonna(const QString& tabella, const QString& nome);
// The columns that name a row of the table (without regard to case), as
// declared: those of its first unique index; `unica` false when it has none
// and they are those of its first index (then several rows may share them),
// or none.
QStringList chiave(const QString& tabella, bool* unica = nullptr);

// Creates a new database file with the whole schema and the table of record
// locks. Never touches an existing file: returns false (and an error text)
// when the file exists or cannot be made.
bool creaArchivio(const QString& path, Archivio archivio, QString* errore = nullptr);

// The schema of the server database that holds the file's tables
// ("dogana", "completo", "tabdog", "abbprtim").
QString nomeSchema(Archivio archivio);

// Puts the workspace on the server that `connessione` names, with the
// company's four schemas named, so that the owner is read from all of them
// whichever is opened first (throws as Workspace::connectServer does).
void collegaDittaServer(vk::db::Workspace& ws, const QString& connessione);

// Creates the file's schema, with every table, index and the table of record
// locks, in the server database of a workspace connected to one. Never
// touches an existing schema: returns false (and the engine's error text
// and number, for the operator's words) when it exists or cannot be made.
bool creaArchivioServer(vk::db::Workspace& ws, Archivio archivio, QString* errore = nullptr, int* numero = nullptr);

// On a server, the change counter of the declarations' rows (the headers,
// articles and outcomes that the declaration search lists), which the
// search reads to tell whether they changed since it counted them: a table
// of 64 counters, one of which each statement that changes those tables
// raises (the session's, by its process number, so that two writers seldom
// wait on the same row; a row deleted is made again) in its own
// transaction, by a trigger. Made when missing or incomplete (a company made
// before it) on the open schema of "dogana.mdb", whole or not at all, as the
// schema's owner when this user is the owner or one of its members (they
// are then the owner's), readable by every role that may read the headers
// and written by nobody but the owner, through the triggers (every other
// right on them is taken back, also while a role given them holds their
// table). Neither its making nor the reading of its state waits for a
// lock. A statement that changes no row raises no counter. True when it
// is whole; false when it is not and could not be made now (another user
// not its owner; another session writing one of the three tables, or
// reading one it must take to itself, at that moment, which the next
// opening outlasts): the search then
// takes any write on the server for a change. Nothing on the files, where
// the file's own change counter serves.
bool completaVersioneBolle(const vk::db::Database& db);
// True when the open schema of "dogana.mdb" on a server has the change
// counter whole (its table, the function that raises it and the three
// tables' enabled triggers) and this user may read it; asked of the
// server's catalogue, so that no error is raised (nor logged by the
// server) when it is missing or closed to this user. False on the files.
bool versioneBolleLeggibile(const vk::db::Database& db);
// The statement that reads, in one round trip, the mark of the
// declarations from the change counter of the server schema `schemaNome`:
// a text that every save committed since changes, and nothing else (a row
// of the counters deleted and made again included); the server's snapshot
// (see VersioneArchivio) when the triggers that raise it are not all there
// and enabled. Meant for a user to whom versioneBolleLeggibile has shown
// them: a counters' table gone or closed to this user is an error.
QString marcaVersioneBolleSql(const QString& schemaNome);

// The indexes that the schema adds to files made before them (its "CREATE
// INDEX IF NOT EXISTS" statements), made on an open file that lacks them;
// then the planner's statistics, when an index was made. Nothing is written
// to a read-only file; an index whose table the file lacks, or that cannot be
// made now (another program writing), is left for the next opening. Returns
// the number of indexes made.
int completaIndici(const vk::db::Database& db, Archivio archivio);

// Brings the planner's statistics of an open file up to date where the
// queries run since it was opened would gain from it (quick: the analysis
// reads a sample). Meant for the closing of a company; nothing on a
// read-only file, and no error escapes.
void aggiornaStatistiche(const vk::db::Database& db);

}  // namespace schema
