#pragma once
// The saves of a model, each in one transaction on the default workspace:
// every row is written whole or not at all, and a failure anywhere rolls the
// whole save back. Each returns no error on success, otherwise the failure
// for the caller to show once the transaction is over.
#include "common/errore_dati.h"

#include <cstdint>

// Creates the header and footer rows of a new model from the records. The key
// is taken inside the transaction, after the table has been reserved for
// writing, so two users creating a model at once never get the same key;
// stato::modello.RifModello receives it. With chiaveNuova false the rows are created under
// the key already in stato::modello.RifModello (a caller's key whose rows are missing).
ErroreDati CreaRigheModello(bool chiaveNuova = true);
// Writes the header and the footer records into the model's rows.
ErroreDati SalvaTestataEPiede();
// Writes the current article (stato::modello.RifModello, ArticoloCorrente): its documents,
// the article row and its tax lines.
ErroreDati SalvaArticoloCorrente();
