#pragma once
// Clients of the company's master data (Completo.mdb, table Clienti): by
// number, by the beginning of the acronym, by VAT number or fiscal code. The
// look-ups return what they found; the screens keep the client and offer the
// pick list when several match.
#include "common/errore_dati.h"
#include "common/lettura.h"
#include "data/campo_fisso.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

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
// The client of the current row; without a fiscal code, the VAT number stands for it.
TipoClienteCorrente ClienteDaRecordset(const vk::db::Recordset& rs);

// The client of a number: found, absent (also for 0), or not read: a
// registry that cannot be read says nothing about the client, and its error
// ("ERRORE IN APERTURA ANAGRAFICA", Retry and Cancel) is for the screen to ask.
Lettura<TipoClienteCorrente> LeggiCliente(int32_t codice);

// The clients a search found, in its order, at most kMassimoClienti; `oltre`
// when more matched (the walk stops at the limit).
struct ClientiTrovati {
    std::vector<TipoClienteCorrente> clienti;
    bool oltre = false;
};
// The clients whose acronym begins with the text (exactly, letter case
// included): found (none when nobody matches), or not read, never the
// clients read before a failure.
Lettura<ClientiTrovati> TrovaClientiAcronimo(const QString& inizio);
// The clients with that VAT number or fiscal code, or one beginning with it.
Lettura<ClientiTrovati> TrovaClientiPivaCf(const QString& identificativo);

// The place line of a client's address: the postcode and a blank (when there
// is one), then the place; with a province, the place's first 26 characters
// (so the province always starts at the same column), a blank and the province.
QString RigaLocalita(const TipoClienteCorrente& c);
// The client's VAT number when it has one, otherwise its fiscal code.
QString IdentificativoCliente(const TipoClienteCorrente& c);
// The trimmed description of a branch; empty when blank, unknown or
// unreadable, the last with the error "ERRORE IN APERTURA TABELLA FILIALI".
struct FilialeLetta {
    QString descrizione;
    ErroreDati errore;
};
FilialeLetta DescrizioneFiliale(const QString& filiale);
