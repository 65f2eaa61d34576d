#include "data/tabella_fimpiede.h"

#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"

#include <QDate>

using namespace vk::fields;

namespace {

#define PIEDE(membro) text([](TipoRecPiede& r) -> auto& { return r.membro; })

template <size_t N, class Membro>
void righe(FieldTable& t, int primo, const QString& riquadro, std::array<Membro, N> TipoRecPiede::*membri, int limite) {
    for (size_t k = 0; k < N; ++k)
        t.push_back(Field(primo + int(k), riquadro, text([membri, k](TipoRecPiede& r) -> auto& { return (r.*membri)[k]; }), limite));
}

// Places the fields as the boxes stand on the footer of the declaration
// form, within a form of 11775 x 8010 twips: box B top right, box 50 below it
// beside box C, box 51 across, boxes 52 and 53, then box J beside box 54.
// A Courier 11.25 character is 135 twips wide; the rows are 255 twips apart.
constexpr int kCarattere = 135;
constexpr int kRiga = 255;

int larghezza(int caratteri) { return caratteri * kCarattere + 60; }

void disponi(FieldTable& t) {
    auto metti = [&t](int n, int left, int top, int caratteri) {
        for (Field& f : t)
            if (f.number == n) f.at(left, top, larghezza(caratteri), kRiga);
    };
    metti(7, 3200, 60, 16);
    for (int k = 0; k < 7; ++k) metti(k, 5600, 315 + k * kRiga, 35);
    metti(11, 60, 1080, 38);
    metti(12, 60, 1335, 38);
    for (int k = 0; k < 3; ++k) metti(8 + k, 60, 2160 + k * kRiga, 47);
    for (int k = 0; k < 5; ++k) metti(13 + k, 6600, 2415 + k * kRiga, 23);
    for (int k = 0; k < 6; ++k) metti(18 + k, 1300 + k * 1700, 3750, 12);
    metti(24, 60, 4320, 43);
    metti(25, 60, 4320 + kRiga, 43);
    metti(26, 6000, 4320, 2);
    metti(27, 6450, 4320, 23);
    for (int k = 0; k < 8; ++k) metti(35 + k, 60, 5145 + k * kRiga, 49);
    metti(28, 6900, 5145, 18);
    metti(29, 9500, 5145, 15);
    for (int k = 0; k < 5; ++k) metti(30 + k, 6900, 5655 + k * kRiga, 25);
}

FieldTable crea() {
    FieldTable t;
    // Box B: seven lines of accounting data.
    righe(t, 0, QStringLiteral("B"), &TipoRecPiede::BolBDescrizione, 35);
    // Box 50: the principal.
    t.push_back(Field(7, "50", PIEDE(Bol50ObbligatoPiva), 16).trimmed());
    righe(t, 8, QStringLiteral("50"), &TipoRecPiede::Bol50Descrizione, 47);
    t.push_back(Field(11, "50", PIEDE(Bol50Rappresentante), 38));
    t.push_back(Field(12, "50", PIEDE(Bol50Luogo), 38));
    // Box C, box 51.
    righe(t, 13, QStringLiteral("C"), &TipoRecPiede::BolCDescrizione, 23);
    righe(t, 18, QStringLiteral("51"), &TipoRecPiede::Bol51Ufficio, 12);
    // The first office of transit has the office look-up.
    for (Field& f : t)
        if (f.number == 18) f.own();
    // Boxes 52 to 54.
    t.push_back(Field(24, "52", PIEDE(Bol52Garanzia), 43));
    t.push_back(Field(25, "52", PIEDE(Bol52Garanzia2), 43));
    t.push_back(Field(26, "52", PIEDE(Bol52GaranziaCoDice), 2, KeyClass::Digits).own().centre());
    t.push_back(Field(27, "53", PIEDE(Bol53UfficioDestinazione), 23).own());
    t.push_back(Field(28, "54", PIEDE(Bol54Luogo), 18));
    // The declaration date in use: shown, never written.
    t.push_back(Field(29, "54",
                      textWith([](stato::Modello& m) {
                          return m.DataDichiarazioneScelta == 0 ? QString()
                                                                : DataDaSeriale(m.DataDichiarazioneScelta).toString(QStringLiteral("dd/MM/yyyy"));
                      }, nullptr),
                      20)
                    .save(Saved::NotSaved)
                    .disable());
    righe(t, 30, QStringLiteral("54"), &TipoRecPiede::Bol54Firma, 25);
    // The last signature line is shown and kept as it was loaded.
    t.back().save(Saved::NotSaved).disable();
    // Box J.
    righe(t, 35, QStringLiteral("J"), &TipoRecPiede::BolJriga, 49);
    t.push_back(Field(42, "J", {}, 30).disable());
    disponi(t);
    return t;
}

#undef PIEDE

}  // namespace

Records RecordFimPiede(TipoRecPiede& piede, stato::Modello& modello) { return Records(piede, modello); }
Records RecordFimPiede() { return RecordFimPiede(stato::modello.RecPiede, stato::modello); }

const FieldTable& TabellaFimPiede() {
    static const FieldTable tabella = crea();
    return tabella;
}
