/*
 * Edits up to fifteen documents attached to the current article, with container marks and
 * sensitive-goods data, and writes them into stato::modello when the operator confirms. onLoad
 * fills the numbered text boxes from the record. From then on each document's type, read through
 * LeggiCertificato, decides which columns its row shows. Leaving a field runs ControllaDocumenti
 * on that field without reporting the outcome, while conferma runs it in passes over the whole
 * form and reports. EventiSospesi lets a focus change caused by a button, menu or dialog pass
 * without check or move. The certificate flags are shared members, so a row must be read just
 * before they are used.
 */
#include "editor/articles/gesnctsa.h"

#include "forms/dialogs/colori.h"
#include "reference/tariff/aggtaric.h"

#include "common/date_parts.h"
#include "common/decimal_rounding.h"
#include "forms/dialogs/chkcnt.h"
#include "forms/dialogs/ckncdoc.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "forms/engine/form_engine.h"
#include "common/messaggio_forzatura.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "data/certificati.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/ui/screen.h"
#include "reference/tariff/aggdocum.h"

#include <QDate>
#include <algorithm>
#include <cmath>

using namespace vk::ui;
using vk::fields::Field;
using vk::fields::FieldTable;
using vk::fields::KeyClass;

namespace {

constexpr int kAltezza = 7275;
// The container frame ends 9215 twips from the left: the window is wide
// enough for it, and the sensitive-goods frame below it, to stand inside the
// client area, within the border of a fixed single window (120 twips).
constexpr int kLarghezza = 9375;
constexpr int kSfondo = colori::kGrigioChiaro;
constexpr int kBluScuro = colori::kTestoCampi;
constexpr int kSpuntaAttiva = colori::kBluScuro;
// The field numbers hang on this count: 15 rows of 6 fields take 1 to 90, then 15 marks take 91 to
// 105. The literal 90 used further down is the same product, so a change here has to reach it and
// the constants below.
constexpr int kRighe = 15;
constexpr int kPrimaSigla = 91;
constexpr int kUltimaSigla = 105;
constexpr int kCodiceSensibile = 106;
constexpr int kQuantitaSensibile = 107;
// The error of a container frame without any mark.
constexpr int kNessunaSigla = 120;

// The columns of a document row: field offset from the type (0 to 5).
struct Colonna {
    // Positions and widths are in twips; maxLength and keyClass go unchanged into the field table.
    const char* titolo;
    int left, width, maxLength;
    vk::fields::KeyClass keyClass;
};
// An entry's index is its offset from the row's type field. The order must therefore agree with
// posizione, with the certificate flags and with the offsets that onLoad and conferma use to move
// data.
constexpr std::array<Colonna, 6> kColonne = {{
    {"Tipo", 270, 750, 5, vk::fields::KeyClass::Upper},
    {"Naz.", 1035, 495, 3, vk::fields::KeyClass::Upper},
    {"Anno", 1545, 620, 4, vk::fields::KeyClass::Digits},
    {"Identificativo", 2175, 2550, 20, vk::fields::KeyClass::Upper},
    {"Quantita'", 4740, 1830, 14, vk::fields::KeyClass::Decimal},
    {"U.M.", 6585, 510, 3, vk::fields::KeyClass::AsTyped},
}};

// Position of a document field in its row: 1 type ... 5 quantity, 0 unit.
int posizione(int n) { return n % 6; }
// Field 14 gives (14 - 1) / 6 + 1 = row 3, and 14 % 6 = 2, the country. The subtraction keeps the
// unit, a multiple of 6, in its own row: field 18 is still row 3.
int rigaDi(int n) { return (n - 1) / 6 + 1; }
// The first field of a row: row 3 starts at 6 * 3 - 5 = 13.
int campoTipo(int riga) { return 6 * riga - 5; }
bool campoDocumento(int n) { return n >= 1 && n <= 90; }
bool campoSigla(int n) { return n >= kPrimaSigla && n <= kUltimaSigla; }

// A number typed into a field, as the record takes it: nothing when it is
// not one (the record then keeps its value).
std::optional<double> numeroDigitato(const QString& testo) { return ValoreNumerico(testo.trimmed()); }

// A whole number for the year column: a value out of its range is kept at its edge.
int16_t annoDigitato(const QString& testo) {
    // Clamping comes before the cast because a double outside the range of int16_t has no defined
    // conversion: 99999 is stored as 32767.
    return int16_t(std::clamp(std::nearbyint(NullNumero(testo.trimmed())), -32768.0, 32767.0));
}

// Zero is written out here, whatever TestoNumeroSemplice would make of it. The checks count a
// quantity of 0 as not filled in.
QString testoNumero(double v) { return v == 0 ? QStringLiteral("0") : TestoNumeroSemplice(v); }

}  // namespace

// Builds the layout in ascending field number, 1 to 107. Marks and sensitive goods carry positions
// relative to their frames, since the constructor's containerOf option places them there.
FieldTable TabellaGesNctsA() {
    FieldTable t;
    for (int r = 1; r <= kRighe; ++r) {
        const int top = 285 + 360 * (r - 1);
        for (int c = 0; c < 6; ++c) {
            const Colonna& k = kColonne[size_t(c)];
            // The type is c = 0 and the unit c = 5, so in row 2 the fields run from 7 to 12.
            Field f(campoTipo(r) + c, QStringLiteral("44"), {}, k.maxLength, k.keyClass);
            f.at(k.left, top, k.width, 360);
            // The type and the country have their look-ups.
            if (c <= 1) f.own();
            if (c == 1) f.centre();
            t.push_back(f);
        }
    }
    for (int i = 1; i <= kRighe; ++i)
        t.push_back(Field(90 + i, QStringLiteral("31"), {}, 11).at(60, 255 + 360 * (i - 1), 1500, 360));
    t.push_back(Field(kCodiceSensibile, QStringLiteral("44"), {}, 2).own().at(495, 225, 420, 360));
    t.push_back(Field(kQuantitaSensibile, QStringLiteral("44"), {}, 15, KeyClass::Decimal).right().at(1440, 225, 1905, 360));
    return t;
}

// The smaller of two limits, one from the form's width and one from the screen's. With both 12000
// wide the results are 10480 and 2600, so 2600 is returned.
int32_t SinistraDocumenti(int32_t larghezzaForm, int32_t larghezzaSchermo) {
    return std::min(larghezzaForm - 1520, larghezzaSchermo - 9400);
}

// Builds the controls once; the values come later in onLoad. The engine must exist before the loop
// that fills txt, and txt must be filled before the tab order is put together from it.
GesNctsA::GesNctsA() : Form(QStringLiteral("GesNctsA")) {
    setCaption(QStringLiteral("GESTIONE DOCUMENTI "));
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    resize(kLarghezza, kAltezza);
    setBackColor(kSfondo);
    setKeyPreview(true);

    Mu_taric = &addMenu(QStringLiteral("Mu_taric"), QStringLiteral("&TARIC"));
    Mu_gesDoc = &addMenu(QStringLiteral("Mu_gesDoc"), QStringLiteral("&Certificati/Documenti"));
    Mu_daTaric = &addMenu(QStringLiteral("Mu_daTaric"), QStringLiteral("&Alternative da TARIC"));

    const Font titoli{QStringLiteral("MS Sans Serif"), 8.25, true};
    for (size_t c = 0; c < kColonne.size(); ++c) {
        Label& l = add<Label>(QStringLiteral("Label1"), int(c));
        l.move(kColonne[c].left, 60, kColonne[c].width, 225);
        l.setCaption(QLatin1String(kColonne[c].titolo));
        l.setFont(titoli);
        l.setBackColor(kSfondo);
    }
    Label& dp = add<Label>(QStringLiteral("Label1"), 6);
    dp.move(7110, 60, 480, 225);
    dp.setCaption(QStringLiteral("D  P"));
    dp.setFont(titoli);
    dp.setBackColor(kSfondo);

    Frame1.move(7605, 30, 1610, 5685);
    Frame1.setCaption(QStringLiteral("Sigle Container"));
    Frame1.setFont(titoli);
    Frame1.setBackColor(kSfondo);
    Frame2.move(5760, 5715, 3435, 640);
    Frame2.setCaption(QStringLiteral("Merce Sensibile"));
    Frame2.setFont(titoli);
    Frame2.setBackColor(kSfondo);

    vk::fields::FormEngine::Screen schermo;
    schermo.gotFocus = [this](int n) { entrata(n); };
    schermo.lostFocus = [this](int n) { uscita(n); };
    schermo.lookup = [this](int) { RicercaDocumento(); };
    // RicercaDocumento works on CampoInUso, so the field under the mouse is set as current first.
    schermo.doubleClick = [this](int n) {
        CampoInUso = n;
        RicercaDocumento();
    };
    vk::fields::FormEngine::Options opzioni;
    opzioni.selectOnEntry = false;
    opzioni.advanceWhenFull = true;
    opzioni.deferMoves = true;
    opzioni.enterLeavesLast = true;
    // The marks in their frame, the sensitive goods in theirs.
    opzioni.containerOf = [this](int n) -> Control* {
        if (campoSigla(n)) return &Frame1;
        return n >= kCodiceSensibile ? &Frame2 : nullptr;
    };
    campi_ = std::make_unique<vk::fields::FormEngine>(*this, TabellaGesNctsA(), std::move(schermo), std::move(opzioni));
    const Font carattere{QStringLiteral("Courier New"), 9.75};
    for (int n = 1; n <= kQuantitaSensibile; ++n) {
        // txt gives direct access by field number to the boxes held by the engine; index 0 stays
        // unused.
        TextBox& box = campi_->box(n);
        txt[size_t(n)] = &box;
        box.setFont(carattere);
        // Type and country keep the colour given to look-up fields; the other document columns are
        // plain white.
        if (campoDocumento(n) && !campi_->isLookup(n)) box.setBackColor(vbWhite);
        if (campoDocumento(n) && posizione(n) == 2) box.setForeColor(kBluScuro);
        // A click has already chosen where the focus goes. The mark left here makes uscita of the
        // field being left skip its own move, which would otherwise pull the focus away from the
        // clicked field.
        box.onMouseDown = [this, n](int, int, int, int) { NavigazioneSospesa = n; };
    }

    // Tab runs along each row and its two boxes, then the marks, the
    // sensitive goods and the buttons.
    std::vector<Control*> ordine;
    // Control arrays are indexed by row from 1, so chkDeroga[r] belongs to the fields starting at
    // campoTipo(r).
    for (int r = 1; r <= kRighe; ++r) {
        const int top = 285 + 360 * (r - 1);
        Label& numero = add<Label>(QStringLiteral("lbRiga"), r);
        numero.move(0, 360 + 360 * (r - 1) - 60, 225, 255);
        numero.setCaption(QString::number(r));
        numero.setAlignment(1);
        numero.setBackColor(kSfondo);
        for (int c = 0; c < 6; ++c) ordine.push_back(txt[size_t(campoTipo(r) + c)]);
        CheckBox& d = add<CheckBox>(QStringLiteral("chkDeroga"), r);
        CheckBox& p = add<CheckBox>(QStringLiteral("chkProroga"), r);
        chkDeroga[size_t(r)] = &d;
        chkProroga[size_t(r)] = &p;
        d.toolTip = QStringLiteral("PRESENTAZIONE CON DEROGA");
        p.toolTip = QStringLiteral("PRESENTAZIONE POSTUMA");
        for (CheckBox* b : {&d, &p}) {
            b->setBackColor(kSfondo);
            // A check box shows the focus by its background, and goes back to the form's colour
            // when left.
            b->onGotFocus = [b] { b->setBackColor(kSpuntaAttiva); };
            b->onLostFocus = [b] { b->setBackColor(kSfondo); };
            ordine.push_back(b);
        }
        d.move(7110, top + 60, 240, 240);
        p.move(7335, top + 60, 240, 240);
        // D and P exclude each other.
        d.onClick = [&d, &p] {
            // Only a tick clears the other box. Clearing one leaves the other alone, so both may
            // be empty but not both ticked by clicking.
            if (d.value() == vbChecked) p.setValue(vbUnchecked);
        };
        p.onClick = [&d, &p] {
            if (p.value() == vbChecked) d.setValue(vbUnchecked);
        };
    }
    for (int n = kPrimaSigla; n <= kQuantitaSensibile; ++n) ordine.push_back(txt[size_t(n)]);

    Label& cod = add<Label>(QStringLiteral("Label2"), 0, &Frame2);
    cod.move(60, 285, 420, 255);
    cod.setCaption(QStringLiteral("Cod."));
    Label& qta = add<Label>(QStringLiteral("Label2"), 1, &Frame2);
    qta.move(1005, 285, 420, 255);
    qta.setCaption(QString::fromUtf8("Q.tà"));

    Conferma = &add<CommandButton>(QStringLiteral("Cmdv"), 0);
    Conferma->move(630, 5940, 2310, 375);
    Conferma->setCaption(QStringLiteral("&CONFERMA"));
    Conferma->setBackColor(0xA0CFAB);
    Uscita = &add<CommandButton>(QStringLiteral("Cmdv"), 1);
    Uscita->move(2925, 5940, 2280, 375);
    Uscita->setCaption(QStringLiteral("&USCITA"));
    Uscita->setBackColor(0xBDC0E3);
    ordine.push_back(Conferma);
    ordine.push_back(Uscita);
    setTabOrder(ordine);

    // The field being left for a button neither checks nor navigates.
    for (CommandButton* b : {Conferma, Uscita}) b->onMouseDown = [this](int, int, int, int) { EventiSospesi = true; };
    Conferma->onClick = [this] { conferma(); };
    Uscita->onClick = [this] { unload(); };

    Mu_taric->onClick = [this] {
        EventiSospesi = true;
        MostraAggTaric();
        RiportaTaric(stato::esiti.RecTaric, LeggiTaric(stato::esiti.RecTaric.CODICE.testo()));
    };
    Mu_gesDoc->onClick = [this] {
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        EventiSospesi = true;
        MostraAggDocum(left() + 1060, top() + 1020);
    };
    Mu_daTaric->onClick = [this] { DocumentiDaTaric(); };
}

// Defined here, where form_engine.h is included, because destroying the engine held by campi_
// needs its complete type.
GesNctsA::~GesNctsA() = default;

// A box can be visible itself while its frame is hidden, so marks and sensitive goods also depend
// on the frame. Numbers outside 1 to 107 count as not shown, which lets callers probe freely.
bool GesNctsA::CampoMostrato(int n) const {
    if (n < 1 || n > kQuantitaSensibile) return false;
    if (!txt[size_t(n)]->visible()) return false;
    if (campoSigla(n)) return Frame1.visible();
    if (n >= kCodiceSensibile) return Frame2.visible();
    return true;
}

// The order of the tests decides: flow "I" excludes the frame even for a declaration starting with
// T. Failing both, BolDFS must be "S" and the channel blank, "EDI" or begin with a dot.
bool GesNctsA::MerceSensibileRichiesta() const {
    if (stato::impostazioni.TipoFlusso == QLatin1String("I")) return false;
    const auto& h = stato::modello.RecTestata;
    if (h.Bol01Dichiarazione.testo().startsWith(QLatin1Char('T'))) return true;
    const QString canale = stato::modello.CanaleInvio.trimmed();
    return h.BolDFS.testo() == QLatin1String("S") &&
           (canale.isEmpty() || canale == QLatin1String("EDI") || canale.startsWith(QLatin1Char('.')));
}

// Resets the state of the previous opening before loading anything, because the column display
// depends on it: a leftover cancelled reading would keep certificate types from being read, and an
// old TipoMostrato could pass for the row now loaded.
void GesNctsA::onLoad() {
    stato::modifica.ControlloCampoSingolo = true;
    resize(kLarghezza, kAltezza);
    // A position beyond the right edge of the screen is replaced by one that ends 40 twips inside
    // it: screen 12000 and width 9375 give 2585.
    const int sinistra = posX_ > screenWidth() ? screenWidth() - width() - 40 : posX_;
    // The bottom edge, title and menu bar included, stands at the given one.
    move(sinistra, posY_ - height());
    PrimaAttivazione = true;
    EventiSospesi = false;
    stato::messaggi.CampoErrato = 0;
    CampoInUso = 0;
    NavigazioneSospesa = 0;
    CampoLasciato = 0;
    LetturaCertificatiAnnullata = false;
    RigaNonLetta.fill(false);
    TipoMostrato.fill(QString());
    for (int n = 1; n <= kQuantitaSensibile; ++n) txt[size_t(n)]->setText(stato::impostazioni.Spazio);

    auto& a = stato::modello.RecArticolo;
    QString titolo = QStringLiteral("GESTIONE DOCUMENTI ");
    // The marks frame follows Bol19Ctr, and ControllaDocumenti looks at the frame's visibility to
    // decide whether marks are to be checked at all.
    if (stato::modello.RecTestata.Bol19Ctr.testo() == QLatin1String("1")) {
        Frame1.setVisible(true);
        titolo += QStringLiteral("- CONTENITORI ");
    } else {
        // Goods not in containers carry no marks, whatever the operator does here.
        Frame1.setVisible(false);
        a.BolCntNum = 0;
        a.BolCntSigla.clear();
    }
    if (MerceSensibileRichiesta()) {
        Frame2.setVisible(true);
        titolo += QStringLiteral("- MERCE SENSIBILE ");
    } else {
        Frame2.setVisible(false);
    }
    setCaption(titolo);

    const auto& d = stato::modello.RecDocumenti;
    // The stored count is not taken on its own: the smallest of count, rows held and fifteen keeps
    // the loop inside both the vector and the form. A count of 4 with 3 rows held loads 3.
    const int documenti = std::min<int>({d.BolDocNum, int(d.Documenti.size()), kRighe});
    for (int r = 1; r <= kRighe; ++r) {
        const int t = campoTipo(r);
        if (r > documenti) {
            // A blank type reads as known with all its flags at zero, so MostraRigaDocumento hides
            // the row's columns and boxes.
            txt[size_t(t)]->setText(QStringLiteral(" "));
            MostraRigaDocumento(t);
            continue;
        }
        const DocumentoAllegato& doc = d.Documenti[size_t(r - 1)];
        // The type goes in first because the display of the row is worked out from the text of its
        // box.
        txt[size_t(t)]->setText(doc.BolDocCod.trimmed());
        MostraRigaDocumento(t);
        txt[size_t(t + 1)]->setText(doc.BolDocNaz.trimmed());
        txt[size_t(t + 2)]->setText(QString::number(doc.BolDocAnno));
        txt[size_t(t + 3)]->setText(doc.BolDocDes.trimmed());
        txt[size_t(t + 4)]->setText(testoNumero(doc.BolDocQta));
        txt[size_t(t + 5)]->setText(doc.BolDocUM.trimmed());
        chkDeroga[size_t(r)]->setValue(doc.BolDocFlgD ? vbChecked : vbUnchecked);
        chkProroga[size_t(r)]->setValue(doc.BolDocFlgP ? vbChecked : vbUnchecked);
    }
    txt[kCodiceSensibile]->setText(a.MerceSensibile.Codice.testo());
    txt[kQuantitaSensibile]->setText(testoNumero(a.MerceSensibile.Quantita));
    // The same bound as for the documents, again so that a count larger than the list cannot index
    // past its end.
    const int sigle = std::min<int>({a.BolCntNum, int(a.BolCntSigla.size()), kRighe});
    for (int i = 1; i <= sigle; ++i) txt[size_t(90 + i)]->setText(a.BolCntSigla[size_t(i - 1)].trimmed());
    // Choices left by an earlier opening would otherwise still be in the list that
    // DocumentiDaTaric goes through after its dialog.
    for (QString& s : stato::ricerca.DocumentiScelti) s.clear();
}

void GesNctsA::onUnload(bool&) { ChiudiTabDoganale(); }

void GesNctsA::onActivate() {
    if (!PrimaAttivazione) return;
    // Cleared before the call, since DocumentiDaTaric may open a modal dialog and a further
    // activation must not start the proposal again.
    PrimaAttivazione = false;
    DocumentiDaTaric();
}

// ---- Documents proposed by the tariff -------------------------------------

void GesNctsA::DocumentiDaTaric() {
    LetturaCertificatiAnnullata = false;
    const auto& t = stato::esiti.RecTaric;
    const QString s1 = t.DOCUM1S.trimmed(), n1 = t.DOCUM1N.trimmed(), s2 = t.DOCUM2S.trimmed(), n2 = t.DOCUM2N.trimmed();
    const bool coppia1 = !s1.isEmpty() && !n1.isEmpty();
    const bool coppia2 = !s2.isEmpty() && !n2.isEmpty();
    if (coppia1 || coppia2) {
        Mu_daTaric->setVisible(true);
        EventiSospesi = true;
        CkNCdoc scelta;
        scelta.MskLeft(left() + 1060);
        scelta.MskTop(top() + 1020);
        // The dialog is given the types already in the rows, blank ones included, each under its
        // row number.
        for (int j = 1; j <= kRighe; ++j) {
            scelta.plDocInd(int16_t(j));
            scelta.plDocDes(txt[size_t(campoTipo(j))]->text().trimmed());
        }
        scelta.showModal();
        EventiSospesi = false;
        for (const QString& voce : stato::ricerca.DocumentiScelti) {
            // The last character carries the choice and the first five the code: "AB123S" adds
            // AB123, while any other ending removes it. An empty entry also goes to
            // TogliDocumento, which ignores it.
            if (voce.endsWith(QLatin1Char('S')))
                AggiungiDocumento(voce.left(5));
            else
                TogliDocumento(voce.left(5));
        }
        return;
    }
    // No pair is complete at this point, so at most one code of each pair is filled and the menu
    // entry has nothing to offer.
    Mu_daTaric->setVisible(false);
    for (const auto& [primo, secondo] : {std::pair{s1, n1}, std::pair{s2, n2}}) {
        if (!primo.isEmpty())
            AggiungiDocumento(primo);
        else if (!secondo.isEmpty())
            AggiungiDocumento(secondo);
    }
}

// Puts the code in the first row with a blank type, and leaves the form alone if the code is
// already there. With fifteen types filled in, nothing is added.
void GesNctsA::AggiungiDocumento(const QString& codice) {
    const QString c = codice.left(5).trimmed();
    for (int r = 1; r <= kRighe; ++r)
        if (txt[size_t(campoTipo(r))]->text().trimmed() == c) return;
    for (int r = 1; r <= kRighe; ++r) {
        const int t = campoTipo(r);
        if (!txt[size_t(t)]->text().trimmed().isEmpty()) continue;
        txt[size_t(t)]->setText(c);
        // The new type has its own columns, so the row is read and laid out again at once.
        MostraRigaDocumento(t);
        return;
    }
}

void GesNctsA::TogliDocumento(const QString& codice) {
    const QString c = codice.left(5).trimmed();
    // Without this return an empty code would equal the blank type of each free row and clear
    // those rows' fields.
    if (c.isEmpty()) return;
    for (int r = 1; r <= kRighe; ++r) {
        const int t = campoTipo(r);
        if (txt[size_t(t)]->text().trimmed() != c) continue;
        // Clears every row holding the code and leaves the gap in place; conferma closes gaps when
        // it builds the record.
        for (int p = 0; p < 6; ++p) txt[size_t(t + p)]->setText(QString());
        // The boxes are hidden with their values.
        chkDeroga[size_t(r)]->setVisible(false);
        chkProroga[size_t(r)]->setVisible(false);
    }
}

// ---- Fields -----------------------------------------------------------------

int GesNctsA::campoAttivo() const { return std::max(0, campi_->fieldOf(activeControl())); }

// Numbers outside the form are ignored, so a caller passing 0 leaves the focus where it is.
void GesNctsA::vaiA(int n) {
    if (n < 1 || n > kQuantitaSensibile) return;
    txt[size_t(n)]->setFocus();
}

void GesNctsA::entrata(int n) {
    // Kept even while events are suspended, because uscita compares against it before it looks at
    // that flag.
    TestoEntrata = txt[size_t(n)]->text();
    stato::messaggi.CampoErrato = 0;
    if (EventiSospesi) return;
    CampoInUso = n;
    SelezionaTesto(*txt[size_t(n)]);
}

// The steps have an order: note a changed type, give up on a pending error or a suspended event,
// check the field, and only then move on. CampoLasciato, set through fine, later tells the
// direction of travel.
void GesNctsA::uscita(int n) {
    // A type typed anew is read again, even after a Cancel.
    if (campoDocumento(n) && posizione(n) == 1 && txt[size_t(n)]->text() != TestoEntrata) {
        LetturaCertificatiAnnullata = false;
        TestoEntrata = txt[size_t(n)]->text();
    }
    const auto fine = [this, n] { CampoLasciato = n; };
    if (stato::messaggi.CampoErrato > 0) return fine();
    if (EventiSospesi) {
        // The flag is used up by this one exit, so the next field left is checked again.
        EventiSospesi = false;
        return fine();
    }
    if (n == kQuantitaSensibile) {
        TextBox& box = *txt[kQuantitaSensibile];
        // Rounds to three decimals before the text can reach the record: 12.3456 becomes 12.346.
        box.setText(TestoNumeroSemplice(Arrotonda(NullNumero(box.text()), 3)));
    }
    // An error found here waits for CONFERMA, which reports it.
    ControllaDocumenti(n);
    // The destination is already settled, by a click or by the move posted below. CampoLasciato
    // keeps its earlier value on this path.
    if (NavigazioneSospesa > 0) {
        NavigazioneSospesa = 0;
        return;
    }
    if (campoDocumento(n) && posizione(n) == 1) {
        if (txt[size_t(n)]->text().trimmed().isEmpty()) {
            // A blank type means the row is skipped. The target is worked out now, while
            // CampoLasciato still names the field before this one; fine overwrites it at the end.
            const int prossimo = CercaRigaDocumento(n);
            // Posted rather than done here, because this handler runs while the focus is still
            // changing. A result of 0 means no field is left in that direction.
            post([this, prossimo] {
                if (prossimo > 0)
                    vaiA(prossimo);
                else
                    Conferma->setFocus();
            });
        } else {
            MostraRigaDocumento(n);
            // Goes to the first column the type shows: for field 13 with country and year hidden,
            // that is 16, the identifier.
            for (int k = n + 1; k <= n + 5; ++k) {
                if (!CampoMostrato(k)) continue;
                // Another field may hold the focus when the posted move runs. Its own uscita then
                // finds this mark and does not start a second move.
                NavigazioneSospesa = k;
                post([this, k] { vaiA(k); });
                break;
            }
        }
    } else if (campoSigla(n) && txt[size_t(n)]->text().trimmed().isEmpty()) {
        navigaContainer(n);
    }
    fine();
}

// Skips blank marks in the direction of travel, judged by whether the field left before this one
// has a higher number.
void GesNctsA::navigaContainer(int n) {
    const auto vuota = [this](int k) { return campoSigla(k) && txt[size_t(k)]->text().trimmed().isEmpty(); };
    int k = n;
    if (CampoLasciato > n) {
        while (k > 90 && vuota(k)) --k;
        while (k >= 1 && !CampoMostrato(k)) --k;
        // Going back from 93 over blank marks 92 and 91, k reaches 90 and then passes hidden
        // columns until a field that is shown, possibly the type of row 15.
        if (k >= 1) post([this, k] { vaiA(k); });
        return;
    }
    while (k < kCodiceSensibile && vuota(k)) ++k;
    // Going forward, k stops at the next filled mark or at 106. If the sensitive-goods frame is
    // hidden, 106 is not shown and the focus goes to CONFERMA.
    if (CampoMostrato(k))
        post([this, k] { vaiA(k); });
    else
        post([this] { Conferma->setFocus(); });
}

// Looks for the next row with a type, downwards if the field left earlier has a lower number,
// otherwise upwards. Leaving 19 after 13 searches from row 5 on. Below row 15 come the marks, then
// the sensitive goods; 0 sends the caller to CONFERMA.
int GesNctsA::CercaRigaDocumento(int n) const {
    const bool avanti = CampoLasciato < n;
    int riga = rigaDi(n);
    for (;;) {
        riga += avanti ? 1 : -1;
        if (riga > kRighe) {
            if (stato::modello.RecTestata.Bol19Ctr.testo() == QLatin1String("1")) return kPrimaSigla;
            return Frame2.visible() ? kCodiceSensibile : 0;
        }
        if (riga < 1) return 0;
        if (!txt[size_t(campoTipo(riga))]->text().trimmed().isEmpty()) return campoTipo(riga);
    }
}

// Opens the table look-up for a type or a country. The code travels both ways through
// stato::ricerca.CodiceRicerca: the field's text goes in as the starting point and the choice
// comes back.
void GesNctsA::RicercaDocumento() {
    LetturaCertificatiAnnullata = false;
    const int n = CampoInUso;
    if (n < 1 || n > kQuantitaSensibile) return;
    // Goes on only while the box has the first highlight colour; with any other background the
    // request is dropped.
    if (txt[size_t(n)]->backColor() != stato::impostazioni.ColoriEvidenza[0]) return;
    if (!campoDocumento(n) || (posizione(n) != 1 && posizione(n) != 2)) return;
    stato::ricerca.TabellaCorrente = posizione(n) == 1 ? QStringLiteral("CERTIFICATI") : QStringLiteral("NAZIONI");
    EventiSospesi = true;
    stato::ricerca.CodiceRicerca = txt[size_t(n)]->text().trimmed();
    stato::ricerca.DescrizioneRicerca.clear();
    RicercaTabella();
    EventiSospesi = false;
    const QString scelto = stato::ricerca.CodiceRicerca;
    // An empty or unchanged code leaves the field and its row as they are.
    if (scelto.isEmpty() || scelto == txt[size_t(n)]->text()) return;
    txt[size_t(n)]->setText(scelto);
    // A new type changes which columns apply; a new country does not.
    if (posizione(n) == 1) MostraRigaDocumento(n);
}

// Handles keys in turn: those TastiForm consumes, then Ctrl+S and Ctrl+K on a mark, and last the
// moves, which go to the engine. keyCode is passed by reference, and setting it to 0 marks the key
// as used.
void GesNctsA::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
    const int n = campoAttivo();
    if (campoSigla(n) && (shift & vbCtrlMask) && (keyCode == vbKeyS || keyCode == vbKeyK)) {
        TextBox& box = *txt[size_t(n)];
        if (box.selText().trimmed().isEmpty()) return;
        const int16_t tasto = int16_t(keyCode);
        keyCode = 0;
        EventiSospesi = true;
        // Works on the selected part of the mark. A non-blank result replaces the selection; a
        // blank one leaves the text alone.
        const QString r = GestisciTastiContainer(box.selText(), tasto, int16_t(shift)).trimmed();
        EventiSospesi = false;
        if (!r.isEmpty()) box.setSelText(r);
        return;
    }
    // Home, F4 and the moves of Enter, Down and Up from the field last
    // entered, over the fields shown; Enter on a button presses it, Enter on
    // the sensitive quantity goes on as the Tab key does, elsewhere as Down.
    if (keyCode == vbKeyReturn) {
        if (dynamic_cast<CommandButton*>(activeControl())) return;
        if (n != kQuantitaSensibile) keyCode = vbKeyDown;
    }
    if (keyCode != vbKeyHome && keyCode != vbKeyF4 && keyCode != vbKeyReturn && keyCode != vbKeyDown && keyCode != vbKeyUp) return;
    // Noted beforehand, since the engine receives keyCode by reference and may change it.
    const bool spostamento = keyCode == vbKeyDown || keyCode == vbKeyUp;
    // The engine starts from the field set here: the one with the focus for Enter on the sensitive
    // quantity, the last one entered for the other keys.
    campi_->setCurrent(keyCode == vbKeyReturn ? n : CampoInUso);
    campi_->keyDown(keyCode, shift);
    if (!spostamento) return;
    CampoInUso = campi_->current();
    // uscita returns at once while an error is pending, so it is cleared for the check to run on
    // the field being left.
    stato::messaggi.CampoErrato = 0;
}

void GesNctsA::onKeyPress(int& keyAscii) {
    const int n = campoAttivo();
    if (n == 0) return;
    if (keyAscii == vbKeyReturn) {
        // Enter was already dealt with in onKeyDown; its character must not reach the box.
        keyAscii = 0;
        return;
    }
    if (CampoInUso == 0) return;
    // The unit of measure takes what is typed and does not move on when full.
    if (campi_->row(n)->keyClass == KeyClass::AsTyped) return;
    campi_->keyPress(keyAscii);
}

// ---- CONFERMA -----------------------------------------------------------------

void GesNctsA::conferma() {
    LetturaCertificatiAnnullata = false;
    EventiSospesi = true;
    // Reset here and not in the check itself: a pass resumed beyond field 90 reads no rows and
    // must keep what an earlier pass found.
    TrasportoPresente = false;
    // 200 asks for a check from field 1. A pass sets this back to 0 unless the operator answered
    // Yes to an error.
    PassoVerifica = 200;
    while (PassoVerifica != 0) PassoControlloDocumenti();
    auto& errato = stato::messaggi.CampoErrato;
    if (errato > 0) {
        EventiSospesi = false;
        const int n = errato;
        post([this, n] { vaiA(n); });
        return;
    }
    std::vector<int> righe;
    for (int r = 1; r <= kRighe; ++r)
        if (!txt[size_t(campoTipo(r))]->text().trimmed().isEmpty()) righe.push_back(r);
    if (stato::impostazioni.ControlloTransito && !TrasportoPresente) {
        stato::messaggi.RispostaMsg =
            int16_t(vk::MsgBox(QStringLiteral("Per Transiti ci deve essere un documento di Trasporto\nForzi la sua assenza?"),
                               vk::vbYesNo | vk::vbCritical | vk::vbDefaultButton2, QStringLiteral("Transito")));
        if (stato::messaggi.RispostaMsg != vk::vbYes) {
            EventiSospesi = false;
            // The row follows from the number of filled ones: three give row 4, field 19. With all
            // fifteen filled it is row 1.
            const int riga = righe.size() >= size_t(kRighe) ? 1 : int(righe.size()) + 1;
            post([this, riga] { vaiA(campoTipo(riga)); });
            return;
        }
    }

    auto& d = stato::modello.RecDocumenti;
    d.BolDocNum = uint8_t(righe.size());
    // Starts from empty rows and fills them in order, which closes gaps: types in rows 1 and 3 of
    // the form become documents 1 and 2.
    d.Documenti.assign(righe.size(), DocumentoAllegato{});
    for (size_t i = 0; i < righe.size(); ++i) {
        const int r = righe[i];
        const int t = campoTipo(r);
        DocumentoAllegato& doc = d.Documenti[i];
        doc.BolDocCod = txt[size_t(t)]->text();
        // A country chosen from its look-up is a NAZIONI code: the row keeps
        // the country's two-letter ISO code.
        QString nazione = txt[size_t(t + 1)]->text().trimmed();
        // Codes of one or two characters are stored as typed, without a look-up.
        if (nazione.size() > 2) {
            QString codice = nazione;
            // Not read: the row keeps the code as it was typed.
            ErroreDati nonLetta;
            const QString iso = CercaNazione(codice, 1, nonLetta).CodiceISO.trimmed();
            if (!iso.isEmpty()) nazione = iso;
        }
        doc.BolDocNaz = nazione;
        doc.BolDocAnno = annoDigitato(txt[size_t(t + 2)]->text());
        doc.BolDocDes = txt[size_t(t + 3)]->text();
        doc.BolDocQta = NullNumero(txt[size_t(t + 4)]->text().trimmed());
        doc.BolDocUM = txt[size_t(t + 5)]->text();
        doc.BolDocFlgD = chkDeroga[size_t(r)]->value() == vbChecked ? 1 : 0;
        doc.BolDocFlgP = chkProroga[size_t(r)]->value() == vbChecked ? 1 : 0;
    }

    auto& a = stato::modello.RecArticolo;
    a.MerceSensibile.Codice = txt[kCodiceSensibile]->text();
    if (const auto q = numeroDigitato(txt[kQuantitaSensibile]->text())) a.MerceSensibile.Quantita = *q;
    // Rebuilt from the boxes without the blank ones, so the count stored after the loop always
    // equals the marks held.
    a.BolCntSigla.clear();
    for (int i = 1; i <= kRighe; ++i) {
        const QString sigla = txt[size_t(90 + i)]->text().trimmed();
        if (!sigla.isEmpty()) a.BolCntSigla.emplace_back(sigla);
    }
    a.BolCntNum = uint8_t(a.BolCntSigla.size());
    unload();
}

// ---- The check of the rows and marks ------------------------------------------

bool GesNctsA::LeggiCertificato(const QString& codice) {
    FlagCertificato.fill(0);
    CertificatoTrasporto = false;
    CertificatoNonLetto = false;
    if (codice.trimmed().isEmpty()) return true;
    std::optional<TipoCertificato> c;
    for (;;) {
        // A type not read is no answer about it: neither taken without its
        // columns nor called not coded. Its table is asked about with Retry
        // and Cancel, as one that would not open; after Cancel nothing more
        // is read (nor asked) until CONFERMA, a look-up or a type typed anew.
        if (LetturaCertificatiAnnullata) {
            CertificatoNonLetto = true;
            return false;
        }
        try {
            c = LeggiCertificatoDocumento(codice);
            break;
        } catch (const vk::db::DbError& e) {
            // Retry goes round the loop and reads again. Cancel sets the flag, and the next round
            // leaves through the test at the top.
            if (!ChiediRiprova(ErroreLetturaTabella(QStringLiteral("CERTIFICATI"), e))) LetturaCertificatiAnnullata = true;
        }
    }
    if (!c) return false;
    FlagCertificato = c->FlagCertificato;
    CertificatoTrasporto = c->CertificatoTrasporto;
    return true;
}

// n must be the type field of a row. Reads that type and lays out the row from it, remembering in
// TipoMostrato and RigaNonLetta what the display is based on.
void GesNctsA::MostraRigaDocumento(int n) {
    const QString tipo = txt[size_t(n)]->text().trimmed();
    LeggiCertificato(tipo);
    const size_t r = size_t(rigaDi(n));
    // A type not read leaves the columns of the same type as they were
    // shown; another type's are hidden until it is read.
    if (CertificatoNonLetto && tipo == TipoMostrato[r]) return;
    // Remembered so that ControllaDocumenti can show the columns later, once the type has been
    // read.
    RigaNonLetta[r] = CertificatoNonLetto;
    TipoMostrato[r] = CertificatoNonLetto ? QString() : tipo;
    MostraColonneDocumento(n);
}

// Uses the flags of the last LeggiCertificato, which must have been for this row. Flags 1 to 5
// stand for country, year, identifier, quantity and unit, 6 and 7 for the D and P boxes. For row
// 3, n is 13 and flag 4 governs field 17.
void GesNctsA::MostraColonneDocumento(int n) {
    for (int p = 1; p <= 5; ++p) txt[size_t(n + p)]->setVisible(FlagCertificato[size_t(p)] != 0);
    const int r = rigaDi(n);
    chkDeroga[size_t(r)]->setVisible(FlagCertificato[6] != 0);
    chkProroga[size_t(r)]->setVisible(FlagCertificato[7] != 0);
}

// Below 200, n names one field to check. From 200 on it stands for a starting point, f = n - 199:
// 200 checks from field 1, and 214, sent after field 14 was forced, from 15. The first error ends
// the pass and is left in CampoSbagliato, 0 if none.
void GesNctsA::ControllaDocumenti(int n) {
    const int f = n >= 200 ? n - 199 : 200;
    // Rows are gone through from the first one each time, for the transport flag and rows still to
    // be shown; this decides which fields may raise an error.
    const auto dovuto = [&n, f](int k) { return k == n || k >= f; };
    CampoSbagliato = 0;
    CampoNonControllato = false;
    if (n == 0) return;
    if (campoDocumento(n) || f <= 90) {
        for (int r = 1; r <= kRighe; ++r) {
            const int t = campoTipo(r);
            const QString tipo = txt[size_t(t)]->text().trimmed();
            if (tipo.isEmpty()) {
                // Values left behind by a removed type are emptied. The row then passes, because a
                // blank type is known and asks for nothing.
                for (int p = 1; p <= 5; ++p) txt[size_t(t + p)]->setText(QString());
                chkDeroga[size_t(r)]->setVisible(false);
                chkProroga[size_t(r)]->setVisible(false);
            }
            const bool noto = LeggiCertificato(tipo);
            const bool nonLetto = CertificatoNonLetto;
            // A row shown while its type could not be read gets its columns
            // now, and the pass stops at the first of them, for the operator
            // to fill: no error to force.
            if (!nonLetto && RigaNonLetta[size_t(r)]) {
                RigaNonLetta[size_t(r)] = false;
                TipoMostrato[size_t(r)] = tipo;
                MostraColonneDocumento(t);
                for (int k = t + 1; k <= t + 5; ++k) {
                    if (!CampoMostrato(k)) continue;
                    CampoSbagliato = k;
                    CampoNonControllato = true;
                    return;
                }
            }
            // Noted even for fields not due in this pass, since the question about transits
            // concerns the document rows as a whole.
            if (CertificatoTrasporto) TrasportoPresente = true;
            if (dovuto(t) && !noto) {
                CampoSbagliato = t;
                CampoNonControllato = nonLetto;
                return;
            }
            for (int p = 1; p <= 5; ++p) {
                if (!dovuto(t + p) || ControllaDatoDocumento(p, noto, t + p)) continue;
                // With the type not read, the row's columns may be hidden, so the operator is sent
                // to the type.
                CampoSbagliato = nonLetto ? t : t + p;
                // The flag may already be set by ControllaDatoDocumento, when the country look-up
                // was cancelled.
                CampoNonControllato = CampoNonControllato || nonLetto;
                return;
            }
        }
    }
    if (f > 90 && f < 200) n = f;
    if (n > 90 && Frame1.visible()) {
        int piene = 0;
        for (int k = kPrimaSigla; k <= kUltimaSigla; ++k) {
            const QString sigla = txt[size_t(k)]->text().trimmed();
            if (sigla.isEmpty()) continue;
            // Counted before the test of what is due, so a pass resumed further on still knows
            // about marks filled in earlier boxes.
            ++piene;
            if (!dovuto(k)) continue;
            const uint8_t esito = VerificaSiglaContainer(sigla);
            if (esito == 0) continue;
            // Kept for MostraErroreDocumento, which turns it into the message text.
            EsitoContainer = esito;
            CampoSbagliato = k;
            return;
        }
        if (piene == 0) CampoSbagliato = kNessunaSigla;
    }
}

// Checks one column and also corrects it: it may fill in a default, empty a column the type does
// not use, or rewrite a country or year. posizione runs from 1 (country) to 5 (unit). False means
// the value is not accepted.
bool GesNctsA::ControllaDatoDocumento(int posizione, bool noto, int campo) {
    TextBox& box = *txt[size_t(campo)];
    const QString testo = box.text().trimmed();
    // For a type not coded or not read, no column can be justified, so only an empty one or a "0"
    // passes.
    if (!noto) return testo.isEmpty() || testo == QLatin1String("0");
    if (stato::impostazioni.SaltaControlloDocumenti) return true;
    const uint8_t flag = FlagCertificato[size_t(posizione)];
    const int annoCorrente = QDate::currentDate().year();
    double valore = 0;
    if (posizione == 2) valore = std::nearbyint(NullNumero(testo));
    if (posizione == 4) valore = NullNumero(testo);
    const bool vuoto = (posizione == 2 || posizione == 4) ? valore == 0 : testo.isEmpty();
    if (vuoto) {
        // A flag of 1 makes the column compulsory; with any other value it may stay empty. Country
        // and year are then filled in with the national code and the current year, the rest is an
        // error.
        if (flag != 1) return true;
        if (posizione == 1) {
            box.setText(stato::impostazioni.NazioneNazionale);
            return true;
        }
        if (posizione == 2) {
            box.setText(AnnoData(QDate::currentDate()));
            return true;
        }
        return false;
    }
    // The type does not use this column, so what was typed is dropped without an error.
    if (flag == 0) {
        box.setText(QString());
        return true;
    }
    if (posizione == 1) {
        QString codice = testo;
        bool annullata = false;
        const QString iso = CercaNazioneConRiprova(codice, 1, &annullata).CodiceISO.trimmed();
        // Not read: the pass stops at the field, with no error of its own.
        if (annullata) CampoNonControllato = true;
        if (iso.isEmpty()) return false;
        box.setText(iso);
        return true;
    }
    if (posizione == 2) {
        // Two-digit years are taken as 2000 onwards: 23 becomes 2023. 99 becomes 2099, which then
        // fails the comparison below while it is later than the current year.
        if (valore < 100) {
            valore += 2000;
            box.setText(QString::number(int(valore)));
        }
        return valore <= annoCorrente;
    }
    return true;
}

// One pass of the check and, if it finds an error, the question whether to force it. It leaves in
// PassoVerifica where conferma should go on, or 0 to stop.
void GesNctsA::PassoControlloDocumenti() {
    stato::modifica.ControlloCampoSingolo = false;
    ControllaDocumenti(PassoVerifica);
    PassoVerifica = 0;
    stato::messaggi.CampoErrato = int16_t(CampoSbagliato);
    // A field not checked: its table's box has said why; nothing to force.
    if (stato::messaggi.CampoErrato == 0 || CampoNonControllato) return;
    MostraErroreDocumento();
    // The field number plus 200 makes the next pass begin one field later: 14 gives 214, and 214 -
    // 199 = 15.
    if (stato::messaggi.RispostaMsg == vk::vbYes) PassoVerifica = stato::messaggi.CampoErrato + 200;
}

// Shows the error in CampoErrato with a Yes/No question and leaves the answer in RispostaMsg.
// Events are suspended meanwhile, as the message box takes the focus from the field.
void GesNctsA::MostraErroreDocumento() {
    EventiSospesi = true;
    auto& errato = stato::messaggi.CampoErrato;
    QString testo;
    if (campoDocumento(errato)) {
        // Indexed by posizione, so the unit comes first. Field 14 gives index 2 and the text
        // starts with "3) ", its row.
        static const char* const messaggi[6] = {
            "UNITA' DI MISURA INCONGRUENTE CON DOCUMENTO", "TIPO DOCUMENTO NON CODIFICATO",
            "NAZIONE ERRATA O INCONGRUENTE",               "ANNO INCONGRUENTE CON DOCUMENTO",
            "IDENTIFICATIVO INCONGRUENTE CON DOCUMENTO",   "QUANTITA' INCONGRUENTE CON DOCUMENTO"};
        testo = QString::number(rigaDi(errato)) + QStringLiteral(") ") + QLatin1String(messaggi[posizione(errato)]);
    } else if (errato == kNessunaSigla) {
        testo = QStringLiteral("INDICARE ALMENO UNA SIGLA DI CONTENITORE");
        // 120 is no field of the form and vaiA would ignore it; the first mark gives the operator
        // a place to go.
        errato = kPrimaSigla;
    } else {
        // The prefix is the mark's number in its frame: field 93 gives "3) ".
        testo = QString::number(errato - 90) + QStringLiteral(") ") + TestoEsitoContainer(EsitoContainer);
    }
    stato::messaggi.TestoMessaggio = TestoForzatura(testo, 48, 8);
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbYesNo | vk::vbCritical,
                                                     TitoloErroreModello(errato)));
    EventiSospesi = false;
}

// Opens the form modally. The position is handed over first because onLoad places the window from
// it; posY is the bottom edge, not the top.
void MostraGesNctsA(int32_t posX, int32_t posY) {
    GesNctsA f;
    f.plPosX(posX);
    f.plPosY(posY);
    f.showModal();
}
