#pragma once
#include <vector>
// Look-ups by code in the coded tables of the customs reference database
// (CODICE, Descrizione, index "primaria"), with the further columns of the
// delivery terms, the tax codes and the declaration kinds, and the offices of
// exit of box 29.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <memory>

namespace vk::db {
class Database;
class Recordset;
}  // namespace vk::db

#include <QString>
#include <array>
#include <cstdint>

// What the last look-up found; empty code and description when nothing.
struct TipoEsitoRicerca {
    QString CodiceTrovato;
    QString DescrizioneTrovata;
    QString TipoTrovato;  // "tipo" of the last DICHIARAZIONI row found
    QString DicituraTrovata;  // "Dicitura" of the last PREFERENZE row found (box 2's wording)
};

// The extras of a delivery-terms row, per state 1 to 3 (index 0 to 2).
struct TipoRecResa {
    QString STATO;
    std::array<CampoFisso<3>, 3> NOLI;
    std::array<CampoFisso<8>, 3> RIQ12;
    std::array<CampoFisso<8>, 3> RIQ46;
    std::array<CampoFisso<8>, 3> DAZIO;
    std::array<CampoFisso<8>, 3> IVA;
    uint8_t StatoResaScelto = 0;
};

// The extras of a tax-code row.
struct TipoRecTributo {
    CampoFisso<1> tipo;
    CampoFisso<1> Segno;
    std::array<CampoFisso<1>, 5> MkBase;
    QString Tributo;
};
// The delivery term of that code into stato::esiti.RecResa. The patterns of the term read
// before are cleared first, so that a term RESE does not hold (false) brings
// none of them; a blank code is no term.
bool LeggiResa(const QString& codice);


// Names the table in stato::ricerca.TabellaCorrente and puts the shared look-up recordset on it:
// left as it is when already open on that table, closed and opened afresh
// when it reads another table or a query. stato::archivi.ModoTabellaCorrente is 1 on success;
// a table that would not open is returned (ApriTabDoganale).
ErroreDati ApriTabellaCorrente(const QString& tabella);

// The look-ups below put a table that would not open into `errore` (for the
// caller to ask about and call again) and find nothing; `errore` is left
// empty otherwise.
// True when stato::ricerca.CodiceRicerca is refused in stato::ricerca.TabellaCorrente: blank with the flag
// set, or not found. Closes the look-up recordset before and after.
bool VerificaCodiceTabella(uint8_t obbligatorio, ErroreDati& errore);
// Looks the code up in stato::ricerca.TabellaCorrente into stato::esiti.EsitoRicerca (and stato::esiti.RecResa,
// stato::esiti.RecTributo or TipoTrovato); leaves the look-up recordset open.
void CercaInTabella(const QString& codice, ErroreDati& errore);
// The office of exit whose code begins with the text, accepted when it is the
// only one; written into box 29 of the header. Leaves the recordset open.
void CercaUfficioUscita(const QString& inizio, ErroreDati& errore);
// The office of exit of that exact code into box 29; closes the recordset.
void LeggiUfficioUscita(const QString& codice, ErroreDati& errore);

// The list of a look-up dialog: CODICE and Descrizione of the rows of a coded
// table (one of the schema's) on that handle whose code (or, by description,
// whose description) lies between the text and the text followed by "zzz",
// the text matched literally, read whole before the caller goes through
// them (so no read stays open while the caller asks the operator). A null
// value reads as empty. Throws the engine's error.
struct RigaCodice {
    QString codice, descrizione;
};
std::vector<RigaCodice> ElencoCodici(const vk::db::Database& db, const QString& tabella, bool perDescrizione,
                                     const QString& inizio);
// The places of LOCALITA (on the shared tables handle) whose name lies
// between the text and the text followed by "zzz". Throws the engine's error.
std::unique_ptr<vk::db::Recordset> ApriElencoLocalita(const QString& inizio);
