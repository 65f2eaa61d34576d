#pragma once
// A new client of the company's master data (Completo.mdb, table Clienti),
// as the quick client entry adds it when an editor did not find a party.
#include "data/ricerca_clienti.h"

#include "common/errore_dati.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace vk::db {
class Recordset;
}

// The eight fields of the entry form, by number (index 0 unused): nation,
// identifier, name, second name line, address, place, postcode, province.
using CampiNuovoCliente = std::array<QString, 9>;

// The new client from the fields: the identifier (trimmed) is a VAT number
// when the nation is the national one or blank and it reads as a number, a
// fiscal code otherwise; texts are cut to their columns; the code stays 0.
TipoClienteCorrente ClienteDaCampi(const CampiNuovoCliente& campi, const QString& contabile);

// The next client code: one above the highest code below 1999999999 (the
// codes above are the registry's own), 1 when there is none.
int32_t CodiceClienteSuccessivo(int32_t ultimoSottoLimite);

// Opens Clienti for the entry into `clienti`; a failure leaves it empty and
// returns the database's error under "ERRORE IN APERTURA ARCHIVIO
// ANAGRAFICHE", which opening again may mend.
ErroreDati ApriTabClienti(std::unique_ptr<vk::db::Recordset>& clienti);

// Adds the client to the open Clienti under the next code, taken in the
// inserting transaction, and puts the code into `cliente`. A refused write or
// commit is rolled back and returned as the standard record error (none on
// success), and the code stays 0.
ErroreDati InserisciCliente(vk::db::Recordset& clienti, TipoClienteCorrente& cliente);
