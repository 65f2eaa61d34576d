#pragma once
// TaricCli, "TARIFFA DOGANALE DEL CLIENTE": the tariff codes used for one
// client's goods (TARICCLI). Opened from the article form, it lists the codes
// of the declaration's consignee (or sender; option buttons switch when the
// declaration names both) and a double click hands one back; when the
// declaration names neither, the operator finds the client by identifier,
// name or the client search and keeps the list: a double click opens a code
// for deleting. In both modes AGGIUNGI adds a code, looked up in the tariff
// when its field is left.
//
// Caller protocol: nothing to set; show the form (MostraTaricCli). Then
// CampoErrato 1: a code was chosen, RecTaric.CODICE holds it in ten
// characters (the listed code followed by "00"); 0: left with USCITA; 9: the
// tariff table could not be opened and the form closed itself. The tariff
// search (on CodiceRicerca, its choice in RecTaric) and the tariff
// maintenance (on the code in RecTaric) are reached through stato::schermi;
// without them the form goes on without opening them.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace vk::db {
class Recordset;
}


class TaricCli : public vk::ui::Form {
public:
    TaricCli();
    ~TaricCli() override;

    vk::ui::PictureBox& pctBase = add<vk::ui::PictureBox>(QStringLiteral("pctBase"));
    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"), 1, &pctBase);
    vk::ui::TextBox& Txt1 = add<vk::ui::TextBox>(QStringLiteral("Txt"), 1, &pctBase);
    vk::ui::OptionButton& OptionMittente = add<vk::ui::OptionButton>(QStringLiteral("Option1"), 0, &pctBase);
    vk::ui::OptionButton& OptionDestinatario = add<vk::ui::OptionButton>(QStringLiteral("Option1"), 1, &pctBase);
    vk::ui::CommandButton& CmdeAggiungi = add<vk::ui::CommandButton>(QStringLiteral("Cmde"), 1, &pctBase);
    vk::ui::TextBox& Txt2 = add<vk::ui::TextBox>(QStringLiteral("Txt"), 2, &pctBase);
    vk::ui::CommandButton& CmdeUscita = add<vk::ui::CommandButton>(QStringLiteral("Cmde"), 0, &pctBase);
    vk::ui::Grid& GridRic = add<vk::ui::Grid>(QStringLiteral("GridRic"), -1, &pctBase);
    vk::ui::PictureBox& Picture1 = add<vk::ui::PictureBox>(QStringLiteral("Picture1"));
    vk::ui::Label& Lcod = add<vk::ui::Label>(QStringLiteral("Lcod"), -1, &Picture1);
    vk::ui::TextBox& Txt3 = add<vk::ui::TextBox>(QStringLiteral("Txt"), 3, &Picture1);
    vk::ui::CommandButton& cmdAddElimina = add<vk::ui::CommandButton>(QStringLiteral("cmdAdd"), 2, &Picture1);
    vk::ui::CommandButton& cmdAddConferma = add<vk::ui::CommandButton>(QStringLiteral("cmdAdd"), 1, &Picture1);
    vk::ui::CommandButton& cmdAddUscita = add<vk::ui::CommandButton>(QStringLiteral("cmdAdd"), 0, &Picture1);
    vk::ui::TextBox& Txt4 = add<vk::ui::TextBox>(QStringLiteral("Txt"), 4, &Picture1);

    vk::ui::TextBox& Txt(int i) const { return *campi_[size_t(i)]; }
    int32_t cliente() const { return cliente_; }
    bool modoScelta() const { return modoScelta_; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void CaricaElenco();
    void ControlloCampo(int campo);
    void MostraErrore();
    void RicercaCampo();
    void AggiungiCodice();
    void EliminaCodice();
    void CampoPrecedente();
    void CampoSuccessivo();
    void entraCampo(int campo);
    void esceCampo(int campo);
    void apriPannello(bool perEliminare);
    void chiudiPannello();
    void sceltaGriglia();
    void premiGriglia(int pulsante, int y);
    void cambioCliente(bool mittente);
    int lunghezzaCodice() const;

    std::array<vk::ui::TextBox*, 5> campi_{};
    std::unique_ptr<vk::db::Recordset> tariffa_;
    int campoCorrente_ = 0;
    bool guardiaCaricamento_ = false;
    bool pulsanteGiu_ = false;
    bool modoScelta_ = false;
    // The sort asked for by the last heading press (1 the left button:
    // ascending) and the one the list was read with (0: none yet).
    int ordineRichiesto_ = 1;
    int ordineLista_ = 0;
    int32_t cliente_ = 0;
    // The field whose leave was handled (the window layer may report a leave
    // twice while the focus is moved on from within it), and the field an
    // error sends the focus back to: a field passed through on the way is
    // neither entered nor checked.
    int uscito_ = 0;
    int ritorno_ = 0;
    // The client typed could not be looked up: the field goes back to the
    // operator, with no error of its own (the registry's box has said why).
    bool nonLetto_ = false;
};

// Shows the form modally; the answer is in CampoErrato and RecTaric.
void MostraTaricCli();
