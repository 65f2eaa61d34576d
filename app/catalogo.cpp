/*
 * Turns a typed search text into a query on the model catalogue, lays each row out in fixed-width
 * columns under matching titles, and checks the codes an operator enters for a row. The search
 * depends on the shared flow letter, and its wording is left in shared state. The two code checks
 * answer with text, where "#" marks a code that was not accepted, so callers have no exception to
 * handle for a database error. Once a row is saved, its series and authorisation are carried into
 * the header rows of the two models it names, each handled separately so that one failure does not
 * stop the other.
 */
#include "app/catalogo.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/record_guards.h"
#include "common/stato.h"
#include "data/tabelle_condivise.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <cmath>

namespace {

// A text column as the list shows it: null reads as empty.
QString testo(const vk::db::Recordset& rs, const char* colonna) {
    const QVariant v = rs.field(QLatin1String(colonna));
    return v.isNull() ? QString() : v.toString();
}

// A model number in six positions, right-aligned; a longer one is written whole.
QString numeroModello(const vk::db::Recordset& rs, const char* colonna) {
    return AllineaDestra(FormattaNumero(NullNumero(rs.field(QLatin1String(colonna))), QStringLiteral("#0")), 6);
}

// The typed text as the beginning of a LIKE pattern: its own "%", "_" and
// the escape character match themselves.
QString inizioLike(const QString& testo) {
    QString p;
    for (QChar c : testo) {
        // The backslash is escaped along with the wildcards because it is the ESCAPE character of
        // the query. For example "A_1%" becomes "A\_1\%%", where the last "%" alone is a wildcard.
        // Empty text gives just "%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) p += QLatin1Char('\\');
        p += c;
    }
    return p + QLatin1Char('%');
}

}  // namespace

std::unique_ptr<vk::db::Recordset> ApriElencoModelli(const QString& testo, bool perDescrizione) {
    // A column name cannot be a bound parameter, so it is inserted from two fixed literals; the
    // flow and the typed text are bound. The query sets no ORDER BY.
    stato::ricerca.StringaSql = QStringLiteral("SELECT * FROM TabellaModelli WHERE DicImEx = ? AND %1 LIKE ? ESCAPE '\\'")
                     .arg(perDescrizione ? QStringLiteral("DicNome") : QStringLiteral("DicCodice"));
    return stato::archivi.DbModelli.openSnapshot(stato::ricerca.StringaSql, {stato::impostazioni.TipoFlusso, inizioLike(testo)});
}

QString RigaElencoModelli(const vk::db::Recordset& rs, bool perDescrizione) {
    // 20 and 30 positions with one blank between make 51 in either order, so the columns that
    // follow start at the same place in both layouts.
    const QString codice = TestoFisso(testo(rs, "DicCodice"), 20);
    const QString nome = TestoFisso(testo(rs, "DicNome"), 30);
    QString riga = perDescrizione ? nome + QLatin1Char(' ') + codice : codice + QLatin1Char(' ') + nome;
    riga += numeroModello(rs, "DicBolla") + QLatin1Char(' ');
    riga += numeroModello(rs, "DicDistinta") + QLatin1Char(' ');
    riga += QLatin1Char(' ');
    riga += TestoFisso(testo(rs, "DicAutorizzazione"), 6);
    riga += TestoFisso(testo(rs, "DicSerieSemplificata"), 11);
    riga += NullNumero(rs.field(QStringLiteral("DicUtenteCod"))) > 0 ? QStringLiteral("S ") : QStringLiteral("N ");
    riga += TestoFisso(testo(rs, "DicUtenteDes"), 12);
    // Anything other than exactly "S", null included, is shown as "N".
    riga += testo(rs, "DicAWB") == QLatin1String("S") ? QStringLiteral("  S   ") : QStringLiteral("  N   ");
    const QString giorno = testo(rs, "DicDay");
    riga += giorno.isEmpty() ? QStringLiteral("F") : giorno;
    return riga;
}

QString TitoliElencoModelli(bool perDescrizione) {
    // Both titles reach this tail after 52 positions: 12 + 19 + 6 + 15 by description, 7 + 15 + 11
    // + 19 by code. That is one more than the 51 of a row, because titles begin with a blank; a
    // change of column width must be made here too.
    const QString coda = QStringLiteral(" BOLLA  DIST.  E.D.I SERIE P.S. INVIO REMOTO   AWB PRE");
    if (perDescrizione)
        return QStringLiteral(" DESCRIZIONE") + QString(19, QLatin1Char(' ')) + QStringLiteral("CODICE") + QString(15, QLatin1Char(' ')) + coda;
    return QStringLiteral(" CODICE") + QString(15, QLatin1Char(' ')) + QStringLiteral("DESCRIZIONE") + QString(19, QLatin1Char(' ')) + coda;
}

QString VerificaAutorizzazione(const QString& codice) {
    if (codice.trimmed().isEmpty()) return QString();
    try {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("TabellaAutorizzEDI"));
        rs->setIndex(QStringLiteral("primaria"));
        // The key is the company followed by the code, so a code held by another company alone
        // does not match.
        rs->seek(QStringLiteral("="), {stato::impostazioni.DittaCorrente, codice});
        const bool trovato = !rs->noMatch();
        rs->close();
        return trovato ? QString() : QStringLiteral("#");
    } catch (const vk::db::DbError&) {
        return QStringLiteral("#");
    }
}

QString NumeroSerie(const QString& codice) {
    if (codice.isEmpty()) return QString();
    // Stays "#" when the seek finds no row.
    QString risultato = QStringLiteral("#");
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaSerieSemplificata"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        if (!rs->noMatch()) {
            const double numero = NullNumero(rs->field(QStringLiteral("SspMeccanogNum")));
            if (numero > 0) {
                const QVariant cin = rs->field(QStringLiteral("SspMeccanogCin"));
                // Number 1234 with check character "K" gives "001234 K"; a null check character
                // leaves the trailing blank.
                risultato = FormattaNumero(numero, QStringLiteral("000000")) + QLatin1Char(' ') +
                            (cin.isNull() ? QString() : cin.toString().trimmed());
            } else {
                risultato = QStringLiteral("   ");
            }
        }
        rs->close();
    } catch (const vk::db::DbError&) {
        vk::MsgBox(QStringLiteral("ERRORE IN APERTURA TABELLA SERIE PS"));
        return QStringLiteral("#");
    }
    return risultato;
}

void AggiornaTestateModello(const TipoModelloCorrente& modello) {
    const double bolla = NullNumero(modello.DicBolla.trimmed());
    const double distinta = NullNumero(modello.DicDistinta.trimmed());
    // With neither model number above zero the header table is not even opened.
    if (bolla <= 0 && distinta <= 0) return;
    ApriModelloBase();
    if (!stato::archivi.RsModelloBaseAperto) return;
    const QString serie = TogliSpaziDestra(modello.DicSerieSemplificata);
    // One open table serves both numbers. Each failure moves on with "continue", so the close
    // after the loop is still reached. If both numbers are equal, the same row is written twice
    // with the same values.
    for (const double numero : {bolla, distinta}) {
        if (numero <= 0) continue;
        vk::db::Recordset& rs = *stato::archivi.RsModelloBase;
        const QString contesto = QStringLiteral("TESTATA MODELLO ") + FormattaNumero(numero, QStringLiteral("#0"));
        try {
            rs.seek(QStringLiteral("="), {std::llround(numero)});
        } catch (const vk::db::DbError& e) {
            vk::MsgBox(e.description(), vk::vbOKOnly | vk::vbExclamation);
            continue;
        }
        if (rs.noMatch()) continue;
        if (ModificaRecord(rs, contesto) != 0) continue;
        try {
            rs.setField(QStringLiteral("BolSeriePS"), serie);
            rs.setField(QStringLiteral("BolAutorPS"), TestoFisso(modello.NumeroSerieModello, 7));
            // A blank series does not touch this flag, so the row keeps the value it had.
            if (!serie.trimmed().isEmpty()) rs.setField(QStringLiteral("BolDFS"), QStringLiteral("S"));
            rs.setField(QStringLiteral("Bol07Autorizzazione"), TogliSpaziDestra(modello.DicAutorizzazione));
        } catch (const vk::db::DbError& e) {
            vk::MsgBox(e.description(), vk::vbOKOnly | vk::vbExclamation);
            // Abandons the edit begun by ModificaRecord, so the next seek on this shared recordset
            // does not start with a change pending.
            rs.cancelUpdate();
            continue;
        }
        AggiornaRecord(rs, contesto);
    }
    ChiudiModelloBase();
}
