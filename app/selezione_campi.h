#pragma once
// The mechanism the three field-selection forms share (RimTesta, RimCorpo,
// RimPiede): each shows the values of the model being set up, read-only and
// with the fields of its editor's field table, paints every field as used or
// not used in the model kind being edited (stato::modello.ModoRiquadri: 0 BOLLA, 1
// DISTINTA), lets F12 or a double click toggle the current field, and on
// CONFERMA rebuilds its mask (stato::modello.CampiTesta, stato::modello.CampiCorpo or stato::modello.CampiPiede) and
// stores the three masks in the catalogue entry. The forms are shown without
// modality; each leads to the other two.
#include "forms/engine/form_engine.h"
#include "platform/ui/form.h"

#include <QString>
#include <optional>
#include <QVariant>
#include <functional>
#include <set>
#include <vector>

namespace vk::db {
class Recordset;
}

// Position i of a mask (1-based) belongs to field i of its form: "S" used in
// the BOLLA model only, "C" in the DISTINTA model only, "T" in both, "." in
// neither, blank never set.

// Whether a mask character counts as used in the mode (0 BOLLA, 1 DISTINTA).
bool PosizioneSelezionata(QChar carattere, int modo);
// A blank mask set up from the values shown: the mode's letter where field i
// is empty, "." elsewhere, for positions 1 to ultimoCampo; other masks unchanged.
QString MascheraIniziale(const QString& maschera, int ultimoCampo, int modo, const std::function<bool(int)>& campoVuoto);
// The mask after the operator's choice: for positions 1 to ultimoCampo the
// mode's flag set where the field is selected and cleared where it is not,
// the other mode's flag kept; a blank position left excluded stays blank.
QString MascheraAggiornata(const QString& maschera, int ultimoCampo, int modo, const std::function<bool(int)>& selezionato);

class SelezioneCampi : public vk::ui::Form {
public:
    enum Quale { Testa = 0, Corpo = 1, Piede = 2 };

    // Field colours: used, not used, and the same with the focus.
    static constexpr int kSelezionato = 0xFEFFF0;
    static constexpr int kEscluso = 0xC0C0FF;
    static constexpr int kSelezionatoFuoco = 0xFF0000;
    static constexpr int kEsclusoFuoco = 0x40C0;

    Quale quale() const { return quale_; }
    int ultimoCampo() const { return ultimo_; }
    int campoCorrente() const { return motore_.current(); }
    bool selezionato(int campo) const;
    vk::ui::TextBox& campo(int i) const { return motore_.box(i); }

    // How a form lays out its editor's fields: the characters each holds (by
    // field number) and the fields it hides or disables.
    struct Disposizione {
        std::vector<int> lunghezze;
        std::set<int> nascosti;
        std::set<int> disabilitati;
        std::set<int> righeDescrittive;  // the lines that may be stored compressed
    };

protected:
    SelezioneCampi(Quale quale, QString nome, const vk::fields::FieldTable& tabella, vk::fields::Records record,
                   Disposizione disposizione);
    // The records the fields show: the model's.
    const vk::fields::Records& record() const { return motore_.records(); }

    // Reads the model's rows into the records: false when a table could not
    // be opened (after its Retry/Cancel box).
    virtual bool leggiModello() = 0;
    // The records into the fields (emptied beforehand).
    virtual void mostraModello() = 0;

    // The value of a field's member as the field-selection forms show it:
    // texts without their trailing blanks, numbers as the table shows them,
    // dates not at all.
    QString valore(int campo) const;
    void mostraRigaCompressa(int campo, const QString& riga, int normale, int compressa);
    // A row of the model table sought by its key: found or not; nothing when
    // the seek failed and the operator cancelled its Retry/Cancel box (the
    // form then does not open: a row not read is shown as no row).
    static std::optional<bool> cerca(vk::db::Recordset& rs, const QVariantList& chiave);

    void onLoad() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    vk::fields::FormEngine::Screen schermo();
    void disponi(const Disposizione& d);
    void InvertiSelezione();
    void coloraCampo(int campo, bool fuoco);
    void mostraStato(bool selezionato);
    bool conferma();
    QString maschera() const;
    void impostaMaschera(const QString& testo) const;

    Quale quale_;
    int ultimo_;
    int modo_ = 0;
    // Made first, so that the fields lead the tab order.
    vk::fields::FormEngine motore_;

public:
    vk::ui::CommandButton& cmdOK;
    vk::ui::CommandButton& cmdAltri0;
    vk::ui::CommandButton& cmdAltri1;
    vk::ui::CommandButton& cmdEND;
    vk::ui::StatusBar& StatusBar1;
    vk::ui::TextBox* Riq29 = nullptr;  // the header's box-29 office, outside the mask
};

// Shows the form (closing and reloading it when it is open already).
void MostraSelezioneCampi(SelezioneCampi::Quale quale);
// Closes the three forms; nothing is stored.
void ChiudiSelezioneCampi();
// The form, while it is loaded; nullptr otherwise.
SelezioneCampi* SelezioneCampiAperta(SelezioneCampi::Quale quale);
