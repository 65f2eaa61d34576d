#pragma once
// Cercacli, the client search: the operator finds a client of the company's
// register (Clienti of Completo.mdb) by the start of its VAT number or fiscal
// code, name, postcode, province and nation, narrows the list to
// operational, accounting or all clients, sorts it by any column, and either
// picks one, which is loaded into stato::esiti.ClienteCorrente for the caller, or starts
// the client-registry module on the client under the cursor.
//
// Caller protocol: put the field's text into stato::esiti.ClienteCorrente (an identifier
// into CliCodiceFiscale or a name into CliRagsoc, the other blank), show the
// form modally, then read stato::esiti.ClienteCorrente: a CliCodice above 0 is the client
// chosen; 0 means the operator left without choosing. CercaCliente does
// exactly this.
#include "platform/ui/form.h"
#include "search/ricerca_comune.h"

#include <array>
#include <cstdint>

class Cercacli : public vk::ui::Form {
public:
    Cercacli();

    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    std::array<vk::ui::Label*, 7> Lcod{};
    std::array<vk::ui::TextBox*, 7> Btxt{};  // 2 identifier, 3 name, 4 postcode, 5 province, 6 nation
    vk::ui::CommandButton& CmdREstrai = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 3, &Frame1);
    vk::ui::CommandButton& CmdRSeleziona = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 1, &Frame1);
    vk::ui::CommandButton& CmdRModifica = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 2, &Frame1);
    vk::ui::CommandButton& CmdRUscita = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 0, &Frame1);
    vk::ui::Frame& Frame2 = add<vk::ui::Frame>(QStringLiteral("Frame2"), -1, &Frame1);
    std::array<vk::ui::OptionButton*, 3> Option1{};  // 0 operational, 1 accounting, 2 all
    vk::ui::Grid& GridRic = add<vk::ui::Grid>(QStringLiteral("GridRic"));

    // Runs the search on the criteria and fills the grid.
    void EstraiClienti();

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;

private:
    void PulisciCriteri();
    int ControlloCampo(int campo);
    int ControllaNazione();
    void MostraErrore();
    void entraCampo(int campo);
    void esciCampo(int campo);
    void scegli();
    void esci();

    int CampoCorrente = 2;
    GrigliaRicerca Griglia;
    bool SaltaControllo = false;
    bool TestoCambiato = false;
    bool SospendiOpzioni = false;
    int32_t CodiceRigaCorrente = 0;
};

// Shows the client search on a start identifier or name (either may be
// blank) and returns the code of the client chosen, 0 when none; the client
// is then in stato::esiti.ClienteCorrente.
int32_t CercaCliente(const QString& identificativo, const QString& ragioneSociale);

// Makes the search stato::schermi.MostraRicercaClienti, for the screens that
// cannot reach it directly.
void InstallaCercacli();
