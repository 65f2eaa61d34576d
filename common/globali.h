#pragma once
// The state that the screens share for the whole run: the settings file, the
// company, the open databases, the model being edited, the look-up hand-over
// and the answers of the last message box. One user-interface thread reads
// and writes all of it.
#include "platform/db/workspace.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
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
// The look-up was asked for with F4, a double click or a menu entry: the
// dialog keeps the focus in its search box.
inline bool RicercaDaF4 = false;
// The column widths of the open look-up dialog: code, description.
inline std::array<int16_t, 2> LarghezzeRicerca{};

// Printing.
inline QString NomeFileStampa;
// The print choice of the print dialogs: "S" printer, "V" preview, "I", blank none.
inline QString FlagStampa = QStringLiteral(" ");

// The go-to-box pop-up: where it opens (screen twips) and the box it hands
// back (0: none); the editors raise SaltaAttivazione before showing it so
// that their own activation handlers skip the return.
inline int16_t SaltaTop = 0;
inline int16_t SaltaLeft = 0;
inline uint8_t RiquadroScelto = 0;
inline bool SaltaAttivazione = false;

// The VAT rate in force, in percent: set only by the parameters form's
// confirmation (0 until then).
inline double AliquotaIva = 0;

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

// Fixed by the start-up for the whole run.
inline bool SaltaControlloDocumenti = true;  // the documents dialog accepts at once
inline bool ControlloTransito = false;       // no transport-document question for a transit
// Background of look-up fields, colour of the focused field (BGR integers).
inline std::array<int, 2> ColoriEvidenza{0xC0FFFF, 12632319};
inline QString Tabulatore = QStringLiteral("\t");
// "B": an error found on leaving an editor field waits for the confirmation pass.
inline QString ModoControlli = QStringLiteral("B");
// Document codes of the printer associations and print offsets, index 0 to 11.
inline QStringList CodiciDocumento;
inline QDate DataMinima(1990, 1, 1);
inline QString CartellaDati;
inline QString PercorsoDogana;
// The main window's width and height at load, in twips.
inline std::array<int16_t, 2> DimensioniPrincipale{};

// The model handed from the catalogue to the editors and the field selection.
inline QString TipoTestata = QStringLiteral("N");  // "N" single (BOLLA), "S" cumulative (DISTINTA)
inline int16_t ModoRiquadri = 0;                     // the field selection edits 0 BOLLA ("S"), 1 DISTINTA ("C")
// Set by the header editor for the article editor: the common country of
// origin of box 16 and the currencies proposed to new articles (invoice,
// extra-EU, national and EU freight).
inline QString OrigineComune;
inline std::array<QString, 4> MoneteArticolo;
// Box 40 as last edited in the article editor (parts joined with a dash).
inline QString PrecedenteAllibramento;
inline QString RegimePrecedente;
