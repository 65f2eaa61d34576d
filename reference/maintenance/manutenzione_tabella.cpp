#include "reference/maintenance/manutenzione_tabella.h"

#include "common/dialogs/form_placement.h"
#include "common/dialogs/gestab.h"
#include "common/dialogs/key_handling.h"
#include "common/record_guards.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/ui/keys.h"

#include <optional>
#include <QStringList>

using namespace vk::ui;

namespace {

const QString kRicerca = QStringLiteral(" F4=Ricerca");
const QString kUndiciSpazi = QString(11, QLatin1Char(' '));
constexpr int kVerdeChiaro = 0xC0FFC0;
constexpr int kRiga = 450;  // twips between the rows of fields

QString titolo(const char* parola) { return QLatin1String(parola) + QString::number(stato::messaggi.CampoErrato); }

int domanda(const QString& testo, const char* parola) {
    stato::messaggi.TestoMessaggio = testo;
    stato::messaggi.RispostaMsg =
        int16_t(vk::MsgBox(testo, vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2, titolo(parola)));
    return stato::messaggi.RispostaMsg;
}

}  // namespace

ManutenzioneTabella::ManutenzioneTabella(DescrizioneTabella descrizione)
    : Form(descrizione.nomeForm), desc_(std::move(descrizione)) {
    setCaption(desc_.titoloIniziale.isEmpty() ? desc_.titoloConsulta : desc_.titoloIniziale);
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setBackColor(kVerdeChiaro);

    vk::fields::FieldTable tabella;
    for (const CampoManutenzione& c : desc_.campi) {
        const QString chiaveRiga = c.colonna.isEmpty() ? QStringLiteral("#%1").arg(c.numero) : c.colonna;
        vk::fields::Field f(c.numero, QString::number(c.numero),
                            vk::fields::textWith([this, chiaveRiga] { return riga_[chiaveRiga]; },
                                                 [this, chiaveRiga](const QString& t) { riga_[chiaveRiga] = t; }),
                            c.lunghezza, c.classe);
        f.show(vk::fields::Shown::AsStored).save(vk::fields::Saved::AsTyped);
        if (c.ricerca) f.own();
        tabella.push_back(f);
    }
    vk::fields::FormEngine::Screen schermo;
    schermo.gotFocus = [this](int i) {
        if (pulsantePremuto_) return;
        saltaControlli_ = false;
        stato::messaggi.CampoErrato = 0;
        campoCorrente_ = i;
        Muoviti0.setVisible(false);
        Muoviti1.setVisible(false);
        StatusBar1.setPanelText(1, engine_->isLookup(i) ? kRicerca : kUndiciSpazi);
        StatusBar1.setPanelText(2, QStringLiteral(" Record totali=%1").arg(numeroRecord_));
        campoEntrato(i);
    };
    schermo.check = [this](int i) {
        // A click on a command button, or a look-up under way, leaves the field unchecked.
        if (pulsantePremuto_) {
            pulsantePremuto_ = false;
            return true;
        }
        if (saltaControlli_ || stato::messaggi.CampoErrato > 0) return true;
        const QString errore = controllaCampo(i);
        if (errore.isEmpty()) return true;
        stato::messaggi.CampoErrato = int16_t(i);
        stato::messaggi.TestoMessaggio = errore;
        pulsantePremuto_ = true;
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(errore, vk::vbOKOnly | vk::vbCritical, titolo("VORKAN - ERRORE N. ")));
        pulsantePremuto_ = false;
        stato::messaggi.CampoErrato = 0;
        return false;
    };
    vk::fields::FormEngine::Options opzioni;
    opzioni.arrayName = desc_.nomeCampi;
    opzioni.lookupColour = true;  // only the fields marked as look-ups
    engine_ = std::make_unique<vk::fields::FormEngine>(*this, std::move(tabella), std::move(schermo), opzioni);

    // Layout: the key row with the browse buttons, one row per field, the buttons, the status bar.
    const int xCampo = 1500;
    Lcod.setCaption(QStringLiteral("Codice"));
    Lcod.move(120, 165, 1300, 255);
    Cod1.setMaxLength(desc_.larghezzaChiave);
    Cod1.setFont(fixedFont(9.75, true));
    Cod1.setBackColor(stato::impostazioni.ColoriEvidenza[0]);
    const int largoChiave = desc_.larghezzaChiave * 150 + 240;
    Cod1.move(xCampo, 120, largoChiave, 360);
    int x = xCampo + largoChiave + 120;
    Muoviti1.setCaption(QStringLiteral("&-  <"));
    Muoviti1.move(x, 120, 600, 360);
    Annulla.setCaption(QStringLiteral("&ANNULLA"));
    Annulla.move(x + 660, 120, 1275, 360);
    Muoviti0.setCaption(QStringLiteral("&+  >"));
    Muoviti0.move(x + 1995, 120, 600, 360);
    int y = 120 + kRiga;
    for (const CampoManutenzione& c : desc_.campi) {
        auto& l = add<Label>(QStringLiteral("Ldesc"), c.numero - 1);
        l.setCaption(c.etichetta);
        l.move(120, y + 45, 1300, 255);
        TextBox& t = engine_->box(c.numero);
        t.setFont(fixedFont());
        const int alto = c.piuRighe ? 720 : 360;
        t.setMultiLine(c.piuRighe);
        t.move(xCampo, y, std::min(c.lunghezza, 60) * 120 + 240, alto);
        y += alto + 90;
    }
    y += 120;
    Conferma.setCaption(QStringLiteral("&CONFERMA"));
    Conferma.move(xCampo, y, 1275, 375);
    Elimina.setCaption(QStringLiteral("&ELIMINA"));
    Elimina.move(xCampo + 1395, y, 1275, 375);
    Uscita.setCaption(QStringLiteral("&USCITA"));
    Uscita.move(xCampo + 2790, y, 1275, 375);
    StatusBar1.addPanel(QString(), 2000);
    StatusBar1.addPanel(QString(), 3000);
    StatusBar1.move(0, y + 480, desc_.larghezza, 300);
    List1.setFont(fixedFont());
    List1.move(xCampo, 500, std::max(desc_.larghezza - xCampo - 200, 3000), 2460);
    List1.setVisible(false);
    resize(desc_.larghezza, std::max(desc_.altezza, y + 1200));

    ordinaTab({});
    Cod1.onGotFocus = [this] { entraChiave(); };
    Cod1.onLostFocus = [this] { esceChiave(); };
    Cod1.onDblClick = [this] { ricercaCodice(); };
    for (CommandButton* b : {&Uscita, &Conferma, &Elimina, &Annulla})
        b->onMouseDown = [this](int, int, int, int) { pulsantePremuto_ = true; };
    Uscita.onClick = [this] {
        pulsantePremuto_ = true;
        unload();
    };
    Conferma.onClick = [this] { conferma(); };
    Elimina.onClick = [this] { elimina(); };
    Annulla.onClick = [this] { annulla(); };
    for (CommandButton* b : {&Muoviti0, &Muoviti1}) {
        b->onMouseDown = [this](int, int, int, int) { saltaControlli_ = true; };
        b->onGotFocus = [this] { saltaControlli_ = true; };
        b->onLostFocus = [this] { saltaControlli_ = false; };
    }
    Muoviti0.onClick = [this] { muovi(true); };
    Muoviti1.onClick = [this] { muovi(false); };
    List1.onGotFocus = [this] {
        const int righe = List1.listCount();
        if (desc_.listaPrimaRiga) {
            List1.setListIndex(righe > 0 ? 0 : -1);
            return;
        }
        List1.setListIndex(rigaLista_ <= 0 ? -1 : rigaLista_ > righe ? (righe > 0 ? 0 : -1) : rigaLista_ - 1);
    };
    List1.onLostFocus = [this] {
        List1.setVisible(false);
        saltaControlli_ = false;
    };
    List1.onDblClick = [this] { sceltaLista(); };
}

ManutenzioneTabella::~ManutenzioneTabella() = default;

QString ManutenzioneTabella::descrizioneLista(const vk::db::Recordset& rs) { return rs.field(desc_.colonnaLista).toString(); }

void ManutenzioneTabella::ordinaTab(const std::vector<vk::ui::Control*>& altri, const std::vector<vk::ui::Control*>& primaDeiCampi) {
    std::vector<Control*> ordine{&Cod1};
    ordine.insert(ordine.end(), primaDeiCampi.begin(), primaDeiCampi.end());
    for (const CampoManutenzione& c : desc_.campi) ordine.push_back(&engine_->box(c.numero));
    ordine.insert(ordine.end(), altri.begin(), altri.end());
    for (Control* c : std::initializer_list<Control*>{&Conferma, &Elimina, &Uscita, &Annulla, &Muoviti1, &Muoviti0, &List1})
        ordine.push_back(c);
    // Each call brings its control to the front: the last one called comes first.
    for (auto it = ordine.rbegin(); it != ordine.rend(); ++it) setTabOrder({*it});
}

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
        stato::messaggi.CampoErrato = 1;
        return;
    }
    stato::modifica.ControlloCampoSingolo = true;
    pulsantePremuto_ = saltaControlli_ = false;
    stato::messaggi.CampoErrato = 0;
    campoCorrente_ = 0;
    List1.setVisible(false);
    pulisciCampi();
    if (desc_.chiaveDalChiamante && !stato::ricerca.CodiceRicerca.isEmpty()) Cod1.setText(stato::ricerca.CodiceRicerca);
}

void ManutenzioneTabella::onActivate() {
    if (!rs_) unload();
}

void ManutenzioneTabella::onUnload(bool&) {
    if (rs_) rs_->close();
    rs_.reset();
}

void ManutenzioneTabella::apriTabella() {
    for (;;) {
        try {
            rs_ = ApriTabellaManutenzione(desc_.archivio, desc_.tabella, desc_.indice);
            return;
        } catch (const vk::db::DbError& e) {
            rs_.reset();
            if (!RiprovaApertura(desc_.titoloErroreApertura, e)) return;
        }
    }
}

QString ManutenzioneTabella::chiave() const { return Cod1.text().trimmed(); }

QVariantList ManutenzioneTabella::chiaviMostrate() const {
    QVariantList k{Cod1.text()};
    if (desc_.campoSecondaChiave > 0) k << Btxt(desc_.campoSecondaChiave).text();
    return k;
}

QVariantList ManutenzioneTabella::chiaviScritte() const {
    QVariantList k{chiave()};
    if (desc_.campoSecondaChiave > 0) k << Btxt(desc_.campoSecondaChiave).text().trimmed();
    return k;
}

void ManutenzioneTabella::entraAltroControllo() {
    campoCorrente_ = -1;
    saltaControlli_ = pulsantePremuto_ = false;
}

void ManutenzioneTabella::chiaveLasciata(const QString& chiave) { stato::ricerca.CodiceRicerca = chiave; }

bool ManutenzioneTabella::trovaChiave(vk::db::Recordset& rs, const QString& chiave) {
    rs.seek(QStringLiteral("="), {chiave});
    return !rs.noMatch();
}

QString ManutenzioneTabella::contesto() const {
    return desc_.contestoConChiave ? desc_.contestoAggiornamento + Cod1.text() : desc_.contestoAggiornamento;
}

void ManutenzioneTabella::impostaStato(const QString& caption, bool conferma, bool elimina) {
    setCaption(caption);
    Conferma.setVisible(conferma);
    Elimina.setVisible(elimina);
    Annulla.setVisible(conferma);
}

void ManutenzioneTabella::pulisciCampi() {
    for (const CampoManutenzione& c : desc_.campi) PulisciCampo(engine_->box(c.numero));
    pulisciAltri();
}

void ManutenzioneTabella::entraChiave() {
    campoCorrente_ = 0;
    saltaControlli_ = pulsantePremuto_ = false;
    impostaStato(desc_.titoloConsulta, false, false);
    Muoviti0.setVisible(true);
    Muoviti1.setVisible(true);
    try {
        numeroRecord_ = rs_ ? rs_->recordCount() : 0;
    } catch (const vk::db::DbError&) {
        numeroRecord_ = 0;
    }
    StatusBar1.setPanelText(1, kRicerca);
    StatusBar1.setPanelText(2, QStringLiteral(" Record totali=%1").arg(numeroRecord_));
    SelezionaTesto(Cod1);
}

void ManutenzioneTabella::esceChiave() {
    if (saltaControlli_ || pulsantePremuto_ || !Cod1.enabled() || !rs_) return;
    stato::messaggi.CampoErrato = 0;
    StatusBar1.setPanelText(1, kUndiciSpazi);
    StatusBar1.setPanelText(2, QStringLiteral(" Record totali=%1").arg(numeroRecord_));
    Muoviti0.setVisible(false);
    Muoviti1.setVisible(false);
    chiaveLasciata(chiave());
    pulisciCampi();
    if (chiave().isEmpty()) {
        stato::messaggi.TestoMessaggio = desc_.codiceVuoto;
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(desc_.codiceVuoto, vk::vbOKOnly, titolo("VORKAN - CODICE")));
        Cod1.setFocus();
        return;
    }
    bool trovato = false;
    try {
        trovato = trovaChiave(*rs_, chiave());
    } catch (const vk::db::DbError&) {
        trovato = false;
    }
    if (trovato) {
        mostraRecord();
        return;
    }
    if (domanda(desc_.domandaInserimento, "VORKAN - INSERIMENTO") != vk::vbYes) {
        Cod1.setFocus();
        return;
    }
    impostaStato(desc_.titoloInserimento, true, false);
    if (desc_.svuotaPrimoInInserimento && !desc_.campi.empty()) engine_->box(desc_.campi.front().numero).setText(QString());
    Cod1.setEnabled(false);
}

void ManutenzioneTabella::mostraRecord() {
    impostaStato(desc_.titoloVariazione, true, true);
    Cod1.setText(rs_->field(desc_.colonnaChiave).toString());
    for (const CampoManutenzione& c : desc_.campi)
        if (!c.colonna.isEmpty()) riga_[c.colonna] = rs_->field(c.colonna).toString().trimmed();
    for (const CampoManutenzione& c : desc_.campi)
        if (!c.colonna.isEmpty()) engine_->showField(c.numero);
    mostraAltri(*rs_);
    Cod1.setEnabled(false);
}

void ManutenzioneTabella::muovi(bool avanti) {
    saltaControlli_ = true;
    if (!rs_) return;
    try {
        rs_->seek(avanti ? QStringLiteral(">") : QStringLiteral("<"), chiaviMostrate());
        if (!rs_->noMatch()) mostraRecord();
    } catch (const vk::db::DbError&) {
        // Past either end of the table: nothing changes.
    }
}

void ManutenzioneTabella::ricercaCodice() {
    if (campoCorrente_ > 0 && ricercaCampo(campoCorrente_)) return;
    // A look-up never replaces the key of the row being inserted or changed.
    if (!Cod1.enabled()) return;
    saltaControlli_ = true;
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
    if (campoCorrente_ != 0) return;
    ricercaChiave();
}

void ManutenzioneTabella::ricercaChiave() {
    if (desc_.listaCodici) {
        riempiLista();
        return;
    }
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

void ManutenzioneTabella::riempiLista() {
    stato::ricerca.CodiceRicerca = chiave();
    const QString prefisso = stato::ricerca.CodiceRicerca;
    List1.clear();
    rigaLista_ = 0;
    QStringList righe;
    try {
        rs_->seek(QStringLiteral(">"), {stato::impostazioni.Spazio});
        for (int conta = 1; !rs_->noMatch() && !rs_->eof(); ++conta) {
            const QString codice = rs_->field(desc_.colonnaChiave).toString().leftJustified(desc_.larghezzaLista, QLatin1Char(' '), true);
            if (!prefisso.isEmpty() && codice.left(int(prefisso.size())) == prefisso) rigaLista_ = conta;
            righe << codice + desc_.separatoreLista + descrizioneLista(*rs_);
            rs_->moveNext();
        }
    } catch (const vk::db::DbError&) {
        // The rows read so far are listed.
    }
    List1.addItems(righe);
    List1.setVisible(true);
    List1.setFocus();
}

void ManutenzioneTabella::sceltaLista() {
    Cod1.setText(stato::impostazioni.Spazio);
    if (List1.listIndex() >= 0) Cod1.setText(List1.list(List1.listIndex()).left(desc_.larghezzaLista));
    Cod1.setFocus();
    InvioComeTab(vbKeyReturn, *this);
}

bool ManutenzioneTabella::controllaTutti() {
    for (const CampoManutenzione& c : desc_.campi) {
        const QString errore = controllaCampo(c.numero);
        if (errore.isEmpty()) continue;
        stato::messaggi.CampoErrato = int16_t(c.numero);
        stato::messaggi.TestoMessaggio = errore;
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(errore, vk::vbOKOnly | vk::vbCritical, titolo("VORKAN - ERRORE N. ")));
        stato::messaggi.CampoErrato = 0;
        saltaControlli_ = true;
        engine_->box(c.numero).setFocus();
        saltaControlli_ = false;
        return false;
    }
    return true;
}

void ManutenzioneTabella::conferma() {
    pulsantePremuto_ = false;
    if (!rs_ || !Conferma.visible()) return;
    if (!controllaTutti()) return;
    if (desc_.chiaveDalChiamante) stato::ricerca.CodiceRicerca = Cod1.text();
    engine_->storeRecords();
    std::optional<vk::db::Transaction> transazione;
    try {
        transazione.emplace(stato::archivi.WsModelli());
    } catch (const vk::db::DbError& e) {
        RiprovaApertura(QStringLiteral("VORKAN: ERRORE UPDATE"), e);
        return;
    }
    int errore = 0;
    try {
        rs_->seek(QStringLiteral("="), chiaviScritte());
        if (rs_->noMatch()) {
            errore = NuovoRecord(*rs_, contesto());
            if (errore == 0) rs_->setField(desc_.colonnaChiave, chiave());
        } else {
            errore = ModificaRecord(*rs_, contesto());
        }
        if (errore == 0) {
            for (const CampoManutenzione& c : desc_.campi) {
                if (c.colonna.isEmpty()) continue;
                QString v = riga_[c.colonna];
                if (c.taglia) v = v.trimmed();
                if (v.trimmed().isEmpty()) v = desc_.vuotoComeSpazio ? stato::impostazioni.Spazio : QString();
                rs_->setField(c.colonna, v);
            }
            scriviAltri(*rs_);
        }
    } catch (const vk::db::DbError& e) {
        // A column that refuses its value: the pending row is dropped and the box shown as for the update.
        if (rs_->editMode() != vk::db::EditMode::None) rs_->cancelUpdate();
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(
            QStringLiteral("ERRORE AGGIORNAMENTO\n%1\nErrore:  %2 - %3").arg(contesto()).arg(e.number()).arg(e.description()),
            vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE UPDATE")));
        errore = e.number();
    }
    if (errore == 0) errore = AggiornaRecord(*rs_, contesto());
    if (errore != 0) {
        transazione->rollback();
        return;  // the mode and the typed values stay
    }
    if (ConfermaTransazione(*transazione, contesto()) != 0) return;
    dopoConferma();
}

void ManutenzioneTabella::elimina() {
    pulsantePremuto_ = false;
    if (!rs_ || !Elimina.visible()) return;
    if (domanda(desc_.domandaEliminazione, "VORKAN - ELIMINAZIONE") != vk::vbYes) return;
    const QString ctx = QStringLiteral("NON CANCELLO ") + Cod1.text();
    std::optional<vk::db::Transaction> transazione;
    try {
        transazione.emplace(stato::archivi.WsModelli());
        rs_->seek(QStringLiteral("="), chiaviScritte());
    } catch (const vk::db::DbError& e) {
        transazione.reset();  // rolled back before the box
        RiprovaApertura(QStringLiteral("VORKAN: ERRORE DELETE"), e);
        return;
    }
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

void ManutenzioneTabella::annulla() {
    pulsantePremuto_ = false;
    Cod1.setText(stato::impostazioni.Spazio);
    finale();
}

void ManutenzioneTabella::finale() {
    Cod1.setEnabled(true);
    pulisciCampi();
    // Leaving a data field for the key field checks nothing.
    saltaControlli_ = true;
    if (!Cod1.setFocus()) saltaControlli_ = false;
    if (Cod1.hasFocus()) entraChiave();
}

void ManutenzioneTabella::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
    if (List1.visible() && keyCode == vbKeyReturn) {
        keyCode = 0;
        sceltaLista();
        return;
    }
    Control* attivo = activeControl();
    const int campo = engine_->fieldOf(attivo);
    if (keyCode == vbKeyF4) {
        keyCode = 0;
        ricercaCodice();
        return;
    }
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
        if (keyCode == vbKeyUp) return;
        keyCode = 0;
        if (!desc_.campi.empty()) engine_->box(desc_.campi.front().numero).setFocus();
        return;
    }
    if (campo < 0) return;
    const int ultimo = engine_->lastField();
    if (keyCode == vbKeyReturn && campo == ultimo) {
        keyCode = 0;
        InvioComeTab(vbKeyReturn, *this);
        return;
    }
    engine_->setCurrent(campo);
    if (keyCode == vbKeyUp) engine_->previous();
    else engine_->next();
    keyCode = 0;
    stato::messaggi.CampoErrato = 0;
    engine_->focusCurrent();
}

void ManutenzioneTabella::onKeyPress(int& keyAscii) {
    Control* attivo = activeControl();
    // Enter types nothing into a field; on a button it still presses it.
    if (keyAscii == 13 && (attivo == &Cod1 || engine_->fieldOf(attivo) >= 0)) {
        keyAscii = 0;
        return;
    }
    if (attivo == &Cod1) {
        Maiuscolo(keyAscii);
        return;
    }
    const int campo = engine_->fieldOf(attivo);
    if (campo < 0) return;
    engine_->keyPress(keyAscii);
    for (const CampoManutenzione& c : desc_.campi)
        if (c.numero == campo && c.avanzaSePieno && keyAscii != 0) AvanzaSePieno(engine_->box(campo), keyAscii);
}
