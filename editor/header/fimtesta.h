#pragma once
// The header editor FimTesta: box A, boxes 1 to 30, 48, 49, the exemption
// and the freight strip of one declaration model, laid out like the single
// administrative document. Its load opens (or creates) the model and holds
// it against other users until the form closes; CONFERMA checks every
// field (an error may be forced) and saves; USCITA leaves, removing a new
// model that was never confirmed. The entry fields come from the header
// field table and are driven by the form engine; the checks are
// ControlliTestata's, the opening and saving modello_testata's.
#include "forms/engine/form_engine.h"
#include "editor/header/tabella_fimtesta.h"
#include "editor/header/campi_testata.h"
#include "editor/header/controlli_testata.h"
#include "editor/header/striscia_noli.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class FimTesta : public vk::ui::Form {
public:
    FimTesta();
    ~FimTesta() override;

    vk::ui::TextBox& campo(int n) const { return motore_.box(n); }
    int campoCorrente() const { return CampoCorrente; }
    const StatoControlliTestata& statoControlli() const { return stato_; }

    // Box captions (Lbl 0 to 34), the other captions of the boxes.
    vk::ui::Label& Lbl(int i) const;
    vk::ui::Label& Lconto = add<vk::ui::Label>(QStringLiteral("Lconto"));
    vk::ui::Label& Label1_0 = add<vk::ui::Label>(QStringLiteral("Label1"), 0);
    vk::ui::Label& Label1_1 = add<vk::ui::Label>(QStringLiteral("Label1"), 1);
    vk::ui::Label& XYsalta = add<vk::ui::Label>(QStringLiteral("XYsalta"));
    std::array<vk::ui::Label*, 9> lnTotNolo{};

    // The bound controls outside the field array.
    vk::ui::TextBox& Riq29 = add<vk::ui::TextBox>(QStringLiteral("Riq29"));
    vk::ui::Label& Tipo18 = add<vk::ui::Label>(QStringLiteral("Tipo18"));
    vk::ui::ComboBox& cmbTRap = add<vk::ui::ComboBox>(QStringLiteral("cmbTRap"));
    vk::ui::CheckBox& chk407 = add<vk::ui::CheckBox>(QStringLiteral("chk407"));

    // The P.S. frame with its labels: LbTxt(0) the model number, (1) to (5)
    // the simplified procedure, (6) the EDI authorisation.
    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"), 0);
    std::array<vk::ui::Label*, 7> LbTxt{};

    // The warehouse list that F4 opens on field 68: shown only while its grid has the focus.
    vk::ui::PictureBox& pctDep = add<vk::ui::PictureBox>(QStringLiteral("pctDep"));
    vk::ui::Label& Label3 = add<vk::ui::Label>(QStringLiteral("Label3"), -1, &pctDep);
    vk::ui::Grid& grdDep = add<vk::ui::Grid>(QStringLiteral("grdDep"), -1, &pctDep);
    vk::ui::CommandButton& cmdDepEsc = add<vk::ui::CommandButton>(QStringLiteral("cmdDepEsc"), -1, &pctDep);

    // ARTICOLI, PIEDE, CONFERMA, USCITA, PROC.SEMPL.
    std::array<vk::ui::CommandButton*, 5> CmdT{};
    // Pops up the reference-data menu.
    vk::ui::CommandButton& cmdMenu = add<vk::ui::CommandButton>(QStringLiteral("cmdMenu"));
    vk::ui::StatusBar& StatusBar1 = add<vk::ui::StatusBar>(QStringLiteral("StatusBar1"));

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyUp(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    // The fields as the checks and the freight strip see them.
    class Campi : public CampiTestata {
    public:
        explicit Campi(FimTesta& form) : f_(form) {}
        QString testo(int campo) const override;
        void imposta(int campo, const QString& testo) override;
        bool visibile(int campo) const override;
        void mostra(int campo, bool visibile) override;
        bool attivo(int campo) const override;

    private:
        FimTesta& f_;
    };

    vk::fields::FormEngine::Screen schermo();
    vk::fields::FormEngine::Options opzioni();
    DialoghiControlli dialoghi();
    void disponi();

    // Opening (Form_Load) and activation.
    void CaricaModello();
    void TestataInCampi();
    void CampiInTestata();
    void MostraPulsanti();
    void FuocoCampoCorrente();
    void MostraDatiPS();
    void DisponiColonneNolo(const QString& schema);

    // Focus and keys.
    void entrata(int n);
    // What leaving field n does with its check's finding: false keeps the focus.
    bool uscita(int n, const vk::fields::Finding& trovato);
    void AttivaCampo(int n);
    void SaltaRiquadro();

    // Look-ups.
    void RicercaCampo();
    void ApriCointestazione(const QString& codice);
    void ricercaGenerica(int n, const QString& tabella);
    void ElencoDepositi();
    void sceltaDeposito();

    // Commands.
    void comando(int indice);
    void ApriArticoli();
    void ApriPiede();
    void Conferma();
    void Uscita();
    void ApriProceduraSemplificata();
    void chiudi();

    Campi campi_{*this};
    StatoControlliTestata stato_;
    std::unique_ptr<ControlliTestata> controlli_;
    vk::fields::FormEngine motore_{*this, TabellaFimTesta(), schermo(), opzioni()};

    int CampoCorrente = 0;
    int CampoCliccato = 0;
    int RicercaInCorso = 0;
    // The next activation is the return from the article editor, and shows
    // the totals the articles left in the record; no other activation (a
    // look-up, a pop-up) touches what the operator typed.
    bool GiaAttivata = false;
    int ArticoliDistinta = 0;
    bool chiusura_ = false;  // the form is closing by one of its own ways
    bool aperto_ = false;    // the model is open and held by this form
    QString titoloPrincipale_;  // the main window's caption before the model's
    std::function<void()> uscitaForzataPrecedente_;
    bool uscitaInstallata_ = false;
public:
    bool modelloSalvato_ = false;  // CONFERMA saved the model
    bool soloEsistente_ = false;   // opened from the search: a model gone is not made again
};

// Opens the header editor on the model stato::modello.RifModello (0: a new one) of
// the kind stato::modello.TipoTestata and shows it modally under this caption.
// False when the model could not be opened (the reason has been shown).
bool ApriEditorTestata(const QString& titolo);

// Opens the header editor from the declaration search on the model
// stato::modello.RifModello (its dates chosen, TipoTestata empty): the caption
// names the model's declaration type. True when CONFERMA saved the model;
// false also when the model could not be opened (the reason has been shown).
bool ApriEditorDaRicerca();
