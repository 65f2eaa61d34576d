#pragma once
// The print dialog PrintBol ("STAMPA BOLLA"): what to print of the open
// model (the base page, the continuation sheets, or both) and how (print,
// preview, leave). The only place where a print run starts; the run happens
// inside the button's click, the dialog unloads, and only then a preview is
// shown in VediDoc.
//
// Callers: the header editor after a CONFERMA whose save committed, when the
// footer editor was left with "&STAMPA"; the declaration search on its key S.
// Both prepare the open model first (RifModello, the header record, the
// positioned RsModelloBase, the dates) and call MostraPrintBol().
#include "platform/ui/form.h"

#include <QString>
#include <array>
#include <functional>

class PrintBol : public vk::ui::Form {
public:
    PrintBol();

    vk::ui::Frame& Frame1;
    std::array<vk::ui::OptionButton*, 4> Option1{};   // 1 to 3
    std::array<vk::ui::CommandButton*, 3> Command1{};  // 0 USCITA, 1 STAMPA, 2 VISUALIZZA

    uint8_t OpzioneStampa = 0;

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;

private:
    void premi(int indice);
};


// Shows PrintBol modally, then the preview in VediDoc or removes the run's
// print file, as the chosen button asks.
void MostraPrintBol();
