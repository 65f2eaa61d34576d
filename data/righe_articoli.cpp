/*
 * Reads a model's article rows in bulk for the totals, and reads or rewrites one stored article
 * together with its tax lines. The bulk read runs one prepared query and turns a database error
 * into an empty optional, while the functions for a single article let the error through to their
 * caller. Rows are reached by BolBaseRif and Bol32Articolo, and the column lists from
 * ColonneArticolo and ColonneTributi link the stored columns to the records.
 */
#include "data/righe_articoli.h"

#include "common/null_values.h"
#include "data/colonne_record.h"
#include "data/consulta_preparata.h"
#include "data/rec_articolo.h"
#include "data/rec_tributi.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <QStringList>

namespace {

// The columns read, in the order of the query.
enum Colonna { N, C1, C2, VN, LO, NE, SU, FM, FI, FC, O, M1, I1, K1 };

}  // namespace

std::optional<std::vector<RigaTotaliArticolo>> LeggiRigheArticoli(int32_t rifModello, ErroreDati* errore) {
    // Cleared first, so that a failure left by an earlier call is not taken for one of this read.
    if (errore) *errore = {};
    // One query for the whole model: the totals run after every command of
    // the article editor, and a row-by-row walk costs a statement per row.
    std::vector<RigaTotaliArticolo> righe;
    try {
        ConsultaPreparata(
            QStringLiteral("SELECT Bol32Articolo, BolQtaColli1, BolQtaColli2, BolValoreNolo, Bol35Lordo, Bol38Netto, "
                           "Bol41SecondaUnita, BolAnFatMon, BolANFatImp, BolANFatCmb, Bol34POrigineA, "
                           "BolANExtMon, BolANExtImp, BolANExtCmb, BolANItaMon, BolANItaImp, BolANItaCmb, "
                           "BolANCeeMon, BolANCeeImp, BolANCeeCmb FROM ModelloArticoli WHERE BolBaseRif = ? "
                           "ORDER BY Bol32Articolo"),
            {rifModello}, [&righe](const vk::db::Statement& st) {
                // Columns are taken by position, so the SELECT list and the Colonna enum must
                // change together.
                const auto numero = [&st](int c) { return NullNumero(st.value(c)); };
                const auto testo = [&st](int c) { return NullStringa(st.value(c)).trimmed(); };
                RigaTotaliArticolo r;
                r.Numero = int(numero(N));
                r.Colli1 = int32_t(numero(C1));
                r.Colli2 = int32_t(numero(C2));
                r.ValoreNolo = numero(VN);
                r.Lordo = numero(LO);
                r.Netto = numero(NE);
                r.SecondaUnita = numero(SU);
                r.MonetaFattura = testo(FM);
                r.ImportoFattura = numero(FI);
                r.CambioFattura = numero(FC);
                r.Origine = testo(O);
                // Currency, amount and rate of the extra-EU, national and EU freight.
                for (int k = 0; k < 3; ++k) {
                    // The three freights follow each other as currency, amount and rate, hence the
                    // step of 3: M1 is column 11, so k = 2 reads columns 17, 18 and 19, the last
                    // of the query.
                    r.MoneteNolo[size_t(k)] = testo(M1 + 3 * k);
                    r.ImportiNolo[size_t(k)] = numero(I1 + 3 * k);
                    r.CambiNolo[size_t(k)] = numero(K1 + 3 * k);
                }
                righe.push_back(std::move(r));
            });
    } catch (const vk::db::DbError& e) {
        if (errore) {
            *errore = ErroreApertura(QStringLiteral("ERRORE IN LETTURA TABELLA ARTICOLI"), e.number(),
                                     TestoLetturaNonRiuscita(QStringLiteral("ARTICOLI DEL MODELLO NON LETTI"), e));
            errore->descrizione = e.description();
        }
        return std::nullopt;
    }
    return righe;
}

bool LeggiArticoloMemorizzato(const vk::db::Database& db, int32_t rifModello, int numero, TipoRecArticolo& articolo,
                              TipoRecTributi& tributi) {
    const QVariantList chiave{rifModello, numero};
    auto rs = db.openSnapshot(
        QStringLiteral("SELECT * FROM ModelloArticoli WHERE BolBaseRif = ? AND Bol32Articolo = ?"), chiave);
    // Leaving here, before either record is filled, keeps both as the caller passed them.
    if (rs->eof()) return false;
    ColonneArticolo().leggiTutte(*rs, articolo);
    rs->close();
    auto rt = db.openSnapshot(
        QStringLiteral("SELECT * FROM ModelloTributi WHERE BolBaseRif = ? AND Bol32Articolo = ?"), chiave);
    if (!rt->eof()) ColonneTributi().leggiTutte(*rt, tributi);
    rt->close();
    return true;
}

namespace {

// One article's row of `tabella` rewritten by its key, column by column.
void riscriviRigaArticolo(const vk::db::Database& db, const QString& tabella, const QStringList& colonne,
                          QVariantList valori, int32_t rifModello, int numero) {
    // Builds one "name = ?" per column, with the values bound in the same order and the two key
    // values last: columns A and B give "SET A = ?, B = ?" and the list a, b, rifModello, numero.
    // At least one column is needed, or the SET clause would be empty.
    QStringList assegnazioni;
    for (const QString& c : colonne) assegnazioni << c + QStringLiteral(" = ?");
    valori << rifModello << numero;
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE BolBaseRif = ? AND Bol32Articolo = ?")
                   .arg(tabella, assegnazioni.join(QStringLiteral(", "))),
               valori);
}

}  // namespace

// Runs two separate updates and opens no transaction, so both rows change together only inside one
// held by the caller. An UPDATE that matches no row is not an error, which is how an article
// without a tax-line row gets through.
void ScriviValutazioneArticolo(const vk::db::Database& db, int32_t rifModello, int numero, const TipoRecArticolo& articolo,
                               const TipoRecTributi& tributi) {
    const auto& colonneArticolo = ColonneArticolo();
    QStringList colonne;
    QVariantList valori;
    // Only these four columns are named in the update, so the rest of the article row stays as
    // stored.
    for (const char* nome : {"BolValoreNolo", "Bol46ValoreStatistico", "Bol42PrezzoArticolo", "Bol45Aggiustamento"}) {
        const auto& c = colonneArticolo[QLatin1String(nome)];
        colonne << c.nome;
        valori << c.scritto(articolo);
    }
    riscriviRigaArticolo(db, QStringLiteral("ModelloArticoli"), colonne, valori, rifModello, numero);
    // The helper worked on its own copy of the values, so both lists still hold the article's
    // columns and must be emptied before the tax lines.
    colonne.clear();
    valori.clear();
    for (const auto& c : ColonneTributi().elenco) {
        // A column with no `scritto` has no value to give and is left out of the update.
        if (!c.scritto) continue;
        colonne << c.nome;
        valori << c.scritto(tributi);
    }
    riscriviRigaArticolo(db, QStringLiteral("ModelloTributi"), colonne, valori, rifModello, numero);
}
