#pragma once
// The rows of one of the company's databases copied, through the database
// layer, into the same database elsewhere (a company's files into the schemas
// of a server, the demo company's rows into its new databases), and the
// comparison that proves nothing was lost. Both engines, one path.
#include "data/schema/schema.h"

#include <QString>
#include <QStringList>

namespace vk::db {
class Database;
class Workspace;
}

// Adds every row of every table of the database into the same tables of the
// destination, which holds the schema already. Runs inside the caller's
// transaction on the destination's workspace: a failure throws the layer's
// error and the caller's rollback leaves nothing half-copied. Returns the
// rows copied.
long CopiaRigheArchivio(const vk::db::Database& origine, const vk::db::Database& destinazione, schema::Archivio archivio);

// Compares every table of the two databases row by row (the same rows, each
// as many times, whatever their order), texts byte for byte as each
// database holds them, right-trimmed as the layer stores them: one line for
// each table that differs, saying how; empty when every table matches.
QStringList DifferenzeArchivio(const vk::db::Database& origine, const vk::db::Database& destinazione,
                               schema::Archivio archivio);

// The texts of a database's files that a server cannot hold as they are:
// bytes that are no UTF-8 (another program wrote them in another encoding),
// a NUL, or a UTF-8 byte-order mark at the start (which the layer drops on
// reading, so that no copy through it is the file's bytes). One line each, naming its table, its row by its key and its
// column, with the text's bytes; empty when every text can be copied as
// the file holds it. Nothing on a server.
QStringList TestiNonCopiabili(const vk::db::Database& origine, schema::Archivio archivio);

// What SQLite's integrity check finds wrong in a database file (its first
// lines, in the operator's words), empty when the file is whole; a file too
// damaged to be checked gives the error that stopped the check. Nothing on
// a server.
QStringList DanniArchivio(const vk::db::Database& db);

// Marks a schema just made on a server, inside the copy's transaction, as a
// copy of the company of that settings file (its full path): a copy killed
// after its commit and before the settings were pointed at the server is
// then told from any other company's schemas when it is run again.
void SegnaCopiaServer(const vk::db::Database& db, const QString& fileIni);
// True when the schema on a server was made by a copy from that settings
// file (marked by SegnaCopiaServer).
bool CopiataDa(const vk::db::Database& db, const QString& fileIni);

// Drops the schema of the server's database that the handle names, inside
// the caller's transaction if any (keep the handle open meanwhile: closing
// the workspace's last handle ends its session); the layer's error when
// that fails.
void EliminaArchivioServer(const vk::db::Database& db);
