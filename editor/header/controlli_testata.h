#pragma once
// The checks of the header form's fields, run one field at a time when a
// field is left, or all in ascending field order at CONFERMA, where an error
// may be forced and the pass goes on after its field.
#include "editor/header/campi_testata.h"
#include "editor/header/errori_testata.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The screen's dialogs that the checks open; each answers as said when unset.
struct DialoghiControlli {
    // A Yes/No question (text, flags, title), answered as a message box.
    // Unset: the message-box service.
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

// The form's variables that the checks read and set.
struct StatoControlliTestata {
    int16_t CampoInVerifica = 0;  // the field of the running check; after a run, the field in error
    int16_t CodiceErrore = 0;     // 0, or 92, 93, 96
    std::array<QString, 10> TipiOperazione;  // read when the form loads
    bool DestinatarioDigitato = false;
    bool SaltaProssimoFuoco = false;
    int16_t CampoCorrente = 0;
    int TipoAnagrafica = 0;       // 1 box 2, 7 box 8
    QString Tipo18;               // the caption beside box 25
    QString Riq29;                // the office description of box 29
    bool ProceduraSemplificata = false;  // PROC.SEMPL. shown
    // Box 16 changed on a saved model: the articles take the new origin in
    // the CONFERMA transaction, not at once.
    bool OrigineDaScrivere = false;
};

struct EsitoControllo {
    int16_t campo = 0;    // CampoInVerifica
    int16_t codice = 0;   // stato::messaggi.CodiceErrore
    QString messaggio;    // the error's message, empty when none (and for 96, a question)
    int16_t errore() const { return codice ? codice : campo; }
};

class ControlliTestata {
public:
    ControlliTestata(CampiTestata& campi, StatoControlliTestata& stato, DialoghiControlli dialoghi = {});

    // n = 0 nothing; 1 to 99 that field alone; 100 + k every field from k on.
    EsitoControllo Controlla(int n);

    // The CONFERMA pass: every check from field 1 on, each error shown in the
    // forcing box; Yes goes on after the field, No stops. Returns the field
    // to correct (stato::messaggi.CampoErrato), 0 when the header may be saved.
    int16_t VerificaConForzatura();

    // The message of an error code with the form's data filled in.
    QString TestoErrore(int16_t codice) const;

    // Box 2 (TipoAnagrafica 1) or box 8 (7) of the form and of stato::modello.RecTestata from
    // stato::esiti.ClienteCorrente; modo 1 prefers the VAT number. Returns the last field
    // written (0 when no client is loaded); the screen then moves the focus on.
    int ClienteInRiquadro(int modo);

    // The country of a field, by code (modo 1) or by description (modo 2),
    // into stato::esiti.RecNazione: true when it is not found (a blank text is not found
    // only when obligatory).
    static bool VerificaNazioneCampo(const QString& testo, bool obbligatorio, int modo);

private:
    bool seleziona(int campo) const { return n_ == campo || inizio_ <= campo; }
    bool fallisce(int16_t campo, int16_t codice = 0);
    bool riquadro8(int campo);
    bool inserisciClienteMancante(int modo);
    bool controllaCampo(int campo);
    bool nazione(int campo, bool obbligatorio, int modo);
    bool tabella(const char* nome, const QString& codice, bool obbligatorio);
    bool resa(int campo);
    bool nolo(int k);

    CampiTestata& campi_;
    StatoControlliTestata& s_;
    DialoghiControlli d_;
    int n_ = 0;
    int inizio_ = 100;
    bool fine_ = false;       // the run ends here without an error
    double lordo_ = 0, netto_ = 0;
    int minimoScadenza_ = 0;
};
