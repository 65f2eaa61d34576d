#pragma once
// Box 47 of the current article: ten tax lines and their totals, a copy of
// the article's ModelloTributi row. The totals are the liquidation's; they
// are carried, never recomputed here.
#include "data/campo_fisso.h"

#include <array>
#include <cstdint>
#include <optional>

inline constexpr int kRigheTributi = 10;

struct TipoRecTributi {
    // Per line (index 0 = line 1): tax code with the forcing mark "S" in its
    // fourth character, base, rate, amount, payment mode, calculation mark.
    // A base, rate or amount left blank stays blank (a null column), apart
    // from 0: a blank rate is the one the liquidation takes from the tariff.
    std::array<CampoFisso<4>, kRigheTributi> Bol47Tributo;
    std::array<std::optional<double>, kRigheTributi> Bol47Imponibile{};
    std::array<std::optional<double>, kRigheTributi> Bol47Aliquota{};
    std::array<std::optional<double>, kRigheTributi> Bol47Importo{};
    std::array<CampoFisso<1>, kRigheTributi> Bol47Pagamento;
    std::array<CampoFisso<1>, kRigheTributi> Bol47Calcolo;
    double Bol47TotaleImpA = 0;
    double Bol47TotaleImpF = 0;
    double Bol47TotaleImpG = 0;
    std::array<double, 2> Bol47SubTotImp{};
    std::array<CampoFisso<1>, 2> Bol47SubTotPag;
    double Bol47TotaleImp = 0;
    CampoFisso<1> Bol47TotalePag;
};

namespace colonne {
template <class R>
struct Colonne;
}
namespace vk::db {
class Recordset;
}
// The columns of ModelloTributi: each one's member of box 47, its load and its save.
const colonne::Colonne<TipoRecTributi>& ColonneTributi();

// The tax lines' row into `tributi`; a missing or null column leaves its
// member as it was, but a null base, rate or amount reads blank.
void TributiDaTabella(const vk::db::Recordset& rs, TipoRecTributi& tributi);
// Lines of blanks and zeros (a free line's base, rate and amount are 0).
void AzzeraTributi(TipoRecTributi& tributi);
// The key (the model and the article's number) and every line into the
// current row of `rs` (in edit or add mode). Every column is tried; the
// number of the last failure is returned (0 when none) so that the caller
// cancels the update.
int16_t TributiInTabella(vk::db::Recordset& rs, const TipoRecTributi& tributi, int32_t rifModello, int numero);
