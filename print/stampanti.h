#pragma once
// The printer association form Stampanti ("ABBINAMENTO DELLE STAMPANTI"):
// for each printed document of StampantiDogana, the printer that prints it,
// whether it is asked for at every print, its font (printer-object route),
// its quality and single-sheet flag (raw-file route), and the lines and
// columns its text is shifted by (settings section STAMPE). The header
// editor's menu entry "&Abbina Stampanti" shows it modally after marking the
// association table closed, so that the form reads it afresh.
#include "common/errore_dati.h"
#include "platform/ui/form.h"

#include <QString>
#include <vector>

class Stampanti : public vk::ui::Form {
public:
    Stampanti();

    // One row per association, built at load from the invisible templates
    // of index 0; the row's document code chooses its settings keys.
    struct Riga {
        QString codice;       // PrtCodice, the row's key in the table
        QString documento;    // the code of stato::impostazioni.CodiciDocumento whose offsets it edits
        vk::ui::Label* LbDoc;
        vk::ui::ComboBox* Combo1;
        vk::ui::TextBox* TxConf;
        vk::ui::Label* lbFont;
        vk::ui::TextBox* TxtQ;
        vk::ui::TextBox* TxtM;
        vk::ui::TextBox* TxtR;
        vk::ui::TextBox* TxtC;
    };
    const std::vector<Riga>& righe() const { return righe_; }
    const QString& modo() const { return modo_; }

    vk::ui::Label& LbDoc0;
    vk::ui::ComboBox& Combo10;
    vk::ui::TextBox& TxConf0;
    vk::ui::Label& lbFont0;
    vk::ui::TextBox& TxtQ0;
    vk::ui::TextBox& TxtM0;
    vk::ui::TextBox& TxtR0;
    vk::ui::TextBox& TxtC0;
    vk::ui::Label& Label1_0;
    vk::ui::Label& Label1_1;
    vk::ui::Label& Label1_2;
    vk::ui::Label& Label1_3;
    vk::ui::Label& Label1_4;
    vk::ui::Frame& Frame1;
    vk::ui::OptionButton& Option1_0;
    vk::ui::OptionButton& Option1_1;
    vk::ui::PictureBox& Picture1;
    vk::ui::Label& Label2;
    vk::ui::ListBox& List1;
    vk::ui::CommandButton& cmds_SI;
    vk::ui::CommandButton& cmds_NO;

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onActivate() override;

private:
    void CaricaAbbinamenti();
    void CaricaElencoStampanti(vk::ui::ComboBox& lista, const QString& stampante);
    void MostraColonneSistema();
    void aggiungiRiga(const QString& codice, const QVariant& documento, const QVariant& stampante,
                      const QVariant& chiedi, const QVariant& font, const QVariant& qualita, const QVariant& singolo);
    void collegaCampo(vk::ui::TextBox& campo);
    void scegliFont(int riga);
    void conferma();
    // The rows written in one transaction; the first failure, with nothing
    // stored, for the caller to tell.
    ErroreDati registraAbbinamenti();

    std::vector<Riga> righe_;
    QString modo_;
    int rigaFont_ = -1;
    bool annullaPremuto_ = false;
    bool primaAttivazione_ = true;
};
