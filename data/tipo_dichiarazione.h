#pragma once
// The declaration type of the model being opened (its catalogue row in
// TabellaModelli) and the three field-selection masks, one character per
// field of the header, article and footer forms: "S" single model, "C"
// cumulative, "T" both, "." neither, blank never set.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <QString>
#include <cstdint>

struct TipoTipoDichiarazione {
    QString DicCodice;  // the key; set by the caller before the read
    QString DicNome;
    QString DicAWB;
    QString DicDay;
    int32_t DicBolla = 0;
    int32_t DicDistinta = 0;
    QString DicUtenteCod;  // six digits, empty when none
    CampoFisso<12> DicUtenteDes;
};

inline constexpr int kLunghezzaMaschera = 100;
// Reads the catalogue row of (TipoFlusso, DicCodice) into TipoDichiarazione
// and the masks, presets the header's BolSeriePS and Bol07Autorizzazione
// from it, counts the used tax lines and prepares the user folder. No row:
// DicCodice becomes empty and the rest stays cleared. A catalogue that will
// not open leaves everything cleared and is returned, for the caller to show
// under "ERRORE IN APERTURA TABELLA MODELLI".
ErroreDati LeggiTipoDichiarazione();
// Writes the three masks into the catalogue row of (TipoFlusso, DicCodice),
// and into no other. Returns the engine's error (none on success), for the
// caller to show.
ErroreDati AggiornaCompilazioni();
// Always true: a fixed condition for the declaration search.
bool RitornaVero();
