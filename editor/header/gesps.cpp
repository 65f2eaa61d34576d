/*
 * Runs a modal dialog that edits the register, load number and date held in the shared header
 * record. On load the field table fills the text boxes from the record, and on confirmation the
 * engine stores them back. The register is also written to the record whenever its field is
 * checked, so leaving by the exit button restores the copy taken on load. The focus handlers share
 * clicPulsante_, inChiusura_, ritorno_ and CampoErrato to decide whether leaving a field triggers
 * a check. The register table must stay open while the dialog is up, because that check seeks in
 * it.
 */
#include "editor/header/gesps.h"

#include "common/date_parts.h"
#include "common/date_serial.h"
#include "forms/dialogs/form_placement.h"
#include "forms/engine/form_engine.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"

#include <QLocale>

using namespace vk::ui;
using vk::fields::Field;
using vk::fields::FieldTable;
using vk::fields::Saved;

namespace {

// Largest number of characters per field, indexed by field number from 1; slot 0 is only a filler.
// The box widths and the cut of the code picked from the list follow from it too.
constexpr int kLimiti[7] = {0, 6, 10, 6, 2, 2, 4};

}  // namespace

bool DataPSValida(const QString& testo) { return LeggiTestoData(testo).has_value(); }

// With ditta "01", a type other than "S" and modello 25 the result is "(01)  IMPORT - TESTATA
// BOLLA N. 25", then forty spaces and the date in the long form of the default locale.
QString TitoloProceduraSemplificata(const QString& ditta, const QString& tipoTestata, int32_t modello, const QDate& oggi) {
    const QString w = tipoTestata == QLatin1String("S") ? QStringLiteral(")  IMPORT - TESTATA CUMULATIVA N. ")
                                                         : QStringLiteral(")  IMPORT - TESTATA BOLLA N. ");
    return QLatin1Char('(') + ditta + w + QString::number(modello) + QString(40, QLatin1Char(' ')) +
           QLocale().toString(oggi, QLocale::LongFormat);
}

// The accessors keep references into r, so the record must outlive the table and the engine built
// from it.
FieldTable TabellaGesPS(TipoRecTestata& r) {
    using vk::fields::textWith;
    using vk::fields::KeyClass;
    // A whole number shown as it is, 0 included.
    const auto intero = [](auto& membro) {
        // membro refers to the record's own member, so capturing it stays valid after intero
        // returns. The reference has to be stripped from its type so that the cast yields a plain
        // number of the member's width.
        return textWith([&membro] { return QString::number(membro); },
                        [&membro](const QString& v) { membro = std::remove_reference_t<decltype(membro)>(NullNumero(v)); });
    };
    // Width grows with the character limit: two characters give 2 * 135 + 60 = 330, six give 870.
    const auto largo = [](int n) { return kLimiti[n] * 135 + 60; };
    FieldTable t;
    t.push_back(Field(1, QString(), intero(r.BolPreavviso), kLimiti[1], KeyClass::Digits)
                    .save(Saved::AsTyped).right().disable().at(1100, 560, largo(1), 315));
    t.push_back(Field(2, QString(), vk::fields::text([&r]() -> auto& { return r.BolSeriePS; }), kLimiti[2])
                    .show(vk::fields::Shown::AsStored).save(Saved::AsTyped).own().at(1100, 60, largo(2), 315));
    t.push_back(Field(3, QString(), intero(r.BolNumeroPS), kLimiti[3], KeyClass::Digits)
                    .save(Saved::AsTyped).right().at(3330, 60, largo(3), 315));
    // Day and month are two views of the same BolDataPS, told apart by the part number 0 or 1.
    t.push_back(Field(4, QString(), vk::fields::datePart([&r]() -> auto& { return r.BolDataPS; }, 0), kLimiti[4], KeyClass::Digits)
                    .at(4700, 60, largo(4), 315));
    t.push_back(Field(5, QString(), vk::fields::datePart([&r]() -> auto& { return r.BolDataPS; }, 1), kLimiti[5], KeyClass::Digits)
                    .at(5100, 60, largo(5), 315));
    // The year in four digits; the day field writes the whole date.
    t.push_back(Field(6, QString(), textWith([&r] { return r.BolDataPS != 0 ? AnnoData(r.BolDataPS) : QString(); }, {}),
                      kLimiti[6], KeyClass::Digits)
                    .save(Saved::NotSaved).at(5500, 60, largo(6), 315));
    return t;
}

GesPS::GesPS() : Form(QStringLiteral("GesPS")) {
    setCaption(QStringLiteral("PROCEDURA  SEMPLIFICATA"));
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setClientSize(6375, 1845);
    vk::fields::FormEngine::Screen schermo;
    schermo.gotFocus = [this](int i) {
        // On the way back to the field in error, the field passed through is not entered.
        if (ritorno_ > 0 && ritorno_ != i) return;
        ritorno_ = 0;
        // While a button is pressed or the dialog closes, a field gaining focus must neither clear
        // the pending error nor become the current field.
        if (inChiusura_ || clicPulsante_) return;
        stato::messaggi.CampoErrato = 0;
        campoCorrente_ = i;
        SelezionaTesto(*txt[size_t(i)]);
    };
    schermo.lostFocus = [this](int i) {
        // Raised by a mouse press on a button or by ApriElenco: this one departure goes unchecked,
        // and the flag is used up by it.
        if (clicPulsante_) {
            clicPulsante_ = false;
            return;
        }
        if (inChiusura_ || ritorno_ > 0 || stato::messaggi.CampoErrato > 0) return;
        if (ControllaCampo(i)) return;
        // Held up around the message box so that a focus event it causes is skipped instead of
        // starting another check.
        clicPulsante_ = true;
        MostraErrore();
        clicPulsante_ = false;
        // Read after MostraErrore, which may redirect the error: a date such as 31/2/2024 fails on
        // field 6 but sends the focus to field 4.
        const int n = stato::messaggi.CampoErrato;
        ritorno_ = n;
        // Posted so that it runs after the focus change in progress; ritorno_ is already set, so
        // fields passed through meanwhile are ignored.
        post([this, n] { txt[size_t(n)]->setFocus(); });
    };
    schermo.lookup = [this](int) { ApriElenco(); };
    schermo.doubleClick = [this](int) { ApriElenco(); };
    vk::fields::FormEngine::Options opzioni;
    opzioni.fieldColour = rgb(255, 255, 244);
    // The gotFocus handler selects the text itself, after its guards, so the engine must not do it
    // on every entry.
    opzioni.selectOnEntry = false;
    opzioni.advanceWhenFull = true;
    // Field 1 is disabled, so the moves start from the register.
    opzioni.first = 2;
    opzioni.enterLeavesLast = true;
    campi_ = std::make_unique<vk::fields::FormEngine>(*this, TabellaGesPS(stato::modello.RecTestata), std::move(schermo),
                                                      std::move(opzioni));
    const Font f{QStringLiteral("Courier New"), 11.25};
    for (int i = 1; i <= 6; ++i) {
        // The boxes belong to the engine's fields; txt only points at them, and txt[0] stays null
        // so that field numbers serve as indexes.
        txt[size_t(i)] = &campi_->box(i);
        txt[size_t(i)]->setFont(f);
    }
    // The first line: Registro, N. Carico and the date after "del"; the
    // second: Preavviso and Merce in. Each label ends before the field it
    // names and after the one before it.
    struct Etichetta {
        const char* testo;
        int left, top, width;
    };
    const Etichetta etichette[] = {
        {"Registro", 60, 60, 1000}, {"N. Carico", 2600, 60, 700}, {"del", 4320, 60, 360},
        {"Preavviso", 60, 560, 1000}, {"Merce in", 2600, 560, 700}};
    for (int k = 0; k < 5; ++k)
        add<Label>(QStringLiteral("Label"), k)
            .setCaption(QString::fromLatin1(etichette[k].testo))
            .move(etichette[k].left, etichette[k].top, etichette[k].width, 285);
    lbDest.setAlignment(vbCenter).move(3330, 560, 1500, 285);
    CmdS0.setCaption(QStringLiteral("&CONFERMA")).move(1200, 1000, 1500, 400);
    CmdS1.setCaption(QStringLiteral("&USCITA")).move(3400, 1000, 1500, 400);
    for (CommandButton* b : {&CmdS0, &CmdS1}) {
        b->setTabStop(false);
        // Set at the press, ahead of the click, so that a wrong value in the field being left
        // cannot hold the user back from the button.
        b->onMouseDown = [this](int, int, int, int) { clicPulsante_ = true; };
    }
    CmdS0.onClick = [this] {
        inChiusura_ = true;
        conferma();
    };
    CmdS1.onClick = [this] {
        inChiusura_ = true;
        // ControllaCampo may already have put a new register into the record, so the value from
        // load time goes back before closing.
        stato::modello.RecTestata.BolSeriePS = serieIniziale_;
        unload();
    };
    List1.setFont(Font{QStringLiteral("Courier New"), 8.25});
    List1.move(1100, 380, 4000, 1400);
    // Preselects the first row that begins with the typed text, case included, or the first row
    // when none matches or the field is empty.
    List1.onGotFocus = [this] {
        const QString testo = txt[2]->text().trimmed();
        int scelta = 0;
        if (!testo.isEmpty())
            for (int i = 0; i < List1.listCount(); ++i)
                if (List1.list(i).startsWith(testo)) {
                    scelta = i;
                    break;
                }
        if (List1.listCount() > 0) List1.setListIndex(scelta);
    };
    List1.onDblClick = [this] {
        // Rows start with the code padded to lunghezzaCodice_, so cutting at that length isolates
        // it. Moving the focus then lets onLostFocus copy it to the field.
        if (List1.listIndex() >= 0) stato::ricerca.CodiceRicerca = List1.list(List1.listIndex()).left(lunghezzaCodice_);
        txt[2]->setFocus();
    };
    // Every way out of the list ends here. ApriElenco preloads CodiceRicerca with the field's
    // text, so leaving without a choice keeps it, while F2 empties it first.
    List1.onLostFocus = [this] {
        List1.setVisible(false);
        txt[2]->setText(stato::ricerca.CodiceRicerca.left(kLimiti[2]));
    };
}

GesPS::~GesPS() = default;

void GesPS::onLoad() {
    ApriConRiprova(ApriTabSerieSemplificata);
    // Neither the list nor the register check can work without the table, so the form unloads
    // itself before touching it.
    if (!stato::archivi.RsSerieSemplificataAperto) {
        unload();
        return;
    }
    // These sizes must be read before CaricaDatiPS, which builds the list rows with them.
    lunghezzaCodice_ = stato::archivi.RsSerieSemplificata->fieldSize(QStringLiteral("SspCodice"));
    lunghezzaDescrizione_ = stato::archivi.RsSerieSemplificata->fieldSize(QStringLiteral("SspDescrizione"));
    setKeyPreview(true);
    PosizionaForm(*this, stato::finestre.Startup, 0);
    List1.setVisible(false);
    CaricaDatiPS();
}

void GesPS::CaricaDatiPS() {
    stato::messaggi.CampoErrato = 0;
    campoCorrente_ = 1;
    // Taken before any field can be checked, as the first check overwrites the record's register.
    serieIniziale_ = stato::modello.RecTestata.BolSeriePS;
    campi_->showRecords();
    ElencaSerie();
}

void GesPS::ElencaSerie() {
    QStringList voci;
    // The company's own registers: the table lives in the company's files.
    ElencaSerieSemplificate([&](const QString& codice, const QString& descrizione) {
        // Fixed columns: with a code length of 10, "A1" takes ten places, the dash comes next and
        // the description starts right after it.
        voci << codice.leftJustified(lunghezzaCodice_) + QLatin1Char('-') + descrizione.leftJustified(lunghezzaDescrizione_);
    });
    List1.clear();
    List1.addItems(voci);
}

// Clears the flags left by an earlier press or closing, then starts at the load number when there
// is an advance notice, otherwise at the register.
void GesPS::onActivate() {
    clicPulsante_ = false;
    inChiusura_ = false;
    txt[1]->setText(QString::number(stato::modello.RecTestata.BolPreavviso));
    vaiA(stato::modello.RecTestata.BolPreavviso != 0 ? 3 : 2);
}

void GesPS::vaiA(int n) {
    // Set here as well because the gotFocus handler may return before recording the field.
    campoCorrente_ = n;
    txt[size_t(n)]->setFocus();
}

// Three empty boxes give "//", which ControllaCampo accepts as no date.
QString GesPS::dataTesto() const {
    return txt[4]->text().trimmed() + QLatin1Char('/') + txt[5]->text().trimmed() + QLatin1Char('/') + txt[6]->text().trimmed();
}

// Returns true when the field is valid; otherwise CampoErrato holds the number of the field in
// error for MostraErrore and the return of the focus.
bool GesPS::ControllaCampo(int n) {
    stato::messaggi.CampoErrato = 0;
    const QString d = dataTesto();
    switch (n) {
    case 2: {
        stato::modello.RecTestata.BolSeriePS = txt[2]->text().trimmed();
        auto& rs = *stato::archivi.RsSerieSemplificata;
        rs.seek(QStringLiteral("="), {stato::modello.RecTestata.BolSeriePS});
        // An empty register is refused whatever the seek finds.
        if (rs.noMatch() || stato::modello.RecTestata.BolSeriePS.isEmpty()) stato::messaggi.CampoErrato = 2;
        break;
    }
    // Day and month are tested only against their upper limit; 31/2/2024 passes both and is
    // refused when the year is left.
    case 4: if (NullNumero(txt[4]->text().trimmed()) > 31) stato::messaggi.CampoErrato = 4; break;
    case 5: if (NullNumero(txt[5]->text().trimmed()) > 12) stato::messaggi.CampoErrato = 5; break;
    case 6: if (d != QLatin1String("//") && !DataPSValida(d)) stato::messaggi.CampoErrato = 6; break;
    default: break;
    }
    return stato::messaggi.CampoErrato == 0;
}

void GesPS::MostraErrore() {
    const int e = stato::messaggi.CampoErrato;
    const QString testo = e == 2   ? QStringLiteral("REGISTRO PROC. SEMPLIFICATA INESISTENTE")
                          : e == 4 ? QStringLiteral("GIORNO ERRATO")
                          : e == 5 ? QStringLiteral("MESE ERRATO")
                                   : QStringLiteral("DATA ERRATA");
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbCritical, QStringLiteral("VORKAN - ERRORE N. ") + QString::number(e)));
    // A wrong date sends the user back to the day, where the date begins; the message has already
    // shown number 6.
    if (e == 6) stato::messaggi.CampoErrato = 4;
}

void GesPS::ApriElenco() {
    if (campoCorrente_ != 2 || List1.listCount() == 0) return;
    stato::ricerca.CodiceRicerca = txt[2]->text();
    stato::ricerca.DescrizioneRicerca.clear();
    // Keeps the register field from being checked when the list takes the focus from it.
    clicPulsante_ = true;
    List1.move(List1.left(), List1.top(), width() - List1.left() - 100, List1.height());
    List1.setVisible(true);
    List1.setFocus();
}

void GesPS::onKeyDown(int& keyCode, int shift) {
    // While the list is open it gets the keys: F2 leaves with an empty code, Enter acts as a
    // double click, and the rest go on to the list untouched.
    if (List1.visible()) {
        if (keyCode == vbKeyF2) {
            keyCode = 0;
            stato::ricerca.CodiceRicerca.clear();
            txt[2]->setFocus();
        } else if (keyCode == vbKeyReturn) {
            keyCode = 0;
            List1.onDblClick();
        }
        return;
    }
    keyCode = TastiForm(keyCode, shift, *this);
    // Home, F4 and the moves of Enter, Down and Up over the fields that take
    // the focus; Enter on the year goes on as the Tab key does.
    if (keyCode != vbKeyHome && keyCode != vbKeyF4 && keyCode != vbKeyReturn && keyCode != vbKeyDown && keyCode != vbKeyUp) return;
    // The engine and the dialog each keep a current field, so they are aligned before the move and
    // again after it.
    campi_->setCurrent(campoCorrente_);
    campi_->keyDown(keyCode, shift);
    campoCorrente_ = campi_->current();
}

void GesPS::onKeyPress(int& keyAscii) {
    if (List1.visible()) return;
    // Enter has already been handled in onKeyDown, so its character is dropped here.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    campi_->keyPress(keyAscii);
}

void GesPS::conferma() {
    campi_->storeRecords();
    stato::modello.RecTestata.BolDestinatarioPS = QString();
    const QString titolo = TitoloProceduraSemplificata(stato::impostazioni.DittaCorrente, stato::modello.TipoTestata,
                                                       stato::modello.RifModello, QDate::currentDate());
    // The main window may not exist, in which case the title is simply not shown.
    if (stato::finestre.Startup) stato::finestre.Startup->setCaption(titolo);
    unload();
}

// Closes the table that onLoad opened, whichever button ended the dialog.
void GesPS::onUnload(bool&) { ChiudiTabSerieSemplificata(); }

void MostraGesPS() {
    GesPS f;
    if (f.load()) f.showModal();
}
