#pragma once
// Values that may be null or blank, read from a field, a control or the
// settings file, turned into text or a number so that they never reach the
// fixed-width records as null.
#include <QString>
#include <QVariant>

// Never empty: null, blank or NUL-led values give the default (one blank
// when none is given or it is blank); other texts are returned untrimmed.
QString NullStringa(const QVariant& value, const QString& defaultText = QString());

// 0 for null, blank or non-numeric values; the day number of a date text
// ("01/02/2003"); the number itself otherwise. A text with two "/" that is no
// date gives 0.
double NullNumero(const QVariant& value);
