#pragma once
// AggFido: the company's debit accounts (TabellaFidi of "dogana.mdb"), the
// accounts for the deferred payment of duties (mode F) and VAT (mode G):
// the client who holds one, the principal obligor of box 50, the validity,
// the ceiling, and for each mode its customs code and its payment type
// (deferred by days, periodic, periodic deferred) with six period rows. An
// account with one schedule keeps it in the G columns (mode F type 0).
//
// F4 (or a double click) looks up the account from its code or its
// description (the debit-account search) and the clients from their VAT
// number, fiscal code or name (the client search); the client found for
// the principal obligor fills the box-50 lines.
#include "reference/maintenance/manutenzione_tabella.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>

// The text of a field's error box: the field's message centred in 40
// characters, a line feed and a rule of 40 underscores; empty for a field
// that has no check.
QString TestoErroreFido(int campo);

class AggFido : public ManutenzioneTabella {
public:
    AggFido();

    vk::ui::CheckBox& Check1;
    std::array<vk::ui::Label*, 2> Label1{};        // the caption strips of the two groups
    std::array<vk::ui::PictureBox*, 4> Picture1{};  // G start/end, G due, F start/end, F due
    // The number of the client who holds the account, 0 for the office's own.
    int32_t cliente() const { return cliente_; }
    // A payment type chosen for mode 'G' or 'F', by the operator or the form.
    void tipoScelto(char modo, int tipo);

protected:
    QString controllaCampo(int campo) override;
    bool controllaConferma() override;
    void pulisciAltri() override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void scriviAltri(vk::db::Recordset& rs) override;
    void ricercaChiave() override;
    bool ricercaCampo(int campo) override;
    void dopoConferma() override;

private:
    void disponi();
    // Two schedules (the F group shown) or one.
    void mostraDoppia(bool doppia);
    QString controllaCliente(int campo);
    void riempiObbligato();
    void apriConto(const QString& codice);
    // The field is correct as it stands: the client found for it, or the text loaded.
    void accetta(int campo) { accettati_[campo] = Btxt(campo).text(); }
    bool accettato(int campo) const;

    int32_t cliente_ = 0;
    std::map<int, QString> accettati_;
};

// Menu "&D) Conti di debito" of the header editor.
void MostraAggFido();
