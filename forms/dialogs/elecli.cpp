/*
 * Looks up clients and lets the operator choose when a search matches several. The steps talk
 * through stato::esiti: sceltaCliente puts the matching codes in ElencoClienti, EleCli reads each
 * of them again while loading, and the chosen client ends in ClienteCorrente.
 * InstallaElencoClienti has to run before the searches; until then several matches bring up no
 * list and the last one stays current. A list that could not be read is reported back through
 * elencoNonLetto.
 */
#include "forms/dialogs/elecli.h"

#include "data/ricerca_clienti.h"
#include "data/stato_dati.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"

#include <functional>

using namespace vk::ui;

namespace {

QString primi(const QString& testo, int n) { return testo.left(n); }

// One client as a line of the list, its columns lined up by the fixed-pitch font.
QString rigaCliente(const TipoClienteCorrente& c) {
    // The fiscal code stands in only when the VAT number is empty.
    const QString identificativo = c.CliPartitaIva.vuoto() ? c.CliCodiceFiscale.testo() : c.CliPartitaIva.testo();
    return identificativo + QLatin1Char('-') + primi(c.CliRagsoc, 30) + QLatin1Char(' ') + primi(c.CliIndirizzo, 30) +
           QLatin1Char(' ') + c.CliCap.testo() + QLatin1Char(' ') + primi(c.CliLocalita, 30) + QLatin1Char(' ') +
           c.CliProvincia.testo() + QLatin1Char(' ') + c.CliNazione.testo();
}

}  // namespace

EleCli::EleCli() : Form(QStringLiteral("EleCli")) {
    setBorderStyle(vbFixedSingle);
    setBackColor(rgb(192, 255, 192));
    setClientSize(11580, 4515);
    setKeyPreview(true);
    Lista1.move(0, 0, 11490, 4050);
    Lista1.setFont(Font{QStringLiteral("Courier New"), 8.25});
    CmdeConferma.setCaption(QStringLiteral("&CONFERMA"));
    CmdeConferma.move(4440, 4065, 1275, 375);
    CmdeUscita.setCaption(QStringLiteral("&USCITA"));
    CmdeUscita.move(5865, 4065, 1275, 375);

    Lista1.onGotFocus = [this] { Lista1.setListIndex(0); };
    Lista1.onKeyDown = [this](int& key, int) {
        // Enter only moves on to CONFERMA; the client is taken by that button's click.
        if (key != vbKeyReturn) return;
        key = 0;
        CmdeConferma.setFocus();
    };
    CmdeConferma.onClick = [this] { conferma(); };
    CmdeUscita.onClick = [this] { esci(); };
}

void EleCli::onLoad() {
    setCaption(QStringLiteral("ELENCO ANAGRAFICA OPERATIVA"));
    Lista1.clear();
    clienti_.clear();
    letta_ = true;
    UpdateBatch riempimento(Lista1);
    for (int posizione = 0; posizione < kMassimoClienti; ++posizione) {
        // Unused slots hold 0; the loop skips them instead of stopping, so a gap does not hide the
        // clients after it.
        if (stato::esiti.ElencoClienti[size_t(posizione)] <= 0) continue;
        if (LeggiClienteCodice(stato::esiti.ElencoClienti[size_t(posizione)]).nonLetta()) {
            // A list missing a client, or showing it blank, is no list to choose from.
            letta_ = false;
            Lista1.clear();
            clienti_.clear();
            return;
        }
        // Copied at once, because the next slot's read overwrites ClienteCorrente. With only slots
        // 0 and 2 filled, the second client stands at index 1 here.
        clienti_.push_back(stato::esiti.ClienteCorrente);
        Lista1.addItem(rigaCliente(stato::esiti.ClienteCorrente));
        // The line knows its client, whatever was skipped before it.
        Lista1.setItemData(Lista1.newIndex(), int(clienti_.size()) - 1);
    }
}

// Closes a list whose reading failed in onLoad. letta_ stays false, so whoever showed the form can
// tell this from a choice not made.
void EleCli::onActivate() {
    if (letta_) return;
    stato::esiti.ClienteCorrente = TipoClienteCorrente{};
    unload();
}

void EleCli::onKeyDown(int& keyCode, int) {
    if (keyCode != vbKeyF2) return;
    keyCode = 0;
    post([this] { esci(); });
}

// The line's item data is an index into clienti_, so confirming needs no further read of the
// registry.
void EleCli::conferma() {
    const int riga = Lista1.listIndex();
    if (riga < 0) {
        // Nothing chosen: as USCITA.
        esci();
        return;
    }
    // The client as the list read it, whole (a line cuts it).
    stato::esiti.ClienteCorrente = clienti_.at(size_t(Lista1.itemData(riga)));
    unload();
}

// Only the code is zeroed: the other fields may still hold the last client listed, so CliCodice is
// what tells that nobody was chosen.
void EleCli::esci() {
    stato::esiti.ClienteCorrente.CliCodice = 0;
    unload();
}

namespace {

// The pick list could not read its clients (the operator cancelled).
bool elencoNonLetto = false;

}  // namespace

void InstallaElencoClienti() {
    stato::schermi.MostraElencoClienti = [] {
        EleCli elenco;
        elenco.showModal();
        // The installed function returns nothing, so the outcome goes into the flag while the form
        // still exists.
        elencoNonLetto = !elenco.letta();
    };
}

LetturaPresenza LeggiClienteCodice(int32_t codice) {
    const Lettura<TipoClienteCorrente> letto = LetturaConRiprova([codice] { return LeggiCliente(codice); });
    stato::esiti.ClienteCorrente = letto.trovata() ? letto.valore() : TipoClienteCorrente{};
    if (letto.nonLetta()) return LetturaPresenza::NonRiuscita(letto.errore());
    return letto.trovata() ? LetturaPresenza::Trovata({}) : LetturaPresenza::Assente();
}

namespace {

LetturaPresenza sceltaCliente(const std::function<Lettura<ClientiTrovati>()>& cerca) {
    const Lettura<ClientiTrovati> letti = LetturaConRiprova(cerca);
    auto& esiti = stato::esiti;
    if (letti.nonLetta()) {
        esiti.ClienteCorrente = TipoClienteCorrente{};
        return LetturaPresenza::NonRiuscita(letti.errore());
    }
    const ClientiTrovati& trovati = letti.valore();
    // With one match this is already the answer; with several, the pick list replaces it.
    esiti.ClienteCorrente = trovati.clienti.empty() ? TipoClienteCorrente{} : trovati.clienti.back();
    // Clears the codes of an earlier search: after five matches and then two, slots 2 to 4 would
    // otherwise still be listed.
    esiti.ElencoClienti.fill(0);
    for (size_t i = 0; i < trovati.clienti.size() && i < esiti.ElencoClienti.size(); ++i)
        esiti.ElencoClienti[i] = trovati.clienti[i].CliCodice;
    if (trovati.oltre)
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("OLTRE %1 CLIENTI").arg(kMassimoClienti), vk::vbOKOnly,
                                                        QStringLiteral("ELENCO LUNGO")));
    if (trovati.clienti.empty()) return LetturaPresenza::Assente();
    if ((trovati.clienti.size() > 1 || trovati.oltre) && stato::schermi.MostraElencoClienti) {
        esiti.RicercaInCorso = 9;
        // Reset before showing, so that the test below sees this list's outcome and not an earlier
        // one's.
        elencoNonLetto = false;
        stato::schermi.MostraElencoClienti();
        esiti.RicercaInCorso = 0;
        if (elencoNonLetto) {
            elencoNonLetto = false;
            // The operator has already answered the box raised while the list was filling, so this
            // error has nothing more to show.
            return LetturaPresenza::NonRiuscita(ErroreSilenzioso(0));
        }
    }
    // Also reached when the list was left without a choice; the caller tells that by CliCodice 0.
    return LetturaPresenza::Trovata({});
}

}  // namespace

LetturaPresenza CercaClienteAcronimo(const QString& inizio) {
    return sceltaCliente([&] { return TrovaClientiAcronimo(inizio); });
}

LetturaPresenza CercaClientePivaCf(const QString& identificativo) {
    return sceltaCliente([&] { return TrovaClientiPivaCf(identificativo); });
}
