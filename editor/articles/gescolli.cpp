/*
 * Edits the two package rows of the current article's box 31, each with a code, a description and
 * a quantity. Loading opens the package table and copies the record into the fields; leaving a
 * field checks it, and a code or a description fills in its partner from the table. Only CONFERMA
 * writes back to the record, after a fresh pass of checks. CampoErrato carries the failing field
 * between the checks, the error box and the focus handlers, while InUscita and RicercaAttiva keep
 * those handlers quiet when the focus moves for other reasons.
 */
#include "editor/articles/gescolli.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/riprova_apertura.h"
#include "forms/dialogs/elecolli.h"
#include "forms/dialogs/key_handling.h"
#include "forms/dialogs/errori_dati.h"
#include "forms/engine/form_engine.h"
#include "editor/articles/campi_popup.h"
#include "common/field_table.h"
#include "common/fixed_width.h"
#include "common/messaggio_forzatura.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"


using namespace vk::ui;
using vk::fields::Field;
using vk::fields::FieldTable;
using vk::fields::KeyClass;

namespace {

constexpr int kSfondo = colori::kVerdePallido;
using colori::kSfondoCampi;
using colori::kRosso;
// The largest number that fits the seven characters of the quantity fields.
constexpr int kMassimaQuantita = 9999999;

bool descrizione(int n) { return n == 2 || n == 5; }
int rigaDi(int n) { return n <= 3 ? 1 : 2; }

// Fields 1 to 6: row 1 then row 2, code, description (with the package list
// as its look-up), quantity. The pop-up loads and checks the rows itself (a
// code finds its type, a description searches), so no field is bound to a member.
FieldTable TabellaGesColli() {
    // The remainder of n - 1 by 3 gives the column: field 5 gives 1, the description, and being
    // above 3 it lies on the second row.
    FieldTable t;
    for (int n = 1; n <= 6; ++n) {
        const int top = n <= 3 ? 255 : 630;
        switch ((n - 1) % 3) {
        case 0: t.push_back(Field(n, QStringLiteral("31"), {}, 5).at(60, top, 780, 375)); break;
        case 1: t.push_back(Field(n, QStringLiteral("31"), {}, 15).own().at(900, top, 2460, 375)); break;
        default: t.push_back(Field(n, QStringLiteral("31"), {}, 7, KeyClass::Digits).at(3420, top, 1200, 375)); break;
        }
    }
    return t;
}

// A quantity as typed: nothing when it is no whole number (a quantity of
// digits too long for any integer is still a number, out of range).
std::optional<double> quantita(const QString& testo) {
    // Signs, separators and inner blanks are refused by the digit test: " 12 " gives 12, while
    // "-1" and "1.5" give nothing. An empty text gives nothing too, so ControllaCampo puts a "0"
    // there first.
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString testoQuantita(int32_t q) { return q == 0 ? QString() : QString::number(q); }

}  // namespace

// Builds the packages' line of box 31. A zero quantity is left out but its separating blank stays,
// and quantities are not padded, so the descriptions shift with the number of digits. With
// quantities of seven digits the parts take 7+1+15+1+7+1+15 = 47 characters, well within the 73.
QString RigaColli(int32_t quantita1, const QString& descrizione1, int32_t quantita2, const QString& descrizione2) {
    const QString riga = testoQuantita(quantita1) + QLatin1Char(' ') + TestoFisso(descrizione1, 15) + QLatin1Char(' ') +
                         testoQuantita(quantita2) + QLatin1Char(' ') + TestoFisso(descrizione2, 15);
    return TestoFisso(riga, 73);
}

GesColli::GesColli() : Form(QStringLiteral("GesColli")) {
    setCaption(QStringLiteral("GESTIONE COLLI"));
    setBorderStyle(vbBSNone);
    setControlBox(false);
    resize(5475, 1050);
    setBackColor(kSfondo);
    setKeyPreview(true);

    Label1.move(60, 0, 5300, 255);
    Label1.setCaption(QStringLiteral("Codice             Descrizione                Q.ta'"));
    Label1.setBackColor(kSfondo);

    vk::fields::FormEngine::Screen schermo;
    schermo.gotFocus = [this](int n) { entrata(n); };
    schermo.lostFocus = [this](int n) { uscita(n); };
    schermo.lookup = [this](int) { RicercaColli(); };
    // RicercaColli works on the current field, so the double-clicked one is made current first.
    schermo.doubleClick = [this](int n) {
        campi_->setCurrent(n);
        RicercaColli();
    };
    auto opzioni = OpzioniCampiPopup(QStringLiteral("Ftxt"), kSfondoCampi);
    campi_ = std::make_unique<vk::fields::FormEngine>(*this, TabellaGesColli(), std::move(schermo), std::move(opzioni));
    const Font carattere{QStringLiteral("Courier New"), 11.25};
    // Ftxt is indexed by field number; entry 0 stays unused.
    for (int n = 1; n <= 6; ++n) {
        Ftxt[size_t(n)] = &campi_->box(n);
        Ftxt[size_t(n)]->setFont(carattere);
    }

    Conferma.move(4680, 255, 735, 375);
    Conferma.setCaption(QStringLiteral("&CONFERMA"));
    Uscita.move(4680, 630, 735, 375);
    Uscita.setCaption(QStringLiteral("&USCITA"));
    setTabOrder({Ftxt[1], Ftxt[2], Ftxt[3], Ftxt[4], Ftxt[5], Ftxt[6], &Conferma, &Uscita});

    // Leaving a field for USCITA runs no check.
    Uscita.onGotFocus = [this] { InUscita = true; };
    // The mouse raises the flag as the focus does, because uscita reads it to decide whether to
    // skip the check of the field being left.
    Uscita.onMouseDown = [this](int, int, int, int) { InUscita = true; };
    Uscita.onLostFocus = [this] { InUscita = false; };

    // Checks codes before quantities, row by row, because the check of a code renews the
    // ZeroAmmesso flag that the check of its quantity reads. Passing through an unchanged
    // description may have reset that flag in the meantime.
    Conferma.onClick = [this] {
        ripristinaSfondo(CampoCorrente());
        stato::messaggi.CampoErrato = 0;
        // The checks come first: the record takes the rows only once they
        // pass or are forced, so that an answer of No leaves it as it was.
        for (int n : {1, 3, 4, 6}) {
            // Cleared for each field because a blank code or a quantity check never touches it,
            // and an old value would stop the pass.
            TipoNonLetto = false;
            ControllaCampo(n);
            if (stato::messaggi.CampoErrato == 0) continue;
            // A type not read is no error to force: the pass stops there.
            if (TipoNonLetto) {
                stato::messaggi.CampoErrato = 0;
                vaiA(n);
                return;
            }
            // An answer of No leaves CampoErrato set, which the test after the loop takes as
            // refusal; Yes clears it and the pass goes on with the next field.
            if (!ErroreColli()) break;
            stato::messaggi.CampoErrato = 0;
        }
        const bool accettati = stato::messaggi.CampoErrato == 0;
        if (!accettati && !InUscita) {
            const int n = stato::messaggi.CampoErrato;
            stato::messaggi.CampoErrato = 0;
            vaiA(n);
            return;
        }
        // Reached when the operator refused the error while leaving through USCITA: the pop-up
        // closes and the record is not touched.
        if (!accettati) {
            chiudi();
            return;
        }
        auto& a = stato::modello.RecArticolo;
        a.BolCodColli1 = Ftxt[1]->text();
        a.BolDesColli1 = Ftxt[2]->text();
        a.BolCodColli2 = Ftxt[4]->text();
        a.BolDesColli2 = Ftxt[5]->text();
        // A quantity that is no number (a forced error) keeps the record's.
        if (const auto q = quantita(Ftxt[3]->text()); q && *q <= kMassimaQuantita) a.BolQtaColli1 = int32_t(*q);
        // The upper bound is tested before the cast, so the double is known to fit an int32_t.
        if (const auto q = quantita(Ftxt[6]->text()); q && *q <= kMassimaQuantita) a.BolQtaColli2 = int32_t(*q);
        // Composed from the record and not from the fields, so that a quantity kept from before
        // appears in the line as well. It replaces the first description line of box 31.
        a.Bol31Descrizione[0] = RigaColli(a.BolQtaColli1, a.BolDesColli1, a.BolQtaColli2, a.BolDesColli2);
        chiudi();
    };
    Uscita.onClick = [this] {
        ripristinaSfondo(CampoCorrente());
        chiudi();
    };
}

GesColli::~GesColli() = default;

int GesColli::CampoCorrente() const { return campi_->current(); }

// Asks again until the table opens or the operator gives up. In the second case tabella_ stays
// empty, which callers must test. Only database errors are handled here; any other exception goes
// through.
void GesColli::ApriTabColli() {
    tabella_.reset();
    for (;;) {
        try {
            tabella_ = ApriTabellaColli();
            return;
        } catch (const vk::db::DbError&) {
            if (!RiprovaApertura(QStringLiteral("VORKAN - ERRORE"), QStringLiteral("ERRORE IN APERTURA ARCHIVIO COLLI"),
                                 vk::vbCritical))
                return;
        }
    }
}

void GesColli::ChiudiTabColli() { tabella_.reset(); }

void GesColli::onLoad() {
    if (editorArticoli) move(editorArticoli->left() + 180, editorArticoli->top() + 900);
    ApriTabColli();
    // Without the table the rows are not loaded.
    if (!TabColliAperta()) return;
    RicercaAttiva = false;
    InUscita = false;
    const auto& a = stato::modello.RecArticolo;
    // A blank first code is proposed as the one in use when the pop-up was last closed. Only the
    // first row has this default, since the second may stay empty.
    const QString codice1 = a.BolCodColli1.trimmed().isEmpty() ? stato::ricerca.UltimoCodiceCollo : QString(a.BolCodColli1);
    // A field keeps at most its maximum length, also when filled from here.
    const std::array<QString, 7> testi = {QString(), codice1, a.BolDesColli1, QString::number(a.BolQtaColli1),
                                          a.BolCodColli2, a.BolDesColli2, QString::number(a.BolQtaColli2)};
    // Entry 0 of the texts is a filler that keeps the index equal to the field number.
    for (int n = 1; n <= 6; ++n) Ftxt[size_t(n)]->setText(testi[size_t(n)].left(Ftxt[size_t(n)]->maxLength()));
    // No type has been looked up for these texts yet, so Enter jumps to a quantity only after
    // uscita has checked the code.
    CodiceRiga = {};
}

void GesColli::onUnload(bool&) { ChiudiTabColli(); }

void GesColli::onActivate() { InUscita = false; }

// Both buttons end here, so the first code is remembered for the next opening even when USCITA
// discards the rows.
void GesColli::chiudi() {
    stato::ricerca.UltimoCodiceCollo = Ftxt[1]->text();
    unload();
}

void GesColli::ripristinaSfondo(int n) {
    // CampoCorrente may hold no field of the pop-up, and the index must stay within Ftxt.
    if (n < 1 || n > 6) return;
    TextBox& box = *Ftxt[size_t(n)];
    box.setBackColor(campi_->designColour(n));
    Font f = box.font();
    f.bold = false;
    box.setFont(f);
}

// Prepares a field for typing. It does nothing while the focus is only passing through or a search
// is running, so a pending error and the remembered description survive.
void GesColli::entrata(int n) {
    if (InUscita || RicercaAttiva) return;
    TextBox& box = *Ftxt[size_t(n)];
    // Kept so that uscita and ControllaCampo can tell an edited description from one merely
    // visited; only an edited one is searched.
    if (descrizione(n)) DescrizioneIngresso = box.text().trimmed();
    // Must be cleared here, since uscita ignores a field while an error is pending.
    stato::messaggi.CampoErrato = 0;
    SelezionaTesto(box);
    box.setBackColor(campi_->isLookup(n) ? kRosso : stato::impostazioni.ColoriEvidenza[1]);
    Font f = box.font();
    f.bold = true;
    box.setFont(f);
}

// Runs the check of the field being left and, after Enter on a code, decides where the focus goes
// next. The order of the tests matters: a pending error stops everything, while the colours are
// restored even if the check is then skipped.
void GesColli::uscita(int n) {
    if (stato::messaggi.CampoErrato != 0) return;
    ripristinaSfondo(n);
    if (RicercaAttiva) return;
    // The flag serves for one departure only and is lowered at once, so the next field is checked
    // as usual.
    if (InUscita) {
        InUscita = false;
        return;
    }
    // An edited description no longer belongs to its code. Blanking the code also lets
    // CercaDescrizione open the list when several types match.
    if (descrizione(n) && Ftxt[size_t(n)]->text().trimmed() != DescrizioneIngresso) Ftxt[size_t(n - 1)]->setText(QStringLiteral(" "));
    // Errors found here wait for CONFERMA, which shows them.
    ControllaCampo(n);
    if (!InvioPremuto) return;
    // Enter on a code: a type found goes on to its quantity; row 2 without a type is done.
    if (n == 1 && !CodiceRiga[1].isEmpty()) {
        // The flag silences the field the focus may cross on its way: its entrata returns at once,
        // and its uscita lowers the flag without a check. The move is posted so that it runs after
        // the current focus change has ended.
        InUscita = true;
        post([this] { vaiA(3); });
    } else if (n == 4) {
        InUscita = true;
        // A second row without a type is emptied, so no leftover description or quantity is stored
        // with it, and the focus goes to CONFERMA.
        if (CodiceRiga[2].isEmpty()) {
            Ftxt[5]->setText(QString());
            Ftxt[6]->setText(QStringLiteral("0"));
            post([this] { Conferma.setFocus(); });
        } else {
            post([this] { vaiA(6); });
        }
    }
}

// Finds a type by its code and leaves the result in CodiceRiga, DescrizioneCollo and ZeroAmmesso.
// These are reset first, so a failed search never leaves the previous type behind.
bool GesColli::CercaCodice(int riga, const QString& codice) {
    CodiceRiga[size_t(riga)].clear();
    stato::ricerca.DescrizioneCollo.clear();
    // Zero is allowed until a type says otherwise: an unknown code that the operator forces does
    // not raise a second error on its quantity.
    ZeroAmmesso[size_t(riga)] = true;
    if (!tabella_) return false;
    const auto letto = LetturaConRiprova([&] { return CercaTipoCollo(*tabella_, codice); });
    // Tells a read that was given up from a code that does not exist. Both return false, but only
    // the second may be forced by the operator.
    TipoNonLetto = letto.nonLetta();
    if (!letto.trovata()) return false;
    const TipoCollo& tipo = letto.valore();
    CodiceRiga[size_t(riga)] = tipo.TclCodice;
    stato::ricerca.DescrizioneCollo = tipo.TclDescrizioneLingua1;
    ZeroAmmesso[size_t(riga)] = tipo.TclAmmessoZeroValore;
    return true;
}

// Searches types by the description typed in the given row. The result goes into CodiceRiga, where
// an empty code means that nothing was found or chosen.
void GesColli::CercaDescrizione(int riga, bool mostraSempre) {
    // Held up during the search because message boxes and the list move the focus, and the field
    // handlers must not start another check. Every way out has to lower it again.
    RicercaAttiva = true;
    const size_t r = size_t(riga);
    CodiceRiga[r].clear();
    stato::ricerca.DescrizioneCollo.clear();
    const int campo = riga == 1 ? 2 : 5;
    const auto letti = LetturaConRiprova([&] { return CercaColliPerDescrizione(Ftxt[size_t(campo)]->text()); });
    TipoNonLetto = letti.nonLetta();
    if (TipoNonLetto) {
        RicercaAttiva = false;
        return;
    }
    const std::vector<TipoCollo>& tipi = letti.valore();
    EleColli elenco;
    elenco.popupColli = this;
    elenco.editorArticoli = editorArticoli;
    QStringList righe;
    for (const TipoCollo& t : tipi)
        righe << TestoFisso(t.TclCodice, 6) + TestoFisso(t.TclDescrizioneLingua1, 31) +
                     (t.TclAmmessoZeroValore ? QStringLiteral("S") : QStringLiteral("N"));
    elenco.ListaColli.clear();
    elenco.ListaColli.addItems(righe);
    // The first match is taken beforehand and stands whenever the list is not shown, as with a
    // single match.
    if (!tipi.empty()) {
        CodiceRiga[r] = tipi.front().TclCodice;
        stato::ricerca.DescrizioneCollo = tipi.front().TclDescrizioneLingua1;
        ZeroAmmesso[r] = tipi.front().TclAmmessoZeroValore;
    }
    const bool codiceVuoto = Ftxt[size_t(campo - 1)]->text().trimmed().isEmpty();
    // The list opens on explicit request, or when several types match and the code is blank. With
    // three matches and a code already there, the first match is taken without asking.
    if (mostraSempre || (codiceVuoto && tipi.size() > 1)) {
        elenco.showModal();
        CodiceRiga[r] = stato::ricerca.CodiceCollo;
        ZeroAmmesso[r] = stato::ricerca.FlagCollo;
    }
    RicercaAttiva = false;
}

void GesColli::RicercaColli() {
    const int n = CampoCorrente();
    if (!descrizione(n)) return;
    CercaDescrizione(rigaDi(n), true);
    const QString codice = CodiceRiga[size_t(rigaDi(n))];
    // Nothing chosen: the row keeps the texts it had.
    if (codice.isEmpty()) return;
    Ftxt[size_t(n)]->setText(stato::ricerca.DescrizioneCollo.left(15));
    Ftxt[size_t(n - 1)]->setText(codice.left(5));
    // The type is chosen: leaving the field keeps it instead of searching again.
    DescrizioneIngresso = Ftxt[size_t(n)]->text().trimmed();
}

// Marks the field as wrong first and clears the mark only where a check passes, so every early
// return reports an error. It asks nothing about the error itself; CONFERMA does that through
// ErroreColli.
void GesColli::ControllaCampo(int n) {
    auto& errato = stato::messaggi.CampoErrato;
    errato = int16_t(n);
    const int riga = rigaDi(n);
    const size_t r = size_t(riga);
    TextBox& box = *Ftxt[size_t(n)];
    switch (n) {
    case 1:
    case 4: {
        // Until a type is known only the second row may have a zero quantity, because that row is
        // optional.
        ZeroAmmesso[r] = riga == 2;
        CodiceRiga[r].clear();
        if (box.text().trimmed().isEmpty()) {
            errato = 0;
            return;
        }
        if (!CercaCodice(riga, box.text())) return;
        // The code and description are rewritten as the table holds them, cut to the lengths of
        // the fields.
        box.setText(CodiceRiga[r].left(5));
        Ftxt[size_t(n + 1)]->setText(stato::ricerca.DescrizioneCollo.left(15));
        errato = 0;
        return;
    }
    case 2:
    case 5: {
        ZeroAmmesso[r] = riga == 2;
        const QString testo = box.text().trimmed();
        if (testo.isEmpty()) {
            // A blank description is accepted in the second row only.
            if (riga == 2) errato = 0;
            return;
        }
        if (testo == DescrizioneIngresso) {
            errato = 0;
            return;
        }
        CercaDescrizione(riga, false);
        if (CodiceRiga[r].isEmpty()) return;
        Ftxt[size_t(n - 1)]->setText(CodiceRiga[r].left(5));
        box.setText(stato::ricerca.DescrizioneCollo.left(15));
        errato = 0;
        return;
    }
    default: {
        if (box.text().trimmed().isEmpty()) box.setText(QStringLiteral("0"));
        const auto q = quantita(box.text());
        // Keeps -1 for a text that is no number, so that ErroreColli does not take it for a zero.
        // For example, "0" on row 1 with a type that forbids zero leaves 0 here and CampoErrato at
        // 3, which asks for the first quantity.
        QuantitaLetta = q.value_or(-1);
        if (!q || *q > kMassimaQuantita || (*q == 0 && !ZeroAmmesso[r])) return;
        errato = 0;
        return;
    }
    }
}

// Must follow directly on a failed ControllaCampo: the field comes from CampoErrato, and for
// quantities QuantitaLetta picks the wording. Returns true when the operator forces the error.
bool GesColli::ErroreColli() {
    const int n = stato::messaggi.CampoErrato;
    QString testo;
    switch (n) {
    case 1:
    case 2: testo = QStringLiteral("PRIMO TIPO COLLI NON CODIFICATO"); break;
    case 4:
    case 5: testo = QStringLiteral("SECONDO TIPO COLLI NON CODIFICATO"); break;
    case 3:
        testo = QuantitaLetta == 0 ? QStringLiteral("INDICARE LA PRIMA QUANTITA' COLLI") : QStringLiteral("QUANTITA' 1 TROPPO ELEVATA");
        break;
    default:
        testo = QuantitaLetta == 0 ? QStringLiteral("INDICARE LA SECONDA QUANTITA' COLLI")
                                   : QStringLiteral("QUANTITA' 2 TROPPO ELEVATA");
        break;
    }
    stato::messaggi.TestoMessaggio = testo;
    stato::messaggi.RispostaMsg =
        int16_t(vk::MsgBox(TestoForzatura(testo, 40, 8), vk::vbYesNo | vk::vbCritical, TitoloErroreModello(int16_t(n))));
    return stato::messaggi.RispostaMsg == vk::vbYes;
}

// The field is made current before it takes the focus, so the handlers that run on the way already
// find the right one.
void GesColli::vaiA(int n) {
    campi_->setCurrent(n);
    Ftxt[size_t(n)]->setFocus();
}

void GesColli::onKeyDown(int& keyCode, int shift) {
    // The keys wait while the package list is open over the pop-up.
    if (RicercaAttiva) return;
    // Reset at each key, so that uscita reacts only to an Enter that caused the departure, not to
    // an earlier one followed by Tab or the mouse.
    InvioPremuto = false;
    keyCode = TastiForm(keyCode, shift, *this);
    const int n = campi_->fieldOf(activeControl());
    // On the buttons there is no field, and the field engine gets no key.
    if (n < 0) return;
    // Enter on a code moves on by itself once the code is checked (see uscita).
    if (keyCode == vbKeyReturn && n != campi_->lastField()) InvioPremuto = true;
    // The focus may have moved by mouse, so the current field is aligned with the active control
    // before the engine handles the key.
    campi_->setCurrent(n);
    campi_->keyDown(keyCode, shift);
}

void GesColli::onKeyPress(int& keyAscii) {
    // Enter only moves, on the fields and on the buttons alike.
    if (keyAscii == vbKeyReturn) {
        keyAscii = 0;
        return;
    }
    if (RicercaAttiva) return;
    campi_->keyPress(keyAscii);
}

// The article form is set before showModal because onLoad places the pop-up beside it; with null
// the pop-up keeps its own position. What was confirmed is found in the shared article record, as
// nothing is returned.
void MostraGesColli(const vk::ui::Form* editorArticoli) {
    GesColli f;
    f.editorArticoli = editorArticoli;
    f.showModal();
}
