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
// as many times, whatever their order): one line for each table that differs,
// saying how; empty when every table matches.
QStringList DifferenzeArchivio(const vk::db::Database& origine, const vk::db::Database& destinazione,
                               schema::Archivio archivio);

// What SQLite's integrity check finds wrong in a database file (its first
// lines), empty when the file is whole; a file too damaged to be checked
// gives the error that stopped the check. Nothing on a server.
QStringList DanniArchivio(const vk::db::Database& db);

// Removes from the server's database the company's schemas that a creation
// committed before a later step failed (the check of a copy read back after
// its commit), so that the database is left as it was. Only the
// four schemas of the company's databases; no error escapes.
void RimuoviArchiviServer(vk::db::Workspace& ws);
