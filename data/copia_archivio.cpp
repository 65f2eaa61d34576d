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

// A text's bytes as the database holds them, trailing blanks dropped (old
// files may hold them; the copy rightly stores the text without them).
QByteArray byteTrimmed(QByteArray b) {
    qsizetype n = b.size();
    while (n > 0 && b.at(n - 1) == ' ') --n;
    b.truncate(n);
    return b;
}

// One value in a form that is equal on both engines for equal data: a flag
// read as true/false on one side and 1/0 on the other, a whole number read
// as an integer or a real, a date as its day number, a text as the bytes
// the database holds (in hex, right-trimmed): two texts that read as the
// same characters only because bytes that are no UTF-8 read as U+FFFD are
// not equal.
QString chiaveValore(const QVariant& v, bool testo) {
    if (v.isNull()) return QStringLiteral("\x01");
    if (testo) {
        // Read as bytes: a blob from the files, the bytes in hex from the server.
        const QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                  : QByteArray::fromHex(v.toString().toLatin1());
        return QStringLiteral("t") + QString::fromLatin1(byteTrimmed(b).toHex());
    }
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
        return QStringLiteral("t") + QString::fromLatin1(vk::db::rightTrimmed(v.toString()).toUtf8().toHex());
    }
}

// A text a server holds as the file holds it: UTF-8 (its bytes read back
// as they are), without a NUL.
bool testoCopiabile(const QByteArray& b) { return !b.contains('\0') && QString::fromUtf8(b).toUtf8() == b; }

// The UTF-8 byte-order mark. The layer reads every text through a UTF-8
// decoder that drops it at the start, so the program never sees it, and a
// save of the row writes the text without it, which is how the operator
// mends it; a copy through the layer would not be the file's bytes.
const QByteArray kSegnoOrdine = QByteArrayLiteral("\xEF\xBB\xBF");

// Why the server cannot take the text as the file holds it.
QString motivoNonCopiabile(const QByteArray& b) {
    if (b.contains('\0')) return QStringLiteral("contiene il carattere nullo (byte 00), che il server non accetta");
    QByteArray resto = b;
    while (resto.startsWith(kSegnoOrdine)) resto.remove(0, kSegnoOrdine.size());
    if (resto.size() < b.size() && testoCopiabile(resto))
        return QStringLiteral("comincia con il segno di ordine dei byte (BOM, byte EF BB BF), che il programma scarta "
                              "leggendo il testo: la copia non sarebbe uguale al file. Il programma toglie il segno "
                              "salvando di nuovo la riga (la testata di una dichiarazione: aprirla e confermarla)");
    return QStringLiteral("contiene byte che non sono UTF-8, che il server non accetta così come sono");
}

// A text's bytes for the operator: the text, and the bytes themselves when
// they are no UTF-8 (or hold a NUL), which the text alone would hide.
QString mostraTesto(const QByteArray& b) {
    QString testo = QString::fromUtf8(b);
    const bool tale = testoCopiabile(b);
    // A NUL would end the line where it is printed.
    testo.replace(QChar(0), QChar(0x2400));
    QString out = QLatin1Char('"') + testo + QLatin1Char('"');
    if (!tale) out += QStringLiteral(" (byte %1)").arg(QString::fromLatin1(b.toHex(' ').toUpper()));
    return out;
}

// The SQL that reads every column of a table, each text as the bytes the
// database holds: a blob from a file, the UTF-8 bytes in hex from a server.
// With `riga`, the row's place in the file first (vk_riga). The server's
// functions are named in full here and below: a citext column matches its
// convert_to only through a cast, and a function of that exact type made
// by another role where the session looks would run in its place.
QString letturaGrezza(const vk::db::Database& db, const QString& tabella, const QStringList& colonne,
                      const std::vector<bool>& testi, bool riga = false) {
    QStringList parti;
    if (riga) parti << QStringLiteral("rowid AS vk_riga");
    for (int i = 0; i < colonne.size(); ++i) {
        const QString c = vk::db::quoteId(colonne[i]);
        if (!testi[size_t(i)])
            parti << c;
        else if (db.onServer())
            parti << QStringLiteral("pg_catalog.encode(pg_catalog.convert_to(%1, 'UTF8'), 'hex') AS %1").arg(c);
        else
            parti << QStringLiteral("CAST(%1 AS BLOB) AS %1").arg(c);
    }
    // The name is the schema's own, never typed text.
    return QStringLiteral("SELECT %1 FROM %2.%3").arg(parti.join(QStringLiteral(", ")), vk::db::quoteId(db.schemaName()),
                                                       vk::db::quoteId(tabella));
}

// A table's columns, and which of them hold text, as the layer declares them.
QStringList colonneTabella(const vk::db::Database& db, const QString& tabella, std::vector<bool>* testi) {
    auto rs = db.openTable(tabella);
    QStringList nomi;
    testi->clear();
    for (int i = 0; i < rs->fieldCount(); ++i) {
        nomi << rs->fieldName(i);
        testi->push_back(rs->fieldType(nomi.back()) == vk::db::ColumnType::Text);
    }
    return nomi;
}

// Every row of a table, each as its values' keys in the table's column order.
QStringList righeTabella(const vk::db::Database& db, const QString& tabella, QStringList* colonne) {
    std::vector<bool> testi;
    const QStringList nomi = colonneTabella(db, tabella, &testi);
    if (colonne) *colonne = nomi;
    auto rs = db.openSnapshot(letturaGrezza(db, tabella, nomi, testi));
    QStringList righe;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList valori;
        for (int i = 0; i < nomi.size(); ++i) valori << chiaveValore(rs->field(nomi[i]), testi[size_t(i)]);
        righe << valori.join(QChar(0x1f));
    }
    return righe;
}

QString mostra(const QString& riga, const QStringList& colonne) {
    const QStringList valori = riga.split(QChar(0x1f));
    QStringList parti;
    for (int i = 0; i < valori.size() && i < colonne.size(); ++i) {
        const QString& v = valori[i];
        const QString testo = v == QStringLiteral("\x01")      ? QStringLiteral("NULL")
                              : v.startsWith(QLatin1Char('t')) ? mostraTesto(QByteArray::fromHex(v.mid(1).toLatin1()))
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
                for (const QString& c : colonne) valori << chiaveValore(da->field(c), false);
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

QStringList TestiNonCopiabili(const vk::db::Database& origine, schema::Archivio archivio) {
    QStringList testi;
    if (origine.onServer()) return testi;
    for (const QString& tabella : schema::tabelle(archivio)) {
        std::vector<bool> colonneTesto;
        const QStringList colonne = colonneTabella(origine, tabella, &colonneTesto);
        if (std::find(colonneTesto.begin(), colonneTesto.end(), true) == colonneTesto.end()) continue;
        bool unica = false;
        const QStringList chiave = schema::chiave(tabella, &unica);
        // The row named by its key, and by its place in the file where the
        // key may be shared.
        auto rs = origine.openSnapshot(letturaGrezza(origine, tabella, colonne, colonneTesto, true));
        for (; !rs->eof(); rs->moveNext()) {
            for (int i = 0; i < colonne.size(); ++i) {
                if (!colonneTesto[size_t(i)]) continue;
                const QVariant v = rs->field(colonne[i]);
                if (v.isNull()) continue;
                const QByteArray b = v.toByteArray();
                if (testoCopiabile(b)) continue;
                QStringList dove;
                for (const QString& k : chiave) {
                    const QVariant kv = rs->field(k);
                    dove << k + QLatin1Char('=') +
                                (kv.isNull() ? QStringLiteral("NULL")
                                 : colonneTesto[size_t(colonne.indexOf(k))] ? mostraTesto(kv.toByteArray())
                                                                            : kv.toString());
                }
                if (!unica) dove << QStringLiteral("riga %1 del file").arg(rs->field(QStringLiteral("vk_riga")).toLongLong());
                testi << QStringLiteral("tabella %1, chiave %2, colonna %3: il testo %4 %5")
                             .arg(tabella, dove.join(QStringLiteral(", ")), colonne[i], mostraTesto(b), motivoNonCopiabile(b));
            }
        }
    }
    return testi;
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
    db.openSnapshot(QStringLiteral("SELECT pg_catalog.set_config('vorkan.copia_da', ?, true) AS fatto"), {marcaCopia(fileIni)});
    db.execute(QStringLiteral("DO $$BEGIN EXECUTE pg_catalog.format('COMMENT ON SCHEMA %I IS %L', '%1', "
                              "pg_catalog.current_setting('vorkan.copia_da')); END$$")
                   .arg(db.schemaName()));
}

bool CopiataDa(const vk::db::Database& db, const QString& fileIni) {
    if (!db.onServer()) return false;
    auto rs = db.openSnapshot(
        QStringLiteral("SELECT pg_catalog.obj_description(oid, 'pg_namespace') AS marca FROM pg_catalog.pg_namespace "
                       "WHERE nspname = ?"),
        {db.schemaName()});
    return !rs->eof() && rs->field(QStringLiteral("marca")).toString() == marcaCopia(fileIni);
}

void EliminaArchivioServer(const vk::db::Database& db) {
    if (!db.onServer()) return;
    // The name is the layer's own, never typed text.
    db.execute(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(db.schemaName()));
}
