#pragma once
// The current article of the open model (boxes 31 to 46, the two package
// kinds, the value build-up and the container marks), a copy of one
// ModelloArticoli row; only one article is held in memory at a time.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One row of the value build-up: 0 invoice, 1 extra-EU freight, 2 national
// freight, 3 EU freight, 4 additions, 5 deductions, 6 the Rappresentanze row.
// Only the freight rows keep a forced flag ("S" when the operator fixed the
// amount by hand).
struct RigaValore {
    QString Moneta = QStringLiteral(" ");
    double Importo = 0;
    double Cambio = 0;
    CampoFisso<1> Forzato;
};

struct TipoMerceSensibile {
    CampoFisso<2> Codice;
    double Quantita = 0;
};

struct TipoRecArticolo {
    CampoFisso<5> BolCodColli1;
    CampoFisso<15> BolDesColli1;
    int32_t BolQtaColli1 = 0;
    CampoFisso<5> BolCodColli2;
    CampoFisso<15> BolDesColli2;
    int32_t BolQtaColli2 = 0;
    CampoFisso<66> Bol31Descrizione1;
    std::array<CampoFisso<73>, 7> Bol31Descrizione;  // lines 2 to 8
    CampoFisso<2> Bol32Articolo;
    CampoFisso<10> Bol33Taric8;
    CampoFisso<2> Bol33Taric2;
    CampoFisso<4> Bol33Addizionale1;
    CampoFisso<4> Bol33Addizionale2;
    CampoFisso<3> Bol34POrigineA;
    CampoFisso<2> Bol34POrigineB;
    // Boxes 35, 38 and 41, the gross and net masses and the supplementary
    // units: blank until typed or loaded from a row that has them, and kept
    // apart from 0.
    std::optional<double> Bol35Lordo;
    CampoFisso<5> Bol36;
    CampoFisso<4> Bol37Regime;
    CampoFisso<1> Bol37RegimeSpeciale;
    std::optional<double> Bol38Netto;
    CampoFisso<5> Bol39Contingenti;
    CampoFisso<35> Bol40PrecAllibramento;
    CampoFisso<35> Bol40RegPrecedente;
    std::optional<double> Bol41SecondaUnita;
    // Boxes 42 and 45 as valued, to the cent: blank until the article is valued or loaded from a row that has them.
    std::optional<double> Bol42PrezzoArticolo;
    CampoFisso<1> Bol43MV;
    CampoFisso<73> Bol44Descrizione1;
    CampoFisso<93> Bol44Descrizione2;
    CampoFisso<93> Bol44Descrizione3;
    CampoFisso<73> Bol44Descrizione4;
    CampoFisso<73> Bol44Descrizione5;
    CampoFisso<3> BolCoDiceMS;
    std::optional<double> Bol45Aggiustamento;
    double BolValoreNolo = 0;
    // Box 46: blank until the article is valued or loaded from a row that has it.
    std::optional<double> ValoreStatistico;
    std::array<RigaValore, 7> RigheValore;
    uint8_t BolCntNum = 0;
    std::vector<CampoFisso<11>> BolCntSigla;  // entries 1 to BolCntNum at index 0 to BolCntNum - 1
    TipoMerceSensibile MerceSensibile;         // in memory only
};

// The values of article 1 carried into the other articles when blank.
struct TipoDefaultArticolo {
    CampoFisso<4> Bol37Regime;
    CampoFisso<1> Bol37RegimeSpeciale;
    CampoFisso<3> Bol34POrigineA;
    CampoFisso<35> Bol40PrecAllibramento;
    CampoFisso<35> Bol40RegPrecedente;
};

// The most container marks and document slots an article row holds.
inline constexpr int kMaxContenitori = 15;

struct TipoRecTestata;
struct TipoRecTributi;
struct TipoRecDocumenti;
namespace colonne {
template <class R>
struct Colonne;
}
namespace vk::db {
class Recordset;
}
// The columns of ModelloArticoli: each one's member of the article, its load
// and its save, which the article form's fields name.
const colonne::Colonne<TipoRecArticolo>& ColonneArticolo();

// The article's row into `articolo`, column by column (a missing or null
// column reads as blank or 0); then the carry-over of article 1's values
// through `riporto`, and box 41 into the header's `secondaUnitaTestata` (left
// as it was when the column is blank).
void ArticoloDaTabella(const vk::db::Recordset& rs, TipoRecArticolo& articolo, TipoDefaultArticolo& riporto,
                       double& secondaUnitaTestata);
// The article, the header's invoice and shipment client codes, the model's
// key and the article's number into the current row of `rs` (in edit or add
// mode). Every column is tried; when any fails, the last failure is
// returned, and the caller cancels the update.
ErroreDati ArticoloInTabella(vk::db::Recordset& rs, const TipoRecArticolo& articolo, const TipoRecTestata& testata,
                             int32_t rifModello, int numero);
// Box 46 as the article form shows it: two decimals, blank while the value is.
QString TestoValoreStatistico(const TipoRecArticolo& articolo);

// Clears boxes 31 to 46 and the tax lines.
void AzzeraArticolo(TipoRecArticolo& articolo, TipoRecTributi& tributi);
// The article's two package groups (code, description, quantity) cleared.
void AzzeraColli(TipoRecArticolo& articolo);
// Turns the record into a new article: quantities, amounts, packages,
// containers and documents reset (the header's mass and supplementary-unit
// totals with them), descriptions kept, article 1's values carried over from
// `riporto`. A document code still to be applied (`docCodDaApplicare`)
// blanks box 44's fifth line and is used up.
void PreparaNuovoArticolo(TipoRecArticolo& articolo, TipoDefaultArticolo& riporto, TipoRecTestata& testata,
                          QString& docCodDaApplicare, TipoRecDocumenti& documenti);
