#pragma once
// The header form's side of its field checks (controlli_fimtesta): runs them
// one field at a time when a field is left, or all in the table's order at
// CONFERMA, where an error may be forced and the pass goes on after its
// field; opens what a check asks for and hands the answer to the check's
// continuation.
#include "editor/header/campi_testata.h"
#include "editor/header/controlli_fimtesta.h"
#include "editor/header/errori_testata.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The screen's dialogs that the checks' requests open; each answers as said when unset.
struct DialoghiControlli {
    // A Yes/No question or a notice (text, flags, title), answered as a
    // message box. Unset: the message-box service.
    std::function<int(const QString& testo, int flags, const QString& titolo)> chiedi;
    // The error box of the pass (code, title, text): true when the operator
    // forces the error. Unset: the message-box service with Yes and No.
    std::function<bool(int16_t codice, const QString& titolo, const QString& testo)> forza;
    // The quick client entry for the party of box 2 (1) or box 8 (7), handed
    // stato::esiti.ClienteCorrente's identifier and name: false when it could not open its
    // table; a client it created is left in stato::esiti.ClienteCorrente (CliCodice > 0).
    // Unset: the table cannot be opened.
    std::function<bool(int tipoAnagrafica)> inserisciCliente;
    // The list of the box-29 offices beginning with the text: the code
    // chosen, empty when none. Unset: none chosen.
    std::function<QString(const QString& inizio)> scegliUfficio;
    // The exit-office form on the code, so that the operator can add it:
    // false when it could not open its table. Unset: false.
    std::function<bool(const QString& codice)> inserisciUfficio;
    // The debit-account search on the code: the only account that matches,
    // or the one the operator chose, empty when none. Unset: the code itself.
    std::function<QString(const QString& codice)> cercaContoDebito;
    // The simplified-procedure dialog. Unset: nothing.
    std::function<void()> proceduraSemplificata;
    // The delivery term's freight pattern has changed: the screen lays the
    // freight columns out again (MostraColonneNolo). Unset: the fields only.
    std::function<void(const QString& schema)> colonneNolo;
};

struct EsitoControllo {
    int16_t campo = 0;    // CampoInVerifica
    int16_t codice = 0;   // stato::messaggi.CodiceErrore
    QString messaggio;    // the error's message, empty when none (and for 96, a question)
    // The field's check could not run, and its table's box has said why:
    // `campo` is where the pass stopped, not a field in error (no message).
    bool segnalato = false;
    int16_t errore() const { return segnalato ? 0 : codice ? codice : campo; }
};

class ControlliTestata {
public:
    ControlliTestata(CampiTestata& campi, StatoControlliTestata& stato, DialoghiControlli dialoghi = {});

    // n = 0 nothing; 1 to 99 that field alone; 100 + k every field from k on.
    EsitoControllo Controlla(int n);

    // The CONFERMA pass: every check from field 1 on, each error shown in the
    // forcing box; Yes goes on after the field, No stops. A check that could
    // not run (its table's box left with Cancel) stops the pass at its field,
    // with no box of its own. Returns the field to correct
    // (stato::messaggi.CampoErrato), 0 when the header may be saved.
    int16_t VerificaConForzatura();

    // Box 5 naming more articles than a model holds is told in an error box
    // without the question of forcing it (OK only): true when it was.
    bool RifiutaTroppiArticoli();

    // The message of an error code with the form's data filled in.
    QString TestoErrore(int16_t codice) const;

    // The client into box 2 or 8 of this form (::ClienteInRiquadro); the
    // screen then moves the focus on.
    int ClienteInRiquadro(int modo) { return ::ClienteInRiquadro(campi_, s_, modo); }

    static bool VerificaNazioneCampo(const QString& testo, bool obbligatorio, int modo) {
        return ::VerificaNazioneCampo(testo, obbligatorio, modo);
    }

private:
    // What a check asked for: opened, and the continuation's finding.
    vk::fields::Finding apri(ContestoTestata& c, const vk::fields::Finding& richiesta);
    vk::fields::Finding clienteInesistente(int campo);
    bool inserisciClienteMancante(int modo);

    CampiTestata& campi_;
    StatoControlliTestata& s_;
    DialoghiControlli d_;
};
