#pragma once
// The header form's field checks, one short function per field (or per pair
// of fields with one rule), named in the table beside the header's field
// table in the order a pass runs them. Each check reads and completes the
// fields and the model record and returns what is wrong; what must be opened
// (the list of offices, the client entry, the debit-account search, the
// simplified-procedure dialog, the freight columns) it asks of the screen,
// which hands back the finding of the named continuation.
#include "editor/header/campi_testata.h"
#include "forms/engine/field_checks.h"

#include <QString>
#include <array>
#include <cstdint>

// The form's variables that the checks read and set.
struct StatoControlliTestata {
    int16_t CampoInVerifica = 0;  // the field of the running check; after a run, the field in error
    int16_t CodiceErrore = 0;     // 0, or 92, 93, 96
    std::array<QString, 10> TipiOperazione;  // read when the form loads
    bool TipiOperazioneLetti = false;        // else read again by the check of box 49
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

// What a header check works on: the form's fields and variables, and what
// the pass keeps from one field to the next.
struct ContestoTestata {
    CampiTestata& campi;
    StatoControlliTestata& stato;
    double lordo = 0, netto = 0;  // the masses as the pass found them
    int minimoScadenza = 0;       // 1 once box 49 names a warehouse: its due day and month are wanted
};

// What a header check asks the screen to open (vk::fields::Finding::request).
enum class RichiestaTestata : int {
    // The offices beginning with the text (subject): the one chosen goes to UfficioScelto.
    ScegliUfficio = 1,
    // The consignee typed in box 8 (field `from`, 7 or 8) is not among the clients.
    ClienteInesistente,
    // The debit-account search on the code (subject): the account goes to ContoDebitoScelto.
    CercaContoDebito,
    // The simplified-procedure dialog; the pass ends with it.
    ProceduraSemplificata,
    // The delivery term's freight pattern (subject): the freight columns are laid out again.
    ColonneNolo,
};

using ControlloTestata = vk::fields::CheckRow<ContestoTestata>;

// The checks in the order the pass runs them.
vk::fields::CheckTable<ContestoTestata> ControlliFimTesta();

// ---- The checks --------------------------------------------------------------------
vk::fields::Finding ControllaDestinatario(ContestoTestata& c, int campo);        // 7, 8
vk::fields::Finding ControllaPaeseSpedizione(ContestoTestata& c, int campo);     // 18
vk::fields::Finding ControllaContenitore(ContestoTestata& c, int campo);         // 19
vk::fields::Finding ControllaCodicePaese(ContestoTestata& c, int campo);         // 21, 45, 46
vk::fields::Finding ControllaModoFrontiera(ContestoTestata& c, int campo);       // 22
vk::fields::Finding ControllaModoInterno(ContestoTestata& c, int campo);         // 23
vk::fields::Finding ControllaUfficioUscita(ContestoTestata& c, int campo);       // 26
vk::fields::Finding ControllaUfficioDogana(ContestoTestata& c, int campo);       // 28
vk::fields::Finding ControllaTipoDichiarazione(ContestoTestata& c, int campo);   // 33
vk::fields::Finding ControllaGenereDichiarazione(ContestoTestata& c, int campo); // 34
vk::fields::Finding ControllaTipoTransito(ContestoTestata& c, int campo);        // 35
vk::fields::Finding ControllaNumeroArticoli(ContestoTestata& c, int campo);      // 39
// Box 5 names more articles than a model holds: an error that cannot be forced.
bool TroppiArticoli(const CampiTestata& campi);
vk::fields::Finding ControllaPaeseProvenienza(ContestoTestata& c, int campo);    // 49, 50
vk::fields::Finding ControllaCampoVuoto(ContestoTestata& c, int campo);          // 51
vk::fields::Finding ControllaPaeseDestinazione(ContestoTestata& c, int campo);   // 52
vk::fields::Finding ControllaProvinciaDestinazione(ContestoTestata& c, int campo); // 53
vk::fields::Finding ControllaPaeseOrigine(ContestoTestata& c, int campo);        // 54
vk::fields::Finding ControllaNomePaeseDestinazione(ContestoTestata& c, int campo); // 55
vk::fields::Finding ControllaResa(ContestoTestata& c, int campo);                // 56, 58
vk::fields::Finding ControllaMoneta(ContestoTestata& c, int campo);              // 59
vk::fields::Finding ControllaNaturaTransazione(ContestoTestata& c, int campo);   // 62
vk::fields::Finding ControllaCampoContoDebito(ContestoTestata& c, int campo);    // 66
vk::fields::Finding ControllaTipoOperazione(ContestoTestata& c, int campo);      // 67
vk::fields::Finding ControllaCampoDeposito(ContestoTestata& c, int campo);       // 68
vk::fields::Finding ControllaGiornoMese(ContestoTestata& c, int campo);          // 69, 70
vk::fields::Finding ControllaDataScadenza(ContestoTestata& c, int campo);        // 71
vk::fields::Finding ControllaMassaLorda(ContestoTestata& c, int campo);          // 75
vk::fields::Finding ControllaMassaNetta(ContestoTestata& c, int campo);          // 76
vk::fields::Finding ControllaAeroporto(ContestoTestata& c, int campo);           // 77, 78
vk::fields::Finding ControllaMonetaNolo(ContestoTestata& c, int campo);          // 80, 82, 84, 86
vk::fields::Finding ControllaImportoNolo(ContestoTestata& c, int campo);         // 81, 83, 85, 87

// ---- The continuations of the requests -----------------------------------------------
// The office chosen from the list (empty: none) is read and shown.
vk::fields::Finding UfficioScelto(ContestoTestata& c, const QString& codice);
// The office of exit of that exact code into the model's header: its
// transport modes (none when not found), and box 29 unless already there.
void LeggiUfficioTestata(const QString& codice);
// The account the search gave (empty: none) is checked.
vk::fields::Finding ContoDebitoScelto(ContestoTestata& c, const QString& codice);

// Box 2 (TipoAnagrafica 1) or box 8 (7) of the form and of the model's header
// from stato::esiti.ClienteCorrente; modo 1 prefers the VAT number. Returns the
// last field written (0 when no client is loaded).
int ClienteInRiquadro(CampiTestata& campi, StatoControlliTestata& stato, int modo);

// The country of a field, by code (modo 1) or by description (modo 2), into
// stato::esiti.RecNazione: true when it is not found (a blank text is not
// found only when obligatory). A table that could not be read is asked about
// (Retry/Cancel); after Cancel the text is not found and `annullata`, when
// given, is set: no answer about the text.
bool VerificaNazioneCampo(const QString& testo, bool obbligatorio, int modo, bool* annullata = nullptr);
// The same for a currency (CercaValuta): a country's number, its ISO code or
// the code its rates are kept under.
bool VerificaValutaCampo(const QString& testo, bool obbligatorio, bool* annullata = nullptr);
