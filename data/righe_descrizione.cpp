/*
 * Fields 5, 14 and 15 have their own limits; any other number gets the default.
 */
#include "data/righe_descrizione.h"

int LimiteRigaNormale(int campo) {
    if (campo == 5) return 39;
    if (campo == 14 || campo == 15) return 55;
    return 43;
}

int LimiteRigaCompressa(int campo) {
    if (campo == 5) return 65;
    if (campo == 14 || campo == 15) return 92;
    return 72;
}
