/*
 * Translates the forms' twips, BGR integers and Windows font names into Qt's pixels, QColor and
 * QFont, and gives the screen's size, the wait pointer and the clipboard. A text's width runs
 * through all of the font code: the name picks a family, the family a stretch, and the measured
 * pixels become twips. Where a service needs an application object it first checks that one of the
 * right kind exists, and otherwise uses fixed numbers or a value held in this process.
 */
#include "platform/ui/screen.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QStyle>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace vk::ui {

namespace {

// The cast gives null both without an application and with a plain QCoreApplication, so the
// primary screen is asked for only when there is a GUI.
QScreen* primary() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                         : nullptr;
}

// A screen that reports no dpi counts as 96, which also keeps the divisions below off zero.
double dpiX() {
    QScreen* s = primary();
    return s && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : 96.0;
}
double dpiY() {
    QScreen* s = primary();
    return s && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : 96.0;
}

int g_hourglasses = 0;
QString g_clipboardFallback;

}  // namespace

double twipsPerPixelX() { return 1440.0 / dpiX(); }
double twipsPerPixelY() { return 1440.0 / dpiY(); }
// Rounds to the nearest pixel: at 96 dpi 22 twips make 1 pixel and 23 make 2. A length taken to
// pixels and back can thus move by half a pixel, 22 twips coming back as 15.
int pixelsX(int twips) { return int(std::lround(twips / twipsPerPixelX())); }
int pixelsY(int twips) { return int(std::lround(twips / twipsPerPixelY())); }
int twipsX(int pixels) { return int(std::lround(pixels * twipsPerPixelX())); }
int twipsY(int pixels) { return int(std::lround(pixels * twipsPerPixelY())); }

bool isSystemColor(int color) { return unsigned(color) & 0x80000000u; }

QColor toQColor(int color) {
    // Red is the low byte: 0x00FFFF gives red 255, green 255, blue 0.
    if (!isSystemColor(color)) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QPalette pal = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::palette()
                                                                                   : QPalette();
    // Only the low byte picks the palette role. The button face, 0x0F, has no case of its own: it
    // comes from the default, as does every index not listed.
    switch (unsigned(color) & 0xFF) {
    case 0x05: return pal.color(QPalette::Base);
    case 0x08: return pal.color(QPalette::Text);
    case 0x0D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x12: return pal.color(QPalette::ButtonText);
    default: return pal.color(QPalette::Button);
    }
}

// Alpha is dropped. A system colour that went through toQColor comes back as a plain colour and no
// longer follows the palette.
int fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

// Matches a part of the name in any case, so "Courier New" and "DejaVu Sans Mono" both count as
// fixed pitch.
bool isFixedPitchName(const QString& windowsName) {
    static const char* const fixed[] = {"courier", "lucida console", "terminal", "fixedsys", "consolas", "mono"};
    const QString n = windowsName.toLower();
    for (const char* f : fixed)
        if (n.contains(QLatin1String(f))) return true;
    return false;
}

QString familyFor(const QString& windowsName) {
    return isFixedPitchName(windowsName) ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans");
}

namespace {

bool haveFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The narrowing of DejaVu Sans, in Qt's stretch percent: the design's
// sans-serif faces average half an em per letter, DejaVu Sans more.
int sansStretch() {
    // Measured at the first call and kept for the rest of the run, so the application must exist
    // before the first font is made: without it the stretch settles at 100.
    static const int stretch = [] {
        if (!haveFonts()) return 100;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(100);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        const double average = QFontMetricsF(f).horizontalAdvance(letters) / letters.size();
        // An average of 60 pixels at size 100 gives 83 percent; a face already at 50 or less is
        // left alone.
        return average > 50.0 ? int(std::lround(100.0 * 50.0 / average)) : 100;
    }();
    return stretch;
}

// DejaVu Sans Mono's cell is a hair wider than the 0.6 em of the design's
// fixed-pitch face: narrowed to it, never beyond.
int monoStretch() {
    static const int stretch = [] {
        if (!haveFonts()) return 100;
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(100);
        const double cella = QFontMetricsF(f).horizontalAdvance(QString(10, QLatin1Char('0'))) / 10.0;
        // Rounded down, not to the nearest: a cell of 60.2 pixels gives 99, where rounding would
        // give 100 and leave it too wide.
        return cella > 60.0 ? int(std::floor(100.0 * 60.0 / cella)) : 100;
    }();
    return stretch;
}

}  // namespace

QFont toQFont(const Font& font) {
    QFont f(familyFor(font.name));
    f.setPointSizeF(font.size > 0 ? font.size : 8.25);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    if (isFixedPitchName(font.name)) {
        f.setStyleHint(QFont::Monospace);
        if (const int stretch = monoStretch(); stretch != 100) f.setStretch(stretch);
    } else if (const int stretch = sansStretch(); stretch != 100) f.setStretch(stretch);
    return f;
}

int textWidth(const Font& font, const QString& text) {
    if (!haveFonts()) {
        // A point is 20 twips, so the default 8.25 points make an em of 165: ten characters come
        // to 825 twips, or 990 in a fixed-pitch font. The factors are the same widths per em that
        // the two stretches aim at.
        const double em = (font.size > 0 ? font.size : 8.25) * 20.0;  // twips
        return int(std::lround(text.size() * em * (isFixedPitchName(font.name) ? 0.6 : 0.5)));
    }
    const QFontMetricsF m(toQFont(font));
    // Rounded up, so that a control given this width does not lose a fraction of a pixel of its
    // text.
    return int(std::ceil(m.horizontalAdvance(text) * twipsPerPixelX()));
}

int columnWidth(const Font& font, int characters) {
    // An item view's text stands one focus-frame margin and a pixel in from
    // each side of its cell; the grid's rule takes one more pixel, and one
    // more keeps the rounding to whole pixels from eliding the last character.
    int margin = 4;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        margin = app->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // A negative count is taken as zero, which leaves the margins alone. With the margin of 4 the
    // addition is 10 pixels, 150 twips at 96 dpi.
    return textWidth(font, QString(std::max(0, characters), QLatin1Char('0'))) + twipsX(2 * margin + 2);
}

int screenWidth() {
    QScreen* s = primary();
    return twipsX(s ? s->geometry().width() : 1024);
}

int screenHeight() {
    QScreen* s = primary();
    return twipsY(s ? s->geometry().height() : 768);
}

QRect screenWorkArea() {
    QScreen* s = primary();
    const QRect px = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    return QRect(twipsX(px.x()), twipsY(px.y()), twipsX(px.width()), twipsY(px.height()));
}

// Only the outermost object sets the pointer and only the last to go restores it, so Qt's stack of
// override cursors gets one entry however deep they nest. The count runs without a QApplication
// too, which lets active() answer there.
Hourglass::Hourglass() {
    if (g_hourglasses++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
    if (--g_hourglasses == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

bool Hourglass::active() { return g_hourglasses > 0; }

QString clipboardText() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::clipboard())
        return QGuiApplication::clipboard()->text();
    return g_clipboardFallback;
}

// The fallback and the real clipboard are separate: a text stored before the GUI application
// exists is not found by clipboardText() once it does.
void setClipboardText(const QString& text) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(text);
    else
        g_clipboardFallback = text;
}

}  // namespace vk::ui
