#pragma once
// The header of the open model (box A, boxes 1 to 30, the shipment-file
// block, the simplified procedure, the freight strip, the payment and box-47
// totals), one member per column of its ModelloBase row, plus the values the
// load derives and the article editor's totals. One model is open at a time.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct TipoRecTestata {
    // Shipment file: carried from the row, never written by the save.
    CampoFisso<2> BolSpFiliale;
    CampoFisso<5> BolSpReparto;
    CampoFisso<6> BolSpPrefisso;
    int32_t BolSpPratica = 0;
    // Client codes (0 = none); the invoice and shipment ones go into every article row.
    int32_t BolSpKmitt = 0;
    int32_t BolSpKdest = 0;
    int32_t BolSpKfatt = 0;
    int32_t BolSpKsped = 0;
    int32_t BolDistinta = 0;
    QString BolCumulativa;
    int32_t Bol07numero = 0;
    // Freight strip.
    double BolTNLordo = 0;
    double BolTNNetto = 0;
    QString BolTNAptPt;
    QString BolTNAptDs;
    // Total, extra-EU, national, EU: currency and amount.
    std::array<QString, 4> MoneteNolo;
    std::array<double, 4> ImportiNolo{};
    double BolTNTotPrc = 0;
    CampoFisso<5> Bol07Autorizzazione;
    double BolDataDichiarazione = 0;
    double BolDataAccettazione = 0;
    double BolDataLimite = 0;
    double BolDataA7 = 0;
    int32_t BolNumeroA7 = 0;
    CampoFisso<1> BolCinA7;
    int32_t BolNumA93 = 0;
    CampoFisso<3> BolAWB1;
    CampoFisso<4> BolAWB2;
    CampoFisso<4> BolAWB3;
    CampoFisso<5> BolContoDebitoG;
    CampoFisso<5> BolContoDebitoF;
    double BolScadPagG = 0;
    double BolScadPagF = 0;
    CampoFisso<1> BolDFS;
    CampoFisso<1> BolRiqSemplificata;
    int16_t BolPreavviso = 0;
    QString BolSeriePS;
    int32_t BolNumeroPS = 0;
    double BolDataPS = 0;
    CampoFisso<35> BolDestinatarioPS;
    int32_t BolScaricoPS = 0;
    std::array<CampoFisso<1>, 2> SubTotaliPagamento;
    CampoFisso<1> BolTotalePag;
    QString BolTotfattMoneta;
    double ImportoFatturaValuta = 0;
    double ImportoFatturaEuro = 0;
    double CambioFattura = 0;
    double BolAnticipo = 0;
    double BolPagImp = 0;
    double BolPagData = 0;
    QString BolRiq29C;
    CampoFisso<8> MezziUfficioUscita;
    std::array<QString, 4> BolDocDes{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
    QString BolDocCod = QStringLiteral(" ");
    QString BolEsentN;
    QString EsentNPrecedente;
    CampoFisso<6> BolSezioneDoganale;
    CampoFisso<45> BolNostre;
    std::array<CampoFisso<23>, 4> BolADescrizione;
    CampoFisso<3> Bol01Formulario;
    CampoFisso<1> Bol01Dichiarazione;
    CampoFisso<5> Bol01Transito;
    CampoFisso<16> Bol02SpeditorePiva;
    std::array<CampoFisso<35>, 5> Bol02Speditore;
    CampoFisso<2> Bol03Casella1;
    CampoFisso<2> Bol03Casella2;
    CampoFisso<5> Bol04Distinta;
    // Boxes 5 and 6 as declared: what the operator sees and may type over,
    // apart from the article totals below (TotaleArticoli, TotaleColli),
    // which the squaring compares them with. Blank until typed or read.
    std::optional<int32_t> Bol05Articoli;
    std::optional<int32_t> Bol06TotaleColli;
    CampoFisso<32> TestoRiquadro7;
    CampoFisso<16> Bol08DestinatarioPiva;
    std::array<CampoFisso<35>, 5> Bol08Destinatario;
    CampoFisso<23> Bol09Descrizione1;
    std::array<CampoFisso<35>, 3> Bol09Descrizione;  // lines 2 to 4
    CampoFisso<3> Bol10PPrimaDestinazione;
    CampoFisso<3> Bol11PTransazione;
    CampoFisso<6> Bol13PAC;
    uint8_t Bol14DichiaranteTRap = 0;
    CampoFisso<16> Bol14DichiarantePiva;
    CampoFisso<33> Bol14Dichiarante1;
    std::array<CampoFisso<35>, 2> Bol14Dichiarante;  // lines 2 and 3
    CampoFisso<17> Bol15PSpedizione;
    CampoFisso<3> Bol15CasellaA;
    CampoFisso<2> Bol15CasellaB;
    CampoFisso<17> Bol16POrigine;
    CampoFisso<17> Bol17PDestinazione;
    CampoFisso<3> Bol17CasellaA;
    CampoFisso<2> Bol17CasellaB;
    CampoFisso<7> Bol18Tipo;
    CampoFisso<28> Bol18MezzoPartenza;
    CampoFisso<3> Bol18Nazione;
    CampoFisso<1> Bol19Ctr;
    CampoFisso<3> Bol20ResaCoDice;
    CampoFisso<28> Bol20ResaLuogo;
    CampoFisso<2> Bol20ResaStato;
    CampoFisso<7> Bol21Tipo;
    CampoFisso<31> Bol21MezzoFrontiera;
    CampoFisso<3> Bol21Nazione;
    CampoFisso<3> Bol22MonetaFatturato;
    // Boxes 22 and 23 as declared, apart from the invoice total and rate
    // the articles compute (ImportoFatturato, ValoreCambio). Blank until typed or read.
    std::optional<double> Bol22ImportoFatturato;
    std::optional<double> Bol23Cambio;
    CampoFisso<2> Bol24Transazione;
    CampoFisso<1> Bol25TrasportoFrontiera;
    CampoFisso<1> Bol26TrasportoInterno;
    CampoFisso<17> Bol27LuogoCarico;
    std::array<CampoFisso<35>, 3> Bol28Descrizione;
    CampoFisso<17> Bol29UfficioUscita;
    CampoFisso<17> Bol30Localizzazione;
    QString BolCFPI1 = QStringLiteral(" ");
    QString BolCFPI2 = QStringLiteral(" ");
    // The article editor's totals and the load's numeric companions.
    uint8_t FoglioIniziale = 0;
    uint8_t NumeroFogli = 0;
    uint8_t NumeroDistinte = 0;
    int32_t TotaleArticoli = 0;
    int32_t TotaleColli = 0;
    std::optional<double> ElementiValore;  // box 12; blank until computed or read
    double ImportoFatturato = 0;
    double ValoreCambio = 0;
    double BolTotaleLordo = 0;
    double BolTotaleNetto = 0;
    double TotaleSecondaUnita = 0;
    double TotaleValoreStatistico = 0;
    // Box 47 over the model.
    double BolTotaleImpA = 0;
    double BolTotaleImpF = 0;
    double BolTotaleImpG = 0;
    std::array<double, 2> SubTotaliImporto{};
    double BolTotaleImp = 0;
    // Columns that other programs of the suite keep in the row: loaded so
    // that the save writes them back as they were.
    int16_t BolGiorniLimite = 0;
    CampoFisso<2> BolFilialeDiPartenza;
    CampoFisso<2> BolFilialeContabile;
};

// The seven declared totals of the model, shown beside the computed ones.
struct TipoTotaliDichiarati {
    int32_t BolTotQuadrArtic = 0;
    int32_t BolTotQuadrColli = 0;
    double BolTotQuadrLordo = 0;
    double BolTotQuadrNetto = 0;
    double BolTotQuadrIIuni = 0;
    double BolTotQuadrFatt = 0;
    double BolTotQuadrNolo = 0;
};

// Where the editors stand: the current article (1 to 40), how many articles
// the model has, the header field and the article field to return to.
struct TipoStatoArticoli {
    uint8_t ArticoloCorrente = 0;
    uint8_t NumeroArticoli = 0;
    uint8_t CampoTestata = 1;
    uint8_t CampoArticolo = 0;
};

// What the header's row takes from outside the header record: the model's
// key, the flow, the declaration type's code, the declaration date in use,
// the declared totals, and the code that marks an invoice total in euro
// (written as the euro amount, any other currency as the currency amount).
struct ScritturaTestata {
    int32_t RifModello = 0;
    QString TipoFlusso;
    QString Dichiarante;
    double DataDichiarazione = 0;
    TipoTotaliDichiarati TotaliDichiarati;
    QString NazioneComunitaria;
};

namespace colonne {
template <class R>
struct Colonne;
}
namespace vk::db {
class Recordset;
}
// The columns of ModelloBase: each one's member of the header, its load and
// its save, which the header form's fields name.
const colonne::Colonne<TipoRecTestata>& ColonneTestata();

// The header's row into `testata`: every column under its own guard (a
// missing or null column leaves its member as it was: the declaration
// type's presets of the simplified procedure's series and the EDI
// authorisation among them), then the values derived from the row: box-7
// text, sheet count, box 17's code (the national one when blank), box 5 as
// the editors' article count `numeroArticoli` (left as it was when blank).
// The invoice total goes to the euro amount when its currency is
// `nazioneComunitaria` (also the currency of a row without one).
void TestataDaTabella(const vk::db::Recordset& rs, TipoRecTestata& testata, uint8_t& numeroArticoli,
                      const QString& nazioneComunitaria, const QString& nazioneNazionale);
// The seven declared totals of the header's row (a null or blank column gives 0).
TipoTotaliDichiarati TotaliDichiaratiDaTabella(const vk::db::Recordset& rs);

// Box 12 as its field shows it: the number as the system writes it, blank when blank.
QString TestoElementiValore(const TipoRecTestata& testata);
// The header and what it takes from outside into the current row of `rs`,
// which the caller has put in edit or add mode. Stops at the first column
// that fails and returns it (no error when every column was written): the
// caller then cancels the update and rolls its transaction back.
ErroreDati TestataInTabella(vk::db::Recordset& rs, const TipoRecTestata& testata, const ScritturaTestata& fuori);
// The header cleared for another model, but for the EDI authorisation: the
// catalogue hands it over in the record for the model it opens.
void AzzeraTestata(TipoRecTestata& testata);
