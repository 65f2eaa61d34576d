#pragma once
// The date placeholders of the printed lines ("??/??/????" and the like).
#include <QString>

// The line with its "?" placeholders filled from the date text "dd/mm/yyyy"
// (SostituisciData). A line without a placeholder prints exactly as it is,
// whatever the date text: filling only ever touches the placeholders.
QString RiempiData(const QString& riga, const QString& data);
