#pragma once
// AggAerop: the ports and airports (AEROPORTI of "tabdog.mdb"), each with a
// name, and for the place on screen its pairs of Percentuali: for each other
// place, the share of the freight between the two that counts as extra-EU
// freight. A pair is stored once, its smaller code first, whichever of the
// two places is on screen.
//
// The pair's fields (the other place's code and name, the percentage) are
// not part of the place's row: IMPOSTA stores the pair at once, and the
// list under them shows every pair of the place (pairs that cannot be read
// are asked about with Retry and Cancel, never listed as none, nor the
// pair's percentage shown as 0). F4 in any field
// opens the port search.
//
// Caller protocol: stato::ricerca.CodiceRicerca holds a start key (empty
// from the menu); nothing is handed back that a caller reads. The form is
// used only when both tables open.
#include "reference/maintenance/manutenzione_tabella.h"

class AggAerop : public ManutenzioneTabella {
public:
    AggAerop();
    ~AggAerop() override;
    bool percentualiAperte() const { return percentuali_ != nullptr; }

    vk::ui::CommandButton& Command1 = add<vk::ui::CommandButton>(QStringLiteral("Command1"));
    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"));
    vk::ui::Grid& GridRic = add<vk::ui::Grid>(QStringLiteral("GridRic"));

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    QString controllaCampo(int campo) override;
    void pulisciAltri() override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void ricercaChiave() override;
    bool ricercaCampo(int campo) override;

private:
    void svuotaLista();
    void riempiLista();
    // The stored percentage of the pair into its field.
    void percentuale();
    void imposta();
    // The port search on the start values; true when a port was chosen.
    bool cercaPorto(const QString& codice);

    // Percentuali, open while the form is: the form is used only with both tables.
    std::unique_ptr<vk::db::Recordset> percentuali_;
    // The pair's percentage could not be read (the operator cancelled):
    // IMPOSTA reads it before it stores anything.
    bool percentoNonLetto_ = false;
};

// Menu "&G) Porti/Aeroporti" of the header editor.
void MostraAggAerop();
