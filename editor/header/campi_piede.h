#pragma once
// The footer form's fields by name; the number is the field's index in the
// form's control array (and so the code of its own error).
struct CampoPiede {
    enum : int {
        RigaB1 = 0, RigaB2, RigaB3, RigaB4, RigaB5, RigaB6, RigaB7,  // 0 to 6: box B, lines that can be compressed
        ObbligatoPiva,                                               // 7: box 50, the principal's VAT number
        Obbligato1, Obbligato2, Obbligato3,                          // 8 to 10
        Rappresentante, LuogoData,                                   // 11, 12
        Partenza1, Partenza2, Partenza3, Partenza4, Partenza5,       // 13 to 17: box C
        Passaggio1, Passaggio2, Passaggio3, Passaggio4, Passaggio5, Passaggio6,  // 18 to 23: box 51
        Garanzia, Garanzia2, GaranziaCodice,                         // 24 to 26: box 52
        UfficioDestinazione,                                         // 27: box 53
        Luogo, DataDichiarazione,                                    // 28, 29: box 54
        Firma1, Firma2, Firma3, Firma4, Firma5,                      // 30 to 34
        RigaJ1, RigaJ2, RigaJ3, RigaJ4, RigaJ5, RigaJ6, RigaJ7,      // 35 to 41: box J
        RigaJ8,                                                      // 42: shown, never written
        UltimoCampo = RigaJ8,
    };
};
static_assert(CampoPiede::ObbligatoPiva == 7 && CampoPiede::Passaggio1 == 18 && CampoPiede::UfficioDestinazione == 27 &&
              CampoPiede::RigaJ1 == 35 && CampoPiede::UltimoCampo == 42);
