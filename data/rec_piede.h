#pragma once
// The footer of the open model (box B, boxes 48 to 54, box C, box J), a copy
// of its ModelloPiede row.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <array>
#include <cstdint>

struct TipoRecPiede {
    CampoFisso<17> Bol48DilazioniPagamento;
    CampoFisso<16> Bol49Magazzino;
    double BolScadTI = 0;
    double BolMagazAl = 0;
    std::array<CampoFisso<60>, 7> BolBDescrizione;
    CampoFisso<16> Bol50ObbligatoPiva;
    std::array<CampoFisso<47>, 3> Bol50Descrizione;
    CampoFisso<38> Bol50Rappresentante;
    CampoFisso<38> Bol50Luogo;
    std::array<CampoFisso<23>, 5> BolCDescrizione;
    std::array<CampoFisso<12>, 6> Bol51Ufficio;
    CampoFisso<43> Bol52Garanzia;
    CampoFisso<43> Bol52Garanzia2;
    CampoFisso<2> Bol52GaranziaCoDice;
    CampoFisso<23> Bol53UfficioDestinazione;
    std::array<CampoFisso<25>, 5> Bol54Firma;
    CampoFisso<18> Bol54Luogo;
    std::array<CampoFisso<49>, 7> BolJriga;
};

namespace colonne {
template <class R>
struct Colonne;
}
namespace vk::db {
class Recordset;
}
// The columns of ModelloPiede: each one's member of the footer, its load and its save.
const colonne::Colonne<TipoRecPiede>& ColonnePiede();

// The footer's row into `piede`; a missing or null column leaves its member
// as it was.
void PiedeDaTabella(const vk::db::Recordset& rs, TipoRecPiede& piede);
// Blanks the seven box-B lines, for a model that has no footer row.
void AzzeraDescrizioniPiede(TipoRecPiede& piede);
// Every field blank, both dates day zero.
void AzzeraPiede(TipoRecPiede& piede);
// The model's key and the 45 columns into the current row of `rs` (in edit
// or add mode), texts right-trimmed. Every column is tried; when any fails,
// the last failure is returned, and the caller cancels the update.
ErroreDati PiedeInTabella(vk::db::Recordset& rs, const TipoRecPiede& piede, int32_t rifModello);
