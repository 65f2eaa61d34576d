/*
 * Makes a text box for each row of the field table and drives the boxes through closures set on
 * their events. The shared state is current_: a box that gets the focus sets it, while the
 * navigation keys change it first and then ask for the focus, now or through the form's queue. A
 * refused move sets it back to the box that kept the focus. Boxes are found by field number in an
 * ordered map, whose ends bound the navigation.
 */
#include "forms/engine/form_engine.h"

#include "forms/dialogs/colori.h"
#include "common/stato.h"
#include "forms/dialogs/key_handling.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

#include <algorithm>

namespace vk::fields {

using namespace vk::ui;

namespace {

using colori::kRosso;
const QString kSuggerimentoRicerca = QStringLiteral(",   F4=Ricerca");

}  // namespace

FormEngine::FormEngine(Form& form, FieldTable table, Screen screen, Options options)
    : form_(form), table_(std::move(table)), screen_(std::move(screen)), options_(std::move(options)) {
    for (const Field& f : table_) {
        Control* dentro = options_.containerOf ? options_.containerOf(f.number) : nullptr;
        TextBox& t = form_.add<TextBox>(options_.arrayName, f.number, dentro ? dentro : options_.container);
        t.setMaxLength(f.maxLength);
        t.setAlignment(int(f.align));
        // The look-up colour wins over fieldColour, and it is also the mark isLookup() goes by.
        if (f.lookup.any() && options_.lookupColour) t.setBackColor(stato::impostazioni.ColoriEvidenza[0]);
        else if (options_.fieldColour >= 0) t.setBackColor(options_.fieldColour);
        if (f.width > 0) t.move(f.left, f.top, f.width, f.height > 0 ? f.height : t.height());
        if (f.hidden) t.setVisible(false);
        if (f.disabled) t.setEnabled(false);
        if (f.locked) t.setLocked(true);
        boxes_[f.number] = &t;
        // Recorded after the colours above are set and before any focus can change them: leaving a
        // field restores this value.
        designColours_[f.number] = t.backColor();
        wire(f.number, t);
    }
    current_ = options_.first;
}

// Throws std::out_of_range for a number without a box, so a caller unsure of the number asks has()
// first.
TextBox& FormEngine::box(int field) const { return *boxes_.at(field); }

int FormEngine::fieldOf(const Control* control) const {
    for (const auto& [n, t] : boxes_)
        if (t == control) return n;
    return -1;
}

int FormEngine::lastField() const { return boxes_.empty() ? 0 : boxes_.rbegin()->first; }

void FormEngine::setKeyClass(int field, KeyClass keyClass) {
    for (Field& f : table_)
        if (f.number == field) f.keyClass = keyClass;
}

int FormEngine::designColour(int field) const {
    const auto it = designColours_.find(field);
    return it == designColours_.end() ? -1 : it->second;
}

// Compares the recorded colour, not the present one, so a field that focusColours has turned red
// still counts as a look-up.
bool FormEngine::isLookup(int field) const { return has(field) && designColour(field) == stato::impostazioni.ColoriEvidenza[0]; }

bool FormEngine::canTakeFocus(int field) const {
    if (!has(field)) return false;
    // Climbs from the box through its containers: one hidden or disabled frame rules out the
    // fields inside it.
    const Control* c = &box(field);
    for (; c; c = c->container())
        if (!c->visible() || !c->enabled()) return false;
    return true;
}

// The closures hold this engine and the box by address, so the engine must stay in place for as
// long as the boxes can raise events.
void FormEngine::wire(int n, TextBox& t) {
    t.onGotFocus = [this, n, &t] {
        current_ = n;
        if (options_.selectOnEntry) SelezionaTesto(t);
        const bool ricerca = isLookup(n);
        if (options_.statusBar) options_.statusBar->setPanelText(1, options_.hint + (ricerca ? kSuggerimentoRicerca : QString()));
        if (options_.focusColours) {
            t.setBackColor(ricerca ? kRosso : stato::impostazioni.ColoriEvidenza[1]);
            Font f = t.font();
            f.bold = true;
            t.setFont(f);
        }
        if (screen_.gotFocus) screen_.gotFocus(n);
    };
    t.onLostFocus = [this, n, &t] {
        if (options_.focusColours) {
            t.setBackColor(designColour(n));
            Font f = t.font();
            f.bold = false;
            t.setFont(f);
        }
        if (screen_.lostFocus) screen_.lostFocus(n);
    };
    t.onValidate = [this, n](bool& cancel) {
        if (screen_.fieldCheck) {
            // An unwanted check returns with cancel untouched, so the engine does not hold the
            // focus.
            if (screen_.checkWanted && !screen_.checkWanted(n)) return;
            const Finding f = screen_.fieldCheck(n);
            cancel = screen_.checked ? !screen_.checked(n, f) : f.wrong();
            return;
        }
        if (screen_.check) cancel = !screen_.check(n);
    };
    t.onDblClick = [this, n, &t] {
        if (screen_.doubleClick) {
            screen_.doubleClick(n);
            return;
        }
        if (!isLookup(n)) return;
        // A field in error keeps the focus: no look-up opens over it for another field.
        if (!t.hasFocus() && !t.setFocus()) return;
        current_ = n;
        if (screen_.lookup) screen_.lookup(n);
    };
}

void FormEngine::showRecords() {
    showAll(table_, records_, [this](int n, const QString& text) { box(n).setText(text); });
}

void FormEngine::showField(int field) {
    if (const Field* f = row(field); f && f->binding.kind != Binding::Kind::None) box(field).setText(shownText(*f, records_));
}

void FormEngine::storeRecords() const {
    // A field without a box gives an empty text here instead of the exception box() would throw.
    storeAll(table_, records_, [this](int n) { return has(n) ? box(n).text() : QString(); });
}

void FormEngine::next() {
    if (boxes_.empty()) return;
    const int last = lastField();
    // The count ends the search even when no field can take the focus. With fields 1 to 3 and 2
    // disabled, a move from 1 tries 2, then stops at 3.
    for (size_t giro = 0; giro <= boxes_.size(); ++giro) {
        current_ = current_ >= last ? options_.first : current_ + 1;
        if (canTakeFocus(current_)) return;
    }
}

void FormEngine::previous() {
    if (boxes_.empty()) return;
    const int lowest = boxes_.begin()->first;
    const int last = lastField();
    for (size_t giro = 0; giro <= boxes_.size(); ++giro) {
        // Up wraps at the lowest number in the table, Down to options_.first: with fields 1 to 5
        // and first 3, Up from 3 goes to 2, but Down from 5 goes to 3.
        current_ = current_ <= lowest ? last : current_ - 1;
        if (canTakeFocus(current_)) return;
    }
}

bool FormEngine::focusCurrent() {
    if (!has(current_)) return false;
    if (box(current_).setFocus()) return true;
    // The caller has already moved current_; left there, the next key would start from a field
    // that does not have the focus.
    const int tenuto = fieldOf(form_.activeControl());
    if (tenuto >= 0) current_ = tenuto;
    return false;
}

void FormEngine::lookup() {
    if (isLookup(current_) && screen_.lookup) screen_.lookup(current_);
}

void FormEngine::moveFocus() {
    if (!options_.deferMoves) {
        focusCurrent();
        return;
    }
    // The target is copied, because a focus event that comes before the queue runs may change
    // current_.
    form_.post([this, campo = current_] {
        current_ = campo;
        focusCurrent();
    });
}

bool FormEngine::keyDown(int& keyCode, int shift) {
    switch (keyCode) {
    case vbKeyF4:
        keyCode = 0;
        lookup();
        return true;
    case vbKeyReturn:
    case vbKeyDown: {
        // Worked out before the code is cleared, since it depends on which of the two keys came.
        const bool esce = current_ == lastField() && (keyCode == vbKeyReturn ? options_.enterLeavesLast : options_.downLeavesLast);
        keyCode = 0;
        if (esce) {
            if (options_.deferMoves) form_.post([this] { form_.tab(); });
            else form_.tab();
            return true;
        }
        next();
        moveFocus();
        return true;
    }
    case vbKeyUp:
        keyCode = 0;
        previous();
        moveFocus();
        return true;
    case vbKeyHome:
        keyCode = 0;
        current_ = options_.first;
        // The search goes on from the first field, so Home lands on the nearest usable one after
        // it.
        if (!canTakeFocus(current_)) next();
        moveFocus();
        return true;
    default: return false;
    }
}

bool FormEngine::keyPress(int& keyAscii) {
    const int n = fieldOf(form_.activeControl());
    if (n < 0) return false;
    if (keyAscii == 13) {
        keyAscii = 0;
        return true;
    }
    // The row exists: n comes from boxes_, which is filled from this same table.
    switch (row(n)->keyClass) {
    case KeyClass::Upper: Maiuscolo(keyAscii); break;
    case KeyClass::Digits: SoloCifre(keyAscii); break;
    case KeyClass::Decimal: SoloDecimali(keyAscii); break;
    case KeyClass::Date: SoloData(keyAscii); break;
    case KeyClass::Percent: SoloPercentuale(keyAscii); break;
    case KeyClass::AsTyped: break;
    }
    // Tested after the filter, so a refused character, now 0, does not move the focus on.
    if (keyAscii != 0 && options_.advanceWhenFull) AvanzaSePieno(box(n), keyAscii);
    return true;
}

}  // namespace vk::fields
