/*
 * Moves an article's tax lines and totals between TipoRecTributi and a recordset row. One list of
 * columns, built on first use, pairs each column name with an accessor to its member, and both the
 * load and the save walk it. The two key columns stand outside the list and are written only by
 * the save. The reset goes through the members by hand, so a member added to the list needs its
 * line there too.
 */
#include "data/rec_tributi.h"

#include "data/colonne_record.h"
#include "platform/db/recordset.h"

namespace {

QString colonna(const char* nome, int numero) { return QLatin1String(nome) + QString::number(numero); }

using R = TipoRecTributi;

// The tax lines' columns in the order of the row, so that the load, the
// save and the article form go through the same list.
colonne::Colonne<R> crea() {
    using colonne::semplice;
    colonne::Colonne<R> c{QStringLiteral("ModelloTributi"), {}};
    auto& l = c.elenco;
    for (int n = 1; n <= kRigheTributi; ++n) {
        // Column names count from 1 and the arrays from 0, so Bol47Tributo1 is element 0 and
        // Bol47Tributo10 is element 9. The lambdas hold `i` by value because they outlive this
        // turn of the loop.
        const auto i = size_t(n - 1);
        l.push_back(semplice<R>(colonna("Bol47Tributo", n), [i](R& r) -> auto& { return r.Bol47Tributo[i]; }));
        l.push_back(semplice<R>(colonna("Bol47Imponibile", n), [i](R& r) -> auto& { return r.Bol47Imponibile[i]; }));
        l.push_back(semplice<R>(colonna("Bol47Aliquota", n), [i](R& r) -> auto& { return r.Bol47Aliquota[i]; }));
        l.push_back(semplice<R>(colonna("Bol47Importo", n), [i](R& r) -> auto& { return r.Bol47Importo[i]; }));
        l.push_back(semplice<R>(colonna("Bol47Pagamento", n), [i](R& r) -> auto& { return r.Bol47Pagamento[i]; }));
        l.push_back(semplice<R>(colonna("Bol47Calcolo", n), [i](R& r) -> auto& { return r.Bol47Calcolo[i]; }));
    }
    l.push_back(semplice<R>(QStringLiteral("Bol47TotaleImpA"), [](R& r) -> auto& { return r.Bol47TotaleImpA; }));
    l.push_back(semplice<R>(QStringLiteral("Bol47TotaleImpF"), [](R& r) -> auto& { return r.Bol47TotaleImpF; }));
    l.push_back(semplice<R>(QStringLiteral("Bol47TotaleImpG"), [](R& r) -> auto& { return r.Bol47TotaleImpG; }));
    // Unlike the tax lines, the subtotals count from 0 in the column names too: Bol47SubTotImp0
    // and Bol47SubTotImp1.
    for (size_t k = 0; k < 2; ++k) {
        l.push_back(semplice<R>(colonna("Bol47SubTotImp", int(k)), [k](R& r) -> auto& { return r.Bol47SubTotImp[k]; }));
        l.push_back(semplice<R>(colonna("Bol47SubTotPag", int(k)), [k](R& r) -> auto& { return r.Bol47SubTotPag[k]; }));
    }
    l.push_back(semplice<R>(QStringLiteral("Bol47TotaleImp"), [](R& r) -> auto& { return r.Bol47TotaleImp; }));
    l.push_back(semplice<R>(QStringLiteral("Bol47TotalePag"), [](R& r) -> auto& { return r.Bol47TotalePag; }));
    return c;
}

}  // namespace

const colonne::Colonne<TipoRecTributi>& ColonneTributi() {
    static const colonne::Colonne<TipoRecTributi> colonne = crea();
    return colonne;
}

void TributiDaTabella(const vk::db::Recordset& rs, TipoRecTributi& tributi) { ColonneTributi().leggiTutte(rs, tributi); }

void AzzeraTributi(TipoRecTributi& r) {
    for (int i = 0; i < kRigheTributi; ++i) {
        r.Bol47Tributo[i].azzera();
        // An assigned 0 is a value, not a blank: after the reset these optionals are set, whereas
        // in a newly made record they are empty.
        r.Bol47Imponibile[i] = 0;
        r.Bol47Aliquota[i] = 0;
        r.Bol47Importo[i] = 0;
        r.Bol47Pagamento[i] = QStringLiteral(" ");
        r.Bol47Calcolo[i] = QStringLiteral(" ");
    }
    r.Bol47TotaleImpA = r.Bol47TotaleImpF = r.Bol47TotaleImpG = 0;
    r.Bol47SubTotImp = {0, 0};
    r.Bol47SubTotPag[0] = QStringLiteral(" ");
    r.Bol47SubTotPag[1] = QStringLiteral(" ");
    r.Bol47TotaleImp = 0;
    r.Bol47TotalePag = QStringLiteral(" ");
}

int16_t TributiInTabella(vk::db::Recordset& rs, const TipoRecTributi& tributi, int32_t rifModello, int numero) {
    colonne::Scrittura scrivi(rs, colonne::Scrittura::Modo::ProseguiDopoErrore);
    // The key goes through the same writer as the lines, so a failure here also counts in the
    // number returned.
    scrivi(QStringLiteral("BolBaseRif"), rifModello);
    scrivi(QStringLiteral("Bol32Articolo"), numero);
    ColonneTributi().scriviTutte(scrivi, tributi);
    return int16_t(scrivi.numero());
}
