#pragma once
// The main window Startup: its load prepares the working environment;
// page 1 lists the catalogue of declaration models of the flow and finds a
// model by the beginning of its code or name; page 2 adds, changes and
// deletes one catalogue row, looks up its authorisation and series, opens
// its two model declarations in the header editor and their field
// selection. Unloading it ends the application.
#include "app/ambiente.h"
#include "forms/engine/form_engine.h"
#include "data/catalogo_modelli.h"
#include "platform/ui/form.h"

#include <QString>
#include <functional>
#include <optional>
#include <memory>

class Startup : public vk::ui::Form {
public:
    // The command line: the program's arguments joined by one blank.
    explicit Startup(QString rigaComando);
    ~Startup() override;

    // How the start-up went (read once the window is loaded).
    EsitoAvvio esitoAvvio() const { return esito_; }
    // Runs when the window unloads: the application ends (main sets it).
    std::function<void()> allaChiusura;

    int pagina() const { return pagina_; }
    int statoRiga() const { return statoRiga_; }
    const TipoModelloCorrente& modelloCorrente() const { return modello_; }

    // ---- Page 1: the list ---------------------------------------------------
    vk::ui::PictureBox& Pict1 = add<vk::ui::PictureBox>(QStringLiteral("Pict"), 1);
    vk::ui::Label& IETab = add<vk::ui::Label>(QStringLiteral("IETab"), -1, &Pict1);
    vk::ui::Label& Lcod = add<vk::ui::Label>(QStringLiteral("Lcod"), -1, &Pict1);
    vk::ui::TextBox& CodTab = add<vk::ui::TextBox>(QStringLiteral("CodTab"), -1, &Pict1);
    vk::ui::Label& Ldesc = add<vk::ui::Label>(QStringLiteral("Ldesc"), -1, &Pict1);
    vk::ui::TextBox& DescTab = add<vk::ui::TextBox>(QStringLiteral("DescTab"), -1, &Pict1);
    vk::ui::CommandButton& cmdScegli = add<vk::ui::CommandButton>(QStringLiteral("cmd_r"), 0, &Pict1);
    vk::ui::CommandButton& cmdEsci = add<vk::ui::CommandButton>(QStringLiteral("cmd_r"), 1, &Pict1);
    vk::ui::Label& Titolo = add<vk::ui::Label>(QStringLiteral("Titolo"), -1, &Pict1);
    vk::ui::ListBox& Lista = add<vk::ui::ListBox>(QStringLiteral("Lista"), -1, &Pict1);

    // ---- Page 2: one catalogue row ----------------------------------------------
    vk::ui::PictureBox& Pict2 = add<vk::ui::PictureBox>(QStringLiteral("Pict"), 2);
    vk::ui::TextBox& DicKod = add<vk::ui::TextBox>(QStringLiteral("DicKod"), -1, &Pict2);

private:
    // The seven entry fields of the page, declared once in tabellaModello().
    vk::fields::FieldTable tabellaModello();
    vk::fields::FormEngine::Screen schermoModello();
    vk::fields::FormEngine::Options opzioniModello();
    vk::fields::FormEngine motore_{*this, tabellaModello(), schermoModello(), opzioniModello()};

public:
    vk::ui::TextBox& txt1 = motore_.box(1);
    vk::ui::TextBox& txt2 = motore_.box(2);
    vk::ui::TextBox& txt3 = motore_.box(3);
    vk::ui::TextBox& txt4 = motore_.box(4);
    vk::ui::TextBox& txt5 = motore_.box(5);
    vk::ui::TextBox& txt6 = motore_.box(6);
    vk::ui::TextBox& txt7 = motore_.box(7);
    vk::ui::ComboBox& cmbAWB = add<vk::ui::ComboBox>(QStringLiteral("cmbAWB"), -1, &Pict2);
    vk::ui::CommandButton& cmdConferma = add<vk::ui::CommandButton>(QStringLiteral("cmdD"), 1, &Pict2);
    vk::ui::CommandButton& cmdRicerca = add<vk::ui::CommandButton>(QStringLiteral("cmdD"), 2, &Pict2);
    vk::ui::CommandButton& cmdElimina = add<vk::ui::CommandButton>(QStringLiteral("cmdD"), 0, &Pict2);
    vk::ui::CommandButton& cmdUscita = add<vk::ui::CommandButton>(QStringLiteral("cmdD"), 3, &Pict2);
    vk::ui::CommandButton& cmdBolla = add<vk::ui::CommandButton>(QStringLiteral("cmdBolla"), 0, &Pict2);
    vk::ui::CommandButton& cmdDistinta = add<vk::ui::CommandButton>(QStringLiteral("cmdBolla"), 1, &Pict2);
    vk::ui::CommandButton& cmdRiquadriBolla = add<vk::ui::CommandButton>(QStringLiteral("cmdRiquadri"), 0, &Pict2);
    vk::ui::CommandButton& cmdRiquadriDistinta = add<vk::ui::CommandButton>(QStringLiteral("cmdRiquadri"), 1, &Pict2);
    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"), -1, &Pict2);
    vk::ui::Label& DicIE = add<vk::ui::Label>(QStringLiteral("DicIE"), -1, &Pict2);
    vk::ui::Label& lbAutor = add<vk::ui::Label>(QStringLiteral("lbAutor"), -1, &Pict2);
    // The pick lists drawn over the page: series (field 5), authorisations (field 4).
    vk::ui::ListBox& List1 = add<vk::ui::ListBox>(QStringLiteral("List1"), -1, &Pict2);
    vk::ui::ListBox& List2 = add<vk::ui::ListBox>(QStringLiteral("List2"), -1, &Pict2);

    vk::ui::TextBox& campo(int n) const;

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onResize() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void disponi();
    void collegaElenco();
    void collegaModifica();

    // List page.
    void ImpostaModoElenco();
    void ElencaModelli(const QString& testo);
    void ImpostaPulsanteModifica();
    void RestringiElenco();
    void PosizionaRicerca();
    void sceltaRiga();
    void premiScegli();
    void uscitaRicerca(bool perCodice);

    // Edit page.
    void ImpostaModoModifica();
    // The catalogue row of the flow and DicCodice: found (and loaded), absent,
    // or not read after Cancel on its Retry/Cancel box.
    LetturaPresenza CercaModello();
    bool ModelloDaTabella();
    // The series' number as the page shows it ("#" for a series that does
    // not exist); nothing when it could not be read and the operator cancelled.
    std::optional<QString> numeroSerie(const QString& codice);
    void ModelloInCampi();
    void ModelloDaCampi();
    void ModelloInTabella();
    void AzzeraModello();
    bool SalvaModello();
    bool EliminaModello();
    bool controllaCampo(int n);
    bool controllaTutti();
    void comandoModifica(int indice);

    // Look-ups and hand-overs.
    void RicercaCampo();
    int ElencaAutorizzazioni();
    int ElencaSerie();
    void sceltaPick(vk::ui::ListBox& lista);
    void uscitaPick(vk::ui::ListBox& lista);
    void apriModello(int indice);
    void apriRiquadri(int indice);
    vk::ui::ListBox* pickVisibile() const;

    QString rigaComando_;
    EsitoAvvio esito_ = EsitoAvvio::SenzaCatalogo;
    int pagina_ = 1;
    int larghezzaCaricamento_ = 0, altezzaCaricamento_ = 0, larghezzaModifica_ = 0;
    bool focusComandi_ = false;
    int modoRicerca_ = 0;  // 0 none yet, 1 by code, 2 by description
    bool elencoSospeso_ = false;  // while the page's boxes are reset
    int statoRiga_ = 0;    // 0 nothing decided, 1 a new code, 2 one existing row
    int rigaScelta_ = -1;
    int righeAutorizzazioni_ = 0, righeSerie_ = 0;
    QString codiceModelloTrovato_, nomeModelloTrovato_;
    TipoModelloCorrente modello_;
    int elenchi_ = 0;  // lists made so far: a late count belongs to the last one only
    std::shared_ptr<int> vivo_ = std::make_shared<int>(0);  // gone with the window
};
