/*
 * Drives a maintenance form for one table from the description in desc_: the constructor builds
 * the controls, and leaving the key field decides between inserting a new row and changing a found
 * one. CONFERMA and ELIMINA then work inside a transaction on rs_. The fields' texts live in riga_
 * by column name, and letti_ keeps the shown row's texts exactly as read. The key field stays
 * disabled while a row is being inserted or changed, until finale() returns the form to it. The
 * flags pulsantePremuto_ and saltaControlli_ tell the focus handlers when a field may be left
 * unchecked, so each path that moves the focus has to manage them.
 */
#include "reference/maintenance/manutenzione_tabella.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "forms/dialogs/errori_dati.h"
#include "forms/dialogs/riprova_apertura.h"
#include "common/stato.h"
#include "data/ricerca_tabelle.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/ui/keys.h"

#include <QStringList>
#include <stdexcept>

using namespace vk::ui;

namespace {

const QString kRicerca = QStringLiteral(" F4=Ricerca");
// Blanks the status panel where the look-up hint stands once the focus is on something without a
// look-up.
const QString kUndiciSpazi = QString(11, QLatin1Char(' '));
constexpr int kVerdeChiaro = colori::kVerdePallido;
constexpr int kRiga = 450;  // twips between the rows of fields

// Joins the word and the current CampoErrato with no blank between: while no field is in error,
// "VORKAN - CODICE" becomes "VORKAN - CODICE0". The number is read at the moment of the call.
QString titolo(const char* parola) { return QLatin1String(parola) + QString::number(stato::messaggi.CampoErrato); }

// The answer is both returned and left in the shared RispostaMsg. The default button is No unless
// the question declares siPredefinito, so a stray Enter does not insert or delete.
int domanda(const QString& testo, const char* parola, const Domanda& come) {
    stato::messaggi.TestoMessaggio = testo;
    stato::messaggi.RispostaMsg =
        int16_t(vk::MsgBox(testo, vk::vbYesNo | vk::vbQuestion | (come.siPredefinito ? vk::vbDefaultButton1 : vk::vbDefaultButton2),
                           come.titolo.isEmpty() ? titolo(parola) : come.titolo));
    return stato::messaggi.RispostaMsg;
}

// A title of the description's own is a pattern whose %1 takes the field number. Without one,
// field 3 gives "VORKAN - ERRORE N. 3".
QString titoloErrore(const DescrizioneTabella& d, int campo) {
    return d.titoloErroreCampo.isEmpty() ? QStringLiteral("VORKAN - ERRORE N. %1").arg(campo) : d.titoloErroreCampo.arg(campo);
}

}  // namespace

// The base class is initialised before desc_, so nomeForm is read before the description is moved
// from. In the body only desc_ holds the description.
ManutenzioneTabella::ManutenzioneTabella(DescrizioneTabella descrizione)
    : Form(descrizione.nomeForm), desc_(std::move(descrizione)) {
    setCaption(desc_.titoloIniziale.isEmpty() ? desc_.titoloConsulta : desc_.titoloIniziale);
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setBackColor(kVerdeChiaro);

    // The key and a field on a column of text take the column's width unless they give their own.
    if (desc_.larghezzaChiave == kLarghezzaColonna)
        desc_.larghezzaChiave = schema::colonna(desc_.tabella, desc_.colonnaChiave).larghezza;
    // The widths are settled here because the field table, the key's maximum length and the layout
    // further down all read them. A field with no column keeps what it declared.
    for (CampoManutenzione& c : desc_.campi)
        if (c.lunghezza == kLarghezzaColonna && !c.colonna.isEmpty())
            c.lunghezza = schema::colonna(desc_.tabella, c.colonna).larghezza;
    vk::fields::FieldTable tabella;
    for (const CampoManutenzione& c : desc_.campi) {
        // A field bound to no column still needs a slot in riga_: field 7 gets "#7". Loading and
        // saving skip such fields by their empty column name. Two fields on the same column would
        // share one slot.
        const QString chiaveRiga = c.colonna.isEmpty() ? QStringLiteral("#%1").arg(c.numero) : c.colonna;
        // The accessors take a copy of chiaveRiga, which ends with this pass of the loop, but
        // reach riga_ through this, so the engine must not outlive the form.
        vk::fields::Field f(c.numero, QString::number(c.numero),
                            vk::fields::textWith([this, chiaveRiga] { return riga_[chiaveRiga]; },
                                                 [this, chiaveRiga](const QString& t) { riga_[chiaveRiga] = t; }),
                            c.lunghezza, c.classe);
        f.show(vk::fields::Shown::AsStored).save(vk::fields::Saved::AsTyped);
        // Two things make a field a look-up field: the ricerca flag, answered by the subclass in
        // ricercaCampo, or a table named in the description, answered by ricercaDichiarata.
        if (c.ricerca || !c.tabellaRicerca.isEmpty()) f.own();
        tabella.push_back(f);
    }
    vk::fields::FormEngine::Screen schermo;
    // A double click on a look-up field is its F4.
    schermo.lookup = [this](int i) {
        // ricercaCodice works on campoCorrente_, so the field has to be recorded before the call.
        campoCorrente_ = i;
        ricercaCodice();
    };
    schermo.gotFocus = [this](int i) {
        // While a button press is pending, nothing is reset here: the press must still be on
        // record when the field's check runs.
        if (pulsantePremuto_) return;
        // Entering a data field arms the checks again, whatever switched them off on the way here.
        saltaControlli_ = false;
        stato::messaggi.CampoErrato = 0;
        campoCorrente_ = i;
        // Browsing starts from the key field, so its two buttons go away here, and entraChiave
        // shows them again.
        Muoviti0.setVisible(false);
        Muoviti1.setVisible(false);
        StatusBar1.setPanelText(1, engine_->isLookup(i) ? kRicerca : kUndiciSpazi);
        StatusBar1.setPanelText(2, testoTotali());
        campoEntrato(i);
    };
    // True lets the focus leave the field, false holds it there.
    schermo.check = [this](int i) {
        // A click on a command button, or a look-up under way, leaves the field unchecked.
        if (pulsantePremuto_) {
            // The press is used up: it excuses one check, and the next field left is checked as
            // usual.
            pulsantePremuto_ = false;
            return true;
        }
        // Three more cases pass unchecked: a focus move made by the program or a browse button,
        // the way back to the key field, and an error box already open for some field.
        if (saltaControlli_ || ritornoChiave_ || stato::messaggi.CampoErrato > 0) return true;
        // An empty text also comes back when the user gave up a check whose table could not be
        // read. The focus may then leave, and controllaTutti checks the field again before saving.
        const QString errore = controlla(i);
        if (errore.isEmpty()) return true;
        erroreCampo(i, errore);
        // The field keeps the focus with its text selected: typing replaces it.
        SelezionaTesto(engine_->box(i));
        return false;
    };
    vk::fields::FormEngine::Options opzioni;
    opzioni.arrayName = desc_.nomeCampi;
    opzioni.lookupColour = true;  // only the fields marked as look-ups
    opzioni.focusColours = desc_.coloriFuoco;
    // The engine has to exist before creaControlli, which asks it for the box of each field.
    engine_ = std::make_unique<vk::fields::FormEngine>(*this, std::move(tabella), std::move(schermo), opzioni);

    // Layout: the key row with the browse buttons, the fields on the grid, the buttons, the status bar.
    const Griglia& g = desc_.griglia;
    const int xCampo = g.sinistra + g.colonna;
    Lcod.setCaption(QStringLiteral("Codice"));
    Lcod.setOpaque(false);
    Lcod.move(g.sinistra, 165, g.colonna - 80, 255);
    Cod1.setMaxLength(desc_.larghezzaChiave);
    Cod1.setFont(fixedFont(9.75, true));
    Cod1.setBackColor(stato::impostazioni.ColoriEvidenza[0]);
    // Width in twips from the number of characters unless the description gives one: a key of 3
    // characters gets 3 * 150 + 240 = 690.
    const int largoChiave = desc_.larghezzaCampoChiave > 0 ? desc_.larghezzaCampoChiave : desc_.larghezzaChiave * 150 + 240;
    Cod1.move(xCampo, 120, largoChiave, 360);
    // The key row runs on from the field with gaps of 60: the back button takes 600 at x, ANNULLA
    // starts at x + 660 and is 1275 wide, and the forward button follows at x + 1995.
    int x = xCampo + largoChiave + 120;
    Muoviti1.setCaption(QStringLiteral("&-  <"));
    Muoviti1.move(x, 120, 600, 360);
    Annulla.setCaption(QStringLiteral("&ANNULLA"));
    Annulla.move(x + 660, 120, 1275, 360);
    Muoviti0.setCaption(QStringLiteral("&+  >"));
    Muoviti0.move(x + 1995, 120, 600, 360);
    // The declared controls must be placed before disponiPulsanti, which measures them to find
    // where the buttons go.
    creaControlli();
    Conferma.setCaption(QStringLiteral("&CONFERMA"));
    Elimina.setCaption(QStringLiteral("&ELIMINA"));
    Uscita.setCaption(QStringLiteral("&USCITA"));
    StatusBar1.addPanel(QString(), 2000);
    StatusBar1.addPanel(QString(), 3000);
    List1.setFont(fixedFont());
    List1.setVisible(false);
    disponiPulsanti();

    // The order for a form with no further controls. ordinaTab lays out the whole order at each
    // call, so it can be called again with more of them.
    ordinaTab({});
    Cod1.onGotFocus = [this] { entraChiave(); };
    Cod1.onLostFocus = [this] { esceChiave(); };
    Cod1.onDblClick = [this] {
        if (desc_.doppioClicChiave) ricercaCodice();
    };
    // The press is marked so that neither the check of a data field nor esceChiave acts on the
    // field being left: ANNULLA has to work with a wrong value in the box.
    for (CommandButton* b : {&Uscita, &Conferma, &Elimina, &Annulla})
        b->onMouseDown = [this](int, int, int, int) { pulsantePremuto_ = true; };
    Uscita.onClick = [this] {
        // Set again because a click can also come from the keyboard, with no mouse press before
        // it.
        pulsantePremuto_ = true;
        unload();
    };
    Conferma.onClick = [this] { conferma(); };
    Elimina.onClick = [this] { elimina(); };
    Annulla.onClick = [this] { annulla(); };
    for (CommandButton* b : {&Muoviti0, &Muoviti1}) {
        // These buttons use saltaControlli_, which a check does not use up: it lasts while the
        // button holds the focus, so browsing can go on click after click, and it is cleared when
        // the focus leaves.
        b->onMouseDown = [this](int, int, int, int) { saltaControlli_ = true; };
        b->onGotFocus = [this] { saltaControlli_ = true; };
        b->onLostFocus = [this] { saltaControlli_ = false; };
    }
    Muoviti0.onClick = [this] { muovi(true); };
    Muoviti1.onClick = [this] { muovi(false); };
    List1.onGotFocus = [this] {
        if (listaCampo_) return;  // a pick list keeps its highlight
        const int righe = List1.listCount();
        if (desc_.listaPrimaRiga) {
            List1.setListIndex(righe > 0 ? 0 : -1);
            return;
        }
        // rigaLista_ counts from 1, and 0 means that no code matched what was typed. Of 10 rows, 3
        // highlights index 2, 0 highlights nothing, and a number past the end falls back to the
        // first row.
        List1.setListIndex(rigaLista_ <= 0 ? -1 : rigaLista_ > righe ? (righe > 0 ? 0 : -1) : rigaLista_ - 1);
    };
    // One list box serves two purposes. As a field's pick list, losing the focus is what copies
    // the chosen row into the field; as the list of codes it is only hidden.
    List1.onLostFocus = [this] {
        if (listaCampo_) {
            chiudiListaCampo();
            return;
        }
        List1.setVisible(false);
        saltaControlli_ = false;
    };
    // Enter on the visible list runs this same handler, called from onKeyDown.
    List1.onDblClick = [this] {
        if (!listaCampo_) {
            sceltaLista();
            return;
        }
        // On to the field after the one the list serves: leaving the list fills it.
        engine_->setCurrent(campoLista_);
        engine_->next();
        engine_->focusCurrent();
    };
}

ManutenzioneTabella::~ManutenzioneTabella() = default;

// The text that riempiLista sets after each code; rs stands on the row being listed.
QString ManutenzioneTabella::descrizioneLista(const vk::db::Recordset& rs) { return rs.field(desc_.colonnaLista).toString(); }

// Orders the controls as key, primaDeiCampi, the fields with the controls that name them, altri,
// buttons and list. Field number 0 stands for the key. bottoniOpzioni_, spunte_ and combo_ are
// read with the description's indexes, so creaControlli must have filled them. A control naming a
// number that no field has gets no place in this order.
void ManutenzioneTabella::ordinaTab(const std::vector<vk::ui::Control*>& altri, const std::vector<vk::ui::Control*>& primaDeiCampi) {
    // The declared controls, each after the data field it names.
    std::map<int, std::vector<Control*>> dopo;
    for (size_t g = 0; g < desc_.opzioni.size(); ++g)
        for (OptionButton* b : bottoniOpzioni_[g]) dopo[desc_.opzioni[g].tabDopoCampo].push_back(b);
    for (size_t i = 0; i < desc_.spunte.size(); ++i) dopo[desc_.spunte[i].tabDopoCampo].push_back(spunte_[i]);
    for (size_t i = 0; i < desc_.combo.size(); ++i) dopo[desc_.combo[i].tabDopoCampo].push_back(combo_[i]);
    std::vector<Control*> ordine{&Cod1};
    ordine.insert(ordine.end(), primaDeiCampi.begin(), primaDeiCampi.end());
    ordine.insert(ordine.end(), dopo[0].begin(), dopo[0].end());
    for (const CampoManutenzione& c : desc_.campi) {
        ordine.push_back(&engine_->box(c.numero));
        ordine.insert(ordine.end(), dopo[c.numero].begin(), dopo[c.numero].end());
    }
    ordine.insert(ordine.end(), dopo[kTabDopoCampi].begin(), dopo[kTabDopoCampi].end());
    ordine.insert(ordine.end(), altri.begin(), altri.end());
    for (Control* c : std::initializer_list<Control*>{&Conferma, &Elimina, &Uscita, &Annulla, &Muoviti1, &Muoviti0})
        ordine.push_back(c);
    ordine.insert(ordine.end(), dopo[kTabDopoPulsanti].begin(), dopo[kTabDopoPulsanti].end());
    ordine.push_back(&List1);
    // Each call brings its control to the front: the last one called comes first.
    for (auto it = ordine.rbegin(); it != ordine.rend(); ++it) setTabOrder({*it});
}

namespace {

// A control missing from the description is a programming mistake, not a database error, so it
// throws a logic_error that the DbError handlers let through. The accessors built on it can return
// references.
template <class T>
T& trovato(T* controllo, const QString& nome, int indice) {
    if (!controllo)
        throw std::logic_error(QStringLiteral("the description declares no control %1(%2)").arg(nome).arg(indice).toStdString());
    return *controllo;
}

// A stored value against an option's or a tick's value: numbers as numbers,
// texts trimmed.
bool stessoValore(const QVariant& registrato, const QVariant& dichiarato) {
    // Null matches only a declared null; without this test a null column could pass for 0 or for
    // an empty text.
    if (registrato.isNull()) return dichiarato.isNull();
    // The declared value's type decides the comparison. Against a declared 3, a stored text "3"
    // matches, while "A" fails the conversion and does not. A declared true counts as 1.
    const int tipo = dichiarato.typeId();
    if (tipo == QMetaType::Int || tipo == QMetaType::Double || tipo == QMetaType::LongLong || tipo == QMetaType::Bool) {
        bool ok = false;
        const double v = registrato.toDouble(&ok);
        return ok && v == dichiarato.toDouble();
    }
    return registrato.toString().trimmed() == dichiarato.toString().trimmed();
}

}  // namespace

vk::ui::Frame& ManutenzioneTabella::riquadro(const QString& nome, int indice) const {
    return trovato(find<Frame>(nome, indice), nome, indice);
}
vk::ui::OptionButton& ManutenzioneTabella::opzione(const QString& nome, int indice) const {
    return trovato(find<OptionButton>(nome, indice), nome, indice);
}
vk::ui::CheckBox& ManutenzioneTabella::spunta(const QString& nome, int indice) const {
    return trovato(find<CheckBox>(nome, indice), nome, indice);
}
vk::ui::ComboBox& ManutenzioneTabella::combo(const QString& nome, int indice) const {
    return trovato(find<ComboBox>(nome, indice), nome, indice);
}
vk::ui::Label& ManutenzioneTabella::descrizioneAccanto(int campo) const {
    // Looked up with find, since indexing the map would create an empty entry, and
    // descrizioni_.count() is how other methods tell whether a field has a description label.
    const auto it = descrizioni_.find(campo);
    return trovato(it == descrizioni_.end() ? nullptr : it->second, QStringLiteral("descrizione del campo"), campo);
}

// Can be run again after controls are added: it starts from the controls as they stand and leaves
// out the ones it moves itself, which would otherwise push the buttons further down at each call.
void ManutenzioneTabella::disponiPulsanti() {
    // Under the lowest control, in the column of the fields; the form wide
    // enough for the rightmost one.
    const int xCampo = desc_.griglia.sinistra + desc_.griglia.colonna;
    // 480 is the lower edge of the key row, 120 + 360, so the buttons stay below it even on a form
    // with no other controls.
    int basso = 480, destra = 0;
    for (Control* c : controls()) {
        // Controls inside a frame have positions relative to that frame; the frame itself is
        // measured instead.
        if (c->container() || c == &List1 || c == &StatusBar1 || c == &Conferma || c == &Elimina || c == &Uscita) continue;
        basso = std::max(basso, c->top() + c->height());
        destra = std::max(destra, c->left() + c->width());
    }
    // With the lowest control ending at 2000 the buttons stand at 2210, the status bar at 2690,
    // and the form is at least 3410 high.
    const int y = basso + 210;
    Conferma.move(xCampo, y, 1275, 375);
    Elimina.move(xCampo + 1395, y, 1275, 375);
    Uscita.move(xCampo + 2790, y, 1275, 375);
    const int largo = std::max(desc_.larghezza, destra + 240);
    StatusBar1.move(0, y + 480, largo, 300);
    // The list lies over the fields, just under the key row, and is never narrower than 3000.
    List1.move(xCampo, 500, std::max(largo - xCampo - 200, 3000), 2460);
    resize(largo, std::max(desc_.altezza, y + 1200));
}

// Accepts a bare name or a name with its index, such as "Nome(2)"; a bare name shared by several
// frames gives the first one declared. Null means directly on the form. An option group's frame
// can be found only if the description names it.
vk::ui::Control* ManutenzioneTabella::contenitore(const QString& nome) const {
    if (nome.isEmpty()) return nullptr;
    for (const Riquadro& r : desc_.riquadri)
        if (r.nome == nome || QStringLiteral("%1(%2)").arg(r.nome).arg(r.indice) == nome) return find<Frame>(r.nome, r.indice);
    for (const GruppoOpzioni& o : desc_.opzioni)
        if (o.riquadro.nome == nome || QStringLiteral("%1(%2)").arg(o.riquadro.nome).arg(o.riquadro.indice) == nome)
            return find<Frame>(o.riquadro.nome, o.riquadro.indice);
    throw std::logic_error(QStringLiteral("the description declares no frame %1").arg(nome).toStdString());
}

void ManutenzioneTabella::collocaCella(vk::ui::Control& c, const Cella& cella, int alto) {
    // Inside a frame the cells start under its caption.
    const Griglia& g = desc_.griglia;
    // The container decides both origins below, so a control must be put into its frame before it
    // is placed.
    const bool dentro = c.container() != nullptr;
    // No cell given: the first one. Row -1 is the key's row.
    const bool data = cella.colonna >= 0;
    const int x = (dentro ? 90 : g.sinistra) + (data ? cella.colonna : 0) * g.colonna;
    // Row -1 gives 120 + 0, the height of the key's row, and row 0 starts at the grid's top.
    // Inside a frame there is no key row, so a negative row counts as 0.
    const int y = data && cella.riga < 0 && !dentro ? 120 + (cella.riga + 1) * g.riga
                                                     : (dentro ? 240 : g.alto) + (data ? std::max(cella.riga, 0) : 0) * g.riga;
    // The cell keeps a margin: two columns of 1500 give a width of 2940, and one row of 450 a
    // height of 360. A height passed in alto replaces the computed one.
    const int largo = std::max(cella.colonne, 1) * g.colonna - 60;
    c.move(x, y, largo, alto > 0 ? alto : std::max(cella.righe, 1) * g.riga - 90);
}

// Creates the declared controls and keeps pointers to them in bottoniOpzioni_, spunte_ and combo_,
// in the order of the description. Other methods pair the two by index, so each group, tick and
// combo must add exactly one element.
void ManutenzioneTabella::creaControlli() {
    const Griglia& g = desc_.griglia;
    // The frames first: the controls inside them are their children.
    for (const Riquadro& r : desc_.riquadri) {
        Frame& f = add<Frame>(r.nome, r.indice);
        f.setCaption(r.didascalia);
        collocaCella(f, r.cella, 0);
    }
    // An option group's frame too: data fields may stand in it beside the options.
    for (const GruppoOpzioni& o : desc_.opzioni) {
        // An unnamed group frame takes the group's name plus "Frame". The loop over the options
        // further down builds the same name to find it again, so the two expressions must stay
        // alike.
        Frame& f = add<Frame>(o.riquadro.nome.isEmpty() ? o.nome + QStringLiteral("Frame") : o.riquadro.nome, o.riquadro.indice);
        f.setCaption(o.riquadro.didascalia);
        collocaCella(f, o.riquadro.cella, 0);
    }
    // The data fields: a running row each where no cell is given.
    int rigaLibera = 0;
    for (const CampoManutenzione& c : desc_.campi) {
        Cella cella = c.cella;
        // Fields with no cell fill the rows downwards, a multi-line one taking two: if the first
        // such field is multi-line, the second starts at row 2. Fields with a cell of their own do
        // not move the counter.
        if (cella.colonna < 0) {
            cella = Cella{.colonna = 1, .riga = rigaLibera};
            rigaLibera += c.piuRighe ? 2 : 1;
        }
        Control* dentro = contenitore(c.riquadro);
        TextBox& t = engine_->box(c.numero);
        // Done before collocaCella, which measures from the frame's corner only if the container
        // is already set.
        if (dentro) t.setContainer(dentro);
        t.setFont(fixedFont());
        t.setMultiLine(c.piuRighe);
        collocaCella(t, cella, c.piuRighe ? 720 : std::min(360, g.riga));
        // The width comes from the text length, not from the cell: 10 characters give 10 * 120 +
        // 240 = 1440, and from 60 characters on it stays at 7440. A declared width takes
        // precedence.
        t.move(t.left(), t.top(), c.larghezza > 0 ? c.larghezza : std::min(c.lunghezza, 60) * 120 + 240, t.height());
        if (!c.etichetta.isEmpty()) {
            // Control arrays count from 0 and fields from 1, so field 1 has label index 0. The
            // label goes one grid column to the left of its field.
            auto& l = add<Label>(QStringLiteral("Ldesc"), c.numero - 1);
            if (dentro) l.setContainer(dentro);
            l.setCaption(c.etichetta);
            l.setOpaque(false);
            l.setWordWrap(c.piuRighe);
            l.move(t.left() - g.colonna, t.top() + 45, g.colonna - 80, c.piuRighe ? 600 : 255);
        }
        if (!c.descrizioneAccanto.isEmpty()) {
            auto& d = add<Label>(c.descrizioneAccanto);
            if (dentro) d.setContainer(dentro);
            d.setBackColor(rgb(255, 255, 255));
            d.setOpaque(true);
            d.setEnabled(false);
            d.setFont(fixedFont(9.75, true));
            d.move(t.left() + t.width() + 120, t.top(), c.larghezzaDescrizione, 360);
            // Registered here so that the check, the look-up and the loading of a row can write
            // the code's description beside the field.
            descrizioni_[c.numero] = &d;
        }
    }
    for (size_t gi = 0; gi < desc_.opzioni.size(); ++gi) {
        const GruppoOpzioni& o = desc_.opzioni[gi];
        const QString nomeRiquadro = o.riquadro.nome.isEmpty() ? o.nome + QStringLiteral("Frame") : o.riquadro.nome;
        Frame& f = *find<Frame>(nomeRiquadro, o.riquadro.indice);
        std::vector<OptionButton*> bottoni;
        const int n = int(o.opzioni.size());
        for (int k = 0; k < n; ++k) {
            const Opzione& op = o.opzioni[size_t(k)];
            // An option without an index of its own takes its position in the group, which keeps
            // options sharing the group's name apart.
            OptionButton& b = add<OptionButton>(op.nome.isEmpty() ? o.nome : op.nome, op.indice >= 0 ? op.indice : k, &f);
            b.setCaption(op.didascalia);
            // A cell of its own comes first, then a row, then a column. In a row, a frame 3000
            // wide with 3 options gives steps of (3000 - 120) / 3 = 960 and buttons 930 wide.
            if (op.cella.colonna >= 0) {
                collocaCella(b, op.cella, 255);
            } else if (o.orizzontale) {
                const int largo = (f.width() - 120) / std::max(n, 1);
                b.move(60 + k * largo, 240, largo - 30, 255);
            } else {
                b.move(60, 225 + k * 270, f.width() - 120, 255);
            }
            // Captures the group's index, not a reference to the loop's data, and asks scelta at
            // the moment of the click, so the callback receives the choice as it then stands.
            b.onClick = [this, gi] {
                if (desc_.opzioni[gi].cambiata) desc_.opzioni[gi].cambiata(scelta(int(gi)));
            };
            // A group that keeps the field leaves campoCorrente_ alone, so F4 still serves the
            // field entered before it. For the other groups entraAltroControllo sets it to no
            // field.
            if (o.tieneCampo)
                b.onGotFocus = [this] {
                    pulsantePremuto_ = saltaControlli_ = false;
                    Muoviti0.setVisible(false);
                    Muoviti1.setVisible(false);
                    StatusBar1.setPanelText(1, kUndiciSpazi);
                };
            else
                b.onGotFocus = [this] { entraAltroControllo(); };
            bottoni.push_back(&b);
        }
        bottoniOpzioni_.push_back(std::move(bottoni));
    }
    for (size_t i = 0; i < desc_.spunte.size(); ++i) {
        const Spunta& sp = desc_.spunte[i];
        CheckBox& c = add<CheckBox>(sp.nome, sp.indice);
        if (Control* dentro = contenitore(sp.riquadro)) c.setContainer(dentro);
        c.setCaption(sp.didascalia);
        collocaCella(c, sp.cella, 255);
        c.move(c.left(), c.top() + 45, c.width(), 255);
        c.onClick = [this, i] { aspettoSpunta(i); };
        c.onGotFocus = [this] { entraAltroControllo(); };
        spunte_.push_back(&c);
        // Sets the first look, since no click has happened yet. It reads spunte_[i], so it has to
        // follow the push_back.
        aspettoSpunta(i);
    }
    for (const Combo& co : desc_.combo) {
        ComboBox& c = add<ComboBox>(co.nome, co.indice);
        Control* dentro = contenitore(co.riquadro);
        if (dentro) c.setContainer(dentro);
        c.setStyle(co.modificabile ? vbComboDropdown : vbComboDropdownList);
        c.setFont(fixedFont());
        collocaCella(c, co.cella, 360);
        if (co.larghezza > 0) c.move(c.left(), c.top(), co.larghezza, 360);
        if (!co.etichetta.isEmpty()) {
            auto& l = add<Label>(co.nomeEtichetta.isEmpty() ? QStringLiteral("L") + co.nome : co.nomeEtichetta, co.indiceEtichetta);
            if (dentro) l.setContainer(dentro);
            l.setCaption(co.etichetta);
            l.setOpaque(false);
            l.move(c.left() - g.colonna, c.top() + 45, g.colonna - 80, 255);
        }
        // A blank first row shifts the declared entries down by one: row r then belongs to voci[r
        // - 1]. mostraDichiarati and scriviDichiarati both allow for it.
        if (co.primaVoceVuota) c.addItem(stato::impostazioni.Spazio);
        for (const VoceCombo& v : co.voci) c.addItem(v.testo);
        c.onGotFocus = [this] { entraAltroControllo(); };
        combo_.push_back(&c);
    }
}

// load() runs onLoad, which tries to open the table. A null rs_ afterwards means that the user
// gave up, and the form is dropped without being shown.
void ManutenzioneTabella::mostra() {
    load();
    if (rs_) showModal();
    else unload();
}

void ManutenzioneTabella::posiziona() { PosizionaForm(*this, nullptr, 0); }

void ManutenzioneTabella::onLoad() {
    setKeyPreview(true);
    posiziona();
    apriTabella();
    if (!rs_) {
        // Tells the caller through the shared field number that the form did not open, for the
        // descriptions that ask for it.
        if (desc_.segnalaTabellaChiusa) stato::messaggi.CampoErrato = 1;
        return;
    }
    stato::modifica.ControlloCampoSingolo = true;
    pulsantePremuto_ = saltaControlli_ = false;
    stato::messaggi.CampoErrato = 0;
    campoCorrente_ = 0;
    List1.setVisible(false);
    for (size_t i = 0; i < desc_.combo.size(); ++i) {
        const Combo& co = desc_.combo[i];
        if (co.tabellaVoci.isEmpty()) continue;
        try {
            // These rows come after the declared entries and have no element in voci, so they are
            // matched and stored by their text.
            combo_[i]->addItems(ValoriColonnaTabella(co.archivioVoci, co.tabellaVoci, QStringLiteral("primaria"), co.colonnaVoci));
        } catch (const vk::db::DbError&) {
            // A list that cannot be read offers what it holds so far.
        }
    }
    consegnato_ = false;
    preimpostato_ = false;
    // Noted at load because consegna() later overwrites the same destinations. It decides there
    // whether a confirmed row closes the form.
    for (const Restituzione& r : desc_.consegna.valori)
        if (desc_.consegna.preimpostaDalChiamante && r.preimposta && r.destinazione && !r.destinazione->isEmpty())
            preimpostato_ = true;
    pulisciCampi();
    // Comes after the clearing, which may itself put a preset into the key field: the caller's
    // start key wins.
    if (desc_.chiaveDalChiamante && !stato::ricerca.CodiceRicerca.isEmpty()) Cod1.setText(stato::ricerca.CodiceRicerca);
}

void ManutenzioneTabella::onActivate() {
    if (!rs_) unload();
}

// The destinations are pointers to the caller's own texts, so clearing them here changes what the
// caller reads once the form has closed.
void ManutenzioneTabella::onUnload(bool&) {
    // Left without CONFERMA: empty texts handed back. A form whose table did
    // not open leaves the caller's values alone.
    if (rs_ && desc_.consegna.vuotaSenzaConferma && !consegnato_)
        for (const Restituzione& r : desc_.consegna.valori)
            if (r.destinazione) r.destinazione->clear();
    if (rs_) rs_->close();
    // A null rs_ is how the other methods recognise that no table is open, so it is reset as well
    // as closed.
    rs_.reset();
}

// Tries until the table opens or the user declines another attempt. In the second case rs_ is left
// null, which callers have to test.
void ManutenzioneTabella::apriTabella() {
    for (;;) {
        try {
            rs_ = ApriTabellaManutenzione(desc_.archivio, desc_.tabella, desc_.indice);
            return;
        } catch (const vk::db::DbError& e) {
            rs_.reset();
            if (desc_.testoErroreApertura.isEmpty()) {
                if (!RiprovaApertura(desc_.titoloErroreApertura, e)) return;
                continue;
            }
            stato::messaggi.TestoMessaggio = desc_.testoErroreApertura;
            if (!RiprovaApertura(desc_.titoloErroreApertura, desc_.testoErroreApertura, vk::vbCritical)) return;
        }
    }
}

// True asks for another attempt. It serves as the error handler of the reads made after opening,
// which RipetiSeRiprova repeats.
bool ManutenzioneTabella::riprovaLettura(const vk::db::DbError& e) {
    // Asked as for a table that would not open, in the same box.
    if (desc_.testoErroreApertura.isEmpty()) return RiprovaApertura(desc_.titoloErroreApertura, e);
    stato::messaggi.TestoMessaggio = desc_.testoErroreApertura;
    return RiprovaApertura(desc_.titoloErroreApertura, TestoLetturaNonRiuscita(desc_.testoErroreApertura, e), vk::vbCritical);
}

QString ManutenzioneTabella::testoTotali() const {
    return conteggioLetto_ ? QStringLiteral(" Record totali=%1").arg(numeroRecord_) : QStringLiteral(" Record totali=NON LETTI");
}

// The key as sought and written: trimmed and in upper case, whatever put it there.
QString ManutenzioneTabella::chiave() const { return Cod1.text().trimmed().toUpper(); }

// The key parts as they stand in the boxes, for browsing from the row shown. The order is fixed
// value, key, second key, the same in chiaviScritte, and must not differ between the two.
QVariantList ManutenzioneTabella::chiaviMostrate() const {
    QVariantList k;
    if (desc_.chiaveFissa.valore) k << desc_.chiaveFissa.valore();
    k << Cod1.text();
    if (desc_.campoSecondaChiave > 0) k << Btxt(desc_.campoSecondaChiave).text();
    return k;
}

// The key parts as a row stores them, used to find the row to write or delete: " ab " in the key
// field is sought as "AB".
QVariantList ManutenzioneTabella::chiaviScritte() const {
    QVariantList k;
    if (desc_.chiaveFissa.valore) k << desc_.chiaveFissa.valore();
    k << chiave();
    if (desc_.campoSecondaChiave > 0) k << Btxt(desc_.campoSecondaChiave).text().trimmed();
    return k;
}

// Not meant to be nested: on return the flag is cleared even if it was set before the call.
void ManutenzioneTabella::senzaControlli(const std::function<void()>& azione) {
    saltaControlli_ = true;
    azione();
    saltaControlli_ = false;
}

// On success the flag stays set on purpose, because the entry handler of the control reached
// clears it. If the focus is refused no such handler runs, so it is cleared here.
bool ManutenzioneTabella::fuocoSenzaControlli(vk::ui::Control& c) {
    saltaControlli_ = true;
    if (c.setFocus()) return true;
    saltaControlli_ = false;
    return false;
}

void ManutenzioneTabella::erroreCampo(int campo, const QString& errore) {
    // Stays above 0 while the box is open, so a field check set off meanwhile returns at once and
    // no second box appears.
    stato::messaggi.CampoErrato = int16_t(campo);
    stato::messaggi.TestoMessaggio = errore;
    // The box takes the focus: the field it leaves is not checked.
    pulsantePremuto_ = true;
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(errore, vk::vbOKOnly | vk::vbCritical, titoloErrore(desc_, campo)));
    pulsantePremuto_ = false;
    stato::messaggi.CampoErrato = 0;
}

void ManutenzioneTabella::entraAltroControllo() {
    // -1 is neither the key (0) nor a data field, so F4 on a tick, an option or a combo opens no
    // look-up.
    campoCorrente_ = -1;
    saltaControlli_ = pulsantePremuto_ = false;
}

// esceChiave passes the key trimmed and in upper case, and passes it even when empty, so the
// shared code follows what the user last left in the field.
void ManutenzioneTabella::chiaveLasciata(const QString& chiave) { stato::ricerca.CodiceRicerca = chiave; }

// True for any row when no fixed key is declared. Otherwise it tells whether a seek or a walk is
// still among the rows of the fixed value; rs must stand on a row.
bool ManutenzioneTabella::campoChiaveFissa(const vk::db::Recordset& rs) const {
    return !desc_.chiaveFissa.valore ||
           rs.field(desc_.chiaveFissa.colonna).toString().compare(desc_.chiaveFissa.valore(), Qt::CaseInsensitive) == 0;
}

// On true, rs stands on the row found, which mostraRecord then reads. The key has to arrive in
// upper case, as chiave() gives it, because the stored code is raised before the comparison.
bool ManutenzioneTabella::trovaChiave(vk::db::Recordset& rs, const QString& chiave) {
    QVariantList k;
    if (desc_.chiaveFissa.valore) k << desc_.chiaveFissa.valore();
    k << chiave;
    // The exact key first: "10" is found beside "100".
    if (desc_.campoSecondaChiave == 0) {
        rs.seek(QStringLiteral("="), k);
        if (!rs.noMatch()) return true;
        if (!desc_.ricercaPerPrefisso) return false;
    }
    // A key of two parts is sought from its first part's lowest second part.
    if (desc_.campoSecondaChiave > 0) k << QString();
    // Stops at the first row not below the key, which may be a different code or belong to another
    // fixed value; the tests that follow sort this out. With prefix search "1" stops at "10" and
    // is accepted, while without it only an equal code is.
    rs.seek(QStringLiteral(">="), k);
    if (rs.noMatch() || rs.eof() || !campoChiaveFissa(rs)) return false;
    const QString trovata = rs.field(desc_.colonnaChiave).toString().toUpper();
    return desc_.ricercaPerPrefisso ? trovata.startsWith(chiave) : trovata == chiave;
}

QString ManutenzioneTabella::contesto() const {
    return desc_.contestoConChiave ? desc_.contestoAggiornamento + Cod1.text() : desc_.contestoAggiornamento;
}

// The visible buttons are the form's state: none when consulting, CONFERMA and ANNULLA when
// inserting, ELIMINA too when changing. conferma() and elimina() test that visibility before
// acting.
void ManutenzioneTabella::impostaStato(const QString& caption, bool conferma, bool elimina) {
    setCaption(caption);
    Conferma.setVisible(conferma);
    Elimina.setVisible(elimina);
    Annulla.setVisible(conferma);
}

// The order matters: pulisciDichiarati ends by restoring the caller's presets, which clearing the
// text boxes afterwards would wipe out. The subclass comes last and sees the final state.
void ManutenzioneTabella::pulisciCampi() {
    for (const CampoManutenzione& c : desc_.campi) PulisciCampo(engine_->box(c.numero));
    pulisciDichiarati();
    pulisciAltri();
}

// Reaching the key field puts the form back into consultation: the flags are cleared, the buttons
// hidden and the rows counted again, so the total includes what others have added.
void ManutenzioneTabella::entraChiave() {
    ritornoChiave_ = false;
    campoCorrente_ = 0;
    saltaControlli_ = pulsantePremuto_ = false;
    impostaStato(desc_.titoloConsulta, false, false);
    Muoviti0.setVisible(desc_.pulsantiScorrimento);
    Muoviti1.setVisible(desc_.pulsantiScorrimento);
    try {
        numeroRecord_ = 0;
        conteggioLetto_ = true;
        if (rs_ && desc_.chiaveFissa.valore) {
            // Only the rows of the fixed key's value count.
            rs_->seek(QStringLiteral(">"), {desc_.chiaveFissa.valore(), stato::impostazioni.Spazio});
            for (; !rs_->noMatch() && !rs_->eof() && campoChiaveFissa(*rs_); rs_->moveNext()) ++numeroRecord_;
        } else if (rs_) {
            numeroRecord_ = rs_->recordCount();
        }
    } catch (const vk::db::DbError&) {
        // A count that could not be read says so, never that the table is empty.
        numeroRecord_ = 0;
        conteggioLetto_ = false;
    }
    StatusBar1.setPanelText(1, kRicerca);
    StatusBar1.setPanelText(2, testoTotali());
    SelezionaTesto(Cod1);
}

// The turning point of the form. A key found is shown for change, an unknown one may be inserted,
// and an empty one, a refusal or a failed read goes back to the key field.
void ManutenzioneTabella::esceChiave() {
    // A disabled key field means that a row is already being inserted or changed; seeking again
    // would lose what has been typed.
    if (saltaControlli_ || pulsantePremuto_ || !Cod1.enabled() || !rs_) return;
    stato::messaggi.CampoErrato = 0;
    StatusBar1.setPanelText(1, kUndiciSpazi);
    StatusBar1.setPanelText(2, testoTotali());
    Muoviti0.setVisible(false);
    Muoviti1.setVisible(false);
    chiaveLasciata(chiave());
    // Removes the previous row's values before the new key is sought, so that an insertion does
    // not start from them.
    pulisciCampi();
    if (chiave().isEmpty()) {
        if (!desc_.codiceVuoto.isEmpty()) {
            stato::messaggi.TestoMessaggio = desc_.codiceVuoto;
            stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(desc_.codiceVuoto, vk::vbOKOnly, titolo("VORKAN - CODICE")));
        }
        tornaAllaChiave();
        return;
    }
    // A look-up that could not read is no answer about the code: it is asked
    // again, or the key stays as typed, never called missing.
    bool trovato = false;
    // False means that the user gave up after a read error. trovato is assigned at each attempt,
    // so after a retry it holds the last answer.
    if (!RipetiSeRiprova([&] { trovato = trovaChiave(*rs_, chiave()); }, [this](const vk::db::DbError& e) { return riprovaLettura(e); })) {
        tornaAllaChiave();
        return;
    }
    if (trovato) {
        mostraRecord();
        return;
    }
    if (domanda(desc_.domandaInserimento, "VORKAN - INSERIMENTO", desc_.comeInserimento) != vk::vbYes) {
        tornaAllaChiave();
        return;
    }
    impostaStato(desc_.titoloInserimento, true, false);
    if (desc_.svuotaPrimoInInserimento && !desc_.campi.empty()) engine_->box(desc_.campi.front().numero).setText(QString());
    // From here the key cannot change until finale() enables the field again; chiaviScritte reads
    // it from the box when saving.
    Cod1.setEnabled(false);
}

void ManutenzioneTabella::tornaAllaChiave() {
    // The field the focus was moving to was never entered: leaving it for
    // the key field checks nothing, now or when its move arrives.
    ritornoChiave_ = true;
    Cod1.setFocus();
}

// Expects rs_ on the row to show. Called after a key is found and by the browse buttons.
void ManutenzioneTabella::mostraRecord() {
    impostaStato(desc_.titoloVariazione, true, true);
    // The stored code replaces what was typed: after a prefix match on "1" the field shows "10",
    // which is the key that saving and deleting will use.
    Cod1.setText(rs_->field(desc_.colonnaChiave).toString());
    letti_.clear();
    for (const CampoManutenzione& c : desc_.campi) {
        if (c.colonna.isEmpty()) continue;
        // Two copies are kept: letti_ with the exact text, blanks included, and riga_ with the
        // trimmed text for the box. conferma() compares them to see whether a field was left
        // alone.
        letti_[c.colonna] = rs_->field(c.colonna).toString();
        riga_[c.colonna] = letti_[c.colonna].trimmed();
    }
    // A second loop, so that the columns are all read before any box is filled: a read that throws
    // leaves the data boxes as they were.
    for (const CampoManutenzione& c : desc_.campi)
        if (!c.colonna.isEmpty()) engine_->showField(c.numero);
    mostraDichiarati(*rs_);
    // mostraAltri can raise this flag when it could not read its part of the row. The row is then
    // not opened for change, since CONFERMA would write back values that were never loaded.
    rigaNonLetta_ = false;
    mostraAltri(*rs_);
    if (rigaNonLetta_) {
        rigaNonLetta_ = false;
        pulisciCampi();
        impostaStato(desc_.titoloConsulta, false, false);
        Cod1.setEnabled(true);
        tornaAllaChiave();
        return;
    }
    Cod1.setEnabled(false);
}

void ManutenzioneTabella::muovi(bool avanti) {
    saltaControlli_ = true;
    if (!rs_) return;
    // Past either end of the table nothing changes; a row that could not be
    // read is told, not taken for the end.
    RipetiSeRiprova(
        [&] {
            // Sought from the key in the box, not from where rs_ stands, since counting and
            // listing move it. It therefore also works from a typed key that no row has.
            rs_->seek(avanti ? QStringLiteral(">") : QStringLiteral("<"), chiaviMostrate());
            // A row of another fixed value counts as past the end. noMatch is tested first because
            // campoChiaveFissa reads the current row.
            if (!rs_->noMatch() && campoChiaveFissa(*rs_)) mostraRecord();
        },
        [this](const vk::db::DbError& e) { return riprovaLettura(e); });
}

void ManutenzioneTabella::ricercaCodice() {
    // The declared look-up is tried first, then the subclass's. Each returns true once it has
    // dealt with F4, even if the user chose nothing.
    if (campoCorrente_ > 0 && (ricercaDichiarata(campoCorrente_) || ricercaCampo(campoCorrente_))) return;
    // A look-up never replaces the key of the row being inserted or changed.
    if (!Cod1.enabled()) return;
    saltaControlli_ = true;
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
    // A field with no look-up, or another control, stops here; only the key field goes on.
    if (campoCorrente_ != 0) return;
    ricercaChiave();
}

void ManutenzioneTabella::ricercaChiave() {
    if (desc_.listaCodici) {
        riempiLista();
        return;
    }
    // RicercaTabella talks through shared state: the typed key goes in as the starting point and
    // the chosen code comes back in the same variable. An empty result leaves the key field as it
    // was.
    stato::ricerca.CodiceRicerca = chiave();
    stato::ricerca.TabellaCorrente = desc_.tabella;
    RicercaTabella();
    if (!stato::ricerca.CodiceRicerca.trimmed().isEmpty()) Cod1.setText(stato::ricerca.CodiceRicerca);
    if (desc_.descrizioneDaRicerca) {
        if (!desc_.campi.empty()) engine_->box(desc_.campi.front().numero).setText(stato::ricerca.DescrizioneRicerca);
        return;  // the key check waits until the key field is entered again
    }
    saltaControlli_ = false;
}

// The field must be declared with a list, as c is used without a test; ricercaDichiarata makes
// sure of it before calling.
void ManutenzioneTabella::apriListaCampo(int campo) {
    saltaControlli_ = true;
    const CampoManutenzione* c = nullptr;
    for (const CampoManutenzione& x : desc_.campi)
        if (x.numero == campo) c = &x;
    // Refilled only when another field takes the list over, so reopening it for the same field
    // keeps the earlier highlight. riempiLista sets campoLista_ to 0 because it overwrites the
    // same list box.
    if (campoLista_ != campo) {
        List1.clear();
        List1.addItems(c->lista.righe());
        List1.setListIndex(-1);
        campoLista_ = campo;
    }
    // Set before the focus moves, since the list's focus handlers use it to tell a field's list
    // from the list of codes.
    listaCampo_ = true;
    List1.setVisible(true);
    List1.setFocus();
}

void ManutenzioneTabella::chiudiListaCampo() {
    listaCampo_ = false;
    List1.setVisible(false);
    saltaControlli_ = false;
    // With no row highlighted the field keeps its text. Otherwise it takes the row's first
    // larghezzaCodice characters: with a width of 2, a row beginning "12 " gives "12".
    for (const CampoManutenzione& c : desc_.campi)
        if (c.numero == campoLista_ && List1.listIndex() >= 0)
            Btxt(c.numero).setText(List1.list(List1.listIndex()).left(c.lista.larghezzaCodice));
}

void ManutenzioneTabella::riempiLista() {
    campoLista_ = 0;
    stato::ricerca.CodiceRicerca = chiave();
    const QString prefisso = stato::ricerca.CodiceRicerca;
    List1.clear();
    rigaLista_ = 0;
    QStringList righe;
    // Codes that could not be read are told, never listed as none or as
    // fewer: Retry reads them again from the first, Cancel shows no list and
    // the key is checked as typed.
    const bool letti = RipetiSeRiprova(
        [&] {
            // Each attempt starts afresh, or a retry would list twice the rows read before the
            // error.
            righe.clear();
            rigaLista_ = 0;
            QVariantList inizio;
            if (desc_.chiaveFissa.valore) inizio << desc_.chiaveFissa.valore();
            inizio << stato::impostazioni.Spazio;
            rs_->seek(QStringLiteral(">"), inizio);
            for (int conta = 1; !rs_->noMatch() && !rs_->eof() && campoChiaveFissa(*rs_); ++conta) {
                // Codes are padded or cut to one width, so that the descriptions line up and
                // sceltaLista can cut the code out again: with a width of 4, "AB" becomes "AB" and
                // two blanks.
                const QString codice =
                    rs_->field(desc_.colonnaChiave).toString().leftJustified(desc_.larghezzaLista, QLatin1Char(' '), true);
                // Later matches replace earlier ones, so the last code with the typed beginning is
                // highlighted: for "1" among "10", "12" and "20" it is row 2. An empty key
                // highlights none.
                if (!prefisso.isEmpty() && codice.left(int(prefisso.size())) == prefisso) rigaLista_ = conta;
                righe << codice + desc_.separatoreLista + descrizioneLista(*rs_);
                rs_->moveNext();
            }
        },
        [this](const vk::db::DbError& e) { return riprovaLettura(e); });
    if (!letti) {
        rigaLista_ = 0;
        saltaControlli_ = false;
        Cod1.setFocus();
        return;
    }
    List1.addItems(righe);
    List1.setVisible(true);
    // saltaControlli_, set by ricercaCodice, is still on here, so leaving the key field for the
    // list does not look the key up. The list clears it when it loses the focus.
    List1.setFocus();
}

void ManutenzioneTabella::sceltaLista() {
    Cod1.setText(stato::impostazioni.Spazio);
    // Takes the code with its padding; chiave() trims it before it is sought.
    if (List1.listIndex() >= 0) Cod1.setText(List1.list(List1.listIndex()).left(desc_.larghezzaLista));
    // Going to the key field and out again by Enter makes esceChiave look up the chosen code, as
    // if it had been typed.
    Cod1.setFocus();
    InvioComeTab(vbKeyReturn, *this);
}

// Checks the fields in the order of the description, including those the user never entered, and
// stops at the first that fails or could not be checked.
bool ManutenzioneTabella::controllaTutti() {
    for (const CampoManutenzione& c : desc_.campi) {
        const QString errore = controlla(c.numero);
        if (errore.isEmpty() && !nonControllato_) continue;
        // A field not checked stops the save there; its table's box has said why.
        if (!errore.isEmpty()) {
            stato::messaggi.CampoErrato = int16_t(c.numero);
            stato::messaggi.TestoMessaggio = errore;
            stato::messaggi.RispostaMsg =
                int16_t(vk::MsgBox(errore, vk::vbOKOnly | vk::vbCritical, titoloErrore(desc_, c.numero)));
            stato::messaggi.CampoErrato = 0;
        }
        // Switches the checks off around the move, as the control losing the focus may be a field
        // whose own check would open another box.
        saltaControlli_ = true;
        engine_->box(c.numero).setFocus();
        saltaControlli_ = false;
        SelezionaTesto(engine_->box(c.numero));
        return false;
    }
    return true;
}

namespace {

// The box of a write that failed outside the record guards (a column that
// refuses its value, a seek): the same box as a refused update.
int erroreScrittura(const QString& contesto, const vk::db::DbError& e) {
    stato::messaggi.RispostaMsg = int16_t(
        vk::MsgBox(TestoErroreScrittura(QStringLiteral("ERRORE AGGIORNAMENTO"), contesto, e.number(), e.description()),
                   vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE UPDATE")));
    // The callers take 0 as success, so an error without a number is returned as 1.
    return e.number() != 0 ? e.number() : 1;
}

// A screen's own box for a failed write: its text, a tab, the error's number,
// "-" and its description, OK only.
int erroreProprio(const QString& testo, const vk::db::DbError& e) {
    stato::messaggi.TestoMessaggio = ConAvvisoOccupato(e.number(), QStringLiteral("%1\t%2-%3").arg(testo).arg(e.number()).arg(ParoleErroreMotore(e)));
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbOKOnly));
    return e.number() != 0 ? e.number() : 1;
}

}  // namespace

// Checks, stores the boxes into riga_, then finds and writes the row and commits. On failure the
// form keeps its state and the typed values, so the user can try again; dopoConferma runs only
// after a successful commit.
void ManutenzioneTabella::conferma() {
    pulsantePremuto_ = false;
    // The button's visibility stands for the state: outside insertion and change there is nothing
    // to save.
    if (!rs_ || !Conferma.visible()) return;
    if (!controllaConferma() || !controllaTutti()) return;
    // Assigned after the checks, which use the same shared variable for the codes they verify and
    // would leave one of those in it.
    if (desc_.chiaveDalChiamante) stato::ricerca.CodiceRicerca = Cod1.text();
    // Brings the boxes' texts into riga_, from which the columns are written below.
    engine_->storeRecords();
    // A screen with a box of its own for a failed write shows it in place of the guarded operations' boxes.
    const bool boxProprio = !desc_.testoErroreScrittura.isEmpty();
    const auto segnala = [&](const vk::db::DbError& e) {
        return boxProprio ? erroreProprio(desc_.testoErroreScrittura, e) : erroreScrittura(contesto(), e);
    };
    // Runs a step and returns 0, or reports its failure in the screen's own box and returns a
    // number other than 0. An error while undoing is dropped, so that the box shows the first one.
    const auto proprio = [&](const std::function<void()>& azione, const std::function<void()>& annulla) {
        try {
            azione();
            return 0;
        } catch (const vk::db::DbError& e) {
            try {
                if (annulla) annulla();
            } catch (const vk::db::DbError&) {
            }
            return segnala(e);
        }
    };
    std::unique_ptr<vk::db::Transaction> transazione;
    try {
        // Opened before the seek, so that finding the row and writing it belong to the same
        // transaction. If it cannot start, nothing has been written and the box is enough.
        transazione = std::make_unique<vk::db::Transaction>(
            stato::archivi.WsModelli(), std::initializer_list<vk::db::Database>{DatabaseManutenzione(desc_.archivio)});
    } catch (const vk::db::DbError& e) {
        segnala(e);
        return;
    }
    int errore = 0;
    try {
        // The row is sought again because rs_ may have moved since it was shown. A row under
        // change that has disappeared meanwhile counts as new and is inserted again.
        rs_->seek(QStringLiteral("="), chiaviScritte());
        const bool nuovo = rs_->noMatch();
        // A new code that a row holds by now (stored by another user since
        // the look-up): refused, never written over.
        if (!nuovo && !modoModifica()) throw vk::db::duplicateKey();
        // With a box of its own the plain calls are used, and a failure reaches the catch below.
        // The guarded ones return an error number instead, and the columns are written only if it
        // is 0.
        if (boxProprio) nuovo ? rs_->addNew() : rs_->edit();
        else errore = nuovo ? NuovoRecord(*rs_, contesto()) : ModificaRecord(*rs_, contesto());
        if (errore == 0) {
            // The key columns are written on insertion alone; a change leaves the found row's key
            // as it is.
            if (nuovo && desc_.chiaveFissa.valore) rs_->setField(desc_.chiaveFissa.colonna, desc_.chiaveFissa.valore());
            if (nuovo) rs_->setField(desc_.colonnaChiave, chiave());
            if (nuovo && desc_.campoSecondaChiave > 0) {
                for (const CampoManutenzione& c : desc_.campi)
                    if (c.numero == desc_.campoSecondaChiave && !c.colonna.isEmpty())
                        rs_->setField(c.colonna, Btxt(c.numero).text().trimmed());
            }
            for (const CampoManutenzione& c : desc_.campi) {
                if (c.colonna.isEmpty() || (c.numero == desc_.campoSecondaChiave && !nuovo)) continue;
                QString v = riga_[c.colonna];
                // A field the operator left alone goes back as the row held
                // it, blanks on either side included, so that the record
                // keeps the file's bytes where another program wrote some
                // that are no UTF-8 (the store keeps them only for the text
                // as it was read).
                const auto letto = nuovo ? letti_.end() : letti_.find(c.colonna);
                // If "AB" with a trailing blank was read and the box still says "AB", the text
                // with its blank is written back. For a text read without outer blanks both forms
                // are equal and the normal path serves.
                if (letto != letti_.end() && letto->second != letto->second.trimmed() && letto->second.trimmed() == v) {
                    rs_->setField(c.colonna, letto->second);
                    continue;
                }
                // Unless the field is declared to be trimmed, or is the second key, blanks typed
                // around the text are kept. A text made only of blanks becomes Spazio or an empty
                // text, as the description asks.
                if (c.taglia || c.numero == desc_.campoSecondaChiave) v = v.trimmed();
                if (v.trimmed().isEmpty()) v = desc_.vuotoComeSpazio ? stato::impostazioni.Spazio : QString();
                rs_->setField(c.colonna, v);
            }
            // The subclass writes after the declared controls, so its value stands if both set the
            // same column.
            scriviDichiarati(*rs_, nuovo);
            scriviAltri(*rs_);
        }
    } catch (const vk::db::DbError& e) {
        // A column that refuses its value: the pending row is dropped and the box shown as for the update.
        try {
            if (rs_->editMode() != vk::db::EditMode::None) rs_->cancelUpdate();
        } catch (const vk::db::DbError&) {
        }
        errore = segnala(e);
    }
    // Reached with an error already reported, the update is skipped, and the number leads to the
    // rollback below.
    if (errore == 0)
        errore = boxProprio ? proprio([&] { rs_->update(); },
                                      [&] {
                                          if (rs_->editMode() != vk::db::EditMode::None) rs_->cancelUpdate();
                                      })
                            : AggiornaRecord(*rs_, contesto());
    if (errore != 0) {
        transazione->rollback();
        return;  // the mode and the typed values stay
    }
    // A failed commit leaves the form as it is, with the key still locked and the values in the
    // boxes.
    if ((boxProprio ? proprio([&] { transazione->commit(); }, {}) : ConfermaTransazione(*transazione, contesto())) != 0) return;
    dopoConferma();
}

void ManutenzioneTabella::elimina() {
    pulsantePremuto_ = false;
    if (!rs_ || !Elimina.visible()) return;
    if (domanda(desc_.domandaEliminazione, "VORKAN - ELIMINAZIONE", desc_.comeEliminazione) != vk::vbYes) return;
    // The key is put into the text now, for the messages of a refused deletion or commit.
    const QString ctx = QStringLiteral("NON CANCELLO ") + Cod1.text();
    std::unique_ptr<vk::db::Transaction> transazione;
    // Retry seeks the row again on the answer already given; Cancel leaves
    // the row shown as it was.
    const bool cercata = RipetiSeRiprova(
        [&] {
            // Made inside the attempt, so that a retry works in a new transaction; the error
            // handler has already ended the earlier one.
            transazione = std::make_unique<vk::db::Transaction>(
                stato::archivi.WsModelli(), std::initializer_list<vk::db::Database>{DatabaseManutenzione(desc_.archivio)});
            rs_->seek(QStringLiteral("="), chiaviScritte());
        },
        [&](const vk::db::DbError& e) {
            transazione.reset();  // rolled back before the box shows
            return RiprovaApertura(QStringLiteral("VORKAN: ERRORE DELETE"), e);
        });
    if (!cercata) return;
    // A row that somebody else has already deleted is no error: the form goes on and clears itself
    // as after a deletion.
    if (!rs_->noMatch()) {
        stato::messaggi.RispostaMsg = CancellaRecord(*rs_, ctx);
        if (stato::messaggi.RispostaMsg != 0) {
            transazione->rollback();
            return;  // the row stays shown, in the modify state
        }
    }
    if (ConfermaTransazione(*transazione, ctx) != 0) return;
    Cod1.setText(stato::impostazioni.Spazio);
    finale();
}

// What the description declares beyond the text fields.

QString ManutenzioneTabella::controlla(int campo) {
    // Three outcomes: a text is an error, an empty text is a pass, and an empty text with
    // nonControllato_ set means that the check was given up. The flag is reset for each field, and
    // the subclass's check runs only after the declared one has passed.
    nonControllato_ = false;
    const QString errore = controlloDichiarato(campo);
    return errore.isEmpty() && !nonControllato_ ? controllaCampo(campo) : errore;
}

// No value means that the user gave up after a read error, which says nothing about the code. The
// calling check should then return an empty text; nonControllato_ keeps the field from being
// saved.
std::optional<CodiceVerificato> ManutenzioneTabella::verificaCodice(const QString& tabella, const QString& codice,
                                                                    bool obbligatorio) {
    bool annullata = false;
    const CodiceVerificato v = VerificaCodiceConRiprova(tabella, codice, obbligatorio, &annullata);
    if (!annullata) return v;
    nonControllato_ = true;
    return std::nullopt;
}

// The same contract as verificaCodice: no value means that the table could not be read, not that
// the country is unknown. testo is passed by reference.
std::optional<TipoRecNazione> ManutenzioneTabella::cercaNazione(QString& testo) {
    bool annullata = false;
    const TipoRecNazione nazione = CercaNazioneConRiprova(testo, 1, &annullata);
    if (!annullata) return nazione;
    nonControllato_ = true;
    return std::nullopt;
}

// A field that must not be empty is tested first, then its code. A field without both a table and
// an error text for the code passes without a look-up.
QString ManutenzioneTabella::controlloDichiarato(int campo) {
    for (const CampoManutenzione& c : desc_.campi) {
        if (c.numero != campo) continue;
        const QString testo = Btxt(campo).text().trimmed();
        if (!c.erroreVuoto.isEmpty() && testo.isEmpty()) return c.erroreVuoto;
        if (c.erroreCodice.isEmpty() || c.tabellaRicerca.isEmpty()) return QString();
        stato::ricerca.CodiceRicerca = Btxt(campo).text();
        const auto v = verificaCodice(c.tabellaRicerca, Btxt(campo).text(), c.codiceObbligatorio);
        if (!v) return QString();
        if (v->rifiutato) return c.erroreCodice;
        // An accepted code that was not found, such as an optional one left empty, clears the
        // label, so no description of an earlier code stays beside it.
        if (descrizioni_.count(campo)) descrizioni_[campo]->setCaption(v->trovato ? v->trovato->descrizione : QString());
        return QString();
    }
    return QString();
}

// Only fills the label: the code counts as optional and a rejected one raises no error, because a
// stored row must be shown even when its code is no longer in the table.
void ManutenzioneTabella::descriviCodice(int campo) {
    for (const CampoManutenzione& c : desc_.campi) {
        if (c.numero != campo || c.tabellaRicerca.isEmpty() || !descrizioni_.count(campo)) continue;
        stato::ricerca.CodiceRicerca = Btxt(campo).text();
        const CodiceVerificato v = VerificaCodiceConRiprova(c.tabellaRicerca, Btxt(campo).text(), false);
        descrizioni_[campo]->setCaption(v.trovato ? v.trovato->descrizione : QString());
    }
}

bool ManutenzioneTabella::ricercaDichiarata(int campo) {
    for (const CampoManutenzione& c : desc_.campi) {
        // A field with its own pick list opens that, even if a table is declared as well.
        if (c.numero == campo && c.lista.righe) {
            apriListaCampo(campo);
            return true;
        }
        if (c.numero != campo || c.tabellaRicerca.isEmpty()) continue;
        // The look-up takes the focus away from the field; with the checks off, its unfinished
        // text raises no error.
        saltaControlli_ = true;
        stato::ricerca.DescrizioneRicerca.clear();
        stato::ricerca.TabellaCorrente = c.tabellaRicerca;
        stato::ricerca.CodiceRicerca = Btxt(campo).text().trimmed();
        RicercaTabella();
        // An empty code means that nothing was chosen, and both the field and its description
        // stay. The key press has been dealt with either way, hence true.
        if (!stato::ricerca.CodiceRicerca.trimmed().isEmpty()) {
            Btxt(campo).setText(stato::ricerca.CodiceRicerca);
            if (descrizioni_.count(campo)) descrizioni_[campo]->setCaption(stato::ricerca.DescrizioneRicerca);
        }
        saltaControlli_ = false;
        return true;
    }
    return false;
}

// The position of the chosen option in its group, counted from 0, or -1 when none is chosen.
int ManutenzioneTabella::scelta(int gruppo) const {
    const auto& bottoni = bottoniOpzioni_.at(size_t(gruppo));
    for (size_t k = 0; k < bottoni.size(); ++k)
        if (bottoni[k]->value()) return int(k);
    return -1;
}

void ManutenzioneTabella::scegli(int gruppo, int opzione) {
    const auto& bottoni = bottoniOpzioni_.at(size_t(gruppo));
    const int prima = scelta(gruppo);
    if (opzione >= 0 && opzione < int(bottoni.size())) {
        // A new choice raises the option's click, which tells the screen.
        bottoni[size_t(opzione)]->setValue(true);
        // Keeps cambiata from running twice. Going from option 0 to 2 raises the click, which has
        // already called it; choosing 2 when 2 is set raises none, so the call at the end is
        // needed.
        if (opzione != prima) return;
    } else {
        // Any number outside the group, -1 included, leaves no option chosen.
        for (OptionButton* b : bottoni) b->setValue(false);
    }
    const GruppoOpzioni& o = desc_.opzioni[size_t(gruppo)];
    if (o.cambiata) o.cambiata(scelta(gruppo));
}

void ManutenzioneTabella::aspettoSpunta(size_t i) {
    const Spunta& sp = desc_.spunte[i];
    CheckBox& c = *spunte_[i];
    const bool si = c.value() == vbChecked;
    if (sp.grassettoSeSpuntata) {
        Font f = c.font();
        f.bold = si;
        c.setFont(f);
    }
    // A negative colour means that none is declared for this state, and the present one stays.
    const int colore = si ? sp.coloreSpuntata : sp.coloreNonSpuntata;
    if (colore >= 0) c.setForeColor(colore);
}

void ManutenzioneTabella::pulisciDichiarati() {
    // Goes through scegli, so a group's cambiata also runs on clearing, and whatever depends on
    // the choice is brought back in step.
    for (size_t g = 0; g < desc_.opzioni.size(); ++g) scegli(int(g), desc_.opzioni[g].predefinita);
    for (CheckBox* c : spunte_) c->setValue(vbUnchecked);
    for (size_t i = 0; i < desc_.combo.size(); ++i) {
        ComboBox& c = *combo_[i];
        const int riga = desc_.combo[i].predefinita;
        // A default row beyond the end, possible when the entries come from a table that could not
        // be read, leaves nothing selected.
        c.setListIndex(riga < c.listCount() ? riga : -1);
    }
    for (auto& [campo, etichetta] : descrizioni_) etichetta->setCaption(QString());
    // Last, so that the defaults and the cleared labels do not undo the caller's presets.
    preimposta();
}

// Sets the declared controls from the row. How a group finds its option depends on its
// description: a reader of its own, a value inside a composed text, or a plain column.
void ManutenzioneTabella::mostraDichiarati(vk::db::Recordset& rs) {
    for (const auto& [campo, etichetta] : descrizioni_) descriviCodice(campo);
    for (size_t g = 0; g < desc_.opzioni.size(); ++g) {
        const GruppoOpzioni& o = desc_.opzioni[g];
        int k = -1;
        if (o.leggi) {
            k = o.leggi(rs);
        } else {
            const QVariant v = rs.field(o.colonna);
            if (o.inColonnaComposta) {
                // The option whose value the composed text holds; else the one of no value.
                const QString testo = v.toString();
                // The first declared option whose value occurs in the text wins: with options "B"
                // then "A", the text "AB" chooses "B". An empty value is skipped here, since every
                // text contains it.
                for (size_t j = 0; j < o.opzioni.size() && k < 0; ++j) {
                    const QString valore = o.opzioni[j].valore.toString();
                    if (!valore.isEmpty() && testo.contains(valore)) k = int(j);
                }
                for (size_t j = 0; j < o.opzioni.size() && k < 0; ++j)
                    if (o.opzioni[j].valore.toString().isEmpty()) k = int(j);
            } else if (!o.nessuna.isNull() && (v.isNull() || stessoValore(v, o.nessuna))) {
                k = -1;
                // The column holds the value declared for no choice, so the group is cleared
                // rather than set to its default.
                scegli(int(g), -1);
                continue;
            } else {
                for (size_t j = 0; j < o.opzioni.size() && k < 0; ++j)
                    if (stessoValore(v, o.opzioni[j].valore)) k = int(j);
                // For a value that no option has, ignotoLascia keeps the choice the group had
                // before; otherwise the group's default is taken.
                if (k < 0 && o.ignotoLascia) continue;
                if (k < 0) k = o.predefinita;
            }
        }
        scegli(int(g), k);
    }
    for (size_t i = 0; i < desc_.spunte.size(); ++i) {
        const Spunta& sp = desc_.spunte[i];
        const QVariant v = rs.field(sp.colonna);
        // A tick with a character is on when the column's text contains it. One without compares
        // the column with its own true value, and a null column leaves it off.
        const bool si = !sp.carattere.isNull() ? v.toString().contains(sp.carattere) : !v.isNull() && stessoValore(v, sp.vero);
        spunte_[i]->setValue(si ? vbChecked : vbUnchecked);
    }
    for (size_t i = 0; i < desc_.combo.size(); ++i) {
        const Combo& co = desc_.combo[i];
        ComboBox& c = *combo_[i];
        const QString valore = rs.field(co.colonna).toString().trimmed();
        int trovata = -1;
        for (int r = 0; r < c.listCount() && trovata < 0; ++r) {
            // Position among the declared entries: with a blank first row, row 2 is entry 1 and
            // row 0 gives -1. Rows outside the entries are compared by their text, so an empty
            // column finds the blank row.
            const int voce = r - (co.primaVoceVuota ? 1 : 0);
            const QString testo = c.list(r);
            const QString codice = voce >= 0 && voce < int(co.voci.size()) && !co.voci[size_t(voce)].valore.isNull()
                                       ? co.voci[size_t(voce)].valore
                                       : testo;
            switch (co.valore) {
            case ValoreCombo::Voce:
                if (codice.trimmed() == valore) trovata = r;
                break;
            // Only one character is compared: a stored "A" finds the first row beginning with "A".
            // An empty column matches nothing here and takes the default.
            case ValoreCombo::PrimoCarattere:
                if (!valore.isEmpty() && testo.startsWith(valore.left(1))) trovata = r;
                break;
            case ValoreCombo::UltimoCarattere:
                if (!valore.isEmpty() && testo.endsWith(valore.right(1))) trovata = r;
                break;
            }
        }
        // An editable combo shows a stored value that its list does not offer, so saving the row
        // unchanged does not replace it with the default.
        if (trovata < 0 && co.modificabile && !valore.isEmpty() && co.valore == ValoreCombo::Voce) {
            c.setListIndex(-1);
            c.setText(valore);
            continue;
        }
        c.setListIndex(trovata >= 0 ? trovata : co.predefinita < c.listCount() ? co.predefinita : -1);
    }
}

void ManutenzioneTabella::scriviDichiarati(vk::db::Recordset& rs, bool nuovo) {
    for (size_t g = 0; g < desc_.opzioni.size(); ++g) {
        const GruppoOpzioni& o = desc_.opzioni[g];
        // With no option chosen k is -1, and the column receives the value declared for none, or
        // scrivi is told so.
        const int k = scelta(int(g));
        if (o.scrivi) o.scrivi(rs, k);
        else if (!o.inColonnaComposta) rs.setField(o.colonna, k >= 0 ? o.opzioni[size_t(k)].valore : o.nessuna);
    }
    // The composed columns: the ticked characters in order, then the chosen options' values.
    std::map<QString, QString> composte;
    // Several controls may share one column, so its text is put together first and written once.
    // This list keeps the columns in the order they are met, which the map would sort by name.
    std::vector<QString> ordine;
    for (size_t i = 0; i < desc_.spunte.size(); ++i) {
        const Spunta& sp = desc_.spunte[i];
        const bool si = spunte_[i]->value() == vbChecked;
        if (sp.carattere.isNull()) {
            rs.setField(sp.colonna, si ? sp.vero : sp.falso);
            continue;
        }
        if (!composte.count(sp.colonna)) ordine.push_back(sp.colonna);
        // An unticked character still creates the column's entry, so a column with all its ticks
        // off is written as empty text. With ticks "1", "2" and "3", and the first and last on,
        // the text is "13".
        if (si) composte[sp.colonna] += sp.carattere;
        else composte[sp.colonna];
    }
    for (size_t g = 0; g < desc_.opzioni.size(); ++g) {
        const GruppoOpzioni& o = desc_.opzioni[g];
        // Options add their values after the ticks. A group with its own writer has already been
        // served in the first loop.
        if (!o.inColonnaComposta || o.scrivi) continue;
        if (!composte.count(o.colonna)) ordine.push_back(o.colonna);
        const int k = scelta(int(g));
        composte[o.colonna] += k >= 0 ? o.opzioni[size_t(k)].valore.toString() : QString();
    }
    for (const QString& colonna : ordine) rs.setField(colonna, composte[colonna]);
    for (size_t i = 0; i < desc_.combo.size(); ++i) {
        const Combo& co = desc_.combo[i];
        const ComboBox& c = *combo_[i];
        const int riga = c.listIndex();
        const int voce = riga - (co.primaVoceVuota ? 1 : 0);
        QString valore;
        switch (co.valore) {
        case ValoreCombo::Voce:
            // The entry's declared value comes first; the blank row of a list that cannot be
            // edited gives an empty text; anything else, typed text and rows read from a table
            // included, is stored as shown.
            valore = riga >= 0 && voce >= 0 && voce < int(co.voci.size()) && !co.voci[size_t(voce)].valore.isNull()
                         ? co.voci[size_t(voce)].valore
                     : riga == 0 && co.primaVoceVuota && !co.modificabile ? QString()
                                                                          : c.text();
            break;
        case ValoreCombo::PrimoCarattere: valore = c.text().left(1); break;
        case ValoreCombo::UltimoCarattere: valore = c.text().right(1); break;
        }
        rs.setField(co.colonna, valore);
    }
    // Written after the declared controls, so a fixed value stands over theirs on the same column.
    // Those marked soloInserimento leave an existing row alone.
    for (const ValoreFisso& f : desc_.fissi)
        if (nuovo || !f.soloInserimento) rs.setField(f.colonna, f.valore);
}

void ManutenzioneTabella::preimposta() {
    if (!desc_.consegna.preimpostaDalChiamante) return;
    // The caller's preset comes back each time the fields are cleared.
    for (const Restituzione& r : desc_.consegna.valori) {
        // A destination holding only blanks is no preset, so the cleared field stays as it is.
        // Field number 0 is the key.
        if (!r.preimposta || !r.destinazione || r.destinazione->trimmed().isEmpty()) continue;
        if (r.campo == 0) Cod1.setText(*r.destinazione);
        else Btxt(r.campo).setText(*r.destinazione);
    }
}

// Copies the confirmed values into the caller's texts. A form opened on a preset then closes, if
// the description says so; otherwise it stays open for another code.
void ManutenzioneTabella::consegna() {
    const Consegna& c = desc_.consegna;
    for (const Restituzione& r : c.valori)
        // The key as written: trimmed, in upper case.
        if (r.destinazione) *r.destinazione = r.campo == 0 ? chiave() : Btxt(r.campo).text();
    if (c.chiudeSePreimpostato && preimpostato_) {
        consegnato_ = true;
        // Closing is treated like a button press, so the field that has the focus is not checked
        // on the way out.
        pulsantePremuto_ = true;
        unload();
        return;
    }
    // Handed back, the values are no preset for the fields cleared next.
    if (c.preimpostaDalChiamante)
        for (const Restituzione& r : c.valori)
            if (r.destinazione && r.preimposta) r.destinazione->clear();
    finale();
}

// What follows a successful save: with values to hand back consegna() runs and ends with finale()
// or closes the form, and otherwise finale() is enough.
void ManutenzioneTabella::dopoConferma() {
    if (desc_.consegna.valori.empty()) finale();
    else consegna();
}

void ManutenzioneTabella::annulla() {
    pulsantePremuto_ = false;
    Cod1.setText(stato::impostazioni.Spazio);
    finale();
}

void ManutenzioneTabella::finale() {
    // Enabled first, because a disabled field cannot take the focus that is given to it below.
    Cod1.setEnabled(true);
    pulisciCampi();
    // Leaving a data field for the key field checks nothing.
    fuocoSenzaControlli(Cod1);
    // If the key field already had the focus, no entry event follows, so the return to
    // consultation is made here. Running entraChiave twice does no harm: it only sets the state
    // and counts again.
    if (Cod1.hasFocus()) entraChiave();
}

// The order is the rule here: the subclass's keys, the declared ones, the marks for button
// shortcuts, the common form keys, then the list, F4 and the moves between controls. A key that
// has been used is set to 0, so nothing further acts on it.
void ManutenzioneTabella::onKeyDown(int& keyCode, int shift) {
    if (tastoProprio(keyCode, shift) || tastiDichiarati(keyCode, shift)) return;
    // F2, or a command button's access key, is a press of that button: the
    // field it leaves is not checked (F2 and USCITA close the form at once).
    if (keyCode == vbKeyF2 && !(shift & (vbCtrlMask | vbAltMask))) pulsantePremuto_ = true;
    // Alt+C presses "&CONFERMA", for example. The mark has to be set before TastiForm and the
    // focus move, and a hidden button does not count.
    if ((shift & vbAltMask) && !(shift & vbCtrlMask))
        for (CommandButton* b : {&Uscita, &Conferma, &Elimina, &Annulla})
            if (b->canFocus() && keyCode == accessKeyOf(b->caption()).unicode()) pulsantePremuto_ = true;
    // Alt with "+" or "-" browses as the buttons' mouse press does: the key is not looked up.
    if ((shift & vbAltMask) && !(shift & vbCtrlMask)) {
        // Each sign has two keys, one on the main keyboard and one on the numeric pad.
        const bool piu = keyCode == vbKeyOemPlus || keyCode == vbKeyAdd;
        const bool meno = keyCode == vbKeyOemMinus || keyCode == vbKeySubtract;
        if ((piu && Muoviti0.canFocus()) || (meno && Muoviti1.canFocus())) saltaControlli_ = true;
    }
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
    if (List1.visible() && keyCode == vbKeyReturn) {
        keyCode = 0;
        if (List1.onDblClick) List1.onDblClick();
        return;
    }
    Control* attivo = activeControl();
    const int campo = engine_->fieldOf(attivo);
    if (keyCode == vbKeyF4) {
        keyCode = 0;
        ricercaCodice();
        return;
    }
    // A tick box, an option or a combo is a data control as a field is:
    // Enter moves on from it as Tab does.
    if (keyCode == vbKeyReturn && attivo &&
        (attivo->kind() == Kind::CheckBox || attivo->kind() == Kind::OptionButton || attivo->kind() == Kind::ComboBox)) {
        keyCode = 0;
        stato::messaggi.CampoErrato = 0;
        InvioComeTab(vbKeyReturn, *this);
        return;
    }
    // In this scheme the arrows stay with the control and only Enter is turned into a move.
    if (desc_.schemaTab) {
        // Enter on a button presses it; in a field it moves on.
        if (keyCode == vbKeyReturn && (attivo == &Cod1 || campo >= 0)) {
            keyCode = 0;
            InvioComeTab(vbKeyReturn, *this);
        }
        stato::messaggi.CampoErrato = 0;
        return;
    }
    if (keyCode != vbKeyReturn && keyCode != vbKeyDown && keyCode != vbKeyUp) return;
    if (attivo == &Cod1) {
        // Nothing lies above the key field. Enter and Down go to the first data field, and leaving
        // the key is what starts its look-up.
        if (keyCode == vbKeyUp) return;
        keyCode = 0;
        if (!desc_.campi.empty()) engine_->box(desc_.campi.front().numero).setFocus();
        return;
    }
    if (campo < 0) return;
    const int ultimo = engine_->lastField();
    // From the last field Enter goes on in the tab order, to the controls after the fields, while
    // the arrows keep moving within the engine's fields.
    if (keyCode == vbKeyReturn && campo == ultimo) {
        keyCode = 0;
        InvioComeTab(vbKeyReturn, *this);
        return;
    }
    const bool indietro = keyCode == vbKeyUp;
    keyCode = 0;
    spostaTraCampi(campo, indietro);
}

void ManutenzioneTabella::spostaTraCampi(int campo, bool indietro) {
    // The engine steps from its own current field, so it is first set to the one that really has
    // the focus.
    engine_->setCurrent(campo);
    if (indietro) engine_->previous();
    else engine_->next();
    // Cleared before the focus moves: a number left above 0 would let the field being left go
    // unchecked.
    stato::messaggi.CampoErrato = 0;
    engine_->focusCurrent();
}

// True means that the key has been dealt with and onKeyDown must stop. False lets it go on,
// possibly with a changed key code.
bool ManutenzioneTabella::tastiDichiarati(int& keyCode, int shift) {
    if (desc_.inizioAllaChiave && keyCode == vbKeyHome && shift == 0) {
        keyCode = 0;
        // Home is used up even when the key field is locked, so it has the same meaning throughout
        // the form.
        if (Cod1.enabled()) Cod1.setFocus();
        return true;
    }
    if (keyCode == vbKeyReturn)
        for (size_t g = 0; g < desc_.opzioni.size(); ++g)
            for (OptionButton* b : bottoniOpzioni_[g])
                if (desc_.opzioni[g].invioSceglie && b == activeControl()) {
                    keyCode = 0;
                    // Enter chooses the option under the focus and stays on it, for groups
                    // declared so; in the others it moves on.
                    b->setValue(true);
                    return true;
                }
    if (desc_.frecce == FrecceCampi::TraCampi && frecceTraCampi(keyCode, shift)) return true;
    if (desc_.frecce == FrecceCampi::ComeTab && !List1.visible() && engine_->fieldOf(activeControl()) >= 1 &&
        (keyCode == vbKeyUp || keyCode == vbKeyDown)) {
        const bool indietro = keyCode == vbKeyUp;
        keyCode = 0;
        stato::messaggi.CampoErrato = 0;
        // Posted so that the move happens after this key has been handled, not in the middle of
        // it.
        post([this, indietro] { tab(indietro); });
        return true;
    }
    // Only the code changes and the key travels on: onKeyDown then sees Down, so its special case
    // for Enter on the last field does not apply.
    if (desc_.invioComeGiu && keyCode == vbKeyReturn && !List1.visible() && engine_->fieldOf(activeControl()) >= 0) keyCode = vbKeyDown;
    return tastiChiaveEdElenco(keyCode);
}

bool ManutenzioneTabella::frecceTraCampi(int& keyCode, int shift) {
    const int campo = engine_->fieldOf(activeControl());
    // The key field, other controls and keys held with Shift, Ctrl or Alt are left to the rest of
    // the handling.
    if (campo <= 0 || shift != 0 || (keyCode != vbKeyUp && keyCode != vbKeyDown)) return false;
    const bool indietro = keyCode == vbKeyUp;
    keyCode = 0;
    spostaTraCampi(campo, indietro);
    return true;
}

// Applies only when some combo is declared to share the key field's keys, and then only on the key
// field and on those combos.
bool ManutenzioneTabella::tastiChiaveEdElenco(int& keyCode) {
    const Control* attivo = activeControl();
    bool dellaChiave = false, elenco = false;
    for (size_t i = 0; i < desc_.combo.size(); ++i) {
        if (!desc_.combo[i].tastiDellaChiave) continue;
        dellaChiave = true;
        elenco = elenco || attivo == combo_[i];
    }
    if (!dellaChiave || (attivo != &Cod1 && !elenco)) return false;
    if (keyCode == vbKeyReturn) {
        keyCode = 0;
        stato::messaggi.CampoErrato = 0;
        InvioComeTab(vbKeyReturn, *this);
        return true;
    }
    if (keyCode == vbKeyUp || keyCode == vbKeyDown) {
        // In the key field the arrows do nothing. In a combo the code is left as it is, so the
        // arrow still scrolls the list, while true keeps the form from moving the focus.
        if (attivo == &Cod1) keyCode = 0;
        return true;
    }
    return false;
}

void ManutenzioneTabella::onKeyPress(int& keyAscii) {
    Control* attivo = activeControl();
    // Enter types nothing into a field; on a button it still presses it.
    if (keyAscii == 13 && (attivo == &Cod1 || engine_->fieldOf(attivo) >= 0)) {
        keyAscii = 0;
        return;
    }
    if (attivo == &Cod1) {
        // Computed before the character goes in.
        const bool pieno = desc_.chiaveAvanzaSePiena && keyAscii != 8 && keyAscii != 3 &&
                           Cod1.text().trimmed().size() == desc_.larghezzaChiave - 1;
        Maiuscolo(keyAscii);
        // With a key of 3 characters and 2 already typed, the third fills the field and the focus
        // moves on. The move is posted so that the character goes in first, and a character that
        // was refused (0) moves nothing.
        if (pieno && keyAscii != 0) post([this] { tab(); });
        return;
    }
    for (size_t i = 0; i < combo_.size(); ++i)
        if (attivo == combo_[i] && desc_.combo[i].maiuscolo) Maiuscolo(keyAscii);
    const int campo = engine_->fieldOf(attivo);
    if (campo < 0) return;
    // May change or refuse the character, so the advance below looks at the result: a refused key
    // does not leave the field.
    engine_->keyPress(keyAscii);
    for (const CampoManutenzione& c : desc_.campi)
        if (c.numero == campo && c.avanzaSePieno && keyAscii != 0) AvanzaSePieno(engine_->box(campo), keyAscii);
}
