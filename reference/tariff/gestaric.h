#pragma once
// GesTaric, the tariff search ("RICERCA TARIFFA DOGANALE"): the tariff codes
// that begin with the digits typed, or the nomenclature lines that hold a word
// of a description, each code with its complete description (the lines of
// every level from the chapter down), its VAT and duty texts and its
// supplementary unit. CONFERMA hands the chosen code back in
// stato::esiti.RecTaric; GESTISCI opens the tariff maintenance on it; a
// complete code that the search does not find opens the maintenance at once.
// Only the codes in use are listed unless F5 ticks "Tutte".
//
// Caller protocol: set stato::ricerca.CodiceRicerca (the start code) and
// DescrizioneRicerca (a start description; the callers pass none), call
// MostraGesTaric; afterwards read stato::esiti.RecTaric and
// stato::esiti.TaricCambiata (set when the code left there differs from
// the start code). Both look-up texts are empty once the form has shown.
#include "data/tariffa_doganale.h"
#include "platform/db/workspace.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class GesTaric : public vk::ui::Form {
public:
    GesTaric();

    // The buttons cmd_r(0..3).
    enum Pulsante { Conferma, Uscita, Gestisci, Seleziona };

    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    vk::ui::Label& Lcod = add<vk::ui::Label>(QStringLiteral("Lcod"), -1, &Frame1);
    vk::ui::TextBox& CodTab = add<vk::ui::TextBox>(QStringLiteral("CodTab"), -1, &Frame1);
    vk::ui::Label& Ldesc = add<vk::ui::Label>(QStringLiteral("Ldesc"), -1, &Frame1);
    vk::ui::TextBox& DescTab = add<vk::ui::TextBox>(QStringLiteral("DescTab"), -1, &Frame1);
    vk::ui::CheckBox& chkAll = add<vk::ui::CheckBox>(QStringLiteral("chkAll"), -1, &Frame1);
    std::array<vk::ui::CommandButton*, 4> cmd_r{};
    vk::ui::Grid& GridRic = add<vk::ui::Grid>(QStringLiteral("GridRic"));

    int32_t vociTrovate() const { return VociTrovate; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void CercaPerCodice();
    void CercaPerDescrizione();
    // Runs a search's reads (the handle opened first when it is not), again
    // while they fail and the operator answers Retry: false after Cancel.
    bool leggiConRiprova(const std::function<void()>& lettura);
    // The emptied list of a search that could not read says so in its row.
    void nonLetta();
    // Reads what the memory lacks and reports a failure with its box.
    QString ComponiDescrizione(const QString& codice, MemoriaDescrizioni& memoria);
    void ImpostaColonne();
    // The start of a search: the grid hidden and emptied down to its heading
    // and one blank row; the end: the rows in, the grid shown, the buttons.
    void svuotaGriglia();
    void fineRicerca(std::shared_ptr<const vk::ui::RowSource> righe);
    // Counts one entry read: false when the operator stops the list at 500.
    bool contaVoce();
    void modoCodice();
    void modoDescrizione();
    void cercaVisibile();
    void entraCampo();
    void esceCodice();
    void esceDescrizione();
    void entraGriglia();
    // The steps of CONFERMA that read the chosen code into RecTaric; false
    // when the chosen cell holds no code.
    bool leggiScelta();
    void chiudi();
    void conferma();
    void gestisci();
    void seleziona();
    bool esportazione() const;

    QString CodicePassato;
    int16_t RigaScelta = 0;
    int32_t VociTrovate = 0;
    // The last search read the tariff: an empty list then means no codes.
    bool ElencoLetto = true;
    uint8_t ModoDescrizione = 0;
    bool GrigliaAttiva = false;
    bool PulsantePremuto = false;
    bool CambioInterno = false;
    vk::db::Database db_;
};

// Shows the tariff search on stato::ricerca.CodiceRicerca and DescrizioneRicerca.
void MostraGesTaric();
// Makes it stato::schermi.MostraRicercaTariffa, the tariff search the other screens open.
void InstallaGesTaric();
