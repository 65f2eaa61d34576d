#pragma once
// The parts of a date as fixed-width text, and the filling of a date mask in
// a print line.
#include <QString>
#include <QVariant>

// The day ("05"), month ("03") and year ("2012") of the date a value holds
// (DataDaValore: a date, a day number or a date text). One blank when the
// value holds no date. Day 0 gives "30", "12" and "1899".
QString GiornoData(const QVariant& valore);
QString MeseData(const QVariant& valore);
QString AnnoData(const QVariant& valore);

// Fills the date mask of a print line (updated in place) from a date text
// "dd/mm/yyyy": the placeholder is the letter written twice; its first three
// occurrences take the day, the month and the two-digit year, and when one
// more remains the four-digit year is written over four characters from the
// third ("??/??/????" gives "05/03/2012", "??/??/??" gives "05/03/12").
// Then a blank date's leftovers ".  ." and "/  /" become blanks. Returns the
// line; one blank, the line untouched, when the line, the date or the letter
// is blank.
QString SostituisciData(QString& riga, const QString& data, const QString& lettera);
// A blank date's leftovers in the line: the first ".  ." and the first "/  /"
// become four blanks each. Returns the line.
QString& SvuotaDateVuote(QString& riga);
