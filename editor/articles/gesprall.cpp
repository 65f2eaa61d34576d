/*
 * Builds the two-row pop-up for box 40, checks each part as the focus leaves it and joins the rows
 * back into stato::modello. On loading, the two stored texts are split into fields 1 to 14. A
 * field's lost-focus event then runs uscita, which calls ControllaParte and, on an error,
 * MostraErroreParte, and moves the focus according to the answer. These steps pass their results
 * through stato::messaggi and stato::ricerca rather than by return value. SaltaControllo keeps the
 * focus events of message boxes and look-ups from starting checks of their own.
 */
#include "editor/articles/gesprall.h"

#include "forms/dialogs/colori.h"
#include "common/check_characters.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "forms/engine/form_engine.h"
#include "editor/articles/campi_popup.h"
#include "common/field_table.h"
#include "common/null_values.h"
#include "common/stato.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"

#include <QDate>
#include <cmath>
#include <cstdint>
#include "forms/dialogs/errori_dati.h"

using namespace vk::ui;
using vk::fields::Field;
using vk::fields::FieldTable;
using vk::fields::KeyClass;

namespace {

constexpr int kSfondo = colori::kGrigioChiaro;
using colori::kSfondoCampi;
using colori::kTestoCampi;
using colori::kRosso;

// One column of the grid, shared by both rows: its heading, position, width, length limit,
// accepted characters and whether a look-up belongs to it.
struct Parte {
    const char* titolo;
    int left, width, maxLength;
    uint8_t classe;  // 0 upper case, 1 digits
    bool ricerca;
};
// The field's parts 1 to 7 at index 1 to 7; field 2 is designed at 18 characters.
constexpr std::array<Parte, 8> kParti = {{
    {"", 0, 0, 0, 0, false},
    {"SERIE", 900, 690, 4, 0, true},
    {"NUMERO", 1620, 960, 18, 1, false},
    {"CIN", 2610, 255, 4, 0, true},
    {"DATA", 2880, 960, 6, 1, false},
    {"SNG", 3915, 420, 2, 1, false},
    {"SERIE", 4365, 690, 4, 0, false},
    {"DOGANA", 5085, 960, 6, 1, true},
}};

// Maps a field of either row to its part: 1 to 7 stay as they are, 8 gives 1 and 14 gives 7.
int parteDi(int n) { return n < 8 ? n : n - 7; }

// Row 1 (fields 1 to 7) the previous entry, row 2 (8 to 14) the previous
// regime. The texts are split into the fields and joined back by the pop-up
// itself, so no field is bound to a member. The series of row 2 has no look-up.
FieldTable TabellaGesPrAll() {
    FieldTable t;
    for (int n = 1; n <= 14; ++n) {
        const Parte& p = kParti[size_t(parteDi(n))];
        // The number's 18 characters in kParti serve an MRN, which only row 1 can hold, so field 9
        // is cut to 6 here.
        Field f(n, QStringLiteral("40"), {}, n == 9 ? 6 : p.maxLength, p.classe == 0 ? KeyClass::Upper : KeyClass::Digits);
        if (p.ricerca && n != 8) f.own();
        t.push_back(f.at(p.left, n < 8 ? 270 : 675, p.width, 375));
    }
    return t;
}

}  // namespace

// Empty parts in the middle keep their dash, so that later parts hold their place when the text is
// split again. Parts 4, 123, A, 010124, blank, blank, 123456 give "4-123A-010124---123456". Seven
// blank parts leave only dashes, which are all dropped, so the result is empty.
QString UnisciRiferimento(const std::array<QString, 7>& parti) {
    QString testo;
    for (size_t k = 0; k < parti.size(); ++k) {
        testo += parti[k].trimmed();
        if (k != 1) testo += QLatin1Char('-');
    }
    while (testo.endsWith(QLatin1Char('-')) || testo.endsWith(QLatin1Char(' '))) testo.chop(1);
    return testo.trimmed();
}

// Undoes UnisciRiferimento. Because the number and its check character share one dash-separated
// piece, six pieces fill all seven parts and the seventh piece is already surplus.
std::array<QString, 7> ScomponiRiferimento(const QString& testo, QStringList* resto) {
    std::array<QString, 7> campi;
    if (testo.isEmpty()) return campi;
    const QStringList parti = testo.split(QLatin1Char('-'));
    size_t campo = 0;
    for (int i = 0; i < parti.size(); ++i) {
        const QString& p = parti[i];
        if (i == 1) {
            // An empty second piece yields a null character, which falls outside A to Z and so
            // takes the branch without a check character.
            const QChar ultimo = p.isEmpty() ? QChar() : p.back();
            if (ultimo >= QLatin1Char('A') && ultimo <= QLatin1Char('Z')) {
                campi[1] = p.left(p.size() - 1);
                campi[2] = ultimo;
            } else {
                campi[1] = p;
                campi[2].clear();
            }
            // The second piece has settled both index 1 and index 2, so the next one belongs to
            // the date at index 3.
            campo = 3;
            continue;
        }
        if (campo < campi.size())
            campi[campo++] = p;
        else if (resto)
            resto->append(p);
    }
    return campi;
}

// Works on fixed positions: two characters each for day, month and year. "310224" passes the range
// tests but fails as 31 February; "0101" fails because its year is blank.
bool DataParteValida(const QString& testo) {
    if (!(NullNumero(testo.trimmed()) > 0)) return true;
    const QString t = testo.leftJustified(6, QLatin1Char(' '), true);
    bool okG = false, okM = false, okA = false;
    const int giorno = t.mid(0, 2).trimmed().toInt(&okG);
    const int mese = t.mid(2, 2).trimmed().toInt(&okM);
    const int anno = t.mid(4, 2).trimmed().toInt(&okA);
    if (!okG || !okM || !okA || giorno < 1 || giorno > 31 || mese < 1 || mese > 12) return false;
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930. This also decides leap
    // days, so "290224" is accepted and "290223" is not.
    return QDate(anno < 30 ? 2000 + anno : 1900 + anno, mese, giorno).isValid();
}

GesPrAll::GesPrAll() : Form(QStringLiteral("GesPrAll")) {
    setCaption(QStringLiteral("PRECEDENTE ALLIBRAMENTO / REGIME PRECEDENTE"));
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setClientSize(6090, 1500);
    setBackColor(kSfondo);
    setKeyPreview(true);

    for (int i = 0; i < 2; ++i) {
        Label2[size_t(i)] = &add<Label>(QStringLiteral("Label2"), i);
        Label2[size_t(i)]->move(90, i == 0 ? 330 : 735, 780, 255);
        Label2[size_t(i)]->setCaption(i == 0 ? QStringLiteral("Prec. All.") : QStringLiteral("Reg. Prec."));
        Label2[size_t(i)]->setBackColor(kSfondo);
    }
    for (int k = 1; k <= 7; ++k) {
        const Parte& p = kParti[size_t(k)];
        lbTit[size_t(k)] = &add<Label>(QStringLiteral("lbTit"), k);
        lbTit[size_t(k)]->move(p.left, 45, p.width, 225);
        lbTit[size_t(k)]->setCaption(QString::fromUtf8(p.titolo));
        lbTit[size_t(k)]->setBackColor(kSfondo);
    }
    vk::fields::FormEngine::Screen schermo;
    // The entry colours wait while a message or a look-up holds the focus.
    schermo.gotFocus = [this](int n) {
        if (SaltaControllo) return;
        stato::messaggi.CampoErrato = 0;
        EvidenziaCampo(n);
    };
    schermo.lostFocus = [this](int n) { uscita(n); };
    schermo.lookup = [this](int) { RicercaParte(); };
    schermo.doubleClick = [this](int n) {
        // RicercaParte works on the engine's current field, so the field clicked must be made
        // current first.
        campi_->setCurrent(n);
        RicercaParte();
    };
    auto opzioni = OpzioniCampiPopup(QStringLiteral("Txt"), kSfondoCampi);
    opzioni.downLeavesLast = true;
    campi_ = std::make_unique<vk::fields::FormEngine>(*this, TabellaGesPrAll(), std::move(schermo), std::move(opzioni));
    const Font carattere{QStringLiteral("Courier New"), 11.25};
    for (int n = 1; n <= 14; ++n) {
        TextBox& box = campi_->box(n);
        Txt[size_t(n)] = &box;
        box.setFont(carattere);
        box.setForeColor(kTestoCampi);
    }
    const std::array<std::pair<CommandButton*, const char*>, 3> bottoni = {
        {{&Conferma, "&CONFERMA"}, {&Uscita, "&USCITA"}, {&DocScorta, "&DOC. SCORTA"}}};
    for (size_t i = 0; i < bottoni.size(); ++i) {
        bottoni[i].first->move(900 + int(i) * 1440, 1080, 1455, 375);
        bottoni[i].first->setCaption(QString::fromUtf8(bottoni[i].second));
    }
    setTabOrder({Txt[1], Txt[2], Txt[3], Txt[4], Txt[5], Txt[6], Txt[7], Txt[8], Txt[9], Txt[10], Txt[11], Txt[12], Txt[13],
                 Txt[14], &Conferma, &Uscita, &DocScorta});

    // The mouse press comes before the field loses the focus, so the flag is already up when
    // uscita runs and the operator can leave without answering for a wrong field.
    Uscita.onMouseDown = [this](int, int, int, int) { SaltaControllo = true; };
    Uscita.onClick = [this] {
        ripristina();
        unload();
    };
    DocScorta.onClick = [this] { ripristina(); };
    // Both rows are questioned before anything is written, so a refusal on either one leaves both
    // texts in stato::modello untouched and the pop-up open.
    Conferma.onClick = [this] {
        ripristina();
        if (incongruente(1, QStringLiteral("Precedente Allibramento incongruente: Confermi"), QStringLiteral("PREC. ALLIBR. ERRATO")))
            return;
        if (incongruente(8, QStringLiteral("Regime Precedente incongruente: Confermi"), QStringLiteral("REGIME PREC. ERRATO")))
            return;
        std::array<QString, 7> prec, reg;
        for (size_t k = 0; k < 7; ++k) {
            prec[k] = Txt[k + 1]->text();
            reg[k] = Txt[k + 8]->text();
        }
        stato::modello.PrecedenteAllibramento = UnisciRiferimento(prec);
        stato::modello.RegimePrecedente = UnisciRiferimento(reg);
        unload();
    };
}

GesPrAll::~GesPrAll() = default;

// Must run before the form is shown, since the first onActivate consumes CampoIniziale and sets it
// to 0.
void GesPrAll::ImpostaRiga(int riga) {
    CampoIniziale = riga == 27 ? 1 : 8;
    campi_->setCurrent(CampoIniziale);
}

int GesPrAll::CampoCorrente() const { return campi_->current(); }

void GesPrAll::onLoad() {
    SeriePrecedente.clear();
    ScomponiRiferimenti();
}

void GesPrAll::onActivate() {
    // The first activation goes to the row asked for; a later one (after a
    // look-up) back to the current field.
    const int campo = CampoIniziale > 0 ? CampoIniziale : CampoCorrente();
    CampoIniziale = 0;
    post([this, campo] { vaiA(campo); });
}

// Row 1 has to be filled before row 2, because its surplus pieces may spill into fields that the
// regime's own text must then overwrite. With "A-1B-010124-1-2-123456-X" the X lands in field 8,
// and stays there only if the regime is empty.
void GesPrAll::ScomponiRiferimenti() {
    QStringList resto;
    const auto prec = ScomponiRiferimento(stato::modello.PrecedenteAllibramento, &resto);
    if (!stato::modello.PrecedenteAllibramento.isEmpty()) {
        Txt[1]->setText(prec[0]);
        SeriePrecedente = prec[0].trimmed();
        ImpostaModoMRN();
        // The layout is set before the further parts, which fill the fields even when hidden.
        for (int n = 2; n <= 7; ++n) Txt[size_t(n)]->setText(prec[size_t(n - 1)]);
        // A text of more parts than the row holds runs on into row 2.
        for (int i = 0; i < resto.size() && 8 + i <= 14; ++i) Txt[size_t(8 + i)]->setText(resto[i]);
    }
    if (stato::modello.RegimePrecedente.isEmpty()) return;
    const auto reg = ScomponiRiferimento(stato::modello.RegimePrecedente);
    // The regime's own parts overwrite from field 8 only the fields they reach.
    const int parti = int(stato::modello.RegimePrecedente.split(QLatin1Char('-')).size());
    // From two pieces on, the number piece accounts for two fields, hence the extra one.
    // "4-123A-010124" has 3 pieces and fills 4 fields, 8 to 11; fields 12 to 14 keep what they
    // held.
    const int campi = parti <= 1 ? parti : parti + 1;
    for (int k = 0; k < 7 && k < campi; ++k) Txt[size_t(8 + k)]->setText(reg[size_t(k)]);
}

// Switches row 1 between the seven-part layout and a single long number, on an exact match of
// "MRN" in SeriePrecedente, which the caller must set first. Row 2 is not affected.
void GesPrAll::ImpostaModoMRN() {
    const bool mrn = SeriePrecedente == QLatin1String("MRN");
    Txt[2]->setMaxLength(mrn ? 18 : 6);
    // The widened box reaches 1620 + 2580 = 4200, over the places of fields 3 to 5, which is why
    // those must be hidden in this mode.
    Txt[2]->move(1620, 270, mrn ? 2580 : 960, 375);
    lbTit[2]->setCaption(mrn ? QStringLiteral("NUMERO NCTS") : QStringLiteral("NUMERO"));
    campi_->setKeyClass(2, mrn ? KeyClass::Upper : KeyClass::Digits);
    for (int n = 3; n <= 7; ++n) {
        Txt[size_t(n)]->setVisible(!mrn);
        lbTit[size_t(n)]->setVisible(!mrn);
        // Text typed in the hidden parts is overwritten here, and switching back shows the fields
        // again without restoring it.
        if (mrn) Txt[size_t(n)]->setText(stato::impostazioni.Spazio);
    }
}

void GesPrAll::EvidenziaCampo(int n) {
    TextBox& box = *Txt[size_t(n)];
    SelezionaTesto(box);
    box.setBackColor(campi_->isLookup(n) ? kRosso : stato::impostazioni.ColoriEvidenza[1]);
    Font f = box.font();
    f.bold = true;
    box.setFont(f);
}

// Puts back the design colour of the current field. The range test covers the case where no field
// from 1 to 14 is current.
void GesPrAll::ripristina() {
    const int n = CampoCorrente();
    if (n >= 1 && n <= 14) Txt[size_t(n)]->setBackColor(campi_->designColour(n));
}

// Runs when field n loses the focus. A raised SaltaControllo is used up by one call, which then
// checks nothing, and an error already pending in CampoErrato also stops the check.
void GesPrAll::uscita(int n) {
    if (SaltaControllo) {
        SaltaControllo = false;
        return;
    }
    Txt[size_t(n)]->setBackColor(campi_->designColour(n));
    if (stato::messaggi.CampoErrato > 0) return;
    if (n == 1) {
        // The series decides the layout of the whole row, so it is applied as soon as field 1 is
        // left, before the other parts are entered.
        SeriePrecedente = Txt[1]->text().trimmed();
        ImpostaModoMRN();
    }
    ControllaParte(n);
    if (stato::messaggi.CampoErrato == 0) return;
    // The message box takes the focus; with the flag up, gotFocus neither clears CampoErrato nor
    // recolours a field, so the error number survives until the message is answered.
    SaltaControllo = true;
    MostraErroreParte();
    SaltaControllo = false;
    if (stato::messaggi.RispostaMsg == vk::vbYes) {
        // Forced: the value stays and the move goes on from the field in error.
        campi_->setCurrent(n);
        // A forced field continues in the direction the operator was going: back if Shift was
        // held, otherwise forward.
        if (stato::modifica.ShiftPremuto)
            campi_->previous();
        else
            campi_->next();
        stato::messaggi.CampoErrato = 0;
        post([this] { vaiA(CampoCorrente()); });
        return;
    }
    // When a wrong check character is not forced, the computed one replaces it before the focus
    // returns to the field.
    if (n == 3 || n == 10) Txt[size_t(n)]->setText(stato::ricerca.CinCalcolato);
    post([this, n] {
        stato::messaggi.CampoErrato = 0;
        vaiA(n);
    });
}

// Leaves the number of the wrong field in CampoErrato, or 0. Parts 1, 5 and 6 have no check, and
// the same part number serves both rows.
void GesPrAll::ControllaParte(int n) {
    auto& errato = stato::messaggi.CampoErrato;
    errato = 0;
    const int k = parteDi(n);
    const QString testo = Txt[size_t(n)]->text();
    switch (k) {
    case 2:
        if (!(NullNumero(testo.trimmed()) > 0)) Txt[size_t(n + 1)]->setText(QStringLiteral(" "));
        break;
    case 3: {
        if (testo.isEmpty()) break;
        const QString numero = Txt[size_t(n - 1)]->text().trimmed();
        if (!(NullNumero(numero) > 0)) {
            errato = int16_t(n);
            break;
        }
        // CalcolaCin is fed through NumeroCin and its result is read from CinCalcolato, which the
        // error message and uscita then use again.
        stato::ricerca.NumeroCin = numero;
        CalcolaCin();
        if (testo != stato::ricerca.CinCalcolato) errato = int16_t(n);
        break;
    }
    case 4:
        if (!DataParteValida(testo)) errato = int16_t(n);
        break;
    case 7: {
        stato::ricerca.CodiceRicerca = testo;
        // A table not read, its box cancelled, leaves the section as typed.
        bool annullata = false;
        // The call must stand to the left of the test on annullata, because it is the call that
        // sets it.
        if (CodiceRifiutatoConRiprova(QStringLiteral("DOGANE"), testo, false, &annullata) && !annullata) errato = int16_t(n);
        break;
    }
    default: break;
    }
}

void GesPrAll::MostraErroreParte() {
    const int n = stato::messaggi.CampoErrato;
    QString testo;
    switch (n) {
    case 3: testo = QStringLiteral("CIN PREC. ALLIBRAMENTO ERRATO (") + stato::ricerca.CinCalcolato + QLatin1Char(')'); break;
    case 4: testo = QStringLiteral("DATA PREC. ALLIBRAMENTO ERRATA"); break;
    case 10: testo = QStringLiteral("CIN REGIME PRECEDENTE ERRATO (") + stato::ricerca.CinCalcolato + QLatin1Char(')'); break;
    case 11: testo = QStringLiteral("DATA REGIME PRECEDENTE ERRATA"); break;
    default: testo = QStringLiteral("SEZIONE PREC. ALLIBRAMENTO ERRATA"); break;
    }
    int lunghezza = int(testo.size());
    while (lunghezza > 0 && testo[lunghezza - 1] == QLatin1Char(' ')) --lunghezza;
    // Centres the text on a 40-character line. A half rounds to the even number: 29 characters
    // leave 11, and 5.5 becomes 6. Texts longer than 40 get no indent.
    const int rientro = std::max(0, int(std::nearbyint((40 - lunghezza) / 2.0)));
    QString corpo = QString(rientro, QLatin1Char(' ')) + testo + QLatin1Char('\n') + QString(40, QLatin1Char('_')) + QStringLiteral("\n\n");
    if (n == 3 || n == 10) corpo += QString(8, QLatin1Char(' ')) + QStringLiteral("FORZATURA DELL'ERRORE?");
    stato::messaggi.RispostaMsg =
        int16_t(vk::MsgBox(corpo, vk::vbYesNo | vk::vbCritical, QStringLiteral("VORKAN - ERRORE (%1)").arg(n)));
}

// Serves F4-style look-ups and double clicks on the current field. Only the customs offices open a
// table; a check character is computed from the number to its left, and field 1 does nothing.
void GesPrAll::RicercaParte() {
    const int n = CampoCorrente();
    if (!campi_->isLookup(n) || n == 1) return;
    if (n == 3 || n == 10) {
        const QString numero = Txt[size_t(n - 1)]->text().trimmed();
        if (!(NullNumero(numero) > 0)) return;
        stato::ricerca.NumeroCin = numero;
        CalcolaCin();
        Txt[size_t(n)]->setText(stato::ricerca.CinCalcolato);
        post([this, n] { vaiA(n + 1); });
        return;
    }
    SaltaControllo = true;
    stato::ricerca.CodiceRicerca = Txt[size_t(n)]->text();
    stato::ricerca.DescrizioneRicerca.clear();
    stato::ricerca.TabellaCorrente = QStringLiteral("DOGANE");
    RicercaTabella();
    // A blank code coming back from the look-up leaves the field as typed.
    if (!stato::ricerca.CodiceRicerca.trimmed().isEmpty()) Txt[size_t(n)]->setText(stato::ricerca.CodiceRicerca);
    SaltaControllo = false;
}

// Asks only when the row's series is blank while one of its other six parts is filled. Returns
// true only if the operator declines, after moving the focus to the series; a wholly empty row
// passes without a question.
bool GesPrAll::incongruente(int primo, const QString& testo, const QString& titolo) {
    if (!Txt[size_t(primo)]->text().trimmed().isEmpty()) return false;
    bool pieni = false;
    for (int n = primo + 1; n <= primo + 6; ++n) pieni = pieni || !Txt[size_t(n)]->text().trimmed().isEmpty();
    if (!pieni) return false;
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbYesNo | vk::vbQuestion, titolo));
    if (stato::messaggi.RispostaMsg == vk::vbYes) return false;
    vaiA(primo);
    return true;
}

void GesPrAll::vaiA(int n) {
    campi_->setCurrent(n);
    Txt[size_t(n)]->setFocus();
}

void GesPrAll::onKeyDown(int& keyCode, int shift) {
    // TastiForm sees the key first and may change it, so the engine must be given the value it
    // returns.
    keyCode = TastiForm(keyCode, shift, *this);
    const int n = campi_->fieldOf(activeControl());
    if (n < 0) return;
    // The engine moves from its own current field, so that is aligned with the control holding the
    // focus before the key is passed on. Keys pressed on the buttons stop at the test above.
    campi_->setCurrent(n);
    campi_->keyDown(keyCode, shift);
}

void GesPrAll::onKeyPress(int& keyAscii) {
    // Enter only moves, on the fields and on the buttons alike.
    if (keyAscii == vbKeyReturn) {
        keyAscii = 0;
        return;
    }
    campi_->keyPress(keyAscii);
}

void MostraGesPrAll(const vk::ui::Form* editorArticoli, int campo) {
    GesPrAll f;
    f.ImpostaRiga(campo);
    // Lines up the pop-up's right edge with that of the article form: with left 1000, inner width
    // 12000 and a pop-up 6200 wide it opens at 6800. Without an article form the position is left
    // alone.
    if (editorArticoli) f.move(editorArticoli->left() + editorArticoli->scaleWidth() - f.width(), editorArticoli->top() + 610);
    f.showModal();
}
