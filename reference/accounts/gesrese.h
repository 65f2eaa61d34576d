#pragma once
// GesRese: the delivery terms of box 20 (RESE of "tabdog.mdb"): the states of
// the agreed place in which a term may be used and, for each of the three
// states, the parts of the freight that apply and four value patterns.
#include "reference/maintenance/manutenzione_tabella.h"

class GesRese : public ManutenzioneTabella {
public:
    GesRese();

    vk::ui::CheckBox& chkStato(int k) const { return spunta(QStringLiteral("chkStato"), k); }
    vk::ui::CheckBox& chkNoli(int k) const { return spunta(QStringLiteral("chkNoli"), k); }
    vk::ui::Frame& frmStato(int k) const { return riquadro(QStringLiteral("frmStato"), k); }

protected:
    bool controllaConferma() override;
    void mostraAltri(vk::db::Recordset& rs) override;
};

// Menu "&F) Rese" of the header editor.
void MostraGesRese();
