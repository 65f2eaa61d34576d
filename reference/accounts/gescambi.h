#pragma once
// GesCambi: the customs exchange rates by date (CAMBIDOGANALI). The grid
// lists every currency of the rates list with its rate in force at the date
// shown; the operator types new rates and CONFERMA writes the changed ones as
// valid from that date. RIORDINA lets the rows be dragged into a new order
// (or moved with Ctrl+Up and Ctrl+Down) that SALVA ORDINE stores; the Delete
// key removes a currency no country uses, with all its rates; NAZIONI and a
// double click open the countries.
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <QString>
#include <memory>
#include <vector>

namespace vk::db {
class Recordset;
}

class GesCambi : public vk::ui::Form {
public:
    // The date to open at (a day number); 0: the latest date, up to today,
    // on which a listed currency's rate changed.
    explicit GesCambi(double dataRichiesta = 0);
    ~GesCambi() override;

    // The grid's columns.
    enum Colonna { Selettore = 0, Codice, Descrizione, Valore, Segno, Nazione, Colonne };

    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"));
    vk::ui::DateField& LbData = add<vk::ui::DateField>(QStringLiteral("LbData"));
    vk::ui::Grid& tdbgCambi = add<vk::ui::Grid>(QStringLiteral("tdbgCambi"));
    vk::ui::CommandButton& Conferma = add<vk::ui::CommandButton>(QStringLiteral("Cmdc"), 1);
    vk::ui::CommandButton& Ripristina = add<vk::ui::CommandButton>(QStringLiteral("Cmdc"), 2);
    vk::ui::CommandButton& Uscita = add<vk::ui::CommandButton>(QStringLiteral("Cmdc"), 0);
    vk::ui::CommandButton& CmdValute = add<vk::ui::CommandButton>(QStringLiteral("CmdValute"));
    vk::ui::CommandButton& Ordina = add<vk::ui::CommandButton>(QStringLiteral("Cmdc"), 3);
    vk::ui::Label& LbOrdina = add<vk::ui::Label>(QStringLiteral("LbOrdina"));

    // One row of the list as the grid shows it.
    struct RigaElenco {
        QString codice, descrizione, cambio, segno, nazione;
    };
    const std::vector<RigaElenco>& elenco() const { return elenco_; }
    bool cambiAperti() const { return rs_ != nullptr; }
    bool ordinamento() const { return ordinamento_; }
    // The day number of the rates shown and written.
    double data() const { return data_; }

    // Opens CAMBIDOGANALI (Retry and Cancel on failure) / closes it.
    void ApriCambi();
    void ChiudiCambi();

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    void onResize() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void CaricaValute();
    void CaricaCambi();
    void mostraElenco();
    void mostraRiga(int i);
    void iniziaModifica();
    void fineModifica();
    void conferma();
    void ripristina();
    void riordina();
    void salvaOrdine();
    void sposta(int da, int a);
    void elimina();
    void apriNazioni(const QString& nazione);
    void mouseGiu(int x, int y);
    void mouseSu(int x, int y);
    void cambiaPulsanti(bool modificati);

    std::unique_ptr<vk::db::Recordset> rs_;
    std::vector<RigaElenco> elenco_;
    double dataRichiesta_ = 0;
    double data_ = 0;
    bool ordinamento_ = false;
    bool caricamento_ = false;
    bool uscita_ = false;
    int rigaCorrente_ = 0;      // 1-based row of the list, 0 for none
    int rigaModifica_ = 0;      // the row whose rate is being typed, 0 for none
    QString testoModifica_;
    int trascinata_ = 0;        // the row being dragged in ordering mode, 0 for none
};

// Shows GesCambi modally; nothing is handed back: the callers read the table
// again once it has closed.
void MostraGesCambi(double dataRichiesta = 0);
// Installs GesCambi as the screen the rate look-ups open when a rate is
// missing (stato::schermi.MostraGestioneCambi), at the date they give.
void InstallaGestioneCambi();
