/*
 * Runs the header form's field checks and deals with what they ask for. Controlla runs the check
 * table for one field or from a field on; a check that needs the operator hands back a request,
 * which apri turns into a dialog and a finding. VerificaConForzatura repeats Controlla, resuming
 * after the field of each forced error, until nothing is found or the operator stops. Field texts
 * and check state belong to the caller and are held by reference, while the global stato records
 * carry codes and clients to and from the dialogs.
 */
#include "editor/header/controlli_testata.h"

#include "common/null_values.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "editor/header/striscia_noli.h"
#include "platform/core/message_box.h"
#include "forms/dialogs/errori_dati.h"

using vk::fields::Finding;
using CT = CampoTestata;

ControlliTestata::ControlliTestata(CampiTestata& campi, StatoControlliTestata& stato, DialoghiControlli dialoghi)
    : campi_(campi), s_(stato), d_(std::move(dialoghi)) {
    // Only chiedi and forza get a default here, so they can be called without a test; each of the
    // other dialogs is tested for being set where it is used.
    if (!d_.chiedi)
        d_.chiedi = [](const QString& testo, int flags, const QString& titolo) { return vk::MsgBox(testo, flags, titolo); };
    if (!d_.forza)
        d_.forza = [](int16_t, const QString& titolo, const QString& testo) {
            return vk::MsgBox(testo, vk::vbYesNo | vk::vbCritical | vk::vbDefaultButton1, titolo) == vk::vbYes;
        };
}

EsitoControllo ControlliTestata::Controlla(int n) {
    s_.CodiceErrore = 0;
    s_.CampoInVerifica = 0;
    if (n <= 0) return {};
    ContestoTestata contesto{campi_, s_, NullNumero(campi_.testo(CT::MassaLorda)),
                             NullNumero(campi_.testo(CT::MassaNetta)), 0};
    // Below 100 the number is a field; from 100 on it is 100 plus the first field to check: 22
    // checks field 22 alone, 123 checks from field 23 on.
    const auto selezione = n < 100 ? vk::fields::Selection::field(n) : vk::fields::Selection::fromField(n - 100);
    const Finding trovato = vk::fields::runChecks(
        ControlliFimTesta(), contesto, selezione, [&](const Finding& r) { return apri(contesto, r); },
        [this](int) { s_.CampoInVerifica = 0; });
    if (trovato.wrong()) {
        s_.CampoInVerifica = int16_t(trovato.field);
        s_.CodiceErrore = int16_t(trovato.code);
    }
    EsitoControllo esito{s_.CampoInVerifica, s_.CodiceErrore, QString(), trovato.reported};
    // errore() prefers the code to the field: field 22 with code 92 looks up the text of 92, with
    // code 0 that of 22. For a reported finding it is 0, so no message is set.
    if (esito.errore()) esito.messaggio = TestoErrore(esito.errore());
    return esito;
}

Finding ControlliTestata::apri(ContestoTestata& c, const Finding& r) {
    switch (RichiestaTestata(r.request)) {
    case RichiestaTestata::ScegliUfficio:
        stato::ricerca.CodiceRicerca = d_.scegliUfficio ? d_.scegliUfficio(r.subject) : QString();
        return UfficioScelto(c, stato::ricerca.CodiceRicerca);
    case RichiestaTestata::ClienteInesistente: return clienteInesistente(r.from);
    case RichiestaTestata::CercaContoDebito:
        return ContoDebitoScelto(c, d_.cercaContoDebito ? d_.cercaContoDebito(r.subject) : r.subject);
    case RichiestaTestata::ProceduraSemplificata:
        if (d_.proceduraSemplificata) d_.proceduraSemplificata();
        return Finding::stop();
    case RichiestaTestata::ColonneNolo:
        if (d_.colonneNolo)
            d_.colonneNolo(r.subject);
        else
            MostraColonneNolo(campi_, r.subject);
        return {};
    }
    return {};
}

// A consignee not among the clients: the operator may add it through the
// client entry, which then ends the pass.
Finding ControlliTestata::clienteInesistente(int campo) {
    const int risposta = d_.chiedi(QStringLiteral("ANAGRAFICA DESTINATARIO INESISTENTE: INSERISCI?"),
                                   vk::vbYesNo | vk::vbDefaultButton2, QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE"));
    if (risposta != vk::vbYes) return {};
    s_.SaltaProssimoFuoco = true;
    if (inserisciClienteMancante(campo == 7 ? 1 : 2)) return Finding::stop();
    // Reached when the entry could not open or left no client, so the finding names the field
    // again.
    return Finding::at(campo);
}

// The party type is also a field number: the identifier is read from that field and the name from
// the next, so 7 reads fields 7 and 8. CliCodice is put to 0 beforehand, so a nonzero value
// afterwards tells that a client was left.
bool ControlliTestata::inserisciClienteMancante(int modo) {
    const int16_t prima = s_.CampoInVerifica;
    const int tipo = s_.TipoAnagrafica;
    stato::esiti.ClienteCorrente.CliCodiceFiscale = campi_.testo(tipo);
    stato::esiti.ClienteCorrente.CliRagsoc = campi_.testo(tipo + 1);
    stato::esiti.ClienteCorrente.CliCodice = 0;
    // The client entry reads which line was typed from the field under check.
    s_.CampoInVerifica = int16_t(modo);
    if (!d_.inserisciCliente || !d_.inserisciCliente(tipo)) {
        s_.CampoInVerifica = prima;
        return false;
    }
    ClienteInRiquadro(1);
    if (stato::esiti.ClienteCorrente.CliCodice != 0) {
        s_.CampoInVerifica = 0;
        // Type 1 moves on to field 5, type 7 to field 11.
        s_.CampoCorrente = int16_t(tipo + 4);
        return true;
    }
    s_.CampoInVerifica = prima;
    return false;
}

QString ControlliTestata::TestoErrore(int16_t codice) const {
    return TestoErroreTestata(
        codice, DatiMessaggiTestata{stato::esiti.RecResa.STATO, campi_.testo(CT::Dichiarazione), s_.TipiOperazione});
}

bool ControlliTestata::RifiutaTroppiArticoli() {
    if (!TroppiArticoli(campi_)) return false;
    stato::messaggi.TestoMessaggio = TestoErroreModello(TestoErrore(CT::Articoli));
    stato::messaggi.RispostaMsg =
        int16_t(d_.chiedi(stato::messaggi.TestoMessaggio, vk::vbOKOnly | vk::vbCritical, TitoloErroreModello(CT::Articoli)));
    return true;
}

int16_t ControlliTestata::VerificaConForzatura() {
    int prossimo = 100;
    int16_t campoErrato = 0;
    while (prossimo != 0) {
        stato::modifica.ControlloCampoSingolo = false;
        const EsitoControllo esito = Controlla(prossimo);
        stato::modifica.ControlloCampoSingolo = true;
        campoErrato = esito.campo;
        // Cleared on each turn, so the loop goes on only where a branch below sets it again.
        prossimo = 0;
        // Its box has been answered already: nothing to force, nothing saved.
        if (esito.segnalato) break;
        const int16_t codice = esito.errore();
        if (codice == 0) break;
        if (codice == 96) {
            campoErrato = 26;
            if (d_.chiedi(QStringLiteral("UFFICIO INESISTENTE: INSERISCI?"), vk::vbYesNo | vk::vbDefaultButton2,
                          QStringLiteral("VORKAN  UFFICIO INESISTENTE")) != vk::vbYes)
                break;
            stato::ricerca.CodiceRicerca = campi_.testo(CT::UfficioUscita).trimmed();
            const bool aperta = d_.inserisciUfficio && d_.inserisciUfficio(stato::ricerca.CodiceRicerca);
            LeggiUfficioTestata(stato::ricerca.CodiceRicerca);
            // With the office form open the pass starts again from field 1.
            if (aperta) campoErrato = 0;
            // 101 rather than 100, as the pass resumes after the field: 26 gives 127, from field
            // 27 on, and 0 gives 101, from field 1 on.
            prossimo = campoErrato + 101;
            continue;
        }
        // Tried before the forcing box, because this refusal offers no Yes; another error on the
        // same field goes on to the box below.
        if (codice == CT::Articoli && RifiutaTroppiArticoli()) {
            campoErrato = CT::Articoli;
            break;
        }
        stato::messaggi.TestoMessaggio = TestoForzatura(TestoErrore(codice));
        if (d_.forza(codice, TitoloErroreModello(codice), stato::messaggi.TestoMessaggio)) {
            campoErrato = CampoForzato(codice);
            prossimo = campoErrato + 101;
        } else {
            campoErrato = CampoDaCorreggere(codice);
        }
    }
    return campoErrato;
}
