/*
 * Builds the one field table of the article form: each entry ties a field number to its box, the
 * record member it shows and saves, its limit, key class and look-up. crea() fills the table in
 * number order, then disponi() looks fields up by number to give them their places. The entries
 * hold accessors, not data, so values appear only when the table is used with a set of records
 * from RecordFimCorpo(), whose order the accessors rely on. The limits and rate helpers at the top
 * serve the same table, for widths and for the rate field of box 47.
 */
#include "data/tabella_fimcorpo.h"

#include "common/fixed_width.h"
#include "data/stato_dati.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/rec_articolo.h"
#include "data/rec_tributi.h"

#include <algorithm>

using namespace vk::fields;

// Any number other than 5, 14 and 15 gets 43, even one outside 5 to 17, so callers must pass
// description lines only. crea() uses the result as the typing limit.
int LimiteRigaNormale(int campo) {
    if (campo == 5) return 39;
    if (campo == 14 || campo == 15) return 55;
    return 43;
}

// Groups the fields as LimiteRigaNormale() does. In this file it only widens the box; the field's
// own limit stays the normal one.
int LimiteRigaCompressa(int campo) {
    if (campo == 5) return 65;
    if (campo == 14 || campo == 15) return 92;
    return 72;
}

// An empty rate leaves just the mark, so a rate of 22 with mark "%" gives "22%" and no rate with a
// blank mark gives a single blank.
QString TestoAliquota(const std::optional<double>& aliquota, const QString& calcolo) {
    return (aliquota ? TestoNumeroSemplice(*aliquota) : QString()) + calcolo;
}

// Undoes TestoAliquota(): "22%" gives 22 and "%", "22" gives 22 and a blank mark, "%" alone gives
// no rate and "%", and an empty text gives no rate and a blank mark.
void LeggiAliquota(const QString& testo, std::optional<double>& aliquota, QString& calcolo) {
    // The trim must come before the last character is tested: a blank mark is shown as a trailing
    // blank, which would otherwise be taken for the mark itself.
    const QString t = testo.trimmed();
    const bool segno = !t.isEmpty() && !t.back().isDigit();
    calcolo = segno ? QString(t.back()) : QStringLiteral(" ");
    // The second trim drops a blank typed between number and mark, as in "22 %".
    const QString numero = (segno ? t.chopped(1) : t).trimmed();
    // A text without a number empties the rate instead of setting it to 0, so a missing rate stays
    // distinct from a zero one.
    if (numero.isEmpty()) aliquota.reset();
    else aliquota = NullNumero(numero);
}

// The same box shows a line in either form, so the wider of the two decides: for field 5, 39
// normal characters against 65 compressed ones, plus the border.
int disegno_corpo::larghezzaRiga(int campo) {
    return std::max(LimiteRigaNormale(campo) * kCarattere, LimiteRigaCompressa(campo) * kCarattereCompresso) + kBordo;
}

namespace {

// The accessor returns a reference, so one lambda serves both to show the member and to save into
// it.
#define ARTICOLO(membro) text([](TipoRecArticolo& r) -> auto& { return r.membro; })

constexpr KeyClass M = KeyClass::Upper;
constexpr KeyClass C = KeyClass::Digits;
constexpr KeyClass D = KeyClass::Decimal;
constexpr KeyClass P = KeyClass::Percent;

const QString kNazioni = QStringLiteral("NAZIONI");

// The places of the fields (twips) on the grid of disegno_corpo.
void disponi(FieldTable& t) {
    using namespace disegno_corpo;
    // Fields are found by number, not by position in the table; a number that is not there is
    // passed over silently. The left edge and width are twips, while riga is a grid row that top()
    // converts.
    auto metti = [&t](int n, int left, int riga, int width) {
        for (Field& f : t)
            if (f.number == n) f.at(left, top(riga), width, kRiga);
    };
    // Inside this function C is a column edge and hides the key class of the same name.
    const int A = kColonnaA, B = kColonnaB, C = kColonnaC;
    // Boxes 32 and 33 on the first line.
    metti(0, A, 1, larghezza(2));
    metti(1, A + 600, 1, larghezza(10));
    metti(2, A + 2130, 1, larghezza(2));
    metti(3, A + 2580, 1, larghezza(4));
    metti(4, A + 3300, 1, larghezza(4));
    // Box 31: eight lines; box 44: five lines under it.
    for (int i = 0; i < 8; ++i) metti(5 + i, A, 3 + i, larghezzaRiga(5 + i));
    // Box 31 takes rows 3 to 10, so starting at 12 leaves row 11 free between the two boxes.
    for (int i = 0; i < 5; ++i) metti(13 + i, A, 12 + i, larghezzaRiga(13 + i));
    // Boxes 34 to 41 beside box 31, three to a line as on the document.
    metti(18, B, 1, larghezza(3));
    metti(19, B + 585, 1, larghezza(2));
    metti(20, B + 1560, 1, larghezza(11));
    metti(21, B + 3420, 1, larghezza(3));
    metti(22, B, 3, larghezza(2));
    metti(23, B + 450, 3, larghezza(2));
    metti(24, B + 900, 3, larghezza(1));
    metti(25, B + 1560, 3, larghezza(11));
    metti(26, B + 3420, 3, larghezza(4));
    metti(27, B + 840, 5, 3240);
    // The two box-40 fields have a limit of 0, so their width is given directly and not worked out
    // from a number of characters.
    metti(28, B + 840, 6, 3240);
    metti(29, B, 8, larghezza(12));
    metti(30, B + 2400, 8, larghezza(4));
    // The value build-up: seven rows of currency and amount behind their captions.
    for (int g = 0; g < 7; ++g) {
        // Row g holds fields 31 + 2g and 32 + 2g; the last row, g = 6, gives 43 and 44, just
        // before box 47 starts at 45.
        metti(31 + 2 * g, C + 2220, g, larghezza(3));
        metti(32 + 2 * g, C + 2805, g, larghezza(12));
    }
    // Box 47: ten tax lines under box 44.
    for (int r = 0; r < kRigheTributi; ++r) {
        const int x = kSinistraTributi;
        const int riga = kRigaTributi + r;
        // Each tax row takes five consecutive numbers, so r = 9 gives 90 to 94. The character
        // counts here repeat the limits set in crea() and must change with them.
        metti(45 + 5 * r, x + kTributoCodice, riga, larghezza(3));
        metti(46 + 5 * r, x + kTributoBase, riga, larghezza(13));
        metti(47 + 5 * r, x + kTributoAliquota, riga, larghezza(12));
        metti(48 + 5 * r, x + kTributoImporto, riga, larghezza(13));
        metti(49 + 5 * r, x + kTributoPagamento, riga, larghezza(1));
    }
}

FieldTable crea() {
    FieldTable t;
    // The article number: stored as the number its text reads.
    t.push_back(Field(0, "32",
                      textWith([](TipoRecArticolo& r) { return QString(r.Bol32Articolo); },
                               [](TipoRecArticolo& r, const QString& s) { r.Bol32Articolo = QString::number(qint64(NullNumero(s))); }),
                      2, C));
    t.push_back(Field(1, "33", ARTICOLO(Bol33Taric8), 10, C).save(Saved::Trimmed).own());
    t.push_back(Field(2, "33", ARTICOLO(Bol33Taric2), 2, C).save(Saved::Trimmed).disable());
    t.push_back(Field(3, "33", ARTICOLO(Bol33Addizionale1), 4).save(Saved::Trimmed));
    t.push_back(Field(4, "33", ARTICOLO(Bol33Addizionale2), 4).save(Saved::Trimmed));
    // Box 31: eight description lines, the second one the packages line.
    t.push_back(Field(5, "31", ARTICOLO(Bol31Descrizione1), LimiteRigaNormale(5)));
    for (int i = 0; i < 7; ++i) {
        // The index is copied into the accessor, which stays in the table long after the loop has
        // ended.
        const size_t k = size_t(i);
        t.push_back(Field(6 + i, "31", text([k](TipoRecArticolo& r) -> auto& { return r.Bol31Descrizione[k]; }),
                          LimiteRigaNormale(6 + i)));
    }
    // Box 44: five lines of special mentions.
    t.push_back(Field(13, "44", ARTICOLO(Bol44Descrizione1), LimiteRigaNormale(13)));
    t.push_back(Field(14, "44", ARTICOLO(Bol44Descrizione2), LimiteRigaNormale(14)));
    t.push_back(Field(15, "44", ARTICOLO(Bol44Descrizione3), LimiteRigaNormale(15)));
    t.push_back(Field(16, "44", ARTICOLO(Bol44Descrizione4), LimiteRigaNormale(16)));
    t.push_back(Field(17, "44", ARTICOLO(Bol44Descrizione5), LimiteRigaNormale(17)));
    // Boxes 34 to 41.
    t.push_back(Field(18, "34a", ARTICOLO(Bol34POrigineA), 3).save(Saved::Trimmed).generic(kNazioni));
    t.push_back(Field(19, "34b", ARTICOLO(Bol34POrigineB), 2).save(Saved::Trimmed).generic("PROVINCIE"));
    t.push_back(Field(20, "35", ARTICOLO(Bol35Lordo), 11, D).save(Saved::Trimmed).right());
    t.push_back(Field(21, "36", ARTICOLO(Bol36), 3, C).save(Saved::Trimmed).generic("PREFERENZE"));
    // Box 37 is one stored text shown in two fields, two characters each from positions 0 and 2:
    // "4071" appears as 40 and 71.
    t.push_back(Field(22, "37", textPart([](TipoRecArticolo& r) -> auto& { return r.Bol37Regime; }, 0, 2), 2, C)
                    .save(Saved::AsTyped)
                    .generic("REGIMI"));
    t.push_back(Field(23, "37", textPart([](TipoRecArticolo& r) -> auto& { return r.Bol37Regime; }, 2, 2), 2, C)
                    .save(Saved::AsTyped)
                    .generic("REGIMI"));
    t.push_back(Field(24, "37", ARTICOLO(Bol37RegimeSpeciale), 1, C).disable());
    t.push_back(Field(25, "38", ARTICOLO(Bol38Netto), 11, D).save(Saved::Trimmed).right());
    t.push_back(Field(26, "39", ARTICOLO(Bol39Contingenti), 4).save(Saved::Trimmed));
    // Box 40 shows the texts its pop-up edits; the record takes them from there.
    t.push_back(Field(27, "40", text([](stato::Modello& m) -> auto& { return m.PrecedenteAllibramento; }), 0).save(Saved::NotSaved).own().lock());
    // This accessor takes the model and not the article, which is why the record set must also
    // carry the model.
    t.push_back(Field(28, "40", text([](stato::Modello& m) -> auto& { return m.RegimePrecedente; }), 0).save(Saved::NotSaved).own().lock());
    t.push_back(Field(29, "41", ARTICOLO(Bol41SecondaUnita), 12, D).save(Saved::Trimmed));
    t.push_back(Field(30, QString(), ARTICOLO(BolCoDiceMS), 4).centre());
    // The value build-up: currency and amount of seven rows.
    for (int g = 0; g < 7; ++g) {
        const size_t k = size_t(g);
        // Only the first of the seven rows belongs to box 42; the other six are box 45.
        const QString riquadro = g == 0 ? QStringLiteral("42") : QStringLiteral("45");
        t.push_back(Field(31 + 2 * g, riquadro, text([k](TipoRecArticolo& r) -> auto& { return r.RigheValore[k].Moneta; }), 3)
                        .trimmed()
                        .generic(kNazioni));
        t.push_back(Field(32 + 2 * g, riquadro, number([k](TipoRecArticolo& r) -> auto& { return r.RigheValore[k].Importo; }), 12, D)
                        .show(NumberShown::TwoDecimalsWithZero)
                        .right());
    }
    // Box 47: ten tax rows of code, base, rate, amount and payment mode.
    for (int r = 0; r < kRigheTributi; ++r) {
        const size_t k = size_t(r);
        const int primo = 45 + 5 * r;
        // The closing 1 in the accessors of this loop selects the second record, the tax rows;
        // without it they would address the article's place.
        t.push_back(Field(primo, "47", text([k](TipoRecTributi& r) -> auto& { return r.Bol47Tributo[k]; }, 1), 3)
                        .save(Saved::AsTyped)
                        .generic("TRIBUTI"));
        t.push_back(Field(primo + 1, "47", numberOrBlank([k](TipoRecTributi& r) -> auto& { return r.Bol47Imponibile[k]; }, 1), 13, D)
                        .show(NumberShown::TwoDecimalsWithZero)
                        .right());
        t.push_back(Field(primo + 2, "47",
                          textWith([k](TipoRecTributi& r) { return TestoAliquota(r.Bol47Aliquota[k], r.Bol47Calcolo[k]); },
                                   [k](TipoRecTributi& r, const QString& s) {
                                       // One field feeds two members. LeggiAliquota() writes the
                                       // mark to a QString, so it passes through this local before
                                       // being stored, and each save replaces rate and mark
                                       // together.
                                       QString calcolo;
                                       LeggiAliquota(s, r.Bol47Aliquota[k], calcolo);
                                       r.Bol47Calcolo[k] = calcolo;
                                   },
                                   1),
                          12, P));
        // The classes of box 47 go by position from field 45, so the last
        // amount (93) keeps the upper-case class; being disabled, it takes no typing.
        t.push_back(Field(primo + 3, "47", numberOrBlank([k](TipoRecTributi& r) -> auto& { return r.Bol47Importo[k]; }, 1), 13,
                          primo + 3 == 93 ? M : D)
                        .show(NumberShown::TwoDecimalsWithZero)
                        .right()
                        .disable());
        t.push_back(Field(primo + 4, "47", text([k](TipoRecTributi& r) -> auto& { return r.Bol47Pagamento[k]; }, 1), 1)
                        .save(Saved::AsTyped)
                        .generic("TIPIPAGAMENTO")
                        .centre());
    }
    // Comes last because disponi() can place only fields already in the table.
    disponi(t);
    return t;
}

#undef ARTICOLO

}  // namespace

// The tax rows must stay second, since the box-47 accessors ask for record 1. This form lets a
// caller work on records other than the shared ones.
Records RecordFimCorpo(TipoRecArticolo& articolo, TipoRecTributi& tributi, stato::Modello& modello) {
    return Records(articolo, tributi, modello);
}
Records RecordFimCorpo() { return RecordFimCorpo(stato::modello.RecArticolo, stato::modello.RecTributi, stato::modello); }

// The table is built at the first call and the same one is returned to every caller, so it holds
// nothing that belongs to a single form or article.
const FieldTable& TabellaFimCorpo() {
    static const FieldTable tabella = crea();
    return tabella;
}
