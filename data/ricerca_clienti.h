#pragma once
// Clients of the company's master data (Completo.mdb, table Clienti): by
// number, by the beginning of the acronym, by VAT number or fiscal code. One
// client found is loaded into ClienteCorrente; several are listed in
// ElencoClienti and offered in the pick list, which loads the one chosen.
#include "data/campo_fisso.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace vk::db {
class Recordset;
}

struct TipoClienteCorrente {
    int32_t CliCodice = 0;  // 0 = no client
    CampoFisso<35> CliRagsoc;
    CampoFisso<35> CliRagsocEstesa;
    CampoFisso<35> CliIndirizzo;
    CampoFisso<35> CliLocalita;
    CampoFisso<5> CliCap;
    CampoFisso<3> CliProvincia;
    CampoFisso<3> CliNazione;
    CampoFisso<16> CliPartitaIva;
    CampoFisso<16> CliCodiceFiscale;
    CampoFisso<4> CliCategoria;
    CampoFisso<14> CliTelefono;
    CampoFisso<9> CliContabile;
};

inline constexpr int kMassimoClienti = 30;
void CopiaCliente(const vk::db::Recordset& rs);
void AzzeraCliente();
// The client of that number, or a cleared record for 0 or an unknown number.
void LeggiClienteCodice(int32_t codice);
// True when no client's acronym begins with the text (exactly, letter case included).
bool CercaClienteAcronimo(const QString& inizio);
// True when no client has that VAT number or fiscal code (or one beginning
// with it), or the search could not run.
bool CercaClientePivaCf(const QString& identificativo);
// The place line of a client's address: the postcode and a blank (when there
// is one), then the place; with a province, the place's first 26 characters
// (so the province always starts at the same column), a blank and the province.
QString RigaLocalita(const TipoClienteCorrente& c);
// The client's VAT number when it has one, otherwise its fiscal code.
QString IdentificativoCliente(const TipoClienteCorrente& c);
// The trimmed description of a branch; empty when blank, unknown or unreadable.
QString DescrizioneFiliale(const QString& filiale);
