/*
 * Places the heading and captions of a totals pop-up and reads declared totals from their texts.
 */
#include "editor/articles/righe_totali.h"

#include "common/decimal_rounding.h"
#include "common/null_values.h"
#include "platform/ui/controls.h"

using namespace vk::ui;

void DisponiTitoliTotali(Label& intestazione, const std::array<Label*, 2>& righe, int sfondo) {
    // Spans column 1's left edge to column 7's right, 765 + 10455 = 9405 + 1815; the padding
    // between titles needs a fixed-width font.
    intestazione.move(765, 45, 10455, 255);
    intestazione.setCaption(QStringLiteral(
        "Art  Colli     Massa Lorda    Massa Netta   Unità suppl.   Imp. fattura   Importo Nolo"));
    intestazione.setFont(Font{QStringLiteral("Courier New"), 9.75});
    intestazione.setBackColor(sfondo);
    righe[0]->move(45, 375, 700, 255);
    righe[0]->setCaption(QStringLiteral("Generali"));
    righe[1]->move(45, 735, 700, 255);
    righe[1]->setCaption(QStringLiteral("Calcolati"));
    for (Label* l : righe) l->setBackColor(sfondo);
}

double TotaleDichiarato(const QString& testo) { return NullNumero(testo.trimmed()); }

int32_t TotaleDichiaratoIntero(const QString& testo) {
    const double v = Arrotonda(TotaleDichiarato(testo), 0);
    // Tested while still a double, since converting an out-of-range value to int32_t is undefined:
    // 3000000000 gives 0.
    return v > 2147483647.0 || v < -2147483648.0 ? 0 : int32_t(v);
}
