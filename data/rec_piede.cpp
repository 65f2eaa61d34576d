/*
 * Ties the footer record to its table row through one ordered list of columns, each pairing a
 * column name with an accessor to a member. The list is built on first use and then shared, so
 * load and save can't disagree on which member a column belongs to. Saving also writes the model's
 * key, which is not part of the list, and reports a failure once all the columns have been tried.
 */
#include "data/rec_piede.h"

#include "common/fixed_width.h"
#include "data/colonne_record.h"
#include "platform/db/recordset.h"

#include <functional>
#include <type_traits>

namespace {

QString colonna(const char* nome, int numero) { return QLatin1String(nome) + QString::number(numero); }

using P = TipoRecPiede;

// A column of the footer: read as it is, its text written right-trimmed.
template <class Accesso>
colonne::Colonna<P> colonnaPiede(const QString& nome, Accesso accesso) {
    // The plain column supplies the reading and the default writing; only the written value is
    // replaced below, and only for members that aren't numbers.
    auto c = colonne::semplice<P>(nome, accesso);
    using M = std::remove_cvref_t<decltype(accesso(std::declval<P&>()))>;
    // The accessors take a non-const record because loading assigns through them, hence the cast
    // when saving from a const one.
    if constexpr (!std::is_arithmetic_v<M>)
        c.scritto = [accesso](const P& p) -> QVariant { return TogliSpaziDestra(accesso(const_cast<P&>(p))); };
    return c;
}

// Adds one column per element of an array member, numbered from 1: element 0 of Bol54Firma goes
// with column Bol54Firma1. N is deduced from the member, so resizing an array in the record also
// changes which columns the row is expected to have.
template <size_t N, class M>
void righe(std::vector<colonne::Colonna<P>>& l, const char* nome, std::array<M, N> P::*membri) {
    // The index is captured by value, since the accessors are called long after this loop has
    // ended.
    for (size_t i = 0; i < N; ++i)
        l.push_back(colonnaPiede(colonna(nome, int(i) + 1), [membri, i](P& p) -> auto& { return (p.*membri)[i]; }));
}

// The footer's columns in the order of the row, so that the load, the save
// and the forms go through the same list.
colonne::Colonne<P> crea() {
    colonne::Colonne<P> c{QStringLiteral("ModelloPiede"), {}};
    auto& l = c.elenco;
    l.push_back(colonnaPiede(QStringLiteral("Bol48DilazioniPagamento"), [](P& p) -> auto& { return p.Bol48DilazioniPagamento; }));
    l.push_back(colonnaPiede(QStringLiteral("Bol49Magazzino"), [](P& p) -> auto& { return p.Bol49Magazzino; }));
    l.push_back(colonnaPiede(QStringLiteral("BolScadTI"), [](P& p) -> auto& { return p.BolScadTI; }));
    l.push_back(colonnaPiede(QStringLiteral("BolMagazAl"), [](P& p) -> auto& { return p.BolMagazAl; }));
    righe(l, "BolBDescrizione", &P::BolBDescrizione);
    l.push_back(colonnaPiede(QStringLiteral("Bol50ObbligatoPiva"), [](P& p) -> auto& { return p.Bol50ObbligatoPiva; }));
    righe(l, "Bol50Descrizione", &P::Bol50Descrizione);
    l.push_back(colonnaPiede(QStringLiteral("Bol50Rappresentante"), [](P& p) -> auto& { return p.Bol50Rappresentante; }));
    l.push_back(colonnaPiede(QStringLiteral("Bol50Luogo"), [](P& p) -> auto& { return p.Bol50Luogo; }));
    righe(l, "BolCDescrizione", &P::BolCDescrizione);
    righe(l, "Bol51Ufficio", &P::Bol51Ufficio);
    l.push_back(colonnaPiede(QStringLiteral("Bol52Garanzia"), [](P& p) -> auto& { return p.Bol52Garanzia; }));
    l.push_back(colonnaPiede(QStringLiteral("Bol52Garanzia2"), [](P& p) -> auto& { return p.Bol52Garanzia2; }));
    l.push_back(colonnaPiede(QStringLiteral("Bol52GaranziaCoDice"), [](P& p) -> auto& { return p.Bol52GaranziaCoDice; }));
    l.push_back(colonnaPiede(QStringLiteral("Bol53UfficioDestinazione"), [](P& p) -> auto& { return p.Bol53UfficioDestinazione; }));
    righe(l, "Bol54Firma", &P::Bol54Firma);
    l.push_back(colonnaPiede(QStringLiteral("Bol54Luogo"), [](P& p) -> auto& { return p.Bol54Luogo; }));
    righe(l, "BolJriga", &P::BolJriga);
    return c;
}

}  // namespace

// The list is a function-local static: built once, at the first call, and valid by reference until
// the program ends.
const colonne::Colonne<TipoRecPiede>& ColonnePiede() {
    static const colonne::Colonne<TipoRecPiede> colonne = crea();
    return colonne;
}

// Nothing is cleared here before the columns are read; a caller that needs a blank start calls
// AzzeraPiede first.
void PiedeDaTabella(const vk::db::Recordset& rs, TipoRecPiede& piede) { ColonnePiede().leggiTutte(rs, piede); }

void AzzeraDescrizioniPiede(TipoRecPiede& piede) {
    for (auto& riga : piede.BolBDescrizione) riga.azzera();
}

// Assigning a fresh record returns every member to its default, so a member added later is covered
// without a change here.
void AzzeraPiede(TipoRecPiede& piede) { piede = TipoRecPiede{}; }

ErroreDati PiedeInTabella(vk::db::Recordset& rs, const TipoRecPiede& piede, int32_t rifModello) {
    colonne::Scrittura scrivi(rs, colonne::Scrittura::Modo::ProseguiDopoErrore);
    // The key comes from the caller and is written on its own, because the column list doesn't
    // hold it.
    scrivi(QStringLiteral("BolBaseRif"), rifModello);
    ColonnePiede().scriviTutte(scrivi, piede);
    if (scrivi.fallita())
        return ErroreConTesto(scrivi.numero(), QStringLiteral("ERRORE NEL SALVATAGGIO DATI DEL PIEDE\n%1 - %2")
                                                   .arg(scrivi.numero())
                                                   .arg(ParoleErroreMotore(scrivi.numero(), scrivi.descrizione())));
    return {};
}
