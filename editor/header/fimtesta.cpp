/*
 * Runs the modal editor for the header of an import declaration, from opening the model to saving
 * or abandoning it. Values travel from stato::modello.RecTestata into the fields through
 * TestataInCampi and back through CampiInTestata, which has to run before the articles, the footer
 * or the final save read the record. The field engine motore_ calls back on entry, exit and
 * look-up, and the same checks run again at confirmation. Three flags steer the focus traffic:
 * RicercaInCorso silences checks during dialogs and commands, SaltaAttivazione marks a pending
 * jump, and CampoErrato above 0 stops entry handling. aperto_ and chiusura_ decide whether closing
 * the form must still abandon the model.
 */
#include "editor/header/fimtesta.h"

#include "forms/dialogs/colori.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/campi_corpo.h"
#include "editor/articles/fimcorpo.h"
#include "search/insclie.h"
#include "editor/header/fimpiede.h"
#include "editor/header/gescoint.h"
#include "editor/header/gescoint8.h"
#include "editor/header/gesps.h"
#include "editor/header/menu_testata.h"
#include "print/printbol.h"
#include "reference/geography/agguffici.h"

#include "forms/dialogs/colorbk.h"
#include "forms/dialogs/fsalta.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "platform/ui/background.h"
#include "common/null_values.h"
#include "common/fixed_width.h"
#include "common/stato.h"
#include "data/apertura_modello.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_testata.h"
#include "data/stato_dati.h"
#include "editor/header/tabella_fimtesta.h"
#include "data/tabelle_condivise.h"
#include "editor/header/conti_depositi.h"
#include "editor/header/modello_testata.h"
#include "platform/core/message_box.h"
#include "platform/ui/keys.h"
#include "search/cercaapt.h"
#include "search/cercacli.h"
#include "search/cercafido.h"

#include <QDate>
#include <cstdlib>
#include "forms/dialogs/errori_dati.h"

using namespace vk::ui;
using CT = CampoTestata;
namespace d = disegno_testata;

namespace {

const Font kCampo{QStringLiteral("Courier New"), 11.25};
const Font kDidascalia{QStringLiteral("MS Sans Serif"), 7};
const Font kGrassetto{QStringLiteral("MS Sans Serif"), 8.25, true};
constexpr int kSfondoCampo = colori::kSfondoCampi;  // RGB(255,255,244)
const QString kSuggerimento = QStringLiteral("F2=Uscita,   Esc=Salta al riquadro");
const QString kTitoloUscita = QStringLiteral("VORKAN - USCITA BOLLA IMPORT");

// The first field of each box of the go-to-box dialog (31 box 48, 32 box 49,
// 33 box A, 34 the masses, 35 the freight).
constexpr std::array<int, 36> kMappaRiquadri{28, 33, 1,  36, 38, 39, 40, 41, 7,  42, 45, 46, 47, 48, 13, 50, 54, 52,
                                             17, 19, 56, 20, 59, 61, 62, 22, 23, 24, 63, 26, 27, 66, 67, 28, 75, 80};

// Where the freight columns stand, slot by slot: currency, then amount.
constexpr std::array<int, 3> kSlotColonna{d::kColonnaB, d::kColonnaB + 3300, d::kColonnaB + 6600};
// A slot starts with its currency field, and the amount field begins 650 further right. Slot 1
// therefore has its currency at kColonnaB + 3300 and its amount at kColonnaB + 3950.
constexpr int kScostamentoImporto = 650;

// Compares without the surrounding blanks, so a padded "S " in a record still counts as "S".
bool e(const QString& a, const char* b) { return a.trimmed() == QLatin1String(b); }

}  // namespace

// ---- The fields as the checks see them -------------------------------------------------

QString FimTesta::Campi::testo(int campo) const { return f_.motore_.has(campo) ? f_.campo(campo).text() : QString(); }

// A field number the engine does not know is ignored, so callers may write to a number without
// testing it first. A maxLength of 0 means no limit, and the text then goes in whole.
void FimTesta::Campi::imposta(int campo, const QString& testo) {
    if (!f_.motore_.has(campo)) return;
    TextBox& t = f_.campo(campo);
    // A field never holds more than its width.
    t.setText(t.maxLength() > 0 ? testo.left(t.maxLength()) : testo);
}

// An unknown field number counts as hidden, in the same way that testo gives an empty string for
// it.
bool FimTesta::Campi::visibile(int campo) const { return f_.motore_.has(campo) && f_.campo(campo).visible(); }

void FimTesta::Campi::mostra(int campo, bool visibile) {
    if (f_.motore_.has(campo)) f_.campo(campo).setVisible(visibile);
}

// Asks the engine rather than the control, so that the answer is the engine's own rule for where
// the focus may go. PrimoCampoAttivo receives this view of the fields when it looks for the next
// usable one.
bool FimTesta::Campi::attivo(int campo) const { return f_.motore_.canTakeFocus(campo); }

// ---- Construction and layout ----------------------------------------------------------------

FimTesta::FimTesta() : Form(QStringLiteral("FimTesta")) {
    // The field table has to be bound before disponi runs, because the layout walks
    // motore_.table() and places the small letters of boxes 15 and 17 from the positions of their
    // fields.
    motore_.bind(RecordFimTesta());
    // LbTxt[0] stands on the form and shows the model number. Elements 1 to 6 are children of
    // Frame1, so their positions are relative to that frame.
    for (int i = 0; i < 7; ++i) LbTxt[size_t(i)] = &add<Label>(QStringLiteral("LbTxt"), i, i == 0 ? nullptr : &Frame1);
    for (int i = 0; i < 9; ++i) lnTotNolo[size_t(i)] = &add<Label>(QStringLiteral("lnTotNolo"), i);
    for (int i = 0; i < 5; ++i) CmdT[size_t(i)] = &add<CommandButton>(QStringLiteral("CmdT"), i);
    // The checks share campi_ and stato_ with the form. Values they leave in stato_, such as
    // Tipo18 and Riq29, are copied back to the screen by uscita and Conferma.
    controlli_ = std::make_unique<ControlliTestata>(campi_, stato_, dialoghi());
    disponi();
    for (int i = 0; i < 5; ++i) {
        CmdT[size_t(i)]->onClick = [this, i] { comando(i); };
        // Leaving a field for PIEDE, CONFERMA, USCITA or PROC.SEMPL. is no
        // reason to check it: CONFERMA checks every field anyway.
        CmdT[size_t(i)]->setCausesValidation(i == 0);
    }
    chk407.setCausesValidation(false);
    // Pressing the button with the mouse leaves the field unchecked; the
    // menu's screens are modal and the header is where it was afterwards.
    cmdMenu.onMouseDown = [this](int, int, int, int) { RicercaInCorso = 9; };
    cmdMenu.onClick = [this] {
        MostraMenuRiferimenti(*this, cmdMenu);
        RicercaInCorso = 0;
        if (isLoaded()) FuocoCampoCorrente();
    };
    // The check box has no caption of its own, so a click on the "407" label just to its right
    // toggles it too.
    Lbl(34).onClick = [this] { chk407.setValue(chk407.value() ? 0 : 1); };
}

FimTesta::~FimTesta() = default;

// Finds a caption by control name and index and dereferences the result directly. It may be called
// only after disponi has created the captions, and only with an index from 0 to 34.
Label& FimTesta::Lbl(int i) const {
    return *static_cast<Label*>(control(QStringLiteral("Lbl"), i));
}

// Builds the callbacks through which the engine drives the form. On leaving a field it asks
// checkWanted, runs fieldCheck, and passes the finding to checked, where uscita decides whether
// the field is accepted.
vk::fields::FormEngine::Screen FimTesta::schermo() {
    vk::fields::FormEngine::Screen s;
    s.lookup = [this](int) { RicercaCampo(); };
    // Leaving a field runs its check from the header's table of checks.
    s.checkWanted = [this](int) {
        // No check runs while the form is closing, a jump is pending, an error is still being
        // handled, or a look-up or command has set RicercaInCorso. Without these tests, a focus
        // change caused by the program itself would raise messages about a field the operator has
        // not finished.
        return !(chiusura_ || stato::ricerca.SaltaAttivazione || stato::messaggi.CampoErrato > 0 || RicercaInCorso != 0);
    };
    s.fieldCheck = [this](int n) {
        stato::modifica.ControlloCampoSingolo = true;
        const EsitoControllo esito = controlli_->Controlla(n);
        // The reported case is tested first: its message has already been shown, and turning it
        // into an ordinary error would make uscita show a second one.
        if (esito.segnalato) return vk::fields::Finding::reportedAt(esito.campo);
        return esito.errore() ? vk::fields::Finding::at(esito.campo, esito.codice) : vk::fields::Finding::none();
    };
    s.checked = [this](int n, const vk::fields::Finding& trovato) { return uscita(n, trovato); };
    s.gotFocus = [this](int n) { entrata(n); };
    return s;
}

vk::fields::FormEngine::Options FimTesta::opzioni() {
    vk::fields::FormEngine::Options o;
    o.fieldColour = kSfondoCampo;
    o.focusColours = true;
    o.advanceWhenFull = true;
    o.statusBar = &StatusBar1;
    o.hint = kSuggerimento;
    return o;
}

// Hands the checks the dialogs they may need to open, so that the checks themselves hold no
// reference to the form's windows. The lambdas that capture this use form state and must not
// outlive the form.
DialoghiControlli FimTesta::dialoghi() {
    DialoghiControlli dc;
    dc.scegliUfficio = [this](const QString& inizio) {
        // The value 9 keeps checkWanted false while the table dialog takes the focus, and it goes
        // back to 0 as soon as the dialog returns. The dialog gets its table and starting code
        // through stato::ricerca and leaves the choice there. An empty result tells the check that
        // RicercaTabella gave false.
        RicercaInCorso = 9;
        stato::ricerca.TabellaCorrente = QStringLiteral("UFFICIUSCITA");
        stato::ricerca.CodiceRicerca = inizio.trimmed();
        stato::ricerca.DescrizioneRicerca.clear();
        const bool aperta = RicercaTabella();
        RicercaInCorso = 0;
        return aperta ? stato::ricerca.CodiceRicerca.trimmed() : QString();
    };
    // An office of box 29 missing from the table: its form, on that code.
    dc.inserisciUfficio = [](const QString&) { return MostraAggUffici(); };
    dc.cercaContoDebito = [](const QString& codice) { return CercaContoDebito(codice.trimmed()); };
    dc.colonneNolo = [this](const QString& schema) { DisponiColonneNolo(schema); };
    dc.proceduraSemplificata = [] { MostraGesPS(); };
    // A party not found: the quick client entry, given the identifier (1) or the name.
    dc.inserisciCliente = [this](int tipoAnagrafica) { return InserisciAnagrafica(tipoAnagrafica, stato_.CampoInVerifica); };
    return dc;
}

// Places the controls on a grid of rows: top(n) gives the vertical position of row n, and the
// kColonna constants give the left edges. It runs once, from the constructor, and leaves the
// deposit list hidden.
void FimTesta::disponi() {
    using d::top;
    const int A = d::kColonnaA, B = d::kColonnaB, C = d::kColonnaC, D = d::kColonnaD;
    setBorderStyle(vbFixedSingle);
    resize(d::kLarghezzaForm, d::kAltezzaForm);

    // indice is the control index, which equals the box number from 1 to 30. Index 0 is box A, 31
    // and 32 are the second captions of boxes 15 and 17, 33 is the exemption number and 34 the 407
    // label. riga is a grid row, while x and larghezza are form units.
    struct Didascalia {
        int indice;
        const char* testo;
        int x, riga, larghezza;
    };
    // Each box's caption exactly as the document form carries it.
    const Didascalia didascalie[] = {
        {0, " A  Ufficio di Destinazione", B, 1, 4400},
        {1, " 1 Dichiarazione", B, 6, 2000},
        {2, "  2 Speditore", A, 1, 2600},
        {3, " 3 Form.", B + 2100, 6, 1100},
        {4, " 4 Dist.", B + 3300, 6, 800},
        {5, " 5 Artic", B + 4100, 6, 900},
        {6, " 6 T.colli", B, 8, 1400},
        {7, " 7 Numero di riferimento", B + 1500, 8, 3400},
        {8, "  8 Destinatario                 N.", A, 7, 2700},
        {9, " 9", B, 10, 4800},
        {10, " 10 P. ult. prov.", B, 14, 1800},
        {11, " 11 P.prod", B + 1900, 14, 1500},
        {12, " 12 Elementi di valore", C, 0, 2400},
        {13, " 13 PAC", B + 3500, 14, 1200},
        {14, "  14 Dic./Rap. N.", A, 13, 1900},
        {15, " 15 Paese di spedizione", B, 16, 2800},
        {31, " 15 Cod sped", B + 2900, 16, 2500},
        {16, " 16 Paese di origine", B, 18, 2800},
        {17, " 17 Paese di destinazione", B + 2900, 18, 2500},
        {32, " 17 Cod dest", B, 20, 1650},
        {18, " 18 Identità e nazionalità del mezzo all'arrivo", A, 17, 6000},
        {19, " 19 Ctr.", B + 1700, 20, 750},
        {20, " 20 Condizioni di consegna", C, 2, 5000},
        {21, " 21 Identità e nazionalità del mezzo alla frontiera", A, 19, 6000},
        {22, " 22 Moneta e totale fatturato", C, 4, 2800},
        {23, " 23 Cambio", C + 2900, 4, 1300},
        {24, " 24  Natura              della              transaz.", C, 6, 5000},
        {25, " 25 Trasp.         front.", A, 21, 1600},
        {26, " 26 Trasp.         inter.", A + 1700, 21, 1600},
        {27, " 27 Luogo di scarico", A + 3300, 21, 2800},
        {28, " 28 Dati finanziari e bancari", C, 8, 5000},
        {29, " 29 Ufficio di entrata", A, 23, 3000},
        {30, " 30 Localizzazione merci", B + 2500, 20, 2600},
        {33, " N. Esenzione", C + 2600, 12, 1800},
        {34, "     407", C + 4630, 13, 560},
    };
    for (const Didascalia& x : didascalie)
        add<Label>(QStringLiteral("Lbl"), x.indice)
            .setCaption(QString::fromUtf8(x.testo))
            .setFont(kDidascalia)
            .move(x.x, top(x.riga) + 60, x.larghezza, d::kRiga - 60);
    // The "a" and "b" of boxes 15 and 17 stand just left of their own
    // fields, whatever the face draws the captions: blanks in a caption
    // cannot place a letter over a field.
    const struct {
        const char* lettera;
        int campo;
    } caselle[] = {{"a", 50}, {"b", 51}, {"a", 52}, {"b", 53}};
    // Counts the elements of the LblCasella control array, from 0 to 3 in the order of the list
    // above.
    int k = 0;
    for (const auto& c : caselle) {
        const TextBox& box = campo(c.campo);
        Label& l = add<Label>(QStringLiteral("LblCasella"), k++);
        l.setAlignment(vbRightJustify);
        // The label starts 195 left of its field and is 180 wide, so its right edge stops 15 short
        // of the field. With right alignment the letter stays next to the field whatever the font
        // width.
        l.setCaption(QString::fromLatin1(c.lettera)).setFont(kDidascalia).move(box.left() - 195, box.top() + 30, 180, box.height() - 60);
    }
    Lconto.setCaption(QStringLiteral(" 48 Dilazione pagamento")).setFont(kDidascalia).move(C, top(12) + 60, 2500, 240);
    Label1_0.setCaption(QStringLiteral(" 49 Deposito       |    Scad. TI")).setFont(kDidascalia).move(C, top(14) + 60, 3300, 240);
    Label1_1.setCaption(QStringLiteral(" Magaz. al")).setFont(kDidascalia).move(C + 3500, top(14) + 60, 1400, 240);
    Label1_1.setVisible(false);

    const std::array<const char*, 9> noli{" T   Tot. Lordo", "Tot. Netto", " APT Part.", "APT Dest.", "%",
                                          " Mon        Totale Nolo", " Mon         Extra CEE", " Mon         Nazionale",
                                          " Mon             CEE"};
    // The first six captions form the strip on row 22. The last three belong to the freight
    // columns on row 24, and their positions here are a starting point that DisponiColonneNolo
    // changes when it assigns slots.
    const std::array<int, 9> xNoli{B, B + 1500, B + 3000, B + 4350, B + 5700, B + 6400, kSlotColonna[0], kSlotColonna[1],
                                   kSlotColonna[2]};
    const std::array<int, 9> lNoli{1450, 1450, 1300, 1300, 650, 2600, 2600, 2600, 2600};
    for (size_t i = 0; i < noli.size(); ++i)
        lnTotNolo[i]->setCaption(QString::fromUtf8(noli[i])).setFont(kDidascalia)
            .move(xNoli[i], top(i < 6 ? 22 : 24) + 60, lNoli[i], 240);

    for (const vk::fields::Field& f : motore_.table()) campo(f.number).setFont(kCampo);
    // The field is disabled because its text comes from stato_.Riq29, which the checks may
    // replace. Even so, CampiInTestata stores what the control shows, so the two have to be kept
    // equal.
    Riq29.setFont(Font{QStringLiteral("Courier New"), 11.25, true}).setEnabled(false);
    Riq29.setMaxLength(20);
    Riq29.move(A, top(24), d::larghezza(20), d::kRiga);
    Tipo18.setFont(kCampo).move(A + 4600, top(18), d::larghezza(7), d::kRiga);
    cmbTRap.setStyle(vbComboDropdownList);
    cmbTRap.move(A + 4400, top(13), 1800, d::kRiga);
    chk407.move(C + 4380, top(13), 240, d::kRiga);

    XYsalta.move(D, top(0), 300, d::kRiga);
    const std::array<const char*, 5> comandi{"&ARTICOLI  >>", "&PIEDE  >>", "&CONFERMA", "&USCITA", "PROC.&SEMPL."};
    // The buttons follow each other every 540 units and are 450 high, which leaves a gap of 90.
    // The list order must match the indexes that comando receives, from 0 for ARTICOLI to 4 for
    // PROC.SEMPL.
    for (size_t i = 0; i < comandi.size(); ++i)
        CmdT[i]->setCaption(QString::fromUtf8(comandi[i])).move(D, top(1) + int(i) * 540, 2300, 450);

    cmdMenu.setCaption(QStringLiteral("&MENU'")).move(D, top(19) + 120, 2300, 450);
    add<Label>(QStringLiteral("LbBolla")).setCaption(QStringLiteral("Bolla:")).setFont(kGrassetto).move(D, top(11), 800, d::kRiga);
    LbTxt[0]->setFont(kGrassetto).move(D + 850, top(11), 1400, d::kRiga);
    Frame1.setCaption(QStringLiteral("P.S.")).move(D, top(12), 2300, 7 * d::kRiga);
    const std::array<const char*, 6> ps{"reg.", "Carico n.", "del", "Preavviso", "Merce in", "Ut. Autoriz."};
    for (size_t i = 0; i < ps.size(); ++i) {
        // Measured from the top of Frame1, not of the form. Row i of the captions lines up with
        // LbTxt[i + 1], because LbTxt[0] is the model number outside the frame.
        const int y = 240 + int(i) * d::kRiga;
        add<Label>(QStringLiteral("Label2"), int(i), &Frame1).setCaption(QString::fromUtf8(ps[i])).setFont(kDidascalia).move(60, y, 1000, 240);
        LbTxt[i + 1]->setFont(kDidascalia).move(1080, y, 1160, 240);
    }

    pctDep.move(C, top(16), 5200, 6 * d::kRiga);
    // The panel stays hidden until ElencoDepositi has rows to show. onKeyDown also uses its
    // visibility to tell whether F2 and Enter belong to the list.
    pctDep.setVisible(false);
    Label3.setCaption(QStringLiteral("ELENCO DEPOSITI")).setFont(kGrassetto).move(60, 30, 2400, 240);
    cmdDepEsc.setCaption(QStringLiteral("&ANNULLA")).move(3900, 0, 1200, 300);
    // Row 0 holds the headings, so the deposits start at row 1. Both sceltaDeposito and
    // ElencoDepositi count on this.
    grdDep.setCols(4).setFixedCols(0).setRows(1);
    grdDep.move(0, 330, 5200, 6 * d::kRiga - 330);
    const std::array<const char*, 4> intestazioni{"C", "COD.", " DESCRIZIONE", "REGIMI C7"};
    const std::array<int, 4> larghezze{240, 940, 3800, 1100};
    for (int c = 0; c < 4; ++c) {
        grdDep.setTextMatrix(0, c, QString::fromUtf8(intestazioni[size_t(c)]));
        grdDep.setColWidth(c, larghezze[size_t(c)]);
    }
    grdDep.onDblClick = [this] { sceltaDeposito(); };
    // Losing the focus is what closes the list and ends the look-up: RicercaCampo returns with
    // RicercaInCorso still at 9 for the deposit field, and it is this handler that sets it back to
    // 0.
    grdDep.onLostFocus = [this] {
        RicercaInCorso = 0;
        pctDep.setVisible(false);
    };

    StatusBar1.addPanel(kSuggerimento, 9000);
    StatusBar1.addPanel(QString(), 9000);
    StatusBar1.move(0, top(26) + 60, d::kLarghezzaForm, 330);
}

// ---- Load, activation, unload ----------------------------------------------------------------

void FimTesta::onLoad() {
    // With key preview the form sees a key before the field that has the focus, and onKeyDown
    // relies on this for its shortcuts, the deposit list and the field engine.
    setKeyPreview(true);
    RicercaInCorso = 0;
    // The colour the operator chose for this form; none keeps the design's.
    if (const int colore = ColoreSfondoSalvato(name()); colore > 0) setBackColor(colore);
    GiaAttivata = false;
    stato::esiti.RecResa.STATO.clear();
    stato::esiti.RecResa.StatoResaScelto = 1;
    stato::modello.RecTestata.BolRiq29C.clear();
    cmbTRap.clear();
    cmbTRap.addItems({QStringLiteral("1 Esportat."), QStringLiteral("2 Diretta"), QStringLiteral("3 Indiretta")});
    stato::piede.StampaRichiesta = false;
    CaricaModello();
    // A model that could not be prepared leaves its code in CampoErrato. The functions that open
    // the editor test it after load() and give up without showing the form.
    if (stato::messaggi.CampoErrato > 0) return;
    AggiungiMenuRiferimenti(*this);
    move(0, 0);
    StatusBar1.setPanelText(1, kSuggerimento);
}

// Starts from a clean state, opens the model, then fills the screen. The order matters: the fields
// are emptied before PreparaModello, and the article count, title and commands are set after
// TestataInCampi has put the record on screen.
void FimTesta::CaricaModello() {
    stato::modello.StatoArticoli = TipoStatoArticoli{0, 0, 1, 0};
    stato::messaggi.CampoErrato = 0;
    for (auto& schema : stato::esiti.RecResa.NOLI) schema = QString();
    CampoCorrente = 0;
    stato_ = StatoControlliTestata{};
    // Types not read now (another program holding the file) are read, and
    // asked about, by the check of box 49: never taken for none.
    const Lettura<std::array<QString, 10>> tipi = LeggiTipiOperazione();
    stato_.TipiOperazioneLetti = tipi.trovata();
    if (tipi.trovata()) stato_.TipiOperazione = tipi.valore();
    // Table entries without a positive number are passed over; the others are emptied so that
    // nothing from an earlier model shows through.
    for (const vk::fields::Field& f : motore_.table())
        if (f.number > 0) PulisciCampo(campo(f.number));
    Tipo18.setCaption(QString());

    // soloEsistente_ is set by ApriEditorDaRicerca before the load. A result above 0 stops here,
    // before aperto_ is set, so the unload will not abandon a model that was never opened.
    stato::messaggi.CampoErrato = PreparaModello(soloEsistente_);
    if (stato::messaggi.CampoErrato > 0) return;
    aperto_ = true;
    // The forced exit (Ctrl+Alt+F9) leaves the model as USCITA would before the program ends.
    uscitaForzataPrecedente_ = stato::servizi.UscitaForzata;
    // Tells onUnload that the saved handler is valid. Without this mark, a load that failed
    // earlier would overwrite the global handler with an empty one.
    uscitaInstallata_ = true;
    stato::servizi.UscitaForzata = [this] {
        if (aperto_) AbbandonaModello();
        // Cleared before the earlier handler is called, so that if that handler unloads the form,
        // onUnload does not abandon the model a second time.
        aperto_ = false;
        if (uscitaForzataPrecedente_) uscitaForzataPrecedente_();
        else vk::ui::exitNow(0);
    };

    setCaption(QString());
    const auto& t = stato::modello.RecTestata;
    if (Form* principale = stato::finestre.Startup) {
        // The main window's title is kept so that onUnload can put it back. A null string there
        // means that it was never replaced.
        titoloPrincipale_ = principale->caption();
        principale->setCaption(TitoloModello(stato::impostazioni.DittaCorrente, t.BolCumulativa, stato::modello.RifModello,
                                             QDate::currentDate()));
    }
    TestataInCampi();
    LbTxt[0]->setCaption(QString::number(stato::modello.RifModello));
    MostraDatiPS();
    LbTxt[6]->setCaption(QString(t.Bol07Autorizzazione));
    // With two or more articles the count can no longer be typed over; with 0 or 1 it stays open.
    // ApriArticoli reads the same lock to decide whether the number still has to be checked.
    if (NullNumero(campo(CT::Articoli).text()) > 1) campo(CT::Articoli).setLocked(true);
    CmdT[4]->setVisible(e(t.BolDFS, "S"));
    if (e(t.BolCumulativa, "S")) ArticoliDistinta = int(NullNumero(campo(CT::Articoli).text()));
    // Reset last, because filling the fields from the record does not count as typing a consignee.
    // uscita sets it again when the operator enters one by hand.
    stato_.DestinatarioDigitato = false;
}

// Runs when the form comes to the front, both at first showing and on the return from another
// window. A pending jump leaves everything alone, since the focus is about to be placed by the key
// handling.
void FimTesta::onActivate() {
    if (stato::ricerca.SaltaAttivazione) return;
    if (stato::messaggi.CampoErrato > 0) {
        unload();
        return;
    }
    // GiaAttivata is true just while ApriArticoli has the article editor open, so the totals are
    // refreshed on the way back from it and not on other activations.
    if (GiaAttivata) AggiornaTotaliTestata(campi_, ArticoliDistinta);
    GiaAttivata = false;
    MostraPulsanti();
    auto& sa = stato::modello.StatoArticoli;
    // A freshly loaded model has 0 here and starts from the consignor's identifier; otherwise the
    // focus returns to the field remembered in the model state.
    if (sa.CampoTestata == 0) sa.CampoTestata = CT::SpeditorePiva;
    CampoCorrente = sa.CampoTestata;
    FuocoCampoCorrente();
}

// Releases what the load acquired: the child forms, the model if it is still open, the forced-exit
// handler and the main window's title.
void FimTesta::onUnload(bool&) {
    // The article and footer forms left hidden go with the model.
    ChiudiFimCorpo();
    ChiudiFimPiede();
    // Every way out that is not CONFERMA or USCITA (the close box, the
    // forced exit) leaves the model as USCITA would: a new model that was
    // never confirmed goes with all its rows, and the model is released.
    if (aperto_ && !chiusura_) AbbandonaModello();
    aperto_ = false;
    // The handler installed by CaricaModello captures this, so it has to be taken out before the
    // form is destroyed. The previous one is moved back into its place.
    if (uscitaInstallata_) stato::servizi.UscitaForzata = std::move(uscitaForzataPrecedente_);
    uscitaInstallata_ = false;
    if (Form* principale = stato::finestre.Startup; principale && !titoloPrincipale_.isNull())
        principale->setCaption(titoloPrincipale_);
}

void FimTesta::MostraPulsanti() {
    for (int i = 0; i < 4; ++i) CmdT[size_t(i)]->setVisible(true);
    // The fifth button depends on the record: it shows only when BolDFS is "S".
    CmdT[4]->setVisible(e(stato::modello.RecTestata.BolDFS, "S"));
}

// Puts the focus on CampoCorrente, or on the field that PrimoCampoAttivo finds from there if that
// one cannot take it. Most commands and look-ups end here.
void FimTesta::FuocoCampoCorrente() {
    // Cleared before the focus moves, because entrata stops early while an error is pending and
    // would not make the field current.
    stato::messaggi.CampoErrato = 0;
    if (CampoCorrente < 1 || CampoCorrente > CampiTestata::kUltimoCampo) return;
    // One round at most: a form without any field that can take the focus leaves it where it is.
    const int n = PrimoCampoAttivo(campi_, CampoCorrente);
    if (n == 0) return;
    CampoCorrente = n;
    motore_.setCurrent(n);
    campo(n).setFocus();
    // Comes after setFocus on purpose: if a look-up was still marked as running, the field being
    // left is not checked during the move.
    RicercaInCorso = 0;
}

void FimTesta::MostraDatiPS() {
    const auto testi = TestiDatiPS();
    for (size_t i = 0; i < testi.size(); ++i) LbTxt[i + 1]->setCaption(testi[i]);
}

// ---- Records and fields ---------------------------------------------------------------------

void FimTesta::TestataInCampi() {
    auto& t = stato::modello.RecTestata;
    motore_.showRecords();
    // The consignor's client key makes sense only with an identifier or a name in the box. When
    // both are blank it is reset, and the consignee below follows the same rule.
    if (campo(CT::SpeditorePiva).text().trimmed().isEmpty() && campo(CT::Speditore1).text().trimmed().isEmpty())
        t.BolSpKmitt = 0;
    if (campo(CT::DestinatarioPiva).text().trimmed().isEmpty() && campo(CT::Destinatario1).text().trimmed().isEmpty())
        t.BolSpKdest = 0;
    // The record counts from 1 and the list from 0. A stored 2 selects "2 Diretta" at index 1, and
    // a stored 0 gives -1, which means no selection. CampiInTestata adds the 1 back.
    cmbTRap.setListIndex(int(t.Bol14DichiaranteTRap) - 1);
    stato_.Tipo18 = QString(t.Bol18Tipo).trimmed().isEmpty() ? QString() : QString(t.Bol18Tipo);
    Tipo18.setCaption(TogliSpaziDestra(t.Bol18Tipo));
    stato_.Riq29 = TogliSpaziDestra(t.Bol29UfficioUscita);
    Riq29.setText(stato_.Riq29);
    // A blank destination country takes the national one. The field has already been drawn at this
    // point, so it must be shown again to pick up the default.
    if (QString(t.Bol17CasellaA).trimmed().isEmpty()) {
        t.Bol17CasellaA = stato::impostazioni.NazioneNazionale;
        motore_.showField(CT::CodicePaeseDestinazione);
    }
    // The origin is looked up to find the ISO code shared by the articles. A blank or unknown
    // country leaves OrigineComune as a blank rather than keeping a code from an earlier search.
    stato_.CampoInVerifica = CT::PaeseOrigine;
    const bool nonTrovato = ControlliTestata::VerificaNazioneCampo(campo(CT::PaeseOrigine).text(), false, 2);
    stato::modello.OrigineComune =
        nonTrovato || campo(CT::PaeseOrigine).text().trimmed().isEmpty() ? stato::impostazioni.Spazio
                                                                         : stato::esiti.RecNazione.CodiceISO.trimmed();

    // If the delivery term is not found, RecResa keeps what it had. CaricaModello has emptied its
    // freight schemas, so the columns are then laid out from an empty one.
    if (const auto resa = CercaConRiprova(QStringLiteral("RESE"), QString(t.Bol20ResaCoDice).trimmed()))
        stato::esiti.RecResa.PrendiRiga(resa->resa);
    ChiudiTabDoganale();
    const double statoResa = NullNumero(campo(CT::ResaStato).text());
    // Turns the field's number into an index from 0 to 2. A 1 gives 0, a 3 gives min(2, 2) = 2,
    // and a 5 is also held at 2; a blank or zero gives 0.
    stato::esiti.RecResa.StatoResaScelto = statoResa > 0 ? uint8_t(std::min(2.0, statoResa - 1)) : 0;
    DisponiColonneNolo(stato::esiti.RecResa.NOLI[stato::esiti.RecResa.StatoResaScelto]);
    // The split above worked on the fields: show the stored amounts again.
    for (int n = CT::PercentualeNolo; n <= CT::ImportoNoloUe; ++n) motore_.showField(n);

    // The text ".407" in the record stands for the ticked box, so the exemption field is shown
    // empty instead of displaying it. CampiInTestata does the reverse.
    if (t.BolEsentN.trimmed() == QLatin1String(".407")) {
        chk407.setValue(1);
        campo(CT::Esenzione407).setText(QString());
    } else {
        chk407.setValue(0);
    }
    campo(CT::ImportoFatturato).setEnabled(stato::modello.StatoModello != 2);
}

// Writes the screen back to the record, as the counterpart of TestataInCampi. storeRecords has to
// come first, because the lines after it read the stored values and then set the parts that the
// engine's table does not cover.
void FimTesta::CampiInTestata() {
    auto& m = stato::modello;
    auto& t = m.RecTestata;
    motore_.storeRecords();
    m.Riquadro1Vuoto = (t.Bol01Formulario.vuoto() && t.Bol01Dichiarazione.vuoto()) ? QStringLiteral("S") : QStringLiteral("N");
    m.StatoArticoli.NumeroArticoli = uint8_t(NullNumero(campo(CT::Articoli).text()));
    t.Bol14DichiaranteTRap = uint8_t(cmbTRap.listIndex() + 1);
    t.Bol18Tipo = Tipo18.caption();
    t.Bol29UfficioUscita = TogliSpaziDestra(Riq29.text());
    // Position 0 takes the currency of the invoice, and positions 1 to 3 take the freight
    // currencies with the same index from the record.
    m.MoneteArticolo[0] = campo(CT::MonetaFatturato).text();
    for (size_t k = 1; k < 4; ++k) m.MoneteArticolo[k] = t.MoneteNolo[k];
    m.TotaliDichiarati.BolTotQuadrNolo = t.ImportiNolo[0];
    t.BolEsentN = campo(CT::Esenzione407).text().trimmed();
    // The tick wins over anything typed in the exemption field: the text is replaced in the record
    // and cleared on screen.
    if (chk407.value()) {
        t.BolEsentN = QStringLiteral(".407");
        campo(CT::Esenzione407).setText(QString());
    }
}

// Shows the freight columns that the schema asks for and moves each one to its slot. Only the
// horizontal position changes; caption, currency and amount keep their rows.
void FimTesta::DisponiColonneNolo(const QString& schema) {
    const DisposizioneNoli disp = MostraColonneNolo(campi_, schema);
    for (size_t i = 0; i < 6; ++i) lnTotNolo[i]->setVisible(disp.striscia);
    for (size_t k = 0; k < 3; ++k) {
        lnTotNolo[6 + k]->setVisible(disp.colonne[k]);
        // A negative slot means the column has no place in this schema, so it stays where it was
        // and must not be used as an index into kSlotColonna.
        if (disp.slot[k] < 0) continue;
        const int x = kSlotColonna[size_t(disp.slot[k])];
        lnTotNolo[6 + k]->move(x, lnTotNolo[6 + k]->top());
        campo(kCampoMonetaNolo[k]).move(x, campo(kCampoMonetaNolo[k]).top());
        campo(kCampoImportoNolo[k]).move(x + kScostamentoImporto, campo(kCampoImportoNolo[k]).top());
    }
}

// ---- Focus and keys ----------------------------------------------------------------------------

void FimTesta::entrata(int n) {
    stato_.SaltaProssimoFuoco = false;
    // Read before CampoCorrente moves to n, so the model remembers the field that was current
    // until now. If there was none yet, n itself is stored.
    stato::modello.StatoArticoli.CampoTestata = uint8_t(CampoCorrente > 0 ? CampoCorrente : n);
    if (stato::ricerca.SaltaAttivazione) {
        // The flag serves for one arrival. The focus that ends a jump uses it up and just records
        // the field; the next entry is handled normally.
        stato::ricerca.SaltaAttivazione = false;
        CampoCorrente = n;
        return;
    }
    if (stato::messaggi.CampoErrato > 0) return;
    AttivaCampo(n);
}

// Keeps the form's CampoCorrente and the engine's current field on the same number, since commands
// use the first and look-ups use the second.
void FimTesta::AttivaCampo(int n) {
    stato::messaggi.CampoErrato = 0;
    CampoCliccato = 0;
    CampoCorrente = n;
    motore_.setCurrent(n);
}

// Decides what happens after the check of field n. True accepts the field; false is returned when
// the operator answers No to forcing an error. The follow-up work at the end runs for fields
// without a finding, since a forced or tolerated error returns before it.
bool FimTesta::uscita(int n, const vk::fields::Finding& trovato) {
    // The check may have changed both values in stato_, so the screen is updated before the
    // finding is looked at, whatever its outcome.
    Tipo18.setCaption(stato_.Tipo18);
    Riq29.setText(stato_.Riq29);
    // A check that could not run has said why in its table's box: the field
    // is left unchecked (CONFERMA checks it again), with no error of its own.
    if (trovato.reported) return true;
    if (trovato.wrong()) {
        // Mode "B": an error found on leaving a field is accepted; CONFERMA
        // checks the field again and lets the operator force it or not.
        if (stato::impostazioni.ModoControlli == QLatin1String("B")) return true;
        const int16_t errore = int16_t(trovato.error());
        const bool forzato = vk::MsgBox(TestoForzatura(controlli_->TestoErrore(errore)), vk::vbYesNo | vk::vbCritical,
                                        TitoloErroreModello(errore)) == vk::vbYes;
        return forzato;
    }
    auto& t = stato::modello.RecTestata;
    const QString testo = campo(n).text().trimmed();
    switch (n) {
    case CT::DestinatarioPiva:
    case CT::Destinatario1:
        // Text in the box while the client key is 0 means the consignee was typed and not taken
        // from a client record.
        if (!testo.isEmpty() && t.BolSpKdest == 0) stato_.DestinatarioDigitato = true;
        // The steps below look at the special codes, which are entered in the identifier; the name
        // field has finished here.
        if (n != CT::DestinatarioPiva) break;
        // "7" and "9" name the co-holders, "8" a groupage service: their
        // pop-ups complete the box; any other consignee has no co-holders.
        if (testo == QLatin1String("7") || testo == QLatin1String("8") || testo == QLatin1String("9")) {
            RicercaInCorso = 9;
            ApriCointestazione(testo);
            RicercaInCorso = 0;
        } else {
            t.BolCFPI1 = stato::impostazioni.Spazio;
            t.BolCFPI2 = stato::impostazioni.Spazio;
        }
        break;
    case CT::CodicePaeseDestinazione:
    case CT::PaeseDestinazione:
        // Document codes depend on the destination country, so those prepared earlier are dropped
        // and the record's own code is blanked.
        stato::modello.DocCodDaApplicare.clear();
        t.BolDocCod = stato::impostazioni.Spazio;
        break;
    case CT::TipoOperazione:
        // The value goes to the record at once, without waiting for CampiInTestata, because the
        // button's visibility just below is decided from the record.
        t.BolDFS = campo(CT::TipoOperazione).text();
        MostraDatiPS();
        CmdT[4]->setVisible(e(t.BolDFS, "S"));
        break;
    case CT::AeroportoPartenza:
    case CT::AeroportoDestinazione: LeggiPercentualeNolo(campi_); break;
    case CT::PercentualeNolo: SalvaPercentualeNolo(campi_); break;
    case CT::MonetaNoloTotale:
    case CT::ImportoNoloTotale: RipartisciNoli(campi_); break;
    default: break;
    }
    return true;
}

void FimTesta::onKeyUp(int&, int shift) { stato::modifica.ShiftPremuto = shift & vbShiftMask; }

// Handles a key in a fixed order: the deposit list, the colour dialog, the shared shortcuts, text
// restoring, pending jumps, Esc and finally the field engine. Setting keyCode to 0 marks the key
// as used, so it does not reach the field as well.
void FimTesta::onKeyDown(int& keyCode, int shift) {
    const bool ctrl = shift & vbCtrlMask;
    if (pctDep.visible() && (keyCode == vbKeyF2 || keyCode == vbKeyReturn)) {
        // F2 leaves the list for field 68, not the form; Enter picks the row.
        const bool scegli = keyCode == vbKeyReturn;
        keyCode = 0;
        if (scegli) {
            sceltaDeposito();
        } else {
            motore_.setCurrent(CT::Deposito);
            // Moving the focus to the field also closes the list, through the grid's onLostFocus
            // handler.
            campo(CT::Deposito).setFocus();
        }
        return;
    }
    if (keyCode == vbKeyB && ctrl && (shift & vbShiftMask)) {
        keyCode = 0;
        ColorBk colore;
        colore.NomeMaschera = this;
        colore.showModal();
        return;
    }
    // The shared shortcuts may consume the key, which is reported by a 0.
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
    if (keyCode == vbKeyR && ctrl) {
        keyCode = 0;
        if (motore_.has(CampoCorrente)) {
            // Ctrl+R puts back TestoInEntrata and selects it, which undoes the typing in the
            // current field.
            campo(CampoCorrente).setText(stato::modifica.TestoInEntrata);
            SelezionaTesto(campo(CampoCorrente));
        }
        return;
    }
    // While a jump is pending, just F4, Enter, the up and down arrows and Esc go on. If the
    // current field lacks the focus, such a key is spent on bringing it there, and entrata then
    // clears the flag.
    if (stato::ricerca.SaltaAttivazione) {
        const bool navigazione =
            keyCode == vbKeyF4 || keyCode == vbKeyReturn || keyCode == vbKeyUp || keyCode == vbKeyDown || keyCode == vbKeyEscape;
        if (!navigazione) return;
        if (!motore_.has(CampoCorrente) || !campo(CampoCorrente).hasFocus()) {
            keyCode = 0;
            stato::messaggi.CampoErrato = 0;
            CampoCliccato = CampoCorrente;
            if (motore_.has(CampoCorrente)) campo(CampoCorrente).setFocus();
            return;
        }
        // A dialog left without a jump (the go-to-box pop-up cancelled) leaves
        // the focus in its field: its keys work at once.
        stato::ricerca.SaltaAttivazione = false;
    }
    if (keyCode == vbKeyEscape) {
        keyCode = 0;
        // SaltaRiquadro leaves SaltaAttivazione set, so the field being left is not checked when
        // the focus moves to the chosen box.
        SaltaRiquadro();
        stato::messaggi.CampoErrato = 0;
        CampoCliccato = CampoCorrente;
        motore_.setCurrent(CampoCorrente);
        motore_.focusCurrent();
        return;
    }
    if (keyCode == vbKeyF4) stato::ricerca.RicercaDaF4 = true;
    if (motore_.keyDown(keyCode, shift)) {
        stato::messaggi.CampoErrato = 0;
        CampoCliccato = motore_.current();
    }
}

// Characters are not passed to the engine while a look-up or a command is running, so they cannot
// alter the field underneath.
void FimTesta::onKeyPress(int& keyAscii) {
    if (RicercaInCorso != 0) return;
    motore_.keyPress(keyAscii);
}

// Opens the go-to-box dialog and turns the chosen box into a field number through kMappaRiquadri.
// It changes only CampoCorrente; the caller moves the focus.
void FimTesta::SaltaRiquadro() {
    stato::ricerca.SaltaAttivazione = true;
    // XYsalta is positioned inside the form, so the form's own offset is added to place the dialog
    // next to it.
    stato::ricerca.SaltaLeft = int16_t(XYsalta.left() + left());
    stato::ricerca.SaltaTop = int16_t(XYsalta.top() + top());
    Fsalta salta;
    salta.tFSmin = 1;
    // The upper limit equals the last index of kMappaRiquadri; extending the dialog means
    // extending the table as well.
    salta.tFSmax = 35;
    salta.tFStip = QStringLiteral("T");
    salta.showModal();
    const int riquadro = stato::ricerca.RiquadroScelto;
    // Box 15, for example, leads to field 50. A choice of 0, a number beyond the table or a hidden
    // target field leaves CampoCorrente unchanged.
    if (riquadro > 0 && riquadro < int(kMappaRiquadri.size()) && campo(kMappaRiquadri[size_t(riquadro)]).visible())
        CampoCorrente = kMappaRiquadri[size_t(riquadro)];
}

// ---- Look-ups ----------------------------------------------------------------------------------

void FimTesta::RicercaCampo() {
    const int n = motore_.current();
    if (!motore_.isLookup(n)) return;
    RicercaInCorso = 9;
    stato::modello.StatoArticoli.CampoTestata = uint8_t(n);
    stato::ricerca.CodiceRicerca = campo(n).text().trimmed();
    stato::ricerca.DescrizioneRicerca.clear();
    stato::ricerca.TabellaCorrente = QStringLiteral("NAZIONI");
    // Common path for consignor and consignee: search the client, record which party it is for,
    // then let the checks object fill the box. TipoAnagrafica must be set before ClienteInRiquadro
    // is called.
    auto cliente = [this](int tipo, const QString& identificativo, const QString& nome, int modo) {
        CercaCliente(identificativo, nome);
        stato_.TipoAnagrafica = tipo;
        // The focus goes on to the last line the client filled.
        if (const int ultimo = controlli_->ClienteInRiquadro(modo); ultimo > 0) CampoCorrente = ultimo;
    };
    switch (n) {
    case CT::SpeditorePiva: cliente(CT::SpeditorePiva, QString(), campo(CT::Speditore1).text().trimmed(), 1); break;
    case CT::DestinatarioPiva: {
        const QString codice = campo(CT::DestinatarioPiva).text().trimmed();
        if (codice == QLatin1String("7") || codice == QLatin1String("8") || codice == QLatin1String("9")) {
            ApriCointestazione(codice);
            break;
        }
        // Digits alone, such as "12345", use mode 1. Anything else, such as "AB123" or an empty
        // field, fails the conversion and uses mode 2.
        bool numerico = false;
        codice.toLongLong(&numerico);
        cliente(CT::DestinatarioPiva, codice, QString(), numerico ? 1 : 2);
        break;
    }
    case CT::Destinatario1: cliente(CT::DestinatarioPiva, QString(), campo(CT::Destinatario1).text().trimmed(), 1); break;
    case CT::ContoDebito: {
        const QString codice = CercaContoDebito(stato::ricerca.CodiceRicerca).trimmed();
        // Leaving the search without a choice keeps the field.
        if (!codice.isEmpty() && ControllaContoDebito(codice) == 0) campi_.imposta(CT::ContoDebito, codice);
        break;
    }
    case CT::Deposito:
        // The list keeps the look-up going until it loses the focus.
        stato::ricerca.RicercaDaF4 = false;
        ElencoDepositi();
        return;
    case CT::AeroportoPartenza:
    case CT::AeroportoDestinazione: {
        // The departure search uses the dispatch country typed in box 15, while the destination
        // search passes the fixed code "005". A new airport also changes the freight percentage,
        // which is read again straight away.
        const QString codice = CercaPortoAeroporto(stato::ricerca.CodiceRicerca,
                                                   n == CT::AeroportoPartenza ? campo(CT::CodicePaeseSpedizione).text()
                                                                              : QStringLiteral("005"));
        if (!codice.isEmpty()) {
            campi_.imposta(n, codice);
            LeggiPercentualeNolo(campi_);
        }
        break;
    }
    default: ricercaGenerica(n, motore_.row(n)->lookup.table); break;
    }
    RicercaInCorso = 0;
    stato::ricerca.RicercaDaF4 = false;
    FuocoCampoCorrente();
}

// "7" and "9" name the co-holder pop-up, "8" the groupage one; each opens
// just above the lines of box 2 it completes.
void FimTesta::ApriCointestazione(const QString& codice) {
    if (codice == QLatin1String("8")) {
        MostraGesCoint8(&campi_, 80, std::max(0, campo(CT::Speditore2).top() - 20));
        stato::modello.RecTestata.BolCFPI2 = stato::impostazioni.Spazio;
        return;
    }
    MostraGesCoint(&campi_, codice, [] { return InserisciAnagrafica(9, 1); }, 130,
                   std::max(0, campo(CT::Speditore1).top() - 370));
}

void FimTesta::ElencoDepositi() {
    // Shrinking the grid to one row removes the previous deposits and keeps the headings.
    grdDep.setRows(1);
    const std::optional<std::vector<VoceDeposito>> voci = CaricaElencoDepositi(stato::modello.RecTestata.BolSpKdest);
    // A list that could not be read is not shown (its box has said why).
    if (!voci) return;
    // An empty list keeps one blank row to pick.
    if (voci->empty()) grdDep.addRow({stato::impostazioni.Spazio, QString(), QString(), QString()});
    for (const VoceDeposito& v : *voci) grdDep.addRow({v.segno, v.codice, v.descrizione, v.regimi});
    grdDep.setRow(1).setCol(0);
    // The panel has to be visible before the grid inside it can receive the focus.
    pctDep.setVisible(true);
    grdDep.setFocus();
}

// Takes the highlighted deposit into its field. Row 0 is the heading and is refused, and picking
// the blank row of an empty list clears the field. The final setFocus takes the focus from the
// grid, which closes the list.
void FimTesta::sceltaDeposito() {
    if (grdDep.row() < 1) return;
    campi_.imposta(CT::Deposito, grdDep.textMatrix(grdDep.row(), 1).trimmed());
    CampoCorrente = CT::Deposito;
    motore_.setCurrent(CT::Deposito);
    campo(CT::Deposito).setFocus();
}

// Look-up for fields whose table is named in the engine's field table. The search communicates
// through stato::ricerca, where RicercaCampo has already placed the field's text as the starting
// code.
void FimTesta::ricercaGenerica(int n, const QString& tabella) {
    // In the country table, a field wider than 3 characters holds a name instead of a code, so the
    // search starts from the description and the name is written back over the code.
    const bool nomePaese = tabella == QLatin1String("NAZIONI") && campo(n).maxLength() > 3;
    if (nomePaese && !campo(n).text().trimmed().isEmpty()) stato::ricerca.DescrizioneRicerca = campo(n).text();
    stato::ricerca.TabellaCorrente = tabella;
    RicercaTabella();
    CampoCorrente = n;
    const QString codice = stato::ricerca.CodiceRicerca.trimmed();
    const QString descrizione = stato::ricerca.DescrizioneRicerca.trimmed();
    if (!codice.isEmpty()) campi_.imposta(n, codice);
    if (nomePaese && !descrizione.isEmpty()) campi_.imposta(n, stato::ricerca.DescrizioneRicerca);
    // The country's name goes with its code; a look-up left without a
    // choice leaves both as they were.
    if ((n == CT::CodicePaeseSpedizione || n == CT::CodicePaeseDestinazione) && !codice.isEmpty())
        campi_.imposta(n == CT::CodicePaeseSpedizione ? CT::PaeseSpedizione : CT::PaeseDestinazione,
                       stato::ricerca.DescrizioneRicerca);
}

// ---- Commands ---------------------------------------------------------------------------------

void FimTesta::comando(int indice) {
    if (motore_.has(CampoCorrente)) {
        campo(CampoCorrente).setBackColor(motore_.designColour(CampoCorrente));
        Font f = campo(CampoCorrente).font();
        f.bold = false;
        campo(CampoCorrente).setFont(f);
    }
    // Indexes 1 to 4 switch the field checks off while their command runs; ARTICOLI has index 0
    // and leaves them on, as its setCausesValidation does.
    RicercaInCorso = indice;
    const auto chiedi = [](const QString& testo, int flags, const QString& titolo) { return vk::MsgBox(testo, flags, titolo); };
    // The check is told which command was pressed and gets the message box as a function. If it
    // refuses, the command is dropped and the operator returns to the field.
    if (!ControllaNoloTotale(campi_, indice, chiedi)) {
        RicercaInCorso = 0;
        FuocoCampoCorrente();
        return;
    }
    switch (indice) {
    case 0: ApriArticoli(); break;
    case 1: ApriPiede(); break;
    case 2: Conferma(); break;
    case 3: Uscita(); break;
    case 4: ApriProceduraSemplificata(); break;
    default: break;
    }
}

// Stores the header, runs the article editor on the model, and takes the header up again when the
// editor returns.
void FimTesta::ApriArticoli() {
    // A count typed beyond what a model holds never reaches the article
    // editor: box 5 is corrected first. A locked box 5 is the count of the
    // articles already stored, which the editor shows as they are.
    if (!campo(CT::Articoli).locked() && controlli_->RifiutaTroppiArticoli()) {
        RicercaInCorso = 0;
        CampoCorrente = CT::Articoli;
        FuocoCampoCorrente();
        return;
    }
    // The articles take their defaults from the header as typed so far.
    CampiInTestata();
    // The article editor always starts again from its load, on article 1,
    // field 1: a form left hidden by its TESTATA is dropped.
    ChiudiFimCorpo();
    stato::modello.StatoArticoli.ArticoloCorrente = 1;
    stato::modello.StatoArticoli.CampoArticolo = CampoCorpo::Taric8;
    // The squaring writes its origin and a forced freight total into this form.
    stato::schermi.ScriviOrigineTestata = [this](const QString& origine) { campo(CT::PaeseOrigine).setText(origine); };
    stato::schermi.ScriviNoloTestata = [this](const QString& nolo) {
        // Writing the total is not enough: the split must follow, or the single freight columns
        // would still add up to the old amount.
        campo(CT::ImportoNoloTotale).setText(nolo);
        RipartisciNoli(campi_);
    };
    GiaAttivata = true;
    MostraFimCorpo();
    // The activation of the return has shown the totals; no later one does.
    GiaAttivata = false;
    stato::schermi.ScriviOrigineTestata = {};
    stato::schermi.ScriviNoloTestata = {};
    // Box 36's wording may have replaced lines 3 to 5 of box 2.
    for (int n = 4; n <= 6; ++n) motore_.showField(n);
    RicercaInCorso = 0;
    if (stato::modifica.ApriPiedeDaArticoli) {
        // Cleared before the footer opens, so that a later return from the articles does not open
        // it again by itself.
        stato::modifica.ApriPiedeDaArticoli = false;
        ApriPiede();
        return;
    }
    FuocoCampoCorrente();
}

// Stores the header so that the footer works on current values, then shows it. The command buttons
// are made visible again on the return.
void FimTesta::ApriPiede() {
    CampiInTestata();
    MostraFimPiede(this);
    for (int i = 0; i < 4; ++i) CmdT[size_t(i)]->setVisible(true);
    RicercaInCorso = 0;
    // The footer's CONFERMA (or STAMPA) confirms the whole model.
    if (stato::piede.PiedeConfermato) {
        // Cleared before Conferma runs: if the confirmation fails, the operator stays in the
        // header, and the next visit to the footer must not confirm by itself.
        stato::piede.PiedeConfermato = false;
        Conferma();
        return;
    }
    FuocoCampoCorrente();
}

// Checks the whole header, stores it, saves the model, and closes. A field in error or a failed
// save returns to the editor with the model still open.
void FimTesta::Conferma() {
    const int16_t errato = controlli_->VerificaConForzatura();
    Tipo18.setCaption(stato_.Tipo18);
    Riq29.setText(stato_.Riq29);
    if (errato > 0) {
        RicercaInCorso = 0;
        CampoCliccato = errato;
        stato::messaggi.CampoErrato = 0;
        CampoCorrente = errato;
        FuocoCampoCorrente();
        return;
    }
    // The fields are stored after the checks and the refresh of Tipo18 and Riq29, so the record
    // receives the values the checks settled on.
    CampiInTestata();
    if (ConfermaModello(stato_) != 0) {
        // Nothing was written; the model stays ours for another CONFERMA.
        RicercaInCorso = 0;
        FuocoCampoCorrente();
        return;
    }
    // Read by ApriEditorDaRicerca after the form closes, to tell its caller whether the model was
    // saved.
    modelloSalvato_ = true;
    RilasciaModello();
    // From here on the model is no longer open, so neither onUnload nor the forced exit will
    // abandon what has just been saved.
    aperto_ = false;
    // The footer asked for printing: the print dialog runs on the saved model.
    if (stato::piede.StampaRichiesta) {
        stato::piede.StampaRichiesta = false;
        MostraPrintBol();
    }
    chiudi();
}

void FimTesta::Uscita() {
    // No is the default button, so pressing Enter by reflex keeps the model open.
    const int risposta = vk::MsgBox(DomandaAbbandono(stato::modello.RecTestata.BolCumulativa),
                                    vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2, kTitoloUscita);
    stato::messaggi.RispostaMsg = int16_t(risposta);
    if (risposta == vk::vbNo) {
        RicercaInCorso = 0;
        stato::messaggi.CampoErrato = 0;
        FuocoCampoCorrente();
        return;
    }
    AbbandonaModello();
    aperto_ = false;
    chiudi();
}

void FimTesta::ApriProceduraSemplificata() {
    MostraGesPS();
    // The dialog works on the record, so here the value goes from the record to the field, the
    // opposite direction to uscita.
    campi_.imposta(CT::TipoOperazione, stato::modello.RecTestata.BolDFS);
    MostraDatiPS();
    FuocoCampoCorrente();
}

// chiusura_ must be set before unload: it stops the check of the field that loses the focus and
// tells onUnload that the model has already been dealt with.
void FimTesta::chiudi() {
    chiusura_ = true;
    unload();
}

// ---- Opening from the catalogue ---------------------------------------------------------------

bool ApriEditorTestata(const QString& titolo) {
    FimTesta f;
    f.load();
    if (stato::messaggi.CampoErrato > 0 || !f.isLoaded()) {
        if (f.isLoaded()) f.unload();
        // The error has been answered by the return value; left set, it would block entry and
        // checks in the next form that uses the shared state.
        stato::messaggi.CampoErrato = 0;
        return false;
    }
    // Set after load, because CaricaModello empties the caption.
    f.setCaption(titolo);
    f.showModal();
    if (f.isLoaded()) f.unload();
    return true;
}

// Opens the editor from a search and, unlike ApriEditorTestata, returns true only if the model was
// confirmed and saved.
bool ApriEditorDaRicerca() {
    FimTesta f;
    // Has to be set before load, where CaricaModello passes it to PreparaModello.
    f.soloEsistente_ = true;
    f.load();
    if (stato::messaggi.CampoErrato > 0 || !f.isLoaded()) {
        if (f.isLoaded()) f.unload();
        stato::messaggi.CampoErrato = 0;
        return false;
    }
    const auto& m = stato::modello;
    f.setCaption((m.RecTestata.BolCumulativa.trimmed() == QLatin1String("S") ? QStringLiteral("  MODELLO BOLLA CUMULATIVA  ")
                                                                             : QStringLiteral("  MODELLO BOLLA   ")) +
                 m.TipoDichiarazione.DicCodice.trimmed() + QStringLiteral(" - ") + m.TipoDichiarazione.DicNome.trimmed());
    f.showModal();
    const bool salvato = f.modelloSalvato_;
    if (f.isLoaded()) f.unload();
    return salvato;
}
