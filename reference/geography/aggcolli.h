#pragma once
// AggColli: the package types (TabellaTipoColli of "Completo.mdb"): a code,
// a description, the customs package code and the packing kind, which the
// table keeps in two flags (TclPalette: unpacked, TclContainer: bulk) and
// which decides whether a package line of the type may count zero packages.
//
// F4 on the key field opens the form's own list of the types. The packing
// kind is not reset when the fields are cleared: a new type starts with the
// kind last shown. Only the columns the form edits are written; the
// movable-case flag of other programs is kept (a new row gets False).
#include "reference/maintenance/manutenzione_tabella.h"

class AggColli : public ManutenzioneTabella {
public:
    AggColli();

    vk::ui::Frame& Frame1 = riquadro(QStringLiteral("Frame1"));

protected:
    void pulisciAltri() override;
    QString descrizioneLista(const vk::db::Recordset& rs) override;

private:
    friend struct DescrizioneColli;
    // The packing kind last chosen or shown: 0 packed, 1 unpacked, 2 bulk.
    int imballo_ = 0;
};

// Menu "&C) Tipi Colli" of the header editor.
void MostraAggColli();
