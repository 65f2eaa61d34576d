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
    // The other place's code checked, its name and the pair's stored
    // percentage into their fields; the error text of a code refused.
    QString leggiCoppia();
    // The stored percentage of the pair into its field.
    void percentuale();
    // The place's code and the other place's as shown, for telling the pair
    // read from the one on screen.
    QString coppiaMostrata() const;
    void imposta();
    // The port search on the start values; true when a port was chosen.
    bool cercaPorto(const QString& codice);

    // Percentuali, open while the form is: the form is used only with both tables.
    std::unique_ptr<vk::db::Recordset> percentuali_;
    // The pair (coppiaMostrata) whose stored percentage the field holds as
    // read, from the file or the list; empty when none was read.
    QString coppiaLetta_;
    // The pair on screen was not read (its percentage's read or its code's
    // check cancelled): IMPOSTA reads it before it stores anything.
    bool percentoNonLetto_ = false;
};

// Menu "&G) Porti/Aeroporti" of the header editor.
void MostraAggAerop();
