#pragma once
// Key codes, modifier masks and mouse buttons as the screens know them: the
// classic virtual-key numbers for key-down and key-up, character codes for
// key-press.
#include <QChar>
#include <QString>

namespace vk::ui {

enum ShiftMask : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum MouseButton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

enum KeyCode : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17,
    vbKeyMenu = 18, vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32,
    vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37,
    vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46,
    vbKey0 = 48, vbKey1, vbKey2, vbKey3, vbKey4, vbKey5, vbKey6, vbKey7, vbKey8, vbKey9,
    vbKeyA = 65, vbKeyB, vbKeyC, vbKeyD, vbKeyE, vbKeyF, vbKeyG, vbKeyH, vbKeyI, vbKeyJ, vbKeyK, vbKeyL, vbKeyM, vbKeyN, vbKeyO, vbKeyP, vbKeyQ, vbKeyR, vbKeyS, vbKeyT, vbKeyU, vbKeyV, vbKeyW, vbKeyX, vbKeyY, vbKeyZ,
    vbKeyNumpad0 = 96, vbKeyNumpad9 = 105, vbKeyMultiply = 106, vbKeyAdd = 107,
    vbKeySubtract = 109, vbKeyDecimal = 110, vbKeyDivide = 111,
    vbKeyF1 = 112, vbKeyF2, vbKeyF3, vbKeyF4, vbKeyF5, vbKeyF6, vbKeyF7, vbKeyF8,
    vbKeyF9, vbKeyF10, vbKeyF11, vbKeyF12,
    // The punctuation keys of the main keyboard.
    vbKeyOemSemicolon = 186, vbKeyOemPlus = 187, vbKeyOemComma = 188, vbKeyOemMinus = 189,
    vbKeyOemPeriod = 190, vbKeyOemSlash = 191,
};

// The character a key types when pressed with the given modifiers (0: none),
// as the key-press event reports it: Ctrl+letter gives 1..26, Alt gives nothing.
int asciiForKey(int keyCode, int shift);
// The key and the modifiers that type a character, for the scripted operator.
struct KeyStroke {
    int keyCode;
    int shift;
};
KeyStroke keyForChar(QChar ch);

// Whether a character may be typed into a field: printable, and one that
// the company files and the print files (Windows-1252) can hold. Control
// characters, Delete and characters such as emoji are not.
bool typable(char32_t c);
// Text pasted or committed by an input method, made fit for a field: a TAB
// becomes a blank, a line break stays, as "\n", where the field takes several
// lines and becomes a blank where it takes one (none at the very end); other
// control characters go, and so does every character that cannot be typed.
QString typableText(const QString& text, bool multiLine);

// The letter after "&" in a caption ("&CONFERMA" gives 'C'), upper case; 0 when none.
QChar accessKeyOf(const QString& caption);
// A caption without its access-key marks ("&&" stays as one "&").
QString withoutAccessMarks(const QString& caption);

}  // namespace vk::ui
