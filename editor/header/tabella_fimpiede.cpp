#include "editor/header/tabella_fimpiede.h"

#include "common/date_serial.h"
#include "data/colonne_record.h"
#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"

#include <QDate>

using namespace vk::fields;

namespace {

// Lines primo.. of a box, on the numbered columns nome1.. of the footer.
void righe(FieldTable& t, int primo, const QString& riquadro, const char* nome, int quante) {
    for (int k = 0; k < quante; ++k)
        t.push_back(colonne::campo(primo + k, riquadro, ColonnePiede(), QLatin1String(nome) + QString::number(k + 1)));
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
    // Box B: seven lines of accounting data, shorter in their normal form than the column.
    righe(t, 0, QStringLiteral("B"), "BolBDescrizione", 7);
    for (Field& f : t) f.limit(35);
    // Box 50: the principal.
    t.push_back(colonne::campo(7, "50", ColonnePiede(), "Bol50ObbligatoPiva").trimmed());
    righe(t, 8, QStringLiteral("50"), "Bol50Descrizione", 3);
    t.push_back(colonne::campo(11, "50", ColonnePiede(), "Bol50Rappresentante"));
    t.push_back(colonne::campo(12, "50", ColonnePiede(), "Bol50Luogo"));
    // Box C, box 51.
    righe(t, 13, QStringLiteral("C"), "BolCDescrizione", 5);
    righe(t, 18, QStringLiteral("51"), "Bol51Ufficio", 6);
    // The first office of transit has the office look-up.
    for (Field& f : t)
        if (f.number == 18) f.own();
    // Boxes 52 to 54.
    t.push_back(colonne::campo(24, "52", ColonnePiede(), "Bol52Garanzia"));
    t.push_back(colonne::campo(25, "52", ColonnePiede(), "Bol52Garanzia2"));
    t.push_back(colonne::campo(26, "52", ColonnePiede(), "Bol52GaranziaCoDice", KeyClass::Digits).own().centre());
    t.push_back(colonne::campo(27, "53", ColonnePiede(), "Bol53UfficioDestinazione").own());
    t.push_back(colonne::campo(28, "54", ColonnePiede(), "Bol54Luogo"));
    // The declaration date in use: shown, never written.
    t.push_back(Field(29, "54",
                      textWith([](stato::Modello& m) {
                          return m.DataDichiarazioneScelta == 0 ? QString()
                                                                : DataDaSeriale(m.DataDichiarazioneScelta).toString(QStringLiteral("dd/MM/yyyy"));
                      }, nullptr),
                      20)
                    .save(Saved::NotSaved)
                    .disable());
    righe(t, 30, QStringLiteral("54"), "Bol54Firma", 5);
    // The last signature line is shown and kept as it was loaded.
    t.back().save(Saved::NotSaved).disable();
    // Box J.
    righe(t, 35, QStringLiteral("J"), "BolJriga", 7);
    t.push_back(Field(42, "J", {}, 30).disable());
    disponi(t);
    return t;
}

}  // namespace

Records RecordFimPiede(TipoRecPiede& piede, stato::Modello& modello) { return Records(piede, modello); }
Records RecordFimPiede() { return RecordFimPiede(stato::modello.RecPiede, stato::modello); }

const FieldTable& TabellaFimPiede() {
    static const FieldTable tabella = crea();
    return tabella;
}
