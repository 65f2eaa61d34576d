#include "editor/header/tabella_fimpiede.h"

#include "common/date_serial.h"
#include "data/colonne_record.h"
#include "editor/header/campi_piede.h"
#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"

#include <QDate>

using namespace vk::fields;

namespace {

using CP = CampoPiede;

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
    metti(CP::ObbligatoPiva, 3200, 60, 16);
    for (int k = 0; k < 7; ++k) metti(CP::RigaB1 + k, 5600, 315 + k * kRiga, 35);
    metti(CP::Rappresentante, 60, 1080, 38);
    metti(CP::LuogoData, 60, 1335, 38);
    for (int k = 0; k < 3; ++k) metti(CP::Obbligato1 + k, 60, 2160 + k * kRiga, 47);
    for (int k = 0; k < 5; ++k) metti(CP::Partenza1 + k, 6600, 2415 + k * kRiga, 23);
    for (int k = 0; k < 6; ++k) metti(CP::Passaggio1 + k, 1300 + k * 1700, 3750, 12);
    metti(CP::Garanzia, 60, 4320, 43);
    metti(CP::Garanzia2, 60, 4320 + kRiga, 43);
    metti(CP::GaranziaCodice, 6000, 4320, 2);
    metti(CP::UfficioDestinazione, 6450, 4320, 23);
    for (int k = 0; k < 8; ++k) metti(CP::RigaJ1 + k, 60, 5145 + k * kRiga, 49);
    metti(CP::Luogo, 6900, 5145, 18);
    metti(CP::DataDichiarazione, 9500, 5145, 15);
    for (int k = 0; k < 5; ++k) metti(CP::Firma1 + k, 6900, 5655 + k * kRiga, 25);
}

FieldTable crea() {
    FieldTable t;
    // Box B: seven lines of accounting data, shorter in their normal form than the column.
    righe(t, CP::RigaB1, QStringLiteral("B"), "BolBDescrizione", 7);
    for (Field& f : t) f.limit(35);
    // Box 50: the principal.
    t.push_back(colonne::campo(CP::ObbligatoPiva, "50", ColonnePiede(), "Bol50ObbligatoPiva").trimmed());
    righe(t, CP::Obbligato1, QStringLiteral("50"), "Bol50Descrizione", 3);
    t.push_back(colonne::campo(CP::Rappresentante, "50", ColonnePiede(), "Bol50Rappresentante"));
    t.push_back(colonne::campo(CP::LuogoData, "50", ColonnePiede(), "Bol50Luogo"));
    // Box C, box 51.
    righe(t, CP::Partenza1, QStringLiteral("C"), "BolCDescrizione", 5);
    righe(t, CP::Passaggio1, QStringLiteral("51"), "Bol51Ufficio", 6);
    // The first office of transit has the office look-up.
    for (Field& f : t)
        if (f.number == CP::Passaggio1) f.own();
    // Boxes 52 to 54.
    t.push_back(colonne::campo(CP::Garanzia, "52", ColonnePiede(), "Bol52Garanzia"));
    t.push_back(colonne::campo(CP::Garanzia2, "52", ColonnePiede(), "Bol52Garanzia2"));
    t.push_back(colonne::campo(CP::GaranziaCodice, "52", ColonnePiede(), "Bol52GaranziaCoDice", KeyClass::Digits)
                    .own()
                    .centre());
    t.push_back(colonne::campo(CP::UfficioDestinazione, "53", ColonnePiede(), "Bol53UfficioDestinazione").own());
    t.push_back(colonne::campo(CP::Luogo, "54", ColonnePiede(), "Bol54Luogo"));
    // The declaration date in use: shown, never written.
    t.push_back(Field(CP::DataDichiarazione, "54",
                      textWith([](stato::Modello& m) {
                          return m.DataDichiarazioneScelta == 0 ? QString()
                                                                : DataDaSeriale(m.DataDichiarazioneScelta).toString(QStringLiteral("dd/MM/yyyy"));
                      }, nullptr),
                      20)
                    .save(Saved::NotSaved)
                    .disable());
    righe(t, CP::Firma1, QStringLiteral("54"), "Bol54Firma", 5);
    // The last signature line is shown and kept as it was loaded.
    t.back().save(Saved::NotSaved).disable();
    // Box J.
    righe(t, CP::RigaJ1, QStringLiteral("J"), "BolJriga", 7);
    t.push_back(Field(CP::RigaJ8, "J", {}, 30).disable());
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
