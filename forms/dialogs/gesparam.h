#pragma once
// The parameters form GesParam ("GESTIONE PARAMETRI"): PDF printer, time-out
// and folder, the default VAT rate, two options and the three web addresses
// of the customs agency, all kept in the settings file. The tariff and the
// certificates maintenance forms open it from "CONSULTA &WEB" when no
// tariff-consultation address is set (ConsultazioneTariffaWeb below).
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// Opens a web address taken from the settings, only when it is an http or
// https address with a host; false (and nothing opened) otherwise.
bool ApriIndirizzoWeb(const QString& indirizzo);

// "CONSULTA &WEB" of the tariff and certificates forms, after they have put
// the code on the clipboard: opens the tariff-consultation address of the
// settings; when there is none that can be opened, says so and shows the
// parameters form, where the operator can enter it.
void ConsultazioneTariffaWeb();

class GesParam : public vk::ui::Form {
public:
    GesParam();

    vk::ui::TextBox& txt(int i) const { return *txt_.at(i); }

    vk::ui::Frame& Frame1;
    vk::ui::ComboBox& Combo1;
    vk::ui::ComboBox& Combo2;
    vk::ui::CommandButton& cmdPDF;
    vk::ui::Label& lbPDF;
    vk::ui::Frame& Frame2;
    vk::ui::CheckBox& Check1;
    vk::ui::CheckBox& chkMsgIM;
    vk::ui::CommandButton& Conferma;
    vk::ui::CommandButton& Uscita;

protected:
    void onLoad() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void aggiornaCartellaStampe();
    void conferma();
    std::array<vk::ui::TextBox*, 5> txt_{};
    vk::ui::TextBox* corrente_ = nullptr;  // the text field last entered
};
