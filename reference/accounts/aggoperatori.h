#pragma once
// AggOperatori: the office's operators (TabellaOperatore of "Completo.mdb"):
// description, department, prevailing traffic type, customs office and
// declaration model, invoice series, branch and twelve operational
// documents. The model is chosen from the catalogue of the flow in the panel
// "RICERCA MODELLI DI BOLLA" (F4 in its field).
#include "common/lettura.h"
#include "reference/maintenance/manutenzione_tabella.h"

#include <optional>

class AggOperatori : public ManutenzioneTabella {
public:
    AggOperatori();
    ~AggOperatori() override;

    vk::ui::PictureBox& Picture2 = add<vk::ui::PictureBox>(QStringLiteral("Picture2"));
    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"), -1, &Picture2);
    vk::ui::ListBox& DicCod = add<vk::ui::ListBox>(QStringLiteral("DicCod"), -1, &Picture2);

    bool modelliAperti() const { return modelli_ != nullptr; }
    // Opens the catalogue of the models (Retry and Cancel on failure).
    void ApriModello();
    // Whether the catalogue holds the model code in the application's flow:
    // found, absent, or not read (the catalogue's Retry/Cancel box cancelled).
    LetturaPresenza LeggiModello(const QString& codice);
    // Fills the list with the models of the flow whose code begins with the
    // root, "code in 20-name"; returns the line to select: the model of the
    // declaration being edited when listed, else 0; -1 when none is listed.
    // A catalogue that cannot be read is asked about (Retry and Cancel):
    // after Cancel the list is empty and the answer is nothing, never "none".
    std::optional<int> PopolaModel(vk::ui::ListBox& oggetto, const QString& radice);

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool tastoProprio(int& keyCode, int shift) override;
    QString controllaCampo(int campo) override;
    bool controllaConferma() override;
    bool ricercaCampo(int campo) override;

private:
    void sceltaModello();
    // The catalogue that could not be opened or read, asked with Retry and Cancel: true for Retry.
    bool riprovaModelli(const vk::db::DbError& e);
    std::unique_ptr<vk::db::Recordset> modelli_;
    int posizioneModello_ = -1;
};

// Menu "&R) Operatori" of the header editor.
void MostraAggOperatori();
