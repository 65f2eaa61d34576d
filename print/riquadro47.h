#pragma once
// Box 47 of the printed forms: the tax lines of one article with their
// subtotals by payment group, the eleven-character total cell, and the
// summary of every article printed in one run. Pure functions of the
// records they are given.
#include "data/rec_tributi.h"

#include <QString>
#include <QStringList>
#include <array>

// Lines the printed forms give to the tax lines of one article: the base page
// prints eight, a continuation sheet eight above its total line.
inline constexpr int kRigheRiquadro47Stampate = 8;

// The box-47 summary of one print run: rows by (tax code, payment method),
// totals by payment method in order of first appearance, and a grand total.
struct TipoRiepilogoTributi {
    std::array<QString, 8> CodiceRiepilogo;      // 3 characters, blanks when free
    std::array<double, 8> ImportoRiepilogo{};
    std::array<QString, 8> PagamentoRiepilogo;   // 1 character
    std::array<QString, 4> ModiPagamento;        // 1 character, one blank when free
    std::array<double, 4> TotaliModo{};
    double TotaleRiepilogo = 0;

    TipoRiepilogoTributi() { azzera(); }
    void azzera();
};

// A 10-character cell of tax line `riga` (1 to 10): kind 1 the taxable base,
// 2 the rate and its suffix, 3 the amount; ten blanks for an empty line.
QString CellaTributo(const TipoRecTributi& tributi, int tipo, int riga);

// An amount with two decimals and a decimal point, right-aligned to 11.
QString ImportoUndici(double importo);

// The box-47 lines of one article, each 35 characters, `righe` of them.
// Every tax line 1 to 10 is printed; a subtotal line is written where the
// payment group ("F" and "G" are one group) changes, for the group that
// ends, and at the first empty line after a change unless the open group is
// the deferred one. The record has two subtotal slots: a group after the
// second is printed without a subtotal. When the lines do not all fit, the
// last line says how many were left out instead of dropping them silently.
QStringList RigheRiquadro47(const TipoRecTributi& tributi, int righe = kRigheRiquadro47Stampate);

// Adds tax line `riga` (1 to 10) of an article to the summary. A ninth pair
// of code and method finds no row but still counts in its method's total; a
// fifth method counts nowhere.
void AccumulaTributo(TipoRiepilogoTributi& riepilogo, const TipoRecTributi& tributi, int riga);
// Every tax line of an article.
void AccumulaArticolo(TipoRiepilogoTributi& riepilogo, const TipoRecTributi& tributi);
