/*
 * Keeps the shared recordsets of stato::archivi in step with the flags that say whether they are
 * open. The model and reference tables go through apri and chiudi, the look-up table keeps a kind
 * number in place of a flag, and the two tables of the printer file also manage the DbStampanti
 * handle they have in common. A database exception during an opening is caught and comes back as
 * an ErroreDati, so callers test the result rather than catch. DbModelli and DbTabelle have to be
 * open beforehand, because nothing here opens them.
 */
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"

#include "common/stato.h"
#include "data/consulta_preparata.h"
#include "data/schema/schema.h"
#include "platform/db/db_error.h"

#include <functional>

namespace {

// Chooses the wording of a failure's text: Testo takes ParoleErroreMotore, NumeroETesto takes
// TestoErroreMotore. The engine's number goes into the ErroreDati in both cases.
enum class Messaggio { Testo, NumeroETesto };

// The open failure under its title: the engine's text alone or after its number.
ErroreDati erroreApertura(const QString& titolo, const vk::db::DbError& e, Messaggio m) {
    const QString testo = m == Messaggio::Testo ? ParoleErroreMotore(e) : TestoErroreMotore(e);
    ErroreDati errore = ErroreApertura(titolo, e.number(), testo);
    // ErroreApertura is not handed the engine's description, so it is added here before the error
    // goes back.
    errore.descrizione = e.description();
    return errore;
}

// Opens a table of a database as a shared recordset with its current index.
ErroreDati apri(RecordsetPtr& rs, bool& aperto, const vk::db::Database& db, const QString& tabella, const QString& indice,
                const QString& titolo, Messaggio m) {
    // A raised flag means the recordset is in use as it stands: a second call neither reopens the
    // table nor moves its current row.
    if (aperto) return {};
    try {
        rs = db.openTable(tabella);
        // Tables opened with an empty index name skip this step. A refused index throws like a
        // refused table, and the catch below then drops the recordset already opened.
        if (!indice.isEmpty()) rs->setIndex(indice);
        // Raised last, after both the table and its index have succeeded, so a raised flag
        // promises a recordset ready for seeks on that index.
        aperto = true;
        return {};
    } catch (const vk::db::DbError& e) {
        rs.reset();
        aperto = false;
        return erroreApertura(titolo, e, m);
    }
}

// May be called when the table is already closed: the recordset is closed only if the flag is up
// and the pointer set, then both are cleared in any case.
void chiudi(RecordsetPtr& rs, bool& aperto) {
    if (aperto && rs) rs->close();
    rs.reset();
    aperto = false;
}

// The folder and the file name are joined with nothing between them, so CartellaAbbPrt has to end
// with its own separator. A failed opening throws to the caller.
vk::db::Database apriArchivioStampanti() {
    return stato::archivi.WsModelli().openDatabase(stato::impostazioni.CartellaAbbPrt + QStringLiteral("AbbPrtIM.mdb"));
}

}  // namespace

ErroreDati ApriTabModelli() {
    // Unlike the other model tables, this one is closed and opened again on a repeated call. That
    // gets past the early return in apri, and any position held on the old recordset is lost.
    if (stato::archivi.RsModelliAperto) ChiudiTabModelli();
    return apri(stato::archivi.RsModelli, stato::archivi.RsModelliAperto, stato::archivi.DbModelli, QStringLiteral("TabellaModelli"), QString(),
         QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI"), Messaggio::Testo);
}
void ChiudiTabModelli() { chiudi(stato::archivi.RsModelli, stato::archivi.RsModelliAperto); }

ErroreDati ApriModelloBase() {
    return apri(stato::archivi.RsModelloBase, stato::archivi.RsModelloBaseAperto, stato::archivi.DbModelli, QStringLiteral("ModelloBase"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA TESTATA MODELLI"), Messaggio::Testo);
}
void ChiudiModelloBase() { chiudi(stato::archivi.RsModelloBase, stato::archivi.RsModelloBaseAperto); }

ErroreDati ApriModelloArticoli() {
    return apri(stato::archivi.RsArticoli, stato::archivi.RsArticoliAperto, stato::archivi.DbModelli, QStringLiteral("ModelloArticoli"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA ARTICOLI"), Messaggio::Testo);
}
void ChiudiModelloArticoli() { chiudi(stato::archivi.RsArticoli, stato::archivi.RsArticoliAperto); }

ErroreDati ApriModelloTributi() {
    return apri(stato::archivi.RsTributi, stato::archivi.RsTributiAperto, stato::archivi.DbModelli, QStringLiteral("ModelloTributi"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA TRIBUTI"), Messaggio::Testo);
}
void ChiudiModelloTributi() { chiudi(stato::archivi.RsTributi, stato::archivi.RsTributiAperto); }

ErroreDati ApriTributi() {
    // The tax codes come from TRIBUTI in DbTabelle and have their own recordset and flag, apart
    // from ModelloTributi in DbModelli above. The two can be open together.
    return apri(stato::archivi.RsCodiciTributo, stato::archivi.CodiciTributoAperti, stato::archivi.DbTabelle, QStringLiteral("TRIBUTI"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA TRIBUTI"), Messaggio::NumeroETesto);
}
void ChiudiTributi() { chiudi(stato::archivi.RsCodiciTributo, stato::archivi.CodiciTributoAperti); }

ErroreDati ApriModelloPiede() {
    return apri(stato::archivi.RsPiede, stato::archivi.RsPiedeAperto, stato::archivi.DbModelli, QStringLiteral("ModelloPiede"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA PIEDE BOLLA"), Messaggio::Testo);
}
void ChiudiModelloPiede() { chiudi(stato::archivi.RsPiede, stato::archivi.RsPiedeAperto); }

ErroreDati ApriModelloDocAll() {
    return apri(stato::archivi.RsDocAll, stato::archivi.RsDocAllAperto, stato::archivi.DbModelli, QStringLiteral("ModelloDocAll"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA DOCUMENTI ALLEGATI"), Messaggio::Testo);
}
void ChiudiModelloDocAll() { chiudi(stato::archivi.RsDocAll, stato::archivi.RsDocAllAperto); }

ErroreDati ApriTabSerieSemplificata() {
    return apri(stato::archivi.RsSerieSemplificata, stato::archivi.RsSerieSemplificataAperto, stato::archivi.DbModelli, QStringLiteral("TabellaSerieSemplificata"),
         QStringLiteral("primaria"), QStringLiteral("ERRORE IN APERTURA REGISTRO P.S."), Messaggio::NumeroETesto);
}
void ChiudiTabSerieSemplificata() { chiudi(stato::archivi.RsSerieSemplificata, stato::archivi.RsSerieSemplificataAperto); }

// Runs its own query and hands over one row at a time, without touching RsSerieSemplificata or its
// flag, so the register table need not be opened first.
void ElencaSerieSemplificate(const std::function<void(const QString& codice, const QString& descrizione)>& serie) {
    ConsultaPreparata(QStringLiteral("SELECT SspCodice, SspDescrizione FROM TabellaSerieSemplificata LIMIT 100"), {},
                      [&](const vk::db::Statement& s) { serie(s.value(0).toString(), s.value(1).toString()); });
}

ErroreDati ApriTabAutorizzEDI() {
    // No index is named, so apri leaves the recordset without a current one.
    return apri(stato::archivi.RsAutorizzEDI, stato::archivi.RsAutorizzEDIAperto, stato::archivi.DbTabelle, QStringLiteral("TabellaAutorizzEDI"), QString(),
         QStringLiteral("ERRORE IN APERTURA TABELLA AUTORIZZAZIONI"), Messaggio::Testo);
}

// ModoTabellaCorrente does the work of an open flag: 0 is closed, 1 a table, 2 a snapshot. Only
// the kind is compared, not the name or the statement. With kind 1 open on one table, a call with
// kind 1 for another returns at once and keeps the first, so a caller changing table has to call
// ChiudiTabDoganale before.
ErroreDati ApriTabDoganale(uint8_t tipo, const QString& tabella, const QString& sql) {
    if (stato::archivi.ModoTabellaCorrente == tipo) return {};
    if (stato::archivi.ModoTabellaCorrente != 0) ChiudiTabDoganale();
    stato::archivi.ModoTabellaCorrente = 0;
    try {
        if (tipo == 1) {
            // The table's name travels in a variable: only the schema's tables open.
            if (!schema::archivioDi(tabella)) throw vk::db::unknownTable(tabella);
            stato::archivi.RsTabellaCorrente = stato::archivi.DbTabelle.openTable(tabella);
        } else if (tipo == 2) {
            stato::archivi.RsTabellaCorrente = stato::archivi.DbTabelle.openSnapshot(sql);
        } else {
            // Any other kind opens nothing and is no error, but whatever was open has been closed
            // by now and the kind stays 0.
            return {};
        }
        // Set after the opening has succeeded. When it throws, the kind is still 0 and a retry
        // does not stop at the first test.
        stato::archivi.ModoTabellaCorrente = tipo;
        return {};
    } catch (const vk::db::DbError& e) {
        stato::archivi.RsTabellaCorrente.reset();
        return erroreApertura(QStringLiteral("ERRORE IN APERTURA TABELLA ") + tabella, e, Messaggio::NumeroETesto);
    }
}

// Builds the same title and text as a failed ApriTabDoganale, so the operator sees one kind of
// message for both.
ErroreDati ErroreLetturaTabella(const QString& tabella, const vk::db::DbError& e) {
    return erroreApertura(QStringLiteral("ERRORE IN APERTURA TABELLA ") + tabella, e, Messaggio::NumeroETesto);
}

void ChiudiTabDoganale() {
    if (stato::archivi.RsTabellaCorrente) stato::archivi.RsTabellaCorrente->close();
    stato::archivi.RsTabellaCorrente.reset();
    stato::archivi.ModoTabellaCorrente = 0;
}

ErroreDati ApriAbbinamentiStampanti() {
    if (stato::archivi.RsStampantiAperto) return {};
    // The flag goes up before the work here, so the catch has to lower it again, or a retry would
    // return at once with no table behind it.
    stato::archivi.RsStampantiAperto = true;
    try {
        stato::archivi.DbStampanti = apriArchivioStampanti();
        stato::archivi.RsStampanti = stato::archivi.DbStampanti.openTable(QStringLiteral("StampantiDogana"));
        stato::archivi.RsStampanti->setIndex(QStringLiteral("primaria"));
        return {};
    } catch (const vk::db::DbError& e) {
        stato::archivi.RsStampanti.reset();
        stato::archivi.RsStampantiAperto = false;
        return erroreApertura(QStringLiteral("ERRORE IN APERTURA ABBINAMENTI STAMPANTI"), e, Messaggio::NumeroETesto);
    }
}

// The recordset is closed before the handle is replaced by an empty one, since it was opened
// through that database.
void ChiudiAbbinamentiStampanti() {
    chiudi(stato::archivi.RsStampanti, stato::archivi.RsStampantiAperto);
    stato::archivi.DbStampanti = vk::db::Database();
}

// Does not test its flag: each call opens the printer file again and replaces both DbStampanti and
// RsColori. ApriAbbinamentiStampanti assigns the same handle.
ErroreDati ApriTabColori() {
    stato::archivi.RsColoriAperto = true;
    try {
        stato::archivi.DbStampanti = apriArchivioStampanti();
        stato::archivi.RsColori = stato::archivi.DbStampanti.openTable(QStringLiteral("Colori"));
        // The inner try keeps a missing index from reaching the outer catch, which would drop the
        // table. Callers therefore cannot count on a current index here.
        try {
            stato::archivi.RsColori->setIndex(QStringLiteral("primaria"));
        } catch (const vk::db::DbError&) {
            // Without its index the table still serves.
        }
        return {};
    } catch (const vk::db::DbError& e) {
        stato::archivi.RsColori.reset();
        stato::archivi.RsColoriAperto = false;
        // The whole message stands as the box's title too.
        ErroreDati errore = erroreApertura(QString(), e, Messaggio::NumeroETesto);
        // The heading goes into the text first and the text is then copied to the title, so the
        // order of these two lines matters.
        errore.testo = QStringLiteral("ERRORE IN APERTURA TABELLA 'COLORI'\n") + errore.testo;
        errore.titolo = errore.testo;
        return errore;
    }
}

void ChiudiTabColori() {
    chiudi(stato::archivi.RsColori, stato::archivi.RsColoriAperto);
    stato::archivi.DbStampanti = vk::db::Database();
}
