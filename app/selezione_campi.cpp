/*
 * Lets the operator mark which fields of a model are in use, with the background colour of each
 * box as the working copy of the choice. onLoad reads the records, fills the boxes, turns a blank
 * mask into a starting one and paints the boxes from it. F12 and double clicks then change
 * colours, and conferma reads the colours back into the mask before it stores the entry. The
 * masks, the mode and the model key live in stato::modello, shared with the rest of the program.
 */
#include "app/selezione_campi.h"

#include "forms/dialogs/riprova_apertura.h"

#include "forms/dialogs/errori_dati.h"
#include "app/rimcorpo.h"
#include "app/rimpiede.h"
#include "app/rimtesta.h"
#include "common/riga_compressa.h"
#include "common/fixed_width.h"
#include "forms/dialogs/key_handling.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/screen.h"

#include <algorithm>
#include <array>
#include <memory>

using namespace vk::ui;
using vk::fields::Binding;

// ---- Masks ---------------------------------------------------------------------------

namespace {

QChar letteraModo(int modo) { return modo == 1 ? QLatin1Char('C') : QLatin1Char('S'); }

// The mask loops reach index ultimoCampo - 1 without a check, so field numbers must stay within 1
// to 100.
QString cento(const QString& maschera) { return TestoFisso(maschera, 100); }

}  // namespace

bool PosizioneSelezionata(QChar c, int modo) { return c == letteraModo(modo) || c == QLatin1Char('T'); }

// One non-blank character anywhere is enough to keep a mask as it is. Otherwise, in mode 1 with
// fields 1 and 3 empty and field 2 filled, the result starts "C.C"; positions past ultimoCampo
// stay blank.
QString MascheraIniziale(const QString& maschera, int ultimoCampo, int modo, const std::function<bool(int)>& campoVuoto) {
    QString m = cento(maschera);
    if (!m.trimmed().isEmpty()) return m;
    for (int i = 1; i <= ultimoCampo; ++i) m[i - 1] = campoVuoto(i) ? letteraModo(modo) : QLatin1Char('.');
    return m;
}

// Splits each character into two flags, replaces the flag of the current mode and joins them
// again. In mode 0 a selected "C" becomes "T", an excluded "T" becomes "C" and an excluded "S"
// becomes ".".
QString MascheraAggiornata(const QString& maschera, int ultimoCampo, int modo, const std::function<bool(int)>& selezionato) {
    QString m = cento(maschera);
    // The mode's own flag and the other one's: "S" BOLLA, "C" DISTINTA, "T" both.
    for (int i = 1; i <= ultimoCampo; ++i) {
        const QChar c = m[i - 1];
        const bool bolla = c == QLatin1Char('S') || c == QLatin1Char('T');
        const bool distinta = c == QLatin1Char('C') || c == QLatin1Char('T');
        const bool questo = selezionato(i);
        if (!questo && !bolla && !distinta) continue;  // a blank or "." left excluded stays as it is
        const bool b = modo == 0 ? questo : bolla;
        const bool d = modo == 1 ? questo : distinta;
        m[i - 1] = b && d ? QLatin1Char('T') : b ? QLatin1Char('S') : d ? QLatin1Char('C') : QLatin1Char('.');
    }
    return m;
}

// ---- The forms -----------------------------------------------------------------------

namespace {

const Font kCampo{QStringLiteral("Courier New"), 9};
const Font kRiga{QStringLiteral("Courier New"), 11};
// The font of a field placed as its editor places it.
const Font kCampoAlPosto{QStringLiteral("Courier New"), 11.25};
const Font kRigaCompressa{QStringLiteral("Courier New"), 7.5};
constexpr int kLarghezzaForm = 15600;
constexpr int kTwipsCarattere = 110;
constexpr int kTwipsCarattereRiga = 135;

const QString kSelezionatoTesto = QStringLiteral("<SELEZIONATO>      Doppio click oppure F12 = ESCLUDI il campo");
const QString kEsclusoTesto = QStringLiteral("<ESCLUSO>             Doppio click oppure F12 = SELEZIONA il campo");

vk::fields::FormEngine::Options opzioni() {
    vk::fields::FormEngine::Options o;
    // The colours say used or not used; nothing is typed here.
    o.lookupColour = false;
    o.selectOnEntry = false;
    o.first = 0;
    return o;
}

}  // namespace

// The last row of the table must carry the highest field number, since it bounds the loops over
// fields and mask. schermo() runs while the members are still being initialised, before StatusBar1
// is bound, so it may build callbacks but not use the bar itself.
SelezioneCampi::SelezioneCampi(Quale quale, QString nome, const vk::fields::FieldTable& tabella, vk::fields::Records record,
                               Disposizione disposizione)
    : Form(std::move(nome)),
      quale_(quale),
      ultimo_(tabella.empty() ? 0 : tabella.back().number),
      motore_(*this, tabella, schermo(), opzioni()),
      cmdOK(add<CommandButton>(QStringLiteral("cmdOK"))),
      cmdAltri0(add<CommandButton>(QStringLiteral("cmdAltri"), 0)),
      cmdAltri1(add<CommandButton>(QStringLiteral("cmdAltri"), 1)),
      cmdEND(add<CommandButton>(QStringLiteral("cmdEND"))),
      StatusBar1(add<StatusBar>(QStringLiteral("StatusBar1"))) {
    motore_.bind(std::move(record));
    if (quale == Testa) Riq29 = &add<TextBox>(QStringLiteral("Riq29"));
    disponi(disposizione);

    cmdOK.onClick = [this] { conferma(); };
    cmdEND.onClick = [this] { unload(); };
    // The order here must match the captions in disponi: for Corpo the first button reads &TESTATA
    // and opens Testa, the second reads &PIEDE and opens Piede.
    const std::array<Quale, 2> altre = quale == Testa ? std::array<Quale, 2>{Corpo, Piede}
                                       : quale == Corpo ? std::array<Quale, 2>{Testa, Piede}
                                                        : std::array<Quale, 2>{Testa, Corpo};
    // By the time the next form is shown, conferma has stored the masks and unloaded this one;
    // after a refused store it returns false and the operator stays here.
    cmdAltri0.onClick = [this, q = altre[0]] {
        if (conferma()) MostraSelezioneCampi(q);
    };
    cmdAltri1.onClick = [this, q = altre[1]] {
        if (conferma()) MostraSelezioneCampi(q);
    };
}

vk::fields::FormEngine::Screen SelezioneCampi::schermo() {
    vk::fields::FormEngine::Screen s;
    s.gotFocus = [this](int i) {
        if (i == 0) return;
        mostraStato(selezionato(i));
        coloraCampo(i, true);
    };
    s.lostFocus = [this](int i) {
        if (i > 0) coloraCampo(i, false);
    };
    s.doubleClick = [this](int i) {
        motore_.setCurrent(i);
        InvertiSelezione();
    };
    return s;
}

// Fields with a width in the table go to their own coordinates; the other visible ones flow from
// left to right in rows, each after a label with its number.
void SelezioneCampi::disponi(const Disposizione& d) {
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setKeyPreview(true);
    const int limite = kLarghezzaForm - 240;
    int x = 120, y = 120;
    int larghezzaForm = kLarghezzaForm, fondo = 0;
    for (int i = 0; i <= ultimo_; ++i) {
        TextBox& t = campo(i);
        const bool riga = d.righeDescrittive.count(i) != 0;
        const int lunghezza = i < int(d.lunghezze.size()) ? d.lunghezze[size_t(i)] : t.maxLength();
        t.setFont(riga ? kRiga : kCampo);
        t.setMaxLength(lunghezza);
        t.setLocked(true);
        t.setEnabled(d.disabilitati.count(i) == 0);
        t.setVisible(d.nascosti.count(i) == 0);
        if (!t.visible()) continue;
        // A field that its editor places stands here where it stands there.
        if (const vk::fields::Field* f = motore_.row(i); f && f->width > 0) {
            t.setFont(kCampoAlPosto);
            t.move(f->left, f->top, f->width, f->height > 0 ? f->height : 315);
            larghezzaForm = std::max(larghezzaForm, f->left + f->width + 240);
            fondo = std::max(fondo, f->top + t.height());
            continue;
        }
        // A two-character field is 2 * 110 + 120 = 340 twips wide, or 2 * 135 + 120 = 390 as a
        // descriptive line.
        const int larghezza = lunghezza * (riga ? kTwipsCarattereRiga : kTwipsCarattere) + 120;
        const int etichetta = 420;
        // The test on x keeps a field wider than the row from wrapping when it already stands at
        // the left edge, which would leave an empty row above it.
        if (x + etichetta + larghezza > limite && x > 120) {
            x = 120;
            y += riga ? 420 : 360;
        }
        add<Label>(QStringLiteral("Numero"), i).setCaption(QString::number(i)).setAlignment(vbRightJustify).move(x, y + 40, etichetta - 60, 280);
        t.move(x + etichetta, y, larghezza, riga ? 375 : 315);
        x += etichetta + larghezza + 60;
    }
    // With the lowest placed field ending at 5000, y becomes at least 4640 and the next step
    // brings it to 5120, so what follows starts 120 twips or more below that field. Without placed
    // fields fondo is 0 and y stands.
    y = std::max(y, fondo - 360);
    y += 480;
    if (Riq29) {
        Riq29->setEnabled(false).setFont(Font{QStringLiteral("Courier New"), 9, true});
        Riq29->move(120, y, 20 * kTwipsCarattere + 120, 315);
        y += 420;
    }
    const QString altri[3][2] = {{QStringLiteral("&ARTICOLI"), QStringLiteral("&PIEDE")},
                                 {QStringLiteral("&TESTATA"), QStringLiteral("&PIEDE")},
                                 {QStringLiteral("&TESTATA"), QStringLiteral("&ARTICOLI")}};
    cmdOK.setCaption(QStringLiteral("&CONFERMA")).move(120, y, 1800, 450);
    cmdAltri0.setCaption(altri[quale_][0]).move(2120, y, 1800, 450);
    cmdAltri1.setCaption(altri[quale_][1]).move(4120, y, 1800, 450);
    cmdEND.setCaption(QStringLiteral("&USCITA")).move(6120, y, 1800, 450);
    y += 600;
    StatusBar1.addPanel(QString(), 9000);
    StatusBar1.move(0, y, larghezzaForm, 330);
    resize(larghezzaForm, y + 330 + 465 + 60);
}

// Until conferma the choice is held in the colour alone, so painting a box in a colour other than
// these two excludes its field.
bool SelezioneCampi::selezionato(int i) const {
    const int colore = campo(i).backColor();
    return colore == kSelezionato || colore == kSelezionatoFuoco;
}

QString SelezioneCampi::maschera() const {
    switch (quale_) {
    case Testa: return stato::modello.CampiTesta;
    case Corpo: return stato::modello.CampiCorpo;
    case Piede: return stato::modello.CampiPiede;
    }
    return QString();
}

void SelezioneCampi::impostaMaschera(const QString& testo) const {
    switch (quale_) {
    case Testa: stato::modello.CampiTesta = testo; break;
    case Corpo: stato::modello.CampiCorpo = testo; break;
    case Piede: stato::modello.CampiPiede = testo; break;
    }
}

// An unknown number, a date part or a field without a binding gives an empty text. In RimTesta a
// date shown this way therefore counts as empty when a blank mask is set up.
QString SelezioneCampi::valore(int i) const {
    const vk::fields::Field* f = motore_.row(i);
    if (!f) return QString();
    switch (f->binding.kind) {
    case Binding::Kind::Text: return TogliSpaziDestra(f->binding.text(record()));
    case Binding::Kind::Number: return vk::fields::shownText(*f, record());
    case Binding::Kind::DatePart:
    case Binding::Kind::None: break;
    }
    return QString();
}

// Font and limit are set in both cases, since the box may still have those of a compressed line
// from an earlier load.
void SelezioneCampi::mostraRigaCompressa(int i, const QString& riga, int normale, int compressa) {
    TextBox& t = campo(i);
    const LineaDescrizione linea = LeggiRigaCompressa(riga);
    t.setFont(linea.compressa ? kRigaCompressa : kRiga);
    t.setMaxLength(linea.compressa ? compressa : normale);
    t.setText(linea.testo);
}

// The three results keep a failed read apart from a missing row: on false RimTesta goes on with
// empty fields, on nullopt it does not load.
std::optional<bool> SelezioneCampi::cerca(vk::db::Recordset& rs, const QVariantList& chiave) {
    bool trovato = false;
    const bool letto = RipetiSeRiprova(
        [&] {
            rs.seek(QStringLiteral("="), chiave);
            trovato = !rs.noMatch();
        },
        [&rs](const vk::db::DbError& e) { return RiprovaApertura(QStringLiteral("ERRORE IN LETTURA TABELLA ") + rs.tableName().toUpper(), e); });
    if (!letto) return std::nullopt;
    return trovato;
}

void SelezioneCampi::onLoad() {
    modo_ = stato::modello.ModoRiquadri == 1 ? 1 : 0;
    motore_.setCurrent(0);
    move(0, screenHeight() - height());
    const QString titoli[3] = {QStringLiteral("     TESTATA - IMPOSTAZIONE DEI CAMPI UTILI PER IL MODELLO  '"),
                               QStringLiteral("     ARTICOLI - IMPOSTAZIONE DEI CAMPI UTILI PER IL MODELLO  '"),
                               QStringLiteral("     PIEDE - IMPOSTAZIONE DEI CAMPI UTILI PER IL MODELLO  '")};
    setCaption(titoli[quale_] + stato::modello.TipoDichiarazione.DicCodice.trimmed() + QLatin1Char('\''));
    StatusBar1.setPanelText(1, QString());

    // A model table that could not be opened (after its Retry/Cancel box):
    // the form does not open, so nothing it has not shown can be confirmed.
    if (!leggiModello()) {
        unload();
        return;
    }
    // mostraModello may write nothing when the row is missing. The boxes are then empty, and a
    // blank mask comes out with positions 1 to ultimo_ marked as used.
    for (int i = 0; i <= ultimo_; ++i) campo(i).setText(QString());
    if (Riq29) Riq29->setText(QString());
    mostraModello();
    // A "0" counts as no value in the header and the articles, so with a blank mask its field
    // starts as used; in the footer it is a value and gives ".".
    const bool zeroVuoto = quale_ != Piede;
    impostaMaschera(MascheraIniziale(maschera(), ultimo_, modo_, [this, zeroVuoto](int i) {
        const QString t = campo(i).text().trimmed();
        return t.isEmpty() || (zeroVuoto && t == QLatin1String("0"));
    }));
    const QString m = cento(maschera());
    for (int i = 1; i <= ultimo_; ++i) campo(i).setBackColor(PosizioneSelezionata(m[i - 1], modo_) ? kSelezionato : kEscluso);
}

void SelezioneCampi::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    switch (keyCode) {
    case vbKeyF12:
        keyCode = 0;
        InvertiSelezione();
        break;
    case vbKeyReturn:
    case vbKeyDown:
        keyCode = 0;
        motore_.next();
        if (motore_.current() > 0) campo(motore_.current()).setFocus();
        break;
    case vbKeyUp:
        keyCode = 0;
        motore_.previous();
        if (motore_.current() > 0) campo(motore_.current()).setFocus();
        break;
    default: break;
    }
}

void SelezioneCampi::onKeyPress(int& keyAscii) {
    if (keyAscii == 13) keyAscii = 0;
}

// Changes the colour and the status text, not the mask. The box takes the shade without focus even
// while it has the focus; selezionato accepts both shades, so a second press toggles it back.
void SelezioneCampi::InvertiSelezione() {
    const int corrente = motore_.current();
    if (corrente <= 0) return;
    const bool ora = !selezionato(corrente);
    campo(corrente).setBackColor(ora ? kSelezionato : kEscluso);
    mostraStato(ora);
}

void SelezioneCampi::coloraCampo(int i, bool fuoco) {
    const bool sel = selezionato(i);
    campo(i).setBackColor(fuoco ? (sel ? kSelezionatoFuoco : kEsclusoFuoco) : (sel ? kSelezionato : kEscluso));
}

void SelezioneCampi::mostraStato(bool sel) { StatusBar1.setPanelText(1, sel ? kSelezionatoTesto : kEsclusoTesto); }

// The shared mask is rebuilt before the store, so after a refusal it already holds the new choice.
// Confirming again with the same selection gives the same mask.
bool SelezioneCampi::conferma() {
    impostaMaschera(MascheraAggiornata(maschera(), ultimo_, modo_, [this](int i) { return selezionato(i); }));
    // A store the database refuses is shown; the form stays open with
    // the operator's choice.
    if (Segnala(AggiornaCompilazioni()) != 0) return false;
    unload();
    return true;
}

// ---- The three instances ---------------------------------------------------------------

namespace {

std::shared_ptr<vk::ui::Form>& istanza(SelezioneCampi::Quale q) { return stato::finestre.SelezioneCampi[size_t(q)]; }

std::unique_ptr<SelezioneCampi> crea(SelezioneCampi::Quale q) {
    switch (q) {
    case SelezioneCampi::Testa: return std::make_unique<RimTesta>();
    case SelezioneCampi::Corpo: return std::make_unique<RimCorpo>();
    case SelezioneCampi::Piede: return std::make_unique<RimPiede>();
    }
    return nullptr;
}

}  // namespace

// The form is made on first use and its object kept, so members such as trovato_ survive between
// showings and leggiModello has to reset them.
void MostraSelezioneCampi(SelezioneCampi::Quale quale) {
    auto& f = istanza(quale);
    if (!f) f = crea(quale);
    // Shown again, the form is read again for the entry and mode now in force.
    if (f->isLoaded()) f->unload();
    f->show();
}

// Unloading Testa closes the other two through its onUnload; the loop asks again for each form, so
// one already closed is skipped.
void ChiudiSelezioneCampi() {
    for (auto q : {SelezioneCampi::Testa, SelezioneCampi::Corpo, SelezioneCampi::Piede})
        if (SelezioneCampi* f = SelezioneCampiAperta(q)) f->unload();
}

// The slot keeps its object after an unload, hence the isLoaded test. The cast relies on these
// slots holding nothing but SelezioneCampi objects, as crea makes them.
SelezioneCampi* SelezioneCampiAperta(SelezioneCampi::Quale quale) {
    auto& f = istanza(quale);
    return f && f->isLoaded() ? static_cast<SelezioneCampi*>(f.get()) : nullptr;
}
