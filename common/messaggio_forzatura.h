#pragma once
// The model editors' field-error box, shared by the editors and their
// pop-ups: the message centred over a line of underscores and the question
// whether to force the error, under "VORKAN - ERRORE (" code ")".
#include <QString>
#include <cstdint>

// The text of an error box that cannot be forced: the message (trailing
// blanks aside) centred by half of 60 less its length, a half rounded to
// even, over 60 underscores.
QString TestoErroreModello(const QString& messaggio, int larghezzaRiga = 60);
// The text of the error box: the message (trailing blanks aside) centred by
// half of 60 less its length, a half rounded to even, over 60 underscores,
// then the question "FORZATURA DELL'ERRORE?".
QString TestoForzatura(const QString& messaggio);
// The same box for a pop-up of its own width: the message centred over a
// rule of that many underscores, the question indented by that many blanks.
QString TestoForzatura(const QString& messaggio, int larghezzaRiga, int rientroDomanda);
// "VORKAN - ERRORE (" code ")".
QString TitoloErroreModello(int16_t codice);
