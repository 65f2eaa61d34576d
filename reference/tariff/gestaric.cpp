#include "reference/tariff/gestaric.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/key_handling.h"
#include "forms/dialogs/riprova_apertura.h"
#include "common/errore_dati.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/stato_dati.h"
#include "data/tariffa_doganale.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/ui/keys.h"
#include "reference/tariff/aggtaric.h"

#include <memory>
#include <optional>
#include <vector>

using namespace vk::ui;

namespace {

constexpr int16_t kLarghezzaMinima = 9090;
constexpr int16_t kAltezzaMinima = 6000;
constexpr int kVerdeChiaro = colori::kVerdeTenue;  // RGB 224, 255, 224
constexpr int kRossoChiaro = colori::kRosaTenue;  // RGB 255, 224, 224
constexpr int kMassimoVoci = 500;
const QString kSeleziona = QStringLiteral("&X SELEZIONA");
const QString kRicerca = QStringLiteral("&X RICERCA");
const QString kIntestazioneCodice = QStringLiteral("  CODICE");
const QString kDescrizione = QStringLiteral("DESCRIZIONE");
const QString kIntestazioneUnita = QStringLiteral("UNITA' SUPPL.");
const QString kTitolo = QStringLiteral("RICERCA TARIFFA DOGANALE");
// What the list shows after a search that could not read the tariff.
const QString kNonLetta = QStringLiteral("TARIFFA NON LETTA");

// The description's heading, centred by up to 24 leading blanks as far as
// the column holds them: a narrow column still shows the word whole.
QString IntestazioneDescrizione(const Font& carattere, int larghezza) {
    int caratteri = 0;
    while (caratteri < 200 && columnWidth(carattere, caratteri + 1) <= larghezza) ++caratteri;
    const int bianchi = std::clamp((caratteri - int(kDescrizione.size())) / 2, 0, 24);
    return QString(bianchi, QLatin1Char(' ')) + kDescrizione;
}

// The codes a search by code found, each row's cells made the first time the
// grid shows or reads it. A description comes from the lines read up front
// for the whole list, which reading it then can neither need nor fail; a
// code those lines do not answer for was composed during the search, where
// a failure could show its box, never while the grid paints.
class RigheTariffa : public RowSource {
public:
    struct Riga {
        RigaRicercaTariffa valori;
        std::optional<QString> descrizione;  // none: from the memory, when first shown
    };
    RigheTariffa(std::vector<Riga> righe, std::shared_ptr<const MemoriaDescrizioni> memoria, bool esportazione)
        : righe_(std::move(righe)), memoria_(std::move(memoria)), esportazione_(esportazione) {}
    int rowCount() const override { return int(righe_.size()); }
    QString text(int row, int col) const override {
        if (row < 0 || row >= rowCount()) return QString();
        Riga& r = righe_[size_t(row)];
        const QString& codice = r.valori.CODICE;
        // Import: code, description, VAT, duty, unit; export: code, description, unit.
        enum { Codice, Descrizione, Iva, Dazio, Unita, Nessuna };
        const int colonna = !esportazione_ ? col : col == 2 ? Unita : col > 2 ? Nessuna : col;
        switch (colonna) {
        case Codice: return esportazione_ ? codice.left(8) : codice.left(8) + QLatin1Char(' ') + codice.right(2);
        case Descrizione:
            if (!r.descrizione) r.descrizione = TestoComposto(RigheInMemoria(*memoria_, codice));
            return *r.descrizione;
        case Iva: return NullStringa(r.valori.IVAX);
        case Dazio: return NullStringa(r.valori.DAZIOX);
        case Unita: return r.valori.IIuni.isNull() ? QString() : r.valori.IIuni.toString();
        default: return QString();
        }
    }

private:
    mutable std::vector<Riga> righe_;
    std::shared_ptr<const MemoriaDescrizioni> memoria_;
    bool esportazione_;
};

}  // namespace

GesTaric::GesTaric() : Form(QStringLiteral("GesTaric")) {
    setCaption(kTitolo);
    setBorderStyle(vbSizable);
    for (int i = 0; i < 4; ++i) cmd_r[size_t(i)] = &add<CommandButton>(QStringLiteral("cmd_r"), i, &Frame1);
    setClientSize(kLarghezzaMinima, kAltezzaMinima);

    Frame1.setBackColor(kVerdeChiaro);
    Frame1.move(0, 0, scaleWidth() - 20, 1050);
    Lcod.setCaption(QStringLiteral("Codice")).move(120, 300, 1000, 255);
    CodTab.setFont(fixedFont());
    CodTab.move(1200, 240, 1360, 360);
    Ldesc.setCaption(QStringLiteral("Descrizione")).move(120, 660, 1000, 255);
    DescTab.setFont(fixedFont());
    DescTab.setMaxLength(43);
    DescTab.move(1200, 600, 2220, 360);
    chkAll.setCaption(QStringLiteral("Tutte")).move(120, 60, 1000, 255);
    chkAll.setBackColor(kVerdeChiaro);
    chkAll.setVisible(false);
    // Left to right: X SELEZIONA, CONFERMA, GESTISCI, USCITA.
    const char* const didascalie[] = {"&CONFERMA", "&USCITA", "&GESTISCI", "&X SELEZIONA"};
    const int posto[] = {1, 3, 2, 0};
    for (int i = 0; i < 4; ++i) {
        cmd_r[size_t(i)]->setCaption(QLatin1String(didascalie[i]));
        cmd_r[size_t(i)]->move(3600 + posto[i] * 1380, 600, 1320, 375);
        cmd_r[size_t(i)]->onMouseDown = [this](int, int, int, int) { PulsantePremuto = true; };
    }
    cmd_r[Conferma]->onClick = [this] { conferma(); };
    cmd_r[Uscita]->onClick = [this] { chiudi(); };
    cmd_r[Gestisci]->onClick = [this] { gestisci(); };
    cmd_r[Seleziona]->onClick = [this] { seleziona(); };
    GridRic.move(0, 990, scaleWidth() - 20, scaleHeight() - 990 - 20);
    GridRic.setFont(fixedFont());
    // Descriptions of neighbouring codes share their opening words: a cut
    // one keeps its end, where they differ, and shows whole as a tooltip.
    GridRic.setElideMiddle(true);
    // The row CONFERMA and GESTISCI take shows as a whole.
    GridRic.setSelectsRows(true);
    setTabOrder({&CodTab, &DescTab, cmd_r[Seleziona], cmd_r[Conferma], cmd_r[Gestisci], cmd_r[Uscita], &GridRic});

    CodTab.onGotFocus = [this] { entraCampo(); };
    DescTab.onGotFocus = [this] {
        entraCampo();
        if (!DescTab.text().trimmed().isEmpty()) DescTab.setSelStart(int(DescTab.text().size()));
    };
    CodTab.onChange = [this] {
        // A text that is no number carries on as a description.
        const QString testo = CodTab.text();
        if (CambioInterno || testo.isEmpty() || ValoreNumerico(testo).has_value()) return;
        CambioInterno = true;
        GrigliaAttiva = true;
        DescTab.setText(testo);
        CodTab.setText(QString());
        modoDescrizione();
        DescTab.setFocus();
    };
    CodTab.onLostFocus = [this] { esceCodice(); };
    DescTab.onLostFocus = [this] { esceDescrizione(); };
    GridRic.onGotFocus = [this] { entraGriglia(); };
    GridRic.onLostFocus = [this] { cmd_r[Seleziona]->setCaption(kSeleziona); };
    GridRic.onMouseDown = [this](int, int, int, int) {
        entraGriglia();
        RigaScelta = int16_t(GridRic.row());
    };
    GridRic.onRowColChange = [this] {
        if (!CambioInterno) RigaScelta = int16_t(GridRic.row());
    };
    GridRic.onDblClick = [this] {
        if (VociTrovate == 0) return;
        RigaScelta = int16_t(GridRic.row());
        conferma();
    };
}

bool GesTaric::esportazione() const { return stato::impostazioni.TipoFlusso == QLatin1String("E"); }

void GesTaric::onLoad() {
    int16_t larghezza = LarghezzaEsterna(*this, kLarghezzaMinima), altezza = AltezzaEsterna(*this, kAltezzaMinima);
    RipristinaLayout(*this, larghezza, altezza);
    setKeyPreview(true);
    CambioInterno = true;
    GrigliaAttiva = PulsantePremuto = false;
    stato::esiti.TaricCambiata = false;
    stato::ricerca.RispostaElencoLungo = vk::vbNo;
    RigaScelta = 0;
    chkAll.setVisible(false);
    CodicePassato = stato::ricerca.CodiceRicerca.leftJustified(10, QLatin1Char(' '), true);
    if (esportazione()) {
        CodicePassato = CodicePassato.left(8) + QStringLiteral("00");
        CodTab.setMaxLength(8);
        CodTab.move(CodTab.left(), CodTab.top(), 1100);
    } else {
        CodTab.setMaxLength(10);
        CodTab.move(CodTab.left(), CodTab.top(), 1360);
    }
    cmd_r[Seleziona]->setCaption(kSeleziona);
    ModoDescrizione = 0;
    ImpostaColonne();
    CambioInterno = false;
    try {
        db_ = stato::archivi.WsModelli().openDatabase(stato::impostazioni.PercorsoTabDog);
    } catch (const vk::db::DbError&) {
        // Each search opens it again, and tells the failure, before it reads.
    }
}

void GesTaric::onActivate() {
    if (PulsantePremuto) {
        // Back from the maintenance opened by GESTISCI.
        PulsantePremuto = false;
        return;
    }
    CambioInterno = true;
    if (stato::ricerca.DescrizioneRicerca.isEmpty()) {
        modoCodice();
        CodTab.setText(stato::ricerca.CodiceRicerca.left(CodTab.maxLength()));
        CercaPerCodice();
    } else {
        modoDescrizione();
        DescTab.setText(stato::ricerca.DescrizioneRicerca.left(DescTab.maxLength()));
        CercaPerDescrizione();
    }
    CambioInterno = false;
    if (!stato::ricerca.CodiceRicerca.isEmpty() || !stato::ricerca.DescrizioneRicerca.isEmpty()) {
        // The search field that already holds the focus is left for the
        // grid without searching again.
        GrigliaAttiva = true;
        GridRic.setFocus();
    }
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
}

void GesTaric::onResize() {
    if (!RidimensionaFormLista(*this, LarghezzaEsterna(*this, kLarghezzaMinima), AltezzaEsterna(*this, kAltezzaMinima))) return;
    Frame1.move(Frame1.left(), Frame1.top(), std::max(0, scaleWidth() - 20));
    GridRic.move(GridRic.left(), GridRic.top(), std::max(0, scaleWidth() - 20), std::max(0, scaleHeight() - GridRic.top() - 20));
    ImpostaColonne();
}

void GesTaric::onUnload(bool&) {
    db_.close();
    SalvaLayout(*this);
}

// ---- Columns and searches -----------------------------------------------------

void GesTaric::ImpostaColonne() {
    const int w = GridRic.width();
    struct Colonna {
        QString intestazione;
        int larghezza;
    };
    // The code column shows a whole code ("03000170 00", eight digits on
    // export) and the unit column its whole heading, in the grid's face;
    // what they take beyond their design widths comes off the description.
    const int cifre = esportazione() ? 8 : 11;
    const int progetto = esportazione() ? 900 : 1100;
    const int codice = std::max(progetto, columnWidth(GridRic.font(), cifre));
    const int unita = std::max(1400, columnWidth(GridRic.font(), int(kIntestazioneUnita.size())));
    int d = w - (codice - progetto);
    if (ModoDescrizione != 1) d -= unita - 1400;
    std::vector<Colonna> colonne;
    if (ModoDescrizione == 1)
        colonne = {{kIntestazioneCodice, codice}, {QString(), d - 1480}};
    else if (esportazione())
        colonne = {{kIntestazioneCodice, codice}, {QString(), d - 2640}, {kIntestazioneUnita, unita}};
    else
        colonne = {{kIntestazioneCodice, codice},
                   {QString(), d - 6160},
                   {QStringLiteral("IVA"), 720},
                   {QStringLiteral("DAZIO"), 2600},
                   {kIntestazioneUnita, unita}};
    GridRic.setCols(int(colonne.size()));
    GridRic.setFixedRows(1);
    GridRic.setFixedCols(1);
    colonne[1].intestazione = IntestazioneDescrizione(GridRic.font(), colonne[1].larghezza);
    for (int c = 0; c < int(colonne.size()); ++c) {
        GridRic.setTextMatrix(0, c, colonne[size_t(c)].intestazione);
        GridRic.setColWidth(c, std::max(0, colonne[size_t(c)].larghezza));
        GridRic.setColAlignment(c, vbLeftJustify);
    }
}

void GesTaric::svuotaGriglia() {
    GridRic.setVisible(false);
    ImpostaColonne();
    CambioInterno = true;
    GridRic.setRows(2);
    for (int c = 0; c < GridRic.cols(); ++c) GridRic.setTextMatrix(1, c, QString());
    CambioInterno = false;
}

void GesTaric::fineRicerca(std::shared_ptr<const RowSource> righe) {
    CambioInterno = true;
    const bool trovate = righe->rowCount() > 0;
    // The rows take the blank row's place; the grid's window draws only
    // those on screen, however many there are.
    if (trovate) GridRic.setSource(std::move(righe));
    // The first row is highlighted, and it is the one CONFERMA and GESTISCI
    // take until the operator moves in the grid.
    GridRic.setRow(1);
    GridRic.setCol(0);
    RigaScelta = int16_t(trovate ? 1 : 0);
    CambioInterno = false;
    GridRic.setVisible(true);
    cmd_r[Conferma]->setVisible(VociTrovate > 0);
    cmd_r[Gestisci]->setVisible(VociTrovate > 0);
    cmd_r[Seleziona]->setVisible(VociTrovate >= 2);
}

bool GesTaric::contaVoce() {
    ++VociTrovate;
    if (stato::ricerca.RispostaElencoLungo != vk::vbNo || VociTrovate <= kMassimoVoci) return true;
    stato::ricerca.RispostaElencoLungo = int16_t(vk::MsgBox(QStringLiteral("OLTRE 500 VOCI: ESTRAGGO TUTTO?"),
                                                            vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2,
                                                            QStringLiteral("ELENCO LUNGO")));
    return stato::ricerca.RispostaElencoLungo == vk::vbYes;
}

bool GesTaric::leggiConRiprova(const std::function<void()>& lettura) {
    return RipetiSeRiprova(
        [&] {
            // A handle that would not open at load is opened again here.
            if (!db_.isOpen()) db_ = stato::archivi.WsModelli().openDatabase(stato::impostazioni.PercorsoTabDog);
            lettura();
        },
        [](const vk::db::DbError& e) {
            return RiprovaApertura(kTitolo, TestoLetturaNonRiuscita(QStringLiteral("TARIFFA DOGANALE NON LETTA"), e));
        });
}

void GesTaric::nonLetta() {
    VociTrovate = 0;
    CambioInterno = true;
    GridRic.setTextMatrix(1, 1, kNonLetta);
    CambioInterno = false;
}

QString GesTaric::ComponiDescrizione(const QString& codice, MemoriaDescrizioni& memoria) {
    if (codice.trimmed().isEmpty()) return QString();
    try {
        return TestoComposto(RigheDescrizioneTariffa(db_, codice, &memoria));
    } catch (const vk::db::DbError&) {
        vk::MsgBox(QStringLiteral("ERRORE IN APERTURA DESCRIZIONI TARIC"), vk::vbOKOnly);
        return QString();
    }
}

void GesTaric::CercaPerCodice() {
    VociTrovate = 0;
    const QString codice = CodTab.text().trimmed();
    if (codice.size() < 2) return;
    svuotaGriglia();
    ModoDescrizione = 0;
    ImpostaColonne();
    auto memoria = std::make_shared<MemoriaDescrizioni>();
    std::vector<RigheTariffa::Riga> righe;
    const bool export_ = esportazione();
    // A list that cannot be read whole is asked for again, or not shown:
    // the rows read before the failure are not the codes there are.
    ElencoLetto = leggiConRiprova([&] {
        righe.clear();
        VociTrovate = 0;
        *memoria = MemoriaDescrizioni{};
        try {
            // Every line the descriptions of the list need, read at once.
            LeggiDescrizioniSotto(db_, codice, *memoria);
        } catch (const vk::db::DbError& e) {
            // A file another program holds keeps the codes from being read
            // too: told now, after one wait rather than two.
            if (ArchivioOccupato(e.number())) throw;
            *memoria = MemoriaDescrizioni{};  // each row then reads, and reports, its own
        }
        CercaTariffaPerCodice(codice, export_, chkAll.value() == vbChecked, [&](const RigaRicercaTariffa& r) {
            if (!contaVoce()) return false;
            righe.push_back({r, std::nullopt});
            // What the lines read do not answer for is read, and a failure
            // reported, now, before the grid shows the row.
            if (!MemoriaCompleta(*memoria, r.CODICE)) righe.back().descrizione = ComponiDescrizione(r.CODICE, *memoria);
            return true;
        });
    });
    if (!ElencoLetto) righe.clear();
    fineRicerca(std::make_shared<RigheTariffa>(std::move(righe), std::move(memoria), export_));
    if (!ElencoLetto) nonLetta();
}

void GesTaric::CercaPerDescrizione() {
    const QString parola = ParolaRicercaTariffa(DescTab.text());
    if (parola.isEmpty()) return;
    svuotaGriglia();
    ModoDescrizione = 1;
    ImpostaColonne();
    VociTrovate = 0;
    std::vector<QStringList> righe;
    const bool export_ = esportazione();
    ElencoLetto = leggiConRiprova([&] {
        righe.clear();
        VociTrovate = 0;
        CercaTariffaPerDescrizione(parola, [&](const QString& codice, const QVariant& descrizione) {
            if (!contaVoce()) return false;
            righe.push_back({CodiceInGriglia(export_ ? codice.left(8) : codice), NullStringa(descrizione)});
            return true;
        });
    });
    if (!ElencoLetto) righe.clear();
    fineRicerca(std::make_shared<TextRows>(std::move(righe)));
    if (!ElencoLetto) nonLetta();
}

// ---- Fields and grid ---------------------------------------------------------------

void GesTaric::modoCodice() {
    Lcod.setVisible(true);
    CodTab.setVisible(true);
    Ldesc.setVisible(false);
    DescTab.setVisible(false);
}

void GesTaric::modoDescrizione() {
    Lcod.setVisible(false);
    CodTab.setVisible(false);
    Ldesc.setVisible(true);
    DescTab.setVisible(true);
}

void GesTaric::cercaVisibile() {
    if (DescTab.visible()) CercaPerDescrizione();
    else CercaPerCodice();
}

void GesTaric::entraCampo() {
    GrigliaAttiva = PulsantePremuto = CambioInterno = false;
    TextBox& campo = DescTab.visible() ? DescTab : CodTab;
    SelezionaTesto(campo);
}

void GesTaric::esceCodice() {
    if (PulsantePremuto || GrigliaAttiva) return;
    const QString testo = CodTab.text().trimmed();
    if (testo.isEmpty()) {
        modoDescrizione();
        DescTab.setFocus();
        return;
    }
    CercaPerCodice();
    if (ElencoLetto && testo.size() == CodTab.maxLength() && VociTrovate == 0) {
        // A complete code the list does not hold: straight to its maintenance.
        // One the tariff could not be read for is not known to be missing.
        stato::esiti.RecTaric.CODICE = testo;
        MostraAggTaric();
    }
}

void GesTaric::esceDescrizione() {
    if (PulsantePremuto) return;
    if (!DescTab.text().trimmed().isEmpty()) {
        CercaPerDescrizione();
        return;
    }
    modoCodice();
    CodTab.setFocus();
}

void GesTaric::entraGriglia() {
    GrigliaAttiva = true;
    cmd_r[Seleziona]->setCaption(kRicerca);
    if (RigaScelta == 0 && GridRic.rows() > 1) GridRic.setRow(1);
}

// ---- Buttons ------------------------------------------------------------------------

bool GesTaric::leggiScelta() {
    PulsantePremuto = true;
    int riga = RigaScelta;
    if (CambioInterno) {
        if (RigaScelta == 0) RigaScelta = 1;
        riga = RigaScelta;
        if (riga < GridRic.rows()) {
            GridRic.setRow(riga);
            GridRic.setCol(0);
        }
        CambioInterno = false;
    }
    if (riga <= 0 || riga >= GridRic.rows()) return false;
    const QString codice = CodiceDaGriglia(GridRic.textMatrix(riga, 0), esportazione());
    if (codice.isEmpty()) return false;
    // The choice goes back to the caller in the shared results.
    RiportaTaric(stato::esiti.RecTaric, LeggiTaric(codice));
    stato::esiti.RecTaric.CODICE = codice;
    return true;
}

void GesTaric::chiudi() {
    if (stato::esiti.RecTaric.CODICE.testo() != CodicePassato) stato::esiti.TaricCambiata = true;
    unload();
}

void GesTaric::conferma() {
    if (leggiScelta()) chiudi();
}

void GesTaric::gestisci() {
    if (!leggiScelta()) return;
    MostraAggTaric();
    // Back from the maintenance, the keys go to the search field again.
    (DescTab.visible() ? DescTab : CodTab).setFocus();
}

void GesTaric::seleziona() {
    // The grid was the last place entered: back to the search field.
    if (GrigliaAttiva) {
        cmd_r[Seleziona]->setCaption(kSeleziona);
        (DescTab.visible() ? DescTab : CodTab).setFocus();
        return;
    }
    GridRic.setFocus();
    if (GridRic.rows() > 1) GridRic.setRow(1);
}

// ---- Keys ------------------------------------------------------------------------

void GesTaric::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    switch (keyCode) {
    case vbKeyF5: {
        keyCode = 0;
        chkAll.setValue(chkAll.value() == vbChecked ? vbUnchecked : vbChecked);
        const int colore = chkAll.value() == vbChecked ? kRossoChiaro : kVerdeChiaro;
        Frame1.setBackColor(colore);
        chkAll.setBackColor(colore);
        cercaVisibile();
        return;
    }
    case vbKeyF4:
        if (GrigliaAttiva) return;
        keyCode = 0;
        cercaVisibile();
        return;
    case vbKeyReturn:
        keyCode = 0;
        if (!GrigliaAttiva) InvioComeTab(vbKeyReturn, *this);
        else if (GridRic.onDblClick) GridRic.onDblClick();
        return;
    default: return;
    }
}

void GesTaric::onKeyPress(int& keyAscii) {
    if (keyAscii == 13) keyAscii = 0;
}

void MostraGesTaric() {
    GesTaric f;
    f.showModal();
}

void InstallaGesTaric() { stato::schermi.MostraRicercaTariffa = MostraGesTaric; }
