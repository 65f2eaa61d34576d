#pragma once
// GesCoint8 ("SERVIZIO A GROUPAGE"), the groupage pop-up of box 8 (code
// "8"): the consignor's identifier and the five lines of box 2, written into
// the header form's fields 1 to 6 and the header record. The consignor is
// looked up among the clients by identifier (field 1) or acronym (field 2),
// found with F4 in the client search, or entered on the spot in the quick
// client entry when it is not there.
#include "editor/header/campi_testata.h"
#include "platform/ui/form.h"

#include "common/field_table.h"

#include <array>
#include <memory>

struct TipoRecTestata;
namespace vk::fields {
class FormEngine;
}

class GesCoint8 : public vk::ui::Form {
public:
    explicit GesCoint8(CampiTestata* testata);
    ~GesCoint8() override;

    std::array<vk::ui::TextBox*, 7> txt{};  // 1 to 6
    vk::ui::CommandButton& CmdCoin0 = add<vk::ui::CommandButton>(QStringLiteral("CmdCoin"), 0);
    vk::ui::CommandButton& CmdCoin1 = add<vk::ui::CommandButton>(QStringLiteral("CmdCoin"), 1);

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void CaricaCampi();
    bool ControllaCampo(int n);
    void MostraErrore();
    void RicercaCampo();
    void RiempiDaCliente();
    void InserisciCliente(int n);
    // Moves the focus there once the move under way is over; the fields it
    // passes meanwhile are neither entered nor checked.
    void fuocoA(vk::ui::Control& c);

    // The six fields: controls, key filters, moves, load and save.
    std::unique_ptr<vk::fields::FormEngine> campi_;
    CampiTestata* testata_;
    int campoCorrente_ = 1;
    bool uscitaInCorso_ = false;
    bool popupInCorso_ = false;
    vk::ui::Control* ritorno_ = nullptr;
    QString esito_;
};

// The pop-up's fields on the header record: the consignor's identifier
// (the co-holder's when given, else the sender's), written back as the
// co-holder's; the five lines of box 2, which CONFERMA writes into the
// header form's fields rather than into the record.
vk::fields::FieldTable TabellaGesCoint8(TipoRecTestata& testata);

// Shows the groupage pop-up over the header form's fields (nullptr: none),
// its top-left corner at (left, top) twips when given.
void MostraGesCoint8(CampiTestata* testata, int left = -1, int top = -1);
