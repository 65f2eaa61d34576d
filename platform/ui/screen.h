#pragma once
// Units, colours, fonts and the screen-wide services: the twips of the form
// layouts, the Windows BGR colour integers, the font mapping, the screen and
// its work area, the hourglass pointer and the clipboard.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

namespace vk::ui {

// --- Twips --------------------------------------------------------------
// 1440 twips make an inch: 15 per pixel at 96 dpi, scaled by the screen's
// real dpi (96 dpi when no screen is open, as in the headless tests).
double twipsPerPixelX();
double twipsPerPixelY();
int pixelsX(int twips);
int pixelsY(int twips);
int twipsX(int pixels);
int twipsY(int pixels);

// --- Colours ------------------------------------------------------------
// Stored colours are red + 256*green + 65536*blue. Values with the top bit
// set are system colours (the window, button and text colours of the desktop).
constexpr int rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
constexpr int vbBlack = 0, vbWhite = 0xFFFFFF, vbRed = 0x0000FF, vbGreen = 0x00FF00,
              vbBlue = 0xFF0000, vbYellow = 0x00FFFF;
constexpr int vbWindowBackground = int(0x80000005u), vbWindowText = int(0x80000008u),
              vbButtonFace = int(0x8000000Fu), vbButtonText = int(0x80000012u),
              vbHighlight = int(0x8000000Du), vbHighlightText = int(0x8000000Eu);
bool isSystemColor(int color);
QColor toQColor(int color);           // system colours through the application palette
int fromQColor(const QColor& color);  // always a BGR integer

// --- Fonts ------------------------------------------------------------
// A font as the forms describe it; the Windows names map onto DejaVu Sans
// Mono (fixed pitch: Courier, Lucida Console, Terminal, Fixedsys…) and
// DejaVu Sans (every other name).
struct Font {
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};
// The fixed-pitch face of codes, lists and entry fields; 9.75 points is the
// size of the look-up lists and search grids.
inline Font fixedFont(double size = 9.75, bool bold = false) { return Font{QStringLiteral("Courier New"), size, bold}; }
bool isFixedPitchName(const QString& windowsName);
QString familyFor(const QString& windowsName);
// The face drawn for a form's font. The layouts were designed for faces
// narrower than DejaVu Sans: it is drawn narrowed, so that its average
// character takes the width of the design's (half its size, as the classic
// sans-serif face's did) and a caption written for its control fits it.
// DejaVu Sans Mono keeps its cells: they are the width of Courier New's.
QFont toQFont(const Font& font);
// In twips, as drawn (needs the application's fonts; without them an
// estimate from the size): the width of a text, and the width of a list or
// grid column that shows `characters` characters (digits, in a fixed-pitch
// font) in full, the cell's margins and rule included.
int textWidth(const Font& font, const QString& text);
int columnWidth(const Font& font, int characters);

// --- The screen -------------------------------------------------------------
// Size of the primary screen and the part of it not taken by panels and
// docks, in twips. Without a screen (headless) it is 1024 x 768 pixels.
int screenWidth();
int screenHeight();
QRect screenWorkArea();

// --- Hourglass ----------------------------------------------------------
// The wait pointer while the object lives; nests.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
    static bool active();  // for tests: is any hourglass showing?
};

// --- Clipboard ----------------------------------------------------------
QString clipboardText();
void setClipboardText(const QString& text);

}  // namespace vk::ui
