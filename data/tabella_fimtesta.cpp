/*
 * Builds the one field table of the header form, fields 0 to 89, tying each field to a member of
 * the header record or of the footer record. crea() adds the fields in number order with limit,
 * key class and look-up, and disponi() then places them by number on a three-column grid, taking
 * each width from the field's limit. The table holds accessors and no values, so it works only
 * with records passed in the order RecordFimTesta() gives them: header first, footer second.
 */
#include "data/tabella_fimtesta.h"

#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"

using namespace vk::fields;

namespace {

// A member of the header, of the footer (boxes 48 and 49 live in its row).
#define TESTATA(membro) text([](TipoRecTestata& r) -> auto& { return r.membro; })
// The closing 1 selects the second record and must agree with the order in RecordFimTesta(); the
// header accessors pass no index.
#define PIEDE(membro) text([](TipoRecPiede& r) -> auto& { return r.membro; }, 1)
// For members held as numbers. Most figures of the header are text members and go through TESTATA
// even when only digits can be typed.
#define NUMERO(membro) number([](TipoRecTestata& r) -> auto& { return r.membro; })
#define DATA_PIEDE(membro, parte) datePart([](TipoRecPiede& r) -> auto& { return r.membro; }, parte, 1)

constexpr KeyClass M = KeyClass::Upper;
constexpr KeyClass C = KeyClass::Digits;
constexpr KeyClass D = KeyClass::Decimal;

const QString kNazioni = QStringLiteral("NAZIONI");

// Where each field stands: its column's left edge plus an offset, and its row.
struct Posto {
    // The field's number, its left edge and its grid row. Width and height are absent because
    // disponi() derives them.
    int campo, x, riga;
};

// Needs the limits already set, because each width comes from maxLength. Field 0 is the only one
// without a place in the list, and it is hidden.
void disponi(FieldTable& t) {
    using namespace disegno_testata;
    // These are the left edges of the three columns; here C hides the key class of the same name.
    const int A = kColonnaA, B = kColonnaB, C = kColonnaC;
    // The entries follow the screen and not the field numbers: 19 and 27, for example, stand on
    // row 21 of the second column after 52 and 53. The order has no effect on the result, as each
    // entry is matched by number.
    const Posto posti[] = {
        {89, A, 0},
        // Box 2: the number beside the caption, the five lines under it.
        {1, A + 2700, 1}, {2, A, 2}, {3, A, 3}, {4, A, 4}, {5, A, 5}, {6, A, 6},
        // Box 8: the number after "N.".
        {7, A + 2700, 7}, {8, A, 8}, {9, A, 9}, {10, A, 10}, {11, A, 11}, {12, A, 12},
        // Box 14: the number, then the kind of representation beside it.
        {13, A + 1900, 13}, {14, A, 14}, {15, A, 15}, {16, A, 16},
        {17, A, 18}, {18, A + 3980, 18},
        {20, A, 20}, {21, A + 4400, 20},
        {22, A, 22}, {23, A + 1700, 22}, {24, A + 3300, 22}, {25, A + 5400, 22},
        {26, A, 25},
        // Box A: the office code, its four description lines beside it.
        {28, B, 2}, {29, B + 1000, 2}, {30, B + 1000, 3}, {31, B + 1000, 4}, {32, B + 1000, 5},
        {33, B, 7}, {34, B + 650, 7}, {35, B + 1000, 7},
        {36, B + 2100, 7}, {37, B + 2600, 7}, {38, B + 3300, 7}, {39, B + 4100, 7},
        {40, B, 9}, {41, B + 1500, 9},
        {42, B, 11}, {43, B, 12}, {44, B, 13},
        {45, B, 15}, {46, B + 1900, 15}, {48, B + 3500, 15},
        {49, B, 17}, {50, B + 2900, 17}, {51, B + 3700, 17},
        {54, B, 19}, {55, B + 2900, 19},
        {52, B, 21}, {53, B + 800, 21}, {19, B + 1700, 21}, {27, B + 2500, 21},
        {47, C, 1},
        {56, C, 3}, {57, C + 650, 3}, {58, C + 4900, 3},
        {59, C, 5}, {60, C + 650, 5}, {61, C + 2900, 5},
        {62, C, 7},
        {63, C, 9}, {64, C, 10}, {65, C, 11},
        {66, C, 13}, {88, C + 2600, 13},
        {67, C, 15}, {68, C + 400, 15}, {69, C + 1800, 15}, {70, C + 2250, 15}, {71, C + 2700, 15},
        {72, C + 3500, 15}, {73, C + 3950, 15}, {74, C + 4400, 15},
        // The freight strip: masses, airports, percentage and total, then
        // the three columns (which the delivery term may move, see the form).
        {75, B, 23}, {76, B + 1500, 23}, {77, B + 3000, 23}, {78, B + 4350, 23}, {79, B + 5700, 23},
        {80, B + 6400, 23}, {81, B + 7050, 23},
        {82, B, 25}, {83, B + 650, 25}, {84, B + 3300, 25}, {85, B + 3950, 25}, {86, B + 6600, 25}, {87, B + 7250, 25},
    };
    // A listed number missing from the table is passed over silently. Raising a limit in crea()
    // also widens the box, so the offset of the next field on the row may have to move: field 34
    // starts only 650 after field 33.
    for (const Posto& p : posti)
        for (Field& f : t)
            if (f.number == p.campo) f.at(p.x, top(p.riga), larghezza(f.maxLength), kRiga);
}

// Fields are added without gaps from 0 to 89, so a field's position in the table equals its
// number. A field inserted in the middle would shift the later positions.
FieldTable crea() {
    FieldTable t;
    // It has no accessor and stays hidden; its presence keeps number and position aligned from 0.
    t.push_back(Field(0, QString(), {}, 2).hide());
    // Box 2: the sender.
    t.push_back(Field(1, "2", TESTATA(Bol02SpeditorePiva), 16).save(Saved::Trimmed).own());
    // Field n shows element n - 2 of the sender's lines, so field 6 ends on element 4.
    t.push_back(Field(2, "2", TESTATA(Bol02Speditore[0]), 35));
    t.push_back(Field(3, "2", TESTATA(Bol02Speditore[1]), 35));
    t.push_back(Field(4, "2", TESTATA(Bol02Speditore[2]), 35));
    t.push_back(Field(5, "2", TESTATA(Bol02Speditore[3]), 35));
    t.push_back(Field(6, "2", TESTATA(Bol02Speditore[4]), 35));
    // Box 8: the consignee.
    t.push_back(Field(7, "8", TESTATA(Bol08DestinatarioPiva), 19).trimmed().own());
    // Unlike the sender, whose number alone is marked own(), the consignee has the mark on both
    // its number and its first line.
    t.push_back(Field(8, "8", TESTATA(Bol08Destinatario[0]), 35).own());
    t.push_back(Field(9, "8", TESTATA(Bol08Destinatario[1]), 35));
    t.push_back(Field(10, "8", TESTATA(Bol08Destinatario[2]), 35));
    t.push_back(Field(11, "8", TESTATA(Bol08Destinatario[3]), 35));
    t.push_back(Field(12, "8", TESTATA(Bol08Destinatario[4]), 35));
    // Box 14: the declarant.
    t.push_back(Field(13, "14", TESTATA(Bol14DichiarantePiva), 16).trimmed());
    // The declarant's first line is a member of its own and the next two are in an array, so field
    // 15 shows element 0 and field 16 element 1.
    t.push_back(Field(14, "14", TESTATA(Bol14Dichiarante1), 35));
    t.push_back(Field(15, "14", TESTATA(Bol14Dichiarante[0]), 35));
    t.push_back(Field(16, "14", TESTATA(Bol14Dichiarante[1]), 35));
    // Boxes 18 to 30.
    t.push_back(Field(17, "18", TESTATA(Bol18MezzoPartenza), 28));
    t.push_back(Field(18, "18", TESTATA(Bol18Nazione), 3).trimmed().generic(kNazioni));
    t.push_back(Field(19, "19", TESTATA(Bol19Ctr), 1, C).centre());
    t.push_back(Field(20, "21", TESTATA(Bol21MezzoFrontiera), 31));
    t.push_back(Field(21, "21", TESTATA(Bol21Nazione), 3).trimmed().generic(kNazioni));
    t.push_back(Field(22, "25", TESTATA(Bol25TrasportoFrontiera), 1, C).generic("TIPIMEZZO").centre());
    t.push_back(Field(23, "26", TESTATA(Bol26TrasportoInterno), 1, C).generic("TIPIMEZZO").centre());
    t.push_back(Field(24, "27", TESTATA(Bol27LuogoCarico), 14));
    // The empty accessor ties this field to no record member: nothing in the record fills it or
    // receives its text through this table.
    t.push_back(Field(25, "27", {}, 3));
    t.push_back(Field(26, "29", TESTATA(BolRiq29C), 20).generic("UFFICIUSCITA"));
    t.push_back(Field(27, "30", TESTATA(Bol30Localizzazione), 17));
    // Box A.
    t.push_back(Field(28, "A", TESTATA(BolSezioneDoganale), 6, C).generic("DOGANE"));
    // Field n shows element n - 29 of the office's description.
    t.push_back(Field(29, "A", TESTATA(BolADescrizione[0]), 23));
    t.push_back(Field(30, "A", TESTATA(BolADescrizione[1]), 23));
    t.push_back(Field(31, "A", TESTATA(BolADescrizione[2]), 23));
    t.push_back(Field(32, "A", TESTATA(BolADescrizione[3]), 23));
    // Boxes 1 and 3 to 13.
    t.push_back(Field(33, "1", TESTATA(Bol01Formulario), 3).save(Saved::AsTyped).generic("DICHIARAZIONI"));
    t.push_back(Field(34, "1", TESTATA(Bol01Dichiarazione), 1).save(Saved::AsTyped).generic("FORMULARI").centre());
    t.push_back(Field(35, "1", TESTATA(Bol01Transito), 5).save(Saved::AsTyped).generic("TIPITRANSITO"));
    // Boxes 3 to 6 are text members limited to digits by the key class, so an empty box can be
    // told from one holding 0.
    t.push_back(Field(36, "3", TESTATA(Bol03Casella1), 2, C).trimmed().right());
    t.push_back(Field(37, "3", TESTATA(Bol03Casella2), 2, C).trimmed().right());
    t.push_back(Field(38, "4", TESTATA(Bol04Distinta), 2, C).trimmed().right());
    t.push_back(Field(39, "5", TESTATA(Bol05Articoli), 2, C).trimmed().right());
    t.push_back(Field(40, "6", TESTATA(Bol06TotaleColli), 7, C).trimmed().right());
    t.push_back(Field(41, "7", TESTATA(TestoRiquadro7), 21));
    t.push_back(Field(42, "9", TESTATA(Bol09Descrizione[0]), 35));
    t.push_back(Field(43, "9", TESTATA(Bol09Descrizione[1]), 35));
    t.push_back(Field(44, "9", TESTATA(Bol09Descrizione[2]), 35));
    t.push_back(Field(45, "10", TESTATA(Bol10PPrimaDestinazione), 3).trimmed().generic(kNazioni).centre());
    t.push_back(Field(46, "11", TESTATA(Bol11PTransazione), 3).trimmed().generic(kNazioni).centre());
    // Locked but still saved, unlike the locked box-40 fields of the article table, which are
    // marked as not saved.
    t.push_back(Field(47, "12", TESTATA(Bol12ElementiValore), 14, D).save(Saved::Trimmed).right().lock());
    t.push_back(Field(48, "13", TESTATA(Bol13PAC), 5));
    // Boxes 15 to 17.
    t.push_back(Field(49, "15", TESTATA(Bol15PSpedizione), 18).generic(kNazioni));
    // The short codes of boxes 15 and 17 have members of their own, apart from the 18-character
    // texts in fields 49 and 55. Changing one here does not change the other.
    t.push_back(Field(50, "15 a", TESTATA(Bol15CasellaA), 3).trimmed().generic(kNazioni).centre());
    t.push_back(Field(51, "15 b", TESTATA(Bol15CasellaB), 2).trimmed().centre());
    t.push_back(Field(52, "17 a", TESTATA(Bol17CasellaA), 3).trimmed().generic(kNazioni).centre());
    // Boxes 15 b and 17 b have the same limit, but only this one has a look-up, on the provinces.
    t.push_back(Field(53, "17 b", TESTATA(Bol17CasellaB), 2).trimmed().generic("PROVINCIE").centre());
    t.push_back(Field(54, "16", TESTATA(Bol16POrigine), 18).generic(kNazioni));
    t.push_back(Field(55, "17", TESTATA(Bol17PDestinazione), 18).generic(kNazioni));
    // Boxes 20 to 28.
    t.push_back(Field(56, "20", TESTATA(Bol20ResaCoDice), 3).generic("RESE"));
    t.push_back(Field(57, "20", TESTATA(Bol20ResaLuogo), 30));
    t.push_back(Field(58, "20", TESTATA(Bol20ResaStato), 1, C).show(Shown::Trimmed));
    // The currency is looked up in the same table as the countries, as are the freight currencies
    // below.
    t.push_back(Field(59, "22", TESTATA(Bol22MonetaFatturato), 3).trimmed().generic(kNazioni));
    // The invoice amount and the exchange rate are kept as text: the key class governs what can be
    // typed, but no number accessor converts or formats them as it does for the freight amounts.
    t.push_back(Field(60, "22", TESTATA(Bol22ImportoFatturato), 14, D).trimmed().right());
    t.push_back(Field(61, "23", TESTATA(Bol23Cambio), 8, D).trimmed().right());
    t.push_back(Field(62, "24", TESTATA(Bol24Transazione), 2, C).show(Shown::Trimmed).generic("TRANSAZIONI"));
    t.push_back(Field(63, "28", TESTATA(Bol28Descrizione[0]), 35));
    t.push_back(Field(64, "28", TESTATA(Bol28Descrizione[1]), 35));
    t.push_back(Field(65, "28", TESTATA(Bol28Descrizione[2]), 35));
    // Boxes 48 and 49.
    t.push_back(Field(66, "48", PIEDE(Bol48DilazioniPagamento), 16).own());
    // The one field of box 49 that lives in the header record; the others take theirs from the
    // footer.
    t.push_back(Field(67, "49", TESTATA(BolDFS), 1).show(Shown::AsStored).centre());
    t.push_back(Field(68, "49", PIEDE(Bol49Magazzino), 7).own());
    // Fields 69 to 71 are the parts 0, 1 and 2 of a single stored date, so the three must be read
    // and saved as a group.
    t.push_back(Field(69, "49", DATA_PIEDE(BolScadTI, 0), 2, C));
    t.push_back(Field(70, "49", DATA_PIEDE(BolScadTI, 1), 2, C));
    t.push_back(Field(71, "49", DATA_PIEDE(BolScadTI, 2), 2, C));
    // The second date of box 49 is split in the same way, but its three fields are hidden and have
    // no digit class.
    t.push_back(Field(72, "49", DATA_PIEDE(BolMagazAl, 0), 2).hide());
    t.push_back(Field(73, "49", DATA_PIEDE(BolMagazAl, 1), 2).hide());
    t.push_back(Field(74, "49", DATA_PIEDE(BolMagazAl, 2), 2).hide());
    // The freight strip: masses shown from the article totals, saved into the strip's own.
    t.push_back(Field(75, "34", number([](TipoRecTestata& r) -> auto& { return r.BolTotaleLordo; },
                                       [](TipoRecTestata& r) -> auto& { return r.BolTNLordo; }), 9, D).right());
    // The first accessor is read and the second written: the field shows BolTotaleNetto and saves
    // into BolTNNetto, so saving the header leaves the articles' total as it was.
    t.push_back(Field(76, "34", number([](TipoRecTestata& r) -> auto& { return r.BolTotaleNetto; },
                                       [](TipoRecTestata& r) -> auto& { return r.BolTNNetto; }), 9, D).right());
    t.push_back(Field(77, "35", TESTATA(BolTNAptPt), 8).save(Saved::Trimmed).own());
    t.push_back(Field(78, "35", TESTATA(BolTNAptDs), 8).save(Saved::Trimmed).own());
    // The percentage is read from and saved to the same member, unlike the two masses before it.
    t.push_back(Field(79, "35", NUMERO(BolTNTotPrc), 3).show(NumberShown::PlainPositive).right());
    // Total, extra-EU, national and EU freight: currency and amount.
    for (int k = 0; k < 4; ++k) {
        // The index is copied so that the accessors keep their own value after the loop. Pair k
        // takes fields 80 + 2k and 81 + 2k: k = 1, the extra-EU freight, gives 82 and 83, and k =
        // 3 ends at 87.
        const size_t i = size_t(k);
        t.push_back(Field(80 + 2 * k, "35", text([i](TipoRecTestata& r) -> auto& { return r.MoneteNolo[i]; }), 3)
                        .save(Saved::Trimmed)
                        .generic(kNazioni));
        t.push_back(Field(81 + 2 * k, "35", number([i](TipoRecTestata& r) -> auto& { return r.ImportiNolo[i]; }), 13, D)
                        .show(NumberShown::TwoDecimals)
                        .right());
    }
    // The last two fields carry no box name. On the form they stand far from each other, 88 beside
    // box 48 and 89 at the top of the first column.
    t.push_back(Field(88, QString(), TESTATA(BolEsentN), 12).save(Saved::Trimmed));
    t.push_back(Field(89, QString(), TESTATA(BolNostre), 45));
    // Must follow the last field added, since disponi() reads number and limit from the table.
    disponi(t);
    return t;
}

#undef TESTATA
#undef PIEDE
#undef NUMERO
#undef DATA_PIEDE

}  // namespace

// The footer must be second, because PIEDE and DATA_PIEDE ask for record 1. Passing the records in
// lets a caller use the same table on a header other than the shared one.
Records RecordFimTesta(TipoRecTestata& testata, TipoRecPiede& piede) { return Records(testata, piede); }
Records RecordFimTesta() { return RecordFimTesta(stato::modello.RecTestata, stato::modello.RecPiede); }

// Built at the first call and then shared by all callers as a constant, so a form that needs to
// move or change a field, such as the freight columns, has to do so on its own side.
const FieldTable& TabellaFimTesta() {
    static const FieldTable tabella = crea();
    return tabella;
}
