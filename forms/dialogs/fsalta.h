#pragma once
// The go-to-box pop-up: opened with Esc by the header, article and footer
// editors (FimTesta, FimCorpo, FimPiede) next to their marker label.
//
// Caller protocol: set SaltaLeft and SaltaTop (common/stato.h), set tFSmin, tFSmax
// and tFStip, show the form modally, then read RiquadroScelto: 0 means no
// jump, any other value is a box number between tFSmin and tFSmax.
#include "platform/ui/form.h"

#include <cstdint>

class Fsalta : public vk::ui::Form {
public:
    Fsalta();

    int16_t tFSmin = 0;  // lowest box accepted
    int16_t tFSmax = 0;  // highest box accepted
    QString tFStip;      // "T" header, "C" articles, "P" footer, "U" tax line

    vk::ui::Label& Testo = add<vk::ui::Label>(QStringLiteral("Testo"));
    vk::ui::TextBox& Text1 = add<vk::ui::TextBox>(QStringLiteral("Text1"));
    // Takes the focus when Text1 is left, so that leaving it evaluates it.
    vk::ui::TextBox& Text2 = add<vk::ui::TextBox>(QStringLiteral("Text2"));

protected:
    void onLoad() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void valuta();
};

// The box that the typed text names for this kind of editor, before the
// range check: the leading digits, the header's remapping of 31 to 49, and
// the box letters A, B, C and D.
int RiquadroDaTesto(const QString& testo, const QString& tipo);
