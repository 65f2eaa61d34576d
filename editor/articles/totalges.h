#pragma once
// The declared totals pop-up ("IMPOSTAZIONE VALORI TOTALI  PER QUADRATURA"),
// opened by the article editor's QUADRATURA right after the squaring: above,
// the seven totals the operator declares for the model (articles, packages,
// gross and net mass, supplementary units, invoice, freight), editable;
// below, the same totals computed from the articles. CONFERMA keeps the
// declared row in stato::modello.TotaliDichiarati; USCITA leaves it as it was.
//
// Caller protocol: run QuadraturaArticoli, set AltezzaArticoli to the article
// form's height, show the form modally; read stato::modello.TotaliDichiarati afterwards.
#include "platform/ui/form.h"

#include <array>
#include <cstdint>

class TotalGes : public vk::ui::Form {
public:
    TotalGes();

    // The article form's height (twips): the pop-up opens just above it.
    int AltezzaArticoli = 0;

    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"));
    std::array<vk::ui::Label*, 2> Label2{&add<vk::ui::Label>(QStringLiteral("Label2"), 0),
                                         &add<vk::ui::Label>(QStringLiteral("Label2"), 1)};
    // Index 1 to 7; index 0 is not used.
    std::array<vk::ui::TextBox*, 8> Txt{};
    std::array<vk::ui::TextBox*, 8> Tot{};
    vk::ui::CommandButton& Conferma = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 1);
    vk::ui::CommandButton& Uscita = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 0);

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void MostraTotali();
    void ControllaTotale(int n);
    void ErroreTotale();
    void vaiA(int n);

    int CampoCorrente = 1;
    bool SaltaControllo = false;
    // Key class of each box: 1 digits, 2 decimal numbers.
    std::array<uint8_t, 8> ClasseCampo{};
};
