#pragma once
// Private-profile access to a sectioned settings file. Every call reads or
// writes the file itself: other programs of the suite change it too, so
// nothing is cached. Section and key names match without regard to case;
// other sections, keys, comments and their order survive a write.
#include <QString>
#include <QStringList>
#include <optional>

namespace vk {

// The value of key in section, or the empty text when the file, the section
// or the key is missing.
QString readIniValue(const QString& file, const QString& section, const QString& key);
// The values of several keys of one section, in the order of `keys`, from one
// reading of the file.
QStringList readIniValues(const QString& file, const QString& section, const QStringList& keys);

// Writes value under key, creating file, section and key as needed. An unset
// value (nullopt) removes the key; the empty text keeps it with no value.
// The file is read again and replaced whole under an advisory lock, so two
// programs writing at once lose nothing. Returns false, with the reason in
// *error, when the file could not be written (it is then unchanged) or the
// text holds a character the file's encoding cannot hold.
bool writeIniValue(const QString& file, const QString& section, const QString& key,
                   const std::optional<QString>& value, QString* error = nullptr);

// Whether writeIniValue(file, section, key, value) would succeed now, with
// its reason in *error when not: every check of the write, nothing written
// (for a program that must know before it makes what the value names).
bool canWriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value,
                      QString* error = nullptr);

}  // namespace vk
