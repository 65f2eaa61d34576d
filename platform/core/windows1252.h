#pragma once
// The Windows code page of the suite's other programs (Windows-1252): the
// settings file when it is not UTF-8, and the raw print files for the
// printers.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vk {

QString fromWindows1252(const QByteArray& bytes);
// Characters outside the code page become "?".
QByteArray toWindows1252(const QString& text);
// The same, added at the end of `out`.
void appendWindows1252(QByteArray& out, QStringView text);
// Whether the code page holds this character (a code point, not a UTF-16 unit).
bool inWindows1252(char32_t c);

}  // namespace vk
