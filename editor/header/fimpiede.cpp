/*
 * Edits the footer of the open model in text boxes that a form engine runs from a field table.
 * Activation loads the record into the fields, the confirming buttons and << TESTATA write them
 * back, and the outcome is left in the global footer state for the caller. << TESTATA only hides
 * the form, so that it can be shown again, while the other three buttons unload it. Pop-ups and
 * the office list raise SaltaAttivazione first, because without it an activation reloads the
 * fields from the record and leaving a field runs its check.
 */
#include "editor/header/fimpiede.h"

#include "forms/dialogs/colori.h"
#include "common/riga_compressa.h"
#include "common/fixed_width.h"
#include "editor/header/controlli_fimpiede.h"
#include "forms/dialogs/colorbk.h"
#include "forms/dialogs/cornice.h"
#include "forms/dialogs/fsalta.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "data/stato_dati.h"
#include "editor/header/tabella_fimpiede.h"
#include "data/uffici_piede.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"

#include <memory>

using namespace vk::ui;
using CP = CampoPiede;

namespace {

// A compressed line holds 59 characters, not 60, because its marker takes one of the 60 that
// RigaBDaSchermo keeps.
constexpr int kRigaNormale = 35, kRigaCompressa = 59;
constexpr int kVerde = colori::kVerdeChiaro;
constexpr int kCampoEditabile = colori::kSfondoCampi;
const Font kCampoFont{QStringLiteral("Courier New"), 11.25};
const Font kCampoCompresso{QStringLiteral("Courier New"), 7.5};
const QString kSuggerimento = QStringLiteral("F2=Uscita,   Esc=Salta al riquadro");

vk::fields::FormEngine::Options opzioni(StatusBar& barra) {
    vk::fields::FormEngine::Options o;
    o.fieldColour = kCampoEditabile;
    o.focusColours = true;
    o.advanceWhenFull = true;
    o.first = 0;
    o.statusBar = &barra;
    o.hint = kSuggerimento;
    return o;
}

}  // namespace

QString RigaBDaSchermo(const QString& testo, bool compressa) {
    return ScriviRigaCompressa(testo, compressa).left(60);
}

// The engine's options take the address of StatusBar1, which is declared before motore_ and so
// already built; moving it below motore_ in the class would break this.
FimPiede::FimPiede(Form* testata)
    : Form(QStringLiteral("FimPiede")), testata_(testata), motore_(*this, TabellaFimPiede(), schermo(), opzioni(StatusBar1)) {
    motore_.bind(RecordFimPiede());
    disponi();
    CmdP_si0.onClick = [this] { chiudi(true, false); };
    CmdP_si1.onClick = [this] { chiudi(true, true); };
    CmdP_tes.onClick = [this] {
        // Field and texts are stored before hiding, since the next activation reloads the boxes
        // from the record and goes back to this field.
        stato::piede.CampoPiede = uint8_t(motore_.current());
        campiARecord();
        hide();
    };
    CmdP_no.onClick = [this] { chiudi(false, false); };
    List1.onDblClick = [this] { prendiRiga(); };
    List1.onGotFocus = [this] {
        if (List1.listCount() > 0) List1.setListIndex(preseleziona_);
    };
    List1.onLostFocus = [this] { List1.setVisible(false); };
}

vk::fields::FormEngine::Screen FimPiede::schermo() {
    vk::fields::FormEngine::Screen s;
    s.lookup = [this](int i) { ricercaUfficio(i); };
    s.gotFocus = [this](int i) {
        stato::messaggi.CampoErrato = 0;
        suggerimento(i);
    };
    s.lostFocus = [this](int i) {
        // No check while a pop-up or the list takes the focus, nor while an error is pending; the
        // next field to get the focus clears the error.
        if (stato::ricerca.SaltaAttivazione || stato::messaggi.CampoErrato > 0) return;
        controllaCampo(i);
    };
    return s;
}

void FimPiede::disponi() {
    setCaption(QStringLiteral("BOLLA IMPORT - PIEDE"));
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setKeyPreview(true);
    resize(11775, 8010);
    for (const vk::fields::Field& f : motore_.table()) {
        TextBox& t = motore_.box(f.number);
        t.setFont(kCampoFont);
        t.setForeColor(f.number == CP::ObbligatoPiva || f.number == CP::Obbligato1 ? vbBlack : rgb(0, 0, 64));
        if (f.number == CP::Firma5 || f.number == CP::RigaJ8) t.setBackColor(kVerde);
    }
    struct Titolo {
        const char* testo;
        int left, top, width;
    };
    const Titolo titoli[] = {
        {" B Dati contabili", 5600, 60, 4785},
        {" 50 Obbigato principale         N.", 60, 60, 3100},
        {" Firma:", 60, 450, 900},
        {" Rappr. da:   Luogo-data", 60, 825, 3000},
        {" C Ufficio di partenza", 6600, 2160, 3165},
        {" 51    Uff di    pass.", 60, 3750, 1200},
        {" 52 Garanzia non val.", 60, 4065, 5865},
        {"Cod", 6000, 4065, 390},
        {" 53 Uff. di destinazione (e paese)", 6450, 4065, 3165},
        {" J Controllo dell'ufficio di destinazione", 60, 4890, 6675},
        {" 54 Luogo                            Data", 6900, 4890, 4650},
        {"    Firma e nome del Dichiarante", 6900, 5400, 3435},
        {" T         Timbro", 10440, 5655, 1140},
    };
    int k = 0;
    for (const Titolo& t : titoli) {
        Label& l = add<Label>(QStringLiteral("Lbl"), k++);
        l.setCaption(QString::fromUtf8(t.testo));
        l.setBackColor(kVerde);
        l.setFont(Font{QStringLiteral("MS Sans Serif"), 8.25, true});
        l.move(t.left, t.top, t.width, 240);
    }
    for (int r = 0; r < 7; ++r) {
        Lcpx[size_t(r)] = &add<Label>(QStringLiteral("Lcpx"), r);
        Lcpx[size_t(r)]->setBackColor(vbRed).move(5460, 315 + r * 255 + 60, 120, 120);
        Lcpx[size_t(r)]->setVisible(false);
    }
    const auto campi = [this](int primo, int ultimo) {
        std::vector<const Control*> c;
        for (int i = primo; i <= ultimo; ++i) c.push_back(&motore_.box(i));
        return c;
    };
    // Built after the markers, as Lcpx[0] is a null pointer until then. One marker is enough to
    // stand for their column in the box-B frame, all seven having the same left and width.
    const std::pair<TextBox*, std::vector<const Control*>> cornici[] = {
        {&Txt_fB, [&] { auto c = campi(CP::RigaB1, CP::RigaB7); c.push_back(Lcpx[0]); return c; }()},
        {&TxT_f50, campi(CP::Obbligato1, CP::Obbligato3)}, {&Txt_f50a, campi(CP::Rappresentante, CP::LuogoData)},
        {&Txt_fC, campi(CP::Partenza1, CP::Partenza5)}, {&Txt_fD, campi(CP::RigaJ1, CP::RigaJ8)},
        {&Txt_f54, campi(CP::Firma1, CP::Firma5)},
    };
    for (const auto& [cornice, dentro] : cornici) Incornicia(*cornice, dentro);
    CmdP_si0.setCaption(QStringLiteral("&CONFERMA")).move(10440, 315, 1215, 420);
    CmdP_si1.setCaption(QStringLiteral("&STAMPA")).move(10440, 795, 1215, 420);
    CmdP_tes.setCaption(QStringLiteral("<< &TESTATA")).move(10440, 1275, 1215, 420);
    CmdP_no.setCaption(QStringLiteral("&USCITA")).move(10440, 1755, 1215, 420);
    for (CommandButton* b : {&CmdP_si0, &CmdP_si1, &CmdP_tes, &CmdP_no}) b->setTabStop(false);
    XYsalta.move(3555, 1665, 100, 100);
    XYsalta.setVisible(false);
    List1.move(0, 0, 915, 2595);
    List1.setFont(kCampoFont);
    StatusBar1.addPanel(QString(), 9000);
    StatusBar1.move(0, 7320, 11775, 300);
}

// The marker's visibility is itself the compression state that campiARecord saves; comprimi
// changes it together with length and font.
bool FimPiede::compressa(int riga) const { return Lcpx[size_t(riga)]->visible(); }

void FimPiede::onLoad() {
    stato::piede.PiedeInCorso = true;
    stato::piede.PiedeConfermato = false;
    larghezza_ = testata_ ? testata_->width() : width();
    altezza_ = height();
    // The size is stored before the move so that onResize agrees with it. The form sits at the
    // bottom edge: 8010 high on a screen of 12000 gives top 3990, and a screen lower than the form
    // gives 0.
    move(0, std::max(0, screenHeight() - altezza_), larghezza_, altezza_);
    setBackColor(ColoreSfondoSalvato(name()));
    setCaption(QStringLiteral("PIEDE BOLLA N.  ") + QString::number(stato::modello.RifModello));
    List1.setVisible(false);
    for (const vk::fields::Field& f : motore_.table()) PulisciCampo(motore_.box(f.number));
    for (Label* l : Lcpx) l->setVisible(false);
    StatusBar1.setPanelText(1, kSuggerimento);
}

void FimPiede::onActivate() {
    // The skip is good for one activation: it is cleared here, and the fields keep what was typed.
    if (stato::ricerca.SaltaAttivazione) {
        stato::ricerca.SaltaAttivazione = false;
        return;
    }
    recordACampi();
    if (testata_) {
        for (int i : {0, 1, 3, 2})
            if (auto* b = testata_->find<CommandButton>(QStringLiteral("CmdT"), i)) b->setVisible(false);
    }
    CmdP_si1.setVisible(true);
    const int scelto = stato::piede.CampoPiede;
    stato::messaggi.CampoErrato = 0;
    // CampoPiede is 0 after chiudi, so a footer opened afresh moves no focus here.
    if (scelto >= 1 && scelto <= CP::UltimoCampo) {
        // From the field left on << TESTATA on, the first that can take the focus.
        motore_.setCurrent(scelto - 1);
        motore_.next();
        motore_.focusCurrent();
    }
}

void FimPiede::onResize() {
    // Puts back the size fixed by onLoad. larghezza_ is 0 until then, and the comparison ends the
    // round once the size is right.
    if (windowState() == vbNormal && larghezza_ > 0 && (width() != larghezza_ || height() != altezza_)) resize(larghezza_, altezza_);
}

void FimPiede::comprimi(int riga, bool si) {
    TextBox& t = motore_.box(riga);
    Lcpx[size_t(riga)]->setVisible(si);
    t.setMaxLength(si ? kRigaCompressa : kRigaNormale);
    t.setFont(si ? kCampoCompresso : kCampoFont);
    // setFont replaces the whole font, so the bold is matched to the focus again.
    if (t.font().bold != (t.hasFocus())) {
        Font f = t.font();
        f.bold = t.hasFocus();
        t.setFont(f);
    }
}

void FimPiede::recordACampi() {
    motore_.showRecords();
    for (int r = 0; r < 7; ++r) {
        const LineaDescrizione linea = LeggiRigaCompressa(stato::modello.RecPiede.BolBDescrizione[size_t(r)]);
        // The length limit comes first: a compressed text may have up to 59 characters, and the
        // box must not still be limited to 35 when it arrives. The same number serves as field
        // number, line index and marker index.
        comprimi(r, linea.compressa);
        motore_.box(r).setText(linea.testo);
    }
}

void FimPiede::campiARecord() {
    motore_.storeRecords();
    for (int r = 0; r < 7; ++r)
        stato::modello.RecPiede.BolBDescrizione[size_t(r)] = RigaBDaSchermo(motore_.box(r).text(), compressa(r));
}

void FimPiede::suggerimento(int i) {
    QString testo = kSuggerimento;
    if (i >= CP::RigaB1 && i <= CP::RigaB7) testo += compressa(i) ? QStringLiteral(",  F12=Decomprimi riga") : QStringLiteral(",  F12=Comprimi riga");
    if (motore_.isLookup(i)) testo += QStringLiteral(",   F4=Ricerca");
    StatusBar1.setPanelText(1, testo);
}

void FimPiede::controllaCampo(int i) {
    stato::modifica.ControlloCampoSingolo = true;
    stato::messaggi.CodiceErrore = 0;
    stato::messaggi.CampoErrato = 0;
    // A number the engine has no box for reads as empty text, so a check may ask for it.
    ContestoPiede contesto{[this](int n) { return motore_.has(n) ? motore_.box(n).text() : QString(); }};
    // In the control mode of this system an error found on leaving a field is
    // accepted silently; the value stays and is saved as typed.
    const vk::fields::Finding trovato =
        vk::fields::runChecks(ControlliFimPiede(), contesto, vk::fields::Selection::field(i), {});
    if (trovato.wrong()) stato::messaggi.CampoErrato = int16_t(trovato.field);
}

void FimPiede::ricercaUfficio(int i) {
    // Only the offices of boxes 51 and 53 have a list; the guarantee code is
    // coloured like them but no list belongs to it.
    if (i != CP::Passaggio1 && i != CP::UfficioDestinazione) return;
    TextBox& t = motore_.box(i);
    // Raised before the list takes the focus, so that the half-typed code is not checked; it stays
    // up until prendiRiga lowers it or no office is found. CampoPiede tells prendiRiga which field
    // to fill.
    stato::ricerca.SaltaAttivazione = true;
    stato::piede.CampoPiede = uint8_t(i);
    stato::ricerca.CodiceRicerca = t.text().trimmed();
    List1.move(t.left(), List1.top(), t.width(), List1.height());
    Popolalist1();
    if (List1.listCount() > 0) {
        // The list opens above the field: with a list 2595 high, a field at top 3750 has it at
        // 1155, and a field at 2000 has it at 0.
        List1.move(t.left(), std::max(0, t.top() - List1.height()), t.width(), List1.height());
        List1.setVisible(true);
        List1.setFocus();
        return;
    }
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("NESSUN UFFICIO SODDISFA LA RICHIESTA"), vk::vbOKOnly, QStringLiteral("VORKAN - UFFICI")));
    stato::ricerca.SaltaAttivazione = false;
}

void FimPiede::Popolalist1() {
    stato::ricerca.TabellaCorrente = QStringLiteral("UFFICIUSCITA");
    List1.clear();
    preseleziona_ = 0;
    const int campo = motore_.current();
    std::vector<UfficioProposto> righe;
    for (;;) {
        try {
            righe = UfficiPiede(campo, PrefissoUfficio(stato::ricerca.CodiceRicerca));
            break;
        } catch (const vk::db::DbError& e) {
            // The opening is tried again as long as RiprovaApertura returns true; otherwise the
            // list stays empty with preselection 0.
            if (!RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA UFFICIUSCITA"), e)) return;
        }
    }
    const ElencoUffici elenco = ElencaUffici(righe, stato::modello.RecTestata.BolRiq29C);
    List1.addItems(elenco.voci);
    preseleziona_ = elenco.preselezione;
}

void FimPiede::prendiRiga() {
    const int i = stato::piede.CampoPiede;
    if (List1.listIndex() >= 0 && motore_.has(i)) {
        TextBox& t = motore_.box(i);
        // The row is cut to the length of the box, so the code must stand first in it; with no row
        // selected the field keeps its text.
        t.setText(List1.list(List1.listIndex()).left(t.maxLength()));
    }
    List1.setVisible(false);
    stato::ricerca.SaltaAttivazione = false;
    motore_.setCurrent(i);
    motore_.focusCurrent();
}

void FimPiede::saltaRiquadro() {
    stato::ricerca.SaltaAttivazione = true;
    stato::ricerca.SaltaLeft = int16_t(XYsalta.left() + left());
    stato::ricerca.SaltaTop = int16_t(XYsalta.top() + top());
    Fsalta f;
    f.tFSmin = 50;
    f.tFSmax = 57;
    f.tFStip = QStringLiteral("P");
    f.showModal();
    stato::ricerca.SaltaAttivazione = false;
    const int r = stato::ricerca.RiquadroScelto;
    // salti_ starts at box 50: 53 takes entry 3 and 55 entry 5, the first box-B line. An answer
    // out of range leaves the current field, and the caller gives the focus.
    if (r >= 50 && r <= 57) motore_.setCurrent(salti_[size_t(r - 50)]);
}

void FimPiede::onKeyDown(int& keyCode, int shift) {
    if (List1.visible()) {
        if (keyCode == vbKeyReturn) {
            keyCode = 0;
            prendiRiga();
        }
        return;
    }
    if (keyCode == vbKeyB && (shift & vbShiftMask) && (shift & vbCtrlMask)) {
        keyCode = 0;
        // The colour goes on the form and into the settings; the footer's
        // activation when the pop-up closes must not reload the fields.
        stato::ricerca.SaltaAttivazione = true;
        ColorBk colore;
        colore.NomeMaschera = this;
        colore.showModal();
        stato::ricerca.SaltaAttivazione = false;
        motore_.focusCurrent();
        return;
    }
    keyCode = TastiForm(keyCode, shift, *this);
    const int i = motore_.current();
    switch (keyCode) {
    case 0: return;
    case vbKeyR:
        if (shift & vbCtrlMask) {
            keyCode = 0;
            TextBox& t = motore_.box(i);
            t.setText(stato::modifica.TestoInEntrata);
            SelezionaTesto(t);
        }
        return;
    case vbKeyF12:
        keyCode = 0;
        if (i >= CP::RigaB1 && i <= CP::RigaB7) {
            // The length limit tells the state: 35 or less means normal, so F12 compresses; 59
            // means compressed, so it restores.
            comprimi(i, motore_.box(i).maxLength() <= kRigaNormale);
            suggerimento(i);
        }
        return;
    case vbKeyEscape:
        keyCode = 0;
        saltaRiquadro();
        stato::messaggi.CampoErrato = 0;
        motore_.focusCurrent();
        return;
    case vbKeyF4:
    case vbKeyReturn:
    case vbKeyDown:
    case vbKeyUp:
        // A pending error would make the lost-focus handler skip its check, so it is cleared
        // before the engine handles the key.
        stato::messaggi.CampoErrato = 0;
        motore_.keyDown(keyCode, shift);
        return;
    default: return;
    }
}

void FimPiede::onKeyPress(int& keyAscii) {
    if (List1.visible()) return;
    motore_.keyPress(keyAscii);
}

void FimPiede::chiudi(bool conferma, bool stampa) {
    // USCITA skips this block and StampaRichiesta keeps its old value, so it counts only when
    // PiedeConfermato is true. The boxes are read before the form unloads.
    if (conferma) {
        stato::piede.StampaRichiesta = stampa;
        campiARecord();
    }
    stato::piede.CampoPiede = 0;
    stato::piede.PiedeInCorso = false;
    stato::piede.PiedeConfermato = conferma;
    unload();
}

FimPiede* FimPiedeCaricato() {
    // Tells a hidden footer, which is still loaded, from one that has closed but whose object is
    // not yet released.
    auto* f = static_cast<FimPiede*>(stato::finestre.Piede.get());
    return f && f->isLoaded() ? f : nullptr;
}

// No field is written here: the texts were stored when << TESTATA hid the form. Unloading comes
// before the reset, which drops the global hold on the object.
void ChiudiFimPiede() {
    if (FimPiede* f = FimPiedeCaricato()) f->unload();
    stato::finestre.Piede.reset();
    stato::piede.PiedeInCorso = false;
}

void MostraFimPiede(Form* testata) {
    auto& f = stato::finestre.Piede;
    // A footer still loaded keeps the header pointer it was built with and ignores testata. It
    // does not own that form, so ChiudiFimPiede must run before the header is destroyed.
    if (!FimPiedeCaricato()) f = std::make_shared<FimPiede>(testata);
    // A footer hidden by << TESTATA is shown again: its activation reloads
    // the fields from the record and focuses the field it was left on.
    f->showModal();
    // Still loaded after the modal call means hidden, so the object is kept; a closed one is
    // released.
    if (!f->isLoaded()) f.reset();
}
