#pragma once
// The header editor's field errors: the message of each error code (a field's
// own is on its row of the check table), the box that shows it with the
// question "FORZATURA DELL'ERRORE?", and the field that an answer sends the
// operator to.
#include "common/messaggio_forzatura.h"

#include <QString>
#include <array>
#include <cstdint>

// What the texts of a few codes take from the form: the allowed states of the
// delivery term (code 58), box 1's second part and the operation types (67).
struct DatiMessaggiTestata {
    QString statoResa;
    QString campo34;
    std::array<QString, 10> tipiOperazione;
};

// The message of an error code (a field number, or 92 to 95); empty for a
// code without one (96 asks a question instead).
QString TestoErroreTestata(int16_t codice, const DatiMessaggiTestata& dati);

// The operation types allowed, as error 67 lists them: "(S)" for a box 1
// of kind "Z", else the first code and "/" with each further code that is not
// blank nor "S".
QString ElencoTipiOperazione(const QString& campo34, const std::array<QString, 10>& tipi);


// The field that a code names: the field to correct after No. Codes 92 to 95
// name the field they belong to (22, 53, 66, 66), 71 names the day, 69.
int16_t CampoDaCorreggere(int16_t codice);
// The field after which the pass goes on when the error is forced: the field
// itself, the one that the code belongs to for 92 to 95.
int16_t CampoForzato(int16_t codice);
