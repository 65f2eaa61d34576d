#pragma once
// AggFiliali: the office's branches (TabellaFiliale of "Completo.mdb"), each
// with its head office, whose name is shown beside its code.
#include "reference/maintenance/manutenzione_tabella.h"

class AggFiliali : public ManutenzioneTabella {
public:
    AggFiliali();

    vk::ui::TextBox& txtSede = add<vk::ui::TextBox>(QStringLiteral("txtSede"));

protected:
    QString controllaCampo(int campo) override;
    void pulisciAltri() override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void scriviAltri(vk::db::Recordset& rs) override;
};

// Menu "&S) Filiali" of the header editor.
void MostraAggFiliali();
