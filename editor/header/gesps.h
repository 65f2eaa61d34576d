#pragma once
// GesPS, the simplified-procedure dialog: the register, the load number and
// its date of the model open in the header editor, and its advance-notice
// number shown. It edits stato::modello.RecTestata in memory; the header
// writes the values at its CONFERMA.
#include "platform/ui/form.h"

#include "common/field_table.h"

#include <QString>
#include <array>
#include <memory>

struct TipoRecTestata;
namespace vk::fields {
class FormEngine;
}

class GesPS : public vk::ui::Form {
public:
    GesPS();
    ~GesPS() override;

    std::array<vk::ui::TextBox*, 7> txt{};  // 1 to 6
    vk::ui::CommandButton& CmdS0 = add<vk::ui::CommandButton>(QStringLiteral("CmdS"), 0);
    vk::ui::CommandButton& CmdS1 = add<vk::ui::CommandButton>(QStringLiteral("CmdS"), 1);
    vk::ui::ListBox& List1 = add<vk::ui::ListBox>(QStringLiteral("List1"));
    vk::ui::Label& lbDest = add<vk::ui::Label>(QStringLiteral("lbDest"));

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;
    void onUnload(bool& cancel) override;

private:
    void CaricaDatiPS();
    void ElencaSerie();
    bool ControllaCampo(int n);
    void MostraErrore();
    void ApriElenco();
    void vaiA(int n);
    QString dataTesto() const;
    void conferma();

    // The six fields: controls, key filters, moves, load and save.
    std::unique_ptr<vk::fields::FormEngine> campi_;
    int campoCorrente_ = 1;
    QString serieIniziale_;
    bool inChiusura_ = false, clicPulsante_ = false;
    int ritorno_ = 0;  // the field in error the focus is going back to
    int lunghezzaCodice_ = 10, lunghezzaDescrizione_ = 30;
};

// The dialog's fields on the header record: the advance notice (shown
// only), the register, the load number and the day, month and year of its
// date (the year in four digits), written back together as one date.
vk::fields::FieldTable TabellaGesPS(TipoRecTestata& testata);

// The text of the date of the three fields ("d/m/y") and whether it is a real
// calendar date (31/02 is not).
bool DataPSValida(const QString& testo);

// The main window's title after the dialog's CONFERMA.
QString TitoloProceduraSemplificata(const QString& ditta, const QString& tipoTestata, int32_t modello, const QDate& oggi);

// Shows the dialog over the header editor (its PROC.SEMPL. button); nothing
// when the register table cannot be opened.
void MostraGesPS();
