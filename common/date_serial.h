#pragma once
// Dates as day numbers counted from 30/12/1899 (day 0, the "zero date"), the
// time of day as the fraction. This is the one place that converts between
// day numbers, calendar dates and date texts.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// The day number of a calendar date (an invalid date gives 0).
double SerialeDaData(const QDate& date);
// The calendar date of a day number (its whole part).
QDate DataDaSeriale(double serial);
// A year of two digits: 00-29 are 2000-2029, 30-99 are 1930-1999; other years unchanged.
int AnnoQuattroCifre(int year);
// Reads a date text day first, as the Italian setting writes it: "d/m/yy",
// "dd/mm/yyyy", also with "-" or "." between the parts; nullopt when the text
// is no valid date ("31/02/2023", letters, empty).
std::optional<QDate> LeggiTestoData(const QString& text);
// A date typed in three fields (day, month, year), each trimmed: nullopt
// unless they make a valid date with a year of two digits (completed by
// AnnoQuattroCifre) or four ("31/02/2014", an empty part, a year of one or
// three digits are no date).
std::optional<QDate> LeggiPartiData(const QString& day, const QString& month, const QString& year);

// The calendar date a value holds: a date as it is, a number as a day
// number, a text read as LeggiTestoData reads it; nullopt for null, a blank
// or a text that is no date, and for a day number outside the calendar.
std::optional<QDate> DataDaValore(const QVariant& value);
