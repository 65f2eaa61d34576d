#pragma once
// The tariff codes used for each client (TARICCLI of the company's models
// database): recorded when an article is confirmed, so that the consignee's
// list proposes them next time, and kept by hand in the client's list.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace vk::db {
class Recordset;
}

// Records the pair once; a blank code or a client 0 records nothing. Every
// failure is ignored: the memory is a convenience, never a reason to stop.
void RicordaTaricCliente(int32_t cliente, const QString& taric);
// Deletes the pair when it is there; a blank code, a client 0 and every
// failure delete nothing, silently.
void DimenticaTaricCliente(int32_t cliente, const QString& taric);
// The client's codes, trimmed, in code order (descending when asked); an
// empty list when the query cannot run.
QStringList ElencoTaricCliente(int32_t cliente, bool discendente);

// The tariff table opened for the descriptions of a list, index "primaria";
// throws the database error when it cannot be opened.
std::unique_ptr<vk::db::Recordset> ApriTariffaDescrizioni();
// The description of the tariff row of that code on the open table; empty
// when there is none.
QString DescrizioneTariffa(vk::db::Recordset& tariffa, const QString& codice);
