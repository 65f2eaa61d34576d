#pragma once
// The rows of the model open in the header editor: its lock between users
// (both rows held in edit from the opening to the close), the footer row
// that a header row may lack, the declared totals, and the removal of a new
// model that was never confirmed.
#include <cstdint>
#include <vector>

namespace vk::db {
struct LockKey;
}

// Puts the header and the footer rows of the model in edit on stato::archivi.RsModelloBase
// and stato::archivi.RsPiede: checking that no other user holds the model and taking it is
// one step, so of two users opening it at once exactly one gets it. A
// missing footer row is created first. Returns 0, or the error, already shown
// ("ATTENZIONE LA BOLLA ... E' IN USO ..." when another user holds it).
// With mostraErrori false nothing is shown (the caller has told a failure
// already).
int16_t BloccaModello(int32_t modello, bool mostraErrori = true);
// True while both rows of the model are held in edit by this program.
bool ModelloBloccato(int32_t modello);
// Tries to edit the current row of stato::archivi.RsModelloBase and cancels at once. Returns
// the engine's error number (0 when the row is free, which is then not left
// in edit). When another user holds the row, says who and on which computer.
int16_t ControllaBollaInUso(int32_t modello);
// Ends both edits without writing: the model is free for other users.
void RilasciaModello();

// Tells the operator which rows a new server session could not hold again
// for this program (the model open in the header editor by its number),
// after a lost connection to the server: another user may have taken them
// meanwhile. Installed on the models' workspace at start-up.
void SegnalaBlocchiPersi(const std::vector<vk::db::LockKey>& persi);

// The seven declared totals of the current header row into stato::modello.TotaliDichiarati
// (a null or blank column gives 0).
void LeggiTotaliDichiarati();

// Deletes every row of the model (documents, tax lines, footer, articles,
// declared totals, header; never its outcome rows) in one transaction, after
// the edits have been ended. Returns 0, or the error, shown under
// "VORKAN: ERRORE DELETE" and rolled back.
int16_t EliminaModello(int32_t modello);

// The declaration search's delete: the same rows, in one transaction that
// first tests that no other user holds the model (stato::archivi.RsModelloBase
// must stand on its header row). True when the declaration is gone, or for a
// key of 0 or less; false when it is held ("ATTENZIONE LA BOLLA ... E' IN
// USO ...") or a statement failed ("Errore in fase di cancellazione delle
// bolle su " and the table), and then nothing was deleted.
bool CancellaBolla(int32_t modello);
