/*
 * Translates between key codes, characters and captions, keeping no state and touching no widget.
 * The form's event filter asks asciiForKey for the character when a key brings no printable text
 * or Ctrl is held; keyForChar goes the other way. The typable test decides which single characters
 * a field may receive, and typableText applies it to whole texts. Both caption functions read "&"
 * in pairs from the left, so a change to one must be matched in the other.
 */
#include "platform/ui/keys.h"

#include "platform/core/windows1252.h"

#include <QList>
#include <QString>

namespace vk::ui {

int asciiForKey(int keyCode, int shift) {
    if (shift & vbAltMask) return 0;
    const bool ctrl = shift & vbCtrlMask;
    const bool upper = shift & vbShiftMask;
    // Letter codes equal the capitals' ASCII values, so adding 32 gives lower case; Ctrl+C gives
    // 67 - 65 + 1 = 3, with or without Shift.
    if (keyCode >= vbKeyA && keyCode <= vbKeyZ)
        return ctrl ? keyCode - vbKeyA + 1 : (upper ? keyCode : keyCode + 32);
    // Must follow the letters, the one group that has Ctrl characters: Ctrl+Enter gives 0, not 13.
    if (ctrl) return 0;
    if (keyCode >= vbKey0 && keyCode <= vbKey9) return keyCode;
    if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad9) return '0' + keyCode - vbKeyNumpad0;
    switch (keyCode) {
    case vbKeyBack: return 8;
    case vbKeyReturn: return 13;
    case vbKeyEscape: return 27;
    case vbKeySpace: return ' ';
    case vbKeyMultiply: return '*';
    case vbKeyAdd: return '+';
    case vbKeySubtract: return '-';
    case vbKeyDecimal: return '.';
    case vbKeyDivide: return '/';
    case vbKeyOemSemicolon: return upper ? ':' : ';';
    case vbKeyOemPlus: return upper ? '+' : '=';
    case vbKeyOemComma: return upper ? '<' : ',';
    case vbKeyOemMinus: return upper ? '_' : '-';
    case vbKeyOemPeriod: return upper ? '>' : '.';
    case vbKeyOemSlash: return upper ? '?' : '/';
    default: return 0;
    }
}

// Picks main-keyboard keys, not the keypad's: '+' comes back as Shift with vbKeyOemPlus, which
// asciiForKey turns into '+' again.
KeyStroke keyForChar(QChar ch) {
    const char16_t c = ch.unicode();
    if (c >= 'a' && c <= 'z') return {vbKeyA + (c - 'a'), 0};
    if (c >= 'A' && c <= 'Z') return {vbKeyA + (c - 'A'), vbShiftMask};
    if (c >= '0' && c <= '9') return {c, 0};
    switch (c) {
    case ' ': return {vbKeySpace, 0};
    case 8: return {vbKeyBack, 0};
    case 13: case '\n': return {vbKeyReturn, 0};
    case 27: return {vbKeyEscape, 0};
    case ';': return {vbKeyOemSemicolon, 0};
    case ':': return {vbKeyOemSemicolon, vbShiftMask};
    case '=': return {vbKeyOemPlus, 0};
    case '+': return {vbKeyOemPlus, vbShiftMask};
    case ',': return {vbKeyOemComma, 0};
    case '<': return {vbKeyOemComma, vbShiftMask};
    case '-': return {vbKeyOemMinus, 0};
    case '_': return {vbKeyOemMinus, vbShiftMask};
    case '.': return {vbKeyOemPeriod, 0};
    case '>': return {vbKeyOemPeriod, vbShiftMask};
    case '/': return {vbKeyOemSlash, 0};
    case '?': return {vbKeyOemSlash, vbShiftMask};
    default: return {0, 0};  // accented letters and the rest: key-press only
    }
}

bool typable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    return inWindows1252(c);
}

QString typableText(const QString& text, bool multiLine) {
    QString out;
    const QList<uint> points = text.toUcs4();  // a surrogate pair is one character, kept or dropped whole
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < points.size() && points[i + 1] == '\n') continue;  // CR LF is one break
            if (multiLine) out += QLatin1Char('\n');
            // On one line a break parts words as a blank does; the break that
            // ends a copied line adds nothing.
            else if (i + 1 < points.size()) out += QLatin1Char(' ');
        } else if (c == '\t') {
            out += QLatin1Char(' ');  // a copied table's columns stay apart
        } else if (typable(c)) {
            // One QChar is enough, as Windows-1252 has no character above U+FFFF.
            out += QChar(char16_t(c));
        }
    }
    return out;
}

QChar accessKeyOf(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        // Skips both signs, so that the second cannot start a mark: "A&&B&C" gives 'C'.
        if (caption[i + 1] == '&') { ++i; continue; }
        return caption[i + 1].toUpper();
    }
    return QChar();
}

QString withoutAccessMarks(const QString& caption) {
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        // Steps over the mark and copies what follows unread, so "&&" leaves one "&"; a lone "&"
        // at the end stays.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

}  // namespace vk::ui
