#pragma once
// The date placeholders of the printed lines ("??/??/????" and the like).
#include <QString>

// The line with its "?" placeholders filled from the date text "dd/mm/yyyy"
// (SostituisciData), and an empty date pattern ("/  /", ".  .") blanked. A
// line without a placeholder keeps the rest of its text whatever the date
// text: only its empty date pattern goes.
QString RiempiData(const QString& riga, const QString& data);

// A date of the run as the printed lines show it, "dd/mm/yyyy"; one blank
// for the zero date (no date), which never prints as the start of the day count.
QString TestoDataStampa(double seriale);
