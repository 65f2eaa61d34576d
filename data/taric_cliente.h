#pragma once
// The tariff codes used for each client (TARICCLI of the company's models
// database): recorded when an article is confirmed, so that the consignee's
// list proposes them next time, and kept by hand in the client's list.
#include "common/lettura.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace vk::db {
class Recordset;
}

// Records the pair once; a blank code or a client 0 records nothing. A
// write that fails is returned (Retry and Cancel), for the client's list
// to ask; the article's confirmation ignores it, the memory being a
// convenience there, never a reason to stop.
ErroreDati RicordaTaricCliente(int32_t cliente, const QString& taric);
// Deletes the pair when it is there; a blank code and a client 0 delete
// nothing; a failure is returned as above.
ErroreDati DimenticaTaricCliente(int32_t cliente, const QString& taric);
// The client's codes, trimmed, in code order (descending when asked); not
// read when the query cannot run or stops (never the codes read before).
Lettura<QStringList> ElencoTaricCliente(int32_t cliente, bool discendente);

// The tariff table opened for the descriptions of a list, index "primaria";
// throws the database error when it cannot be opened.
std::unique_ptr<vk::db::Recordset> ApriTariffaDescrizioni();
// The description of the tariff row of that code on the open table (empty
// for a null one); absent when there is no row, not read when it cannot be.
Lettura<QString> DescrizioneTariffa(vk::db::Recordset& tariffa, const QString& codice);
