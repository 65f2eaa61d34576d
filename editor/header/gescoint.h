#pragma once
// GesCoint, the co-holder pop-up of box 8 (codes "7" and "9"): the fiscal
// codes of two co-holders, five lines of their names and places and, for a
// code other than "7", an invoice amount. It works on the header record in
// memory and on the header form's fields 1 to 6, which the header's save
// copies into the record: both get what CONFERMA writes.
#include "editor/header/campi_testata.h"
#include "platform/ui/form.h"

#include "common/field_table.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

struct TipoRecTestata;
namespace vk::fields {
class FormEngine;
}

class GesCoint : public vk::ui::Form {
public:
    // The quick client entry: handed the identifier in ClienteCorrente,
    // false when it could not open its table; a client it created is left in
    // stato::esiti.ClienteCorrente.
    using InserisciCliente = std::function<bool()>;

    GesCoint(CampiTestata* testata, QString codice, InserisciCliente inserisci = {});
    ~GesCoint() override;

    std::array<vk::ui::TextBox*, 9> txt{};  // 1 to 8
    vk::ui::Label& lbFatt = add<vk::ui::Label>(QStringLiteral("lbFatt"));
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
    void RiempiDaCliente(int k);
    void vaiA(int n);
    void conferma();

    // The eight fields: controls, key filters, moves, load and save.
    std::unique_ptr<vk::fields::FormEngine> campi_;
    CampiTestata* testata_;
    QString codice_;
    InserisciCliente inserisci_;
    int campoCorrente_ = 1;
    bool uscitaInCorso_ = false;
    int ritorno_ = 0;
    QString esito_;
};

// The pop-up's fields on the header record and the invoice of the
// co-holding: the two identifiers, the five lines and the invoice amount.
// Until co-holders are given (BolCFPI1 blank) the fields propose the
// declarant's identifier and lines and the sender's; they are written back
// as the co-holders'. Without the invoice (code "7") it shows nothing and
// is stored as 0.
vk::fields::FieldTable TabellaGesCoint(TipoRecTestata& testata, QString& fattura, bool conFattura);

// Shows the co-holder pop-up for the code of header field 7 ("7" or "9");
// `testata` is the header form's fields (nullptr: the record only).
// Its top-left corner goes at (left, top) twips when given.
void MostraGesCoint(CampiTestata* testata, const QString& codice, GesCoint::InserisciCliente inserisci = {},
                    int left = -1, int top = -1);
