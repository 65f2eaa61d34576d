#pragma once
// CercaFido, the debit-account search: the operator finds the company's
// customs debit accounts (TabellaFidi of dogana.mdb) by the start of their
// code, a text within their description, the client they belong to or as
// the office's own, among the valid or the expired ones, sorts the list by
// any column and chooses one, whose code comes back in stato::ricerca.CodiceFidoScelto.
//
// Caller protocol: stato::ricerca.CodiceRicerca holds the code typed (stato::ricerca.DescrizioneRicerca
// blank), or stato::ricerca.DescrizioneRicerca a description (stato::ricerca.CodiceRicerca blank); load
// the form, which searches at once when either is not blank. When
// stato::ricerca.CodiceFidoScelto is then not blank, exactly one account matched: unload
// the form unseen and take it. Otherwise show the form modally and read
// stato::ricerca.CodiceFidoScelto afterwards (blank: nothing chosen). CercaContoDebito does
// exactly this.
#include "platform/ui/form.h"
#include "search/ricerca_comune.h"

#include <QString>
#include <array>
#include <cstdint>

class CercaFido : public vk::ui::Form {
public:
    CercaFido();

    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    vk::ui::Label& LcodCodice = add<vk::ui::Label>(QStringLiteral("Lcod"), 0, &Frame1);
    vk::ui::Label& LcodCliente = add<vk::ui::Label>(QStringLiteral("Lcod"), 1, &Frame1);
    std::array<vk::ui::TextBox*, 5> Btxt{};  // 1 code, 2 description, 3 client identifier, 4 client name
    vk::ui::CheckBox& chkScaduti = add<vk::ui::CheckBox>(QStringLiteral("chkScaduti"), -1, &Frame1);
    vk::ui::CheckBox& chkCliente = add<vk::ui::CheckBox>(QStringLiteral("chkCliente"), -1, &Frame1);
    vk::ui::CommandButton& CmdREstrai = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 1, &Frame1);
    vk::ui::CommandButton& CmdRUscita = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 0, &Frame1);
    vk::ui::Grid& GridRic = add<vk::ui::Grid>(QStringLiteral("GridRic"));

    // Runs the search on the criteria and fills the grid.
    void EstraiConti();

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;

private:
    void PulisciCriteri();
    int ControlloCampo(int campo);
    void MostraErrore();
    void esciCampo(int campo);
    void scegli();

    int CampoCorrente = 1;
    bool SaltaControllo = false;
    GrigliaRicerca Griglia;
    int32_t ClienteFiltro = 0;
    QString CodiceIniziale;
    int ContiLetti = 0;
    int ritornoErrore_ =
        0;  // the field in error the focus is going back to  // a full int: a long list goes on counting past 32,767
    // The client typed could not be looked up: its field goes back to the
    // operator with no error of its own (the registry's box has said why).
    bool nonLetto_ = false;
};

// Looks a debit account up from a typed code, or from a description: the
// code of the only account that matches, at once and without showing the
// search; otherwise the code the operator chooses in the search, blank
// when none. The result is also in stato::ricerca.CodiceFidoScelto.
QString CercaContoDebito(const QString& codice, const QString& descrizione = QString());
