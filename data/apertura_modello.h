#pragma once
// The rows of the model open in the header editor: its lock between users
// (both rows held in edit from the opening to the close), the footer row
// that a header row may lack, the declared totals, and the removal of a new
// model that was never confirmed.
#include "common/errore_dati.h"

#include <cstdint>

// Puts the header and the footer rows of the model in edit on stato::archivi.RsModelloBase
// and stato::archivi.RsPiede: checking that no other user holds the model and taking it is
// one step, so of two users opening it at once exactly one gets it. A
// missing footer row is created first. Returns no error, or the error for the
// caller to show ("ATTENZIONE LA BOLLA ... E' IN USO ..." when another user
// holds it).
ErroreDati BloccaModello(int32_t modello);
// True while both rows of the model are held in edit by this program.
bool ModelloBloccato(int32_t modello);
// Tries to edit the current row of stato::archivi.RsModelloBase and cancels at once. Returns
// the engine's error (none when the row is free, which is then not left in
// edit). When another user holds the row, its text says who and on which
// computer.
ErroreDati ControllaBollaInUso(int32_t modello);
// Ends both edits without writing: the model is free for other users.
void RilasciaModello();

// The report of a declaration that another user deleted since it was
// listed: it is never made again from the search.
ErroreDati BollaCancellata(int32_t modello);

// Deletes every row of the model (documents, tax lines, footer, articles,
// declared totals, header; never its outcome rows) in one transaction, after
// the edits have been ended. Returns no error, or the error (rolled back) to
// be shown under "VORKAN: ERRORE DELETE".
ErroreDati EliminaModello(int32_t modello);

// The declaration search's delete: the same rows, in one transaction that
// first tests that no other user holds the model (stato::archivi.RsModelloBase
// must stand on its header row). No error when the declaration is gone, or
// for a key of 0 or less; the error when it is held ("ATTENZIONE LA BOLLA ...
// E' IN USO ...") or a statement failed ("Errore in fase di cancellazione
// delle bolle su " and the table), and then nothing was deleted.
ErroreDati CancellaBolla(int32_t modello);
