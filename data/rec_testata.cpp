/*
 * Moves a model's header between its ModelloBase row and TipoRecTestata through one list of
 * columns, which crea builds and ColonneTestata keeps for the whole run. On a load,
 * TestataDaTabella lets the list fill the plain members, then reads the remaining columns by hand
 * and derives further members from what has just been read, so its order matters. On a save,
 * TestataInTabella gathers the values that come from outside the record, by the positions of the
 * enum Fuori, and the list writes them together with the members. The declared totals travel apart
 * from the record: TotaliDichiaratiDaTabella reads them and ScritturaTestata brings them back to
 * the save.
 */
#include "data/rec_testata.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/colonne_record.h"
#include "platform/db/recordset.h"

#include <algorithm>

namespace {

// Joins a name and a number with no separator: "BolDocDes" and 1 give BolDocDes1. The number is
// the column's, not the array's index, so callers add 1, or 2 where the first line has a member of
// its own.
QString colonna(const char* nome, int numero) { return QLatin1String(nome) + QString::number(numero); }

// The row index here is also the index into MoneteNolo and ImportiNolo (total, extra-EU, national,
// EU): reordering one without the others would put amounts under the wrong heading.
const char* const kColonneNolo[4][2] = {
    {"BolTNTotMon", "BolTNTotImp"},
    {"BolTNExtMon", "BolTNExtImp"},
    {"BolTNItaMon", "BolTNItaImp"},
    {"BolTNCeeMon", "BolTNCeeImp"},
};

// Gives an invalid QVariant when the column yields no value, so that the result can go straight
// into NullStringa or NullNumero. Members read this way are overwritten with a default, whereas
// leggi leaves them as they were.
QVariant campo(const vk::db::Recordset& rs, const QString& nome) {
    const auto v = colonne::valore(rs, nome);
    return v ? *v : QVariant();
}

// The leading whole number of a text (0 when it has none), as a number
// typed into a box reads.
long numeroIniziale(const QString& testo) {
    // Only digits count, after outer blanks are dropped: " 12 bis" gives 12, while "-5" and "n. 5"
    // give 0 because they do not open with a digit. The result is therefore never negative.
    const QString t = testo.trimmed();
    int fine = 0;
    while (fine < t.size() && t.at(fine).isDigit()) ++fine;
    // toLong also gives 0 when the digits do not fit in a long.
    return fine == 0 ? 0 : t.left(fine).toLong();
}

using T = TipoRecTestata;

// The values the save writes from outside the record, in the order
// TestataInTabella gives them.
enum Fuori { kChiave, kFlusso, kDichiarante, kDataDichiarazione, kFattura, kTotaleArticoli, kTotaleColli, kTotaleLordo,
             // These are indexes into the list of values, from 0 (kChiave) to 11 (kTotaleNolo); a
             // new one needs its entry at the same place in `valori`.
             kTotaleNetto, kTotaleSecondaUnita, kTotaleFattura, kTotaleNolo };

// The member, reached from the record; a value written, computed from it.
#define MEMBRO(espr) [](T & t) -> auto& { return t.espr; }
// The stated QVariant return type gives every rule the same result type, whatever the expression
// yields. MEMBRO returns a reference instead, because the load writes through it.
#define VALORE(espr) [](const T& t) -> QVariant { (void)t; return colonne::comeValore(espr); }

// The header's columns in the order the save writes them, so that the load,
// the save and the header form go through one list. A plain column (the same
// name in the row and in the record, read as it is and written as it is) is
// `semplice`; a column the save writes in its own way has its rule, and the
// load reads those columns, if at all, on its own, and so it does the
// columns the save never writes.
colonne::Colonne<T> crea() {
    using namespace colonne;
    // The order of the insertions below is the order of the save, which stops at its first
    // failure: it decides which column gets reported when several would fail.
    Colonne<T> c{QStringLiteral("ModelloBase"), {}};
    auto& l = c.elenco;
    // An `esterna` column has no member: it names only the position of its value among those the
    // save is given.
    l.push_back(esterna<T>(QStringLiteral("BolKey"), kChiave));
    l.push_back(esterna<T>(QStringLiteral("BolImEx"), kFlusso));
    l.push_back(esterna<T>(QStringLiteral("BolDichiarante"), kDichiarante));
    l.push_back(esterna<T>(QStringLiteral("BolDataDichiarazione"), kDataDichiarazione));
    l.push_back(semplice<T>(QStringLiteral("BolDataAccettazione"), MEMBRO(BolDataAccettazione)));
    // Columns that other programs keep: written back as they were loaded.
    l.push_back(semplice<T>(QStringLiteral("BolDataLimite"), MEMBRO(BolDataLimite)));
    l.push_back(semplice<T>(QStringLiteral("BolGiorniLimite"), MEMBRO(BolGiorniLimite)));
    l.push_back(semplice<T>(QStringLiteral("BolSezioneDoganale"), MEMBRO(BolSezioneDoganale)));
    l.push_back(semplice<T>(QStringLiteral("BolRiqSemplificata"), MEMBRO(BolRiqSemplificata)));
    l.push_back(semplice<T>(QStringLiteral("BolPreavviso"), MEMBRO(BolPreavviso)));
    l.push_back(semplice<T>(QStringLiteral("BolDFS"), MEMBRO(BolDFS)));
    // Read after the declaration type, which sets it first.
    l.push_back(aParte<T>(QStringLiteral("BolSeriePS"), MEMBRO(BolSeriePS), VALORE(t.BolSeriePS)));
    l.push_back(semplice<T>(QStringLiteral("BolNumeroPS"), MEMBRO(BolNumeroPS)));
    l.push_back(semplice<T>(QStringLiteral("BolDataPS"), MEMBRO(BolDataPS)));
    l.push_back(semplice<T>(QStringLiteral("BolDestinatarioPS"), MEMBRO(BolDestinatarioPS)));
    l.push_back(semplice<T>(QStringLiteral("BolScaricoPS"), MEMBRO(BolScaricoPS)));
    l.push_back(semplice<T>(QStringLiteral("BolAWB1"), MEMBRO(BolAWB1)));
    l.push_back(semplice<T>(QStringLiteral("BolAWB2"), MEMBRO(BolAWB2)));
    l.push_back(semplice<T>(QStringLiteral("BolAWB3"), MEMBRO(BolAWB3)));
    // A blank flag is written as "N", but the record itself is not touched: a member holding ""
    // stays so until the row is loaded again, when it becomes "N".
    l.push_back(aParte<T>(QStringLiteral("BolCumulativa"), MEMBRO(BolCumulativa),
                          VALORE(t.BolCumulativa.trimmed().isEmpty() ? QStringLiteral("N") : t.BolCumulativa)));
    l.push_back(semplice<T>(QStringLiteral("BolDistinta"), MEMBRO(BolDistinta)));
    l.push_back(semplice<T>(QStringLiteral("BolDocCod"), MEMBRO(BolDocCod)));
    // The index is captured by value, here and in the loops below, because the lambdas stay in the
    // list long after the loop variable is gone.
    for (size_t i = 0; i < 4; ++i)
        l.push_back(aParte<T>(colonna("BolDocDes", int(i) + 1), [i](T& t) -> auto& { return t.BolDocDes[i]; },
                              [i](const T& t) -> QVariant {
                                  // Without a document code the four descriptions are written as
                                  // one space, so that text left in the record from an earlier
                                  // code does not reach the row.
                                  return t.BolDocCod.trimmed().isEmpty() ? QStringLiteral(" ") : t.BolDocDes[i];
                              }));
    l.push_back(semplice<T>(QStringLiteral("BolCFPI1"), MEMBRO(BolCFPI1)));
    l.push_back(semplice<T>(QStringLiteral("BolCFPI2"), MEMBRO(BolCFPI2)));
    l.push_back(semplice<T>(QStringLiteral("BolRiq29C"), MEMBRO(BolRiq29C)));
    l.push_back(semplice<T>(QStringLiteral("BolSpKmitt"), MEMBRO(BolSpKmitt)));
    l.push_back(semplice<T>(QStringLiteral("BolSpKdest"), MEMBRO(BolSpKdest)));
    l.push_back(semplice<T>(QStringLiteral("BolSpKfatt"), MEMBRO(BolSpKfatt)));
    l.push_back(semplice<T>(QStringLiteral("BolSpKsped"), MEMBRO(BolSpKsped)));
    l.push_back(semplice<T>(QStringLiteral("BolNostre"), MEMBRO(BolNostre)));
    for (size_t i = 0; i < 4; ++i)
        l.push_back(semplice<T>(colonna("BolADescrizione", int(i) + 1), [i](T& t) -> auto& { return t.BolADescrizione[i]; }));
    l.push_back(semplice<T>(QStringLiteral("Bol01Formulario"), MEMBRO(Bol01Formulario)));
    l.push_back(semplice<T>(QStringLiteral("Bol01Dichiarazione"), MEMBRO(Bol01Dichiarazione)));
    l.push_back(semplice<T>(QStringLiteral("Bol01Transito"), MEMBRO(Bol01Transito)));
    l.push_back(semplice<T>(QStringLiteral("Bol02SpeditorePiva"), MEMBRO(Bol02SpeditorePiva)));
    for (size_t i = 0; i < 5; ++i)
        l.push_back(semplice<T>(colonna("Bol02Speditore", int(i) + 1), [i](T& t) -> auto& { return t.Bol02Speditore[i]; }));
    l.push_back(semplice<T>(QStringLiteral("Bol03Casella1"), MEMBRO(Bol03Casella1)));
    l.push_back(semplice<T>(QStringLiteral("Bol03Casella2"), MEMBRO(Bol03Casella2)));
    // Kept out of the plain columns because the load also derives NumeroDistinte from it.
    l.push_back(aParte<T>(QStringLiteral("Bol04Distinta"), MEMBRO(Bol04Distinta), VALORE(t.Bol04Distinta.trimmed())));
    // Boxes 5 and 6: whole numbers. The field shows the number's text; what
    // it stores is read as the box's number (blank stays blank), and a
    // blank box is written as 0.
    l.push_back(numeroOVuoto<T>(QStringLiteral("Bol05Articoli"), MEMBRO(Bol05Articoli),
                                 // The leading whole number typed, 0 when none.
                                 [](const QString& testo) { return double(numeroIniziale(testo)); }));
    // Box 6 does not take leading digits as box 5 does: ValoreNumerico judges the whole trimmed
    // text, and if it refuses it the box holds 0.
    l.push_back(numeroOVuoto<T>(QStringLiteral("Bol06TotaleColli"), MEMBRO(Bol06TotaleColli),
                                 // A text that is no number stores 0.
                                 [](const QString& testo) { return ValoreNumerico(testo.trimmed()) ? NullNumero(testo) : 0.0; }));
    l.push_back(semplice<T>(QStringLiteral("Bol08DestinatarioPiva"), MEMBRO(Bol08DestinatarioPiva)));
    for (size_t i = 0; i < 5; ++i)
        l.push_back(semplice<T>(colonna("Bol08Destinatario", int(i) + 1), [i](T& t) -> auto& { return t.Bol08Destinatario[i]; }));
    l.push_back(semplice<T>(QStringLiteral("Bol09Descrizione1"), MEMBRO(Bol09Descrizione1)));
    for (size_t i = 0; i < 3; ++i)
        l.push_back(semplice<T>(colonna("Bol09Descrizione", int(i) + 2), [i](T& t) -> auto& { return t.Bol09Descrizione[i]; }));
    l.push_back(semplice<T>(QStringLiteral("Bol10PPrimaDestinazione"), MEMBRO(Bol10PPrimaDestinazione)));
    l.push_back(semplice<T>(QStringLiteral("Bol11PTransazione"), MEMBRO(Bol11PTransazione)));
    // Box 12, likewise.
    l.push_back(numeroOVuoto<T>(QStringLiteral("Bol12ElementiValore"), MEMBRO(ElementiValore)));
    l.push_back(semplice<T>(QStringLiteral("Bol13PAC"), MEMBRO(Bol13PAC)));
    // Read apart because the load checks that the number fits the one-byte member.
    l.push_back(aParte<T>(QStringLiteral("Bol14DichiaranteTRap"), MEMBRO(Bol14DichiaranteTRap), VALORE(t.Bol14DichiaranteTRap)));
    l.push_back(semplice<T>(QStringLiteral("Bol14DichiarantePiva"), MEMBRO(Bol14DichiarantePiva)));
    l.push_back(semplice<T>(QStringLiteral("Bol14Dichiarante1"), MEMBRO(Bol14Dichiarante1)));
    for (size_t i = 0; i < 2; ++i)
        l.push_back(semplice<T>(colonna("Bol14Dichiarante", int(i) + 2), [i](T& t) -> auto& { return t.Bol14Dichiarante[i]; }));
    l.push_back(semplice<T>(QStringLiteral("Bol15PSpedizione"), MEMBRO(Bol15PSpedizione)));
    l.push_back(semplice<T>(QStringLiteral("Bol15CasellaA"), MEMBRO(Bol15CasellaA)));
    l.push_back(semplice<T>(QStringLiteral("Bol15CasellaB"), MEMBRO(Bol15CasellaB)));
    l.push_back(semplice<T>(QStringLiteral("Bol16POrigine"), MEMBRO(Bol16POrigine)));
    l.push_back(semplice<T>(QStringLiteral("Bol17PDestinazione"), MEMBRO(Bol17PDestinazione)));
    // Read apart because the load puts the national code in place of a missing one; a save after
    // that writes the national code into the row.
    l.push_back(aParte<T>(QStringLiteral("Bol17CasellaA"), MEMBRO(Bol17CasellaA), VALORE(t.Bol17CasellaA.testo())));
    l.push_back(semplice<T>(QStringLiteral("Bol17CasellaB"), MEMBRO(Bol17CasellaB)));
    l.push_back(semplice<T>(QStringLiteral("Bol18Tipo"), MEMBRO(Bol18Tipo)));
    l.push_back(semplice<T>(QStringLiteral("Bol18MezzoPartenza"), MEMBRO(Bol18MezzoPartenza)));
    l.push_back(semplice<T>(QStringLiteral("Bol18Nazione"), MEMBRO(Bol18Nazione)));
    l.push_back(aParte<T>(QStringLiteral("Bol19Ctr"), MEMBRO(Bol19Ctr), VALORE(t.Bol19Ctr.trimmed())));
    l.push_back(semplice<T>(QStringLiteral("Bol20ResaCoDice"), MEMBRO(Bol20ResaCoDice)));
    l.push_back(semplice<T>(QStringLiteral("Bol20ResaLuogo"), MEMBRO(Bol20ResaLuogo)));
    l.push_back(aParte<T>(QStringLiteral("Bol20ResaStato"), MEMBRO(Bol20ResaStato), VALORE(t.Bol20ResaStato.trimmed())));
    l.push_back(semplice<T>(QStringLiteral("Bol21Tipo"), MEMBRO(Bol21Tipo)));
    l.push_back(semplice<T>(QStringLiteral("Bol21MezzoFrontiera"), MEMBRO(Bol21MezzoFrontiera)));
    l.push_back(semplice<T>(QStringLiteral("Bol21Nazione"), MEMBRO(Bol21Nazione)));
    l.push_back(semplice<T>(QStringLiteral("Bol22MonetaFatturato"), MEMBRO(Bol22MonetaFatturato)));
    // Boxes 22 and 23, likewise: a text that is no number stores 0.
    l.push_back(numeroOVuoto<T>(QStringLiteral("Bol22ImportoFatturato"), MEMBRO(Bol22ImportoFatturato)));
    l.push_back(numeroOVuoto<T>(QStringLiteral("Bol23Cambio"), MEMBRO(Bol23Cambio)));
    // Box 24: one member, one character in each of two columns.
    l.push_back(scritta<T>(QStringLiteral("Bol24Transazione1"), VALORE(t.Bol24Transazione.testo().left(1))));
    // A code "12" is written as "1" and "2"; a code of one character gives an empty second part.
    // Neither column has a member in the list, so the load joins the two on its own.
    l.push_back(scritta<T>(QStringLiteral("Bol24Transazione2"), VALORE(t.Bol24Transazione.testo().mid(1, 1))));
    l.push_back(semplice<T>(QStringLiteral("Bol25TrasportoFrontiera"), MEMBRO(Bol25TrasportoFrontiera)));
    l.push_back(semplice<T>(QStringLiteral("Bol26TrasportoInterno"), MEMBRO(Bol26TrasportoInterno)));
    l.push_back(semplice<T>(QStringLiteral("Bol27LuogoCarico"), MEMBRO(Bol27LuogoCarico)));
    for (size_t i = 0; i < 3; ++i)
        l.push_back(semplice<T>(colonna("Bol28Descrizione", int(i) + 1), [i](T& t) -> auto& { return t.Bol28Descrizione[i]; }));
    l.push_back(semplice<T>(QStringLiteral("Bol29UfficioUscita"), MEMBRO(Bol29UfficioUscita)));
    l.push_back(semplice<T>(QStringLiteral("Bol30Localizzazione"), MEMBRO(Bol30Localizzazione)));
    l.push_back(semplice<T>(QStringLiteral("BolFilialeDiPartenza"), MEMBRO(BolFilialeDiPartenza)));
    l.push_back(semplice<T>(QStringLiteral("BolFilialeContabile"), MEMBRO(BolFilialeContabile)));
    l.push_back(semplice<T>(QStringLiteral("BolContoDebitoG"), MEMBRO(BolContoDebitoG)));
    l.push_back(semplice<T>(QStringLiteral("BolContoDebitoF"), MEMBRO(BolContoDebitoF)));
    l.push_back(semplice<T>(QStringLiteral("BolScadPagG"), MEMBRO(BolScadPagG)));
    l.push_back(semplice<T>(QStringLiteral("BolScadPagF"), MEMBRO(BolScadPagF)));
    l.push_back(semplice<T>(QStringLiteral("BolAnticipo"), MEMBRO(BolAnticipo)));
    l.push_back(semplice<T>(QStringLiteral("BolPagImp"), MEMBRO(BolPagImp)));
    l.push_back(semplice<T>(QStringLiteral("BolPagData"), MEMBRO(BolPagData)));
    l.push_back(semplice<T>(QStringLiteral("BolTotaleLordo"), MEMBRO(BolTotaleLordo)));
    l.push_back(semplice<T>(QStringLiteral("BolTotaleNetto"), MEMBRO(BolTotaleNetto)));
    // Read apart because a row without a currency takes the EU code, and that choice decides which
    // of the two invoice amounts the next column fills.
    l.push_back(aParte<T>(QStringLiteral("BolTotfattMoneta"), MEMBRO(BolTotfattMoneta), VALORE(t.BolTotfattMoneta)));
    // The euro amount or the currency amount, by the currency.
    l.push_back(esterna<T>(QStringLiteral("BolTotfattImporto"), kFattura));
    l.push_back(semplice<T>(QStringLiteral("BolTotaleImpA"), MEMBRO(BolTotaleImpA)));
    l.push_back(semplice<T>(QStringLiteral("BolTotaleImpF"), MEMBRO(BolTotaleImpF)));
    l.push_back(semplice<T>(QStringLiteral("BolTotaleImpG"), MEMBRO(BolTotaleImpG)));
    // Columns are numbered from 1 and the arrays from 0; amount and payment code of the same
    // subtotal share an index.
    l.push_back(semplice<T>(QStringLiteral("BolSubTotImp1"), MEMBRO(SubTotaliImporto[0])));
    l.push_back(semplice<T>(QStringLiteral("BolSubTotPag1"), MEMBRO(SubTotaliPagamento[0])));
    l.push_back(semplice<T>(QStringLiteral("BolSubTotImp2"), MEMBRO(SubTotaliImporto[1])));
    l.push_back(semplice<T>(QStringLiteral("BolSubTotPag2"), MEMBRO(SubTotaliPagamento[1])));
    l.push_back(semplice<T>(QStringLiteral("BolTotaleImp"), MEMBRO(BolTotaleImp)));
    l.push_back(semplice<T>(QStringLiteral("BolTotalePag"), MEMBRO(BolTotalePag)));
    // The declared totals: written, never read here.
    l.push_back(esterna<T>(QStringLiteral("BolTotQuadrArtic"), kTotaleArticoli));
    // TotaliDichiaratiDaTabella reads these same seven columns by name, so a renamed column has to
    // change in both places.
    l.push_back(esterna<T>(QStringLiteral("BolTotQuadrColli"), kTotaleColli));
    l.push_back(esterna<T>(QStringLiteral("BolTotQuadrLordo"), kTotaleLordo));
    l.push_back(esterna<T>(QStringLiteral("BolTotQuadrNetto"), kTotaleNetto));
    l.push_back(esterna<T>(QStringLiteral("BolTotQuadrIIuni"), kTotaleSecondaUnita));
    l.push_back(esterna<T>(QStringLiteral("BolTotQuadrFatt"), kTotaleFattura));
    l.push_back(esterna<T>(QStringLiteral("BolTotQuadrNolo"), kTotaleNolo));
    // The three A7 columns and BolNumA93 are read apart because the load resets them when the row
    // has no value, where a plain column would keep what the record held.
    l.push_back(aParte<T>(QStringLiteral("BolNumeroA7"), MEMBRO(BolNumeroA7), VALORE(t.BolNumeroA7)));
    l.push_back(aParte<T>(QStringLiteral("BolCinA7"), MEMBRO(BolCinA7), VALORE(t.BolCinA7.testo())));
    l.push_back(aParte<T>(QStringLiteral("BolDataA7"), MEMBRO(BolDataA7), VALORE(t.BolDataA7)));
    l.push_back(aParte<T>(QStringLiteral("BolNumA93"), MEMBRO(BolNumA93), VALORE(t.BolNumA93)));
    l.push_back(semplice<T>(QStringLiteral("BolTNLordo"), MEMBRO(BolTNLordo)));
    l.push_back(semplice<T>(QStringLiteral("BolTNNetto"), MEMBRO(BolTNNetto)));
    l.push_back(semplice<T>(QStringLiteral("BolTNAptPt"), MEMBRO(BolTNAptPt)));
    l.push_back(semplice<T>(QStringLiteral("BolTNAptDs"), MEMBRO(BolTNAptDs)));
    l.push_back(semplice<T>(QStringLiteral("BolTNTotPrc"), MEMBRO(BolTNTotPrc)));
    for (size_t i = 0; i < 4; ++i) {
        l.push_back(semplice<T>(QLatin1String(kColonneNolo[i][0]), [i](T& t) -> auto& { return t.MoneteNolo[i]; }));
        l.push_back(semplice<T>(QLatin1String(kColonneNolo[i][1]), [i](T& t) -> auto& { return t.ImportiNolo[i]; }));
    }
    l.push_back(semplice<T>(QStringLiteral("BolEsentN"), MEMBRO(BolEsentN)));
    // Read by the load alone: the shipment file, the EDI authorisation and box 7.
    l.push_back(aParte<T>(QStringLiteral("BolSpFiliale"), MEMBRO(BolSpFiliale), nullptr));
    // The null rule in place of a value is what keeps these columns out of the save while they
    // still have a member in the list.
    l.push_back(aParte<T>(QStringLiteral("BolSpReparto"), MEMBRO(BolSpReparto), nullptr));
    l.push_back(aParte<T>(QStringLiteral("BolSpPrefisso"), MEMBRO(BolSpPrefisso), nullptr));
    l.push_back(aParte<T>(QStringLiteral("BolSpPratica"), MEMBRO(BolSpPratica), nullptr));
    l.push_back(aParte<T>(QStringLiteral("Bol07Autorizzazione"), MEMBRO(Bol07Autorizzazione), nullptr));
    l.push_back(aParte<T>(QStringLiteral("Bol07numero"), MEMBRO(Bol07numero), nullptr));
    return c;
}

#undef MEMBRO
#undef VALORE

}  // namespace

// Built at the first call and never changed afterwards, so the reference stays good for the rest
// of the run and callers may keep it. Inside this function the variable hides the namespace of the
// same name.
const colonne::Colonne<TipoRecTestata>& ColonneTestata() {
    static const colonne::Colonne<TipoRecTestata> colonne = crea();
    return colonne;
}

// `t` is not cleared here: what the row does not supply mostly survives from before the call, so
// the caller must hand over a record already prepared for this model.
void TestataDaTabella(const vk::db::Recordset& rs, TipoRecTestata& t, uint8_t& numeroArticoli,
                      const QString& nazioneComunitaria, const QString& nazioneNazionale) {
    using colonne::leggi;

    // The plain columns, then the others one by one.
    ColonneTestata().leggiTutte(rs, t);

    // In the list this column is only an outside value, so leggiTutte cannot fill the member. The
    // save does not take the date from here either, but from ScritturaTestata.
    leggi(rs, QStringLiteral("BolDataDichiarazione"), t.BolDataDichiarazione);

    t.BolTotfattMoneta = NullStringa(campo(rs, QStringLiteral("BolTotfattMoneta")), nazioneComunitaria);
    // Starts at 0 so that a row without an amount clears both members rather than leaving the
    // previous invoice in one of them.
    double fattura = 0;
    leggi(rs, QStringLiteral("BolTotfattImporto"), fattura);
    // One column feeds two members, and the other is zeroed. With the EU code and 1500 in the row,
    // ImportoFatturaEuro is 1500 and ImportoFatturaValuta 0; with another currency it is the
    // reverse. TestataInTabella makes the same comparison to choose which one to write, so the two
    // must stay alike.
    if (t.BolTotfattMoneta != nazioneComunitaria) {
        t.ImportoFatturaValuta = fattura;
        t.ImportoFatturaEuro = 0;
    } else {
        t.ImportoFatturaEuro = fattura;
        t.ImportoFatturaValuta = 0;
    }

    leggi(rs, QStringLiteral("BolSeriePS"), t.BolSeriePS);
    QString autorizzazione;
    // Goes through a local so that the upper-casing happens only when the row has a value;
    // otherwise the authorisation that AzzeraTestata carried over stays.
    if (leggi(rs, QStringLiteral("Bol07Autorizzazione"), autorizzazione)) t.Bol07Autorizzazione = autorizzazione.toUpper();

    leggi(rs, QStringLiteral("BolCumulativa"), t.BolCumulativa);
    for (int i = 0; i < 4; ++i) leggi(rs, colonna("BolDocDes", i + 1), t.BolDocDes[size_t(i)]);

    // The shipment file: read, never written.
    leggi(rs, QStringLiteral("BolSpFiliale"), t.BolSpFiliale);
    leggi(rs, QStringLiteral("BolSpReparto"), t.BolSpReparto);
    leggi(rs, QStringLiteral("BolSpPrefisso"), t.BolSpPrefisso);
    leggi(rs, QStringLiteral("BolSpPratica"), t.BolSpPratica);

    {
        // Drops the country prefix from an Italian VAT number: IT and 11 characters make 13, and
        // the last 11 are kept. Other lengths and prefixes stay whole. The member must already
        // have been read with the plain columns, and a later save writes the short form.
        const QString piva = t.Bol02SpeditorePiva.trimmed();
        if (piva.size() == 13 && t.Bol02SpeditorePiva.testo().startsWith(QLatin1String("IT")))
            t.Bol02SpeditorePiva = piva.right(11);
    }

    leggi(rs, QStringLiteral("Bol04Distinta"), t.Bol04Distinta);
    // Capped before the narrowing to one byte: 300 gives 255, where a bare cast would wrap round
    // to 44. No lower bound is needed, since numeroIniziale is never negative.
    t.NumeroDistinte = uint8_t(std::min<long>(numeroIniziale(t.Bol04Distinta), 255));

    // Boxes 5, 6, 22 and 23 have been read with the plain columns; their
    // numeric companions, which the totals recompute, start from the same columns.
    leggi(rs, QStringLiteral("Bol05Articoli"), numeroArticoli);
    // When box 5 is blank in the row, `numeroArticoli` still holds what the caller passed in, and
    // that count is used here and for the sheets.
    t.TotaleArticoli = numeroArticoli;
    t.FoglioIniziale = 1;
    // The first sheet holds one article and each further sheet three, by whole division: 0 or 1
    // article gives 1 sheet, 2 to 4 give 2, 5 gives 3, and 40 give 14.
    t.NumeroFogli = uint8_t((t.TotaleArticoli + 1) / 3 + 1);

    leggi(rs, QStringLiteral("Bol06TotaleColli"), t.TotaleColli);

    // Box 7: read, never written.
    leggi(rs, QStringLiteral("Bol07numero"), t.Bol07numero);
    // Emptied first, so that a row without a box-7 number does not keep the text of the model
    // loaded before.
    t.TestoRiquadro7.azzera();
    {
        const auto numero = colonne::valore(rs, QStringLiteral("Bol07numero"));
        const QString testo = numero ? colonne::testoDi(*numero).trimmed() : QString();
        const auto valore = ValoreNumerico(testo);
        // The member alone is not enough: leggi leaves an old number in it when the column is
        // null. The text taken from this row must be a positive number as well.
        if (t.Bol07numero > 0 && valore && *valore > 0) {
            // This column is not in the list and is read only here. Without a value the text ends
            // at the slash.
            const auto cin = colonne::valore(rs, QStringLiteral("Bol07CIN"));
            t.TestoRiquadro7 = ZeriSinistra(testo, 6) + QLatin1Char('/') + (cin ? colonne::testoDi(*cin) : QString());
        }
    }

    {
        const double rappresentanza = NullNumero(campo(rs, QStringLiteral("Bol14DichiaranteTRap")));
        // Converting a double outside the range of the byte would be undefined, so such a value
        // leaves the member as it was. A fraction within the range is cut off.
        if (rappresentanza >= 0 && rappresentanza <= 255) t.Bol14DichiaranteTRap = uint8_t(rappresentanza);
    }

    t.Bol17CasellaA = NullStringa(campo(rs, QStringLiteral("Bol17CasellaA")), nazioneNazionale);

    leggi(rs, QStringLiteral("Bol19Ctr"), t.Bol19Ctr);
    leggi(rs, QStringLiteral("Bol20ResaStato"), t.Bol20ResaStato);
    leggi(rs, QStringLiteral("Bol22ImportoFatturato"), t.ImportoFatturato);
    leggi(rs, QStringLiteral("Bol23Cambio"), t.ValoreCambio);

    {
        QString primo, secondo;
        const bool uno = leggi(rs, QStringLiteral("Bol24Transazione1"), primo);
        const bool due = leggi(rs, QStringLiteral("Bol24Transazione2"), secondo);
        // Each part is held to one character so that the second keeps its place even when the
        // first is missing; the save splits by position. When neither column has a value the
        // member is left alone.
        if (uno || due) t.Bol24Transazione = TestoFisso(primo, 1) + TestoFisso(secondo, 1);
    }

    t.BolNumeroA7 = int32_t(NullNumero(campo(rs, QStringLiteral("BolNumeroA7"))));
    t.BolCinA7 = NullStringa(campo(rs, QStringLiteral("BolCinA7")));
    // Zeroed before the read because leggi would otherwise leave the date of the previous model,
    // next to a number and a CIN that have just been reset.
    t.BolDataA7 = 0;
    leggi(rs, QStringLiteral("BolDataA7"), t.BolDataA7);
    t.BolNumA93 = int32_t(NullNumero(campo(rs, QStringLiteral("BolNumA93"))));

    // Keeps the value as loaded beside the one that may be edited. It has to follow leggiTutte,
    // which fills BolEsentN.
    t.EsentNPrecedente = t.BolEsentN;
}

// Returned in a structure of its own, not in the header record, and handed back to the save
// through ScritturaTestata::TotaliDichiarati.
TipoTotaliDichiarati TotaliDichiaratiDaTabella(const vk::db::Recordset& rs) {
    auto numero = [&rs](const char* colonna) { return NullNumero(campo(rs, QLatin1String(colonna))); };
    TipoTotaliDichiarati d;
    // The two counts are whole numbers in the structure, so a fraction in the column is cut off:
    // 12.7 becomes 12. The weights and amounts below stay doubles.
    d.BolTotQuadrArtic = int32_t(numero("BolTotQuadrArtic"));
    d.BolTotQuadrColli = int32_t(numero("BolTotQuadrColli"));
    d.BolTotQuadrLordo = numero("BolTotQuadrLordo");
    d.BolTotQuadrNetto = numero("BolTotQuadrNetto");
    d.BolTotQuadrIIuni = numero("BolTotQuadrIIuni");
    d.BolTotQuadrFatt = numero("BolTotQuadrFatt");
    d.BolTotQuadrNolo = numero("BolTotQuadrNolo");
    return d;
}

// The record is const: replacements made for the row, such as "N" for a blank BolCumulativa, do
// not show in the record. The row is not committed here, as that is left to the caller.
ErroreDati TestataInTabella(vk::db::Recordset& rs, const TipoRecTestata& t, const ScritturaTestata& fuori) {
    const TipoTotaliDichiarati& d = fuori.TotaliDichiarati;
    // Entries are found by position through the enum Fuori: the invoice amount is fifth because
    // kFattura is 4. Swapping two entries would still compile and would write each value into the
    // other's column.
    const QVariantList valori{
        fuori.RifModello,
        fuori.TipoFlusso,
        TogliSpaziDestra(fuori.Dichiarante),
        fuori.DataDichiarazione,
        t.BolTotfattMoneta == fuori.NazioneComunitaria ? t.ImportoFatturaEuro : t.ImportoFatturaValuta,
        d.BolTotQuadrArtic,
        d.BolTotQuadrColli,
        d.BolTotQuadrLordo,
        d.BolTotQuadrNetto,
        d.BolTotQuadrIIuni,
        d.BolTotQuadrFatt,
        d.BolTotQuadrNolo,
    };
    // The writer keeps the error number and description of the failure, which are read once the
    // whole list has been gone through.
    colonne::Scrittura scrivi(rs, colonne::Scrittura::Modo::FermatiAlPrimoErrore);
    ColonneTestata().scriviTutte(scrivi, t, valori);

    if (scrivi.fallita())
        return ErroreConTesto(scrivi.numero(), QStringLiteral("ERRORE NEL SALVATAGGIO DATI DELLA TESTATA\n%1: %2")
                                                   .arg(scrivi.numero())
                                                   .arg(ParoleErroreMotore(scrivi.numero(), scrivi.descrizione())));
    // An empty ErroreDati is how the caller knows that every column was written.
    return {};
}

void AzzeraTestata(TipoRecTestata& testata) {
    // A copy, not a reference: the assignment below overwrites the member, and a reference would
    // then read the blank one.
    const CampoFisso<5> autorizzazione = testata.Bol07Autorizzazione;
    // Takes every member back to its initialiser, which is not always empty: BolDocCod, the four
    // BolDocDes and the two BolCFPI return to a single space, and the optional boxes to no value.
    testata = TipoRecTestata{};
    testata.Bol07Autorizzazione = autorizzazione;
}

// The optional is passed on as it is, so that a box 12 not yet computed stays distinct from one
// that holds 0.
QString TestoElementiValore(const TipoRecTestata& testata) {
    return TestoNumeroSemplice(testata.ElementiValore);
}
