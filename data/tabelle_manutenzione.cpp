/*
 * Opens reference tables for maintenance on one of three already open company databases, chosen by
 * an enum value, and lists a column of them. Each opening gives the caller a recordset of its own,
 * apart from the shared ones, and database errors are thrown rather than returned.
 */
#include "data/tabelle_manutenzione.h"

#include "common/stato.h"
#include "data/schema/schema.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

// Returns a reference to the shared handle, not a copy; a value other than Anagrafica or Modelli
// gives DbTabelle.
const vk::db::Database& DatabaseManutenzione(ArchivioManutenzione archivio) {
    return archivio == ArchivioManutenzione::Anagrafica ? stato::archivi.DbAnagrafica
           : archivio == ArchivioManutenzione::Modelli  ? stato::archivi.DbModelli
                                                        : stato::archivi.DbTabelle;
}

std::unique_ptr<vk::db::Recordset> ApriTabellaManutenzione(ArchivioManutenzione archivio, const QString& tabella,
                                                           const QString& indice) {
    // The name travels in a variable: only the schema's tables are opened.
    if (!schema::archivioDi(tabella)) throw vk::db::unknownTable(tabella);
    const vk::db::Database& db = DatabaseManutenzione(archivio);
    auto rs = db.openTable(tabella);
    rs->setIndex(indice);
    return rs;
}

QStringList ValoriColonnaTabella(ArchivioManutenzione archivio, const QString& tabella, const QString& indice,
                                 const QString& colonna) {
    auto rs = ApriTabellaManutenzione(archivio, tabella, indice);
    QStringList valori;
    // The index set at opening decides both where this seek lands and the order of the list. With
    // no match the loop never runs and the list comes back empty.
    rs->seek(QStringLiteral(">="), {stato::impostazioni.Spazio});
    for (; !rs->noMatch() && !rs->eof(); rs->moveNext()) valori << rs->field(colonna).toString();
    rs->close();
    return valori;
}
