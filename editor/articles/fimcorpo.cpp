#include "editor/articles/fimcorpo.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/errori_dati.h"
#include "forms/dialogs/riprova_apertura.h"
#include "common/riga_compressa.h"
#include "common/messaggio_forzatura.h"
#include "editor/articles/gescolli.h"
#include "editor/articles/gesfatt.h"
#include "editor/articles/gesnctsa.h"
#include "editor/articles/gesprall.h"
#include "reference/tariff/gesmenz.h"
#include "reference/tariff/taricli.h"

#include "forms/dialogs/colorbk.h"
#include "forms/dialogs/cornice.h"
#include "forms/dialogs/fsalta.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "data/numerazione_articoli.h"
#include "data/rec_articolo.h"
#include "data/rec_documenti.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/ripartizione_noli.h"
#include "data/salvataggio_modello.h"
#include "data/stato_dati.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "data/tabelle_condivise.h"
#include "data/taric_cliente.h"
#include "common/number_text.h"
#include "data/codici_tributo.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/campi_corpo.h"
#include "editor/articles/controlli_fimcorpo.h"
#include "editor/articles/fimcorpo_regole.h"
#include "editor/articles/righe_tributi.h"
#include "editor/articles/totalerr.h"
#include "editor/articles/totalges.h"
#include "reference/tariff/aggtaric.h"
#include "reference/tariff/gestaric.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen.h"

#include <cmath>
#include <memory>

using namespace vk::ui;
using CC = CampoCorpo;

namespace {

constexpr int kSfondoForm = colori::kGrigioScuro;
using colori::kSfondoCampi;
const QString kNazionale = QStringLiteral("IT");

// A mention read into `menzione`, asked about while it cannot be read: after
// Cancel it is not read, and none is applied or taken off from it.
LetturaPresenza leggiMenzione(const QString& codice, TipoRecMenz& menzione) {
    return LetturaConRiprova([&] { return LeggiMenzione(codice, menzione); });
}

const std::array<const char*, 11> kPulsanti = {"&CONFERMA", "&-  <",       "&+  >",    "&MENZIONI", "&INSERISCI", "&AGGIUNGI",
                                               "&ELIMINA",  "&PIEDE  >>", "<<  &TESTATA", "&USCITA", "&QUADRATURA"};
const std::array<const char*, 7> kValori = {"  V         Valore Fattura", "            Nolo Extra CEE",
                                            "            Nolo Nazionale    ", "       Nolo CEE",
                                            "Aggiunte        ",           "Detrazioni       ",
                                            "           Rappresentanze   "};

// The first field of each box of the article form (boxes 31 to 47); the
// boxes without a field of their own lead to the article number.
int PrimoCampoRiquadro(int riquadro) {
    switch (riquadro) {
    case 31: return CC::Descrizione1;
    case 33: return CC::Taric8;
    case 34: return CC::PaeseOrigine;
    case 35: return CC::MassaLorda;
    case 36: return CC::Preferenze;
    case 37: return CC::Regime;
    case 38: return CC::MassaNetta;
    case 39: return CC::Contingenti;
    case 40: return CC::PrecedenteAllibramento;
    case 41: return CC::SecondaUnita;
    case 42: return CC::MonetaFattura;
    case 44: return CC::Menzione1;
    case 47: return CC::Tributo;
    default: return CC::Articolo;
    }
}

QString messaggioErrore(int codice, int riga, const QString& testo) {
    switch (codice) {
    case 101: return QStringLiteral("NON INDICARE LA PROVINCIA DI ORIGINE");
    case 102: return QStringLiteral("MASSA NETTA SUPERIORE ALLA MASSA LORDA");
    default: break;
    }
    // A field's own error: the message on its row of the check table.
    if (const auto* controllo = vk::fields::findCheck(ControlliFimCorpo(), codice); controllo && controllo->error)
        return QString::fromUtf8(controllo->error);
    if (CC::come(codice, CC::Tributo))
        return QStringLiteral("riga %1 - IL TRIBUTO  '%2'  NON ESISTE").arg(riga).arg(testo);
    if (CC::come(codice, CC::Pagamento))
        return QStringLiteral("riga %1 - MODO DI PAGAMENTO  '%2'  ERRATO").arg(riga).arg(testo);
    return QString();
}

}  // namespace

void MostraFimCorpo() {
    auto& f = stato::finestre.Articoli;
    if (!f || !f->isLoaded()) f = std::make_shared<FimCorpo>();
    f->showModal();
    // CONFERMA, PIEDE and USCITA unload; TESTATA only hides.
    if (!f->isLoaded()) f.reset();
}

void ChiudiFimCorpo() {
    auto& f = stato::finestre.Articoli;
    if (f && f->isLoaded()) f->unload();
    f.reset();
}

FimCorpo::FimCorpo() : Form(QStringLiteral("FimCorpo")), motore_(*this, TabellaFimCorpo(), schermo(), opzioni()) {
    motore_.bind(RecordFimCorpo());
    setCaption(QStringLiteral("BOLLE IMPORT - ARTICOLI"));
    setBorderStyle(vbFixedSingle);
    setKeyPreview(true);
    setBackColor(kSfondoForm);
    resize(disegno_corpo::kLarghezzaForm, disegno_corpo::kAltezzaForm);
    for (int i = 0; i < 11; ++i) CmdA[size_t(i)] = &add<CommandButton>(QStringLiteral("CmdA"), i);
    for (int r = 0; r < 10; ++r) chkForza[size_t(r)] = &add<CheckBox>(QStringLiteral("chkForza"), r);
    for (int v = 1; v <= 3; ++v) ckFrzVal[size_t(v)] = &add<CheckBox>(QStringLiteral("ckFrzVal"), v);
    for (int i = 0; i < 13; ++i) Lcpx[size_t(i)] = &add<Label>(QStringLiteral("Lcpx"), i);
    for (int v = 0; v < 10; ++v) lbValori[size_t(v)] = &add<Label>(QStringLiteral("lbValori"), v);
    disponi();
    disegnaRiquadri();
    const auto campi = [this](int primo, int ultimo) {
        std::vector<const Control*> c;
        for (int i = primo; i <= ultimo; ++i) c.push_back(&txt(i));
        return c;
    };
    Incornicia(Txt_31f, campi(CC::Descrizione1, CC::Descrizione8));
    Incornicia(Txt_44f, campi(CC::Menzione1, CC::Menzione5));
    Incornicia(Txt_f7, campi(CC::Regime, CC::RegimePrecedente));
    // Any change of the tariff code, typed or put there by a look-up, makes
    // the next single check of box 33 bring the tariff's descriptions.
    txt(CC::Taric8).onChange = [this] { TaricCambiata = true; };
}

vk::fields::FormEngine::Screen FimCorpo::schermo() {
    vk::fields::FormEngine::Screen s;
    s.lookup = [this](int) { RicercaCampo(); };
    s.gotFocus = [this](int n) {
        PulsantePremuto = false;
        if (stato::ricerca.SaltaAttivazione) {
            stato::ricerca.SaltaAttivazione = false;
            return;
        }
        if (n == CC::Taric8) TaricCambiata = false;
        QString suggerimento;
        if (CC::descrizione(n))
            suggerimento = Lcpx[size_t(n - CC::Descrizione1)]->visible() ? QStringLiteral(",   F12=Decomprimi riga")
                                                                         : QStringLiteral(",   F12=Comprimi riga");
        else if (n >= CC::MonetaNoloExtraUe && n <= CC::ImportoNoloUe)
            suggerimento = ckFrzVal[size_t(CC::gruppoDi(n))]->value() ? QStringLiteral(",   F12=Libera il valore del Nolo")
                                                                   : QStringLiteral(",   F12=Forza il valore del Nolo");
        else if (n >= CC::Tributo)
            suggerimento = chkForza[size_t(CC::rigaDi(n))]->value() ? QStringLiteral(",   F12=Libera la base Imponibile")
                                                                   : QStringLiteral(",   F12=Forza la base Imponibile");
        StatusBar1.setPanelText(1, TestoStato + suggerimento + (motore_.isLookup(n) ? QStringLiteral(",   F4=Ricerca") : QString()));
        stato::modello.CampiCorpo = MascheraAlFuoco(stato::modello.CampiCorpo, n, stato::modello.RigheValoreAttive);
        CampoCorrente = int16_t(n);
        stato::modello.StatoArticoli.CampoArticolo = uint8_t(n);
        stato::messaggi.CampoErrato = 0;
        // The packages pop-up comes after the field is recorded as current:
        // any activation of this form while it is open, or after, brings the
        // focus back to the packages line rather than to the field before.
        const auto& a = stato::modello.RecArticolo;
        if (n == CC::RigaColli && stato::modello.TipoTestata != QLatin1String("*") && a.BolDesColli1.vuoto() &&
            a.BolQtaColli1 == 0)
            MostraColli();
        if (n != CC::RigaColli) ColliMostrati = false;
        if (n == CC::RigaColli) CmdTC.setVisible(true);
    };
    s.lostFocus = [this](int n) {
        if (n == CC::RigaColli && !ColliInCorso) CmdTC.setVisible(false);
    };
    // Leaving a field checks it alone. An error found there is not reported
    // (it waits for the validate-all pass of the confirming buttons), so the
    // focus always moves on.
    s.checkWanted = [this](int) { return !(stato::ricerca.SaltaAttivazione || PulsantePremuto || ColliInCorso); };
    s.fieldCheck = [this](int n) {
        entrataCampo_ = stato::modifica.TestoInEntrata.trimmed();
        stato::modifica.ControlloCampoSingolo = true;
        ControllaCampo(n);
        return vk::fields::Finding::at(CampoInErrore, stato::messaggi.CodiceErrore);
    };
    s.checked = [this](int n, const vk::fields::Finding& trovato) {
        if (!trovato.wrong()) {
            const QString& entrata = entrataCampo_;
            const bool codiceVuoto = CC::come(n, CC::Tributo) && txt(n).text().trimmed().isEmpty();
            if (codiceVuoto || (CC::diValore(n) && txt(n).text().trimmed() != entrata)) Liquida();
            if (codiceVuoto) stato::modello.CampiCorpo = MascheraCodiceVuoto(stato::modello.CampiCorpo, n, stato::modello.RigheValoreAttive);
            const QString addizionale = txt(CC::Addizionale1).text().trimmed();
            if (n == CC::Addizionale1 && addizionale != entrata && addizionale > QLatin1String("9")) ScegliMenzione();
        }
        CampoInErrore = 0;
        stato::messaggi.CodiceErrore = 0;
        return true;
    };
    return s;
}

vk::fields::FormEngine::Options FimCorpo::opzioni() {
    vk::fields::FormEngine::Options o;
    o.fieldColour = kSfondoCampi;
    o.focusColours = true;
    o.advanceWhenFull = true;
    o.first = CC::Taric8;
    return o;
}

void FimCorpo::disponi() {
    const Font fisso{QStringLiteral("Courier New"), 11.25};
    for (const auto& f : motore_.table())
        if (f.number != CC::PrecedenteAllibramento && f.number != CC::RiferimentoRegime)
            motore_.box(f.number).setFont(fisso);
    using namespace disegno_corpo;
    for (int i = 0; i < 11; ++i) {
        CmdA[size_t(i)]->setCaption(QLatin1String(kPulsanti[size_t(i)]));
        CmdA[size_t(i)]->move(kColonnaD, disegno_corpo::top(0) + i * 510, 1980, 450);
        CmdA[size_t(i)]->onMouseDown = [this](int, int, int, int) { PulsantePremuto = true; };
        CmdA[size_t(i)]->onLostFocus = [this] { PulsantePremuto = false; };
        CmdA[size_t(i)]->onClick = [this, i] { premuto(i); };
    }
    CmdTC.setCaption(QStringLiteral("C&OLLI"))
        .move(kColonnaA + larghezzaRiga(CC::RigaColli) + 60, disegno_corpo::top(4), 900, kRiga);
    CmdTC.setVisible(false);
    CmdTC.onMouseDown = [this](int, int, int, int) { ColliInCorso = true; };
    CmdTC.onLostFocus = [this] { ColliInCorso = false; };
    CmdTC.onClick = [this] {
        ColliMostrati = false;
        MostraColli();
    };
    cmdTarCli.setCaption(QStringLiteral("&X CLI.")).move(kColonnaA + 4080, disegno_corpo::top(1), 1000, kRiga);
    cmdTarCli.onClick = [this] {
        stato::ricerca.SaltaAttivazione = true;
        MostraTaricCli();
        stato::ricerca.SaltaAttivazione = false;
        // Only a code chosen is taken: a tariff table that could not be opened (9) hands back none.
        if (stato::messaggi.CampoErrato == 1) {
            const QString codice = stato::esiti.RecTaric.CODICE.testo();
            txt(CC::Taric8).setText(codice.left(8));
            txt(CC::Taric2).setText(codice.mid(8, 2));
            ControllaCampo(CC::Taric8);
            CampoInErrore = 0;
            stato::messaggi.CodiceErrore = 0;
        }
        stato::messaggi.CampoErrato = 0;
    };
    for (int r = 0; r < 10; ++r) {
        CheckBox& c = *chkForza[size_t(r)];
        c.move(kSinistraTributi, disegno_corpo::top(kRigaTributi + r), 240, kRiga);
        c.onClick = [this, &c] {
            StatusBar1.setPanelText(1, TestoStato + (c.value() ? QStringLiteral(",   F12=Libera la base Imponibile")
                                                               : QStringLiteral(",   F12=Forza la base Imponibile")));
        };
    }
    for (int v = 1; v <= 3; ++v) {
        CheckBox& c = *ckFrzVal[size_t(v)];
        c.move(kColonnaC + 4605, disegno_corpo::top(v), 240, kRiga);
        c.onClick = [this, &c, v] {
            const bool forzato = c.value() != 0;
            stato::modello.RecArticolo.RigheValore[size_t(v)].Forzato = forzato ? QStringLiteral("S") : QStringLiteral(" ");
            StatusBar1.setPanelText(1, TestoStato + (forzato ? QStringLiteral(",   F12=Libera il valore del Nolo")
                                                             : QStringLiteral(",   F12=Forza il valore del Nolo")));
        };
    }
    for (int i = 0; i < 13; ++i) {
        const auto& f = *motore_.row(CC::Descrizione1 + i);
        Lcpx[size_t(i)]->setCaption(QStringLiteral("~")).move(f.left - 240, f.top, 200, kRiga);
        Lcpx[size_t(i)]->setBackColor(0x0000FF);
        Lcpx[size_t(i)]->setVisible(false);
    }
    for (int v = 0; v < 7; ++v) lbValori[size_t(v)]->setCaption(QLatin1String(kValori[size_t(v)])).move(kColonnaC, disegno_corpo::top(v), 2160, kRiga);
    txtErr.setText(QStringLiteral("E"));
    // Where the focus waits while an error is shown: out of sight, no size.
    txtErr.move(0, 0, 0, 0);
    StatusBar1.addPanel(QString(), 20000);
}

// ---- Life ---------------------------------------------------------------------

void FimCorpo::onLoad() {
    stato::modifica.ArticoliCaricati = true;
    stato::modifica.ApriPiedeDaArticoli = false;
    MenzioneApplicata.clear();
    valuteSenzaCambio_.clear();
    // A blank box 20 on an article with a value is told again in each opening.
    stato::modifica.ResaVuotaSegnalata = false;
    PulsantePremuto = false;
    ColliInCorso = false;
    altezzaIniziale_ = height();
    larghezzaIniziale_ = width();
    move(0, screenHeight() - height());
    if (const int colore = ColoreSfondoSalvato(name()); colore != 0) setBackColor(colore);
    TestoStato = QStringLiteral("F2=Uscita,   Esc=Salta al riquadro,   F9=Liquida");
    StatusBar1.setPanelText(1, TestoStato);
    LordoOriginale = -1;
    ArticoloLetto = false;
    CmdTC.setVisible(false);
    ApriELeggi();
}

bool FimCorpo::ApriELeggi() {
    const auto apri = [] {
        ApriConRiprova(ApriTributi);
        if (!stato::archivi.CodiciTributoAperti) return false;
        ApriConRiprova(ApriModelloArticoli);
        if (!stato::archivi.RsArticoliAperto) return false;
        ApriConRiprova(ApriModelloTributi);
        if (!stato::archivi.RsTributiAperto) return false;
        ApriConRiprova(ApriModelloDocAll);
        return stato::archivi.RsDocAllAperto;
    };
    if (!apri()) {
        // The tables left closed: the form stays blank and says so.
        ArticoloLetto = false;
        AggiornaTitolo();
        txt(CC::Articolo).setText(QString::number(stato::modello.StatoArticoli.ArticoloCorrente));
        return false;
    }
    // A new model without articles takes over those of its source model.
    const int32_t sorgente = stato::modello.ModelloSorgente;
    if (stato::modello.StatoModello == 0 && sorgente > 0 && sorgente != stato::modello.RifModello) {
        bool senzaArticoli = false;
        try {
            stato::archivi.RsArticoli->seek(QStringLiteral("="), {stato::modello.RifModello, 1});
            senzaArticoli = stato::archivi.RsArticoli->noMatch();
        } catch (const vk::db::DbError&) {
            // Not known: nothing is copied now, and the article's own read
            // below tells the operator of the archive.
        }
        if (senzaArticoli)
            MostraErroreDati(RiprovaSeChiusa([sorgente] {
                return CopiaArticoliModello(stato::modello.RifModello, sorgente, stato::modello.StatoArticoli.NumeroArticoli,
                                            CambioLettoConRiprova);
            }));
    }
    CaricaArticolo();
    ImpostaNumeroArticoli(stato::modello.StatoArticoli.NumeroArticoli);
    return ArticoloLetto;
}

void FimCorpo::onActivate() { Attivazione(); }

void FimCorpo::Attivazione() {
    if (stato::ricerca.SaltaAttivazione) {
        stato::ricerca.SaltaAttivazione = false;
        return;
    }
    MostraPulsanti();
    CampoCorrente = stato::modello.StatoArticoli.CampoArticolo;
    FuocoCampo();
    MenzioneEsenzione();
}

void FimCorpo::onUnload(bool&) {
    stato::modifica.ArticoliCaricati = false;
    ChiudiTributi();
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
    ChiudiModelloDocAll();
}

void FimCorpo::onResize() {
    if (windowState() == vbNormal && larghezzaIniziale_ > 0) resize(larghezzaIniziale_, altezzaIniziale_);
}

// ---- Loading and showing an article -------------------------------------------

void FimCorpo::CaricaArticolo() {
    auto& sa = stato::modello.StatoArticoli;
    if (sa.ArticoloCorrente == 0) sa.ArticoloCorrente = 1;
    if (sa.NumeroArticoli < sa.ArticoloCorrente) sa.NumeroArticoli = sa.ArticoloCorrente;
    PulisciMaschera();
    ArticoloLetto = LeggiArticolo();
    AggiornaTitolo();
    if (!ArticoloLetto) {
        // Nothing is shown in place of an article that was not read: the
        // form stays blank, and the buttons read it before they keep it.
        sa.CampoArticolo = CC::Taric8;
        txt(CC::Articolo).setText(QString::number(sa.ArticoloCorrente));
        stato::modello.RecArticolo.Bol32Articolo = QString::number(sa.ArticoloCorrente);
        return;
    }
    ArticoloInMaschera();
    // The stored article's own code is no change of the operator's: box 33
    // keeps its descriptions until the code is typed or looked up anew,
    // also when the focus is already in box 33 and gets no new entry.
    TaricCambiata = false;
    if (txt(CC::Taric8).text().trimmed().isEmpty()) sa.CampoArticolo = CC::Taric8;
    txt(CC::Articolo).setText(QString::number(sa.ArticoloCorrente));
    stato::modello.RecArticolo.Bol32Articolo = QString::number(sa.ArticoloCorrente);
}

bool FimCorpo::LeggiArticolo() {
    auto& m = stato::modello;
    const auto& a = stato::archivi;
    const QVariantList chiave{m.RifModello, int(m.StatoArticoli.ArticoloCorrente)};
    for (;;) {
        if (!a.RsArticoliAperto || !a.RsTributiAperto || !a.RsDocAllAperto) return false;
        try {
            a.RsArticoli->seek(QStringLiteral("="), chiave);
            if (!a.RsArticoli->noMatch())
                ArticoloDaTabella(*a.RsArticoli, m.RecArticolo, m.DefaultArticolo, m.RecTestata.TotaleSecondaUnita);
            a.RsTributi->seek(QStringLiteral("="), chiave);
            if (!a.RsTributi->noMatch()) TributiDaTabella(*a.RsTributi, m.RecTributi);
            DocAllegatiDaTabella(a.RsDocAll.get(), m.RifModello, m.StatoArticoli.ArticoloCorrente, m.RecDocumenti);
            return true;
        } catch (const vk::db::DbError& e) {
            // Nothing half read stays in the records.
            AzzeraArticolo(m.RecArticolo, m.RecTributi);
            m.RecTributi = TipoRecTributi{};
            m.RecDocumenti.svuota();
            const QString testo =
                TestoLetturaNonRiuscita(QStringLiteral("ARTICOLO N. %1 NON LETTO").arg(m.StatoArticoli.ArticoloCorrente), e);
            stato::messaggi.TestoMessaggio = testo;
            if (!RiprovaApertura(QStringLiteral("ERRORE IN LETTURA TABELLA ARTICOLI"), testo)) return false;
        }
    }
}

void FimCorpo::AggiornaTitolo() {
    const auto& sa = stato::modello.StatoArticoli;
    setCaption(QStringLiteral("BOLLA N. %1      ARTICOLO N.  %2  su  %3")
                   .arg(stato::modello.RifModello)
                   .arg(sa.ArticoloCorrente)
                   .arg(sa.NumeroArticoli) +
               (ArticoloLetto ? QString() : QStringLiteral("      NON LETTO")));
}

void FimCorpo::PulisciMaschera() {
    for (const auto& f : motore_.table()) PulisciCampo(txt(f.number));
    for (Label* l : Lcpx) l->setVisible(false);
    for (int n = CC::Descrizione1; n <= CC::Menzione5; ++n) comprimi(n, false);
    AzzeraArticolo(stato::modello.RecArticolo, stato::modello.RecTributi);
    stato::modello.RecTributi = TipoRecTributi{};
    ColliMostrati = false;
}

void FimCorpo::comprimi(int campo, bool compressa) {
    TextBox& t = txt(campo);
    Lcpx[size_t(campo - 5)]->setVisible(compressa);
    t.setMaxLength(compressa ? LimiteRigaCompressa(campo) : LimiteRigaNormale(campo));
    Font f = t.font();
    f.size = compressa ? 7.5 : 11.25;
    t.setFont(f);
}

void FimCorpo::ArticoloInMaschera() {
    auto& m = stato::modello;
    auto& a = m.RecArticolo;
    auto& d = m.DefaultArticolo;
    // Blank values take article 1's and the header's.
    if (d.Bol34POrigineA.vuoto()) d.Bol34POrigineA = m.OrigineComune;
    if (a.Bol37Regime.vuoto()) a.Bol37Regime = d.Bol37Regime;
    if (a.Bol37RegimeSpeciale.vuoto()) a.Bol37RegimeSpeciale = d.Bol37RegimeSpeciale;
    if (a.Bol34POrigineA.vuoto()) a.Bol34POrigineA = m.OrigineComune;
    if (a.Bol34POrigineB.vuoto() && (a.Bol34POrigineA.vuoto() || a.Bol34POrigineA.trimmed() == kNazionale))
        a.Bol34POrigineB = m.RecTestata.Bol15CasellaB.trimmed();
    if (a.Bol40PrecAllibramento.vuoto()) a.Bol40PrecAllibramento = d.Bol40PrecAllibramento;
    if (a.Bol40RegPrecedente.vuoto()) a.Bol40RegPrecedente = d.Bol40RegPrecedente;
    mostraRecord();
    if (m.StatoModello == 0) txt(CC::ProvinciaOrigine).setText(m.RecTestata.Bol15CasellaB.testo());
    rigaCF();
    // The last article of a new model is proposed what the others leave.
    if (m.StatoModello == 0 && m.StatoArticoli.ArticoloCorrente == m.StatoArticoli.NumeroArticoli)
        if (const auto r = ResiduiUltimoArticolo()) {
            txt(CC::MassaLorda).setText(r->Lordo);
            txt(CC::MassaNetta).setText(r->Netto);
            for (int k = 0; k < 3; ++k) {
                txt(CC::moneta(k + 1)).setText(r->Monete[size_t(k)]);
                txt(CC::importo(k + 1)).setText(r->Importi[size_t(k)]);
            }
        }
    Liquida();
    // Blank currencies take the header's proposals once the liquidation has run.
    for (int g = 0; g < 4; ++g)
        if (txt(CC::moneta(g)).text().trimmed().isEmpty() && !m.MoneteArticolo[size_t(g)].trimmed().isEmpty())
            txt(CC::moneta(g)).setText(m.MoneteArticolo[size_t(g)].trimmed());
}

void FimCorpo::rigaCF() {
    const auto& t = stato::modello.RecTestata;
    QString riga;
    if (!t.BolCFPI1.trimmed().isEmpty()) {
        riga = QStringLiteral("CF=") + t.BolCFPI1.trimmed();
        if (!t.BolCFPI2.trimmed().isEmpty()) riga += QStringLiteral("-") + t.BolCFPI2.trimmed();
    }
    if (riga.isEmpty() || stato::modello.StatoArticoli.ArticoloCorrente != 1) {
        for (int n = CC::Menzione1; n <= CC::Menzione5; ++n)
            if (txt(n).text().contains(QLatin1String("CF="))) txt(n).setText(QStringLiteral(" "));
        return;
    }
    for (int n = CC::Menzione1; n <= CC::Menzione4; ++n)
        if (txt(n).text().startsWith(QLatin1String("CF=")) || txt(n).text().trimmed().isEmpty()) {
            txt(n).setText(riga);
            return;
        }
    txt(CC::Menzione5).setText(riga);
}

void FimCorpo::mostraRecord() {
    auto& a = stato::modello.RecArticolo;
    stato::modello.PrecedenteAllibramento = a.Bol40PrecAllibramento.trimmed();
    stato::modello.RegimePrecedente = a.Bol40RegPrecedente.trimmed();
    // A description line stored with a leading "~" is shown compressed.
    for (int n = CC::Descrizione1; n <= CC::Menzione5; ++n) {
        const vk::fields::Field* f = motore_.row(n);
        comprimi(n, LeggiRigaCompressa(f->binding.text ? f->binding.text(motore_.records()) : QString()).compressa);
    }
    motore_.showRecords();
    // The lines are shown from the record, not from the boxes: a full
    // compressed line with its "~" is one longer than its box.
    for (int n = CC::Descrizione1; n <= CC::Menzione5; ++n) {
        const vk::fields::Field* f = motore_.row(n);
        txt(n).setText(LeggiRigaCompressa(f->binding.text ? f->binding.text(motore_.records()) : QString()).testo);
    }
    // The MS code shows as "AC=" and the code; 0 or blank shows blank.
    const int ms = int(NullNumero(a.BolCoDiceMS.trimmed()));
    txt(CC::MenzioniSpeciali).setText(ms == 0 ? QStringLiteral(" ") : QStringLiteral("AC=") + QString::number(ms));
    // A value row without an amount shows neither amount nor currency.
    for (int g = 0; g < 7; ++g)
        if (a.RigheValore[size_t(g)].Importo <= 0) {
            txt(CC::moneta(g)).setText(QStringLiteral(" "));
            txt(CC::importo(g)).setText(QStringLiteral(" "));
        }
    for (int v = 1; v <= 3; ++v) ckFrzVal[size_t(v)]->setValue(a.RigheValore[size_t(v)].Forzato.testo() == QLatin1String("S") ? 1 : 0);
    mostraTributi();
}

void FimCorpo::mostraTributi() {
    auto& t = stato::modello.RecTributi;
    for (int r = 0; r < 10; ++r) {
        const QString codice = t.Bol47Tributo[size_t(r)].testo();
        chkForza[size_t(r)]->setValue(codice.size() >= 4 && codice.at(3) == QLatin1Char('S') ? 1 : 0);
        txt(CC::inRiga(CC::Tributo, r)).setText(codice.left(3).trimmed());
        if (codice.trimmed().isEmpty())
            for (int k = 1; k <= 4; ++k) txt(CC::inRiga(CC::Tributo, r) + k).setText(QStringLiteral(" "));
    }
    mostraEtichette();
}

void FimCorpo::MascheraInArticolo() {
    // Fields whose text the record does not take as typed are set aside.
    const QString ms = txt(CC::MenzioniSpeciali).text().trimmed();
    motore_.storeRecords();
    DicituraPreferenza();
    auto& a = stato::modello.RecArticolo;
    // The MS code is kept as its number; a code whose number is 0 is none.
    const qint64 codiceMS = qint64(NullNumero(ms.startsWith(QLatin1String("AC=")) ? ms.mid(3).trimmed() : ms));
    a.BolCoDiceMS = codiceMS == 0 ? QString() : QString::number(codiceMS);
    for (int n = CC::Descrizione1; n <= CC::Menzione5; ++n) {
        if (!Lcpx[size_t(n - CC::Descrizione1)]->visible() || txt(n).text().trimmed().isEmpty()) continue;
        const vk::fields::Field* f = motore_.row(n);
        if (f->binding.setText) f->binding.setText(motore_.records(), ScriviRigaCompressa(txt(n).text(), true));
    }
    a.Bol40PrecAllibramento = stato::modello.PrecedenteAllibramento;
    a.Bol40RegPrecedente = stato::modello.RegimePrecedente;
    auto& t = stato::modello.RecTributi;
    for (int r = 0; r < 10; ++r) {
        const size_t k = size_t(r);
        const QString codice = txt(CC::inRiga(CC::Tributo, r)).text().trimmed().left(3);
        t.Bol47Tributo[k] = codice.leftJustified(3, QLatin1Char(' ')) + (chkForza[k]->value() ? QStringLiteral("S") : QStringLiteral(" "));
        // A free row holds nothing, whatever its other fields show.
        if (codice.isEmpty()) {
            t.Bol47Imponibile[k] = t.Bol47Aliquota[k] = t.Bol47Importo[k] = 0;
            t.Bol47Pagamento[k].azzera();
            t.Bol47Calcolo[k].azzera();
        }
    }
    a.Bol43MV = QStringLiteral(" ");
    // The currencies of this article are proposed to the next ones.
    for (size_t g = 0; g < 4; ++g)
        if (!a.RigheValore[g].Moneta.trimmed().isEmpty()) stato::modello.MoneteArticolo[g] = a.RigheValore[g].Moneta.trimmed();
    for (int v = 1; v <= 3; ++v) a.RigheValore[size_t(v)].Forzato = ckFrzVal[size_t(v)]->value() ? QStringLiteral("S") : QStringLiteral(" ");
}

void FimCorpo::MostraPulsanti() {
    const auto& sa = stato::modello.StatoArticoli;
    const bool cumulativa = stato::modello.TipoTestata == QLatin1String("S");
    const bool ultimo = stato::modello.StatoModello == 2 || sa.ArticoloCorrente >= sa.NumeroArticoli;
    CmdA[Conferma]->setVisible(cumulativa || ultimo);
    CmdA[Precedente]->setVisible(!cumulativa && sa.ArticoloCorrente > 1);
    CmdA[Successivo]->setVisible(!cumulativa && sa.ArticoloCorrente < sa.NumeroArticoli);
    for (int i : {int(Inserisci), int(Aggiungi), int(Elimina)}) CmdA[size_t(i)]->setVisible(!cumulativa);
    CmdA[Piede]->setVisible(cumulativa || ultimo);
    CmdA[Quadratura]->setVisible(!cumulativa && sa.NumeroArticoli != 0);
}

void FimCorpo::FuocoCampo() {
    if (CampoCorrente < CC::Taric8 || CampoCorrente > CC::UltimoCampo) return;
    motore_.setCurrent(CampoCorrente);
    if (!motore_.canTakeFocus(CampoCorrente)) motore_.next();
    CampoCorrente = int16_t(motore_.current());
    motore_.focusCurrent();
}

void FimCorpo::MostraColli() {
    if (ColliMostrati) return;
    ColliMostrati = true;
    auto& riga = stato::modello.RecArticolo.Bol31Descrizione[0];
    riga = txt(CC::RigaColli).text();
    const QString prima = riga.testo();
    ColliInCorso = true;
    stato::ricerca.SaltaAttivazione = true;
    MostraGesColli(this);
    stato::ricerca.SaltaAttivazione = false;
    ColliInCorso = false;
    // The packages line replaces the field only when both would have fitted in it.
    if (prima.trimmed().size() + riga.trimmed().size() < txt(CC::RigaColli).maxLength())
        txt(CC::RigaColli).setText(TogliSpaziDestra(riga.testo()));
}

void FimCorpo::MostraDocumenti() {
    // The pop-up stands at the form's bottom edge, towards its right, and on
    // the screen; the documents row is stored with the article that follows.
    stato::ricerca.SaltaAttivazione = true;
    MostraGesNctsA(SinistraDocumenti(width(), screenWidth()), top() + height());
    stato::ricerca.SaltaAttivazione = false;
}

void FimCorpo::MostraFattura() {
    // The pop-up works on the record: the form goes in first, and the
    // invoice it leaves there comes back to the form.
    MascheraInArticolo();
    stato::ricerca.SaltaAttivazione = true;
    MostraGesFatt();
    stato::ricerca.SaltaAttivazione = false;
    motore_.showField(CC::MonetaFattura);
    motore_.showField(CC::ImportoFattura);
    motore_.setCurrent(CC::ImportoFattura);
    motore_.focusCurrent();
}


// ---- Buttons ------------------------------------------------------------------

void FimCorpo::premuto(int indice) {
    PulsantePremuto = true;
    if (indice == Inserisci || indice == Aggiungi || indice == Elimina)
        stato::modello.StatoArticoli.CampoArticolo = CC::Articolo;
    if (indice == Menzioni) {
        ScegliMenzione();
        return;
    }
    if (!ArticoloLetto && indice != Uscita) {
        // The blank form stands for an article that could not be read:
        // nothing of it is checked, kept, totalled or acted upon. It is read
        // now, and shown for the operator to see before the button again.
        PulsantePremuto = false;
        if (!ApriELeggi()) return;
        vk::MsgBox(QStringLiteral("ARTICOLO N. %1 LETTO ORA DALL'ARCHIVIO:\nCONTROLLARLO E RIPETERE IL COMANDO")
                       .arg(stato::modello.StatoArticoli.ArticoloCorrente),
                   vk::vbOKOnly | vk::vbExclamation, QStringLiteral("VORKAN - ATTENZIONE"));
        Attivazione();
        return;
    }
    if (indice == Uscita) ripristinaLordo();
    const bool salva = indice != Elimina && indice != Uscita && indice != Quadratura;
    const bool valida = salva && indice != Testata;
    if (salva) MascheraInArticolo();
    if (valida && !validaTutto()) return;
    if (valida) MostraDocumenti();
    if (salva) {
        // An amount whose rate could not be read is not kept beside a rate of
        // 0, which would value it at nothing (TESTATA checks nothing else):
        // the article stays on the form, on that amount's currency, for the
        // button again once the rates can be read.
        if (!Liquida()) {
            fuocoCambioNonLetto();
            PulsantePremuto = false;
            return;
        }
        if (!SalvaArticolo()) return;
        // The record is made ready for a new article (article 1's values
        // become the defaults of the others); TESTATA leaves the article on
        // the form, which keeps it as it is.
        if (indice != Testata)
            PreparaNuovoArticolo(stato::modello.RecArticolo, stato::modello.DefaultArticolo, stato::modello.RecTestata,
                                 stato::modello.DocCodDaApplicare, stato::modello.RecDocumenti);
    }
    if (indice != Quadratura) {
        std::vector<int> daLiquidare;
        Segnala(RicalcolaNoliEValori(nullptr, &daLiquidare));
        TotaliArticoli();
        // The article the hidden form keeps shows the freight it now has.
        if (indice == Testata && stato::modello.RecTestata.ImportiNolo[0] != 0) mostraNoliMemorizzati();
        AvvisaArticoliDaLiquidare(daLiquidare);
    }
    auto& sa = stato::modello.StatoArticoli;
    switch (indice) {
    case Conferma:
        // The client's codes are a convenience for the next list: a file that
        // will not take the pair now stops no confirmation, and the code is
        // recorded at the article's next one.
        (void)RicordaTaricCliente(stato::modello.RecTestata.BolSpKdest, stato::modello.RecArticolo.Bol33Taric8.testo());
        unload();
        break;
    case Precedente:
    case Successivo:
        sa.ArticoloCorrente = uint8_t(sa.ArticoloCorrente + (indice == Successivo ? 1 : -1));
        CaricaArticolo();
        Attivazione();
        break;
    case Inserisci: aggiungiOInserisci(true); break;
    case Aggiungi: aggiungiOInserisci(false); break;
    case Elimina: eliminaArticolo(); break;
    case Piede:
        unload();
        stato::modifica.ApriPiedeDaArticoli = true;
        break;
    case Testata:
        sa.CampoArticolo = uint8_t(CampoCorrente);
        hide();
        break;
    case Uscita: unload(); break;
    case Quadratura: {
        CampiQuadratura c;
        c.Origine = txt(CC::PaeseOrigine).text();
        // The current article's numbers as typed, not yet saved.
        const auto numero = [this](int campo) { return NullNumero(txt(campo).text().trimmed()); };
        c.Lordo = numero(CC::MassaLorda);
        c.Netto = numero(CC::MassaNetta);
        c.SecondaUnita = numero(CC::SecondaUnita);
        for (int g = 0; g < 3; ++g) {
            c.MoneteNolo[size_t(g)] = txt(CC::moneta(g + 1)).text();
            c.ImportiNolo[size_t(g)] = numero(CC::importo(g + 1));
        }
        // Articles that could not be read give no totals to compare.
        if (!QuadraturaArticoli(c)) break;
        stato::ricerca.SaltaAttivazione = true;
        TotalGes totali;
        totali.AltezzaArticoli = height();
        totali.showModal();
        // Then the squaring's errors, or the totals when the articles agree.
        MostraQuadratura(height(), stato::schermi.ScriviNoloTestata);
        stato::ricerca.SaltaAttivazione = false;
        break;
    }
    default: break;
    }
}

void FimCorpo::fuocoCambioNonLetto() {
    const auto& gruppi = stato::modello.RecArticolo.RigheValore;
    for (int g = 0; g < int(gruppi.size()); ++g) {
        const RigaValore& r = gruppi[size_t(g)];
        if (r.Importo == 0 || r.Cambio != 0 || !valuteNonLette_.contains(r.Moneta.trimmed())) continue;
        CampoCorrente = int16_t(CC::moneta(g));
        motore_.setCurrent(CampoCorrente);
        motore_.focusCurrent();
        return;
    }
}

bool FimCorpo::validaTutto() {
    PassoControllo = 200;
    while (PassoControllo != 0) ControllaArticolo();
    if (stato::messaggi.CampoErrato > 0) {
        CampoRitorno = stato::messaggi.CampoErrato;
        stato::messaggi.CampoErrato = 0;
        PulsantePremuto = false;
        CampoCorrente = CampoRitorno;
        motore_.setCurrent(CampoRitorno);
        motore_.focusCurrent();
        return false;
    }
    stato::modifica.ControlloCampoSingolo = true;
    return true;
}

bool FimCorpo::SalvaArticolo() {
    // The box-40 references are stored whole or not at all: a reference
    // longer than its column is refused here rather than cut in the record.
    const int limite = int(decltype(stato::modello.RecArticolo.Bol40PrecAllibramento)::larghezza);
    for (const QString* riferimento : {&stato::modello.PrecedenteAllibramento, &stato::modello.RegimePrecedente})
        if (riferimento->trimmed().size() > limite) {
            stato::messaggi.TestoMessaggio =
                QStringLiteral("RIFERIMENTO DEL RIQUADRO 40 TROPPO LUNGO:\nMASSIMO %1 CARATTERI").arg(limite);
            stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbCritical, QStringLiteral("VORKAN - ERRORE")));
            return false;
        }
    MascheraInArticolo();
    if (Segnala(RiprovaSeChiusa(SalvaArticoloCorrente)) != 0) return false;
    // The gross mass is stored: USCITA has nothing left to put back.
    LordoOriginale = -1;
    return true;
}

bool FimCorpo::Liquida(bool f9) {
    MascheraInArticolo();
    // An amount whose rate is missing gets it, or the operator is told; the
    // rates screen that may come up must not bring the form's activation.
    const bool salta = stato::ricerca.SaltaAttivazione;
    stato::ricerca.SaltaAttivazione = true;
    valuteNonLette_.clear();
    CambiMancantiArticolo(valuteSenzaCambio_, f9, &valuteNonLette_);
    stato::ricerca.SaltaAttivazione = salta;
    // An amount whose rate could not be read would count 0 in the value and
    // the bases: the article is not valued, its rows stay as they were.
    if (valuteNonLette_.isEmpty()) LiquidaArticolo(f9);
    // Only the tax rows come back: every other field stays as typed (a
    // currency whose amount is still to come included).
    for (int n = CC::Tributo; n <= CC::UltimoCampo; ++n) motore_.showField(n);
    mostraTributi();
    return valuteNonLette_.isEmpty();
}

// ---- Insertion, addition, deletion ---------------------------------------------

void FimCorpo::aggiungiOInserisci(bool inserisci) {
    auto& sa = stato::modello.StatoArticoli;
    if (sa.NumeroArticoli >= kMassimoArticoli) {
        stato::messaggi.TestoMessaggio = QStringLiteral("BOLLA CON GIA' 40 SINGOLI:\r") +
                                         (inserisci ? QStringLiteral("INSERIMENTO IMPOSSIBILE") : QStringLiteral("AGGIUNTA IMPOSSIBILE"));
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbCritical, QStringLiteral("VORKAN - ERRORE")));
        return;
    }
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("Eseguo la duplica del singolo attuale"),
                                                     vk::vbYesNo | vk::vbQuestion, QStringLiteral("DUPLICA")));
    const bool duplica = stato::messaggi.RispostaMsg == vk::vbYes;
    const int posizione = inserisci ? sa.ArticoloCorrente : sa.NumeroArticoli + 1;
    const int errore = Segnala(RiprovaSeChiusa([&] {
        return InserisciArticoloNumerato(stato::modello.RifModello, posizione, sa.NumeroArticoli, duplica ? sa.ArticoloCorrente : 0);
    }));
    if (errore == 0) {
        ImpostaNumeroArticoli(sa.NumeroArticoli + 1);
        sa.ArticoloCorrente = uint8_t(posizione);
        if (!duplica) {
            AzzeraArticolo(stato::modello.RecArticolo, stato::modello.RecTributi);
            PreparaNuovoArticolo(stato::modello.RecArticolo, stato::modello.DefaultArticolo, stato::modello.RecTestata,
                                 stato::modello.DocCodDaApplicare, stato::modello.RecDocumenti);
        }
    }
    // A failure has been shown and rolled back: the article stays as it was.
    CaricaArticolo();
    sa.CampoArticolo = CC::Taric8;
    Attivazione();
}

void FimCorpo::eliminaArticolo() {
    auto& sa = stato::modello.StatoArticoli;
    if (sa.NumeroArticoli <= 1) {
        stato::messaggi.TestoMessaggio = QStringLiteral("SINGOLO UNICO: CANCELLAZIONE IMPOSSIBILE!");
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbCritical, QStringLiteral("VORKAN - ERRORE")));
        return;
    }
    stato::messaggi.TestoMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL SINGOLO N. %1 ?").arg(sa.ArticoloCorrente);
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2,
                                                     QStringLiteral("VORKAN - CONFERMA")));
    if (stato::messaggi.RispostaMsg != vk::vbYes) return;
    if (Segnala(RiprovaSeChiusa([&] { return EliminaArticoloNumerato(stato::modello.RifModello, sa.ArticoloCorrente, sa.NumeroArticoli); })) == 0) {
        // The recorded gross mass goes with its article and follows the
        // renumbering of the ones after it.
        if (articoloLordo_ == sa.ArticoloCorrente) LordoOriginale = -1;
        if (articoloLordo_ > sa.ArticoloCorrente) --articoloLordo_;
        ImpostaNumeroArticoli(sa.NumeroArticoli - 1);
        if (sa.NumeroArticoli < sa.ArticoloCorrente) sa.ArticoloCorrente = sa.NumeroArticoli;
        std::vector<int> daLiquidare;
        Segnala(RicalcolaNoliEValori(nullptr, &daLiquidare));
        TotaliArticoli();
        AvvisaArticoliDaLiquidare(daLiquidare);
    }
    CaricaArticolo();
    Attivazione();
}

// ---- Gross mass and freight ------------------------------------------------------

void FimCorpo::RicalcolaNoliCorpo() {
    // A new model's stored articles are shared out when the article is saved.
    if (stato::modello.RecTestata.ImportiNolo[0] == 0 || stato::modello.StatoModello == 0) return;
    // The other articles take their shares and are valued again from their
    // rows in the same transaction; this one keeps what the operator has
    // typed and takes only its new freight amounts.
    MascheraInArticolo();
    const auto& a = stato::modello.RecArticolo;
    MasseArticoloCorrente m;
    m.Numero = stato::modello.StatoArticoli.ArticoloCorrente;
    m.Lordo = a.Bol35Lordo.value_or(0.0);
    m.Netto = a.Bol38Netto.value_or(0.0);
    std::vector<int> daLiquidare;
    Segnala(RicalcolaNoliEValori(&m, &daLiquidare));
    mostraNoliMemorizzati();
    AvvisaArticoliDaLiquidare(daLiquidare);
}

void FimCorpo::mostraNoliMemorizzati() {
    RiprendiArticolo(SospendiArticolo());
    // Only the freight rows may have changed. A row that the share gave an
    // amount shows it in the header's currency; a row without one keeps the
    // currency on the form, typed or proposed: an article not stored yet
    // gets no share, and keeps what it proposes until the operator changes it.
    for (int k = 1; k <= 3; ++k) {
        if (stato::modello.RecArticolo.RigheValore[size_t(k)].Importo > 0) {
            motore_.showField(CC::moneta(k));
            motore_.showField(CC::importo(k));
        } else {
            txt(CC::importo(k)).setText(QStringLiteral(" "));
        }
    }
    Liquida();
}

void FimCorpo::ripristinaLordo() {
    if (LordoOriginale == -1 || articoloLordo_ != stato::modello.StatoArticoli.ArticoloCorrente) return;
    if (NullNumero(txt(CC::MassaLorda).text()) == LordoOriginale) return;
    txt(CC::MassaLorda).setText(TestoNumeroSemplice(LordoOriginale));
    RicalcolaNoliCorpo();
    LordoOriginale = -1;
}

// ---- Mentions ---------------------------------------------------------------------

void FimCorpo::ScegliMenzione() {
    stato::ricerca.SaltaAttivazione = true;
    RecMenz.MenzCodice.clear();
    MostraGesMenz();
    if (!RecMenz.MenzCodice.isEmpty()) {
        TogliMenzione();
        if (leggiMenzione(RecMenz.MenzCodice, RecMenz).trovata()) ApplicaMenzione(true);
        MenzioneApplicata = RecMenz.MenzCodice;
    }
    stato::ricerca.SaltaAttivazione = false;
}

void FimCorpo::ApplicaMenzione(bool applica) {
    if (RecMenz.MenzCodice.isEmpty()) return;
    for (int i = 0; i < 13; ++i) {
        QString& riga = RecMenz.Righe[size_t(i)];
        if (riga.trimmed().isEmpty()) continue;
        if (!applica) riga = QString(riga.size(), QLatin1Char(' '));
        riga = CompletaMenzione(riga, stato::modello.RecTestata.BolEsentN);
        const int n = CC::Descrizione1 + i;
        const LineaDescrizione linea = LeggiRigaCompressa(riga);
        comprimi(n, linea.compressa);
        txt(n).setText(linea.testo);
    }
}

void FimCorpo::TogliMenzione() {
    if (MenzioneApplicata.isEmpty()) return;
    const QString codice = RecMenz.MenzCodice;
    if (leggiMenzione(MenzioneApplicata, RecMenz).trovata())
        for (int i = 0; i < 13; ++i)
            if (!RecMenz.Righe[size_t(i)].trimmed().isEmpty()) txt(CC::Descrizione1 + i).setText(QStringLiteral(" "));
    RecMenz.MenzCodice = codice;
}

void FimCorpo::RigaRegimePrecedente() { ::RigaRegimePrecedente(campi_); }

void FimCorpo::MenzioneEsenzione() {
    auto& t = stato::modello.RecTestata;
    if (stato::modello.StatoArticoli.ArticoloCorrente != 1) return;
    if (t.BolEsentN.trimmed().isEmpty() && t.EsentNPrecedente.trimmed().isEmpty()) return;
    t.EsentNPrecedente = t.BolEsentN;
    // The client's own exemption mention, else the general one; one that
    // could not be read is never passed over for the general one.
    LetturaPresenza letta = LetturaPresenza::Assente();
    if (t.BolSpKdest > 0) letta = leggiMenzione(QStringLiteral("406%1").arg(t.BolSpKdest, 7, 10, QLatin1Char('0')), RecMenz);
    if (letta.assente()) letta = leggiMenzione(QStringLiteral("406"), RecMenz);
    if (letta.trovata()) ApplicaMenzione(t.BolEsentN > QLatin1String("."));
}

// ---- Checks -----------------------------------------------------------------------

QString FimCorpo::Campi::testo(int campo) const { return f_.txt(campo).text(); }
void FimCorpo::Campi::imposta(int campo, const QString& testo) { f_.txt(campo).setText(testo); }
void FimCorpo::Campi::liberaImponibile(int riga) { f_.chkForza[size_t(riga)]->setValue(0); }

void FimCorpo::ControllaCampo(int campo) {
    CampoInErrore = 0;
    CampoNonControllato = false;
    stato::messaggi.CodiceErrore = 0;
    if (campo == CC::Articolo) {
        ScegliArticolo();
        return;
    }
    ContestoCorpo contesto{campi_};
    contesto.riga = RigaTributo;
    const auto selezione = campo >= 200 ? vk::fields::Selection::fromField(campo - 200) : vk::fields::Selection::field(campo);
    const vk::fields::Finding trovato =
        ControllaCorpo(contesto, selezione, [&](const vk::fields::Finding& r) { return richiesta(contesto, r); });
    RigaTributo = uint8_t(contesto.riga);
    CampoInErrore = int16_t(trovato.field);
    CampoNonControllato = trovato.reported;
    stato::messaggi.CodiceErrore = int16_t(trovato.code);
}

vk::fields::Finding FimCorpo::richiesta(ContestoCorpo& c, const vk::fields::Finding& r) {
    switch (RichiestaCorpo(r.request)) {
    case RichiestaCorpo::ManutenzioneTariffa:
        stato::ricerca.SaltaAttivazione = true;
        MostraAggTaric();
        stato::ricerca.SaltaAttivazione = false;
        return DopoManutenzioneTariffa(c);
    case RichiestaCorpo::ApplicaMenzione:
        ApplicaMenzione(true);
        return {};
    case RichiestaCorpo::MassaLordaCambiata: {
        // The gross mass as stored is kept for USCITA, which puts it back.
        auto& a = stato::modello.RecArticolo;
        if (LordoOriginale == -1) {
            LordoOriginale = a.Bol35Lordo.value_or(0.0);
            articoloLordo_ = stato::modello.StatoArticoli.ArticoloCorrente;
        }
        vk::fields::store(*motore_.row(CC::MassaLorda), motore_.records(), txt(CC::MassaLorda).text());
        RicalcolaNoliCorpo();
        return MassaLordaRipartita(c);
    }
    }
    return {};
}

// The article number typed: that article, when the model has it.
void FimCorpo::ScegliArticolo() {
    auto& sa = stato::modello.StatoArticoli;
    const int richiesto = int(NullNumero(txt(CC::Articolo).text().trimmed()));
    if (richiesto >= 1 && richiesto <= sa.NumeroArticoli) {
        if (richiesto != sa.ArticoloCorrente) {
            sa.ArticoloCorrente = uint8_t(richiesto);
            CaricaArticolo();
            MostraPulsanti();
            CampoCorrente = CC::Taric8;
            FuocoCampo();
        }
    } else {
        stato::messaggi.CodiceErrore = 100;
    }
}

void FimCorpo::ControllaArticolo() {
    stato::modifica.ControlloCampoSingolo = false;
    ControllaCampo(PassoControllo);
    stato::messaggi.CampoErrato = CampoInErrore;
    PassoControllo = 0;
    // A field not checked stops the pass there: its table's box has said why,
    // and there is no error to force.
    if (stato::messaggi.CampoErrato == 0 || CampoNonControllato) return;
    MostraErroreArticolo();
    if (stato::messaggi.RispostaMsg == vk::vbYes) {
        PassoControllo = int16_t(200 + stato::messaggi.CampoErrato + 1);
        stato::messaggi.CampoErrato = 0;
    }
}

void FimCorpo::MostraErroreArticolo() {
    setFocus(txtErr);
    auto& m = stato::messaggi;
    if (m.CodiceErrore == 0) m.CodiceErrore = m.CampoErrato;
    const QString testo = m.CampoErrato > 0 && motore_.has(m.CampoErrato) ? txt(m.CampoErrato).text() : QString();
    m.TestoMessaggio = TestoForzatura(messaggioErrore(m.CodiceErrore, RigaTributo, testo));
    m.RispostaMsg = int16_t(vk::MsgBox(m.TestoMessaggio, vk::vbYesNo | vk::vbCritical, TitoloErroreModello(m.CodiceErrore)));
    m.CodiceErrore = 0;
}

// ---- Keys and look-ups --------------------------------------------------------------

void FimCorpo::onKeyPress(int& keyAscii) { motore_.keyPress(keyAscii); }

void FimCorpo::onKeyDown(int& keyCode, int shift) {
    if (keyCode == vbKeyB && (shift & vbShiftMask) && (shift & vbCtrlMask)) {
        // The colour goes on the form and into the settings, as on the
        // header and the footer; coming back must not reload the article.
        stato::ricerca.SaltaAttivazione = true;
        ColorBk colore;
        colore.NomeMaschera = this;
        colore.showModal();
        stato::ricerca.SaltaAttivazione = false;
        keyCode = 0;
        return;
    }
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
    const int n = motore_.fieldOf(activeControl());
    if (keyCode == vbKeyR && (shift & vbCtrlMask)) {
        keyCode = 0;
        if (n < 0) return;
        txt(n).setText(stato::modifica.TestoInEntrata);
        SelezionaTesto(txt(n));
        TaricCambiata = false;
        return;
    }
    // Box 40 is edited only in its pop-up: a letter or digit key opens it.
    if ((n == CC::PrecedenteAllibramento || n == CC::RiferimentoRegime) && keyCode >= 48 && keyCode <= 90 &&
        !(shift & vbCtrlMask)) {
        keyCode = 0;
        CampoCorrente = int16_t(n);
        RicercaCampo();
        return;
    }
    if (keyCode == vbKeyF4 && n == CC::ImportoFattura) {
        keyCode = 0;
        MostraFattura();
        return;
    }
    if (keyCode == vbKeyF9) {
        keyCode = 0;
        Liquida(true);
        return;
    }
    if (keyCode == vbKeyF12) {
        keyCode = 0;
        if (CC::descrizione(n)) {
            const bool comprimere = txt(n).maxLength() <= LimiteRigaNormale(n);
            comprimi(n, comprimere);
            StatusBar1.setPanelText(1, TestoStato + (comprimere ? QStringLiteral(",   F12=Decomprimi riga") : QStringLiteral(",   F12=Comprimi riga")));
        } else if (n >= CC::MonetaNoloExtraUe && n <= CC::ImportoNoloUe) {
            CheckBox& c = *ckFrzVal[size_t(CC::gruppoDi(n))];
            c.setValue(c.value() ? 0 : 1);
            if (c.onClick) c.onClick();
        } else if (CC::diTributo(n)) {
            CheckBox& c = *chkForza[size_t(CC::rigaDi(n))];
            c.setValue(c.value() ? 0 : 1);
            if (c.onClick) c.onClick();
        }
        return;
    }
    if (keyCode == vbKeyEscape) {
        keyCode = 0;
        SaltaRiquadro();
        stato::messaggi.CampoErrato = 0;
        motore_.setCurrent(CampoCorrente);
        if (!motore_.canTakeFocus(CampoCorrente) && CampoCorrente != CC::Articolo) motore_.next();
        motore_.focusCurrent();
        return;
    }
    if (n >= 0) motore_.setCurrent(n);
    if (motore_.keyDown(keyCode, shift)) {
        CampoCorrente = int16_t(motore_.current());
        stato::messaggi.CampoErrato = 0;
    }
}

void FimCorpo::SaltaRiquadro() {
    stato::ricerca.SaltaAttivazione = true;
    stato::ricerca.SaltaLeft = int16_t(XYsalta->left() + left());
    stato::ricerca.SaltaTop = int16_t(XYsalta->top() + top());
    Fsalta salta;
    salta.tFSmin = 31;
    salta.tFSmax = 47;
    salta.tFStip = QStringLiteral("C");
    salta.showModal();
    stato::ricerca.SaltaAttivazione = false;
    if (stato::ricerca.RiquadroScelto != 0) CampoCorrente = int16_t(PrimoCampoRiquadro(stato::ricerca.RiquadroScelto));
}

void FimCorpo::RicercaCampo() {
    const int n = CampoCorrente;
    const vk::fields::Field* f = motore_.row(n);
    if (!f || !f->lookup.any()) return;
    if (n == CC::Taric8) return RicercaTaric();
    if (n == CC::PrecedenteAllibramento || n == CC::RiferimentoRegime) {
        stato::ricerca.SaltaAttivazione = true;
        MostraGesPrAll(this, n);
        stato::ricerca.SaltaAttivazione = false;
        motore_.showField(CC::PrecedenteAllibramento);
        motore_.showField(CC::RiferimentoRegime);
        RigaRegimePrecedente();
        return;
    }
    PulsantePremuto = true;
    stato::ricerca.TabellaCorrente = f->lookup.table;
    stato::ricerca.CodiceRicerca = txt(n).text().trimmed();
    stato::ricerca.DescrizioneRicerca.clear();
    stato::ricerca.RicercaDaF4 = true;
    stato::ricerca.SaltaAttivazione = true;
    RicercaTabella();
    stato::ricerca.SaltaAttivazione = false;
    stato::ricerca.RicercaDaF4 = false;
    PulsantePremuto = false;
    if (!stato::ricerca.CodiceRicerca.trimmed().isEmpty()) txt(n).setText(stato::ricerca.CodiceRicerca.trimmed());
    motore_.setCurrent(n);
    motore_.focusCurrent();
}

void FimCorpo::RicercaTaric() {
    PulsantePremuto = true;
    stato::modello.StatoArticoli.CampoArticolo = CC::Taric8;
    stato::ricerca.CodiceRicerca = txt(CC::Taric8).text();
    stato::ricerca.DescrizioneRicerca.clear();
    stato::ricerca.SaltaAttivazione = true;
    MostraGesTaric();
    stato::ricerca.SaltaAttivazione = false;
    const auto& taric = stato::esiti.RecTaric;
    if (!taric.CODICE.vuoto()) {
        const bool cambiata = TaricCambiata;
        txt(CC::Taric8).setText(taric.CODICE.testo().left(8));
        txt(CC::Taric2).setText(taric.CODICE.testo().mid(8, 2));
        if (cambiata) {
            txt(CC::Descrizione3).setText(taric.Descrizione.testo());
            txt(CC::Descrizione4).setText(taric.DESCRIZIONE2.testo());
            txt(CC::Descrizione5).setText(taric.DESCRIZIONE3.testo());
            if (leggiMenzione(taric.SMENZIONIIM, RecMenz).trovata()) ApplicaMenzione(true);
        }
    }
    PulsantePremuto = false;
    motore_.setCurrent(CC::Taric8);
    motore_.focusCurrent();
}
