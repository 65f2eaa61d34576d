#include "app/schermi_esterni.h"

#include "data/stato_dati.h"
#include "editor/header/fimtesta.h"
#include "reference/tariff/gestaric.h"
#include "search/cercabom.h"

bool MostraEditorTestata(const QString& titolo) { return ApriEditorTestata(titolo); }

bool MostraRicercaDichiarazioni() {
    // The screens above the search that it opens from its rows and fields.
    stato::schermi.MostraTestataDaRicerca = ApriEditorDaRicerca;
    stato::schermi.MostraRicercaTariffa = MostraGesTaric;
    CercaboM ricerca;
    ricerca.showModal();
    return true;
}
