#pragma once
// CercaboM, the declaration search: the operator finds the company's
// declaration models by exporter, box 1, customs office, tariff and
// additional codes, country and the simplified-procedure register (code,
// numbers, dates), lists them one row per declaration or, with "Dettaglio
// Articoli", one row per matching article, sorts the list by a header click
// (left button ascending, right descending), and from a row opens the
// declaration in the header editor (Enter or a double click), prints it (S)
// or deletes it (C). F4 on the register field lists the registers.
//
// Caller protocol: show the form modally; afterwards stato::modello.RifModello
// holds the key of the declaration last made current in the grid (0 when
// none). The header editor and the tariff search are reached through
// stato::schermi (the application installs them).
#include "forms/engine/form_engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "search/ricerca_comune.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One result row of the grid: its 18 cell texts, the declaration's key and
// its stored dates (day numbers, 0 for none), and whether the register cell
// is drawn in red (a register beginning with ".").
struct RigaBolla {
    QStringList celle;
    int32_t chiave = 0;
    double dataDichiarazione = 0;
    double dataAccettazione = 0;
    bool registroRosso = false;
};

// The row of the grid from the columns of one row of InterrogazioneBolle,
// read by name through `valore` (null when missing).
RigaBolla ComponiRigaBolla(const std::function<QVariant(const char* colonna)>& valore, bool esportazione);

// The declarations a search found, as read: each row is composed into its
// cells the first time the grid shows or reads it, so that a long list
// costs the reading of its rows and not the making of every cell.
class RigheBolle : public vk::ui::RowSource {
public:
    // The rows' values in the order of `colonne` (their names as read).
    RigheBolle(std::vector<std::vector<QVariant>> valori, const QStringList& colonne, bool esportazione);
    int rowCount() const override { return int(valori_.size()); }
    QString text(int row, int col) const override { return riga(row).celle.value(col); }
    int foreColor(int row, int col) const override;
    // The row composed (row counts from 0).
    const RigaBolla& riga(int row) const;
    // A column of every row: the value as read (null when the query has no such column).
    QVariant valore(int row, const char* colonna) const;

private:
    std::vector<std::vector<QVariant>> valori_;
    QHash<QByteArray, int> colonne_;  // by name in lower case
    bool esportazione_;
    mutable std::vector<std::optional<RigaBolla>> composte_;
};
class CercaboM : public vk::ui::Form {
public:
    CercaboM();

    // The criteria: 1 to 6, 19 to 23, 30 to 38 (see the field table).
    vk::ui::TextBox& Btxt(int n) const { return motore_.box(n); }

    vk::ui::Label& lbNaz = add<vk::ui::Label>(QStringLiteral("lbNaz"));
    vk::ui::TextBox& DesDogana = add<vk::ui::TextBox>(QStringLiteral("DesDogana"));
    vk::ui::TextBox& DesNazione = add<vk::ui::TextBox>(QStringLiteral("DesNazione"));
    vk::ui::CheckBox& ArticoliSN = add<vk::ui::CheckBox>(QStringLiteral("ArticoliSN"));
    vk::ui::CommandButton& CmdREstrai = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 2);
    vk::ui::CommandButton& CmdRSeleziona = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 1);
    vk::ui::CommandButton& CmdRUscita = add<vk::ui::CommandButton>(QStringLiteral("CmdR"), 0);
    vk::ui::Grid& GridRic = add<vk::ui::Grid>(QStringLiteral("GridRic"));
    vk::ui::PictureBox& Picture1 = add<vk::ui::PictureBox>(QStringLiteral("Picture1"));
    vk::ui::Label& TitoloSerie = add<vk::ui::Label>(QStringLiteral("Label3"), -1, &Picture1);
    vk::ui::ListBox& ListSerie = add<vk::ui::ListBox>(QStringLiteral("ListSerie"), -1, &Picture1);
    vk::ui::StatusBar& StatusBar1 = add<vk::ui::StatusBar>(QStringLiteral("StatusBar1"));

    // Runs the search on the criteria as they stand and fills the grid.
    void EstraiBolle();
    // Declarations counted by the last search.
    int totaleBolle() const { return TotaleBolle; }
    // The grid holds results (not the blank row).
    bool risultati() const { return righe_ && righe_->rowCount() > 0; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    vk::fields::FieldTable tabella();
    vk::fields::FormEngine::Screen schermo();
    vk::fields::FormEngine::Options opzioni();
    void disponi();

    // Criteria.
    void PulisciCriteri();
    void entraCampo(int n);
    bool esciCampo(int n);
    void ControlloCampo(int n);
    void MostraErrore();
    void VerificaModello();
    void RicercaCampo(int n);
    void mettiTesto(vk::ui::TextBox& box, const QString& testo);

    // Grid.
    void ImpostaGriglia();
    void entraGriglia();
    void cambioRiga();
    int32_t chiaveRiga(int riga) const;
    int numeroRighe() const { return righe_ ? righe_->rowCount() : 0; }
    bool rigaRisultato(int riga) const { return riga >= 1 && riga <= numeroRighe(); }
    void riprendiRiga(int riga);

    // Actions on the current row and the register list.
    void ApriBolla();
    void StampaBollaScelta();
    void CancellaBollaScelta();
    void CaricaElencoSerie();
    void entraElencoSerie();
    void scegliSerie();
    void esciElencoSerie();

    vk::fields::FormEngine motore_{*this, tabella(), schermo(), opzioni()};

    int CampoCorrente = 1;
    bool SaltaControllo = false;
    // The grid's wiring, keys and header-click order.
    GrigliaRicerca Griglia;
    bool SospendiGriglia = false;
    int RigaSalvata = 1, RigaInizioSalvata = 1;
    int RigaDaEvidenziare = 0;
    int NumeroSerie = 0;
    int LarghezzaCodiceSerie = 10, LarghezzaDescrizioneSerie = 30;
    // Any count: a long list goes on counting past 32,767.
    int TotaleBolle = 0;
    std::shared_ptr<const RigheBolle> righe_;  // the result rows, grid rows 1 on
};
