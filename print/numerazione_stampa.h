#pragma once
// Box-7 numbering as the print run asks for it: the attempts of the data
// layer, with the operator's answers between them (a counter that does not
// exist, a counters' table that will not open), never while a transaction
// is open.

// The print run of the base page calls it once per run, outside any
// transaction of its own, after it has settled the declaration and
// acceptance dates and before it composes the first line; it acts only on a
// real print (stato::stampa.FlagStampa "S"). On a failure the error is
// shown, everything is rolled back and stato::modello.RecTestata keeps its
// previous numbering. False when the operator gave the numbering up at a
// table that would not open or be read: the page is then not printed.
bool NumeraBolla();
