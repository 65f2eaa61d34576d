#pragma once
// The field selection of a catalogue entry: RimTesta (header), RimCorpo
// (first article and its tax lines) and RimPiede (footer) show the values of
// the model being set up, read-only, with every field painted as used or
// not used in the model kind being edited (ModoRiquadri: 0 BOLLA, 1
// DISTINTA). F12 or a double click toggles the current field; CONFERMA
// rebuilds the form's mask (CampiTesta, CampiCorpo or CampiPiede) and stores
// the three masks in the entry. The three forms are shown without modality;
// each leads to the other two.
#include "platform/ui/form.h"

#include <QString>
#include <functional>
#include <vector>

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

private:
    // Made first, so that the fields lead the tab order.
    Quale quale_;
    int ultimo_;
    std::vector<vk::ui::TextBox*> txt_;
    std::vector<vk::ui::TextBox*> creaCampi();

public:
    // Field colours: used, not used, and the same with the focus.
    static constexpr int kSelezionato = 0xFEFFF0;
    static constexpr int kEscluso = 0xC0C0FF;
    static constexpr int kSelezionatoFuoco = 0xFF0000;
    static constexpr int kEsclusoFuoco = 0x40C0;

    explicit SelezioneCampi(Quale quale);

    Quale quale() const { return quale_; }
    int ultimoCampo() const { return ultimo_; }
    int campoCorrente() const { return corrente_; }
    bool selezionato(int campo) const;
    vk::ui::TextBox& campo(int i) const { return *txt_[size_t(i)]; }

    vk::ui::CommandButton& cmdOK;
    vk::ui::CommandButton& cmdAltri0;
    vk::ui::CommandButton& cmdAltri1;
    vk::ui::CommandButton& cmdEND;
    vk::ui::StatusBar& StatusBar1;
    vk::ui::TextBox* Riq29 = nullptr;  // the header's box-29 office, outside the mask

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void disponi();
    bool leggiModello();
    void MostraModello();
    void mostraTesta();
    void mostraCorpo();
    void mostraPiede();
    void mostraRigaCompressa(int campo, const QString& riga, int normale, int compressa);
    void CampoPrecedente();
    void CampoSuccessivo();
    void InvertiSelezione();
    void coloraCampo(int campo, bool fuoco);
    void mostraStato(bool selezionato);
    bool conferma();
    QString maschera() const;
    void impostaMaschera(const QString& testo) const;

    int modo_ = 0;
    int corrente_ = 0;
    bool trovato_ = false, piedeTrovato_ = false;
    std::vector<int> lunghezze_;
};

// Shows the form (closing and reloading it when it is open already).
void MostraSelezioneCampi(SelezioneCampi::Quale quale);
// Closes the three forms; nothing is stored.
void ChiudiSelezioneCampi();
// The form, while it is loaded; nullptr otherwise.
SelezioneCampi* SelezioneCampiAperta(SelezioneCampi::Quale quale);
