#pragma once
// The value build-up and the tax liquidation of one article (the F9 key):
// the euro values of the seven value groups, the freight and statistical
// values and the duty and VAT adjustments as the delivery term's patterns
// prescribe, then the tax rows: payment modes, default rates, the "405" row
// that mirrors a deducted VAT, their order, bases and amounts, and the totals
// by payment mode. A pure function of the article's values, the reference
// data already read and the rows on the form.
#include "editor/articles/righe_tributi.h"

#include <QString>
#include <array>

// One value group: its amount in its currency and the customs rate (units of
// the currency per euro; 0 when the currency has no rate).
struct GruppoValore {
    double Importo = 0;
    double Cambio = 0;
};

// The four patterns of the delivery term for the place state in use, eight
// characters each: four pairs of a sign ("+", "-") and a group letter
// ("F" invoice, "E" extra-EU, "N" national, "C" EU freight).
struct SchemiResa {
    QString Riq12;  // the freight value
    QString Dazio;  // the duty adjustment
    QString Iva;    // the VAT adjustment
    QString Riq46;  // the statistical value
};

struct DatiLiquidazione {
    // 0 invoice, 1 extra-EU, 2 national, 3 EU freight, 4 additions,
    // 5 deductions, 6 representations.
    std::array<GruppoValore, 7> Gruppi{};
    SchemiResa Resa;
    // The tariff's rates in percent; a duty of 999 or more has none.
    double DazioTaric = 0;
    double IvaTaric = 0;
    ContiDebito Conti;
    RigheTributi Righe;
};

// The totals of box 47 by payment mode, as the tax-line record keeps them.
// F and G are both deferred payment and share one sub-total.
struct TotaliTributi {
    double TotaleImpA = 0;
    double TotaleImpF = 0;
    double TotaleImpG = 0;
    std::array<double, 2> SubTotImp{};
    std::array<QChar, 2> SubTotPag{QLatin1Char(' '), QLatin1Char(' ')};
    double TotaleImp = 0;
    QChar TotalePag = QLatin1Char(' ');  // the article's mode; blank when mixed
    bool SubTotaliVisibili = false;
};

struct EsitoLiquidazione {
    RigheTributi Righe;
    double ValoreNolo = 0;
    double ValoreStatistico = 0;
    double ValoreFattura = 0;    // the invoice in euro (box 42)
    double Aggiustamento = 0;    // additions − deductions + representations (box 45)
    double Dazio = 0;            // the duty adjustment D, base of the duty rows
    double Iva = 0;              // the VAT base V after the rows that enter it
    TotaliTributi Totali;
    // A deducted VAT row that found no free tenth row to put its "405" row
    // in: the rows stay as they were, the operator must make room.
    bool Riga405NonInserita = false;
};

// The euro value of an amount at a rate: rounded to two decimals, 0 without a rate.
double ValoreInEuro(const GruppoValore& gruppo);

// The euro value of each group (ValoreInEuro).
std::array<double, 7> ValoriInEuro(const std::array<GruppoValore, 7>& gruppi);

// The sum of the groups' euro values a pattern names. `nolo` is the
// freight-value walk, in which the invoice letter ends the pattern like an
// unknown one.
double PercorriSchema(const QString& schema, const std::array<double, 7>& euro, bool nolo = false);

// The sort key of a tax row (payment key then class letter).
QString ChiaveOrdinamento(const RigaTributo& riga, const TipoRecTributo& trovato);

// The totals of the used rows, from their amount and payment-mode texts.
TotaliTributi CalcolaTotaliTributi(const RigheTributi& righe);

// The rows are taken from `dati` (moved in by a caller that has no more use of them).
EsitoLiquidazione CalcolaLiquidazione(DatiLiquidazione dati, const CercaTributo& cerca);
