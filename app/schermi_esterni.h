#pragma once
// The screens of other subsystems that the catalogue opens: each call sits
// in one small function so that the real screen replaces it in one place.
#include <QString>

// Shows the header editor modally on the model RifModello (0: a new one),
// of kind TipoTestata, under this caption; afterwards RifModello holds the
// model's key (0 when a new model was abandoned). False when the editor was
// not shown (it could not open the model, or it is not there), and the
// catalogue then keeps its number.
bool MostraEditorTestata(const QString& titolo);

// Shows the declaration search modally; afterwards RifModello holds the
// key of the declaration last made current in its grid (0 when none).
bool MostraRicercaDichiarazioni();
