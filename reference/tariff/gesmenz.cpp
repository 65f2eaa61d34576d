/*
 * Runs a modal search over the mention table, narrowing a list by code as the operator types.
 * RecMenz.MenzCodice is start code, search text and result in turn, so each way out has to leave
 * in it either the chosen code or nothing. Text goes from CodTab through that field to
 * RiempiLista, which builds the rows; conferma cuts the code back out of a row and seeks the whole
 * record. Loading must come first: it opens the table and fixes the column width on which both
 * building and cutting the rows depend.
 */
#include "reference/tariff/gesmenz.h"

#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "forms/dialogs/riprova_apertura.h"
#include "data/menzioni.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"

#include <algorithm>

using namespace vk::ui;

namespace {

const QString kTitolo = QStringLiteral("(PRANEL)            RICERCA TABELLA:  MENZIONI CODIFICATE");
constexpr int kLarghezzaMassima = 70;
// Past this many lines the operator is asked whether to list them all.
constexpr int kElencoLungo = 50;


}  // namespace

GesMenz::GesMenz() : Form(QStringLiteral("GesMenz")) {
    setCaption(kTitolo);
    const ControlliRicerca controlli{Frame1, Lcod, CodTab, cmdRtSeleziona, cmdRtConferma, cmdRtUscita, Lista};
    DisponiRicerca(*this, controlli,
                   {11865, 6300, 11865, 645, {120, 225, 1000, 255}, {1215, 135, 1320, 360}, 3870, 135, {0, 675, 11850, 5580}});
    setTabOrder({&CodTab, &cmdRtSeleziona, &cmdRtConferma, &cmdRtUscita, &Lista});

    // The text is copied to RecMenz before the list is filled, because RiempiLista takes its
    // search text from there and not from the field.
    CodTab.onGotFocus = [this] {
        ListaAttiva = false;
        stato::esiti.RecMenz.MenzCodice = CodTab.text();
        SelezionaTesto(CodTab);
        RiempiLista();
        aggiornaSeleziona();
    };
    // The list follows every keystroke.
    CodTab.onChange = [this] {
        // Set while onLoad fills the field, so that the start code does not count as typing.
        if (CambioInterno) return;
        stato::esiti.RecMenz.MenzCodice = CodTab.text();
        RiempiLista();
        aggiornaSeleziona();
    };
    Lista.onGotFocus = [this] {
        // An empty list cannot keep the focus: it goes back to the search field, and ListaAttiva
        // stays false so that Enter does not confirm.
        if (Lista.listCount() == 0) {
            CodTab.setFocus();
            return;
        }
        ListaAttiva = true;
        cmdRtSeleziona.setCaption(kPulsanteRicerca);
        if (Lista.listIndex() < 0) Lista.setListIndex(0);
    };
    CollegaRicerca(controlli, ListaAttiva, nullptr, [this] { conferma(); }, [this]() -> TextBox& { return CodTab; });
    cmdRtUscita.onClick = [this] {
        // The field still holds the search text here, which the caller would otherwise take for a
        // chosen mention.
        stato::esiti.RecMenz.MenzCodice.clear();
        unload();
    };
}

GesMenz::~GesMenz() { chiudi(); }

// Runs on unload and again in the destructor; the null checks and resets make the second call
// harmless. The recordsets are closed before the database handle they came from is dropped.
void GesMenz::chiudi() {
    if (elenco_) elenco_->close();
    elenco_.reset();
    if (tabella_) tabella_->close();
    tabella_.reset();
    db_ = vk::db::Database();
}

void GesMenz::onLoad() {
    stato::ricerca.TabellaAperta = true;
    setKeyPreview(true);
    move(80, 400);
    setCaption(kTitolo);
    CambioInterno = true;
    ListaAttiva = false;
    stato::ricerca.RispostaElencoLungo = vk::vbNo;
    cmdRtSeleziona.setCaption(kPulsanteSeleziona);
    try {
        db_ = stato::archivi.WsModelli().openDatabase(stato::impostazioni.PercorsoDogana);
        ApriTabelle();
        // ApriTabelle does not throw after Cancel; a null tabella_ is the only sign that the table
        // did not open.
        if (!tabella_) {
            stato::ricerca.TabellaAperta = false;
            CambioInterno = false;
            return;
        }
        // A declared size of 20 gives a field 20 * 120 + 120 = 2520 wide; a size of 100 is cut to
        // 70, giving 8520.
        larghezza_ = std::min(tabella_->fieldSize(QStringLiteral("MenzCodice")), kLarghezzaMassima);
        stato::ricerca.LarghezzeRicerca[0] = int16_t(larghezza_);
        CodTab.move(CodTab.left(), CodTab.top(), larghezza_ * 120 + 120, 360);
        CodTab.setMaxLength(larghezza_);
        Lcod.setVisible(true);
        CodTab.setVisible(true);
        CodTab.setText(stato::esiti.RecMenz.MenzCodice);
    } catch (const vk::db::DbError&) {
        // No company database: nothing to look up, and nothing said.
        chiudi();
        stato::ricerca.TabellaAperta = false;
    }
    CambioInterno = false;
}

void GesMenz::onActivate() {
    // A start code opens on the list, unless the caller keeps the focus in the search field.
    if (!stato::ricerca.RicercaDaF4 && !stato::esiti.RecMenz.MenzCodice.isEmpty()) Lista.setFocus();
    // Cleared only after the test above has read it. CodTab keeps its own copy, which its handlers
    // put back before each search.
    stato::esiti.RecMenz.MenzCodice.clear();
}

void GesMenz::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode != vbKeyReturn) return;
    keyCode = 0;
    // In the list Enter confirms the row; elsewhere it moves on like Tab.
    if (ListaAttiva) conferma();
    else InvioComeTab(vbKeyReturn, *this);
}

void GesMenz::onKeyPress(int& keyAscii) {
    if (keyAscii == 13) keyAscii = 0;
}

void GesMenz::onUnload(bool&) { chiudi(); }

void GesMenz::ApriTabelle() {
    for (;;) {
        try {
            tabella_ = db_.openTable(QStringLiteral("TabellaMenzioni"));
            return;
        } catch (const vk::db::DbError& e) {
            tabella_.reset();
            if (!RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA MENZIONI"), e)) return;
        }
    }
}

void GesMenz::ApriTabSql(const QString& inizio) {
    for (;;) {
        try {
            elenco_ = ApriElencoMenzioni(db_, inizio);
            return;
        } catch (const vk::db::DbError& e) {
            elenco_.reset();
            if (!RiprovaApertura(QStringLiteral("ERRORE IN APERTURA SQL - TABELLA MENZIONI"), e)) return;
        }
    }
}

void GesMenz::LeggiTabelle(const QString& elemento) {
    auto& menzione = stato::esiti.RecMenz;
    menzione = MenzioneVuota();
    if (!tabella_) return;
    // A mention that cannot be read is asked about as the table that would
    // not open; after Cancel nothing is handed back, never a mention half read.
    if (!RipetiSeRiprova(
            [&] {
                // Cleared on each attempt, so a retry does not start from fields left by the
                // failed read.
                menzione = MenzioneVuota();
                tabella_->setIndex(QStringLiteral("primaria"));
                tabella_->seek(QStringLiteral("="), {elemento});
                // A code not found is no error: the mention stays empty and no retry is offered.
                if (tabella_->noMatch()) return;
                menzione.MenzCodice = tabella_->field(QStringLiteral("MenzCodice")).toString();
                RigheMenzioneDaRiga(*tabella_, menzione);
            },
            [](const vk::db::DbError& e) { return RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA MENZIONI"), e); }))
        menzione = MenzioneVuota();
}

void GesMenz::RiempiLista() {
    if (!tabella_) return;
    const QString inizio = stato::esiti.RecMenz.MenzCodice;
    stato::ricerca.StringaSql = TestoElencoMenzioni();
    ApriTabSql(inizio);
    // Emptied before the check below, so after Cancel no rows of the previous search remain.
    Lista.clear();
    if (!elenco_) return;
    QStringList righe;
    try {
        int conta = 0;
        for (; !elenco_->eof(); elenco_->moveNext()) {
            // The row is counted before it is added, so the one at which the listing stops is left
            // out.
            if (!ContinuaElenco(++conta, kElencoLungo)) break;
            const QVariant codice = elenco_->field(QStringLiteral("MenzCodice"));
            // With larghezza_ 5, code "A12" is padded to six characters before " - ", so
            // LeggiScelta finds it within the first five.
            righe << (codice.isNull() ? QString() : codice.toString()).leftJustified(larghezza_ + 1, QLatin1Char(' ')) +
                         QStringLiteral(" - ") + TestoRigheMenzione(*elenco_);
        }
    } catch (const vk::db::DbError&) {
        // The rows read so far are listed.
    }
    elenco_->close();
    elenco_.reset();
    RiempiListaOrdinata(Lista, righe);
}

void GesMenz::LeggiScelta() {
    const int i = Lista.listIndex();
    if (i < 0) return;
    const QString riga = Lista.list(i);
    if (riga.trimmed().isEmpty()) return;
    // Only the padding on the right is removed: "A12  " becomes "A12", while leading blanks stay
    // part of the code.
    QString codice = riga.left(larghezza_);
    while (codice.endsWith(QLatin1Char(' '))) codice.chop(1);
    LeggiTabelle(codice);
}

void GesMenz::aggiornaSeleziona() { cmdRtSeleziona.setVisible(Lista.listCount() > 1); }

void GesMenz::conferma() {
    // Cleared first, so an empty list or a blank row hands back nothing instead of the search
    // text.
    stato::esiti.RecMenz.MenzCodice.clear();
    if (Lista.listCount() > 0) {
        if (Lista.listIndex() < 0) Lista.setListIndex(0);
        LeggiScelta();
    }
    unload();
}

// Loads before showing, since onLoad is what sets TabellaAperta. True means that the table opened,
// not that a mention was chosen: leaving with the exit button also returns true.
bool MostraGesMenz() {
    GesMenz dialogo;
    dialogo.load();
    // Without its table the dialog could hand back nothing: it is not shown.
    if (stato::ricerca.TabellaAperta) dialogo.showModal();
    else {
        dialogo.unload();
        stato::esiti.RecMenz.MenzCodice.clear();
    }
    return stato::ricerca.TabellaAperta;
}
