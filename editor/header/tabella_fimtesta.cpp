/*
 * Describes the header form as data: one table entry for each field, tying a control number to a
 * column or member of the header or footer record, with its length limit, accepted keys, look-up
 * and place on the form. The entries are created first and placed afterwards, because the width of
 * a box comes from its final limit. The table holds no values; it is used together with the pair
 * of records from RecordFimTesta, whose order the entries rely on. It is built once, on the first
 * request, and then shared read-only by its callers.
 */
#include "editor/header/tabella_fimtesta.h"

#include "data/colonne_record.h"
#include "editor/header/campi_testata.h"
#include "data/stato_dati.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"

using namespace vk::fields;

namespace {

using CT = CampoTestata;

// A member of the header, of the footer (boxes 48 and 49 live in its row).
#define TESTATA(membro) text([](TipoRecTestata& r) -> auto& { return r.membro; })

// Key classes in short form for the entries below. Inside disponi the name C means something else:
// the left edge of the third column.
constexpr KeyClass M = KeyClass::Upper;
constexpr KeyClass C = KeyClass::Digits;
constexpr KeyClass D = KeyClass::Decimal;

// Used by the currency fields as well as the country fields: the currencies of boxes 22 and 35 are
// looked up in this same table.
const QString kNazioni = QStringLiteral("NAZIONI");

// Where each field stands: its column's left edge plus an offset, and its row.
struct Posto {
    // The field number, the left edge and a row number; the row becomes a coordinate only through
    // top().
    int campo, x, riga;
};

// Gives each listed field its position, taking the width from the field's limit. Fields are
// matched by number, so neither list has to follow the other's order. A number that is missing
// from the table is passed over without a word, and a field missing from the list gets no position
// here: that is the case of Segnaposto, which is hidden. A new visible field therefore needs a row
// in this list as well as an entry in crea.
void disponi(FieldTable& t) {
    using namespace disegno_testata;
    // This C hides the key class of the same name for the rest of the function.
    const int A = kColonnaA, B = kColonnaB, C = kColonnaC;
    const Posto posti[] = {
        {CT::Nostre, A, 0},
        // Box 2: the number beside the caption, the five lines under it.
        {CT::SpeditorePiva, A + 2700, 1}, {CT::Speditore1, A, 2}, {CT::Speditore2, A, 3}, {CT::Speditore3, A, 4},
        {CT::Speditore4, A, 5}, {CT::Speditore5, A, 6},
        // Box 8: the number after "N.".
        {CT::DestinatarioPiva, A + 2700, 7}, {CT::Destinatario1, A, 8}, {CT::Destinatario2, A, 9},
        {CT::Destinatario3, A, 10}, {CT::Destinatario4, A, 11}, {CT::Destinatario5, A, 12},
        // Box 14: the number, then the kind of representation beside it.
        {CT::DichiarantePiva, A + 1900, 13}, {CT::Dichiarante1, A, 14}, {CT::Dichiarante2, A, 15},
        {CT::Dichiarante3, A, 16},
        {CT::MezzoPartenza, A, 18}, {CT::NazioneMezzoPartenza, A + 3980, 18},
        {CT::MezzoFrontiera, A, 20}, {CT::NazioneMezzoFrontiera, A + 4400, 20},
        {CT::ModoFrontiera, A, 22}, {CT::ModoInterno, A + 1700, 22}, {CT::LuogoCarico, A + 3300, 22},
        {CT::LuogoCaricoCodice, A + 5400, 22},
        {CT::UfficioUscita, A, 25},
        // Box A: the office code, its four description lines beside it.
        {CT::SezioneDoganale, B, 2}, {CT::DescrizioneA1, B + 1000, 2}, {CT::DescrizioneA2, B + 1000, 3},
        {CT::DescrizioneA3, B + 1000, 4}, {CT::DescrizioneA4, B + 1000, 5},
        {CT::Formulario, B, 7}, {CT::Dichiarazione, B + 650, 7}, {CT::Transito, B + 1000, 7},
        {CT::Formulari1, B + 2100, 7}, {CT::Formulari2, B + 2600, 7}, {CT::Distinte, B + 3300, 7},
        {CT::Articoli, B + 4100, 7},
        {CT::TotaleColli, B, 9}, {CT::Riferimento, B + 1500, 9},
        {CT::Riquadro9Riga2, B, 11}, {CT::Riquadro9Riga3, B, 12}, {CT::Riquadro9Riga4, B, 13},
        {CT::PaesePrimaDestinazione, B, 15}, {CT::PaeseTransazione, B + 1900, 15}, {CT::PAC, B + 3500, 15},
        {CT::PaeseSpedizione, B, 17}, {CT::CodicePaeseSpedizione, B + 2900, 17},
        {CT::ProvinciaSpedizione, B + 3700, 17},
        {CT::PaeseOrigine, B, 19}, {CT::PaeseDestinazione, B + 2900, 19},
        {CT::CodicePaeseDestinazione, B, 21}, {CT::ProvinciaDestinazione, B + 800, 21}, {CT::Contenitori, B + 1700, 21},
        {CT::Localizzazione, B + 2500, 21},
        {CT::ElementiValore, C, 1},
        {CT::ResaCodice, C, 3}, {CT::ResaLuogo, C + 650, 3}, {CT::ResaStato, C + 4900, 3},
        {CT::MonetaFatturato, C, 5}, {CT::ImportoFatturato, C + 650, 5}, {CT::Cambio, C + 2900, 5},
        {CT::NaturaTransazione, C, 7},
        {CT::Riquadro28Riga1, C, 9}, {CT::Riquadro28Riga2, C, 10}, {CT::Riquadro28Riga3, C, 11},
        {CT::ContoDebito, C, 13}, {CT::Esenzione407, C + 2600, 13},
        {CT::TipoOperazione, C, 15}, {CT::Deposito, C + 400, 15}, {CT::ScadenzaGiorno, C + 1800, 15},
        {CT::ScadenzaMese, C + 2250, 15}, {CT::ScadenzaAnno, C + 2700, 15},
        {CT::MagazzinoGiorno, C + 3500, 15}, {CT::MagazzinoMese, C + 3950, 15}, {CT::MagazzinoAnno, C + 4400, 15},
        // The freight strip: masses, airports, percentage and total, then
        // the three columns (which the delivery term may move, see the form).
        {CT::MassaLorda, B, 23}, {CT::MassaNetta, B + 1500, 23}, {CT::AeroportoPartenza, B + 3000, 23},
        {CT::AeroportoDestinazione, B + 4350, 23}, {CT::PercentualeNolo, B + 5700, 23},
        {CT::MonetaNoloTotale, B + 6400, 23}, {CT::ImportoNoloTotale, B + 7050, 23},
        {CT::MonetaNoloExtraUe, B, 25}, {CT::ImportoNoloExtraUe, B + 650, 25}, {CT::MonetaNoloNazionale, B + 3300, 25},
        {CT::ImportoNoloNazionale, B + 3950, 25}, {CT::MonetaNoloUe, B + 6600, 25}, {CT::ImportoNoloUe, B + 7250, 25},
    };
    // The width follows maxLength, so raising a limit in crea also widens the box towards its
    // neighbour. The country name of box 15, for instance, starts at B with its code at B + 2900
    // on the same row, and has to end before that.
    for (const Posto& p : posti)
        for (Field& f : t)
            if (f.number == p.campo) f.at(p.x, top(p.riga), larghezza(f.maxLength), kRiga);
}

// Creates the entries box by box. campo takes the limit from the column, and a later limit()
// replaces it for this form. Entries on ColonneTestata use the first record of RecordFimTesta;
// those on ColonnePiede pass a final 1, the position of the footer in that pair. Without it they
// would be looked for in the header record.
FieldTable crea() {
    FieldTable t;
    // Has no binding, so nothing is loaded into it or saved from it through the table.
    t.push_back(Field(CT::Segnaposto, QString(), {}, 2).hide());
    // Box 2: the sender.
    t.push_back(colonne::campo(CT::SpeditorePiva, "2", ColonneTestata(), "Bol02SpeditorePiva").save(Saved::Trimmed)
            .own());
    t.push_back(colonne::campo(CT::Speditore1, "2", ColonneTestata(), "Bol02Speditore1"));
    t.push_back(colonne::campo(CT::Speditore2, "2", ColonneTestata(), "Bol02Speditore2"));
    t.push_back(colonne::campo(CT::Speditore3, "2", ColonneTestata(), "Bol02Speditore3"));
    t.push_back(colonne::campo(CT::Speditore4, "2", ColonneTestata(), "Bol02Speditore4"));
    t.push_back(colonne::campo(CT::Speditore5, "2", ColonneTestata(), "Bol02Speditore5"));
    // Box 8: the consignee.
    t.push_back(colonne::campo(CT::DestinatarioPiva, "8", ColonneTestata(), "Bol08DestinatarioPiva").limit(19)
            .trimmed().own());
    // The consignee's look-up can be opened from this first line as well as from the number, while
    // the sender has it on the number only.
    t.push_back(colonne::campo(CT::Destinatario1, "8", ColonneTestata(), "Bol08Destinatario1").own());
    t.push_back(colonne::campo(CT::Destinatario2, "8", ColonneTestata(), "Bol08Destinatario2"));
    t.push_back(colonne::campo(CT::Destinatario3, "8", ColonneTestata(), "Bol08Destinatario3"));
    t.push_back(colonne::campo(CT::Destinatario4, "8", ColonneTestata(), "Bol08Destinatario4"));
    t.push_back(colonne::campo(CT::Destinatario5, "8", ColonneTestata(), "Bol08Destinatario5"));
    // Box 14: the declarant.
    t.push_back(colonne::campo(CT::DichiarantePiva, "14", ColonneTestata(), "Bol14DichiarantePiva").trimmed());
    t.push_back(colonne::campo(CT::Dichiarante1, "14", ColonneTestata(), "Bol14Dichiarante1").limit(35));
    t.push_back(colonne::campo(CT::Dichiarante2, "14", ColonneTestata(), "Bol14Dichiarante2"));
    t.push_back(colonne::campo(CT::Dichiarante3, "14", ColonneTestata(), "Bol14Dichiarante3"));
    // Boxes 18 to 30.
    t.push_back(colonne::campo(CT::MezzoPartenza, "18", ColonneTestata(), "Bol18MezzoPartenza"));
    t.push_back(colonne::campo(CT::NazioneMezzoPartenza, "18", ColonneTestata(), "Bol18Nazione").trimmed()
            .generic(kNazioni));
    t.push_back(colonne::campo(CT::Contenitori, "19", ColonneTestata(), "Bol19Ctr", C).centre());
    t.push_back(colonne::campo(CT::MezzoFrontiera, "21", ColonneTestata(), "Bol21MezzoFrontiera"));
    t.push_back(colonne::campo(CT::NazioneMezzoFrontiera, "21", ColonneTestata(), "Bol21Nazione").trimmed()
            .generic(kNazioni));
    t.push_back(colonne::campo(CT::ModoFrontiera, "25", ColonneTestata(), "Bol25TrasportoFrontiera", C)
            .generic("TIPIMEZZO").centre());
    t.push_back(colonne::campo(CT::ModoInterno, "26", ColonneTestata(), "Bol26TrasportoInterno", C)
            .generic("TIPIMEZZO").centre());
    t.push_back(colonne::campo(CT::LuogoCarico, "27", ColonneTestata(), "Bol27LuogoCarico").limit(14));
    // The empty binding ties this box to no record member: its text has to be set by the form, and
    // the table does not save it. With no column to take a limit from, the 3 is given here.
    t.push_back(Field(CT::LuogoCaricoCodice, "27", {}, 3));
    t.push_back(colonne::campo(CT::UfficioUscita, "29", ColonneTestata(), "BolRiq29C").generic("UFFICIUSCITA"));
    t.push_back(colonne::campo(CT::Localizzazione, "30", ColonneTestata(), "Bol30Localizzazione"));
    // Box A.
    t.push_back(colonne::campo(CT::SezioneDoganale, "A", ColonneTestata(), "BolSezioneDoganale", C).generic("DOGANE"));
    t.push_back(colonne::campo(CT::DescrizioneA1, "A", ColonneTestata(), "BolADescrizione1"));
    t.push_back(colonne::campo(CT::DescrizioneA2, "A", ColonneTestata(), "BolADescrizione2"));
    t.push_back(colonne::campo(CT::DescrizioneA3, "A", ColonneTestata(), "BolADescrizione3"));
    t.push_back(colonne::campo(CT::DescrizioneA4, "A", ColonneTestata(), "BolADescrizione4"));
    // Boxes 1 and 3 to 13.
    t.push_back(colonne::campo(CT::Formulario, "1", ColonneTestata(), "Bol01Formulario").save(Saved::AsTyped)
            .generic("DICHIARAZIONI"));
    t.push_back(colonne::campo(CT::Dichiarazione, "1", ColonneTestata(), "Bol01Dichiarazione").save(Saved::AsTyped)
            .generic("FORMULARI").centre());
    t.push_back(colonne::campo(CT::Transito, "1", ColonneTestata(), "Bol01Transito").save(Saved::AsTyped)
            .generic("TIPITRANSITO"));
    // AggiornaTotaliTestata writes both sheet boxes again from the record after other forms have
    // changed it; for a cumulative model it puts the blank text there in place of the numbers.
    t.push_back(colonne::campo(CT::Formulari1, "3", ColonneTestata(), "Bol03Casella1", C).trimmed().right());
    t.push_back(colonne::campo(CT::Formulari2, "3", ColonneTestata(), "Bol03Casella2", C).trimmed().right());
    t.push_back(colonne::campo(CT::Distinte, "4", ColonneTestata(), "Bol04Distinta", C).limit(2).trimmed().right());
    // Two digits, so counts up to 99 fit. On a cumulative model AggiornaTotaliTestata shows the
    // count passed to it here, not the record's own total.
    t.push_back(colonne::campo(CT::Articoli, "5", ColonneTestata(), "Bol05Articoli", C).limit(2).trimmed().right());
    t.push_back(colonne::campo(CT::TotaleColli, "6", ColonneTestata(), "Bol06TotaleColli", C).limit(7).trimmed()
            .right());
    // Bound straight to a member instead of a column, so the limit of 21 is written by hand. The
    // macro's lambda returns a reference, which gives access to the member itself and not to a
    // copy.
    t.push_back(Field(CT::Riferimento, "7", TESTATA(TestoRiquadro7), 21));
    t.push_back(colonne::campo(CT::Riquadro9Riga2, "9", ColonneTestata(), "Bol09Descrizione2"));
    t.push_back(colonne::campo(CT::Riquadro9Riga3, "9", ColonneTestata(), "Bol09Descrizione3"));
    t.push_back(colonne::campo(CT::Riquadro9Riga4, "9", ColonneTestata(), "Bol09Descrizione4"));
    t.push_back(colonne::campo(CT::PaesePrimaDestinazione, "10", ColonneTestata(), "Bol10PPrimaDestinazione")
            .trimmed().generic(kNazioni).centre());
    t.push_back(colonne::campo(CT::PaeseTransazione, "11", ColonneTestata(), "Bol11PTransazione").trimmed()
            .generic(kNazioni).centre());
    // AggiornaTotaliTestata fills this box from the header record with two decimals, and a value
    // that is missing there appears as zero.
    t.push_back(colonne::campo(CT::ElementiValore, "12", ColonneTestata(), "Bol12ElementiValore", D).limit(14)
            .save(Saved::Trimmed).right().lock());
    t.push_back(colonne::campo(CT::PAC, "13", ColonneTestata(), "Bol13PAC").limit(5));
    // Boxes 15 to 17.
    t.push_back(colonne::campo(CT::PaeseSpedizione, "15", ColonneTestata(), "Bol15PSpedizione").limit(18)
            .generic(kNazioni));
    t.push_back(colonne::campo(CT::CodicePaeseSpedizione, "15 a", ColonneTestata(), "Bol15CasellaA").trimmed()
            .generic(kNazioni).centre());
    t.push_back(colonne::campo(CT::ProvinciaSpedizione, "15 b", ColonneTestata(), "Bol15CasellaB").trimmed().centre());
    t.push_back(colonne::campo(CT::CodicePaeseDestinazione, "17 a", ColonneTestata(), "Bol17CasellaA").trimmed()
            .generic(kNazioni).centre());
    // Unlike the province of box 15 b, this one has a look-up.
    t.push_back(colonne::campo(CT::ProvinciaDestinazione, "17 b", ColonneTestata(), "Bol17CasellaB").trimmed()
            .generic("PROVINCIE").centre());
    t.push_back(colonne::campo(CT::PaeseOrigine, "16", ColonneTestata(), "Bol16POrigine").limit(18).generic(kNazioni));
    t.push_back(colonne::campo(CT::PaeseDestinazione, "17", ColonneTestata(), "Bol17PDestinazione").limit(18)
            .generic(kNazioni));
    // Boxes 20 to 28.
    t.push_back(colonne::campo(CT::ResaCodice, "20", ColonneTestata(), "Bol20ResaCoDice").generic("RESE"));
    t.push_back(colonne::campo(CT::ResaLuogo, "20", ColonneTestata(), "Bol20ResaLuogo").limit(30));
    t.push_back(colonne::campo(CT::ResaStato, "20", ColonneTestata(), "Bol20ResaStato", C).limit(1)
            .show(Shown::Trimmed));
    // A blank currency does not stay blank: AggiornaTotaliTestata sets it in the record to the
    // currency held in the settings, then shows it.
    t.push_back(colonne::campo(CT::MonetaFatturato, "22", ColonneTestata(), "Bol22MonetaFatturato").trimmed()
            .generic(kNazioni));
    t.push_back(colonne::campo(CT::ImportoFatturato, "22", ColonneTestata(), "Bol22ImportoFatturato", D).limit(14)
            .trimmed().right());
    // Left empty by AggiornaTotaliTestata when the invoice is in the settings' own currency or the
    // stored rate is 0 or less, so an empty box does not mean that the record holds no rate.
    t.push_back(colonne::campo(CT::Cambio, "23", ColonneTestata(), "Bol23Cambio", D).limit(8).trimmed().right());
    t.push_back(Field(CT::NaturaTransazione, "24", TESTATA(Bol24Transazione), 2, C).show(Shown::Trimmed)
            .generic("TRANSAZIONI"));
    t.push_back(colonne::campo(CT::Riquadro28Riga1, "28", ColonneTestata(), "Bol28Descrizione1"));
    t.push_back(colonne::campo(CT::Riquadro28Riga2, "28", ColonneTestata(), "Bol28Descrizione2"));
    t.push_back(colonne::campo(CT::Riquadro28Riga3, "28", ColonneTestata(), "Bol28Descrizione3"));
    // Boxes 48 and 49.
    t.push_back(colonne::campo(CT::ContoDebito, "48", ColonnePiede(), "Bol48DilazioniPagamento", M, 1).limit(16).own());
    // The one entry of box 49 that lives in the header record, so it takes no index. TestiDatiPS
    // reads the same member and fills its labels only when it is "S".
    t.push_back(colonne::campo(CT::TipoOperazione, "49", ColonneTestata(), "BolDFS").show(Shown::AsStored).centre());
    t.push_back(colonne::campo(CT::Deposito, "49", ColonnePiede(), "Bol49Magazzino", M, 1).limit(7).own());
    // One date column is spread over three boxes: parts 0, 1 and 2 are its day, month and year.
    // The three entries must name the same column and differ only in the part.
    t.push_back(colonne::campoData(CT::ScadenzaGiorno, "49", ColonnePiede(), "BolScadTI", 0, C, 1));
    t.push_back(colonne::campoData(CT::ScadenzaMese, "49", ColonnePiede(), "BolScadTI", 1, C, 1));
    t.push_back(colonne::campoData(CT::ScadenzaAnno, "49", ColonnePiede(), "BolScadTI", 2, C, 1));
    // Hidden from the start but still placed by disponi, so the form can show these three without
    // working out a position.
    t.push_back(colonne::campoData(CT::MagazzinoGiorno, "49", ColonnePiede(), "BolMagazAl", 0, M, 1).hide());
    t.push_back(colonne::campoData(CT::MagazzinoMese, "49", ColonnePiede(), "BolMagazAl", 1, M, 1).hide());
    t.push_back(colonne::campoData(CT::MagazzinoAnno, "49", ColonnePiede(), "BolMagazAl", 2, M, 1).hide());
    // The freight strip: masses shown from the article totals, saved into the strip's own.
    auto massa = [&t](int n, const char* colonna, double TipoRecTestata::*totale) {
        // The column gives the entry its saving side, the strip's own mass; only the reading side
        // is replaced below.
        Field f = colonne::campo(n, "34", ColonneTestata(), colonna, D).limit(9).right();
        // Reads the article total in place of the strip's column, so the box opens on the current
        // total and saving copies what it shows into the strip. The member pointer is captured by
        // value because the lambda lives on in the static table after crea has returned; a
        // captured reference would dangle.
        f.binding.number = [totale](const Records& r) { return r.get<TipoRecTestata>().*totale; };
        t.push_back(f);
    };
    massa(CT::MassaLorda, "BolTNLordo", &TipoRecTestata::BolTotaleLordo);
    massa(CT::MassaNetta, "BolTNNetto", &TipoRecTestata::BolTotaleNetto);
    // Leaving either airport field brings in the percentage stored for the pair, through
    // LeggiPercentualeNolo, which reads both texts.
    t.push_back(colonne::campo(CT::AeroportoPartenza, "35", ColonneTestata(), "BolTNAptPt").save(Saved::Trimmed).own());
    t.push_back(colonne::campo(CT::AeroportoDestinazione, "35", ColonneTestata(), "BolTNAptDs").save(Saved::Trimmed)
            .own());
    // This binding keeps the percentage with the declaration; SalvaPercentualeNolo separately
    // stores it for the airport pair. Three characters are enough for 100, and
    // LeggiPercentualeNolo cuts its text to the same length.
    t.push_back(colonne::campo(CT::PercentualeNolo, "35", ColonneTestata(), "BolTNTotPrc", M).limit(3)
            .show(NumberShown::PlainPositive).right());
    // Total, extra-EU, national and EU freight: currency and amount.
    const char* const nolo[4][2] = {
        {"BolTNTotMon", "BolTNTotImp"}, {"BolTNExtMon", "BolTNExtImp"}, {"BolTNItaMon", "BolTNItaImp"}, {"BolTNCeeMon", "BolTNCeeImp"}};
    // Field numbers go in pairs, currency then amount, so the rows of nolo must stay in the order
    // of the numbers: k = 0 gives 80 and 81, the total, and k = 3 gives 86 and 87, the EU column.
    // Swapping two rows would save one column's freight into another's.
    for (int k = 0; k < 4; ++k) {
        t.push_back(colonne::campo(CT::MonetaNoloTotale + 2 * k, "35", ColonneTestata(), nolo[k][0])
                .save(Saved::Trimmed).generic(kNazioni));
        t.push_back(colonne::campo(CT::ImportoNoloTotale + 2 * k, "35", ColonneTestata(), nolo[k][1], D).limit(13)
                .show(NumberShown::TwoDecimals).right());
    }
    // An empty box name: this entry and the next belong to no numbered box.
    t.push_back(colonne::campo(CT::Esenzione407, QString(), ColonneTestata(), "BolEsentN").save(Saved::Trimmed));
    t.push_back(colonne::campo(CT::Nostre, QString(), ColonneTestata(), "BolNostre"));
    // Has to stay last: an entry added after it would get no position, and a limit changed after
    // it would not reach the width.
    disponi(t);
    return t;
}

#undef TESTATA

}  // namespace

// The header goes first and the footer second. Swapping them would break the entries that select
// the footer by index 1.
Records RecordFimTesta(TipoRecTestata& testata, TipoRecPiede& piede) { return Records(testata, piede); }
// Names the records of the open model at the time of the call.
Records RecordFimTesta() { return RecordFimTesta(stato::modello.RecTestata, stato::modello.RecPiede); }

// The table is built on the first call and the same object is returned afterwards. It is const and
// shared, so what a form changes for one declaration, such as moved freight columns or shown
// dates, belongs in the form's own fields.
const FieldTable& TabellaFimTesta() {
    static const FieldTable tabella = crea();
    return tabella;
}
