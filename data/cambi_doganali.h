#pragma once
// The customs exchange rate of a currency in force at a date (CAMBIDOGANALI,
// index "primaria" on currency and date), as the invoice value pop-up reads it.
#include <QString>
#include <optional>

struct RigaCambio {
    double CmbCambio = 0;
    double CmbData = 0;  // day number
};

// The latest row at or before the date, when it belongs to that currency and
// is dated after the minimum date (the row of 01/01/1990 only places the
// currency in the list); none otherwise, and none when the table does not
// open. Goes through the shared look-up recordset and closes it.
std::optional<RigaCambio> CambioAllaData(const QString& valuta, double data);
