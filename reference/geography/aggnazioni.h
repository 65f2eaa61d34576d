#pragma once
// AggNazioni: the countries (NAZIONI of "tabdog.mdb"): name, ISO code, the
// currency code under which the country's exchange rates are kept, the
// short signs of state and currency, and the document that goes with the
// country (a code of DOCUMENTI, or one typed that the list does not hold).
//
// The key field shows the first country whose code begins with the text
// typed (an exact code first). F4 there opens the generic look-up; F4 on the
// currency opens the list of the known currencies. Saving a country whose
// currency the list does not hold adds the currency to it, in the same
// transaction as the country.
//
// Caller protocol: a non-empty stato::ricerca.CodiceRicerca is a start key:
// the country is shown at once (or its insertion offered) and the variable
// emptied. Nothing is handed back. MostraAggNazioni shows the form;
// InstallaAggNazioni makes it stato::schermi.MostraNazioni.
#include "reference/maintenance/manutenzione_tabella.h"

class AggNazioni : public ManutenzioneTabella {
public:
    AggNazioni();

    vk::ui::ComboBox& Combo1 = combo();

protected:
    void onLoad() override;
    void onActivate() override;
    bool tastoProprio(int& keyCode, int shift) override;

    void mostraAltri(vk::db::Recordset& rs) override;
    void scriviAltri(vk::db::Recordset& rs) override;
    void chiaveLasciata(const QString& chiave) override;
    void ricercaChiave() override;
    bool ricercaCampo(int campo) override;

private:
    // A start key in CodiceRicerca: into the key field, which is then left.
    void prendiChiave();
    void prendiValuta();
};

// Menu "&N) Nazioni" of the header editor (the code a look-up left in
// CodiceRicerca is the start key), and the exchange rates' countries.
void MostraAggNazioni();
void InstallaAggNazioni();
