/*
 * Reads, searches, formats and writes the catalogue of models, and carries a saved row's
 * authorisation and series into the model headers. The count and the page of the list share one
 * search condition, so both speak of the same rows, and each row found passes through
 * RigaElencoModelli to become a line of fixed columns. Reading and writing a whole row go through
 * perOgniColonna. The list queries let database errors through, while the pick lists, the checks
 * and the header update catch them and return them as values for the caller to show.
 */
#include "data/catalogo_modelli.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/record_guards.h"
#include "common/stato.h"
#include "data/consulta_preparata.h"
#include "data/estrazioni_ricerca.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <cmath>

namespace {

// A model number in six positions, right-aligned; a longer one is written whole.
QString numeroModello(double numero) { return AllineaDestra(FormattaNumero(numero, QStringLiteral("#0")), 6); }

// Walks the catalogue row's columns in the order of the table, so that the
// read and the write go through the same list.
template <typename Riga, typename Testo, typename Numero, typename Intero>
void perOgniColonna(Riga& r, Testo testo, Numero numero, Intero intero) {
    // The flag after each text says whether the write stores it; the read ignores it. A column
    // added here is both read and written, so it must exist in the table and in TipoRigaModello.
    testo("DicImEx", r.DicImEx, true);
    testo("DicCodice", r.DicCodice, true);
    testo("DicNome", r.DicNome, true);
    numero("DicBolla", r.DicBolla);
    numero("DicDistinta", r.DicDistinta);
    testo("DicAutorizzazione", r.DicAutorizzazione, true);
    testo("DicSerieSemplificata", r.DicSerieSemplificata, true);
    testo("DicUtenteDes", r.DicUtenteDes, true);
    intero("DicUtenteCod", r.DicUtenteCod);
    testo("DicAWB", r.DicAWB, true);
    // The one column marked as not written: ScriviRigaModello leaves its stored value alone.
    testo("DicDay", r.DicDay, false);
    testo("CmpTesta", r.CmpTesta, true);
    testo("CmpCorpo", r.CmpCorpo, true);
    testo("CmpPiede", r.CmpPiede, true);
}

QStringList righeCodici(const vk::db::Database& db, const QString& sql, const QString& codice,
                        const QString& descrizione, int larghezzaCodice, int larghezzaDescrizione, ErroreDati& errore) {
    errore = {};
    QStringList righe;
    try {
        auto rs = db.openSnapshot(sql);
        // Stops at 100 lines even when more rows remain, and the caller is not told that the list
        // was cut. Neither query passed here has an order, so the database decides which rows come
        // first.
        for (; !rs->eof() && righe.size() < 100; rs->moveNext())
            righe << TestoFisso(rs->field(codice).toString(), larghezzaCodice) + QStringLiteral(" - ") +
                         TestoFisso(rs->field(descrizione).toString(), larghezzaDescrizione);
        rs->close();
    } catch (const vk::db::DbError& e) {
        // No part of a list: the lines read before the failure would pass for all.
        errore = ErroreConParole(e, vk::vbOKOnly | vk::vbExclamation);
        righe.clear();
    }
    return righe;
}

}  // namespace

namespace {

// The search of the list: the flow's rows whose code (or name) begins with
// the text, answered from the index on that column on either engine, in the
// list's order. An empty text is every row with a value there (as "begins
// with nothing" finds them), which the index answers without testing a
// pattern on each. Its values go into `parametri`.
QString condizioneElenco(const QString& testo, bool perDescrizione, QVariantList& parametri) {
    const QString colonna = perDescrizione ? QStringLiteral("DicNome") : QStringLiteral("DicCodice");
    // Resets the list and puts the flow first, because values are matched to the question marks by
    // position. Whatever the text search needs must follow it.
    parametri = {stato::impostazioni.TipoFlusso};
    return QStringLiteral(" FROM TabellaModelli WHERE DicImEx = ? AND ") +
           (testo.isEmpty() ? colonna + QStringLiteral(" IS NOT NULL") : IniziaSuIndice(colonna, testo, parametri));
}

}  // namespace

int ContaElencoModelli(const QString& testo, bool perDescrizione) {
    QVariantList parametri;
    // The condition also fills parametri, so it has to be built before the query runs.
    const QString sql = QStringLiteral("SELECT COUNT(*)") + condizioneElenco(testo, perDescrizione, parametri);
    int righe = 0;
    ConsultaPreparata(sql, parametri,
                      [&](const vk::db::Statement& st) { righe = int(NullNumero(st.value(0))); });
    return righe;
}

QStringList PaginaElencoModelli(const QString& testo, bool perDescrizione, int primo, int quanti) {
    // Only the columns the list shows, read row by row into the lines; the
    // order is the list's: by code, or by name and then code.
    QVariantList parametri;
    // The columns are read below by their position, 0 to 9, so a change of order here must be
    // repeated there.
    QString sql = QStringLiteral("SELECT DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, DicSerieSemplificata, "
                                 "DicUtenteCod, DicUtenteDes, DicAWB, DicDay") +
                  condizioneElenco(testo, perDescrizione, parametri) +
                  (perDescrizione ? QStringLiteral(" ORDER BY DicNome, DicCodice") : QStringLiteral(" ORDER BY DicCodice"));
    if (quanti >= 0) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        // These two values belong to the last question marks, so they are added after those of the
        // condition. With primo 100 and quanti 50 the rows 101 to 150 are read; a negative primo
        // counts as 0.
        parametri << quanti << std::max(0, primo);
    }
    QStringList righe;
    ConsultaPreparata(sql, parametri, [&](const vk::db::Statement& st) {
        const auto testo = [&](int i) {
            const QVariant v = st.value(i);
            return v.isNull() ? QString() : v.toString();
        };
        // Only the fields that RigaElencoModelli uses are filled; the flow and the three Cmp texts
        // stay empty, so this row must not be saved back.
        TipoRigaModello r;
        r.DicCodice = testo(0);
        r.DicNome = testo(1);
        r.DicBolla = NullNumero(st.value(2));
        r.DicDistinta = NullNumero(st.value(3));
        r.DicAutorizzazione = testo(4);
        r.DicSerieSemplificata = testo(5);
        r.DicUtenteCod = int32_t(NullNumero(st.value(6)));
        r.DicUtenteDes = testo(7);
        r.DicAWB = testo(8);
        r.DicDay = testo(9);
        righe << RigaElencoModelli(r, perDescrizione);
    });
    return righe;
}

QStringList RigheElencoModelli(const QString& testo, bool perDescrizione) {
    // The -1 leaves out the limit, so the whole result is read.
    return PaginaElencoModelli(testo, perDescrizione, 0, -1);
}

TipoRigaModello LeggiRigaModello(const vk::db::Recordset& rs) {
    TipoRigaModello r;
    auto valore = [&](const char* c) { return rs.field(QLatin1String(c)); };
    perOgniColonna(
        r,
        [&](const char* c, QString& campo, bool) {
            const QVariant v = valore(c);
            campo = v.isNull() ? QString() : v.toString();
        },
        [&](const char* c, double& campo) { campo = NullNumero(valore(c)); },
        [&](const char* c, int32_t& campo) { campo = int32_t(NullNumero(valore(c))); });
    return r;
}

// Only sets the fields: the caller must still call update, or cancel the edit if a value is
// refused.
void ScriviRigaModello(vk::db::Recordset& rs, const TipoRigaModello& riga) {
    auto scrivi = [&](const char* c, const QVariant& v) { rs.setField(QLatin1String(c), v); };
    perOgniColonna(
        riga,
        [&](const char* c, const QString& campo, bool scritta) {
            if (scritta) scrivi(c, campo);
        },
        [&](const char* c, double campo) { scrivi(c, campo); },
        [&](const char* c, int32_t campo) { scrivi(c, campo); });
}

QString RigaElencoModelli(const TipoRigaModello& r, bool perDescrizione) {
    const QString codice = TestoFisso(r.DicCodice, 20);
    const QString nome = TestoFisso(r.DicNome, 30);
    // Twenty and thirty positions with a blank between make 51 in either order, so the columns
    // that follow stay in the same place in both lists.
    QString riga = perDescrizione ? nome + QLatin1Char(' ') + codice : codice + QLatin1Char(' ') + nome;
    // Each number takes seven positions with its blank: 1234 gives two blanks, the digits and a
    // blank. A number of more than six digits pushes the rest of the line to the right.
    riga += numeroModello(r.DicBolla) + QLatin1Char(' ');
    riga += numeroModello(r.DicDistinta) + QLatin1Char(' ');
    riga += QLatin1Char(' ');
    riga += TestoFisso(r.DicAutorizzazione, 6);
    riga += TestoFisso(r.DicSerieSemplificata, 11);
    // The letter depends only on the user code being above 0; the user's text is shown after it in
    // either case.
    riga += r.DicUtenteCod > 0 ? QStringLiteral("S ") : QStringLiteral("N ");
    riga += TestoFisso(r.DicUtenteDes, 12);
    riga += r.DicAWB == QLatin1String("S") ? QStringLiteral("  S   ") : QStringLiteral("  N   ");
    riga += r.DicDay.isEmpty() ? QStringLiteral("F") : r.DicDay;
    return riga;
}

QStringList RigheAutorizzazioniEdi(ErroreDati& errore) {
    return righeCodici(stato::archivi.DbTabelle, QStringLiteral("SELECT Codice, Descrizione FROM TabellaAutorizzEDI"),
                       QStringLiteral("Codice"), QStringLiteral("Descrizione"), 5, 20, errore);
}

QStringList RigheSerieSemplificate(ErroreDati& errore) {
    return righeCodici(stato::archivi.DbModelli,
                       QStringLiteral("SELECT SspCodice, SspDescrizione FROM TabellaSerieSemplificata"),
                       QStringLiteral("SspCodice"), QStringLiteral("SspDescrizione"), 10, 30, errore);
}

QString TitoliElencoModelli(bool perDescrizione) {
    // Both headings take 52 characters before this common tail. A width changed in
    // RigaElencoModelli must be changed here too, or titles and columns drift apart.
    const QString coda = QStringLiteral(" BOLLA  DIST.  E.D.I SERIE P.S. INVIO REMOTO   AWB PRE");
    if (perDescrizione)
        return QStringLiteral(" DESCRIZIONE") + QString(19, QLatin1Char(' ')) + QStringLiteral("CODICE") + QString(15, QLatin1Char(' ')) + coda;
    return QStringLiteral(" CODICE") + QString(15, QLatin1Char(' ')) + QStringLiteral("DESCRIZIONE") + QString(19, QLatin1Char(' ')) + coda;
}

namespace {

// The title and the composed message go to ErroreApertura; the engine's own description is then
// put in its separate field.
ErroreDati erroreCodiceModello(const QString& titolo, const QString& nonLetto, const vk::db::DbError& e) {
    ErroreDati errore = ErroreApertura(titolo, e.number(), TestoLetturaNonRiuscita(nonLetto, e));
    errore.descrizione = e.description();
    return errore;
}

}  // namespace

LetturaPresenza VerificaAutorizzazione(const QString& codice) {
    // A blank code is accepted before the table is touched, so a model without authorisation
    // passes even when the table cannot be read.
    if (codice.trimmed().isEmpty()) return LetturaPresenza::Trovata({});
    try {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("TabellaAutorizzEDI"));
        rs->setIndex(QStringLiteral("primaria"));
        // The key is company, then code: a code that only another company holds is reported
        // absent.
        rs->seek(QStringLiteral("="), {stato::impostazioni.DittaCorrente, codice});
        // The outcome is taken while the recordset is still open, then the recordset is closed.
        const bool trovato = !rs->noMatch();
        rs->close();
        return trovato ? LetturaPresenza::Trovata({}) : LetturaPresenza::Assente();
    } catch (const vk::db::DbError& e) {
        return LetturaPresenza::NonRiuscita(erroreCodiceModello(QStringLiteral("ERRORE IN APERTURA TABELLA AUTORIZZAZIONI"),
                                                                QStringLiteral("AUTORIZZAZIONE %1 NON LETTA").arg(codice.trimmed()), e));
    }
}

Lettura<QString> NumeroSerie(const QString& codice) {
    // Only a truly empty code ends here; one made of blanks is looked up like any other.
    if (codice.isEmpty()) return Lettura<QString>::Trovata(QString());
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("TabellaSerieSemplificata"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {codice});
        if (rs->noMatch()) {
            rs->close();
            return Lettura<QString>::Assente();
        }
        // Stays as the result when the stored number is null, 0 or negative, so a series without a
        // number still counts as found.
        QString numero = QStringLiteral("   ");
        const double n = NullNumero(rs->field(QStringLiteral("SspMeccanogNum")));
        if (n > 0) {
            const QVariant cin = rs->field(QStringLiteral("SspMeccanogCin"));
            // Number 42 with check character 7 gives "000042 7". A null check character leaves the
            // number and its trailing blank.
            numero = FormattaNumero(n, QStringLiteral("000000")) + QLatin1Char(' ') + (cin.isNull() ? QString() : cin.toString().trimmed());
        }
        rs->close();
        return Lettura<QString>::Trovata(numero);
    } catch (const vk::db::DbError& e) {
        return Lettura<QString>::NonRiuscita(erroreCodiceModello(QStringLiteral("ERRORE IN APERTURA TABELLA SERIE PS"),
                                                                 QStringLiteral("SERIE %1 NON LETTA").arg(codice), e));
    }
}

std::vector<ErroreDati> AggiornaTestateModello(const TipoModelloCorrente& modello) {
    std::vector<ErroreDati> errori;
    // Model numbers arrive as text; blanks are trimmed away, and a model not given counts as 0 and
    // is passed over.
    const double bolla = NullNumero(modello.DicBolla.trimmed());
    const double distinta = NullNumero(modello.DicDistinta.trimmed());
    // With no model to update, the shared header table is not opened at all.
    if (bolla <= 0 && distinta <= 0) return errori;
    if (ErroreDati e = ApriModelloBase()) return {e};
    const QString serie = TogliSpaziDestra(modello.DicSerieSemplificata);
    // Both headers go through the same shared recordset, one after the other. From here on a
    // failure must continue, not return, so that the second header gets its turn and the table is
    // closed at the end.
    for (const double numero : {bolla, distinta}) {
        if (numero <= 0) continue;
        vk::db::Recordset& rs = *stato::archivi.RsModelloBase;
        const QString contesto = QStringLiteral("TESTATA MODELLO ") + FormattaNumero(numero, QStringLiteral("#0"));
        try {
            // No index is set here: the seek uses the one the recordset already has. The number is
            // rounded to a whole one for the key.
            rs.seek(QStringLiteral("="), {std::llround(numero)});
        } catch (const vk::db::DbError& e) {
            errori.push_back(ErroreConParole(e, vk::vbOKOnly | vk::vbExclamation));
            continue;
        }
        // A model number without a header row is no error and is not reported.
        if (rs.noMatch()) continue;
        // The row must be in edit mode before its fields are set; if that is refused, the error is
        // kept and this header stays as it was.
        if (ErroreDati e = TentaModifica(rs, contesto)) {
            errori.push_back(e);
            continue;
        }
        try {
            rs.setField(QStringLiteral("BolSeriePS"), serie);
            rs.setField(QStringLiteral("BolAutorPS"), TestoFisso(modello.NumeroSerieModello, 7));
            // Written only when there is a series: with a blank one BolDFS keeps its stored value,
            // while BolSeriePS is overwritten all the same.
            if (!serie.trimmed().isEmpty()) rs.setField(QStringLiteral("BolDFS"), QStringLiteral("S"));
            rs.setField(QStringLiteral("Bol07Autorizzazione"), TogliSpaziDestra(modello.DicAutorizzazione));
        } catch (const vk::db::DbError& e) {
            errori.push_back(ErroreConParole(e, vk::vbOKOnly | vk::vbExclamation));
            // Drops the fields already set, so a header is never saved with only part of the
            // change, and ends the edit before the next seek.
            rs.cancelUpdate();
            continue;
        }
        // The four fields reach the table only with this update; its failure is added to the list
        // and the loop goes on.
        if (ErroreDati e = TentaAggiorna(rs, contesto)) errori.push_back(e);
    }
    ChiudiModelloBase();
    return errori;
}
