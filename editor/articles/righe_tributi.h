#pragma once
// Box 47 of an article as the liquidation works it: ten tax rows (code,
// base, rate with its calculation mark, amount, payment mode) with a
// forced-base mark each, and the operations on one row that the field checks
// and the liquidation share. Bases, rates and amounts are numbers, blank kept
// apart from 0; they become text only where a row is shown. Everything here
// is a pure function of its inputs; the tax codes come in already looked up.
#include "data/rec_tributi.h"
#include "data/codici_tributo.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

struct RigaTributo {
    QString Codice;                      // three characters; blank: a free row
    std::optional<double> Imponibile;    // base in euro
    std::optional<double> Aliquota;      // the rate's number
    QChar Calcolo = QLatin1Char(' ');    // the rate's mark: "%" divides by 100; blank none
    std::optional<double> Importo;       // amount, two decimals
    QString Pagamento;                   // payment mode, one letter
    bool Forzato = false;                // the typed base is kept

    bool libera() const { return QStringView(Codice).trimmed().isEmpty(); }
    // No rate given: neither a number nor a mark ("%" alone is a rate of 0).
    bool senzaAliquota() const { return !Aliquota && Calcolo.isSpace(); }
};
using RigheTributi = std::array<RigaTributo, kRigheTributi>;

// The tax code table as a look-up: the row of TRIBUTI for a code text as it
// stands, or the defaults of a code it does not hold (CodiceTributoIgnoto).
using CercaTributo = std::function<TipoRecTributo(const QString& codice)>;

// The header's debit accounts, as the article form shows them.
struct ContiDebito {
    QString G;
    QString F;
    bool nessuno() const { return QStringView(G).trimmed().isEmpty() && QStringView(F).trimmed().isEmpty(); }
};

// The numeric value of a rate text: the number without its suffix; 0 when
// blank or not a number ("%" alone is 0).
double ValoreAliquota(const QString& testo);
// The rate's suffix character, a blank when it ends in a digit or is blank.
QChar SuffissoAliquota(const QString& testo);
// base × rate, divided by 100 when the mark is "%", rounded to two decimals;
// a blank base or rate counts 0.
double CalcolaImportoRiga(const RigaTributo& riga);
// The default payment mode of a code: a blank for a blank code; "A" without
// a debit account; with one, "F" for a duty when the F account is set, "G"
// otherwise.
QChar PagamentoPredefinito(const QString& codice, const TipoRecTributo& trovato, const ContiDebito& conti);

// A row as the form's fields hold it: the code, and the base and rate as
// typed (a blank base stays blank; the rate's number and its one non-digit
// mark, "22%").
RigaTributo RigaDaTesti(const QString& codice, const QString& imponibile, const QString& aliquota);

// The rows of a tax-line record (codes trimmed, forced mark from the code's
// fourth character, base and amount at the two decimals the form shows, the
// rate with its calculation mark); a free row is blank and keeps the forced
// mark it had in `prima`.
RigheTributi RigheDaRecord(const TipoRecTributi& rec, const RigheTributi& prima = {});
// The rows back into the tax-line record, the totals left as they are.
void RigheInRecord(const RigheTributi& righe, TipoRecTributi& rec);
