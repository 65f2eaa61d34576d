#pragma once
// AggDepos: the company's customs warehouses (TabellaDepositi of
// "dogana.mdb"): a code, a description, the client who owns the warehouse
// (none: a warehouse for any client) and the regime digits with the
// "Messaggio C7" answer, kept together in Regimi ("0379", "13N").
//
// The owner is found by VAT number or fiscal code, or by the beginning of
// its name; F4 there opens the client search, F4 on the key field the
// form's own list of the warehouses. The owner is kept in
// stato::esiti.ClienteCorrente while the form is open; a client search or
// pick list left without a choice clears the client fields, so that what
// is shown is what is stored.
#include "common/lettura.h"
#include "reference/maintenance/manutenzione_tabella.h"

#include <array>

class AggDepos : public ManutenzioneTabella {
public:
    AggDepos();

    vk::ui::Frame& Frame1 = riquadro(QStringLiteral("Frame1"));
    std::array<vk::ui::CheckBox*, 10> Check1{};

protected:

    QString controllaCampo(int campo) override;
    void pulisciAltri() override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void scriviAltri(vk::db::Recordset& rs) override;
    bool ricercaCampo(int campo) override;
    QString descrizioneLista(const vk::db::Recordset& rs) override;

private:
    // The field check's answer from a client search.
    QString esitoRicerca(const LetturaPresenza& trovati);
    void mostraCliente();
    void svuotaCliente();
    // The client's texts as last shown, and whether the fields still hold them.
    void ricordaCliente();
    bool clienteComeMostrato() const;

    QString identificativoMostrato_, nomeMostrato_;
};

// Menu "&H) Depositi" of the header editor.
void MostraAggDepos();
