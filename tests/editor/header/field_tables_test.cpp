/*
 * Checks the tables that tie the numbered fields of the header, article and footer forms to
 * members of the records. The first test compares numbers, key classes, look-ups and alignments
 * with expected sets; the next ones push a text for each field number through storeAll and read
 * the members, or go back through shownText and showAll. The RecordFim calls without arguments
 * work on the global stato::modello, so the tests that use it empty the records first. The last
 * test needs no record, only the column names.
 */
#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "data/colonne_record.h"
#include "data/stato_dati.h"
#include "data/rec_articolo.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "editor/header/tabella_fimpiede.h"
#include "editor/header/tabella_fimtesta.h"

#include <QDate>
#include <gtest/gtest.h>
#include <set>

using namespace vk::fields;

namespace {

// The set drops order and repeats, so a field listed twice would pass here; the vector of numbers
// in the first test catches that.
std::set<int> dove(const FieldTable& t, const std::function<bool(const Field&)>& condizione) {
    std::set<int> campi;
    for (const Field& f : t)
        if (condizione(f)) campi.insert(f.number);
    return campi;
}

// Both ends are included when the step lands on them: da(80, 86, 2) gives 80, 82, 84, 86. The step
// must be positive, since with 0 the loop would not end.
std::set<int> da(int primo, int ultimo, int passo = 1) {
    std::set<int> s;
    for (int i = primo; i <= ultimo; i += passo) s.insert(i);
    return s;
}

std::set<int> unione(std::initializer_list<std::set<int>> insiemi) {
    std::set<int> s;
    for (const auto& i : insiemi) s.insert(i.begin(), i.end());
    return s;
}

bool classe(const Field& f, KeyClass k) { return f.keyClass == k; }

}  // namespace

// Each form has every field once, in order, and its key classes, look-ups
// and alignments where each form has them.
TEST(FieldTables, FieldsClassesAndLookupsOfTheThreeForms) {
    // Numbering starts at 0, so an ultimo of 89 means 90 fields. Whole sets are compared: a field
    // left out of a set is thereby asserted not to have that property. In the article form the
    // steps of 5 follow the ten tax rows, row r taking fields 45 + 5r to 49 + 5r; the steps of 2
    // follow the seven value rows, with the currency at 31 + 2r and the amount after it.
    struct Forma {
        const char* nome;
        const FieldTable& tabella;
        int ultimo;
        std::set<int> cifre, decimali, percentuali, ricerche, destra, centro;
    } const forme[] = {
        {"FimTesta", TabellaFimTesta(), 89,
         {19, 22, 23, 28, 36, 37, 38, 39, 40, 58, 62, 69, 70, 71},
         {47, 60, 61, 75, 76, 81, 83, 85, 87},
         {},
         unione({{1, 7, 8, 18, 21, 22, 23, 26, 28, 33, 34, 35, 45, 46, 49, 50, 52, 53, 54, 55, 56, 59, 62, 66, 68, 77, 78},
                 da(80, 86, 2)}),
         {36, 37, 38, 39, 40, 47, 60, 61, 75, 76, 79, 81, 83, 85, 87},
         {19, 22, 23, 34, 45, 46, 50, 51, 52, 53, 67}},
        {"FimCorpo", TabellaFimCorpo(), 94,
         {0, 1, 2, 21, 22, 23, 24},
         unione({{20, 25, 29}, da(32, 44, 2), da(46, 91, 5), da(48, 88, 5)}),
         da(47, 92, 5),
         unione({{1, 18, 19, 21, 22, 23, 27, 28}, da(31, 43, 2), da(45, 90, 5), da(49, 94, 5)}),
         unione({{20, 25}, da(32, 44, 2), da(46, 91, 5), da(48, 93, 5)}),
         unione({{30}, da(49, 94, 5)})},
        {"FimPiede", TabellaFimPiede(), 42, {26}, {}, {}, {18, 26, 27}, {}, {26}},
    };
    for (const auto& f : forme) {
        SCOPED_TRACE(f.nome);
        // A vector keeps order and repeats, so a swapped, doubled or skipped number makes the
        // comparison fail.
        std::vector<int> numeri;
        for (const Field& c : f.tabella) numeri.push_back(c.number);
        std::vector<int> attesi;
        for (int i = 0; i <= f.ultimo; ++i) attesi.push_back(i);
        EXPECT_EQ(numeri, attesi);
        EXPECT_EQ(dove(f.tabella, [](const Field& c) { return classe(c, KeyClass::Digits); }), f.cifre);
        EXPECT_EQ(dove(f.tabella, [](const Field& c) { return classe(c, KeyClass::Decimal); }), f.decimali);
        EXPECT_EQ(dove(f.tabella, [](const Field& c) { return classe(c, KeyClass::Percent); }), f.percentuali);
        EXPECT_EQ(dove(f.tabella, [](const Field& c) { return c.lookup.any(); }), f.ricerche);
        EXPECT_EQ(dove(f.tabella, [](const Field& c) { return c.align == Align::Right; }), f.destra);
        EXPECT_EQ(dove(f.tabella, [](const Field& c) { return c.align == Align::Centre; }), f.centro);
    }
}

// Typed into the header form's fields, each text lands in its own member by
// its own rule: a binding given to the wrong member, or a wrong rule, shows here.
TEST(FieldTables, HeaderFieldsSaveIntoTheirOwnMembers) {
    // Both records are emptied because the header form also writes footer members, such as field
    // 66 and the dates of fields 69 to 74; values left by another test could otherwise satisfy the
    // checks.
    stato::modello.RecTestata = TipoRecTestata{};
    stato::modello.RecPiede = TipoRecPiede{};
    std::map<int, QString> campi;
    // Each text names its field and has a blank on both sides. Whether the leading blank survives
    // tells full trimming from the other rules: field 1 ends as "F1", field 2 as " F2".
    for (const Field& f : TabellaFimTesta()) campi[f.number] = QStringLiteral(" F%1 ").arg(f.number);
    campi[69] = "05", campi[70] = "03", campi[71] = "12";
    campi[72] = "31", campi[73] = "02", campi[74] = "12";
    // The comma is the decimal sign, so field 75 stores 12.5. Field 87 is a blank amount, which
    // ends as 0 in ImportiNolo[3].
    campi[75] = "12,5", campi[79] = "3", campi[81] = "100", campi[87] = " ";
    storeAll(TabellaFimTesta(), RecordFimTesta(), [&](int n) { return campi[n]; });
    const TipoRecTestata& t = stato::modello.RecTestata;
    struct Atteso {
        // The members are copied into QStrings when the array is built, so it has to come after
        // storeAll.
        QString membro, atteso;
    } const attesi[] = {
        {t.Bol02SpeditorePiva, "F1"},  // trimmed
        {t.Bol02Speditore[0], " F2"},  // right-trimmed
        {t.Bol02Speditore[4], " F6"},
        {t.Bol08DestinatarioPiva, "F7"},
        {t.Bol08Destinatario[0], " F8"},
        {t.Bol14Dichiarante1, " F14"},
        {t.Bol14Dichiarante[1], " F16"},
        {t.Bol18MezzoPartenza, " F17"},
        {t.Bol18Nazione, "F18"},
        {t.Bol21MezzoFrontiera, " F20"},
        {t.Bol21Nazione, "F21"},
        {t.BolRiq29C, " F26"},
        {t.BolSezioneDoganale, " F28"},
        {t.BolADescrizione[3], " F32"},
        {t.Bol01Formulario, " F3"},  // as typed, cut to the member
        {t.Bol03Casella2, "F3"},
        {t.TestoRiquadro7, " F41"},
        {t.Bol09Descrizione[2], " F44"},
        {t.Bol15PSpedizione, " F49"},
        {t.Bol16POrigine, " F54"},
        {t.Bol17PDestinazione, " F55"},
        {t.Bol17CasellaA, "F52"},
        {t.Bol20ResaLuogo, " F57"},
        {t.Bol28Descrizione[0], " F63"},
        {t.BolTNAptDs, "F78"},
        {t.MoneteNolo[2], "F84"},
        {t.BolEsentN, "F88"},
        {t.BolNostre, " F89"},
        {stato::modello.RecPiede.Bol48DilazioniPagamento, " F66"},
        {stato::modello.RecPiede.Bol49Magazzino, " F68"},
    };
    // Fixed-width members come back padded with blanks; stripping only the right side keeps the
    // leading blank that the expected texts rely on.
    for (const Atteso& a : attesi) EXPECT_EQ(TogliSpaziDestra(a.membro), a.atteso);
    EXPECT_EQ(stato::modello.RecPiede.BolScadTI, SerialeDaData(QDate(2012, 3, 5)));
    EXPECT_EQ(stato::modello.RecPiede.BolMagazAl, 0);  // 31/02 is no date
    EXPECT_EQ(t.BolTNLordo, 12.5);
    EXPECT_EQ(t.ElementiValore, std::optional<double>(0));  // box 12 is a number: "F47" reads as 0
    // So are boxes 5, 6, 22 and 23: a text with no number in it stores 0, not blank.
    EXPECT_EQ(t.Bol05Articoli, std::optional<int32_t>(0));
    EXPECT_EQ(t.Bol06TotaleColli, std::optional<int32_t>(0));
    EXPECT_EQ(t.Bol22ImportoFatturato, std::optional<double>(0));
    EXPECT_EQ(t.Bol23Cambio, std::optional<double>(0));
    EXPECT_EQ(t.BolTotaleLordo, 0);  // shown from the article total, never saved into it
    EXPECT_EQ(t.BolTNTotPrc, 3);
    EXPECT_EQ(t.ImportiNolo[0], 100);
    EXPECT_EQ(t.ImportiNolo[3], 0);
}

// The article's and the footer's fields, likewise; the tax rows go into stato::modello.RecTributi.
TEST(FieldTables, ArticleAndFooterFieldsSaveIntoTheirOwnMembers) {
    stato::modello.RecArticolo = TipoRecArticolo{};
    stato::modello.RecTributi = TipoRecTributi{};
    std::map<int, QString> campi;
    // Here the text is the bare number, so numeric members can be checked too: field 38, the
    // amount of value row (38 - 32) / 2 = 3, must give 38.
    for (const Field& f : TabellaFimCorpo()) campi[f.number] = QStringLiteral("%1").arg(f.number);
    // Fields 22 and 23 are two halves of one member. A rate field carries two values, the rate and
    // an optional percent sign: 52 belongs to tax row (52 - 47) / 5 = 1 and 57 to row 2.
    campi[0] = " 7 ", campi[22] = "40", campi[23] = "71", campi[52] = "22%", campi[57] = "4";
    // Row 0 gets a blank base, a percent sign with no rate and an empty amount, while field 62,
    // the rate of row 3, gets a real 0, so blank and zero can be told apart.
    campi[46] = " ", campi[47] = "%", campi[48] = "", campi[62] = "0";  // blank apart from 0
    storeAll(TabellaFimCorpo(), RecordFimCorpo(), [&](int n) { return campi[n]; });
    const TipoRecArticolo& a = stato::modello.RecArticolo;
    EXPECT_EQ(a.Bol32Articolo.trimmed(), "7");
    EXPECT_EQ(a.Bol33Taric8.trimmed(), "1");
    EXPECT_EQ(a.Bol31Descrizione1.trimmed(), "5");
    EXPECT_EQ(a.Bol31Descrizione[6].trimmed(), "12");
    EXPECT_EQ(a.Bol44Descrizione3.trimmed(), "15");
    EXPECT_EQ(a.Bol34POrigineB.trimmed(), "19");
    EXPECT_EQ(a.Bol36.trimmed(), "21");
    EXPECT_EQ(a.Bol37Regime.testo(), "4071");
    EXPECT_EQ(a.Bol39Contingenti.trimmed(), "26");
    EXPECT_EQ(a.Bol35Lordo, std::optional<double>(20));
    EXPECT_EQ(a.Bol38Netto, std::optional<double>(25));
    EXPECT_EQ(a.Bol41SecondaUnita, std::optional<double>(29));
    EXPECT_EQ(a.RigheValore[0].Moneta, "31");
    EXPECT_EQ(a.RigheValore[3].Importo, 38);
    EXPECT_EQ(a.RigheValore[6].Moneta, "43");
    EXPECT_EQ(stato::modello.RecTributi.Bol47Tributo[1].trimmed(), "50");
    EXPECT_EQ(stato::modello.RecTributi.Bol47Imponibile[1], 51);
    EXPECT_EQ(stato::modello.RecTributi.Bol47Aliquota[1], 22);
    EXPECT_EQ(stato::modello.RecTributi.Bol47Calcolo[1].testo(), "%");
    EXPECT_EQ(stato::modello.RecTributi.Bol47Aliquota[2], 4);
    EXPECT_EQ(stato::modello.RecTributi.Bol47Calcolo[2].testo(), " ");
    EXPECT_EQ(stato::modello.RecTributi.Bol47Importo[9], 93);
    EXPECT_EQ(stato::modello.RecTributi.Bol47Pagamento[9].testo(), "9");  // the first character of "94"
    EXPECT_EQ(stato::modello.RecTributi.Bol47Imponibile[0], std::nullopt);
    EXPECT_EQ(stato::modello.RecTributi.Bol47Aliquota[0], std::nullopt);
    EXPECT_EQ(stato::modello.RecTributi.Bol47Calcolo[0].testo(), "%");
    EXPECT_EQ(stato::modello.RecTributi.Bol47Importo[0], std::nullopt);
    EXPECT_EQ(stato::modello.RecTributi.Bol47Aliquota[3], 0);
    // The way back keeps the difference: an empty optional shows as nothing, a lone percent sign
    // comes back by itself, and a stored 0 shows as "0".
    EXPECT_EQ(shownText(*findField(TabellaFimCorpo(), 46), RecordFimCorpo()), "");
    EXPECT_EQ(shownText(*findField(TabellaFimCorpo(), 47), RecordFimCorpo()), "%");
    EXPECT_EQ(shownText(*findField(TabellaFimCorpo(), 62), RecordFimCorpo()), "0");

    stato::modello.RecPiede = TipoRecPiede{};
    stato::modello.RecPiede.Bol54Firma[4] = "FIRMA";
    std::map<int, QString> piede;
    // Field 34 gets a text like the others, so FIRMA can stay in place only if the table does not
    // store that field.
    for (const Field& f : TabellaFimPiede()) piede[f.number] = QStringLiteral(" P%1 ").arg(f.number);
    storeAll(TabellaFimPiede(), RecordFimPiede(), [&](int n) { return piede[n]; });
    const TipoRecPiede& p = stato::modello.RecPiede;
    EXPECT_EQ(p.BolBDescrizione[6].trimmed(), "P6");
    EXPECT_EQ(p.Bol50ObbligatoPiva.testo().left(3), "P7 ");  // trimmed on both sides
    EXPECT_EQ(p.Bol50Descrizione[2].trimmed(), "P10");
    EXPECT_EQ(p.Bol50Luogo.trimmed(), "P12");
    EXPECT_EQ(p.BolCDescrizione[4].trimmed(), "P17");
    EXPECT_EQ(p.Bol51Ufficio[5].trimmed(), "P23");
    // " P26 " is cut to the two characters of the member with its leading blank kept. The field's
    // Digits class does not filter here: storeAll stores the letter.
    EXPECT_EQ(p.Bol52GaranziaCoDice.testo(), " P");
    EXPECT_EQ(p.Bol53UfficioDestinazione.trimmed(), "P27");
    EXPECT_EQ(p.Bol54Firma[3].trimmed(), "P33");
    EXPECT_EQ(p.Bol54Firma[4].trimmed(), "FIRMA");  // field 34 is kept as loaded
    EXPECT_EQ(p.BolJriga[6].trimmed(), "P41");
}

// A table works on the records it is handed: the header form's fields go
// into a header and a footer of the test's own and come back from them, and
// the open model is not touched; a table handed no record of the kind it
// names refuses instead of writing somewhere else.
TEST(FieldTables, ATableWorksOnTheRecordsItIsHanded) {
    stato::modello.RecTestata = TipoRecTestata{};
    stato::modello.RecPiede = TipoRecPiede{};
    TipoRecTestata testata;
    TipoRecPiede piede;
    // record refers to the two locals rather than copying them, which is why storeAll fills
    // testata and piede; both must outlive it.
    const Records record = RecordFimTesta(testata, piede);
    std::map<int, QString> campi{{8, "DESTINATARIO"}, {30, "RIGA DUE"}, {66, "DILAZIONE"}, {69, "05"}, {70, "03"}, {71, "12"}};
    // count() keeps campi[n] from adding an empty entry for each field asked for; the loop over
    // campi below would otherwise check those too.
    storeAll(TabellaFimTesta(), record, [&](int n) { return campi.count(n) ? campi[n] : QString(); });
    EXPECT_EQ(testata.Bol08Destinatario[0].trimmed(), "DESTINATARIO");
    EXPECT_EQ(testata.BolADescrizione[1].trimmed(), "RIGA DUE");
    EXPECT_EQ(piede.Bol48DilazioniPagamento.trimmed(), "DILAZIONE");
    EXPECT_EQ(piede.BolScadTI, SerialeDaData(QDate(2012, 3, 5)));
    EXPECT_TRUE(stato::modello.RecTestata.Bol08Destinatario[0].vuoto());
    EXPECT_TRUE(stato::modello.RecPiede.Bol48DilazioniPagamento.vuoto());
    std::map<int, QString> mostrati;
    showAll(TabellaFimTesta(), record, [&](int n, const QString& t) { mostrati[n] = t; });
    for (const auto& [n, testo] : campi) EXPECT_EQ(mostrati[n], testo) << n;

    TipoRecTributi tributi;
    tributi.Bol47Aliquota[0] = 22;
    stato::Modello modello;
    TipoRecArticolo articolo;
    // Field 47 lives in the tax record, so it can be shown when that record is among those handed
    // over and throws when the article comes alone.
    EXPECT_EQ(shownText(*findField(TabellaFimCorpo(), 47), RecordFimCorpo(articolo, tributi, modello)), "22");
    EXPECT_THROW(shownText(*findField(TabellaFimCorpo(), 47), Records(articolo)), std::logic_error);
}

// Every field of the three forms that names a column names one that the
// model's column descriptions hold, and no two fields share a column.
TEST(FieldTables, EveryColumnOfAFieldIsDescribedAndOneFieldsOnly) {
    std::set<QString> descritte;
    // Names are put together as table.column in small letters; the check below lowers the field's
    // column too, so case does not count in the look-up.
    const auto descrivi = [&descritte](const auto& colonne) {
        for (const auto& col : colonne.elenco)
            descritte.insert(colonne.tabella.toLower() + QLatin1Char('.') + col.nome.toLower());
    };
    descrivi(ColonneTestata());
    descrivi(ColonneArticolo());
    descrivi(ColonneTributi());
    descrivi(ColonnePiede());

    struct Forma {
        const char* nome;
        const vk::fields::FieldTable& tabella;
    } const forme[] = {{"FimTesta", TabellaFimTesta()}, {"FimCorpo", TabellaFimCorpo()}, {"FimPiede", TabellaFimPiede()}};
    for (const Forma& f : forme) {
        SCOPED_TRACE(f.nome);
        // A new set for each form: a column repeated within one form is reported, one shared by
        // two forms is not.
        std::set<QString> usate;
        for (const vk::fields::Field& campo : f.tabella) {
            if (campo.column.isEmpty()) continue;
            EXPECT_TRUE(descritte.count(campo.column.toLower())) << campo.number << " " << campo.column.toStdString();
            // A column is one field's, but for a date's three parts and box 37's two halves.
            if (campo.binding.kind != vk::fields::Binding::Kind::DatePart && !campo.column.endsWith(QLatin1String("Bol37Regime"))) {
                EXPECT_TRUE(usate.insert(campo.column).second) << "two fields on " << campo.column.toStdString();
            }
        }
    }
}
