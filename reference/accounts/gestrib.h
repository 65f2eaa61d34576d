#pragma once
// GesTrib: the tax codes of box 47 (TRIBUTI of "tabdog.mdb"): description,
// customs code (the code itself when left blank; a code of the table when a
// row is changed), type, sign and the five bases the tax contributes to.
#include "reference/maintenance/manutenzione_tabella.h"

class GesTrib : public ManutenzioneTabella {
public:
    GesTrib();

    vk::ui::ComboBox& cmbTipo = combo(QStringLiteral("cmbTipo"));
    vk::ui::ComboBox& cmbSegno = combo(QStringLiteral("cmbSegno"));
    vk::ui::ComboBox& cmbBasi(int i) const { return combo(QStringLiteral("cmbBasi"), i); }

protected:
    QString controllaCampo(int campo) override;
    void pulisciAltri() override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void scriviAltri(vk::db::Recordset& rs) override;
};

// Menu "&Q) Tributi" of the header editor.
void MostraGesTrib();
