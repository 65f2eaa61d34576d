/*
 * Edits the operators' rows through the general table form: a description lists the columns,
 * captions and fixed values, and the class adds the rules for the traffic type (field 3) and the
 * model (field 5). The models come from a second recordset, opened after the base table in onLoad,
 * held in modelli_ until onUnload; without it the form unloads on activation. Leaving field 5 and
 * CONFERMA both look the model up in the application's flow. A search on field 5 fills the panel's
 * list, and the line chosen there goes back into the field. A catalogue read can end as found,
 * absent or not read, and a cancelled read is never reported as absent.
 */
#include "reference/accounts/aggoperatori.h"

#include "forms/dialogs/riprova_apertura.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

using namespace vk::ui;

namespace {

const QString kTraffico = QStringLiteral("INDICARE IL TIPO DI TRAFFICO:\nI=IMPORT, E=EXPORT");
// The document slots are fields 8 to 19, numbered straight after the seven fields of the
// description; the constructor finds their boxes and captions by the same numbers, so a new field
// must not fall inside that range.
constexpr int kPrimoDocumento = 8, kDocumenti = 12;

// The test is exact: a small "i", or a letter with a space beside it, is no traffic type.
bool importExport(const QString& testo) { return testo == QLatin1String("I") || testo == QLatin1String("E"); }

// The word for the messages; a flow other than "I" reads as EXPORT.
QString flusso() { return stato::impostazioni.TipoFlusso == QLatin1String("I") ? QStringLiteral("IMPORT") : QStringLiteral("EXPORT"); }

DescrizioneTabella descrizioneOperatori() {
    using vk::fields::KeyClass;
    DescrizioneTabella d{
        .nomeForm = QStringLiteral("AggOperatori"),
        .tabella = QStringLiteral("TabellaOperatore"),
        .archivio = ArchivioManutenzione::Anagrafica,
        .indice = QStringLiteral("PrimaryKey"),
        .colonnaChiave = QStringLiteral("OpeCodice"),
        .campi = {{.numero = 1, .colonna = QStringLiteral("OpeDescrizione"), .etichetta = QStringLiteral("Descrizione"),
                   .taglia = false, .cella = {.colonna = 1, .riga = 0}, .larghezza = 6180},
                  {.numero = 2, .colonna = QStringLiteral("OpeReparto"), .etichetta = QStringLiteral("Reparto"),
                   .taglia = false, .cella = {.colonna = 1, .riga = 1}},
                  {.numero = 3, .colonna = QStringLiteral("OpeIE"), .etichetta = QStringLiteral("Tipo traffico prevalente"),
                   .taglia = false, .cella = {.colonna = 4, .riga = 1}},
                  {.numero = 4, .colonna = QStringLiteral("Opedogana"), .etichetta = QStringLiteral("Dogana prevalente"),
                   .classe = KeyClass::Digits, .taglia = false, .ricerca = true, .cella = {.colonna = 1, .riga = 2},
                   .tabellaRicerca = QStringLiteral("DOGANE"), .erroreCodice = QStringLiteral("SEZIONE DOGANALE INESISTENTE")},
                  {.numero = 5, .colonna = QStringLiteral("Opedichiarante"), .etichetta = QStringLiteral("Modello prevalente"),
                   .taglia = false, .ricerca = true, .cella = {.colonna = 4, .riga = 2}},
                  {.numero = 6, .colonna = QStringLiteral("OpeSerieFattura"), .etichetta = QStringLiteral("Serie Fattura"),
                   .taglia = false, .cella = {.colonna = 1, .riga = 3}},
                  {.numero = 7, .colonna = QStringLiteral("OpeFilialeAppartenenza"), .etichetta = QStringLiteral("Filiale di appartenenza"),
                   .taglia = false, .cella = {.colonna = 4, .riga = 3}}},
        .titoloIniziale = QStringLiteral("GESTIONE OPERATORI"),
        .titoloConsulta = QStringLiteral("GESTIONE OPERATORI"),
        .titoloInserimento = QStringLiteral("INSERIMENTO OPERATORE"),
        .titoloVariazione = QStringLiteral("VARIAZIONE OPERATORE"),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE OPERATORE"),
        .domandaInserimento = QStringLiteral("CODICE OPERATORE INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'OPERATORE"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA OPERATORI"),
        .contestoAggiornamento = QStringLiteral("TABELLA OPERATORI"),
        .listaCodici = true,
        .larghezzaLista = 5,
        .separatoreLista = QStringLiteral(" - "),
        .colonnaLista = QStringLiteral("OpeDescrizione"),
        .riquadri = {{.nome = QStringLiteral("Shape1"), .didascalia = QStringLiteral("Documenti operativi"),
                      .cella = {.colonna = 0, .riga = 4, .colonne = 5, .righe = 2}}},
        .griglia = {.colonna = 1700},
        .larghezza = 8800,
    };
    // Slot k becomes field 7 + k: OpeDocumento1 is field 8 and OpeDocumento12 is field 19. The
    // cell given here is provisional, since the constructor moves these boxes into one row.
    for (int k = 1; k <= kDocumenti; ++k) {
        d.campi.push_back({.numero = kPrimoDocumento - 1 + k, .colonna = QStringLiteral("OpeDocumento%1").arg(k),
                           .taglia = false, .cella = {.colonna = 0, .riga = 0}, .riquadro = QStringLiteral("Shape1"), .larghezza = 600});
        // The language columns and OpeTraffico are not marked soloInserimento, unlike the starting
        // values further down, which must not overwrite what an existing operator already holds.
        d.fissi.push_back({.colonna = QStringLiteral("OpeLingua%1").arg(k), .valore = 1});
    }
    d.fissi.push_back({.colonna = QStringLiteral("OpeTraffico"), .valore = QStringLiteral("D")});
    // The columns a new operator starts with; this form neither shows nor changes them.
    const QString spazio = QStringLiteral(" ");
    const std::pair<const char*, QVariant> nuovi[] = {
        {"Opelinea", spazio}, {"OpeNazione", spazio}, {"OpeCittaPartenza", spazio}, {"OpeCittaArrivo", spazio},
        {"OpeportoPartenza", spazio}, {"OpeportoArrivo", spazio}, {"OpeAeroportoPartenza", spazio},
        {"OpeAeroportoArrivo", spazio}, {"OpeCorrispondente", 0}, {"OpeStazionePartenza", spazio},
        {"OpeStazioneArrivo", spazio}, {"OpeAgenzia", 0}, {"OpeTransitario", 0}, {"OpeCompagnia", 0},
        {"OpeChiFaIlRitiro", 0}, {"OpeChiFaLaConsegna", 0}, {"Opetrasportonscura", false},
        {"Opetrasportocuracorrispondente", false}, {"OpeAbilitaCosti", false}, {"OpeCompagniaTrasportoTreno", 0},
        {"OpeValutaTratta", spazio}, {"OpecostoTratta", 0.0}, {"OpeVoceDiCosto", spazio}, {"OpeValico", spazio},
        {"OpeTipoMezzo", spazio}, {"OpeFirmaBitmap", QStringLiteral("F")}, {"OpeRapportoPesoVolume", 0.0}};
    for (const auto& [colonna, valore] : nuovi)
        d.fissi.push_back({.colonna = QString::fromLatin1(colonna), .valore = valore, .soloInserimento = true});
    for (int k = 1; k <= 10; ++k)
        d.fissi.push_back({.colonna = QStringLiteral("Opefinestra%1").arg(k), .valore = spazio, .soloInserimento = true});
    return d;
}

}  // namespace

AggOperatori::AggOperatori() : ManutenzioneTabella(descrizioneOperatori()) {
    const int colonna = descrizione().griglia.colonna;
    // The captions of the right-hand column take the two cells before their box.
    for (int n : {3, 5, 7}) {
        // Captions are indexed from 0 and fields from 1, hence n - 1.
        if (auto* l = find<Label>(QStringLiteral("Ldesc"), n - 1)) {
            const TextBox& t = Btxt(n);
            // With a grid column of 1700 the caption starts 3280 twips left of the box and is 3200
            // wide, so it ends 80 twips before it.
            l->move(t.left() - 2 * colonna + 120, l->top(), 2 * colonna - 200, l->height());
        }
    }
    // The twelve document slots in one row under the frame's caption.
    for (int k = 0; k < kDocumenti; ++k) {
        TextBox& t = Btxt(kPrimoDocumento + k);
        // Boxes 600 wide at a step of 630 leave gaps of 30; the first starts at 90 and the twelfth
        // at 7020, ending at 7620 within the form's 8800.
        t.move(90 + 630 * k, 300, 600, 360);
        if (auto* l = find<Label>(QStringLiteral("Ldesc"), kPrimoDocumento + k - 1)) l->setVisible(false);
    }
    Picture2.setBackColor(rgb(255, 224, 192));
    Picture2.move(1035, 540, 6540, 3165);
    Picture2.setVisible(false);
    Label1.setCaption(QStringLiteral("RICERCA MODELLI DI BOLLA"));
    Label1.setAlignment(vbCenter);
    Label1.setOpaque(false);
    Label1.move(0, 0, 6540, 180);
    DicCod.setFont(fixedFont());
    DicCod.move(0, 180, 6495, 2940);
    // Selects the line PopolaModel worked out when the list gets the focus, so that Enter has a
    // line to take.
    DicCod.onGotFocus = [this] { DicCod.setListIndex(posizioneModello_); };
    DicCod.onDblClick = [this] { sceltaModello(); };
    // Losing the focus is what closes the panel, whether or not a model was chosen. It also
    // resumes the field checks that ricercaCampo suspended; without this they would stay off after
    // a search.
    DicCod.onLostFocus = [this] {
        Picture2.setVisible(false);
        riprendiControlli();
        stato::messaggi.CampoErrato = 0;
    };
}

bool AggOperatori::controllaConferma() {
    // CONFERMA first checks the model in the application's flow.
    const QString modello = Btxt(5).text().trimmed();
    if (!importExport(Btxt(3).text()) || modello.isEmpty()) return true;
    const LetturaPresenza letto = LeggiModello(modello);
    if (letto.trovata()) return true;
    if (letto.nonLetta()) {
        // Not read: its box has said so; the model is no missing one, and nothing is stored.
        fuocoSenzaControlli(Btxt(5));
        return false;
    }
    stato::messaggi.RispostaMsg =
        int16_t(vk::MsgBox(QStringLiteral("ATTENZIONE NON ESISTE IL MODELLO INDICATO IN ") + flusso(), vk::vbOKOnly));
    return false;
}

// Defined here, where recordset.h is included, because destroying the unique_ptr needs the
// complete Recordset type.
AggOperatori::~AggOperatori() = default;

void AggOperatori::ApriModello() {
    // Repeats until the table opens or the operator cancels. After Cancel modelli_ is null, which
    // is how modelliAperti tells the rest of the form that there is no catalogue.
    for (;;) {
        try {
            modelli_ = ApriTabellaManutenzione(ArchivioManutenzione::Modelli, QStringLiteral("TabellaModelli"), QStringLiteral("primaria"));
            return;
        } catch (const vk::db::DbError& e) {
            modelli_.reset();
            if (!riprovaModelli(e)) return;
        }
    }
}

// One question for opening, looking up and listing, so the three failures are worded alike.
bool AggOperatori::riprovaModelli(const vk::db::DbError& e) {
    stato::messaggi.TestoMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI");
    return RiprovaApertura(stato::messaggi.TestoMessaggio, ConAvvisoOccupato(e));
}

LetturaPresenza AggOperatori::LeggiModello(const QString& codice) {
    // With no catalogue the answer is "not read": calling it absent would make the callers report
    // a missing model.
    if (!modelli_) return LetturaPresenza::NonRiuscita(ErroreSilenzioso(0));
    bool trovato = false;
    const bool letto = RipetiSeRiprova(
        [&] {
            // The key is the flow followed by the code, so the same code in the other flow does
            // not count. The result is assigned inside the repeated step, and a retry replaces it.
            modelli_->seek(QStringLiteral("="), {stato::impostazioni.TipoFlusso, codice.trimmed()});
            trovato = !modelli_->noMatch();
        },
        [this](const vk::db::DbError& e) { return riprovaModelli(e); });
    if (!letto) return LetturaPresenza::NonRiuscita(ErroreSilenzioso(0));
    return trovato ? LetturaPresenza::Trovata({}) : LetturaPresenza::Assente();
}

std::optional<int> AggOperatori::PopolaModel(ListBox& oggetto, const QString& radice) {
    oggetto.clear();
    if (!modelli_) return std::nullopt;
    const QString flussoCorrente = stato::impostazioni.TipoFlusso;
    // The model of the declaration being edited, which is preselected if it turns up in the list.
    const QString attuale = stato::modello.TipoDichiarazione.DicCodice.trimmed();
    int posizione = -1;
    QStringList righe;
    // The models are listed whole or not at all: Retry reads them from the first.
    const bool letti = RipetiSeRiprova(
        [&] {
            // A retry runs this whole step again; without the reset, the lines read before the
            // failure would be listed twice.
            posizione = -1;
            righe.clear();
            // An empty code sorts before the others, so this lands on the first model of the flow;
            // the loop then stops at the first row of another flow.
            modelli_->seek(QStringLiteral(">="), {flussoCorrente, QString()});
            for (; !modelli_->noMatch() && !modelli_->eof(); modelli_->moveNext()) {
                if (modelli_->field(QStringLiteral("DicImEx")).toString().compare(flussoCorrente, Qt::CaseInsensitive) != 0) break;
                const QString codice = modelli_->field(QStringLiteral("DicCodice")).toString();
                // The root is compared with case respected, and an empty root lets the whole flow
                // through. Rows that do not match are skipped rather than ending the scan.
                if (!codice.startsWith(radice)) continue;
                if (posizione < 0) posizione = 0;
                // The line is not yet added, so the current size is its index: with two lines
                // already listed, the third is 2.
                if (!attuale.isEmpty() && codice.trimmed() == attuale) posizione = int(righe.size());
                // The code is padded or cut to exactly 20 characters; sceltaModello reads it back
                // from those same 20, so the two widths must change together.
                righe << codice.leftJustified(20, QLatin1Char(' '), true) + QLatin1Char('-') +
                             modelli_->field(QStringLiteral("DicNome")).toString();
            }
        },
        [this](const vk::db::DbError& e) { return riprovaModelli(e); });
    if (!letti) return std::nullopt;
    oggetto.addItems(righe);
    return posizione;
}

void AggOperatori::onLoad() {
    ManutenzioneTabella::onLoad();
    // If the operators' table did not open, the catalogue is not tried, which spares the operator
    // a second error box for a form that will not be shown.
    if (!tabellaAperta()) return;
    ApriModello();
    Picture2.setVisible(false);
}

void AggOperatori::onActivate() {
    // Tested before the base activation, so that the base does not start work on a form about to
    // be unloaded.
    if (!modelliAperti()) {
        unload();
        return;
    }
    ManutenzioneTabella::onActivate();
}

void AggOperatori::onUnload(bool& cancel) {
    ManutenzioneTabella::onUnload(cancel);
    if (modelli_) modelli_->close();
    modelli_.reset();
}

bool AggOperatori::tastoProprio(int& keyCode, int) {
    // Enter in the models' panel takes the model highlighted.
    if (!Picture2.visible() || keyCode != vbKeyReturn) return false;
    // The key is cleared as well as reported as handled, so Enter does not also act on the form
    // behind the panel.
    keyCode = 0;
    sceltaModello();
    return true;
}

QString AggOperatori::controllaCampo(int campo) {
    const QString traffico = Btxt(3).text();
    // An empty string means that the field is correct; here and below a text is the error to show.
    if (campo == 3) return importExport(traffico) ? QString() : kTraffico;
    if (campo != 5) return QString();
    const QString modello = Btxt(5).text().trimmed();
    if (modello.isEmpty()) return QString();
    if (!importExport(traffico)) {
        // The traffic type is the field in error: its message, then the focus goes there.
        // (CONFERMA checks field 3 before this one, so this comes only from leaving field 5.)
        erroreCampo(3, kTraffico);
        // The focus is moved later, through post, because field 5 is still being left at this
        // point and the move in progress would compete with it.
        post([this] { Btxt(3).setFocus(); });
        return QString();
    }
    const LetturaPresenza letto = LeggiModello(modello);
    // After Cancel the field counts as unchecked, neither right nor wrong.
    if (letto.nonLetta()) return campoNonControllato();
    return letto.trovata() ? QString() : QStringLiteral("MODELLO DI BOLLA INESISTENTE");
}

bool AggOperatori::ricercaCampo(int campo) {
    // False hands the search back to the base, which serves the customs office field from the
    // table named in its description.
    if (campo != 5) return false;
    // The models' panel is in use: the field left for it is not checked.
    sospendiControlli();
    const std::optional<int> posizione = PopolaModel(DicCod, Btxt(5).text().trimmed());
    // Not read: its box has said so; no panel, and no "none" either.
    if (!posizione) return true;
    posizioneModello_ = *posizione;
    if (posizioneModello_ < 0) {
        stato::messaggi.RispostaMsg = int16_t(
            vk::MsgBox(QStringLiteral("NESSUN MODELLO %1 PER LA RADICE IMPOSTATA").arg(flusso()), vk::vbOKOnly));
        return true;
    }
    // The panel must be visible before its list is given the focus, as a hidden control cannot
    // take it.
    Picture2.setVisible(true);
    DicCod.setListIndex(posizioneModello_);
    DicCod.setFocus();
    return true;
}

void AggOperatori::sceltaModello() {
    const int riga = DicCod.listIndex();
    if (riga < 0) return;
    // Takes the code back out of the fixed 20 characters that PopolaModel wrote.
    const QString codice = DicCod.list(riga).left(20).trimmed();
    // An empty traffic type takes the flow the model was listed from. It is set before the focus
    // returns to field 5, whose check would otherwise complain about field 3.
    if (Btxt(3).text().trimmed().isEmpty()) Btxt(3).setText(stato::impostazioni.TipoFlusso);
    Btxt(5).setText(codice);
    // Moving the focus makes the list lose it, and that handler hides the panel and resumes the
    // checks.
    Btxt(5).setFocus();
}

void MostraAggOperatori() {
    AggOperatori f;
    f.load();
    // The form is shown when both tables are open; otherwise it is unloaded at once, the operator
    // having already cancelled an error box.
    if (f.tabellaAperta() && f.modelliAperti()) f.showModal();
    else f.unload();
}
