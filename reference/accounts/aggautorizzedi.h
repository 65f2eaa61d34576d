#pragma once
// AggAutorizzEDI: the company's customs EDI authorisations
// (TabellaAutorizzEDI of "tabdog.mdb", keyed by the company and the code):
// the holder, the office's progressive, the user of the network services,
// the expiry, the box-7 reference counters (one for both flows, or one for
// import and one for export, as the list box chooses) and the progressives
// of the three kinds of EDI file.
//
// The print numbering advances a counter whenever a declaration is first
// printed, on any workstation, also while this form shows the row. So
// CONFERMA writes a counter only when the operator changed it, and only when
// the stored value is still the one the form showed; otherwise it leaves the
// stored value and says so: no reference number is ever given twice.
#include "reference/maintenance/manutenzione_tabella.h"

#include <QString>
#include <cstdint>

// The error of field 2 (the holder's VAT number or fiscal code), as its box
// shows it: "CF/PI ERRATO", a line feed and the detail; empty when right.
QString ErrorePartitaIvaCodiceFiscale(const QString& testo);

class AggAutorizzEDI : public ManutenzioneTabella {
public:
    AggAutorizzEDI();

    vk::ui::ComboBox& Combo1;
    vk::ui::Label& LbRifEx = add<vk::ui::Label>(QStringLiteral("LbRifEx"));
    vk::ui::Label& LbRifIm = add<vk::ui::Label>(QStringLiteral("LbRifIm"));

protected:
    QString controllaCampo(int campo) override;
    void pulisciAltri() override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void scriviAltri(vk::db::Recordset& rs) override;
    void campoEntrato(int campo) override;
    QString descrizioneLista(const vk::db::Recordset& rs) override;
    void dopoConferma() override;

private:
    bool contatoriSeparati() const;
    // The counters' captions and the import counter's field as the list box says.
    void mostraContatori(bool separati);
    void sceltaContatori();
    void disponi();
    void scriviContatore(vk::db::Recordset& rs, const QString& colonna, int campo, int64_t mostrato, bool nuovo);

    // The counters as the row showed them (0 for a new row).
    int64_t mostratoEx_ = 0;
    int64_t mostratoIm_ = 0;
    // The counters that CONFERMA left alone because a print had moved them: the caption, the value typed, the stored value.
    struct Rifiuto {
        QString nome;
        int64_t digitato, memorizzato;
    };
    std::vector<Rifiuto> rifiuti_;
};

// Menu "&Q) Autorizzazioni EDI" of the header editor.
void MostraAggAutorizzEDI();
