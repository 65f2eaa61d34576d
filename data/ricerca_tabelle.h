#pragma once
#include <vector>
// Look-ups by code in the coded tables of the customs reference database
// (CODICE, Descrizione, index "primaria"), with the further columns of the
// delivery terms, the tax codes and the declaration kinds, and the offices of
// exit of box 29.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <memory>
#include <optional>

namespace vk::db {
class Database;
class Recordset;
}  // namespace vk::db

#include <QString>
#include <array>
#include <cstdint>

// What a pick list hands back to the screen that opened it; empty code and
// description when nothing was chosen.
struct TipoEsitoRicerca {
    QString CodiceTrovato;
    QString DescrizioneTrovata;
};

// The columns of a delivery-terms row: the place state and each pattern per
// state 1 to 3 (index 0 to 2).
struct RigaResa {
    QString STATO;
    std::array<CampoFisso<3>, 3> NOLI;
    std::array<CampoFisso<8>, 3> RIQ12;
    std::array<CampoFisso<8>, 3> RIQ46;
    std::array<CampoFisso<8>, 3> DAZIO;
    std::array<CampoFisso<8>, 3> IVA;
};

// The header's delivery term as the editors keep it: its row and the place
// state the operator chose.
struct TipoRecResa : RigaResa {
    uint8_t StatoResaScelto = 0;
    // The row of another term, keeping the state chosen.
    void PrendiRiga(const RigaResa& riga) { static_cast<RigaResa&>(*this) = riga; }
};

// The extras of a tax-code row.
struct TipoRecTributo {
    CampoFisso<1> tipo;
    CampoFisso<1> Segno;
    std::array<CampoFisso<1>, 5> MkBase;
    QString Tributo;
};

// A row of a coded table found by its code, with the further columns of the
// tables that have them (left as made for the others).
struct EsitoTabella {
    QString codice;
    QString descrizione;
    RigaResa resa;          // RESE
    TipoRecTributo tributo;  // TRIBUTI: kind, sign and base flags (no customs code)
    QString tipo;           // DICHIARAZIONI: the flow of the declaration kind
    QString dicitura;       // PREFERENZE: box 2's wording
};

// The row of that delivery term; nothing for a blank code or one that RESE
// does not hold. A read that failed (another program holding the tables) is
// told in `errore` as a table that would not open: no answer about the term.
std::optional<RigaResa> LeggiResa(const QString& codice, ErroreDati& errore);

// Names the table in stato::ricerca.TabellaCorrente, where the screens read
// the table last looked up, and puts the shared look-up recordset on it:
// left as it is when already open on that table, closed and opened afresh
// when it reads another table or a query. stato::archivi.ModoTabellaCorrente is 1 on success; a
// table that would not open is returned (ApriTabDoganale).
ErroreDati ApriTabellaCorrente(const QString& tabella);

// The look-ups below put a table that would not open, or a read of it that
// failed (another program holding the file), into `errore` (for the caller
// to ask about and call again) and find nothing; `errore` is left empty
// otherwise. No engine error leaves them.

// The code checked in the table: refused when blank with `obbligatorio`, or
// not found; the row when found (a blank code looks nothing up). Closes the
// look-up recordset before and after.
struct CodiceVerificato {
    bool rifiutato = false;
    std::optional<EsitoTabella> trovato;
};
CodiceVerificato VerificaCodiceTabella(const QString& tabella, const QString& codice, bool obbligatorio,
                                       ErroreDati& errore);
bool CodiceRifiutato(const QString& tabella, const QString& codice, bool obbligatorio, ErroreDati& errore);
// The row of the code (matched as a seek matches: right-trimmed, without
// regard to letter case) in the table, nothing when none or when the table
// did not open or could not be read; leaves the look-up recordset open
// (closed after a failed read).
std::optional<EsitoTabella> CercaInTabella(const QString& tabella, const QString& codice, ErroreDati& errore);

// An office of exit of box 29 and the transport modes it allows.
struct UfficioUscita {
    QString codice;
    QString descrizione;
    QString mezzi;
};
// The offices of exit whose code begins with the text: how many (0, 1, or 2
// for two or more) and the first of them. Leaves the recordset open.
struct UfficiUscita {
    int trovati = 0;
    std::optional<UfficioUscita> primo;
};
UfficiUscita CercaUfficioUscita(const QString& inizio, ErroreDati& errore);
// The office of exit of that exact code; closes the recordset.
std::optional<UfficioUscita> LeggiUfficioUscita(const QString& codice, ErroreDati& errore);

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
