/*
 * Looks up one row of a coded table: what the operator types fills a list, and confirming a line
 * reads the row again by its key. Everything passes through the shared state in stato::ricerca,
 * which carries the start values in, the column widths between methods and the chosen code and
 * description out. Loading opens the table and sets the widths, and these must be in place before
 * a fill, because list lines are built and later cut apart by character position. Three flags tell
 * the boxes' lost-focus handlers why the focus is moving. The layout and wiring helpers take the
 * controls as parameters, so other look-up dialogs can use them.
 */
#include "forms/dialogs/gestab.h"

#include "forms/dialogs/key_handling.h"
#include "data/ricerca_tabelle.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"

#include <algorithm>

using namespace vk::ui;

namespace {

// The design caption; its "XXX" end becomes the table's name.
const QString kTitolo = QStringLiteral("(PRANEL)            RICERCA TABELLA:  XXX");
// Upper limit, in characters, for both columns. A field declared longer gets a box, an input limit
// and a list column of 70.
constexpr int kLarghezzaMassima = 70;

Font grassetto() {
    Font f;
    f.bold = true;
    return f;
}

// A column of a list line: the value as stored, filled with blanks up to the
// width when its trimmed text is shorter.
QString colonna(const QString& testo, int larghezza) {
    // The padding gives the code column a known length, which LeggiSelezione relies on to cut the
    // code out of a line. With a width of 5, "IT" becomes "IT" plus three blanks; a value that
    // already fills the width comes back whole, not cut.
    const int n = int(testo.trimmed().size());
    return n < larghezza ? testo + QString(larghezza - n, QLatin1Char(' ')) : testo;
}

}  // namespace

void DisponiPulsantiRicerca(vk::ui::CommandButton& seleziona, vk::ui::CommandButton& conferma,
                            vk::ui::CommandButton& uscita, int left, int top) {
    // The step is 1275 + 30 = 1305, so with left at 3870 the buttons start at 3870, 5175 and 6480.
    constexpr int kLarghezza = 1275, kAltezza = 375, kPasso = kLarghezza + 30;
    seleziona.setCaption(kPulsanteSeleziona);
    seleziona.move(left, top, kLarghezza, kAltezza);
    conferma.setCaption(QStringLiteral("&CONFERMA"));
    conferma.move(left + kPasso, top, kLarghezza, kAltezza);
    uscita.setCaption(QStringLiteral("&USCITA"));
    uscita.move(left + 2 * kPasso, top, kLarghezza, kAltezza);
}

bool ContinuaElenco(int conta, int limite) {
    // The stored answer doubles as the memory of the question: onLoad sets it to vbNo, row 1001
    // asks, and a Yes lets the following rows and later fills through without asking. After a No
    // the value is still vbNo, so the next fill that passes the limit asks again.
    if (conta <= limite || stato::ricerca.RispostaElencoLungo != vk::vbNo) return true;
    stato::ricerca.RispostaElencoLungo = int16_t(vk::MsgBox(QStringLiteral("OLTRE %1 ELEMENTI: ESTRAGGO TUTTO?").arg(limite),
                                             vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton1,
                                             QStringLiteral("ELENCO LUNGO")));
    return stato::ricerca.RispostaElencoLungo == vk::vbYes;
}

void RiempiListaOrdinata(ListBox& lista, QStringList righe) {
    // Already in the list's order, each line lands at the end: no shuffling.
    std::stable_sort(righe.begin(), righe.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    lista.addItems(righe);
}

void DisponiRicerca(Form& form, const ControlliRicerca& c, const PosizioniRicerca& p) {
    form.setBorderStyle(vbFixedSingle);
    form.setControlBox(false);
    form.setBackColor(rgb(64, 64, 0));
    form.setClientSize(p.larghezza, p.altezza);

    c.riquadro.move(0, 0, p.riquadroLarghezza, p.riquadroAltezza);
    c.riquadro.setBackColor(rgb(255, 224, 192));
    c.etichetta.setCaption(QStringLiteral("Codice"));
    c.etichetta.move(p.etichetta.left, p.etichetta.top, p.etichetta.width, p.etichetta.height);
    c.etichetta.setFont(grassetto());
    c.etichetta.setBackColor(rgb(255, 224, 192));
    c.codice.move(p.codice.left, p.codice.top, p.codice.width, p.codice.height);
    c.codice.setFont(fixedFont());
    DisponiPulsantiRicerca(c.seleziona, c.conferma, c.uscita, p.pulsantiLeft, p.pulsantiTop);
    c.lista.setSorted(true);
    c.lista.setFont(fixedFont());
    c.lista.move(p.lista.left, p.lista.top, p.lista.width, p.lista.height);
}

// The handlers keep references to the controls themselves, not to the struct, so `c` may be a
// local of the caller. The flags behind modoLista, uscita and versoLista are also held by
// reference or pointer and must live as long as the controls.
void CollegaRicerca(const ControlliRicerca& c, bool& modoLista, bool* uscita, std::function<void()> conferma,
                    std::function<TextBox&()> casella, bool* versoLista) {
    c.lista.onMouseDown = [&modoLista](int, int, int, int) { modoLista = true; };
    c.lista.onLostFocus = [&seleziona = c.seleziona] { seleziona.setCaption(kPulsanteSeleziona); };
    c.lista.onDblClick = conferma;
    // The flags are written on mouse-down because the box's lost-focus handler needs them before
    // the click is complete. Pressing USCITA over an empty code box, for example, must not open
    // the description box.
    if (uscita)
        for (CommandButton* b : {&c.seleziona, &c.conferma, &c.uscita})
            b->onMouseDown = [uscita, versoLista, b, &esci = c.uscita, &sel = c.seleziona](int, int, int, int) {
                *uscita = b == &esci;
                if (versoLista) *versoLista = b == &sel;
            };
    c.seleziona.onClick = [uscita, versoLista, &seleziona = c.seleziona, &lista = c.lista, casella] {
        if (uscita) *uscita = false;
        if (versoLista) *versoLista = false;
        // The caption is the button's state: anything but SELEZIONA means the list was in use, so
        // the click goes back to the search box.
        if (seleziona.caption() != kPulsanteSeleziona) {
            seleziona.setCaption(kPulsanteSeleziona);
            casella().setFocus();
        } else {
            lista.setFocus();
        }
    };
    c.conferma.onClick = [uscita, conferma] {
        if (uscita) *uscita = false;
        conferma();
    };
}

GesTab::GesTab() : Form(QStringLiteral("GesTab")) {
    setCaption(kTitolo);
    // The order follows the fields of ControlliRicerca, which is not the index order of the cmdRt
    // buttons.
    const ControlliRicerca controlli{Frame1, Lcod, CodTab, cmdRtSeleziona, cmdRtConferma, cmdRtUscita, Lista};
    DisponiRicerca(*this, controlli,
                   {10065, 6690, 9975, 1050, {120, 315, 1000, 255}, {1215, 225, 1215, 360}, 3870, 180, {45, 1080, 9870, 5100}});
    Ldesc.setCaption(QStringLiteral("Descrizione"));
    Ldesc.move(120, 675, 1050, 255);
    Ldesc.setFont(grassetto());
    Ldesc.setBackColor(rgb(255, 224, 192));
    DescTab.move(1215, 585, 1215, 360);
    DescTab.setFont(fixedFont());
    setTabOrder({&CodTab, &DescTab, &cmdRtSeleziona, &cmdRtConferma, &cmdRtUscita, &Lista});

    // Entering a box settles the search mode: the other pair is hidden, the flags start afresh and
    // the list is refilled by this box's column. LeggiSelezione later tells the mode from which
    // label is visible.
    CodTab.onGotFocus = [this] {
        modoLista_ = false;
        versoLista_ = false;
        Ldesc.setVisible(false);
        DescTab.setVisible(false);
        SelezionaTesto(CodTab);
        PopolaLista(CodTab.text(), 1);
        aggiornaSeleziona();
    };
    CodTab.onChange = [this] {
        // onLoad writes the start text with caricamento_ set, so that change runs no query; the
        // list is filled when the box gets the focus.
        if (caricamento_) return;
        PopolaLista(CodTab.text(), 1);
        aggiornaSeleziona();
    };
    // Leaving the code box blank switches to searching by description, and DescTab's handler does
    // the reverse. The switch is skipped when the focus goes to the list or the operator is
    // leaving. The new box is shown before it takes the focus, and its own focus handler then
    // hides the old pair.
    CodTab.onLostFocus = [this] {
        if (uscita_ || modoLista_ || versoLista_) return;
        if (!CodTab.text().trimmed().isEmpty()) return;
        Ldesc.setVisible(true);
        DescTab.setVisible(true);
        DescTab.setText(QString());
        DescTab.setFocus();
    };
    DescTab.onGotFocus = [this] {
        modoLista_ = false;
        versoLista_ = false;
        Lcod.setVisible(false);
        CodTab.setVisible(false);
        SelezionaTesto(DescTab);
        PopolaLista(DescTab.text(), 2);
        aggiornaSeleziona();
    };
    DescTab.onChange = [this] {
        if (caricamento_) return;
        PopolaLista(DescTab.text(), 2);
        aggiornaSeleziona();
    };
    DescTab.onLostFocus = [this] {
        if (uscita_ || modoLista_ || versoLista_) return;
        if (!DescTab.text().trimmed().isEmpty()) return;
        Lcod.setVisible(true);
        CodTab.setVisible(true);
        CodTab.setText(QString());
        CodTab.setFocus();
    };

    // List mode makes Enter confirm instead of moving on. An empty list has nothing to confirm, so
    // it hands the focus back to the box in use.
    Lista.onGotFocus = [this] {
        if (Lista.listCount() > 0) {
            modoLista_ = true;
            cmdRtSeleziona.setCaption(kPulsanteRicerca);
        } else {
            casellaVisibile().setFocus();
        }
    };
    CollegaRicerca(controlli, modoLista_, &uscita_, [this] { conferma(); }, [this]() -> TextBox& { return casellaVisibile(); },
                   &versoLista_);
    cmdRtUscita.onClick = [this] {
        // Set here as well as on mouse-down, since the button can be worked from the keyboard.
        uscita_ = true;
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        unload();
    };
}

GesTab::~GesTab() { chiudiTabella(); }

// The table is closed before the database it was opened from is let go. Both onUnload and the
// destructor come here, so a second call must find nothing left to close.
void GesTab::chiudiTabella() {
    if (tabella_) tabella_->close();
    tabella_.reset();
    tabellaAperta_ = false;
    db_ = vk::db::Database();
}

void GesTab::onLoad() {
    // Assumed true until a step below fails; RicercaTabella reads it after the load to decide
    // whether to show the dialog.
    stato::ricerca.TabellaAperta = true;
    setKeyPreview(true);
    move(80, 400);
    setCaption(kTitolo.left(kTitolo.size() - 3) + stato::ricerca.TabellaCorrente);
    caricamento_ = true;
    uscita_ = false;
    modoLista_ = false;
    stato::ricerca.RispostaElencoLungo = vk::vbNo;
    cmdRtSeleziona.setCaption(kPulsanteSeleziona);
    try {
        db_ = stato::archivi.WsModelli().openDatabase(stato::impostazioni.PercorsoTabDog);
        ApriTabelle();
        // ApriTabelle returns normally when the operator gives up, so the flag is tested here.
        // This early exit has to reset caricamento_ itself.
        if (!tabellaAperta_) {
            stato::ricerca.TabellaAperta = false;
            caricamento_ = false;
            return;
        }
        const int w1 = std::min(tabella_->fieldSize(QStringLiteral("CODICE")), kLarghezzaMassima);
        const int w2 = std::min(tabella_->fieldSize(QStringLiteral("Descrizione")), kLarghezzaMassima);
        stato::ricerca.LarghezzeRicerca = {int16_t(w1), int16_t(w2)};
        // Each character takes 120 twips, plus 120 for the margins: a 10-character code gives a
        // box 1320 wide.
        CodTab.move(CodTab.left(), CodTab.top(), w1 * 120 + 120, 360);
        CodTab.setMaxLength(w1);
        DescTab.move(DescTab.left(), DescTab.top(), w2 * 120 + 120, 360);
        DescTab.setMaxLength(w2);

        Lcod.setVisible(false);
        CodTab.setVisible(false);
        Ldesc.setVisible(false);
        DescTab.setVisible(false);
        // A start description wins over a start code when both are set.
        if (!stato::ricerca.DescrizioneRicerca.isEmpty()) {
            Ldesc.setVisible(true);
            DescTab.setVisible(true);
            DescTab.setText(stato::ricerca.DescrizioneRicerca);
        } else {
            Lcod.setVisible(true);
            CodTab.setVisible(true);
            CodTab.setText(stato::ricerca.CodiceRicerca);
        }
    } catch (const vk::db::DbError&) {
        // No tables file, or a table without the two columns: not a table to look up.
        chiudiTabella();
        stato::ricerca.TabellaAperta = false;
    }
    caricamento_ = false;
}

// The start values are cleared only now, after onLoad has copied them to a box and the test here
// has used them. A later activation finds both empty and leaves the focus where it is.
void GesTab::onActivate() {
    if (!stato::ricerca.RicercaDaF4 && (!stato::ricerca.DescrizioneRicerca.isEmpty() || !stato::ricerca.CodiceRicerca.isEmpty())) Lista.setFocus();
    // From here every way out but CONFERMA hands back nothing.
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
}

void GesTab::onKeyDown(int& keyCode, int shift) {
    // Alt+X reaches the button without a mouse-down, so the flag is set here, before the focus
    // moves. When the button cannot take the focus, as when it is hidden for a list of one row,
    // the flag stays false and the blank-box rule still applies.
    if (keyCode == vbKeyX && (shift & vbAltMask) && !(shift & vbCtrlMask)) versoLista_ = cmdRtSeleziona.canFocus();
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode != vbKeyReturn) return;
    // The key is consumed before acting, which is why InvioComeTab is given the constant and not
    // keyCode.
    keyCode = 0;
    if (modoLista_) conferma();
    else InvioComeTab(vbKeyReturn, *this);
}

void GesTab::onUnload(bool&) { chiudiTabella(); }

void GesTab::ApriTabelle() {
    for (;;) {
        try {
            // The name travels in a variable: only the schema's tables are opened.
            if (!schema::archivioDi(stato::ricerca.TabellaCorrente)) throw vk::db::unknownTable(stato::ricerca.TabellaCorrente);
            tabella_ = db_.openTable(stato::ricerca.TabellaCorrente);
            tabellaAperta_ = true;
            return;
        } catch (const vk::db::DbError& e) {
            tabella_.reset();
            tabellaAperta_ = false;
            if (!RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA ") + stato::ricerca.TabellaCorrente, e)) return;
        }
    }
}

bool GesTab::LeggiElenco(const QString& testo, int modo, std::vector<RigaCodice>& righe) {
    for (;;) {
        try {
            righe = ElencoCodici(db_, stato::ricerca.TabellaCorrente, modo == 2, testo);
            return true;
        } catch (const vk::db::DbError& e) {
            if (!RiprovaApertura(QStringLiteral("ERRORE IN APERTURA SQL - TABELLA ") + stato::ricerca.TabellaCorrente, e)) return false;
        }
    }
}

void GesTab::LeggiTabelle(const QString& elemento) {
    auto& esito = stato::esiti.EsitoRicerca;
    for (;;) {
        // Cleared on each pass, so that a missing row, a failure or a Cancel leaves an empty
        // result and not the previous one.
        esito.CodiceTrovato.clear();
        esito.DescrizioneTrovata.clear();
        // Also ends the loop after a Retry whose reopening was given up, as ApriTabelle then
        // leaves no table.
        if (!tabella_) return;
        try {
            tabella_->setIndex(QStringLiteral("primaria"));
            tabella_->seek(QStringLiteral("="), {elemento});
            if (tabella_->noMatch()) return;
            esito.CodiceTrovato = tabella_->field(QStringLiteral("CODICE")).toString();
            esito.DescrizioneTrovata = tabella_->field(QStringLiteral("Descrizione")).toString();
            return;
        } catch (const vk::db::DbError& e) {
            // A table without its key index finds nothing.
            if (e.number() == vk::db::errNotAnIndex || e.number() == vk::db::errNoIndex) return;
            // A reading that failed (a server stopped meanwhile, a file held)
            // hands back no code without saying why: the operator is told,
            // and Retry opens the table again and reads the row anew.
            if (!RiprovaApertura(QStringLiteral("ERRORE IN LETTURA TABELLA ") + stato::ricerca.TabellaCorrente, e)) return;
            tabella_.reset();
            ApriTabelle();
        }
    }
}

void GesTab::PopolaLista(const QString& testo, int modo) {
    if (!tabellaAperta_) return;
    const int w1 = stato::ricerca.LarghezzeRicerca[0], w2 = stato::ricerca.LarghezzeRicerca[1];

    // Emptied before reading: if the query is given up, no lines from the earlier text remain to
    // be chosen.
    Lista.clear();
    std::vector<RigaCodice> lette;
    if (!LeggiElenco(testo, modo, lette)) return;
    QStringList righe;
    int conta = 0;
    for (const RigaCodice& r : lette) {
        if (!ContinuaElenco(++conta)) break;
        const QString codice = colonna(r.codice, w1);
        const QString descrizione = colonna(r.descrizione, w2);
        // The searched column goes first because the list sorts on the whole line. With widths 5
        // and 10, "IT" and "ITALIA" give an 18-character line, with the code in the first five
        // places in mode 1 and the last five in mode 2.
        righe << (modo == 2 ? descrizione + QStringLiteral(" - ") + codice : codice + QStringLiteral(" - ") + descrizione);
    }
    RiempiListaOrdinata(Lista, righe);
}

void GesTab::LeggiSelezione() {
    const QString riga = Lista.list(Lista.listIndex());
    if (Lista.listIndex() < 0 || riga.trimmed().isEmpty()) return;
    const int w1 = stato::ricerca.LarghezzeRicerca[0];
    // Takes the code from the end of the line in description mode and from the start otherwise,
    // matching how PopolaLista built it. Only trailing blanks are then removed, as leading ones
    // may belong to the key.
    const QString codice = Ldesc.visible() ? riga.right(w1) : riga.left(w1);
    int fine = int(codice.size());
    while (fine > 0 && codice.at(fine - 1) == QLatin1Char(' ')) --fine;
    LeggiTabelle(codice.left(fine));
}

TextBox& GesTab::casellaVisibile() { return DescTab.visible() ? DescTab : CodTab; }

void GesTab::aggiornaSeleziona() { cmdRtSeleziona.setVisible(Lista.listCount() > 1); }

void GesTab::conferma() {
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
    if (Lista.listCount() > 0) {
        // With no line selected the first one is taken, so a search narrowed to a single row can
        // be confirmed straight away.
        if (Lista.listIndex() < 0) Lista.setListIndex(0);
        LeggiSelezione();
        // The result is the row as read from the table, not the padded text of the line. If that
        // reading finds nothing, the caller gets empty strings.
        stato::ricerca.CodiceRicerca = stato::esiti.EsitoRicerca.CodiceTrovato;
        stato::ricerca.DescrizioneRicerca = stato::esiti.EsitoRicerca.DescrizioneTrovata;
    }
    unload();
}

bool RicercaTabella() {
    GesTab dialogo;
    dialogo.load();
    if (stato::ricerca.TabellaAperta) dialogo.showModal();
    else dialogo.unload();
    // True means only that the table opened. After USCITA it is still true, so callers must look
    // at CodiceRicerca to learn whether a row was chosen.
    return stato::ricerca.TabellaAperta;
}
