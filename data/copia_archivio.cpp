#include "data/copia_archivio.h"

#include "common/errore_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/statement.h"
#include "platform/db/workspace.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

// One value in a form that is equal on both engines for equal data: a flag
// read as true/false on one side and 1/0 on the other, a whole number read
// as an integer or a real, a date as its day number, a text as the layer
// stores it (right-trimmed: old files may hold trailing blanks that the copy
// rightly drops).
QString chiaveValore(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("n") + QString::number(v.toDouble(), 'g', 17);
    default:
        return QStringLiteral("t") + vk::db::rightTrimmed(v.toString());
    }
}

// Every row of a table, each as its values' keys in the table's column order.
QStringList righeTabella(const vk::db::Database& db, const QString& tabella, QStringList* colonne) {
    auto rs = db.openTable(tabella);
    QStringList nomi;
    for (int i = 0; i < rs->fieldCount(); ++i) nomi << rs->fieldName(i);
    if (colonne) *colonne = nomi;
    QStringList righe;
    if (rs->eof() && rs->bof()) return righe;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList valori;
        for (const QString& n : nomi) valori << chiaveValore(rs->field(n));
        righe << valori.join(QChar(0x1f));
    }
    return righe;
}

QString mostra(const QString& riga, const QStringList& colonne) {
    const QStringList valori = riga.split(QChar(0x1f));
    QStringList parti;
    for (int i = 0; i < valori.size() && i < colonne.size(); ++i) {
        const QString& v = valori[i];
        const QString testo = v == QStringLiteral("\x01") ? QStringLiteral("NULL")
                              : v.startsWith(QLatin1Char('t')) ? QLatin1Char('"') + v.mid(1) + QLatin1Char('"')
                                                                : v.mid(1);
        parti << colonne[i] + QLatin1Char('=') + testo;
    }
    return parti.join(QStringLiteral(", "));
}

// What a copy writes on the schemas it makes: the settings file it copies from.
QString marcaCopia(const QString& fileIni) {
    return QStringLiteral("Copia dell'azienda del file delle impostazioni %1").arg(fileIni);
}

}  // namespace

long CopiaRigheArchivio(const vk::db::Database& origine, const vk::db::Database& destinazione, schema::Archivio archivio) {
    long copiate = 0;
    for (const QString& tabella : schema::tabelle(archivio)) {
        auto da = origine.openTable(tabella);
        auto a = destinazione.openTable(tabella);
        QStringList colonne;
        for (int i = 0; i < da->fieldCount(); ++i) colonne << da->fieldName(i);
        if (da->eof() && da->bof()) continue;
        long riga = 0;
        for (da->moveFirst(); !da->eof(); da->moveNext()) {
            ++riga;
            try {
                a->addNew();
                for (const QString& c : colonne) a->setField(c, da->field(c));
                a->update();
            } catch (const vk::db::DbError& e) {
                // Where it stopped, so that the row can be mended in the files.
                QStringList valori;
                for (const QString& c : colonne) valori << chiaveValore(da->field(c));
                QString dove = mostra(valori.join(QChar(0x1f)), colonne);
                if (dove.size() > 300) dove = dove.left(300) + QStringLiteral(" …");
                throw vk::db::DbError(e.number(), QStringLiteral("%1\nTabella %2, riga %3: %4").arg(e.description(), tabella).arg(riga).arg(dove));
            }
            ++copiate;
        }
    }
    return copiate;
}

QStringList DifferenzeArchivio(const vk::db::Database& origine, const vk::db::Database& destinazione,
                               schema::Archivio archivio) {
    QStringList differenze;
    for (const QString& tabella : schema::tabelle(archivio)) {
        QStringList colonne;
        QStringList prima = righeTabella(origine, tabella, &colonne);
        QStringList dopo = righeTabella(destinazione, tabella, nullptr);
        std::sort(prima.begin(), prima.end());
        std::sort(dopo.begin(), dopo.end());
        if (prima == dopo) continue;
        QString come = QStringLiteral("%1: %2 righe nell'origine, %3 nella copia").arg(tabella).arg(prima.size()).arg(dopo.size());
        // The first row of either side that the other lacks, to say where.
        QStringList soloPrima, soloDopo;
        std::set_difference(prima.begin(), prima.end(), dopo.begin(), dopo.end(), std::back_inserter(soloPrima));
        std::set_difference(dopo.begin(), dopo.end(), prima.begin(), prima.end(), std::back_inserter(soloDopo));
        if (!soloPrima.isEmpty()) come += QStringLiteral("; manca nella copia: ") + mostra(soloPrima.first(), colonne);
        if (!soloDopo.isEmpty()) come += QStringLiteral("; solo nella copia: ") + mostra(soloDopo.first(), colonne);
        differenze << come;
    }
    return differenze;
}

QStringList DanniArchivio(const vk::db::Database& db) {
    if (db.onServer()) return {};
    QStringList danni;
    try {
        // The file's name in the connection is the layer's own, never typed text.
        auto rs = db.openSnapshot(QStringLiteral("PRAGMA \"%1\".integrity_check(20)").arg(db.schemaName()));
        for (; !rs->eof(); rs->moveNext()) danni << rs->field(rs->fieldName(0)).toString();
    } catch (const vk::db::DbError& e) {
        return {ParoleErroreMotore(e)};
    }
    if (danni == QStringList{QStringLiteral("ok")}) return {};
    for (QString& d : danni) d = ParoleDannoArchivio(d);
    return danni;
}

void SegnaCopiaServer(const vk::db::Database& db, const QString& fileIni) {
    if (!db.onServer()) return;
    // COMMENT takes no parameters: the file's name travels bound, and the
    // server quotes it itself.
    db.openSnapshot(QStringLiteral("SELECT set_config('vorkan.copia_da', ?, true) AS fatto"), {marcaCopia(fileIni)});
    db.execute(QStringLiteral("DO $$BEGIN EXECUTE format('COMMENT ON SCHEMA %I IS %L', '%1', "
                              "current_setting('vorkan.copia_da')); END$$")
                   .arg(db.schemaName()));
}

bool CopiataDa(const vk::db::Database& db, const QString& fileIni) {
    if (!db.onServer()) return false;
    auto rs = db.openSnapshot(
        QStringLiteral("SELECT obj_description(oid, 'pg_namespace') AS marca FROM pg_namespace WHERE nspname = ?"),
        {db.schemaName()});
    return !rs->eof() && rs->field(QStringLiteral("marca")).toString() == marcaCopia(fileIni);
}

void EliminaArchivioServer(const vk::db::Database& db) {
    if (!db.onServer()) return;
    // The name is the layer's own, never typed text.
    db.execute(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(db.schemaName()));
}

void RimuoviArchiviServer(vk::db::Workspace& ws) {
    if (!ws.onServer()) return;
    for (schema::Archivio archivio :
         {schema::Archivio::Dogana, schema::Archivio::Completo, schema::Archivio::Tabdog, schema::Archivio::AbbPrt}) {
        try {
            vk::db::Database db = ws.openDatabase(schema::nomeFile(archivio));
            EliminaArchivioServer(db);
            db.close();
        } catch (const vk::db::DbError&) {
            // Not made, or already gone.
        }
    }
}
