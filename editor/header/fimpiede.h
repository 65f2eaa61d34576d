#pragma once
// FimPiede, the footer editor: boxes B, 50 to 54 and J of the open model,
// edited in memory on stato::modello.RecPiede. The header editor shows it
// modally and writes the footer with the header at its CONFERMA; what the
// operator chose comes back in stato::piede.
#include "editor/header/campi_piede.h"
#include "forms/engine/form_engine.h"
#include "platform/ui/form.h"

#include <array>

class FimPiede : public vk::ui::Form {
public:
    explicit FimPiede(vk::ui::Form* testata = nullptr);

    vk::ui::CommandButton& CmdP_si0 = add<vk::ui::CommandButton>(QStringLiteral("CmdP_si"), 0);
    vk::ui::CommandButton& CmdP_si1 = add<vk::ui::CommandButton>(QStringLiteral("CmdP_si"), 1);
    vk::ui::CommandButton& CmdP_tes = add<vk::ui::CommandButton>(QStringLiteral("CmdP_tes"));
    vk::ui::CommandButton& CmdP_no = add<vk::ui::CommandButton>(QStringLiteral("CmdP_no"));
    vk::ui::ListBox& List1 = add<vk::ui::ListBox>(QStringLiteral("List1"));
    vk::ui::Label& XYsalta = add<vk::ui::Label>(QStringLiteral("XYsalta"));
    vk::ui::StatusBar& StatusBar1 = add<vk::ui::StatusBar>(QStringLiteral("StatusBar1"));
    std::array<vk::ui::Label*, 7> Lcpx{};
    // The borders of boxes B, 50 (two parts), C, J and 54, drawn behind
    // their fields; frames only, never read or written.
    vk::ui::TextBox& Txt_fB = add<vk::ui::TextBox>(QStringLiteral("Txt_fB"));
    vk::ui::TextBox& TxT_f50 = add<vk::ui::TextBox>(QStringLiteral("TxT_f50"));
    vk::ui::TextBox& Txt_f50a = add<vk::ui::TextBox>(QStringLiteral("Txt_f50a"));
    vk::ui::TextBox& Txt_fC = add<vk::ui::TextBox>(QStringLiteral("Txt_fC"));
    vk::ui::TextBox& Txt_fD = add<vk::ui::TextBox>(QStringLiteral("Txt_fD"));
    vk::ui::TextBox& Txt_f54 = add<vk::ui::TextBox>(QStringLiteral("Txt_f54"));

    vk::ui::TextBox& campo(int i) const { return motore_.box(i); }
    int campoCorrente() const { return motore_.current(); }
    // Whether a box-B line (0 to 6) is compressed on the screen.
    bool compressa(int riga) const;

    // Fills List1 for the current field from stato::ricerca.CodiceRicerca.
    void Popolalist1();

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    vk::fields::FormEngine::Screen schermo();
    void disponi();
    void recordACampi();
    void campiARecord();
    void comprimi(int riga, bool si);
    void suggerimento(int i);
    void ricercaUfficio(int i);
    void prendiRiga();
    void saltaRiquadro();
    void controllaCampo(int i);
    void chiudi(bool conferma, bool stampa);

    vk::ui::Form* testata_;
    vk::fields::FormEngine motore_;
    std::array<int, 8> salti_{CampoPiede::ObbligatoPiva,       CampoPiede::Passaggio1, CampoPiede::Garanzia,
                              CampoPiede::UfficioDestinazione, CampoPiede::Luogo,      CampoPiede::RigaB1,
                              CampoPiede::Partenza1,           CampoPiede::RigaJ1};  // boxes 50 to 57
    int larghezza_ = 0, altezza_ = 0;
    int preseleziona_ = 0;
};

// Shows the footer editor modally over the header form (nullptr: none); a
// footer hidden by << TESTATA is shown again as it was left. Returns when
// the footer closes (CONFERMA, STAMPA, USCITA) or hides (<< TESTATA); read
// stato::piede afterwards.
void MostraFimPiede(vk::ui::Form* testata);
// The footer form hidden by << TESTATA, if any; nullptr once it has closed.
FimPiede* FimPiedeCaricato();
// Unloads a hidden footer, as the header's own unloading does.
void ChiudiFimPiede();

// The member of a box-B line as the footer writes it: the text right-trimmed;
// a compressed line with text gets the "~" marker before it; 60 characters at most.
QString RigaBDaSchermo(const QString& testo, bool compressa);
