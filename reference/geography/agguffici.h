#pragma once
// AggUffici: the offices of exit (UFFICIUSCITA of "tabdog.mdb"), the office
// that box 29 names: its names for box 29 and for the electronic
// declaration, its customs code (country and six digits), up to three
// offices of transit with their customs codes (box 51), the office of
// destination (box 53), and the transport modes accepted there, kept as one
// digit each in MEZZI ("31 ": modes 3 and 1, closed by a blank).
//
// A country typed as a number or an ISO code is checked against NAZIONI and
// kept as the country's ISO code; a mode other than 0 must be a code of
// TIPIMEZZO, and 0 names no mode. F4 on a country or a mode opens the generic
// look-up of its table.
//
// Caller protocol: stato::ricerca.CodiceRicerca holds a start key (empty for
// plain maintenance). When the form has closed it holds the key of the last
// office confirmed, empty when none was.
#include "reference/maintenance/manutenzione_tabella.h"

class AggUffici : public ManutenzioneTabella {
public:
    AggUffici();

protected:
    void onUnload(bool& cancel) override;

    QString controllaCampo(int campo) override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void scriviAltri(vk::db::Recordset& rs) override;
    void dopoConferma() override;

private:
    QString confermato_;
};

// The modes of the eight boxes as MEZZI stores them: each box's trimmed
// text but "0", then one blank.
QString MezziDaCaselle(const QStringList& caselle);

// Shows the form modally; false when its table did not open (nothing shown).
// Menu "&E) Uffici di entrata" (CodiceRicerca empty) and the box-29 check of
// the header editor (the office code missing from the table).
bool MostraAggUffici();
