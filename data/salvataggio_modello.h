#pragma once
// The saves of a model, each in one transaction on the default workspace:
// every row is written whole or not at all, and a failure anywhere rolls the
// whole save back. Each returns 0 on success, otherwise the error number of
// the failure, which has already been shown to the operator.
#include <cstdint>

// Creates the header and footer rows of a new model from the records. The key
// is taken inside the transaction, after the table has been reserved for
// writing, so two users creating a model at once never get the same key;
// stato::modello.RifModello receives it. With chiaveNuova false the rows are created under
// the key already in stato::modello.RifModello (a caller's key whose rows are missing).
int16_t CreaRigheModello(bool chiaveNuova = true);
// Writes the header and the footer records into the model's rows.
int16_t SalvaTestataEPiede();
// Writes the current article (stato::modello.RifModello, ArticoloCorrente): its documents,
// the article row and its tax lines.
int16_t SalvaArticoloCorrente();
