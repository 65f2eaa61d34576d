#pragma once
// The article form FimCorpo ("BOLLE IMPORT - ARTICOLI"): one article of the
// open model at a time, boxes 31 to 46, the value build-up and the ten tax
// lines of box 47, entered in the "txt" fields 0 to 94 that the article field
// table declares. Its buttons keep the article (checks, save, freight and
// totals) and then browse, insert, add or delete articles, go back to the
// header or on to the footer.
//
// Caller protocol: set stato::modello (the model, its header record and
// StatoArticoli), call MostraFimCorpo; afterwards read
// stato::modifica.ApriPiedeDaArticoli. TESTATA only hides the form: stato::modifica.ArticoliCaricati then
// stays true and the next MostraFimCorpo shows the same form again.
#include "editor/articles/controlli_fimcorpo.h"
#include "forms/engine/form_engine.h"
#include "data/menzioni.h"
#include "data/stato_dati.h"
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>


// Shows the article form modally for stato::modello's model (loading it, or
// showing again the form that TESTATA hid).
void MostraFimCorpo();
// Unloads a form that TESTATA left hidden (the header editor, when it closes).
void ChiudiFimCorpo();

class FimCorpo : public vk::ui::Form {
public:
    FimCorpo();

    // Buttons CmdA(0..10).
    enum Pulsante { Conferma, Precedente, Successivo, Menzioni, Inserisci, Aggiungi, Elimina, Piede, Testata, Uscita, Quadratura };

    vk::fields::FormEngine& motore() { return motore_; }
    vk::ui::TextBox& txt(int n) const { return motore_.box(n); }

    vk::ui::StatusBar& StatusBar1 = add<vk::ui::StatusBar>(QStringLiteral("StatusBar1"));
    vk::ui::TextBox& txtErr = add<vk::ui::TextBox>(QStringLiteral("txtErr"));
    vk::ui::CommandButton& CmdTC = add<vk::ui::CommandButton>(QStringLiteral("CmdTC"));
    vk::ui::CommandButton& cmdTarCli = add<vk::ui::CommandButton>(QStringLiteral("cmdTarCli"));
    // The borders of box 31, box 44 and the two codes of box 37, drawn
    // behind their fields; frames only, never read or written.
    vk::ui::TextBox& Txt_31f = add<vk::ui::TextBox>(QStringLiteral("Txt_31f"));
    vk::ui::TextBox& Txt_44f = add<vk::ui::TextBox>(QStringLiteral("Txt_44f"));
    vk::ui::TextBox& Txt_f7 = add<vk::ui::TextBox>(QStringLiteral("Txt_f7"));
    std::array<vk::ui::CommandButton*, 11> CmdA{};
    std::array<vk::ui::CheckBox*, 10> chkForza{};
    std::array<vk::ui::CheckBox*, 4> ckFrzVal{};  // 1 to 3
    std::array<vk::ui::Label*, 13> Lcpx{};
    // The captions of the seven value rows, then (7 to 9) those of boxes 46, 45 and 42.
    std::array<vk::ui::Label*, 10> lbValori{};
    // Boxes 42, 45, 46 and 48 and the totals of box 47 as the liquidation
    // leaves them (fimcorpo_riquadri.cpp).
    vk::ui::Label* lbValFatt = nullptr;
    vk::ui::Label* LbAggiust = nullptr;
    vk::ui::Label* lbValStat = nullptr;
    vk::ui::Label* lbContoDB = nullptr;
    vk::ui::Label* lbTotIVA = nullptr;
    vk::ui::Label* lbTotDaz = nullptr;
    vk::ui::Label* lbTotTribu = nullptr;
    vk::ui::Label* lbTotMp = nullptr;
    std::array<vk::ui::Label*, 2> lbSUB{};
    std::array<vk::ui::Label*, 2> lbTotSub{};
    std::array<vk::ui::Label*, 2> lbMpSub{};
    // Anchors the go-to-box pop-up near box 40.
    vk::ui::Label* XYsalta = nullptr;

    // The load step of the current article (also after every action).
    void CaricaArticolo();
    // The article's tables opened and the article read (the load's steps),
    // each asked again with Retry and Cancel: true once it has been read.
    bool ApriELeggi();
    void MostraPulsanti();
    // The check of one field (1..94), of the article number (0) or, from
    // 200 + S, of every field from S on, from the article's tables of checks
    // (controlli_fimcorpo). Results in CampoInErrore and stato::messaggi.CodiceErrore;
    // CampoNonControllato when the field's table would not open and the
    // operator cancelled its box: CampoInErrore is then where the pass stopped.
    void ControllaCampo(int campo);
    // One step of the validate-all pass driven by PassoControllo.
    void ControllaArticolo();
    bool SalvaArticolo();
    // F9 (`f9`) asks again for the rates the valuations before it found missing.
    // False when a rate could not be read (the operator cancelled the rates
    // table's question): the article is then not valued, and keeps its rows.
    bool Liquida(bool f9 = false);

    int16_t CampoCorrente = 1;
    int16_t CampoInErrore = 0;
    bool CampoNonControllato = false;
    int16_t PassoControllo = 0;
    int16_t CampoRitorno = 0;
    uint8_t RigaTributo = 0;
    bool PulsantePremuto = false;
    bool ColliInCorso = false;
    bool ColliMostrati = false;
    // The shared flag, which the tariff forms set too.
    bool& TaricCambiata = stato::esiti.TaricCambiata;
    double LordoOriginale = -1;
    // The article on the form was read from its rows (or has none yet):
    // false while its tables would not open or its rows could not be read,
    // when the form is blank and no button keeps it.
    bool ArticoloLetto = false;
    QString TestoStato;
    // The mention last picked by the operator; RecMenz the one last read
    // (the shared record that the mentions' look-up hands back in).
    QString MenzioneApplicata;
    TipoRecMenz& RecMenz = stato::esiti.RecMenz;

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    void onResize() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    vk::fields::FormEngine::Screen schermo();
    vk::fields::FormEngine::Options opzioni();
    void disponi();
    // The box captions and display labels, on the grid of the field table.
    void disegnaRiquadri();
    void mostraEtichette();
    // Box 36's wording into lines 3 to 5 of the header's box 2.
    void DicituraPreferenza();

    void premuto(int indice);
    bool validaTutto();
    // The focus on the currency of the first amount whose rate the last
    // valuation could not read.
    void fuocoCambioNonLetto();
    void MostraErroreArticolo();
    void PulisciMaschera();
    void FuocoCampo();
    void SaltaRiquadro();
    void RicercaCampo();
    void RicercaTaric();
    void AggiornaTitolo();
    // The current article's rows into the records, read again while they
    // cannot be and the operator answers Retry; false after Cancel (the
    // records then left cleared) or while a table is not open.
    bool LeggiArticolo();
    void MascheraInArticolo();
    void ArticoloInMaschera();
    void mostraRecord();
    void mostraTributi();
    void rigaCF();
    void Attivazione();
    void comprimi(int campo, bool compressa);
    void RicalcolaNoliCorpo();
    // The freight groups of the article on the form as the share-out left
    // them, shown and liquidated; every other field stays as it is.
    void mostraNoliMemorizzati();
    void ripristinaLordo();
    void aggiungiOInserisci(bool inserisci);
    void eliminaArticolo();
    // What a check asked for: done, and the continuation's finding.
    vk::fields::Finding richiesta(ContestoCorpo& c, const vk::fields::Finding& r);
    void ScegliArticolo();
    void MostraColli();
    void MostraDocumenti();
    // F4 on the invoice amount: the invoice value pop-up.
    void MostraFattura();
    // Coded mentions over the description lines.
    void ScegliMenzione();
    void ApplicaMenzione(bool applica);
    void TogliMenzione();
    void RigaRegimePrecedente();
    void MenzioneEsenzione();

    // The fields as the checks see them.
    class Campi : public CampiCorpo {
    public:
        explicit Campi(FimCorpo& f) : f_(f) {}
        QString testo(int campo) const override;
        void imposta(int campo, const QString& testo) override;
        void liberaImponibile(int riga) override;

    private:
        FimCorpo& f_;
    };

    vk::fields::FormEngine motore_;
    Campi campi_{*this};
    // The field's text on entry, as its check found it.
    QString entrataCampo_;
    int larghezzaIniziale_ = 0;
    int altezzaIniziale_ = 0;
    // The article whose gross mass LordoOriginale holds.
    int articoloLordo_ = 0;
    // The currencies told without a rate since the form was loaded.
    QStringList valuteSenzaCambio_;
    // The currencies whose rates the last valuation could not read.
    QStringList valuteNonLette_;
};
