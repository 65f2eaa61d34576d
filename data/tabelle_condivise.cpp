#include "data/tabelle_condivise.h"

#include "common/globali.h"
#include "data/schema/schema.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"

#include <functional>

namespace {

enum class Messaggio { Testo, NumeroETesto };

// The open-failure box: Retry (the default) or Cancel, warning icon.
bool riprova(const QString& titolo, const QString& messaggio) {
    TestoMessaggio = titolo;
    RispostaMsg = int16_t(vk::MsgBox(messaggio, vk::vbRetryCancel | vk::vbExclamation | vk::vbDefaultButton1, titolo));
    return RispostaMsg == vk::vbRetry;
}

QString testoErrore(const vk::db::DbError& e, Messaggio m) {
    return m == Messaggio::Testo ? e.description() : QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
}

// Opens a table of a database as a shared recordset with its current index.
void apri(RecordsetPtr& rs, bool& aperto, const vk::db::Database& db, const QString& tabella, const QString& indice,
          const QString& titolo, Messaggio m) {
    for (;;) {
        if (aperto) return;
        try {
            rs = db.openTable(tabella);
            if (!indice.isEmpty()) rs->setIndex(indice);
            aperto = true;
            return;
        } catch (const vk::db::DbError& e) {
            rs.reset();
            aperto = false;
            if (!riprova(titolo, testoErrore(e, m))) return;
        }
    }
}

void chiudi(RecordsetPtr& rs, bool& aperto) {
    if (aperto && rs) rs->close();
    rs.reset();
    aperto = false;
}

vk::db::Database apriArchivioStampanti() {
    return WsModelli().openDatabase(CartellaAbbPrt + QStringLiteral("AbbPrtIM.mdb"));
}

}  // namespace

void ApriTabModelli() {
    if (RsModelliAperto) ChiudiTabModelli();
    apri(RsModelli, RsModelliAperto, DbModelli, QStringLiteral("TabellaModelli"), QString(),
         QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI"), Messaggio::Testo);
}
void ChiudiTabModelli() { chiudi(RsModelli, RsModelliAperto); }

void ApriModelloBase() {
    apri(RsModelloBase, RsModelloBaseAperto, DbModelli, QStringLiteral("ModelloBase"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA TESTATA MODELLI"), Messaggio::Testo);
}
void ChiudiModelloBase() { chiudi(RsModelloBase, RsModelloBaseAperto); }

void ApriModelloArticoli() {
    apri(RsArticoli, RsArticoliAperto, DbModelli, QStringLiteral("ModelloArticoli"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA ARTICOLI"), Messaggio::Testo);
}
void ChiudiModelloArticoli() { chiudi(RsArticoli, RsArticoliAperto); }

void ApriModelloTributi() {
    apri(RsTributi, RsTributiAperto, DbModelli, QStringLiteral("ModelloTributi"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA TRIBUTI"), Messaggio::Testo);
}
void ChiudiModelloTributi() { chiudi(RsTributi, RsTributiAperto); }

void ApriTributi() {
    apri(RsCodiciTributo, CodiciTributoAperti, DbTabelle, QStringLiteral("TRIBUTI"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA TRIBUTI"), Messaggio::NumeroETesto);
}
void ChiudiTributi() { chiudi(RsCodiciTributo, CodiciTributoAperti); }

void ApriModelloPiede() {
    apri(RsPiede, RsPiedeAperto, DbModelli, QStringLiteral("ModelloPiede"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA PIEDE BOLLA"), Messaggio::Testo);
}
void ChiudiModelloPiede() { chiudi(RsPiede, RsPiedeAperto); }

void ApriModelloDocAll() {
    apri(RsDocAll, RsDocAllAperto, DbModelli, QStringLiteral("ModelloDocAll"), QStringLiteral("primaria"),
         QStringLiteral("ERRORE IN APERTURA TABELLA DOCUMENTI ALLEGATI"), Messaggio::Testo);
}
void ChiudiModelloDocAll() { chiudi(RsDocAll, RsDocAllAperto); }

void ApriTabSerieSemplificata() {
    apri(RsSerieSemplificata, RsSerieSemplificataAperto, DbModelli, QStringLiteral("TabellaSerieSemplificata"),
         QStringLiteral("primaria"), QStringLiteral("ERRORE IN APERTURA REGISTRO P.S."), Messaggio::NumeroETesto);
}
void ChiudiTabSerieSemplificata() { chiudi(RsSerieSemplificata, RsSerieSemplificataAperto); }

void ApriTabAutorizzEDI() {
    apri(RsAutorizzEDI, RsAutorizzEDIAperto, DbTabelle, QStringLiteral("TabellaAutorizzEDI"), QString(),
         QStringLiteral("ERRORE IN APERTURA TABELLA AUTORIZZAZIONI"), Messaggio::Testo);
}

void ApriTabDoganale(uint8_t tipo) {
    for (;;) {
        if (ModoTabellaCorrente == tipo) return;
        if (ModoTabellaCorrente != 0) ChiudiTabDoganale();
        ModoTabellaCorrente = 0;
        try {
            if (tipo == 1) {
                // The table's name travels in a variable: only the schema's tables open.
                if (!schema::archivioDi(TabellaCorrente)) throw vk::db::unknownTable(TabellaCorrente);
                RsTabellaCorrente = DbTabelle.openTable(TabellaCorrente);
            } else if (tipo == 2) {
                RsTabellaCorrente = DbTabelle.openSnapshot(StringaSql);
            } else {
                return;
            }
            ModoTabellaCorrente = tipo;
            return;
        } catch (const vk::db::DbError& e) {
            RsTabellaCorrente.reset();
            if (!riprova(QStringLiteral("ERRORE IN APERTURA TABELLA ") + TabellaCorrente,
                         testoErrore(e, Messaggio::NumeroETesto)))
                return;
        }
    }
}

void ChiudiTabDoganale() {
    if (RsTabellaCorrente) RsTabellaCorrente->close();
    RsTabellaCorrente.reset();
    ModoTabellaCorrente = 0;
}

void ApriAbbinamentiStampanti() {
    for (;;) {
        if (RsStampantiAperto) return;
        RsStampantiAperto = true;
        try {
            DbStampanti = apriArchivioStampanti();
            RsStampanti = DbStampanti.openTable(QStringLiteral("StampantiDogana"));
            RsStampanti->setIndex(QStringLiteral("primaria"));
            return;
        } catch (const vk::db::DbError& e) {
            RsStampanti.reset();
            RsStampantiAperto = false;
            if (!riprova(QStringLiteral("ERRORE IN APERTURA ABBINAMENTI STAMPANTI"),
                         testoErrore(e, Messaggio::NumeroETesto)))
                return;
        }
    }
}

void ChiudiAbbinamentiStampanti() {
    chiudi(RsStampanti, RsStampantiAperto);
    DbStampanti = vk::db::Database();
}

void ApriTabColori() {
    for (;;) {
        RsColoriAperto = true;
        try {
            DbStampanti = apriArchivioStampanti();
            RsColori = DbStampanti.openTable(QStringLiteral("Colori"));
            try {
                RsColori->setIndex(QStringLiteral("primaria"));
            } catch (const vk::db::DbError&) {
                // Without its index the table still serves.
            }
            return;
        } catch (const vk::db::DbError& e) {
            RsColori.reset();
            RsColoriAperto = false;
            const QString testo = QStringLiteral("ERRORE IN APERTURA TABELLA 'COLORI'\n") + testoErrore(e, Messaggio::NumeroETesto);
            if (!riprova(testo, testo)) return;
        }
    }
}

void ChiudiTabColori() {
    chiudi(RsColori, RsColoriAperto);
    DbStampanti = vk::db::Database();
}
