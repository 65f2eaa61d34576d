#pragma once
// AggLocalita: the Italian places (LOCALITA of "tabdog.mdb"), each with its
// postcode, province, telephone prefix and region. A place may have several
// postcodes, so a row is keyed by the place and the postcode together.
//
// The key field finds the first stored place whose name begins with what was
// typed; F4 there opens the place search, F4 on the province the generic
// look-up of PROVINCIE. The region is chosen in a list of the twenty regions
// and stored as its three-letter code.
//
// Caller protocol: set stato::ricerca.CapScelto and LocalitaScelta (both
// empty for plain maintenance) and call MostraAggLocalita. Opened with a
// preset place or postcode, CONFERMA saves the place and closes the form,
// handing back CapScelto, LocalitaScelta and ProvinciaScelta as shown;
// USCITA (or F2) hands back three empty texts.
#include "reference/maintenance/manutenzione_tabella.h"

#include <QString>
#include <array>

// One region of the list: its three-letter code and its name.
struct Regione {
    const char* codice;
    const char* nome;
};

// The twenty regions, in the order the list shows them.
const std::array<Regione, 20>& Regioni();

// modo 1: the name of the region whose code is the trimmed text; modo 2: the
// code of the region so named. Empty text when no region matches.
QString ConvertiRegione(int modo, const QString& testo);

class AggLocalita : public ManutenzioneTabella {
public:
    AggLocalita();

    vk::ui::ComboBox& Combo1 = combo();
    vk::ui::Label& Lregione = *find<vk::ui::Label>(QStringLiteral("Ldesc"), 3);
    vk::ui::Label& DesProv = descrizioneAccanto(2);

protected:

    QString controllaCampo(int campo) override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void chiaveLasciata(const QString& chiave) override;
    void ricercaChiave() override;
    bool ricercaCampo(int campo) override;
};

// Menu "&L) Località" of the header editor, and F4 on the place and the
// postcode of the quick client entry.
void MostraAggLocalita();
// Lets the quick client entry open this form (stato::schermi.MostraLocalita).
void InstallaAggLocalita();
