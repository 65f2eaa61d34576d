/*
 * Reads coded mentions from TabellaMenzioni and lays them into thirteen fixed-width lines. A line
 * number from 0 to 12 ties the functions together, giving both the width of a line and its column.
 * LeggiMenzione fetches one record by its key, ApriElencoMenzioni opens a range of codes, and
 * CompletaMenzione fills the placeholders of a single line.
 */
#include "data/menzioni.h"

#include "common/null_values.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

int LarghezzaRigaMenzione(int riga) {
    if (riga == 0) return 66;
    if (riga == 9 || riga == 10) return 93;
    return 73;
}

QString ColonnaRigaMenzione(int riga) {
    return riga < 8 ? QStringLiteral("Menz31Descrizione%1").arg(riga + 1) : QStringLiteral("Menz44Descrizione%1").arg(riga - 7);
}

TipoRecMenz MenzioneVuota() {
    TipoRecMenz m;
    for (int i = 0; i < 13; ++i) m.Righe[size_t(i)] = QString(LarghezzaRigaMenzione(i), QLatin1Char(' '));
    return m;
}

void RigheMenzioneDaRiga(const vk::db::Recordset& rs, TipoRecMenz& menzione) {
    // The final true makes leftJustified cut longer texts as well as pad shorter ones, so each
    // line has exactly its width.
    for (int i = 0; i < 13; ++i)
        menzione.Righe[size_t(i)] =
            NullStringa(rs.field(ColonnaRigaMenzione(i))).leftJustified(LarghezzaRigaMenzione(i), QLatin1Char(' '), true);
}

QString TestoRigheMenzione(const vk::db::Recordset& rs) {
    QString testo;
    for (int i = 0; i < 13; ++i) {
        const QVariant v = rs.field(ColonnaRigaMenzione(i));
        if (!v.isNull()) testo += v.toString().trimmed();
    }
    return testo;
}

QString TestoElencoMenzioni() { return QStringLiteral("SELECT * FROM TabellaMenzioni WHERE MenzCodice BETWEEN ? AND ?"); }

std::unique_ptr<vk::db::Recordset> ApriElencoMenzioni(const vk::db::Database& db, const QString& inizio) {
    // For "AB" the range runs from "AB" to "ABzzz": it takes in "AB" and "AB12" but not "AC".
    return db.openSnapshot(TestoElencoMenzioni(), {inizio, inizio + QStringLiteral("zzz")});
}

LetturaPresenza LeggiMenzione(const QString& codice, TipoRecMenz& menzione) {
    // The code may be the record's own, which is emptied first.
    const QString chiave = codice.trimmed();
    menzione = MenzioneVuota();
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaMenzioni"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {chiave});
        if (rs->noMatch()) return LetturaPresenza::Assente();
        menzione.MenzCodice = NullStringa(rs->field(QStringLiteral("MenzCodice"))).trimmed();
        RigheMenzioneDaRiga(*rs, menzione);
        return LetturaPresenza::Trovata({});
    } catch (const vk::db::DbError& e) {
        // The error may come after some lines were already filled, so the record is emptied again
        // and the caller never sees half a mention.
        menzione = MenzioneVuota();
        return LetturaPresenza::NonRiuscita(ErroreLetturaTabella(QStringLiteral("MENZIONI"), e));
    }
}

QString CompletaMenzione(QString riga, const QString& esenzione) {
    if (esenzione.trimmed().isEmpty() || esenzione.startsWith(QLatin1Char('.'))) return riga;
    // k counts the placeholders handled so far. "N. $$$$" with "AB1" becomes "N. AB1", the fourth
    // "$" being removed and the line getting shorter; "$$" with "AB1" becomes "AB" and the rest of
    // the number is not used.
    for (int k = 0;; ++k) {
        const int p = riga.indexOf(QLatin1Char('$'));
        if (p < 0) break;
        if (k < esenzione.size()) riga[p] = esenzione.at(k);
        else riga.remove(p, 1);
    }
    return riga;
}
