#pragma once
// The state that the screens share for the whole run: the settings file, the
// company, the open databases, the model being edited, the look-up hand-over
// and the answers of the last message box. One user-interface thread reads
// and writes all of it.
#include "platform/db/workspace.h"

#include <QString>
#include <cstdint>

// Settings and company.
inline QString FileIni;
inline QString DittaCorrente;
inline QString TipoFlusso = QStringLiteral("I");
inline QString PercorsoTabDog;
inline QString CartellaAbbPrt;
inline QString CartellaUtente;
inline bool NuovoMessaggioIM = false;

// Constants set at start-up.
inline QString Spazio = QStringLiteral(" ");
inline QString NazioneNazionale = QStringLiteral("IT");
inline QString NazioneComunitaria = QStringLiteral("EU");

// The open databases, all in the default workspace.
inline vk::db::Database DbModelli;
inline vk::db::Database DbAnagrafica;
inline vk::db::Database DbTabelle;
inline vk::db::Database DbStampanti;
inline vk::db::Workspace& WsModelli() { return vk::db::Workspace::defaultWorkspace(); }

// The model being edited.
inline int32_t RifModello = 0;
inline int16_t StatoModello = 0;

// Errors and messages.
inline int16_t CampoErrato = 0;
inline int16_t CodiceErrore = 0;
inline QString TestoMessaggio;
inline int16_t RispostaMsg = 0;

// Look-up hand-over.
inline QString TabellaCorrente;
inline QString StringaSql;
inline QString CodiceRicerca;
inline QString DescrizioneRicerca;
inline bool TabellaAperta = false;
inline int16_t RispostaElencoLungo = 7;

// Printing.
inline QString NomeFileStampa;
// The print choice of the print dialogs: "S" printer, "V" preview, "I", blank none.
inline QString FlagStampa = QStringLiteral(" ");

// Editing state shared by the key handler and the editors.
inline bool ControlloCampoSingolo = true;
inline bool ShiftPremuto = false;
inline bool CtrlPremuto = false;
inline bool AltPremuto = false;
inline QString TestoInEntrata;

// The argument text of the next sibling-module launch; every launch attempt
// empties it.
inline QString ParametriModulo;

// Box-7 check character: the number given to CalcolaCin, the character it
// hands back, and its three tables. The tables are data still to be supplied
// (layout in check_characters.h); while they are empty the character is empty.
inline QString NumeroCin;
inline QString CinCalcolato = QStringLiteral(" ");
inline QString PesiCin1;
inline QString PesiCin2;
inline QString CaratteriCin;
