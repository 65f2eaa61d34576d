#pragma once
// The squaring errors pop-up ("ERRORI DI QUADRATURA"): the declared totals of
// the model above, the totals computed from the articles below, each computed
// one that differs from a declared one (declared above 0) marked in pink.
// CORREGGI GLI ARTICOLI hands back 1; ACCETTA I VALORI hands back 0 and
// writes nothing; FORZA I CALCOLATI hands back 0 after making the computed
// row the declared one, in the header's freight total (through NoloTestata)
// and in the model's BollaBase row.
#include "platform/ui/form.h"

#include <array>
#include <functional>

class TotalErr : public vk::ui::Form {
public:
    TotalErr();

    // The article form's height (twips): the pop-up opens just above it.
    int AltezzaArticoli = 0;
    // Puts the forced freight total, as plain text, into the header form's
    // total-freight field and shares it over the freight columns; unset when
    // no header form is there to take it.
    std::function<void(const QString&)> NoloTestata;

    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"));
    std::array<vk::ui::Label*, 2> Label2{&add<vk::ui::Label>(QStringLiteral("Label2"), 0),
                                         &add<vk::ui::Label>(QStringLiteral("Label2"), 1)};
    // Index 1 to 7; index 0 is not used.
    std::array<vk::ui::TextBox*, 8> Txt{};
    std::array<vk::ui::TextBox*, 8> Tot{};
    vk::ui::CommandButton& Accetta = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 1);
    vk::ui::CommandButton& Forza = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 2);
    vk::ui::CommandButton& Correggi = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 0);

protected:
    void onLoad() override;

private:
    void MostraTotali();
    void ForzaCalcolati();
};

// The computed totals (columns 1 to 7, index 0 unused) that differ from a
// declared total above 0, compared as the pop-up marks them.
std::array<bool, 8> TotaliSquadrati();

// The squaring's outcome for the operator: the squaring errors pop-up when a
// computed total differs from a declared one, otherwise the totals display.
// Returns their outcome: 1 correct the articles, 0 go on.
int MostraQuadratura(int altezzaArticoli, std::function<void(const QString&)> noloTestata = {});

// Shows the pop-up over the article form; its outcome (also left in
// stato::messaggi.CampoErrato): 1 correct the articles, 0 go on.
int MostraTotalErr(int altezzaArticoli, std::function<void(const QString&)> noloTestata = {});
