/*
 * Lets an operator view, change, insert or delete one tariff row in a modal form. The constructor
 * builds the controls and the field engine; onLoad then opens the database, fills the unit list,
 * opens the table and copies the row for the shared code into the fields. The field texts live in
 * valori_ behind the engine, whose focus, check and lookup callbacks lead back into the form. Two
 * members steer those callbacks: pulsantePremuto_ suspends field checking around buttons and
 * message boxes, and indiceErrore_ marks a failed load or a check in progress. Saving runs in one
 * transaction, and the shared record changes only after the commit.
 */
#include "reference/tariff/aggtaric.h"
#include "forms/dialogs/colori.h"
#include "reference/tariff/menzioni.h"

#include "common/date_serial.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/gesparam.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "forms/dialogs/errori_dati.h"
#include "forms/dialogs/riprova_apertura.h"
#include "data/ricerca_tabelle.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/core/message_box.h"
#include "platform/db/workspace.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"
#include "platform/ui/screen.h"

#include <optional>
#include <QDate>

using namespace vk::ui;

namespace {

constexpr int kVerdeChiaro = colori::kVerdeTenue;
constexpr int kRosaChiaro = colori::kRosaTenue;  // a code not in use
constexpr int kGrigioUscita = colori::kMalva;
constexpr int kArancioWeb = colori::kAlbicocca;
using colori::kBianco;
// Bounds of the ring that muovi walks with Enter and the arrows. Index 0 stands for no field
// entered, which is why valori_ has ten slots for nine fields.
constexpr int kPrimoCampo = 1;
constexpr int kUltimoCampo = 9;
const QString kContesto = QStringLiteral("TARIFFA DOGANALE");
const QString kCertificati = QStringLiteral("CERTIFICATI");
const QString kTitoloApertura = QStringLiteral("ERRORE IN APERTURA TARIFFA DOGANALE");

// A step of the load that could not read the tariff, asked with Retry and
// Cancel as a table that would not open: true for Retry.
bool riprovaCaricamento(const QString& testo) {
    stato::messaggi.TestoMessaggio = kTitoloApertura;
    return RiprovaApertura(kTitoloApertura, testo);
}

// Joins the word and the index with nothing between them, so a caller that wants a space ends the
// word with one: field 7 gives "VORKAN - ERRORE N. 7".
QString titoloErrore(const char* parola, int indice) { return QLatin1String(parola) + QString::number(indice); }

// Describes fields 1 to 9 to the engine: 1 to 3 are description lines, 4 and 5 the rates, 6 to 9
// the certificate codes. The returned table keeps references into valori, so that array must
// outlive the engine; the class declares valori_ before motore_, which destroys the engine first.
vk::fields::FieldTable tabellaCampi(std::array<QString, 10>& valori) {
    using vk::fields::Field;
    using vk::fields::KeyClass;
    // The index is captured by value because each pair of accessors runs long after the loop that
    // made it has ended; only the array is held by reference.
    auto valore = [&valori](int i) {
        return vk::fields::textWith([&valori, i] { return valori[size_t(i)]; }, [&valori, i](const QString& t) { valori[size_t(i)] = t; });
    };
    // The description lines and the certificates are as wide as their columns.
    auto larghezza = [](const char* colonna) { return schema::colonna(QStringLiteral("TARIC"), QLatin1String(colonna)).larghezza; };
    const char* const descrizioni[] = {"Descrizione", "DESCRIZIONE2", "DESCRIZIONE3"};
    // Column names in field order: field 6 takes entry 0, field 9 entry 3. Reordering them would
    // give a field the width of another column, while onLoad and accetta would still use the old
    // order.
    const char* const certificati[] = {"DOCUM1S", "DOCUM1N", "DOCUM2S", "DOCUM2N"};
    vk::fields::FieldTable t;
    for (int i = 1; i <= 3; ++i)
        t.push_back(Field(i, QStringLiteral("31"), valore(i), larghezza(descrizioni[i - 1]), KeyClass::Upper));
    // The rates have fixed widths, 5 and 10 characters, instead of taking them from the schema as
    // the text fields do.
    t.push_back(Field(4, QStringLiteral("IVA"), valore(4), 5, KeyClass::Upper).right());
    t.push_back(Field(5, QStringLiteral("DAZIO"), valore(5), 10, KeyClass::Upper).right());
    for (int i = 6; i <= 9; ++i)
        t.push_back(Field(i, QStringLiteral("44"), valore(i), larghezza(certificati[i - 6]), KeyClass::Upper).own());
    return t;
}

}  // namespace

// The order matters: the control arrays are filled first, then the engine is made, and disponi
// comes last because it dereferences those pointers and reaches the text boxes through motore_.
AggTaric::AggTaric() : Form(QStringLiteral("AggTaric")) {
    setCaption(QStringLiteral("VARIAZIONE TARIFFA DOGANALE"));
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setBackColor(kVerdeChiaro);
    setClientSize(8400, 6825);
    for (int i = 0; i < 4; ++i) Cmdv[size_t(i)] = &add<CommandButton>(QStringLiteral("Cmdv"), i);
    for (int i = 0; i < 2; ++i) DTPicker1[size_t(i)] = &add<DateField>(QStringLiteral("DTPicker1"), i, &FrameValidita);
    for (int i = 0; i < 2; ++i) cmdLista[size_t(i)] = &add<CommandButton>(QStringLiteral("cmdLista"), i, &Picture1);

    vk::fields::FormEngine::Screen schermo;
    schermo.gotFocus = [this](int i) {
        // While a button press or a message box is under way, focus changes do not count as
        // entering a field, so campoCorrente_ keeps the field the operator was working in.
        if (pulsantePremuto_) return;
        indiceErrore_ = 0;
        campoCorrente_ = i;
    };
    schermo.check = [this](int i) { return controllaCampo(i); };
    schermo.lookup = [this](int i) { ricerca(i); };
    vk::fields::FormEngine::Options opzioni;
    opzioni.arrayName = QStringLiteral("Btxt");
    opzioni.advanceWhenFull = true;
    motore_ = std::make_unique<vk::fields::FormEngine>(*this, tabellaCampi(valori_), std::move(schermo), opzioni);
    disponi();
}

// Defined here, where recordset.h is included: the header only forward-declares Recordset, and
// unique_ptr needs the complete type to delete it.
AggTaric::~AggTaric() = default;

// Read from the shared settings at each call, not stored at load: the flow must stay the same
// while the form is open, or codice() and the row written would follow different rules.
bool AggTaric::esportazione() const { return stato::impostazioni.TipoFlusso == QLatin1String("E"); }

void AggTaric::disponi() {
    Lcod.setCaption(QStringLiteral("Codice")).move(120, 165, 900, 255);
    Cod1.setMaxLength(8);
    Cod1.setFont(fixedFont(9.75, true));
    Cod1.move(1080, 120, 1300, 360);
    Cod2.setMaxLength(2);
    Cod2.setFont(fixedFont(9.75, true));
    Cod2.move(2400, 120, 480, 360);
    const char* const didascalie[] = {"&USCITA", "&ACCETTA", "&CANCELLA", "CONSULTA &WEB"};
    // These arrays and the captions run in the order of the enum Pulsante, so index 1 is Accetta
    // at 3480. A button added to the enum needs an entry in each of them.
    const int sinistra[] = {6600, 3480, 5040, 6600};
    const int alto[] = {120, 120, 120, 540};
    for (int i = 0; i < 4; ++i) {
        Cmdv[size_t(i)]->setCaption(QLatin1String(didascalie[i]));
        Cmdv[size_t(i)]->move(sinistra[i], alto[i], 1500, 375);
        // The raised flag makes controllaCampo accept the field being left without looking it up,
        // so a wrong certificate does not stop the operator from reaching a button with the mouse.
        Cmdv[size_t(i)]->onMouseDown = [this](int, int, int, int) { pulsantePremuto_ = true; };
    }
    Cmdv[Uscita]->setBackColor(kGrigioUscita);
    Cmdv[Web]->setBackColor(kArancioWeb);
    Cmdv[Uscita]->onClick = [this] {
        // Tells the caller that nothing was saved or deleted. It is set before unload, since the
        // caller reads it once the form has gone.
        stato::esiti.TaricCambiata = false;
        pulsantePremuto_ = true;
        unload();
    };
    Cmdv[Accetta]->onClick = [this] { accetta(); };
    Cmdv[Cancella]->onClick = [this] { cancella(); };
    Cmdv[Web]->onClick = [this] { consultaWeb(); };

    LRiq31.setCaption(QStringLiteral("Riq. 31")).move(120, 1050, 900, 255);
    for (int i = 1; i <= 3; ++i) {
        Btxt(i).setFont(fixedFont());
        // Rows stand 390 twips apart, at 960, 1350 and 1740, and each box is 43 * 120 + 240 = 5400
        // wide.
        Btxt(i).move(1080, 960 + (i - 1) * 390, 43 * 120 + 240, 360);
    }
    LUnita.setCaption(QString::fromUtf8("II Unità")).move(120, 2175, 900, 255);
    cmbIIuni.setStyle(vbComboDropdownList);
    cmbIIuni.move(1080, 2130, 3600, 360);
    // The two rates with the "%" after their fields: labels of their own,
    // since a caption spaced out around a field lands under it in another face.
    LIva.setCaption(QStringLiteral("IVA")).move(4800, 2175, 540, 255);
    Btxt(4).move(5400, 2130, 720, 360);
    LDazio.setCaption(QStringLiteral("DAZIO")).move(120, 2610, 900, 255);
    Btxt(5).move(1080, 2565, 1440, 360);
    // Each sign is placed from its field's own position, so the fields must be moved first: the
    // VAT box at 5400, 720 wide, puts its sign at 6180.
    for (const TextBox* aliquota : {&Btxt(4), &Btxt(5)})
        add<Label>(QStringLiteral("LPercento"), aliquota == &Btxt(4) ? 0 : 1)
            .setCaption(QStringLiteral("%"))
            .move(aliquota->left() + aliquota->width() + 60, aliquota->top() + 45, 240, 255);

    FrameDocumenti.setCaption(QStringLiteral("Crtificati/Documenti")).move(120, 3030, 4560, 1080);
    for (int riga = 0; riga < 2; ++riga) {
        // "Codice" before the first field of the pair, "oppure" between the two.
        add<Label>(QStringLiteral("LDocumenti"), riga, &FrameDocumenti).setCaption(QStringLiteral("Codice")).move(120, 300 + riga * 390, 720, 255);
        add<Label>(QStringLiteral("LOppure"), riga, &FrameDocumenti).setCaption(QStringLiteral("oppure")).move(1860, 300 + riga * 390, 780, 255);
        for (int colonna = 0; colonna < 2; ++colonna) {
            // Maps the two by two grid to fields 6 to 9: the second row's first column gives 6 + 2
            // + 0 = 8, the start of the second pair.
            TextBox& t = Btxt(6 + riga * 2 + colonna);
            t.setContainer(&FrameDocumenti);
            t.setFont(fixedFont());
            t.move(900 + colonna * 1800, 255 + riga * 390, 840, 360);
        }
    }
    FrameValidita.setCaption(QString::fromUtf8("Validità")).move(4800, 3030, 3360, 1080);
    const char* const date[] = {"Dal", "Al"};
    for (int i = 0; i < 2; ++i) {
        add<Label>(QStringLiteral("LValidita"), i, &FrameValidita).setCaption(QLatin1String(date[i])).move(120, 300 + i * 390, 480, 255);
        DTPicker1[size_t(i)]->move(720, 255 + i * 390, 1800, 360);
        // Not set for a new code: both show the first day the table knows.
        DTPicker1[size_t(i)]->setValue(i == 0 ? QDate(2007, 1, 1) : QDate(2099, 12, 31));
    }

    Command1.setCaption(QStringLiteral("&MENZIONI")).move(120, 4200, 1500, 375);
    Command1.onClick = [this] { mostraMenzioni(); };
    // The mention label has its own highlight colour from the settings, and its caption is the
    // value itself: accetta reads the mention to store from there.
    LbMenzioni.setBackColor(stato::impostazioni.ColoriEvidenza[0]);
    LbMenzioni.setFont(fixedFont(9.75, true));
    LbMenzioni.move(1740, 4230, 1700, 315);
    LbMenzioni.onClick = [this] { apriElencoMenzioni(); };

    FrameFiscali.setCaption(QStringLiteral("Dati Fiscali")).move(120, 4680, 8040, 1980);
    const char* const fiscali[] = {"Unita' supplementare", "IVA", "Dazio"};
    Label* valoriFiscali[] = {&lbIIuni, &lbIVA, &lbDazio};
    for (int i = 0; i < 3; ++i) {
        add<Label>(QStringLiteral("LFiscali"), i, &FrameFiscali).setCaption(QLatin1String(fiscali[i])).move(120, 270 + i * 300, 1900, 255);
        valoriFiscali[i]->setBackColor(kBianco);
        // The duty gets a double height, 510, because its text wraps; the other two are single
        // lines. The box below is placed from this height, at 855 + 510 + 45 = 1410.
        valoriFiscali[i]->move(2040, 255 + i * 300, 5880, i == 2 ? 510 : 255);
    }
    lbDazio.setWordWrap(true);
    RichTextBox1.setMultiLine(true);
    RichTextBox1.setLocked(true);
    RichTextBox1.setFont(fixedFont());
    // Below the duty's two lines, which it would otherwise half cover.
    RichTextBox1.move(120, lbDazio.top() + lbDazio.height() + 45, 7800, 480);

    Picture1.setVisible(false);
    List1.setFont(fixedFont());
    List1.onDblClick = [this] { abbinaMenzione(); };
    cmdLista[0]->setCaption(QStringLiteral("&CANCELLA"));
    cmdLista[0]->onClick = [this] {
        // Unbinds the mention on the form only; the row keeps its old one until accetta writes the
        // caption.
        LbMenzioni.setCaption(QString());
        chiudiElencoMenzioni();
    };
    cmdLista[1]->setCaption(QStringLiteral("&USCITA"));
    cmdLista[1]->onClick = [this] { chiudiElencoMenzioni(); };

    // The tab order follows the screen, not the field numbers alone: the unit list comes between
    // the third description line and the VAT rate.
    std::vector<Control*> ordine{&Btxt(1), &Btxt(2), &Btxt(3), &cmbIIuni};
    for (int i = 4; i <= 9; ++i) ordine.push_back(&Btxt(i));
    for (Control* c : std::initializer_list<Control*>{Cmdv[Accetta], Cmdv[Cancella], Cmdv[Uscita], &RichTextBox1, &Command1, &List1,
                                                     cmdLista[0], cmdLista[1], Cmdv[Web], DTPicker1[0], DTPicker1[1]})
        ordine.push_back(c);
    // Each call brings its control to the front: the last one called comes first.
    for (auto it = ordine.rbegin(); it != ordine.rend(); ++it) setTabOrder({*it});
}

// Loads in dependent steps: database, units, code boxes, table, row, then the controls. Any step
// given up leaves indiceErrore_ at 1 and returns before the next, and MostraAggTaric and
// onActivate then close the form.
void AggTaric::onLoad() {
    PosizionaForm(*this, nullptr, 900);
    setKeyPreview(true);
    pulsantePremuto_ = false;
    Picture1.setVisible(false);
    indiceErrore_ = 0;
    campoCorrente_ = 0;
    // A step that cannot read is told with Retry and Cancel; Cancel ends the
    // load, and the form closes at its activation: a row that was not read
    // is never shown as a new code, nor a unit list that was not read as no
    // units, for a save to write over the row.
    const auto nonLetta = [](const QString& cosa) {
        return [cosa](const vk::db::DbError& e) { return riprovaCaricamento(TestoLetturaNonRiuscita(cosa, e)); };
    };
    // The || stops at the first step given up, so the units are read only from a database that did
    // open.
    if (!RipetiSeRiprova([&] { db_ = stato::archivi.WsModelli().openDatabase(stato::impostazioni.PercorsoTabDog); },
                         [](const vk::db::DbError& e) { return riprovaCaricamento(ConAvvisoOccupato(e)); }) ||
        !RipetiSeRiprova([&] { PopolaIIUni(); }, nonLetta(QStringLiteral("UNITA' SUPPLEMENTARI NON LETTE")))) {
        indiceErrore_ = 1;
        return;
    }
    // A short code is completed with zeros as the look-up completes it, so
    // that the row loaded is the row written and deleted.
    const QString chiave = ChiaveTariffa(stato::esiti.RecTaric.CODICE);
    Cod1.setText(chiave.left(8));
    // The export flow works on eight digits and fixes the last two at "00". The box is then hidden
    // but keeps its text, because codice() joins both boxes: 12345678 is sought as 1234567800.
    Cod2.setText(esportazione() ? QStringLiteral("00") : chiave.mid(8, 2));
    Cod2.setVisible(!esportazione());
    Cod1.setEnabled(false);
    Cod2.setEnabled(false);
    ApriTaricT();
    if (indiceErrore_ > 0) return;
    TariffaCaricata caricata;
    if (!RipetiSeRiprova(
            [&] { caricata = CaricaTariffa(*taric_, Cod1.text(), Cod2.text(), esportazione(), stato::impostazioni.AliquotaIva); },
            nonLetta(QStringLiteral("TARIFFA DOGANALE NON LETTA")))) {
        indiceErrore_ = 1;
        return;
    }
    // The record stays in the shared results: the callers read the code left there.
    stato::esiti.RecTaric = std::move(caricata.rec);
    speciali_ = caricata.speciali;
    const bool trovata = caricata.trovata;
    inserimento_ = !trovata;
    const TipoRecTaric& r = stato::esiti.RecTaric;
    // For a code not found the pickers keep the dates given by disponi, 2007-01-01 and 2099-12-31.
    if (trovata) {
        DTPicker1[0]->setValue(DataDaSeriale(r.Inizio));
        DTPicker1[1]->setValue(DataDaSeriale(r.Scadenza));
    }
    setCaption(trovata ? QStringLiteral("VARIAZIONE TARIFFA DOGANALE") : QStringLiteral("INSERIMENTO TARIFFA DOGANALE"));
    MostraDatiFiscali();
    setBackColor(r.Usata.trimmed().isEmpty() ? kRosaChiaro : kVerdeChiaro);
    Btxt(1).setText(TogliSpaziDestra(r.Descrizione));
    Btxt(2).setText(TogliSpaziDestra(r.DESCRIZIONE2));
    Btxt(3).setText(TogliSpaziDestra(r.DESCRIZIONE3));
    // The stored unit is matched on the first two characters of each list entry, the same two that
    // accetta writes back. With no match the list stays unselected.
    cmbIIuni.setListIndex(-1);
    for (int i = 0; i < cmbIIuni.listCount(); ++i)
        if (cmbIIuni.list(i).left(2) == r.UNISUPPL.testo()) {
            cmbIIuni.setListIndex(i);
            break;
        }
    Btxt(4).setText(TestoNumeroSemplice(r.IVA));
    Btxt(5).setText(TestoNumeroSemplice(r.DAZIO));
    Btxt(6).setText(r.DOCUM1S.testo());
    Btxt(7).setText(r.DOCUM1N.testo());
    Btxt(8).setText(r.DOCUM2S.testo());
    Btxt(9).setText(r.DOCUM2N.testo());
    LbMenzioni.setCaption(r.SMENZIONIIM);
}

// Second guard for a failed load: whoever shows the form without testing indiceErrore() sees it
// close as soon as it is activated.
void AggTaric::onActivate() {
    if (indiceErrore_ > 0) unload();
}

// The table may be null when its opening was given up. It is closed before the database it was
// opened from.
void AggTaric::onUnload(bool&) {
    if (taric_) taric_->close();
    taric_.reset();
    db_.close();
}

void AggTaric::ApriTaricT() {
    for (;;) {
        // Failure is assumed before each attempt and withdrawn only after both the opening and the
        // index have succeeded, so leaving through Cancel needs no further step. The index must be
        // set because accetta and cancella seek by the full code.
        indiceErrore_ = 1;
        try {
            taric_ = db_.openTable(QStringLiteral("TARIC"));
            taric_->setIndex(QStringLiteral("primaria"));
            indiceErrore_ = 0;
            return;
        } catch (const vk::db::DbError& e) {
            taric_.reset();
            if (!riprovaCaricamento(ConAvvisoOccupato(e))) return;
        }
    }
}

void AggTaric::PopolaIIUni() {
    cmbIIuni.clear();
    cmbIIuni.addItems(ElencoUnitaSupplementari(db_));
}

// Fills the read-only panel. None of it is written back, so a description that cannot be read is
// reported and shown as empty, and the load goes on.
void AggTaric::MostraDatiFiscali() {
    if (const auto dati = LeggiDatiFiscali(db_, stato::esiti.RecTaric.CODICE)) {
        lbIIuni.setCaption(dati->Unita);
        lbIVA.setCaption(dati->Iva);
        lbDazio.setCaption(dati->Dazio);
    }
    QString testo;
    try {
        testo = TestoGerarchico(RigheDescrizioneTariffa(db_, stato::esiti.RecTaric.CODICE));
    } catch (const vk::db::DbError&) {
        vk::MsgBox(QStringLiteral("ERRORE IN APERTURA DESCRIZIONI TARIC"), vk::vbOKOnly);
    }
    RichTextBox1.setText(testo);
}

// Returns true when the focus may leave the field. Only a filled certificate field, 6 to 9, is
// looked up; the description lines, the rates and empty fields pass.
bool AggTaric::controllaCampo(int campo) {
    // The flag is used up by one check, so the next field left is checked again.
    if (pulsantePremuto_) {
        pulsantePremuto_ = false;
        return true;
    }
    // Covers a failed load, and also a check that starts while another is still running: the index
    // is set to the field before the lookup and its message boxes.
    if (indiceErrore_ > 0) return true;
    const QString testo = Btxt(campo).text().trimmed();
    if (testo.isEmpty() || campo < 6) {
        indiceErrore_ = 0;
        return true;
    }
    indiceErrore_ = campo;
    QString descrizione;
    bool annullata = false;
    if (const auto documento = CercaConRiprova(kCertificati, testo, &annullata)) descrizione = documento->descrizione;
    ChiudiTabDoganale();
    // The table not read: its box has said why; the field keeps the focus,
    // not called wrong, and its next leaving checks it again.
    if (annullata) {
        indiceErrore_ = 0;
        return false;
    }
    // A certificate found with a blank description is refused like one that is not in the table.
    if (!descrizione.trimmed().isEmpty()) {
        indiceErrore_ = 0;
        return true;
    }
    // Raised around the message box so that the focus changes it causes do not alter
    // campoCorrente_; lowered afterwards so that normal checking resumes.
    pulsantePremuto_ = true;
    stato::messaggi.TestoMessaggio = QStringLiteral("DOCUMENTO/CERTIFICATO INESISTENTE");
    stato::messaggi.RispostaMsg =
        int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbOKOnly | vk::vbCritical, titoloErrore("VORKAN - ERRORE N. ", campo)));
    pulsantePremuto_ = false;
    // The field keeps the focus, as entering it again would: its next
    // leaving checks it again.
    indiceErrore_ = 0;
    return false;
}

// Hands the field's text to the shared lookup and takes back whatever code is there when it ends.
// The flag keeps the check and the focus tracking quiet while the lookup has the focus.
void AggTaric::ricerca(int campo) {
    pulsantePremuto_ = true;
    stato::ricerca.TabellaCorrente = kCertificati;
    stato::ricerca.CodiceRicerca = Btxt(campo).text().trimmed();
    stato::ricerca.DescrizioneRicerca.clear();
    RicercaTabella();
    Btxt(campo).setText(stato::ricerca.CodiceRicerca);
    pulsantePremuto_ = false;
}

// Steps through the fields as a ring: forward from 9 goes to 1, back from 1 goes to 9.
void AggTaric::muovi(bool avanti) {
    if (avanti) campoCorrente_ = campoCorrente_ >= kUltimoCampo ? kPrimoCampo : campoCorrente_ + 1;
    // With no field entered yet (or after the mention label) Up goes to the last one.
    else campoCorrente_ = campoCorrente_ <= kPrimoCampo ? kUltimoCampo : campoCorrente_ - 1;
    // Cleared before the focus moves, because a nonzero index would let the field being left pass
    // without a check.
    indiceErrore_ = 0;
    Btxt(campoCorrente_).setFocus();
}

void AggTaric::onKeyDown(int& keyCode, int shift) {
    // While the mention list covers the form, F2 and Enter belong to it and must be taken before
    // the general keys, or Enter would move between the fields underneath.
    if (Picture1.visible()) {
        if (keyCode == vbKeyF2) {
            keyCode = 0;
            chiudiElencoMenzioni();
            return;
        }
        if (keyCode == vbKeyReturn) {
            keyCode = 0;
            abbinaMenzione();
            return;
        }
    }
    keyCode = TastiForm(keyCode, shift, *this);
    Control* attivo = activeControl();
    switch (keyCode) {
    case vbKeyF4:
        keyCode = 0;
        // With no field entered the index is 0, and the first test keeps the engine from being
        // asked about it.
        if (campoCorrente_ >= kPrimoCampo && motore_->isLookup(campoCorrente_)) ricerca(campoCorrente_);
        return;
    case vbKeyReturn:
        // Enter on a button presses it.
        if (attivo && attivo->kind() == Kind::CommandButton) return;
        keyCode = 0;
        // Enter on field 9 goes to the ACCETTA button instead of wrapping to field 1; a second
        // Enter then presses it. The Down arrow does wrap.
        if (campoCorrente_ == kUltimoCampo) {
            Cmdv[Accetta]->setFocus();
            return;
        }
        muovi(true);
        return;
    case vbKeyDown:
    case vbKeyUp:
        // The direction is taken from keyCode before it is zeroed to swallow the key.
        muovi(keyCode == vbKeyDown);
        keyCode = 0;
        return;
    default: return;
    }
}

// Enter is swallowed except on a button, as in onKeyDown. Other characters go to the engine when
// the active control is one of its fields, and through Maiuscolo otherwise.
void AggTaric::onKeyPress(int& keyAscii) {
    Control* attivo = activeControl();
    if (keyAscii == 13) {
        if (!attivo || attivo->kind() != Kind::CommandButton) keyAscii = 0;
        return;
    }
    if (motore_->fieldOf(attivo) >= 0) {
        motore_->keyPress(keyAscii);
        return;
    }
    Maiuscolo(keyAscii);
}

// Saves in one transaction: seek the code, open a new or an existing record, write the values,
// update, commit. Each early exit after the transaction has begun rolls it back or comes from the
// failed commit, and the form closes only on success.
void AggTaric::accetta() {
    stato::esiti.TaricCambiata = true;
    pulsantePremuto_ = false;
    auto& ws = stato::archivi.WsModelli();
    const auto erroreAggiornamento = [](const vk::db::DbError& e) {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(
            TestoErroreScrittura(QStringLiteral("ERRORE AGGIORNAMENTO"), kContesto, e.number(), e.description()),
            vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE UPDATE")));
    };
    // Every failure below is told and leaves the form open with what was
    // typed, for ACCETTA again once the cause is gone.
    std::optional<vk::db::Transaction> transazione;
    try {
        transazione.emplace(ws, std::initializer_list<vk::db::Database>{db_});
    } catch (const vk::db::DbError& e) {
        erroreAggiornamento(e);
        return;
    }
    bool nuova = false;
    try {
        taric_->seek(QStringLiteral("="), {codice()});
        // The table is asked again because it may have changed since the load. A row that was
        // loaded but has since gone is therefore inserted anew.
        nuova = taric_->noMatch();
        // A code shown as new that a row holds now: refused, never written over.
        if (!nuova && inserimento_) throw vk::db::duplicateKey();
    } catch (const vk::db::DbError& e) {
        transazione->rollback();
        erroreAggiornamento(e);
        return;
    }
    int errore = 0;
    if (nuova) {
        if (Btxt(1).text().trimmed().isEmpty() && Btxt(2).text().trimmed().isEmpty() && Btxt(3).text().trimmed().isEmpty()) {
            // Rolled back before the box appears, so that the transaction does not stay open while
            // the operator reads it. The description is required only for a new row.
            transazione->rollback();
            vk::MsgBox(QStringLiteral("INDICARE LA DESCRIZIONE DELLA TARIFFA"), vk::vbOKOnly);
            Btxt(1).setFocus();
            return;
        }
        errore = NuovoRecord(*taric_, kContesto);
    } else {
        errore = ModificaRecord(*taric_, kContesto);
    }
    if (errore != 0) {
        transazione->rollback();
        return;
    }
    // The shared record takes the values once they are stored.
    TipoRecTaric r = stato::esiti.RecTaric;
    r.Descrizione = RigaDescrizioneTariffa(Btxt(1).text());
    r.DESCRIZIONE2 = RigaDescrizioneTariffa(Btxt(2).text());
    r.DESCRIZIONE3 = RigaDescrizioneTariffa(Btxt(3).text());
    r.UNISUPPL = cmbIIuni.listIndex() >= 0 ? cmbIIuni.list(cmbIIuni.listIndex()).left(2) : QString();
    // The special-rate marks come from the load and are passed along with the typed number,
    // because the number alone does not carry them.
    r.IVA = AliquotaDaScrivere(NullNumero(Btxt(4).text()), speciali_.IvaSpeciale);
    r.DAZIO = AliquotaDaScrivere(NullNumero(Btxt(5).text()), speciali_.DazioSpeciale);
    r.SMENZIONIIM = LbMenzioni.caption();
    r.Inizio = SerialeDaData(DTPicker1[0]->value());
    r.Scadenza = SerialeDaData(DTPicker1[1]->value());
    try {
        // The certificates go in field order, 6 to 9. The full code is supplied only for a new
        // row; an existing row is already identified by the seek.
        ScriviTariffa(*taric_, r, {Btxt(6).text(), Btxt(7).text(), Btxt(8).text(), Btxt(9).text()}, esportazione(),
                      nuova ? codice() : QString());
    } catch (const vk::db::DbError& e) {
        // A column that refuses its value: the pending row is dropped and
        // reported as a failed update.
        taric_->cancelUpdate();
        erroreAggiornamento(e);
        errore = e.number();
    }
    if (errore == 0) errore = AggiornaRecord(*taric_, kContesto);
    if (errore != 0) {
        transazione->rollback();
        return;
    }
    // A commit that fails returns here with the form open and the shared record untouched; the
    // record is replaced only after this point.
    if (ConfermaTransazione(*transazione, kContesto) != 0) return;
    stato::esiti.RecTaric = std::move(r);
    unload();
}

void AggTaric::cancella() {
    stato::esiti.TaricCambiata = true;
    pulsantePremuto_ = false;
    stato::messaggi.TestoMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA TARIFFA");
    // The second button, No, is the default, so a stray Enter does not delete the row.
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2,
                                                     titoloErrore("VORKAN - ELIMINAZIONE", indiceErrore_)));
    if (stato::messaggi.RispostaMsg == vk::vbYes) {
        // A row that could not be sought is not gone: told, and the form
        // stays with what was typed.
        bool trovata = false;
        if (!RipetiSeRiprova(
                [&] {
                    // The seek also positions the table on the row that CancellaRecord then
                    // deletes, so nothing may move the table between the two.
                    taric_->seek(QStringLiteral("="), {codice()});
                    trovata = !taric_->noMatch();
                },
                [](const vk::db::DbError& e) { return RiprovaApertura(QStringLiteral("VORKAN: ERRORE DELETE"), e); }))
            return;
        // A row already gone needs no deletion, and the form closes as it does after one.
        if (trovata) {
            stato::messaggi.RispostaMsg =
                CancellaRecord(*taric_, QStringLiteral("NON CANCELLO ") + Cod1.text() + (esportazione() ? QString() : Cod2.text()));
            // Refused: its box has said why, and the form stays.
            if (stato::messaggi.RispostaMsg != 0) return;
        }
    }
    unload();
}

void AggTaric::consultaWeb() {
    setClipboardText(codice());
    // The page is opened with the code on the clipboard, for the operator to
    // paste; the form stays open whatever the browser does.
    ConsultazioneTariffaWeb();
}

void AggTaric::mostraMenzioni() {
    // The code travels to the mentions screen through the shared search fields. They are cleared
    // afterwards so that the next lookup does not start from this code.
    stato::ricerca.CodiceRicerca = codice();
    stato::ricerca.DescrizioneRicerca.clear();
    MostraMenzioni();
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
}

// Reads the list before anything is shown, then lays the pop-up over the whole form and sizes its
// buttons by whether a mention is bound.
void AggTaric::apriElencoMenzioni() {
    List1.clear();
    QStringList righe;
    // Mentions that cannot be read are asked about as the table that would
    // not open; after Cancel no pop-up, and the mentions stay as they are.
    if (!RipetiSeRiprova([&] { righe = ElencoMenzioniTariffa(stato::archivi.DbModelli); },
                         [](const vk::db::DbError& e) { return RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA MENZIONI"), e); }))
        return;
    // No field is current while the list is open; F4 then finds none to look up.
    campoCorrente_ = 0;
    List1.addItems(righe);
    const int w = scaleWidth() - 10;
    const int h = scaleHeight() - 10;
    Picture1.move(0, 0, scaleWidth(), scaleHeight());
    List1.move(0, 0, w, h - 260);
    // The buttons start from the height the list reports after being moved. If it keeps the h -
    // 260 asked for, they get (h - 50) - (h - 250) = 200; the max stops a taller list from giving
    // a negative height.
    const int y = List1.height() + 10;
    const int alto = std::max(0, h - 50 - y);
    // With no mention bound there is nothing to undo, so the exit button takes the full width;
    // otherwise the two share the row.
    if (LbMenzioni.caption().trimmed().isEmpty()) {
        cmdLista[1]->move(0, y, w, alto);
        cmdLista[0]->setVisible(false);
    } else {
        cmdLista[0]->setCaption(QStringLiteral("&DISABBINA  '") + LbMenzioni.caption().trimmed() + QLatin1Char('\''));
        cmdLista[0]->move(0, y, w / 2 - 10, alto);
        cmdLista[0]->setVisible(true);
        cmdLista[1]->move(w / 2 - 25, y, w / 2 - 10, alto);
    }
    Picture1.setVisible(true);
    List1.setFocus();
    // Selecting the first row lets Enter bind a mention at once.
    if (List1.listCount() > 0) List1.setListIndex(0);
}

// Takes the first ten characters of the selected row as the mention, or the blank from the
// settings when no row is selected. Like unbinding, it changes only the label until ACCETTA.
void AggTaric::abbinaMenzione() {
    LbMenzioni.setCaption(stato::impostazioni.Spazio);
    if (List1.listIndex() >= 0) LbMenzioni.setCaption(List1.list(List1.listIndex()).left(10));
    chiudiElencoMenzioni();
}

void AggTaric::chiudiElencoMenzioni() {
    // Hidden before the focus moves, so that onKeyDown goes back to treating keys as field keys.
    Picture1.setVisible(false);
    // Back to the fields, from the first one.
    Btxt(kPrimoCampo).setFocus();
}

// Loads before showing, so a failed load never appears on screen; unload then lets onUnload close
// what had been opened. The form is local and is gone when this returns, leaving its results in
// stato::esiti.
void MostraAggTaric() {
    AggTaric f;
    if (!f.load()) return;
    if (f.indiceErrore() == 0) f.showModal();
    else f.unload();
}

// Other screens call the maintenance through this pointer, so it must be set before any of them
// uses it.
void InstallaAggTaric() { stato::schermi.MostraManutenzioneTariffa = MostraAggTaric; }
