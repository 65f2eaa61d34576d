#include "editor/header/tabella_fimtesta.h"

#include "data/colonne_record.h"
#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"

using namespace vk::fields;

namespace {

// A member of the header, of the footer (boxes 48 and 49 live in its row).
#define TESTATA(membro) text([](TipoRecTestata& r) -> auto& { return r.membro; })

constexpr KeyClass M = KeyClass::Upper;
constexpr KeyClass C = KeyClass::Digits;
constexpr KeyClass D = KeyClass::Decimal;

const QString kNazioni = QStringLiteral("NAZIONI");

// Where each field stands: its column's left edge plus an offset, and its row.
struct Posto {
    int campo, x, riga;
};

void disponi(FieldTable& t) {
    using namespace disegno_testata;
    const int A = kColonnaA, B = kColonnaB, C = kColonnaC;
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
    for (const Posto& p : posti)
        for (Field& f : t)
            if (f.number == p.campo) f.at(p.x, top(p.riga), larghezza(f.maxLength), kRiga);
}

FieldTable crea() {
    FieldTable t;
    t.push_back(Field(0, QString(), {}, 2).hide());
    // Box 2: the sender.
    t.push_back(colonne::campo(1, "2", ColonneTestata(), "Bol02SpeditorePiva").save(Saved::Trimmed).own());
    t.push_back(colonne::campo(2, "2", ColonneTestata(), "Bol02Speditore1"));
    t.push_back(colonne::campo(3, "2", ColonneTestata(), "Bol02Speditore2"));
    t.push_back(colonne::campo(4, "2", ColonneTestata(), "Bol02Speditore3"));
    t.push_back(colonne::campo(5, "2", ColonneTestata(), "Bol02Speditore4"));
    t.push_back(colonne::campo(6, "2", ColonneTestata(), "Bol02Speditore5"));
    // Box 8: the consignee.
    t.push_back(colonne::campo(7, "8", ColonneTestata(), "Bol08DestinatarioPiva").limit(19).trimmed().own());
    t.push_back(colonne::campo(8, "8", ColonneTestata(), "Bol08Destinatario1").own());
    t.push_back(colonne::campo(9, "8", ColonneTestata(), "Bol08Destinatario2"));
    t.push_back(colonne::campo(10, "8", ColonneTestata(), "Bol08Destinatario3"));
    t.push_back(colonne::campo(11, "8", ColonneTestata(), "Bol08Destinatario4"));
    t.push_back(colonne::campo(12, "8", ColonneTestata(), "Bol08Destinatario5"));
    // Box 14: the declarant.
    t.push_back(colonne::campo(13, "14", ColonneTestata(), "Bol14DichiarantePiva").trimmed());
    t.push_back(colonne::campo(14, "14", ColonneTestata(), "Bol14Dichiarante1").limit(35));
    t.push_back(colonne::campo(15, "14", ColonneTestata(), "Bol14Dichiarante2"));
    t.push_back(colonne::campo(16, "14", ColonneTestata(), "Bol14Dichiarante3"));
    // Boxes 18 to 30.
    t.push_back(colonne::campo(17, "18", ColonneTestata(), "Bol18MezzoPartenza"));
    t.push_back(colonne::campo(18, "18", ColonneTestata(), "Bol18Nazione").trimmed().generic(kNazioni));
    t.push_back(colonne::campo(19, "19", ColonneTestata(), "Bol19Ctr", C).centre());
    t.push_back(colonne::campo(20, "21", ColonneTestata(), "Bol21MezzoFrontiera"));
    t.push_back(colonne::campo(21, "21", ColonneTestata(), "Bol21Nazione").trimmed().generic(kNazioni));
    t.push_back(colonne::campo(22, "25", ColonneTestata(), "Bol25TrasportoFrontiera", C).generic("TIPIMEZZO").centre());
    t.push_back(colonne::campo(23, "26", ColonneTestata(), "Bol26TrasportoInterno", C).generic("TIPIMEZZO").centre());
    t.push_back(colonne::campo(24, "27", ColonneTestata(), "Bol27LuogoCarico").limit(14));
    t.push_back(Field(25, "27", {}, 3));
    t.push_back(colonne::campo(26, "29", ColonneTestata(), "BolRiq29C").generic("UFFICIUSCITA"));
    t.push_back(colonne::campo(27, "30", ColonneTestata(), "Bol30Localizzazione"));
    // Box A.
    t.push_back(colonne::campo(28, "A", ColonneTestata(), "BolSezioneDoganale", C).generic("DOGANE"));
    t.push_back(colonne::campo(29, "A", ColonneTestata(), "BolADescrizione1"));
    t.push_back(colonne::campo(30, "A", ColonneTestata(), "BolADescrizione2"));
    t.push_back(colonne::campo(31, "A", ColonneTestata(), "BolADescrizione3"));
    t.push_back(colonne::campo(32, "A", ColonneTestata(), "BolADescrizione4"));
    // Boxes 1 and 3 to 13.
    t.push_back(colonne::campo(33, "1", ColonneTestata(), "Bol01Formulario").save(Saved::AsTyped).generic("DICHIARAZIONI"));
    t.push_back(colonne::campo(34, "1", ColonneTestata(), "Bol01Dichiarazione").save(Saved::AsTyped).generic("FORMULARI").centre());
    t.push_back(colonne::campo(35, "1", ColonneTestata(), "Bol01Transito").save(Saved::AsTyped).generic("TIPITRANSITO"));
    t.push_back(colonne::campo(36, "3", ColonneTestata(), "Bol03Casella1", C).trimmed().right());
    t.push_back(colonne::campo(37, "3", ColonneTestata(), "Bol03Casella2", C).trimmed().right());
    t.push_back(colonne::campo(38, "4", ColonneTestata(), "Bol04Distinta", C).limit(2).trimmed().right());
    t.push_back(colonne::campo(39, "5", ColonneTestata(), "Bol05Articoli", C).limit(2).trimmed().right());
    t.push_back(colonne::campo(40, "6", ColonneTestata(), "Bol06TotaleColli", C).limit(7).trimmed().right());
    t.push_back(Field(41, "7", TESTATA(TestoRiquadro7), 21));
    t.push_back(colonne::campo(42, "9", ColonneTestata(), "Bol09Descrizione2"));
    t.push_back(colonne::campo(43, "9", ColonneTestata(), "Bol09Descrizione3"));
    t.push_back(colonne::campo(44, "9", ColonneTestata(), "Bol09Descrizione4"));
    t.push_back(colonne::campo(45, "10", ColonneTestata(), "Bol10PPrimaDestinazione").trimmed().generic(kNazioni).centre());
    t.push_back(colonne::campo(46, "11", ColonneTestata(), "Bol11PTransazione").trimmed().generic(kNazioni).centre());
    t.push_back(colonne::campo(47, "12", ColonneTestata(), "Bol12ElementiValore", D).limit(14).save(Saved::Trimmed).right().lock());
    t.push_back(colonne::campo(48, "13", ColonneTestata(), "Bol13PAC").limit(5));
    // Boxes 15 to 17.
    t.push_back(colonne::campo(49, "15", ColonneTestata(), "Bol15PSpedizione").limit(18).generic(kNazioni));
    t.push_back(colonne::campo(50, "15 a", ColonneTestata(), "Bol15CasellaA").trimmed().generic(kNazioni).centre());
    t.push_back(colonne::campo(51, "15 b", ColonneTestata(), "Bol15CasellaB").trimmed().centre());
    t.push_back(colonne::campo(52, "17 a", ColonneTestata(), "Bol17CasellaA").trimmed().generic(kNazioni).centre());
    t.push_back(colonne::campo(53, "17 b", ColonneTestata(), "Bol17CasellaB").trimmed().generic("PROVINCIE").centre());
    t.push_back(colonne::campo(54, "16", ColonneTestata(), "Bol16POrigine").limit(18).generic(kNazioni));
    t.push_back(colonne::campo(55, "17", ColonneTestata(), "Bol17PDestinazione").limit(18).generic(kNazioni));
    // Boxes 20 to 28.
    t.push_back(colonne::campo(56, "20", ColonneTestata(), "Bol20ResaCoDice").generic("RESE"));
    t.push_back(colonne::campo(57, "20", ColonneTestata(), "Bol20ResaLuogo").limit(30));
    t.push_back(colonne::campo(58, "20", ColonneTestata(), "Bol20ResaStato", C).limit(1).show(Shown::Trimmed));
    t.push_back(colonne::campo(59, "22", ColonneTestata(), "Bol22MonetaFatturato").trimmed().generic(kNazioni));
    t.push_back(colonne::campo(60, "22", ColonneTestata(), "Bol22ImportoFatturato", D).limit(14).trimmed().right());
    t.push_back(colonne::campo(61, "23", ColonneTestata(), "Bol23Cambio", D).limit(8).trimmed().right());
    t.push_back(Field(62, "24", TESTATA(Bol24Transazione), 2, C).show(Shown::Trimmed).generic("TRANSAZIONI"));
    t.push_back(colonne::campo(63, "28", ColonneTestata(), "Bol28Descrizione1"));
    t.push_back(colonne::campo(64, "28", ColonneTestata(), "Bol28Descrizione2"));
    t.push_back(colonne::campo(65, "28", ColonneTestata(), "Bol28Descrizione3"));
    // Boxes 48 and 49.
    t.push_back(colonne::campo(66, "48", ColonnePiede(), "Bol48DilazioniPagamento", M, 1).limit(16).own());
    t.push_back(colonne::campo(67, "49", ColonneTestata(), "BolDFS").show(Shown::AsStored).centre());
    t.push_back(colonne::campo(68, "49", ColonnePiede(), "Bol49Magazzino", M, 1).limit(7).own());
    t.push_back(colonne::campoData(69, "49", ColonnePiede(), "BolScadTI", 0, C, 1));
    t.push_back(colonne::campoData(70, "49", ColonnePiede(), "BolScadTI", 1, C, 1));
    t.push_back(colonne::campoData(71, "49", ColonnePiede(), "BolScadTI", 2, C, 1));
    t.push_back(colonne::campoData(72, "49", ColonnePiede(), "BolMagazAl", 0, M, 1).hide());
    t.push_back(colonne::campoData(73, "49", ColonnePiede(), "BolMagazAl", 1, M, 1).hide());
    t.push_back(colonne::campoData(74, "49", ColonnePiede(), "BolMagazAl", 2, M, 1).hide());
    // The freight strip: masses shown from the article totals, saved into the strip's own.
    auto massa = [&t](int n, const char* colonna, double TipoRecTestata::*totale) {
        Field f = colonne::campo(n, "34", ColonneTestata(), colonna, D).limit(9).right();
        f.binding.number = [totale](const Records& r) { return r.get<TipoRecTestata>().*totale; };
        t.push_back(f);
    };
    massa(75, "BolTNLordo", &TipoRecTestata::BolTotaleLordo);
    massa(76, "BolTNNetto", &TipoRecTestata::BolTotaleNetto);
    t.push_back(colonne::campo(77, "35", ColonneTestata(), "BolTNAptPt").save(Saved::Trimmed).own());
    t.push_back(colonne::campo(78, "35", ColonneTestata(), "BolTNAptDs").save(Saved::Trimmed).own());
    t.push_back(colonne::campo(79, "35", ColonneTestata(), "BolTNTotPrc", M).limit(3).show(NumberShown::PlainPositive).right());
    // Total, extra-EU, national and EU freight: currency and amount.
    const char* const nolo[4][2] = {
        {"BolTNTotMon", "BolTNTotImp"}, {"BolTNExtMon", "BolTNExtImp"}, {"BolTNItaMon", "BolTNItaImp"}, {"BolTNCeeMon", "BolTNCeeImp"}};
    for (int k = 0; k < 4; ++k) {
        t.push_back(colonne::campo(80 + 2 * k, "35", ColonneTestata(), nolo[k][0]).save(Saved::Trimmed).generic(kNazioni));
        t.push_back(colonne::campo(81 + 2 * k, "35", ColonneTestata(), nolo[k][1], D).limit(13).show(NumberShown::TwoDecimals).right());
    }
    t.push_back(colonne::campo(88, QString(), ColonneTestata(), "BolEsentN").save(Saved::Trimmed));
    t.push_back(colonne::campo(89, QString(), ColonneTestata(), "BolNostre"));
    disponi(t);
    return t;
}

#undef TESTATA

}  // namespace

Records RecordFimTesta(TipoRecTestata& testata, TipoRecPiede& piede) { return Records(testata, piede); }
Records RecordFimTesta() { return RecordFimTesta(stato::modello.RecTestata, stato::modello.RecPiede); }

const FieldTable& TabellaFimTesta() {
    static const FieldTable tabella = crea();
    return tabella;
}
