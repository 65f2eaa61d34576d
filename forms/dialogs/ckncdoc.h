#pragma once
// CkNCdoc, the certificate choice: for each complete pair of alternative
// documents of the article's tariff code (RecTaric DOCUM1S/DOCUM1N,
// DOCUM2S/DOCUM2N), the operator says which of the two is presented, or
// neither. The form proposes the one already among the article's documents.
// Opened by the article's documents-and-containers pop-up.
#include "platform/ui/form.h"

#include <QString>
#include <array>
#include <cstdint>

class CkNCdoc : public vk::ui::Form {
public:
    CkNCdoc();

    // Set by the caller before each showing.
    void MskLeft(int32_t Lleft) { mskLeft_ = Lleft; }
    void MskTop(int32_t LTop) { mskTop_ = LTop; }
    void plDocInd(int16_t Lj) { docInd_ = Lj; }
    // The code of the article's document in slot plDocInd (1 to 15); a slot
    // outside 0 to 15 is ignored.
    void plDocDes(const QString& Ldoc);

    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"));
    vk::ui::Frame& Frame1Prima = add<vk::ui::Frame>(QStringLiteral("Frame1"), 0);
    vk::ui::Frame& Frame1Seconda = add<vk::ui::Frame>(QStringLiteral("Frame1"), 1);
    vk::ui::CommandButton& Command1Conferma = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 0);
    vk::ui::CommandButton& Command1Uscita = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 1);
    // Option1(0..5) and lbCod(1, 2, 4, 5), by index.
    vk::ui::OptionButton& Option1(int i) const { return *opzioni_[size_t(i)]; }
    vk::ui::Label& lbCod(int i) const { return *codici_[size_t(i)]; }

protected:
    void onLoad() override;

private:
    void chiudi(bool conferma);
    void proponi(const QString& primo, const QString& secondo, int opzionePrimo, int opzioneSecondo);

    std::array<vk::ui::OptionButton*, 6> opzioni_{};
    std::array<vk::ui::Label*, 6> codici_{};
    std::array<QString, 16> documenti_;
    int32_t mskLeft_ = 0, mskTop_ = 0;
    int16_t docInd_ = 0;
};
