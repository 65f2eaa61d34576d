/*
 * Sets up the maintenance form for package types almost wholly as data: a description handed to
 * the base class names the table, the two text fields, the captions and one group of three packing
 * kinds. Callbacks in that description turn the row's flags into an option number and back, and
 * store the last valid choice in the form. Clearing the fields selects that stored choice again,
 * so the kind carries over from one record to the next.
 */
#include "reference/geography/aggcolli.h"

#include "common/stato.h"
#include "platform/db/recordset.h"

using namespace vk::ui;

namespace {

// Positions in the option list below, counted from 0; 0 is the packed kind. Reordering the options
// means changing these too, or rows would be stored with the wrong flags.
constexpr int kNonImballata = 1, kRinfusa = 2;

bool flag(const vk::db::Recordset& rs, const char* colonna) { return rs.field(QLatin1String(colonna)).toBool(); }

}  // namespace

// Stands outside the unnamed namespace because the header befriends this global name; the callback
// below needs that to reach the private imballo_.
struct DescrizioneColli {
    // Runs while the base class is still being constructed, before imballo_ gets its initial 0.
    // The pointer may therefore only be captured here, not used.
    static DescrizioneTabella crea(AggColli* schermo) {
        using vk::fields::KeyClass;
        // Field 2 keeps the customs code in TclDescrizioneLingua6, despite the column's name.
        return DescrizioneTabella{
            .nomeForm = QStringLiteral("AggColli"),
            .tabella = QStringLiteral("TabellaTipoColli"),
            .archivio = ArchivioManutenzione::Anagrafica,
            .indice = QStringLiteral("PrimaryKey"),
            .colonnaChiave = QStringLiteral("TclCodice"),
            .campi = {{.numero = 1, .colonna = QStringLiteral("TclDescrizioneLingua1"), .etichetta = QStringLiteral("Descrizione"),
                       .avanzaSePieno = false},
                      {.numero = 2, .colonna = QStringLiteral("TclDescrizioneLingua6"), .etichetta = QStringLiteral("Cod. Dog.le"),
                       .avanzaSePieno = false}},
            .titoloIniziale = QStringLiteral("GESTIONE TIPO COLLI"),
            .titoloConsulta = QStringLiteral("GESTIONE TIPI COLLI"),
            .titoloInserimento = QStringLiteral("INSERIMENTO TIPO COLLO"),
            .titoloVariazione = QStringLiteral("VARIAZIONE TIPO COLLO "),
            .codiceVuoto = QStringLiteral("INDICARE UN CODICE DI TIPO COLLO"),
            .domandaInserimento = QStringLiteral("TIPO COLLO INESISTENTE: INSERISCI"),
            .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL TIPO COLLO"),
            .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA TIPO COLLI"),
            .contestoAggiornamento = QStringLiteral("TIPO COLLI "),
            .contestoConChiave = true,
            // The texts may be stored empty.
            .vuotoComeSpazio = false,
            .schemaTab = true,
            .listaCodici = true,
            .larghezzaLista = 5,
            .separatoreLista = QStringLiteral("-"),
            .listaPrimaRiga = true,
            .opzioni = {{.nome = QStringLiteral("Option1"),
                         .opzioni = {{.didascalia = QStringLiteral("Imballata")},
                                     {.didascalia = QStringLiteral("Non imballata")},
                                     {.didascalia = QStringLiteral("Rinfusa")}},
                         // Clearing the fields leaves the packing kind alone (pulisciAltri).
                         .predefinita = -1,
                         .riquadro = {.nome = QStringLiteral("Frame1"), .didascalia = QStringLiteral("Tipo Imballo"),
                                      .cella = {.colonna = 0, .riga = 2, .colonne = 4, .righe = 2}},
                         // Unpacked wins over bulk when a row holds both flags.
                         .leggi = [](const vk::db::Recordset& rs) {
                             return flag(rs, "TclPalette") ? kNonImballata : flag(rs, "TclContainer") ? kRinfusa : 0;
                         },
                         .scrivi = [](vk::db::Recordset& rs, int k) {
                             // All three flags are rewritten together, so a row that held both
                             // kinds is left with one. Kind 2 gives False, True, True; kind 0
                             // gives False in all three.
                             rs.setField(QStringLiteral("TclPalette"), k == kNonImballata);
                             rs.setField(QStringLiteral("TclContainer"), k == kRinfusa);
                             rs.setField(QStringLiteral("TclAmmessoZeroValore"), k == kNonImballata || k == kRinfusa);
                         },
                         .cambiata = [schermo](int k) {
                             // A negative number means no option is chosen; skipping it keeps the
                             // last real kind for the next clearing.
                             if (k >= 0) schermo->imballo_ = k;
                         },
                         // The current field stays as it was; the browse buttons go.
                         .tieneCampo = true}},
            // Kept as another program left it on an existing row.
            .fissi = {{.colonna = QStringLiteral("TclCassaMobile"), .valore = false, .soloInserimento = true}},
            .larghezza = 6270,
            .altezza = 3525,
        };
    }
};

AggColli::AggColli() : ManutenzioneTabella(DescrizioneColli::crea(this)) {}

// Group 0 is the form's only option group.
void AggColli::pulisciAltri() { scegli(0, imballo_); }

QString AggColli::descrizioneLista(const vk::db::Recordset& rs) {
    // The description is padded or cut to exactly 30 characters so that the codes line up: a
    // 7-letter one gets 23 spaces before the dash.
    return rs.field(QStringLiteral("TclDescrizioneLingua1")).toString().leftJustified(30, QLatin1Char(' '), true) + QLatin1Char('-') +
           rs.field(QStringLiteral("TclDescrizioneLingua6")).toString();
}

void MostraAggColli() { MostraManutenzione<AggColli>(); }
