/*
 * Works out where forms go, in twips, from the screen measures, the main window in
 * stato::finestre.Startup and the stored layout rows. PosizionaForm first refreshes
 * stato::finestre.Taskbar through LeggiPosizioneTaskbar, then keeps the form clear of that strip.
 * SalvaLayout and RipristinaLayout write and read a row under the form's name.
 * RidimensionaFormLista falls back on RipristinaLayout when a form returns to the normal state,
 * and carries StatoFinestra and RidimensionaInCorso from one resize to the next.
 */
#include "forms/dialogs/form_placement.h"

#include "common/null_values.h"
#include "common/number_text.h"
#include "common/stato.h"
#include "data/layout_form.h"
#include "platform/ui/form.h"
#include "platform/ui/screen.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

using vk::ui::Form;

stato::MisureSchermo schermo() {
    // A LeggiSchermo hook, when set, replaces the real measures for all the placement code here.
    if (stato::servizi.LeggiSchermo) return stato::servizi.LeggiSchermo();
    return {vk::ui::screenWidth(), vk::ui::screenHeight(), vk::ui::screenWorkArea()};
}

// Whole number, halves to the even neighbour, as the stored layouts and the
// placement arithmetic have always rounded.
double interoPari(double v) {
    // 2.5 gives 2 and 3.5 gives 4; with floor, -2.5 has giu -3 and a rest of 0.5, and gives -2.
    const double giu = std::floor(v);
    const double resto = v - giu;
    if (resto > 0.5) return giu + 1;
    if (resto < 0.5) return giu;
    return std::fmod(giu, 2.0) == 0 ? giu : giu + 1;
}

// A stored value as a 16-bit whole number; nothing when it is empty, not a
// number or out of range.
std::optional<int16_t> intero16(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    const double r = interoPari(d);
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, while 32767.5 becomes
    // 32768 and is refused.
    if (r < -32768 || r > 32767) return std::nullopt;
    return int16_t(r);
}

bool vuoto(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Width or height: the stored one, never below the minimum (an empty one
// gives the minimum).
std::optional<int16_t> misura(const QVariant& v, int16_t minimo) {
    if (vuoto(v)) return minimo;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Unlike an empty value, a text that is no number gives nothing; RipristinaLayout turns that
    // into 0, which makes the row unusable.
    if (!ok) return std::nullopt;
    return intero16(Massimo(d, minimo));
}

}  // namespace

void LeggiPosizioneTaskbar() {
    const stato::MisureSchermo s = schermo();
    const QRect& a = s.areaLavoro;
    // The panel's rectangle in twips: the strip that the work area leaves
    // uncovered (the first side found, as there is one taskbar).
    QRect barra;
    // On a screen 15360 x 11520 with a work area 11100 high at y 0, the strip runs from (0, 11100)
    // to (15360, 11520). The sums use y() + height() because QRect::bottom() is one less.
    if (a.y() + a.height() < s.altezza)
        barra = QRect(QPoint(0, a.y() + a.height()), QPoint(s.larghezza, s.altezza));
    else if (a.x() + a.width() < s.larghezza)
        barra = QRect(QPoint(a.x() + a.width(), 0), QPoint(s.larghezza, s.altezza));
    else if (a.y() > 0)
        barra = QRect(QPoint(0, 0), QPoint(s.larghezza, a.y()));
    else if (a.x() > 0)
        barra = QRect(QPoint(0, 0), QPoint(a.x(), s.altezza));

    stato::finestre.Taskbar = stato::PosizioneTaskbar{};
    if (!barra.isNull()) {
        stato::finestre.Taskbar.top = vk::ui::pixelsY(barra.top());
        stato::finestre.Taskbar.left = vk::ui::pixelsX(barra.left());
        // Differences of the corners, not height() and width(): a QRect built from two points
        // counts both, so the strip above would measure 421 instead of 420.
        stato::finestre.Taskbar.altezza = barra.bottom() - barra.top();
        stato::finestre.Taskbar.larghezza = barra.right() - barra.left();
    }
    // Side 0 is the bottom, 1 the right, 2 the top and 3 the left. A strip at the origin is told
    // apart by its height: one at the left is as high as the screen, so half the screen does not
    // exceed it. Without a strip the height is 0, which gives 2.
    if (stato::finestre.Taskbar.top > 1) stato::finestre.Taskbar.lato = 0;
    else if (stato::finestre.Taskbar.left > 1) stato::finestre.Taskbar.lato = 1;
    else if (s.altezza / 2.0 > stato::finestre.Taskbar.altezza) stato::finestre.Taskbar.lato = 2;
    else stato::finestre.Taskbar.lato = 3;
}

void CentraForm(Form& form) {
    const stato::MisureSchermo s = schermo();
    form.move((s.larghezza - form.width()) / 2, (s.altezza - form.height()) / 2);
}

void PosizionaForm(Form& form, Form* riferimento, const int32_t& scostamento) {
    const stato::MisureSchermo s = schermo();
    Form* principale = stato::finestre.Startup;
    // A reference form with an empty name counts as none. Whenever principale is set, r is set
    // too, and the first branch below relies on that.
    Form* r = riferimento && !riferimento->name().isEmpty() ? riferimento : principale;
    double top, left;
    if (principale) {
        // The height of title and menu is taken from the main window even when r is another form.
        // With height 9000, inside height 8200, r at top 300 and no offset, the result is 9000 -
        // 8200 + 300 - 90 = 1010.
        top = principale->height() - principale->scaleHeight() + r->top() - 90 + scostamento;
        left = (principale->width() - principale->scaleWidth()) / 2.0 + r->left();
    } else {
        // No main window: the work area stands for its inside.
        top = (r ? r->top() : s.areaLavoro.top()) + scostamento;
        left = r ? r->left() : s.areaLavoro.left();
    }
    top = interoPari(top);
    left = interoPari(left);

    // Must come before the two reads of Taskbar below, which would otherwise use the strip of an
    // earlier call.
    LeggiPosizioneTaskbar();
    const int barraSotto = stato::finestre.Taskbar.lato == 0 ? stato::finestre.Taskbar.altezza : 0;
    // With a screen height of 11520, a strip of 420 and a form 5000 high, a top of 7000 would end
    // at 12000, beyond 11100, so the form is lifted to 11520 - 5000 - 420 = 6100. A form that just
    // fits stays.
    const int nuovoTop = s.altezza - barraSotto >= interoPari(top + form.height())
                             ? int(top)
                             : s.altezza - form.height() - barraSotto;
    const int barraDestra = stato::finestre.Taskbar.lato == 1 ? stato::finestre.Taskbar.larghezza : 0;
    const int nuovoLeft = s.larghezza - barraDestra >= interoPari(left + form.width())
                              ? int(left)
                              : s.larghezza - form.width() - barraDestra;
    form.move(nuovoLeft, nuovoTop);
}

void RipristinaLayout(Form& form, int16_t& larghezzaMinima, int16_t& altezzaMinima, double modo) {
    if (larghezzaMinima < 5000) larghezzaMinima = 5000;
    if (altezzaMinima < 4000) altezzaMinima = 4000;

    int16_t l = 0, t = 0, w = 0, h = 0;
    int statoFinestra = 0;
    // Without a row all four measures stay 0, and the choice below falls through to modo and then
    // to the default place.
    if (const auto riga = LeggiLayout(form.name())) {
        l = intero16(riga->MkLeft).value_or(0);
        t = intero16(riga->MkTop).value_or(0);
        w = misura(riga->MkWidth, larghezzaMinima).value_or(0);
        h = misura(riga->MkHeight, altezzaMinima).value_or(0);
        statoFinestra = modo < 0 ? 0 : intero16(riga->MkStato).value_or(0);
    }

    if (statoFinestra == vk::ui::vbMaximized) {
        form.setWindowState(vk::ui::vbMaximized);
    } else if (w != 0 && h != 0) {
        form.move(l, t, w, h);
    } else if (modo > 0) {
        form.setWindowState(vk::ui::vbMaximized);
    } else {
        int sx, sy;
        if (stato::finestre.Startup) {
            sx = intero16(stato::finestre.Startup->left() + 80).value_or(0);
            sy = intero16(stato::finestre.Startup->top() + stato::finestre.Startup->height() - stato::finestre.Startup->scaleHeight() - 110).value_or(0);
        } else {
            const QRect a = schermo().areaLavoro;
            sx = a.left() + 80;
            sy = a.top();
        }
        // Forms without a sizable border keep their own size and are just moved.
        const bool ridimensionabile =
            form.borderStyle() == vk::ui::vbSizable || form.borderStyle() == vk::ui::vbSizableToolWindow;
        if (ridimensionabile) form.move(sx, sy, larghezzaMinima, altezzaMinima);
        else form.move(sx, sy);
    }
}

void SalvaLayout(Form& form) {
    std::optional<std::array<double, 4>> posizione;
    // In the other states the form's measures are not those of its normal place, so ScriviLayout
    // gets no position.
    if (form.windowState() == vk::ui::vbNormal)
        posizione = std::array<double, 4>{double(form.left()), double(form.top()), double(form.width()), double(form.height())};
    ScriviLayout(form.name(), form.windowState(), posizione);
}

int16_t LarghezzaEsterna(const Form& form, int larghezza) {
    // Adds the form's own frame to the inside: 9000 + 10120 - 10000 = 9120. If the sum does not
    // fit 16 bits, the inside width itself is returned.
    return intero16(larghezza + form.width() - form.scaleWidth()).value_or(int16_t(larghezza));
}

int16_t AltezzaEsterna(const Form& form, int altezza) {
    return intero16(altezza + form.height() - form.scaleHeight()).value_or(int16_t(altezza));
}

void PreparaForm(Form&) {}

void NessunaAzione() {}

bool RidimensionaFormLista(vk::ui::Form& form, int16_t larghezzaMinima, int16_t altezzaMinima, bool larghezzaFissa) {
    using vk::ui::vbMinimized;
    using vk::ui::vbNormal;
    if (form.windowState() == vbNormal && stato::finestre.StatoFinestra != vbNormal) {
        // Back from maximised or minimised: the stored place and size.
        stato::finestre.StatoFinestra = vbNormal;
        // Copies, because RipristinaLayout raises its minimums in place. Mode -1 keeps a stored
        // maximised state from maximising the form again just as it returns to normal.
        int16_t larghezza = larghezzaMinima, altezza = altezzaMinima;
        RipristinaLayout(form, larghezza, altezza, -1);
        return false;
    }
    if (form.windowState() == vbNormal) {
        const bool fuoriMisura = larghezzaFissa ? form.width() != larghezzaMinima : form.width() < larghezzaMinima;
        // The flag stops a resize forced here from being forced again if the form's resize
        // handling re-enters this method. A pass that does not end minimised clears it.
        if (fuoriMisura && !stato::finestre.RidimensionaInCorso) {
            stato::finestre.RidimensionaInCorso = true;
            form.resize(larghezzaMinima, form.height());
        }
        if (form.height() < altezzaMinima && !stato::finestre.RidimensionaInCorso) {
            stato::finestre.RidimensionaInCorso = true;
            form.resize(form.width(), altezzaMinima);
        }
    }
    // Leaves before StatoFinestra is updated, so that field keeps the last state recorded before
    // the form was minimised.
    if (form.windowState() == vbMinimized) return false;
    stato::finestre.StatoFinestra = form.windowState();
    stato::finestre.RidimensionaInCorso = false;
    return true;
}
