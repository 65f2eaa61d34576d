#pragma once
// AggTaric, the tariff maintenance ("VARIAZIONE TARIFFA DOGANALE"): one code
// of TARIC, handed over in stato::esiti.RecTaric and not changeable here, with
// its three description lines, supplementary unit, VAT and duty rates, two
// pairs of certificate codes, validity dates and the coded mention bound to it
// in the current flow; its fiscal texts and its explanation from the
// nomenclature's prefixes are shown beside them. ACCETTA writes the row,
// CANCELLA deletes it, CONSULTA WEB opens the customs agency's tariff page
// with the code on the clipboard.
//
// Caller protocol: put the code into stato::esiti.RecTaric.CODICE (ten
// characters; in the export flow the first eight count), call MostraAggTaric;
// afterwards RecTaric holds the row as loaded, with the values written by
// ACCETTA (none when its save failed), and stato::esiti.TaricCambiata is true after ACCETTA or CANCELLA,
// false after USCITA.
#include "forms/engine/form_engine.h"
#include "data/tariffa_doganale.h"
#include "platform/db/workspace.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <array>
#include <memory>

namespace vk::db {
class Recordset;
}

class AggTaric : public vk::ui::Form {
public:
    AggTaric();
    ~AggTaric() override;

    // The buttons Cmdv(0..3).
    enum Pulsante { Uscita, Accetta, Cancella, Web };

    vk::ui::Label& Lcod = add<vk::ui::Label>(QStringLiteral("Lcod"));
    vk::ui::TextBox& Cod1 = add<vk::ui::TextBox>(QStringLiteral("Cod1"));
    vk::ui::TextBox& Cod2 = add<vk::ui::TextBox>(QStringLiteral("Cod2"));
    vk::ui::Label& LRiq31 = add<vk::ui::Label>(QStringLiteral("LRiq31"));
    vk::ui::Label& LUnita = add<vk::ui::Label>(QStringLiteral("LUnita"));
    vk::ui::ComboBox& cmbIIuni = add<vk::ui::ComboBox>(QStringLiteral("cmbIIuni"));
    vk::ui::Label& LIva = add<vk::ui::Label>(QStringLiteral("LIva"));
    vk::ui::Label& LDazio = add<vk::ui::Label>(QStringLiteral("LDazio"));
    vk::ui::Frame& FrameDocumenti = add<vk::ui::Frame>(QStringLiteral("FrameDocumenti"));
    vk::ui::Frame& FrameValidita = add<vk::ui::Frame>(QStringLiteral("FrameValidita"));
    std::array<vk::ui::DateField*, 2> DTPicker1{};
    vk::ui::CommandButton& Command1 = add<vk::ui::CommandButton>(QStringLiteral("Command1"));
    vk::ui::Label& LbMenzioni = add<vk::ui::Label>(QStringLiteral("LbMenzioni"));
    vk::ui::Frame& FrameFiscali = add<vk::ui::Frame>(QStringLiteral("FrameFiscali"));
    vk::ui::Label& lbIIuni = add<vk::ui::Label>(QStringLiteral("lbIIuni"), -1, &FrameFiscali);
    vk::ui::Label& lbIVA = add<vk::ui::Label>(QStringLiteral("lbIVA"), -1, &FrameFiscali);
    vk::ui::Label& lbDazio = add<vk::ui::Label>(QStringLiteral("lbDazio"), -1, &FrameFiscali);
    vk::ui::TextEditor& RichTextBox1 = add<vk::ui::TextEditor>(QStringLiteral("RichTextBox1"), -1, &FrameFiscali);
    std::array<vk::ui::CommandButton*, 4> Cmdv{};
    // The mention pop-up over the whole form.
    vk::ui::PictureBox& Picture1 = add<vk::ui::PictureBox>(QStringLiteral("Picture1"));
    vk::ui::ListBox& List1 = add<vk::ui::ListBox>(QStringLiteral("List1"), -1, &Picture1);
    std::array<vk::ui::CommandButton*, 2> cmdLista{};

    vk::ui::TextBox& Btxt(int i) const { return motore_->box(i); }
    // 0 when none; 6 to 9 a certificate code not in CERTIFICATI; 1 a failed
    // load: the form then closes at its activation.
    int indiceErrore() const { return indiceErrore_; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;
    void onUnload(bool& cancel) override;

private:
    void disponi();
    // The units offered; throws the engine's error (a list not read is no list).
    void PopolaIIUni();
    void ApriTaricT();
    void MostraDatiFiscali();
    bool controllaCampo(int campo);
    void ricerca(int campo);
    void muovi(bool avanti);
    void accetta();
    void cancella();
    void consultaWeb();
    void mostraMenzioni();
    void apriElencoMenzioni();
    void chiudiElencoMenzioni();
    void abbinaMenzione();
    QString codice() const { return Cod1.text() + Cod2.text(); }
    bool esportazione() const;

    // The texts behind the fields, as the engine's bindings reach them.
    std::array<QString, 10> valori_;
    std::unique_ptr<vk::fields::FormEngine> motore_;
    vk::db::Database db_;
    std::unique_ptr<vk::db::Recordset> taric_;
    int campoCorrente_ = 0;
    int indiceErrore_ = 0;
    bool pulsantePremuto_ = false;
    // The code was not in the table when loaded: ACCETTA inserts it, and
    // refuses when a row holds it by then.
    bool inserimento_ = false;
    AliquoteSpeciali speciali_;
};

// Shows the maintenance on the code in stato::esiti.RecTaric; a form that
// could not open its table shows nothing.
void MostraAggTaric();
// Makes it stato::schermi.MostraManutenzioneTariffa, the tariff maintenance the other screens open.
void InstallaAggTaric();
