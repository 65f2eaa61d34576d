#pragma once
// The settings file "VorkanIm.ini": the only two ways to it. No value is
// cached, since the other programs of the suite change the file too.
#include "common/avviso.h"

#include <QString>
#include <QStringList>
#include <optional>

// The value of key in section of file; empty when the file, section or key
// is missing. Values are read whole, whatever their length.
QString LeggiIni(const QString& file, const QString& section, const QString& key);
// The values of several keys of one section, in their order, from one reading.
QStringList LeggiIniChiavi(const QString& file, const QString& section, const QStringList& keys);

// Writes value under key; an unset value removes the key, the empty text
// keeps it with an empty value. A failed write (the file cannot be written,
// or the value holds a character the file's encoding cannot hold) leaves the
// file as it was and returns the message for the operator ("IMPOSSIBILE
// SCRIVERE <key> NEL FILE <file>" and why); nothing when written. The
// screens write through ScriviIni (forms/dialogs/avvisi_comuni.h), which
// shows it.
Avviso ScriviValoreIni(const QString& file, const QString& section, const QString& key,
                       const std::optional<QString>& value);
