#include "platform/core/windows1252.h"

#include <array>

namespace vk {

namespace {

// Windows-1252 bytes 0x80-0x9F; the five bytes the code page leaves unused
// keep the control character of the same number, so that they survive.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString fromWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray toWindows1252(const QString& text) {
    QByteArray out;
    appendWindows1252(out, text);
    return out;
}

void appendWindows1252(QByteArray& out, QStringView text) {
    // One byte a character, written in place: a print file's lines pass here.
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* d = out.data() + at;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *d++ = char(u);
            continue;
        }
        char b = '?';  // not in the code page
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) b = char(0x80 + i);
        *d++ = b;
    }
}

bool inWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    for (char16_t h : kHigh)
        if (h == c && !(h >= 0x80 && h < 0xA0)) return true;
    return false;
}

}  // namespace vk
