#pragma once
// The background colour of the model editors: Ctrl+Shift+B in the header,
// article and footer editors (FimTesta, FimCorpo, FimPiede) shows ColorBk for
// the editor itself.
//
// ColorBk has no surface of its own: while it loads it runs the colour
// dialog, paints the editor and stores the colour in the settings file
// (section named after the editor, key "ColoreBk"); it closes itself as soon
// as it becomes active, which ends the editor's modal call.
#include "platform/ui/form.h"

#include <QString>

// Shows the colour dialog with the 16 custom colours kept in table Colori of
// "AbbPrtIM.mdb" (and stores them back when the operator confirms). The
// chosen colour as decimal digits after one blank, or "" when cancelled.
QString ScegliColore(vk::ui::Form& proprietario);

// The background that an editor stored for itself: its section's "ColoreBk"
// as a number, 0 when missing, blank or not a number.
int ColoreSfondoSalvato(const QString& nomeForm);

class ColorBk : public vk::ui::Form {
public:
    ColorBk();
    // The form whose background is chosen; set before the pop-up is shown.
    vk::ui::Form* NomeMaschera = nullptr;

protected:
    void onLoad() override;
    void onActivate() override;
};
