#pragma once
// CercaApt, the port and airport search: the operator finds a port or an
// airport of AEROPORTI (tabdog.mdb) by the start of its code, the start of
// its description and its nation, sorts the list by any column and chooses
// one, whose code and description come back in stato::ricerca.CodiceRicerca and
// stato::ricerca.DescrizioneRicerca.
//
// Caller protocol: stato::ricerca.CodiceRicerca holds the code typed so far and
// stato::ricerca.DescrizioneRicerca the nation to start from (a numeric country code or an
// ISO code, not a description); show the form modally. After a choice the
// two hold the chosen row's code and description; after USCITA or F2 they
// keep what the caller put there. CercaPortoAeroporto does exactly this.
#include "platform/ui/form.h"
#include "search/ricerca_comune.h"

#include <array>

class CercaApt : public vk::ui::Form {
public:
    CercaApt();

    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    std::array<vk::ui::Label*, 4> Lcod{};
    std::array<vk::ui::TextBox*, 4> Btxt{};  // 1 code, 2 description, 3 nation
    vk::ui::CommandButton& CmdREstrai = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 1, &Frame1);
    vk::ui::CommandButton& CmdRUscita = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 0, &Frame1);
    vk::ui::Grid& GridRic = add<vk::ui::Grid>(QStringLiteral("GridRic"));

    // Runs the search on the criteria and fills the grid.
    void EstraiPorti();

protected:
    void onLoad() override;
    void onKeyDown(int& keyCode, int shift) override;

private:
    void PulisciCriteri();
    void scegli();

    int CampoCorrente = 1;
    GrigliaRicerca Griglia;
    bool SaltaControllo = false;
};

// Shows the port and airport search on the code typed so far and the nation
// to start from. Returns the trimmed stato::ricerca.CodiceRicerca afterwards: the chosen
// port's code, or the code handed in when the operator left (empty: nothing
// to put into the field). The description is in stato::ricerca.DescrizioneRicerca.
QString CercaPortoAeroporto(const QString& codice, const QString& nazione);

// Makes the search stato::schermi.MostraRicercaPorti, for the screens that
// cannot reach it directly.
void InstallaCercaApt();
