#include "editor/articles/tabella_fimcorpo.h"

#include "common/fixed_width.h"
#include "editor/articles/campi_corpo.h"
#include "data/colonne_record.h"
#include "data/stato_dati.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/rec_articolo.h"
#include "data/rec_tributi.h"

#include <algorithm>

using namespace vk::fields;

QString TestoAliquota(const std::optional<double>& aliquota, const QString& calcolo) {
    return (aliquota ? TestoNumeroSemplice(*aliquota) : QString()) + calcolo;
}

void LeggiAliquota(const QString& testo, std::optional<double>& aliquota, QString& calcolo) {
    const QString t = testo.trimmed();
    const bool segno = !t.isEmpty() && !t.back().isDigit();
    calcolo = segno ? QString(t.back()) : QStringLiteral(" ");
    const QString numero = (segno ? t.chopped(1) : t).trimmed();
    if (numero.isEmpty()) aliquota.reset();
    else aliquota = NullNumero(numero);
}

int disegno_corpo::larghezzaRiga(int campo) {
    return std::max(LimiteRigaNormale(campo) * kCarattere, LimiteRigaCompressa(campo) * kCarattereCompresso) + kBordo;
}

namespace {

constexpr KeyClass M = KeyClass::Upper;
constexpr KeyClass C = KeyClass::Digits;
constexpr KeyClass D = KeyClass::Decimal;
constexpr KeyClass P = KeyClass::Percent;

using CC = CampoCorpo;

const QString kNazioni = QStringLiteral("NAZIONI");

// The places of the fields (twips) on the grid of disegno_corpo.
void disponi(FieldTable& t) {
    using namespace disegno_corpo;
    auto metti = [&t](int n, int left, int riga, int width) {
        for (Field& f : t)
            if (f.number == n) f.at(left, top(riga), width, kRiga);
    };
    const int A = kColonnaA, B = kColonnaB, C = kColonnaC;
    // Boxes 32 and 33 on the first line.
    metti(CC::Articolo, A, 1, larghezza(2));
    metti(CC::Taric8, A + 600, 1, larghezza(10));
    metti(CC::Taric2, A + 2130, 1, larghezza(2));
    metti(CC::Addizionale1, A + 2580, 1, larghezza(4));
    metti(CC::Addizionale2, A + 3300, 1, larghezza(4));
    // Box 31: eight lines; box 44: five lines under it.
    for (int i = 0; i < 8; ++i) metti(CC::Descrizione1 + i, A, 3 + i, larghezzaRiga(CC::Descrizione1 + i));
    for (int i = 0; i < 5; ++i) metti(CC::Menzione1 + i, A, 12 + i, larghezzaRiga(CC::Menzione1 + i));
    // Boxes 34 to 41 beside box 31, three to a line as on the document.
    metti(CC::PaeseOrigine, B, 1, larghezza(3));
    metti(CC::ProvinciaOrigine, B + 585, 1, larghezza(2));
    metti(CC::MassaLorda, B + 1560, 1, larghezza(11));
    metti(CC::Preferenze, B + 3420, 1, larghezza(3));
    metti(CC::Regime, B, 3, larghezza(2));
    metti(CC::RegimePrecedente, B + 450, 3, larghezza(2));
    metti(CC::RegimeSpeciale, B + 900, 3, larghezza(1));
    metti(CC::MassaNetta, B + 1560, 3, larghezza(11));
    metti(CC::Contingenti, B + 3420, 3, larghezza(4));
    metti(CC::PrecedenteAllibramento, B + 840, 5, 3240);
    metti(CC::RiferimentoRegime, B + 840, 6, 3240);
    metti(CC::SecondaUnita, B, 8, larghezza(12));
    metti(CC::MenzioniSpeciali, B + 2400, 8, larghezza(4));
    // The value build-up: seven rows of currency and amount behind their captions.
    for (int g = 0; g < 7; ++g) {
        metti(CC::moneta(g), C + 2220, g, larghezza(3));
        metti(CC::importo(g), C + 2805, g, larghezza(12));
    }
    // Box 47: ten tax lines under box 44.
    for (int r = 0; r < kRigheTributi; ++r) {
        const int x = kSinistraTributi;
        const int riga = kRigaTributi + r;
        metti(CC::inRiga(CC::Tributo, r), x + kTributoCodice, riga, larghezza(3));
        metti(CC::inRiga(CC::Imponibile, r), x + kTributoBase, riga, larghezza(13));
        metti(CC::inRiga(CC::Aliquota, r), x + kTributoAliquota, riga, larghezza(12));
        metti(CC::inRiga(CC::ImportoTributo, r), x + kTributoImporto, riga, larghezza(13));
        metti(CC::inRiga(CC::Pagamento, r), x + kTributoPagamento, riga, larghezza(1));
    }
}

FieldTable crea() {
    const auto& articolo = ColonneArticolo();
    const auto& tributi = ColonneTributi();
    auto campo = [&articolo](int n, const QString& riquadro, const QString& colonna, KeyClass k = M) {
        return colonne::campo(n, riquadro, articolo, colonna, k);
    };
    auto tributo = [&tributi](int n, const QString& colonna, int riga, KeyClass k = M) {
        return colonne::campo(n, QStringLiteral("47"), tributi, colonna + QString::number(riga + 1), k, 1);
    };
    FieldTable t;
    // The article number: stored as the number its text reads.
    t.push_back(Field(CC::Articolo, "32",
                      textWith([](TipoRecArticolo& r) { return QString(r.Bol32Articolo); },
                               [](TipoRecArticolo& r, const QString& s) { r.Bol32Articolo = QString::number(qint64(NullNumero(s))); }),
                      2, C));
    t.back().column = QStringLiteral("ModelloArticoli.Bol32Articolo");
    t.push_back(campo(CC::Taric8, "33", "Bol33Taric8", C).save(Saved::Trimmed).own());
    t.push_back(campo(CC::Taric2, "33", "Bol33Taric2", C).save(Saved::Trimmed).disable());
    t.push_back(campo(CC::Addizionale1, "33", "Bol33Addizionale1").save(Saved::Trimmed));
    t.push_back(campo(CC::Addizionale2, "33", "Bol33Addizionale2").save(Saved::Trimmed));
    // Box 31: eight description lines, the second one the packages line;
    // their limit is the normal form's, the compressed form fills the column.
    t.push_back(campo(CC::Descrizione1, "31", "Bol31Descrizione1").limit(LimiteRigaNormale(CC::Descrizione1)));
    for (int i = 0; i < 7; ++i)
        t.push_back(campo(CC::Descrizione2 + i, "31", QStringLiteral("Bol31Descrizione%1").arg(i + 2))
                        .limit(LimiteRigaNormale(CC::Descrizione2 + i)));
    // Box 44: five lines of special mentions.
    for (int i = 0; i < 5; ++i)
        t.push_back(campo(CC::Menzione1 + i, "44", QStringLiteral("Bol44Descrizione%1").arg(i + 1))
                        .limit(LimiteRigaNormale(CC::Menzione1 + i)));
    // Boxes 34 to 41.
    t.push_back(campo(CC::PaeseOrigine, "34a", "Bol34POrigineA").save(Saved::Trimmed).generic(kNazioni));
    t.push_back(campo(CC::ProvinciaOrigine, "34b", "Bol34POrigineB").save(Saved::Trimmed).generic("PROVINCIE"));
    t.push_back(campo(CC::MassaLorda, "35", "Bol35Lordo", D).limit(11).save(Saved::Trimmed).right());
    t.push_back(campo(CC::Preferenze, "36", "Bol36", C).limit(3).save(Saved::Trimmed).generic("PREFERENZE"));
    // Box 37: the regime's two halves in two fields.
    t.push_back(Field(CC::Regime, "37", textPart([](TipoRecArticolo& r) -> auto& { return r.Bol37Regime; }, 0, 2), 2, C)
                    .save(Saved::AsTyped)
                    .generic("REGIMI"));
    t.push_back(Field(CC::RegimePrecedente, "37", textPart([](TipoRecArticolo& r) -> auto& { return r.Bol37Regime; }, 2, 2),
                      2, C)
                    .save(Saved::AsTyped)
                    .generic("REGIMI"));
    t[t.size() - 2].column = t.back().column = QStringLiteral("ModelloArticoli.Bol37Regime");
    t.push_back(campo(CC::RegimeSpeciale, "37", "Bol37RegimeSpeciale", C).disable());
    t.push_back(campo(CC::MassaNetta, "38", "Bol38Netto", D).limit(11).save(Saved::Trimmed).right());
    t.push_back(campo(CC::Contingenti, "39", "Bol39Contingenti").limit(4).save(Saved::Trimmed));
    // Box 40 shows the texts its pop-up edits; the record takes them from there.
    t.push_back(Field(CC::PrecedenteAllibramento, "40", text([](stato::Modello& m) -> auto& { return m.PrecedenteAllibramento; }), 0)
                    .save(Saved::NotSaved).own().lock());
    t.push_back(Field(CC::RiferimentoRegime, "40", text([](stato::Modello& m) -> auto& { return m.RegimePrecedente; }), 0)
                    .save(Saved::NotSaved).own().lock());
    t.push_back(campo(CC::SecondaUnita, "41", "Bol41SecondaUnita", D).limit(12).save(Saved::Trimmed));
    // The MS code, shown as "AC=" and its number.
    t.push_back(campo(CC::MenzioniSpeciali, QString(), "BolCoDiceMS").limit(4).centre());
    // The value build-up: currency and amount of seven rows.
    const char* const righe[7][2] = {{"BolAnFatMon", "BolANFatImp"}, {"BolANExtMon", "BolANExtImp"}, {"BolANItaMon", "BolANItaImp"},
                                     {"BolANCeeMon", "BolANCeeImp"}, {"BolANAggMon", "BolANAggImp"}, {"BolANDetMon", "BolANDetImp"},
                                     {"BolANRapMon", "BolANRapImp"}};
    for (int g = 0; g < 7; ++g) {
        const QString riquadro = g == 0 ? QStringLiteral("42") : QStringLiteral("45");
        t.push_back(campo(CC::moneta(g), riquadro, righe[g][0]).trimmed().generic(kNazioni));
        t.push_back(campo(CC::importo(g), riquadro, righe[g][1], D).limit(12).show(NumberShown::TwoDecimalsWithZero).right());
    }
    // Box 47: ten tax rows of code, base, rate, amount and payment mode.
    for (int r = 0; r < kRigheTributi; ++r) {
        const size_t k = size_t(r);
        const int primo = CC::inRiga(CC::Tributo, r);
        // The code without the forced-base mark that the column keeps after it.
        t.push_back(tributo(primo, "Bol47Tributo", r).limit(3).save(Saved::AsTyped).generic("TRIBUTI"));
        t.push_back(tributo(primo + 1, "Bol47Imponibile", r, D).limit(13).show(NumberShown::TwoDecimalsWithZero).right());
        // The rate and its calculation mark, two columns in one field.
        t.push_back(Field(primo + 2, "47",
                          textWith([k](TipoRecTributi& r) { return TestoAliquota(r.Bol47Aliquota[k], r.Bol47Calcolo[k]); },
                                   [k](TipoRecTributi& r, const QString& s) {
                                       QString calcolo;
                                       LeggiAliquota(s, r.Bol47Aliquota[k], calcolo);
                                       r.Bol47Calcolo[k] = calcolo;
                                   },
                                   1),
                          12, P));
        t.back().column = QStringLiteral("ModelloTributi.Bol47Aliquota%1").arg(r + 1);
        // The classes of box 47 go by position from field 45, so the last
        // amount (93) keeps the upper-case class; being disabled, it takes no typing.
        t.push_back(tributo(primo + 3, "Bol47Importo", r, r == CC::kRighe - 1 ? M : D)
                        .limit(13)
                        .show(NumberShown::TwoDecimalsWithZero)
                        .right()
                        .disable());
        t.push_back(tributo(primo + 4, "Bol47Pagamento", r).save(Saved::AsTyped).generic("TIPIPAGAMENTO").centre());
    }
    disponi(t);
    return t;
}

}  // namespace

Records RecordFimCorpo(TipoRecArticolo& articolo, TipoRecTributi& tributi, stato::Modello& modello) {
    return Records(articolo, tributi, modello);
}
Records RecordFimCorpo() { return RecordFimCorpo(stato::modello.RecArticolo, stato::modello.RecTributi, stato::modello); }

const FieldTable& TabellaFimCorpo() {
    static const FieldTable tabella = crea();
    return tabella;
}
