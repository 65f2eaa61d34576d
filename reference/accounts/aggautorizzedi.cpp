/*
 * Maintains the rows of TabellaAutorizzEDI for the current company: a description handed to
 * ManutenzioneTabella sets up the key, fields and texts, and the methods here handle what the
 * description leaves open. mostraAltri fills the expiry date, the reference counters and the EDI
 * file progressives from the row, and scriviAltri writes them back. The counters can be advanced
 * by a print while the form is open, so the numbers shown are remembered and compared at writing.
 * Refused numbers gather in rifiuti_ until dopoConferma tells the operator.
 */
#include "reference/accounts/aggautorizzedi.h"

#include "common/check_characters.h"
#include "common/date_parts.h"
#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/autorizzazioni_edi.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

#include <QDate>
#include <algorithm>

using namespace vk::ui;
using vk::fields::KeyClass;

namespace {

const QString kSuggerimentoConsulta = QStringLiteral(" F2=Uscita,      F4=Ricerca");
const QString kSuggerimentoCampo = QStringLiteral(" F2=Uscita");
const QString kBolle = QStringLiteral("Ultimo riferimento Bolle");
const QString kExport = QStringLiteral("Ultimo riferimento:   Export");
constexpr int kRigaLista = 305;  // twips a line of the code list takes

// The EDI file kinds, in the order of their rows: the suffix of their
// columns and their first field (month, day, progressive, lowest progressive).
struct TipoFileEdi {
    const char* tipo;
    int campo;
};
// Each kind owns four consecutive field numbers: T has 10 to 13, R 14 to 17, I 18 to 21. The code
// reaches them by adding 0 to 3 to the first, so a new kind needs four free numbers. The letter
// completes the column names, as in DskDataT, DskPrgT and DskMinT.
constexpr TipoFileEdi kFileEdi[] = {{"T", 10}, {"R", 14}, {"I", 18}};

// Such a field names its table column, unlike one made by proprio, which leaves the column empty
// and so needs its lines in mostraAltri and scriviAltri.
CampoManutenzione testo(int n, const char* colonna, const char* etichetta, Cella cella) {
    return {.numero = n, .colonna = QLatin1String(colonna), .etichetta = QLatin1String(etichetta), .cella = cella};
}

// A field the form shows and writes itself, in a frame or not.
CampoManutenzione proprio(int n, const char* etichetta, int lunghezza, KeyClass classe, int riga = 0, const char* riquadro = "") {
    return {.numero = n, .etichetta = QLatin1String(etichetta), .lunghezza = lunghezza, .classe = classe,
            .cella = Cella{.colonna = 1, .riga = riga}, .riquadro = QLatin1String(riquadro)};
}

DescrizioneTabella descrizioneAutorizzazioni() {
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("AggAutorizzEDI");
    d.tabella = QStringLiteral("TabellaAutorizzEDI");
    // A function rather than a value: the company is read when the key is needed, not when the
    // description is built.
    d.chiaveFissa = {.colonna = QStringLiteral("Ditta"), .valore = [] { return stato::impostazioni.DittaCorrente; }};
    // Enter moves down in every field, the last one too.
    d.invioComeGiu = true;
    d.griglia = {.sinistra = 120, .alto = 570, .colonna = 1740, .riga = 420};
    // The rows given here are a first placing; disponi sets the heights and moves the second frame
    // under the first.
    d.riquadri = {{.nome = QStringLiteral("Frame1"), .indice = 0, .didascalia = QStringLiteral("Numero Pratica  (Riferimento Riq. 7)"),
                   .cella = {.colonna = 0, .riga = 5, .colonne = 4, .righe = 3}},
                  {.nome = QStringLiteral("Frame1"), .indice = 1, .didascalia = QStringLiteral("Progressivo file EDI"),
                   .cella = {.colonna = 0, .riga = 8, .colonne = 4, .righe = 4}}};
    d.campi = {testo(1, "Descrizione", "Descrizione", {.colonna = 1, .riga = 0}),
               testo(2, "PiCf", "P.IVA/Cod. Fisc.", {.colonna = 1, .riga = 1}),
               proprio(3, "Progressivo Sede", 3, KeyClass::Digits, 2),
               testo(4, "UtenteFTP", "Utente servizi rete", {.colonna = 1, .riga = 3}),
               proprio(5, "Scadenza", 2, KeyClass::Digits, 4),
               proprio(6, "", 2, KeyClass::Digits, 4),
               proprio(7, "", 4, KeyClass::Digits, 4),
               proprio(8, "", 6, KeyClass::Digits, 1, "Frame1(0)"),
               proprio(9, "", 6, KeyClass::Digits, 2, "Frame1(0)")};
    // Month and day accept digits, the two progressives upper-case text. All four stay on row 0
    // because disponi gives them their places.
    for (const TipoFileEdi& k : kFileEdi) {
        d.campi.push_back(proprio(k.campo, "", 2, KeyClass::Digits, 0, "Frame1(1)"));
        d.campi.push_back(proprio(k.campo + 1, "", 2, KeyClass::Digits, 0, "Frame1(1)"));
        d.campi.push_back(proprio(k.campo + 2, "", 2, KeyClass::Upper, 0, "Frame1(1)"));
        d.campi.push_back(proprio(k.campo + 3, "", 2, KeyClass::Upper, 0, "Frame1(1)"));
    }
    // N keeps separate import and export counters, S one counter for both; contatoriSeparati reads
    // this choice from the first character. The box comes after field 7 in the tab order, ahead of
    // the counters it governs.
    d.combo = {{.nome = QStringLiteral("Combo1"),
                .etichetta = QStringLiteral("Unico per Import ed Export"),
                .colonna = QStringLiteral("unico"),
                .voci = {{QStringLiteral("N"), QString()}, {QStringLiteral("S"), QString()}},
                .valore = ValoreCombo::PrimoCarattere,
                .predefinita = 1,
                .cella = {.colonna = 1, .riga = 0},
                .riquadro = QStringLiteral("Frame1(0)"),
                .larghezza = 615,
                .tabDopoCampo = 7}};
    d.titoloIniziale = QStringLiteral("VARIAZIONE AUTORIZZAZIONI DOGANALI");
    d.titoloConsulta = QStringLiteral("GESTIONE AUTORIZZAZIONI DOGANALI");
    d.titoloInserimento = QStringLiteral("INSERIMENTO AUTORIZZAZIONI DOGANALI");
    d.titoloVariazione = QStringLiteral("VARIAZIONE AUTORIZZAZIONI EDI");
    d.codiceVuoto = QStringLiteral("INDICARE UN CODICE AUTORIZZAZIONE DOGANALE");
    d.domandaInserimento = QStringLiteral("AUTORIZZAZIONE DOGANALE INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'AUTORIZZAZIONE");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA AUTORIZZAZIONI");
    d.contestoAggiornamento = QStringLiteral("AUTORIZZAZIONE ");
    d.contestoConChiave = true;
    d.vuotoComeSpazio = false;
    d.listaCodici = true;
    d.larghezzaLista = 6;
    d.listaPrimaRiga = true;
    d.chiaveDalChiamante = true;
    d.larghezza = 7260;
    return d;
}

QString numero(int64_t n) { return QString::number(n); }

}  // namespace

// An empty result means that the code is accepted. Texts of up to 10 characters are refused before
// the check, since a partita IVA has 11 characters and a codice fiscale 16. From ControllaPivaCf
// an empty answer is a pass, "!" a missing value, and anything else is shown as the check digit.
QString ErrorePartitaIvaCodiceFiscale(const QString& testo) {
    const QString t = testo.trimmed();
    const QString errore = QStringLiteral("CF/PI ERRATO\n");
    if (t.size() <= 10) return errore;
    const QString esito = ControllaPivaCf(t);
    if (esito.isEmpty()) return QString();
    if (esito == QLatin1String("!")) return errore + QStringLiteral("DATO OBBLIGATORIO");
    return errore + QStringLiteral("CHECK-DIGIT = ") + esito;
}

AggAutorizzEDI::AggAutorizzEDI() : ManutenzioneTabella(descrizioneAutorizzazioni()), Combo1(combo()) {
    // The layout needs the controls that the base constructor has made, so it comes first in the
    // body.
    disponi();
    Combo1.onLostFocus = [this] { sceltaContatori(); };
    // The hints of the status bar: F2 leaves from anywhere, F4 looks up only in the browse state.
    auto entra = Cod1.onGotFocus;
    // The handler already installed is copied and called first, so what the base class does on
    // focus is kept. It is called without a test, which relies on the base having set one; the
    // same holds for the two handlers wrapped below.
    Cod1.onGotFocus = [this, entra] {
        entra();
        StatusBar1.setPanelText(1, kSuggerimentoConsulta);
    };
    auto esce = Cod1.onLostFocus;
    Cod1.onLostFocus = [this, esce] {
        esce();
        // The look-up hint stays when the focus leaves the code while the code is still enabled
        // and the list is visible; otherwise the shorter hint replaces it.
        if (!Cod1.enabled() || !List1.visible()) StatusBar1.setPanelText(1, kSuggerimentoCampo);
    };
    // The code list takes the lines it holds, as far as the form reaches;
    // more lines than that scroll.
    auto lista = List1.onGotFocus;
    List1.onGotFocus = [this, lista] {
        // Three codes ask for 4 * 305 = 1220 twips, and an empty list for one line of 305.
        // std::clamp needs its lower bound not above the upper one, so at least 305 twips must
        // remain between the list and the status bar.
        const int massimo = StatusBar1.top() - List1.top() - 60;
        List1.move(List1.left(), List1.top(), List1.width(), std::clamp((List1.listCount() + 1) * kRigaLista, kRigaLista, massimo));
        lista();
    };
    mostraContatori(false);
}

// Works from top to bottom, each block placed from the measured end of the one above: the first
// frame's height sets the second frame's top, and that frame's end sets the buttons, the status
// bar and the form's height. Changing the order would use positions that are not final yet.
void AggAutorizzEDI::disponi() {
    // Expiry: day, month and year side by side.
    TextBox& giorno = Btxt(5);
    Btxt(6).move(giorno.left() + 540, giorno.top(), 480, giorno.height());
    Btxt(7).move(giorno.left() + 1080, giorno.top(), 720, giorno.height());

    // The counters: the list box, then the one or two counters under their captions.
    Frame& pratica = riquadro(QStringLiteral("Frame1"), 0);
    const int xCampo = 2760;
    Combo1.move(xCampo, 270, 615, 360);
    if (Label* l = find<Label>(QStringLiteral("LCombo1"))) l->move(120, 315, 2580, 255);
    // Field 8 lands at 660 and field 9 at 1050, one and two steps of 390 under the list box.
    for (int i : {8, 9}) Btxt(i).move(xCampo, 270 + (i - 7) * 390, 960, 360);
    // The caption labels are put in the frame that holds fields 8 and 9, so their tops can be
    // taken from those fields. The extra 45 twips bring the label text level with the text in the
    // boxes.
    LbRifEx.setContainer(&pratica);
    LbRifEx.setCaption(QStringLiteral("Ultimo riferimento:    Export"));
    LbRifEx.move(120, Btxt(8).top() + 45, 2580, 255);
    LbRifIm.setContainer(&pratica);
    LbRifIm.setCaption(QStringLiteral("Import"));
    LbRifIm.setAlignment(vbRightJustify);
    LbRifIm.move(120, Btxt(9).top() + 45, 2580, 255);
    // Ends 150 twips under field 9: 1050 + 360 + 150 = 1560. The height does not change when the
    // import counter is hidden.
    pratica.move(pratica.left(), pratica.top(), pratica.width(), Btxt(9).top() + 360 + 150);

    // The EDI files: for each kind month, day, its name, its last and its lowest progressive.
    Frame& edi = riquadro(QStringLiteral("Frame1"), 1);
    edi.move(edi.left(), pratica.top() + pratica.height() + 120, edi.width(), edi.height());
    // The three rows stand at 510, 900 and 1290. The two captions at y0 + 435 = 945 therefore sit
    // beside the middle row, between the braces that span all three.
    const int y0 = 510;
    auto& mese = add<Label>(QStringLiteral("LblEdi"), 0, &edi);
    mese.setCaption(QStringLiteral("Ultimo del Mese/Giorno"));
    mese.move(120, y0 + 435, 2040, 255);
    auto& minimo = add<Label>(QStringLiteral("LblEdi"), 1, &edi);
    minimo.setCaption(QStringLiteral("minimo"));
    minimo.move(4740, y0 + 435, 720, 255);
    auto& graffa1 = add<Label>(QStringLiteral("LblEdi"), 2, &edi);
    auto& graffa2 = add<Label>(QStringLiteral("LblEdi"), 3, &edi);
    for (Label* g : {&graffa1, &graffa2}) g->setFont(Font{QStringLiteral("MS Sans Serif"), 36});
    graffa1.setCaption(QStringLiteral("{"));
    graffa1.move(2160, y0 - 90, 300, 1200);
    graffa2.setCaption(QStringLiteral("}"));
    graffa2.move(4440, y0 - 90, 300, 1200);
    for (int r = 0; r < 3; ++r) {
        const int campo = kFileEdi[r].campo, y = y0 + r * 390;
        Btxt(campo).move(2460, y, 480, 360);
        Btxt(campo + 1).move(3000, y, 480, 360);
        auto& nome = add<Label>(QStringLiteral("LblTipo"), r, &edi);
        nome.setCaption(QLatin1Char('.') + QLatin1String(kFileEdi[r].tipo));
        nome.move(3540, y + 45, 300, 255);
        Btxt(campo + 2).move(3900, y, 480, 360);
        Btxt(campo + 3).move(5520, y, 480, 360);
    }
    // Three rows of 390 from 510, plus 150 below, give a height of 1830, which the buttons then
    // start from.
    edi.move(edi.left(), edi.top(), edi.width(), y0 + 3 * 390 + 150);

    // The buttons and the status bar under the frames.
    const int y = edi.top() + edi.height() + 210;
    Conferma.move(Conferma.left(), y, Conferma.width(), Conferma.height());
    Elimina.move(Elimina.left(), y, Elimina.width(), Elimina.height());
    Uscita.move(Uscita.left(), y, Uscita.width(), Uscita.height());
    StatusBar1.move(0, y + 480, width(), StatusBar1.height());
    resize(width(), y + 480 + StatusBar1.height() + 480);
}

bool AggAutorizzEDI::contatoriSeparati() const { return Combo1.text().left(1) == QLatin1String("N"); }

// The visibility of field 9 is more than looks: controllaCampo skips its check and scriviAltri
// leaves the stored import counter alone while it is hidden. Calls that change the mode must go
// through here so that caption, label and field agree.
void AggAutorizzEDI::mostraContatori(bool separati) {
    LbRifEx.setCaption(separati ? kExport : kBolle);
    LbRifIm.setVisible(separati);
    Btxt(9).setVisible(separati);
}

// Runs when the choice box loses the focus. Going from S to N with field 9 blank fills in
// mostratoIm_, which is 0 after pulisciAltri; a number already typed stays.
void AggAutorizzEDI::sceltaContatori() {
    const bool separati = contatoriSeparati();
    // The import counter comes back as this row had it, unless the operator
    // has typed another one for this row meanwhile.
    if (separati && Btxt(9).text().trimmed().isEmpty()) Btxt(9).setText(numero(mostratoIm_));
    mostraContatori(separati);
}

void AggAutorizzEDI::campoEntrato(int) { StatusBar1.setPanelText(1, kSuggerimentoCampo); }

// An empty result accepts the field, any other text is the error to show. Blank text does not
// convert to a number, so a blank counter is refused, not taken as 0.
QString AggAutorizzEDI::controllaCampo(int campo) {
    const QString t = Btxt(campo).text().trimmed();
    bool numerico = false;
    const qlonglong valore = t.toLongLong(&numerico);
    switch (campo) {
    case 2:
        return ErrorePartitaIvaCodiceFiscale(t);
    case 7:
        // The date is judged as a whole at its last part; fields 5 and 6 have no check of their
        // own, as neither can be wrong without the others.
        if (DataScadenza(Btxt(5).text(), Btxt(6).text(), Btxt(7).text())) return QString();
        // The day field takes the focus back: the date is corrected from its first part.
        post([this] { fuocoSenzaControlli(Btxt(5)); });
        return QStringLiteral("DATA DI SCADENZA ERRATA");
    case 8:
        if (numerico && valore >= 0 && valore <= kMassimoContatore) return QString();
        // The message names the counter as its caption does: export when there are two, bolle when
        // one serves both flows.
        return contatoriSeparati() ? QStringLiteral("RIFERIMENTO EXPORT ERRATO") : QStringLiteral("RIFERIMENTO BOLLE ERRATO");
    case 9:
        // Hidden with one counter for both flows: nothing to check.
        if (!Btxt(9).visible() || (numerico && valore >= 0 && valore <= kMassimoContatore)) return QString();
        return QStringLiteral("RIFERIMENTO IMPORT ERRATO");
    default:
        return QString();
    }
}

void AggAutorizzEDI::pulisciAltri() {
    // The remembered numbers go back to 0 along with the fields, so that a new row is not compared
    // with the counters of the row shown before.
    mostratoEx_ = mostratoIm_ = 0;
    rifiuti_.clear();
    mostraContatori(contatoriSeparati());
}

void AggAutorizzEDI::mostraAltri(vk::db::Recordset& rs) {
    auto campo = [&rs](const char* colonna) { return rs.field(QLatin1String(colonna)); };
    Btxt(3).setText(TestoProgressivoSede(campo("ProgrSede")));
    const QVariant scadenza = campo("Scadenza");
    // A null expiry or one below 1 shows three blank fields; scriviAltri stores 0 when the fields
    // give no date.
    const bool senza = NullNumero(scadenza) < 1;
    Btxt(5).setText(senza ? QString() : GiornoData(scadenza));
    Btxt(6).setText(senza ? QString() : MeseData(scadenza));
    Btxt(7).setText(senza ? QString() : AnnoData(scadenza));

    // These two are the reference for scriviContatore: they tell a number the operator changed
    // from one that was just left standing, so they must hold what the row had when it was shown.
    mostratoEx_ = int64_t(NullNumero(campo("UltimoEx")));
    mostratoIm_ = int64_t(NullNumero(campo("UltimoIm")));
    // A row with no value in "unico" counts as S, one counter for both flows.
    const bool separati = NullStringa(campo("unico"), QStringLiteral("S")).trimmed() == QLatin1String("N");
    Btxt(8).setText(numero(mostratoEx_));
    // With a single counter the field stays blank and the number is kept in mostratoIm_; the blank
    // is what lets sceltaContatori bring it back if the operator switches to N.
    Btxt(9).setText(separati ? numero(mostratoIm_) : QString());
    mostraContatori(separati);

    const double oggi = SerialeDaData(QDate::currentDate());
    for (const TipoFileEdi& k : kFileEdi) {
        const QString tipo = QLatin1String(k.tipo);
        double data = NullNumero(rs.field(QStringLiteral("DskData") + tipo));
        // A kind with no date yet shows today's month and day, and saving passes these on to
        // DataFileEdi as if they had been typed.
        if (data == 0) data = oggi;
        // Month comes before day here, the reverse of the expiry date. The year is not shown.
        Btxt(k.campo).setText(MeseData(data));
        Btxt(k.campo + 1).setText(GiornoData(data));
        Btxt(k.campo + 2).setText(TestoProgressivoEdi(rs.field(QStringLiteral("DskPrg") + tipo)));
        Btxt(k.campo + 3).setText(TestoProgressivoEdi(rs.field(QStringLiteral("DskMin") + tipo)));
    }
}

void AggAutorizzEDI::scriviContatore(vk::db::Recordset& rs, const QString& colonna, int campo, int64_t mostrato, bool nuovo) {
    const auto digitato = int64_t(NullNumero(Btxt(campo).text()));
    // The stored number is read from the record at the moment of writing, not taken from the
    // screen, so a print that ran since then is noticed. A new row has none.
    const std::optional<int64_t> memorizzato = nuovo ? std::nullopt : std::optional(int64_t(NullNumero(rs.field(colonna))));
    // Suppose 120 was shown, 130 typed, and a print has meanwhile stored 125. If the decision is
    // Avanzato, the column keeps 125 and the refusal {name, 130, 125} waits for dopoConferma. That
    // case reads the stored number, so it must not come up for a new row, which has none.
    switch (DecidiContatore(mostrato, digitato, memorizzato)) {
    case SceltaContatore::Scrivi:
        rs.setField(colonna, qlonglong(digitato));
        break;
    case SceltaContatore::Lascia:
        // Leaving the column alone suits an existing row; a new one has nothing in it yet, so the
        // number on screen is written anyway.
        if (nuovo) rs.setField(colonna, qlonglong(digitato));
        break;
    case SceltaContatore::Avanzato:
        rifiuti_.push_back({campo == 9 ? QStringLiteral("IMPORT") : contatoriSeparati() ? QStringLiteral("EXPORT") : QStringLiteral("BOLLE"),
                            digitato, *memorizzato});
        break;
    }
}

void AggAutorizzEDI::scriviAltri(vk::db::Recordset& rs) {
    // Adding or changing is taken from the record's edit mode, so the record must already be in
    // that mode when this is called.
    const bool nuovo = rs.editMode() == vk::db::EditMode::Add;
    // Emptied at the start, so that a second attempt at writing does not report the refusals of
    // the first.
    rifiuti_.clear();
    rs.setField(QStringLiteral("ProgrSede"), qlonglong(NullNumero(Btxt(3).text())));
    rs.setField(QStringLiteral("Scadenza"), DataScadenza(Btxt(5).text(), Btxt(6).text(), Btxt(7).text()).value_or(0));
    scriviContatore(rs, QStringLiteral("UltimoEx"), 8, mostratoEx_, nuovo);
    // With one counter for both flows the import counter is not shown: it keeps what it holds.
    if (Btxt(9).visible()) scriviContatore(rs, QStringLiteral("UltimoIm"), 9, mostratoIm_, nuovo);
    else if (nuovo) rs.setField(QStringLiteral("UltimoIm"), 0);
    // The screen holds month and day without a year, so DataFileEdi gets the current one to build
    // the date from; it is read once for the three kinds.
    const int anno = QDate::currentDate().year();
    for (const TipoFileEdi& k : kFileEdi) {
        const QString tipo = QLatin1String(k.tipo);
        rs.setField(QStringLiteral("DskData") + tipo, DataFileEdi(Btxt(k.campo).text(), Btxt(k.campo + 1).text(), anno));
        // The progressives as typed, blanks included.
        rs.setField(QStringLiteral("DskPrg") + tipo, Btxt(k.campo + 2).text());
        rs.setField(QStringLiteral("DskMin") + tipo, Btxt(k.campo + 3).text());
    }
}

QString AggAutorizzEDI::descrizioneLista(const vk::db::Recordset& rs) {
    // A width of 16 holds a whole codice fiscale, so the descriptions start at the same character
    // after an 11-digit partita IVA too.
    return TestoFisso(NullStringa(rs.field(QStringLiteral("PiCf")), QString()).trimmed(), 16) + QLatin1Char(' ') +
           rs.field(QStringLiteral("Descrizione")).toString();
}

void AggAutorizzEDI::dopoConferma() {
    // The rest of the row is saved; a counter that a print advanced meanwhile keeps the stored number.
    for (const Rifiuto& r : rifiuti_) {
        // The arguments fill the markers in order: %2 is the number found in the table, %3 the one
        // typed. There can be one message for each refused counter, so up to two after a save.
        const QString testo = QStringLiteral("RIFERIMENTO %1 NON AGGIORNATO:\nNEL FRATTEMPO UNA STAMPA LO HA PORTATO A %2,\n"
                                             "IL VALORE %3 NON E' STATO REGISTRATO")
                                  .arg(r.nome)
                                  .arg(r.memorizzato)
                                  .arg(r.digitato);
        stato::messaggi.TestoMessaggio = testo;
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbOKOnly | vk::vbExclamation, QStringLiteral("VORKAN - RIFERIMENTO RIQ. 7")));
    }
    // Cleared once told, so that a later confirmation does not repeat them; the base class's own
    // closing step follows the messages.
    rifiuti_.clear();
    ManutenzioneTabella::dopoConferma();
}

void MostraAggAutorizzEDI() { MostraManutenzione<AggAutorizzEDI>(); }
