#include "search/cercabom.h"

#include "search/elenco_bolle.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/errori_dati.h"
#include "forms/dialogs/riprova_apertura.h"
#include "common/date_serial.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/grid_selection.h"
#include "forms/dialogs/key_handling.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "data/apertura_modello.h"
#include "data/conteggio_bolle.h"
#include "data/estrazioni_ricerca.h"
#include "data/rec_piede.h"
#include "data/modello_aperto.h"
#include "data/rec_testata.h"
#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/tipo_dichiarazione.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/after_paint.h"
#include "platform/ui/background.h"
#include "platform/ui/screen.h"
#include "print/printbol.h"
#include "search/cercacli.h"
#include "search/fextesta.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <cmath>

using namespace vk::ui;

namespace {

const QString kSeleziona = QStringLiteral("&X SELEZIONA");
const QString kRicerca = QStringLiteral("&X RICERCA");
const QString kUscita = QStringLiteral("F2=Uscita");
// The cursor on a row whose page is still being read: nothing to act on yet.
const QString kRigaInLettura = QStringLiteral("F2=Uscita,    Riga in lettura: attendere che compaia la bolla");
// The cursor on the blank row of a declaration gone since the list's order
// was made.
const QString kBollaAndata = QStringLiteral("F2=Uscita,    Bolla %1 non piu' esistente");
// The same of a declaration still in the archive that another user changed
// so that the search no longer finds it.
const QString kBollaUscita = QStringLiteral("F2=Uscita,    Bolla %1 non rientra piu' nella ricerca");
QString testoAndata(const RigaBolla& r) { return (r.uscita ? kBollaUscita : kBollaAndata).arg(r.andata); }
using colori::kGrigio;
constexpr int kBlu = colori::kBluScuro;
constexpr int kRosso = 255;
constexpr int16_t kLarghezzaMinima = 11970, kAltezzaMinima = 6000;
constexpr int kTopGriglia = 1710;
constexpr int kAltezzaCampo = 315;
constexpr int kEsportatore = 1, kNome = 2, kModello = 6, kDogana = 19, kTaric = 20, kNazione = 23, kRegistro = 30;

const Font kCampo{QStringLiteral("Courier New"), 8.25};
const Font kEtichetta{QStringLiteral("MS Sans Serif"), 9.75};

double oggi() { return SerialeDaData(QDate::currentDate()); }

bool esportazione() { return stato::impostazioni.TipoFlusso == QLatin1String("E"); }

// The texts of a register date's three fields as a day number; 0 when they
// make no date.
double dataDaCampi(const QString& giorno, const QString& mese, const QString& anno) {
    const QString t = giorno.trimmed() + QLatin1Char('/') + mese.trimmed() + QLatin1Char('/') + anno.trimmed();
    if (t == QLatin1String("//")) return 0;
    return vk::fields::dateFromParts(giorno.trimmed(), mese.trimmed(), anno.trimmed());
}

int32_t numeroDaCampo(const QString& t) { return int32_t(ValoreNumerico(t.trimmed()).value_or(0)); }

// The total of a list that could not be counted.
constexpr int kNonContate = -2;
// The panel's total while the list is being counted.
const QString kInConteggio = QStringLiteral("Conteggio in corso...");

// The panel's total: a count made while others changed the declarations
// is no total the archive held, and says so.
QString totale(int bolle, bool esatto) {
    return (esatto ? QStringLiteral("Tot. bolle= ") : QStringLiteral("Tot. bolle circa ")) + QString::number(bolle);
}
const QString kTitolo = QStringLiteral("RICERCA BOLLE");

// Those rows on the program's own connection: none, and `aParte` set, when
// reading them would take the window's thread more than a moment.
std::vector<RigaBolla> primeRighe(const CriteriBolle& c, bool& aParte) {
    std::vector<RigaBolla> righe;
    aParte = !LeggiEntroMisura(stato::archivi.WsModelli(), [&] { righe = LeggiPrimeRighe(stato::archivi.DbModelli, c); });
    return righe;
}

// The first rows of the list of `c` (and one more, to tell whether there
// are more) read by their keys in its order `ordine`; a row gone since the
// order was made is left out.
std::vector<RigaBolla> primeDaOrdine(const vk::db::Database& db, const CriteriBolle& c, const ChiaviBolle& ordine) {
    std::vector<RigaBolla> prima = LeggiPagina(db, LetturaPerChiavi(c, ordine, 0, kRighePrimaPagina + 1));
    std::erase_if(prima, [](const RigaBolla& x) { return x.chiave == 0; });
    return prima;
}

// The rows of a list whose first rows are read apart, each one on its way,
// so that the grid keeps its scroll bar and the operator's keys move in it
// meanwhile.
class RigheInArrivo : public vk::ui::RowSource {
public:
    explicit RigheInArrivo(int righe) : righe_(righe) {}
    int rowCount() const override { return righe_; }
    QString text(int, int col) const override { return col == 2 ? QStringLiteral("RIGA IN LETTURA") : QString(); }

private:
    int righe_;
};

// The row (from 1) where the order `ordine` puts the declaration `k`; none
// when it holds it not.
std::optional<int> rigaNellOrdine(const ChiaviBolle& ordine, const ChiaveBolla& k) {
    const auto it = std::find(ordine.begin(), ordine.end(), k);
    if (it == ordine.end()) return std::nullopt;
    return int(it - ordine.begin()) + 1;
}

// Runs `lettura` again while it fails on the archive and the operator
// answers Retry: true once it has read, false after Cancel.
bool leggiConRiprova(const std::function<void()>& lettura) {
    return RipetiSeRiprova(lettura, [](const vk::db::DbError& e) { return RiprovaApertura(kTitolo, e); });
}

}  // namespace

// ---- The form ------------------------------------------------------------------------

CercaboM::CercaboM() : Form(QStringLiteral("CercaboM")) {
    setCaption(QStringLiteral("RICERCA BOLLA DOGANALE EXPORT "));
    setBorderStyle(vbSizable);
    resize(11850, 4830);
    setBackColor(kGrigio);
    disponi();
    // The reads of the list on the window's thread share one measure a
    // turn of its loop, however many pages one turn draws.
    FineDelTurno = [](std::function<void()> fine) {
        if (vk::ui::hasEventLoop()) vk::ui::nextTurn(std::move(fine));
        else fine();
    };
}

vk::fields::FieldTable CercaboM::tabella() {
    using namespace vk::fields;
    auto campo = [](int n, int max, KeyClass k, int left, int top, int width) {
        return Field(n, QString(), Binding{}, max, k).at(left, top, width, kAltezzaCampo);
    };
    const KeyClass U = KeyClass::Upper, D = KeyClass::Digits;
    FieldTable t;
    t.push_back(campo(kEsportatore, 16, U, 1245, 45, 1815).own());
    t.push_back(campo(kNome, 35, U, 3060, 45, 4650).own());
    t.push_back(campo(3, 3, U, 1245, 380, 465).generic(QStringLiteral("DICHIARAZIONI")));
    t.push_back(campo(4, 1, D, 1710, 380, 285).generic(QStringLiteral("FORMULARI")));
    t.push_back(campo(5, 5, U, 1980, 380, 690).generic(QStringLiteral("TIPITRANSITO")));
    // The model code is checked against the catalogue when it is left; it
    // has no list of its own.
    t.push_back(campo(kModello, 20, U, 3735, 380, 2265));
    t.push_back(campo(kDogana, 6, D, 1245, 720, 780).generic(QStringLiteral("DOGANE")));
    t.push_back(campo(kTaric, 10, D, 7875, 720, 1185).own());
    t.push_back(campo(21, 4, D, 9045, 720, 600));
    t.push_back(campo(22, 4, D, 9630, 720, 600));
    t.push_back(campo(kNazione, 3, U, 1245, 1050, 465).generic(QStringLiteral("NAZIONI")));
    t.push_back(campo(kRegistro, 10, U, 1245, 1395, 1230).own());
    t.push_back(campo(31, 6, D, 3735, 1395, 780));
    t.push_back(campo(32, 6, D, 4590, 1395, 780));
    t.push_back(campo(33, 2, D, 6390, 1395, 375));
    t.push_back(campo(34, 2, D, 6750, 1395, 375));
    t.push_back(campo(35, 4, D, 7110, 1395, 600));
    t.push_back(campo(36, 2, D, 7875, 1395, 375));
    t.push_back(campo(37, 2, D, 8235, 1395, 375));
    t.push_back(campo(38, 4, D, 8595, 1395, 600));
    return t;
}

vk::fields::FormEngine::Screen CercaboM::schermo() {
    vk::fields::FormEngine::Screen s;
    s.gotFocus = [this](int n) { entraCampo(n); };
    s.check = [this](int n) { return esciCampo(n); };
    s.lookup = [this](int n) { RicercaCampo(n); };
    return s;
}

vk::fields::FormEngine::Options CercaboM::opzioni() {
    vk::fields::FormEngine::Options o;
    o.arrayName = QStringLiteral("Btxt");
    o.advanceWhenFull = true;
    return o;
}

void CercaboM::disponi() {
    for (const vk::fields::Field& f : motore_.table()) Btxt(f.number).setFont(kCampo);
    struct Etichetta {
        const char* testo;
        int left, top, width;
    };
    const Etichetta etichette[] = {
        {"Esportatore", 60, 45, 1150}, {"Formulario", 60, 380, 1150}, {"Modello", 2925, 380, 780},
        {"Dogana", 60, 720, 1150},     {"TARIC", 7185, 720, 660},     {"Dettaglio Articoli", 7900, 1050, 2200},
        {"PS:", 45, 1395, 380},        {"Registro", 435, 1395, 800},  {"Numero", 2925, 1395, 780},
        {"-", 4515, 1395, 75},         {"Data", 5880, 1395, 480},     {"-", 7725, 1395, 120},
    };
    int i = 0;
    for (const Etichetta& e : etichette) {
        Label& l = add<Label>(QStringLiteral("Label1"), i++);
        l.setCaption(QString::fromUtf8(e.testo)).setFont(kEtichetta);
        l.move(e.left, e.top + 15, e.width, 285);
        l.setBackColor(kGrigio);
    }
    lbNaz.setFont(kEtichetta).move(60, 1065, 1150, 285);
    lbNaz.setBackColor(kGrigio);
    Font grassetto = kCampo;
    grassetto.bold = true;
    DesDogana.setFont(grassetto).move(2025, 720, 3975, kAltezzaCampo);
    DesNazione.setFont(grassetto).move(1710, 1050, 4290, kAltezzaCampo);
    DesDogana.setMaxLength(35);
    DesNazione.setMaxLength(40);
    for (TextBox* d : {&DesDogana, &DesNazione}) d->setEnabled(false);

    ArticoliSN.setCaption(QString()).move(10125, 1065, 255, 255);
    ArticoliSN.setBackColor(kGrigio);
    CmdREstrai.setCaption(QStringLiteral("&ESTRAI")).move(10460, 750, 1365, 330);
    CmdRSeleziona.setCaption(kRicerca).move(10460, 1065, 1365, 330);
    CmdRUscita.setCaption(QStringLiteral("&USCITA")).move(10460, 1380, 1365, 330);
    GridRic.move(0, kTopGriglia, 11850, 2400);
    Picture1.move(1215, kTopGriglia, 4830, 1545);
    Picture1.setVisible(false);
    TitoloSerie.setCaption(QStringLiteral("ELENCO DEI REGISTRI PROC.SEMPLIFICATA")).setFont(kEtichetta);
    TitoloSerie.move(60, 30, 4700, 255);
    ListSerie.setFont(kCampo).move(60, 315, 4710, 1170);
    StatusBar1.addPanel(QString(), 3000);
    StatusBar1.addPanel(QString(), 8800);

    setTabOrder({&Btxt(1), &Btxt(2), &Btxt(3), &Btxt(4), &Btxt(5), &Btxt(6), &Btxt(19), &Btxt(20), &Btxt(21), &Btxt(22),
                 &Btxt(23), &Btxt(30), &Btxt(31), &Btxt(32), &Btxt(33), &Btxt(34), &Btxt(35), &Btxt(36), &Btxt(37), &Btxt(38),
                 &ArticoliSN, &CmdREstrai, &CmdRSeleziona, &CmdRUscita, &GridRic, &ListSerie});

    CmdRUscita.onMouseDown = [this](int, int, int, int) { SaltaControllo = true; };
    CmdRUscita.onClick = [this] {
        SospendiGriglia = true;
        SaltaControllo = true;
        unload();
    };
    CmdREstrai.onClick = [this] { EstraiBolle(); };
    CmdRSeleziona.onClick = [this] {
        if (CmdRSeleziona.caption() == kSeleziona) {
            CmdRSeleziona.setCaption(kRicerca);
            GridRic.setFocus();
            GridRic.setRow(1);
            GridRic.setTopRow(GridRic.fixedRows());
            SelezionaRigaGriglia(GridRic);
        } else {
            CmdRSeleziona.setCaption(kSeleziona);
            Btxt(kEsportatore).setFocus();
        }
    };
    CmdRUscita.onGotFocus = [this] { StatusBar1.setPanelText(2, QStringLiteral("F2=Uscita,   Invio=Uscita")); };
    CmdRSeleziona.onGotFocus = [this] {
        StatusBar1.setPanelText(2, CmdRSeleziona.caption() == kSeleziona
                                       ? QStringLiteral("F2=Uscita,   Invio=alla Selezione delle bolle")
                                       : QStringLiteral("F2=Uscita,   Invio=alla Ricerca le bolle"));
    };
    auto testoDettaglio = [this] {
        StatusBar1.setPanelText(2, ArticoliSN.value() == vbChecked ? QStringLiteral("F2=Uscita,    Spazio=Non esporre i singoli")
                                                                   : QStringLiteral("F2=Uscita,    Spazio=Esponi i singoli"));
    };
    ArticoliSN.onClick = [this, testoDettaglio] {
        testoDettaglio();
        EstraiBolle();
    };
    ArticoliSN.onGotFocus = [this, testoDettaglio] {
        ArticoliSN.setBackColor(kBlu);
        testoDettaglio();
    };
    ArticoliSN.onLostFocus = [this] { ArticoliSN.setBackColor(kGrigio); };

    // A header press sorts once the grid holds declarations (one is enough).
    Griglia.ordinabile = [this](const Grid&) { return risultati(); };
    Griglia.collega(GridRic, [this] { estrai(true); }, [this] { ApriBolla(); });
    // Entering an empty grid says so and goes back to the criteria.
    GridRic.onGotFocus = [this] { entraGriglia(); };
    GridRic.onRowColChange = [this] { cambioRiga(); };
    GridRic.onLostFocus = [this] {
        // Back to the first row without making it the declaration chosen:
        // the caller reads the one the operator made current last.
        SospendiGriglia = true;
        GridRic.setRow(1);
        GridRic.setCol(0);
        SospendiGriglia = false;
    };

    ListSerie.onGotFocus = [this] { entraElencoSerie(); };
    ListSerie.onDblClick = [this] { scegliSerie(); };
    ListSerie.onLostFocus = [this] { esciElencoSerie(); };
}

void CercaboM::onLoad() {
    int16_t larghezza = kLarghezzaMinima, altezza = kAltezzaMinima;
    RipristinaLayout(*this, larghezza, altezza);
    setKeyPreview(true);
    SaltaControllo = false;
    Griglia.attiva = false;
    Griglia.ordine.azzera();
    RigaDaEvidenziare = 0;
    ArticoliSN.setValue(vbUnchecked);
    ArticoliSN.setBackColor(kGrigio);
    lbNaz.setCaption(esportazione() ? QStringLiteral("Naz. dest.") : QStringLiteral("Naz. prov."));
    SospendiGriglia = true;
    ImpostaGriglia();
    stato::modello.RifModello = 0;
    CmdRSeleziona.setCaption(kRicerca);
    CmdRSeleziona.setVisible(false);
    PulisciCriteri();
    SospendiGriglia = false;
    TotaleBolle = 0;
    mostraTotale(QStringLiteral("Tot. bolle= 0"));
    StatusBar1.setPanelText(2, kUscita);
    RigaSalvata = RigaInizioSalvata = GridRic.fixedRows();
    NumeroSerie = 0;
    senzaCollegamento_ = false;
    ApriConRiprova(ApriTabSerieSemplificata);
    if (stato::archivi.RsSerieSemplificataAperto) {
        try {
            LarghezzaCodiceSerie = stato::archivi.RsSerieSemplificata->fieldSize(QStringLiteral("SspCodice"));
            LarghezzaDescrizioneSerie = stato::archivi.RsSerieSemplificata->fieldSize(QStringLiteral("SspDescrizione"));
        } catch (const vk::db::DbError&) {
        }
        ChiudiTabSerieSemplificata();
    }
    onResize();
}

void CercaboM::onActivate() {
    SaltaControllo = false;
    stato::messaggi.CampoErrato = 0;
    setCaption(QLatin1Char('(') + stato::impostazioni.DittaCorrente + QStringLiteral(") RICERCA BOLLE ") +
               (esportazione() ? QStringLiteral("EXPORT") : QStringLiteral("IMPORT")) + QString(20, QLatin1Char(' ')) +
               QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    if (rigaRisultato(RigaDaEvidenziare)) riprendiRiga(RigaDaEvidenziare);
}

CercaboM::~CercaboM() {
    fermaConteggio();
    letture_.ferma(false);
}

void CercaboM::onUnload(bool&) {
    // A count of the list, a page read apart, are no longer wanted.
    fermaConteggio();
    letture_.ferma(false);
    SalvaLayout(*this);
    // The number handed back is looked up as Enter looks it up: a
    // declaration that another user deleted meanwhile is told, and its
    // number never reaches the catalogue, whose BOLLA would make it again.
    int32_t& scelta = stato::modello.RifModello;
    if (scelta == 0) return;
    const std::optional<bool> presente = bollaInArchivio(scelta);
    if (presente == false) stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(BollaCancellata(scelta)));
    if (presente != true) scelta = 0;
}

void CercaboM::onResize() {
    if (!RidimensionaFormLista(*this, kLarghezzaMinima, kAltezzaMinima)) return;
    GridRic.move(0, kTopGriglia, std::max(0, scaleWidth() - 20),
                 std::max(0, scaleHeight() - kTopGriglia - StatusBar1.height() - 20));
}

void CercaboM::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0 || !isLoaded()) return;
    if (Picture1.visible()) {
        if (keyCode == vbKeyReturn) {
            keyCode = 0;
            scegliSerie();
        }
        return;
    }
    // The list's first rows on their way: Ctrl+End and Ctrl+Home are done
    // once they show, and the status bar says that they are being read.
    if (primaInArrivo_ && Griglia.attiva && (shift & vbCtrlMask) && (keyCode == vbKeyEnd || keyCode == vbKeyHome)) {
        tastoInAttesa_ = keyCode;
        keyCode = 0;
        StatusBar1.setPanelText(2, kRigaInLettura);
        return;
    }
    // Ctrl+End in a list still being counted: the last of the rows it
    // shows now, and its last row once the total is known.
    if (Griglia.attiva && risultati() && (shift & vbCtrlMask) && keyCode == vbKeyEnd && totaleInArrivo())
        rigaVoluta_ = RigaVoluta{kUltimaRiga, numeroRighe()};
    // In the grid, Enter opens the declaration, S prints it and C deletes it.
    if (Griglia.tasto(keyCode)) {
        const int tasto = keyCode;
        if (tasto == 'S' || tasto == 'C') keyCode = 0;
        if (tasto == 'S') StampaBollaScelta();
        else if (tasto == 'C') CancellaBollaScelta();
        return;
    }
    if (motore_.fieldOf(activeControl()) < 0) return;
    motore_.keyDown(keyCode, shift);
    CampoCorrente = motore_.current();
}

void CercaboM::onKeyPress(int& keyAscii) {
    if (Picture1.visible()) return;
    motore_.keyPress(keyAscii);
}

// ---- Criteria -------------------------------------------------------------------------

void CercaboM::PulisciCriteri() {
    stato::messaggi.CampoErrato = 0;
    CampoCorrente = kEsportatore;
    motore_.setCurrent(kEsportatore);
    DesDogana.setText(stato::impostazioni.Spazio);
    DesNazione.setText(stato::impostazioni.Spazio);
    for (const vk::fields::Field& f : motore_.table()) Btxt(f.number).setText(stato::impostazioni.Spazio);
    for (int n : {33, 34, 36, 37}) Btxt(n).setText(QStringLiteral("  "));
    Picture1.setVisible(false);
}

void CercaboM::mettiTesto(TextBox& box, const QString& t) { box.setText(box.maxLength() > 0 ? t.left(box.maxLength()) : t); }

void CercaboM::entraCampo(int n) {
    CmdRSeleziona.setCaption(kSeleziona);
    Griglia.attiva = false;
    stato::ricerca.RicercaDaF4 = false;
    if (SaltaControllo) return;
    stato::messaggi.CampoErrato = 0;
    CampoCorrente = n;
    if (n == kRegistro) {
        ApriConRiprova(ApriTabSerieSemplificata);
        if (stato::archivi.RsSerieSemplificataAperto) CaricaElencoSerie();
        ChiudiTabSerieSemplificata();
    }
    StatusBar1.setPanelText(2, motore_.isLookup(n) ? QStringLiteral("F4=Ricerca,  F2=Uscita") : kUscita);
}

bool CercaboM::esciCampo(int n) {
    if (SaltaControllo) {
        SaltaControllo = false;
        return true;
    }
    if (Griglia.attiva || stato::ricerca.RicercaDaF4 || stato::messaggi.CampoErrato > 0) return true;
    ControlloCampo(n);
    if (stato::messaggi.CampoErrato <= 0) return true;
    SaltaControllo = true;
    MostraErrore();
    SaltaControllo = false;
    // A wrong whole date goes back to its day.
    const int indietro = stato::messaggi.CampoErrato == 35 ? 33 : stato::messaggi.CampoErrato == 38 ? 36 : n;
    if (indietro != n) {
        // The field in error stays marked until the day field has the focus.
        post([this, indietro] {
            motore_.setCurrent(indietro);
            motore_.focusCurrent();
        });
    } else {
        // Leaving it again checks it again.
        stato::messaggi.CampoErrato = 0;
    }
    return false;
}

void CercaboM::ControlloCampo(int n) {
    auto& errato = stato::messaggi.CampoErrato;
    errato = int16_t(n);
    const QString t = Btxt(n).text().trimmed();
    auto& cliente = stato::esiti.ClienteCorrente;
    switch (n) {
    case kEsportatore:
        if (!t.isEmpty() && CercaClientePivaCf(t).trovata() && cliente.CliCodice > 0) {
            const bool numerico = ValoreNumerico(t).has_value();
            mettiTesto(Btxt(kEsportatore), numerico ? QString(cliente.CliPartitaIva) : QString(cliente.CliCodiceFiscale));
            mettiTesto(Btxt(kNome), cliente.CliRagsoc);
        }
        break;
    case kNome: {
        if (t.isEmpty()) break;
        const LetturaPresenza trovati = CercaClienteAcronimo(t);
        // Not read: the registry's box has said why, and the field stays as typed.
        if (trovati.nonLetta()) break;
        if (trovati.assente()) {
            stato::messaggi.RispostaMsg = int16_t(
                vk::MsgBox(QStringLiteral("ANAGRAFICA INESISTENTE"), vk::vbOKOnly, QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE")));
            break;
        }
        // Left from the client list without a choice: the field stays as typed.
        if (cliente.CliCodice <= 0) break;
        mettiTesto(Btxt(kEsportatore), cliente.CliPartitaIva.vuoto() ? QString(cliente.CliCodiceFiscale) : QString(cliente.CliPartitaIva));
        mettiTesto(Btxt(kNome), cliente.CliRagsoc);
        break;
    }
    case kModello: VerificaModello(); break;
    case kDogana: {
        stato::ricerca.CodiceRicerca = Btxt(n).text();
        bool annullata = false;
        const CodiceVerificato dogana = VerificaCodiceConRiprova(QStringLiteral("DOGANE"), Btxt(n).text(), false, &annullata);
        // The offices not read: the code is left as typed, not called missing.
        if (annullata) break;
        if (dogana.rifiutato) return;
        mettiTesto(DesDogana, dogana.trovato ? dogana.trovato->descrizione : QString());
        break;
    }
    case kNazione: {
        if (t.isEmpty()) break;
        QString codice = t;
        bool annullata = false;
        const TipoRecNazione nazione = CercaNazioneConRiprova(codice, 1, &annullata);
        // The countries not read: the code is left as typed, not called wrong.
        if (annullata) break;
        if (nazione.CodiceISO.trimmed().isEmpty()) return;
        mettiTesto(Btxt(kNazione), nazione.CodiceISO);
        mettiTesto(DesNazione, nazione.Descrizione);
        break;
    }
    case 32: {
        const auto a = ValoreNumerico(t);
        const double superiore = a ? *a : 9999999;
        if (const auto da = ValoreNumerico(Btxt(31).text().trimmed()); da && superiore < *da) return;
        break;
    }
    case 33:
    case 36:
        if (ValoreNumerico(t).value_or(0) > 31) return;
        break;
    case 34:
    case 37:
        if (ValoreNumerico(t).value_or(0) > 12) return;
        break;
    case 35:
    case 38: {
        const int primo = n - 2;
        const QString g = Btxt(primo).text().trimmed(), m = Btxt(primo + 1).text().trimmed(), a = Btxt(primo + 2).text().trimmed();
        if (g.isEmpty() && m.isEmpty() && a.isEmpty()) break;
        if (vk::fields::dateFromParts(g, m, a) <= 0) return;
        break;
    }
    default: break;
    }
    errato = 0;
}

void CercaboM::MostraErrore() {
    static const QHash<int, QString> testi = {
        {19, QStringLiteral("SEZIONE DOGANALE INESISTENTE")},
        {23, QStringLiteral("NAZIONE INESISTENTE")},
        {32, QStringLiteral("NUMERO PS INIZIALE MAGGIORE DEL NUMERO PS FINALE")},
        {33, QStringLiteral("GIORNO PROCEDURA SEMPLIFICATA INIZIALE ERRATO")},
        {34, QStringLiteral("MESE PROCEDURA SEMPLIFICATA INIZIALE ERRATO")},
        {35, QStringLiteral("DATA PROCEDURA SEMPLIFICATA INIZIALE ERRATA")},
        {36, QStringLiteral("GIORNO PROCEDURA SEMPLIFICATA FINALE ERRATO")},
        {37, QStringLiteral("MESE PROCEDURA SEMPLIFICATA FINALE ERRATO")},
        {38, QStringLiteral("DATA PROCEDURA SEMPLIFICATA FINALE ERRATA")},
    };
    const int n = stato::messaggi.CampoErrato;
    stato::messaggi.TestoMessaggio = testi.value(n);
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbCritical | vk::vbOKOnly,
                                                     QStringLiteral("VORKAN - ERRORE N. ") + QString::number(n)));
}

void CercaboM::VerificaModello() {
    const QString codice = TogliSpaziDestra(Btxt(kModello).text());
    auto& tipo = stato::modello.TipoDichiarazione;
    tipo.DicCodice = codice;
    if (codice.trimmed().isEmpty()) {
        Btxt(kModello).setText(QString());
        stato::modello.CanaleInvio.clear();
        return;
    }
    if (const ErroreDati errore = LeggiTipoDichiarazione())
        stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(errore));
    mettiTesto(Btxt(kModello), tipo.DicCodice.isEmpty() ? codice : tipo.DicCodice);
}

void CercaboM::RicercaCampo(int n) {
    if (!motore_.isLookup(n)) return;
    TextBox& campo = Btxt(n);
    stato::ricerca.RicercaDaF4 = true;
    stato::ricerca.CodiceRicerca = campo.text().trimmed();
    stato::ricerca.DescrizioneRicerca.clear();
    auto& cliente = stato::esiti.ClienteCorrente;
    switch (n) {
    case kEsportatore:
    case kNome:
        CercaCliente(n == kEsportatore ? campo.text().trimmed() : QString(), n == kNome ? campo.text().trimmed() : QString());
        mettiTesto(Btxt(kEsportatore), cliente.CliCodiceFiscale);
        mettiTesto(Btxt(kNome), cliente.CliRagsoc);
        break;
    case kTaric:
        stato::esiti.TaricCambiata = false;
        if (stato::schermi.MostraRicercaTariffa) stato::schermi.MostraRicercaTariffa();
        if (stato::esiti.TaricCambiata) mettiTesto(campo, stato::esiti.RecTaric.CODICE);
        break;
    case kRegistro:
        if (NumeroSerie > 0) {
            Picture1.setVisible(true);
            ListSerie.setFocus();
        }
        break;
    default: {
        stato::ricerca.TabellaCorrente = motore_.row(n)->lookup.table;
        RicercaTabella();
        mettiTesto(campo, stato::ricerca.CodiceRicerca);
        if (n == kDogana) mettiTesto(DesDogana, stato::ricerca.DescrizioneRicerca);
        if (n == kNazione) mettiTesto(DesNazione, stato::ricerca.DescrizioneRicerca);
        stato::ricerca.RicercaDaF4 = false;
        break;
    }
    }
}

// ---- Search and grid ------------------------------------------------------------------

void CercaboM::ImpostaGriglia() {
    const bool e = esportazione();
    ImpostaColonne(GridRic, {{QStringLiteral(" BOLLA"), 920, vbLeftJustify},
                             {QStringLiteral("COD. FISCALE"), 1300, vbLeftJustify},
                             {QStringLiteral("ESPORTATORE"), 2400, vbLeftJustify},
                             {QStringLiteral("D. DICH."), 800, vbCenter},
                             {QStringLiteral("D. ACC."), 800, vbCenter},
                             {QStringLiteral("FORMULARIO"), 1150, vbLeftJustify},
                             {QStringLiteral(" DOG."), 680, vbCenter},
                             {QStringLiteral("NAZ"), 400, vbCenter},
                             {QStringLiteral(" PROCEDURA SEMPLIFICATA"), 2700, vbLeftJustify},
                             {QStringLiteral("      PRATICA"), 0, vbLeftJustify},
                             {QStringLiteral(" TARIC"), e ? 900 : 1110, vbLeftJustify},
                             {QStringLiteral("DICHIARANTE"), 1500, vbCenter},
                             {QStringLiteral(" DESTINATARIO"), 3600, vbLeftJustify},
                             {QStringLiteral(" RIFERIMENTO"), 1400, vbLeftJustify},
                             {QStringLiteral(" ESITO"), 700, vbLeftJustify},
                             {QStringLiteral("SVINCOLO"), 900, vbLeftJustify},
                             {QStringLiteral("   MRN"), 2000, vbLeftJustify},
                             {QStringLiteral("ARTIC."), 670, vbLeftJustify}});
    GridRic.setTextMatrix(1, 0, stato::impostazioni.Spazio);
    righe_.reset();
}

void CercaboM::EstraiBolle() { estrai(false); }

void CercaboM::estrai(bool soloOrdine) {
    if (SaltaControllo) return;
    // The count of the list shown until now, and its pages and order read
    // apart, are no longer wanted.
    fermaConteggio();
    letture_.ferma(false);
    stato::modifica.ControlloCampoSingolo = true;
    SospendiGriglia = true;
    GridRic.setSelectsRows(false);

    CriteriBolle c;
    c.esportatore = Btxt(kEsportatore).text();
    c.formulario = Btxt(3).text();
    c.dichiarazione = Btxt(4).text();
    c.transito = Btxt(5).text();
    c.dogana = Btxt(kDogana).text();
    c.taric = Btxt(kTaric).text();
    c.addizionale1 = Btxt(21).text();
    c.addizionale2 = Btxt(22).text();
    c.nazione = Btxt(kNazione).text();
    c.registro = Btxt(kRegistro).text();
    c.numeroDa = numeroDaCampo(Btxt(31).text());
    c.numeroA = numeroDaCampo(Btxt(32).text());
    c.dataDa = dataDaCampi(Btxt(33).text(), Btxt(34).text(), Btxt(35).text());
    c.dataA = dataDaCampi(Btxt(36).text(), Btxt(37).text(), Btxt(38).text());
    c.oggi = oggi();
    c.esportazione = esportazione();
    c.dettaglioArticoli = ArticoliSN.value() == vbChecked;
    c.ordineColonna = Griglia.ordine.OrdineColonna;
    c.discendente = Griglia.ordine.usa();

    // What the grid showed: it keeps its shape while the first rows are
    // read apart.
    const int mostrate = numeroRighe();
    const int larghezzaPiva = GridRic.colWidth(1), larghezzaDichiarante = GridRic.colWidth(11);
    rigaVoluta_.reset();
    SvuotaGriglia(GridRic, stato::impostazioni.Spazio);
    righe_.reset();
    if (contate_) contatePrima_ = std::exchange(contate_, std::nullopt);
    if (!soloOrdine) molti_.reset();
    const int ricerca = ++ricerche_;
    // A recount under way was for the rows listed until now.
    ricontoInAttesa_ = false;
    nonLetteTaciute_ = false;
    contoConOrdine_.reset();
    ++riconto_;
    ritmo_.tenuto();
    fineRiconto_.invalidate();
    // The first page, and one row more to tell whether there is more; and,
    // read before it, the archive's mark, so that a change committed while
    // the page is read shows as one at the next reading rather than hides.
    std::vector<RigaBolla> prima;
    MarcaArchivio versione;
    bool aParte = false;
    const bool letta = leggiConRiprova([&] {
        // The mark first: the turn's measure spent by the reads before it
        // would leave it unread, and the list then counted again.
        versione = VersioneEntroMisura(stato::archivi.WsModelli(), stato::archivi.DbModelli);
        c.articoliMolti = articoliMolti(c);
        prima = primeRighe(c, aParte);
    });
    stato::ricerca.StringaSql = InterrogazioneBolle(c).sql;
    primaInArrivo_ = letta && aParte;
    if (primaInArrivo_) {
        // Read apart: the window answers meanwhile, and says that the list
        // is on its way.
        mostraRighe(ContoElenco{0, -1, 0, 0}, std::make_shared<RigheBolle>(c, 0, std::vector<RigaBolla>{}, avvisi()));
        GridRic.setColWidth(1, larghezzaPiva);
        GridRic.setColWidth(11, larghezzaDichiarante);
        // In its shape meanwhile, each row on its way: a new order of the
        // rows shown as many as they are, a new search its first page (the
        // rows read apart); the columns as wide as they were.
        GridRic.setSource(std::make_shared<RigheInArrivo>(soloOrdine && mostrate > 0 ? mostrate : kRighePrimaPagina));
        GridRic.setTopRow(1);
        GridRic.setRow(1);
        // In the grid: no declaration chosen meanwhile, and the status bar says so.
        if (Griglia.attiva) rigaCorrente();
        totaleInConteggio();
        vk::ui::afterNextPaint([this, vivo = std::weak_ptr<int>(vivo_), ricerca, c, versione, soloOrdine] {
            if (vivo.expired() || ricerca != ricerche_) return;
            leggiPrimaAParte(ricerca, c, versione, soloOrdine);
        });
    } else {
        mostraPrima(ricerca, c, versione, std::move(prima), letta, soloOrdine);
    }
    SospendiGriglia = false;
    GridRic.setSelectsRows(true);
    // Sorted by a header's press in the grid, the rows come at once: the
    // operator stays in it, and the button, the status bar and the
    // declaration chosen are those of the row under the cursor, as they
    // are once rows read apart arrive.
    if (!primaInArrivo_ && Griglia.attiva && risultati()) {
        CmdRSeleziona.setCaption(kRicerca);
        cambioRiga();
    }
}

bool CercaboM::articoliMolti(const CriteriBolle& c) {
    // The same articles for another order of the same criteria.
    if (molti_ && StesseRighe(molti_->first, c)) return molti_->second;
    // Where telling it would take the window more than a moment (a broad
    // tariff code with a rare additional code), the articles are many to
    // walk, and each declaration's are tested.
    bool molti = true;
    LeggiEntroMisura(stato::archivi.WsModelli(), [&] { molti = MoltiArticoli(stato::archivi.DbModelli, c); });
    molti_.emplace(c, molti);
    return molti;
}

void CercaboM::leggiPrimaAParte(int ricerca, const CriteriBolle& c, const MarcaArchivio& versione, bool soloOrdine) {
    Richiesta r;
    r.criteri = c;
    r.primaPagina = true;
    contaInDisparte(r, [this, ricerca, c, versione, soloOrdine](const Contate& e) { primaArrivata(ricerca, c, versione, soloOrdine, e); });
}

void CercaboM::primaArrivata(int ricerca, const CriteriBolle& c, const MarcaArchivio& versione, bool soloOrdine, const Contate& e) {
    if (ricerca != ricerche_) return;
    if (e.errore && RiprovaApertura(kTitolo, *e.errore)) {
        leggiPrimaAParte(ricerca, c, versione, soloOrdine);
        return;
    }
    primaInArrivo_ = false;
    ordinePrima_ = e.ordineRighe;
    ordineRicerca_ = ricerca;
    // Where the operator went meanwhile in the rows on their way.
    const int riga = GridRic.row(), cima = GridRic.topRow();
    const bool sospesa = SospendiGriglia;
    SospendiGriglia = true;
    mostraPrima(ricerca, c, versione.letta ? versione : e.marca, e.prima, !e.errore, soloOrdine);
    SospendiGriglia = sospesa;
    // The operator waited in the list: on the row the keys took the cursor
    // to meanwhile, on the first after Ctrl+Home, on the last after Ctrl+End.
    const int tasto = std::exchange(tastoInAttesa_, 0);
    if (Griglia.attiva && risultati()) {
        if (tasto == vbKeyHome) portaARiga(1, 1);
        else portaARiga(tasto == vbKeyEnd ? kUltimaRiga : riga, cima);
        CmdRSeleziona.setCaption(kRicerca);
    }
}

void CercaboM::mostraPrima(int ricerca, const CriteriBolle& c, const MarcaArchivio& versione, std::vector<RigaBolla> prima, bool letta,
                           bool soloOrdine) {
    const bool altre = int(prima.size()) > kRighePrimaPagina;
    if (altre) prima.pop_back();
    perTestata_ = soloOrdine;
    // What the page shows of the whole list: all of it when there is no
    // more, else until the database has counted the list.
    ContoElenco n;
    n.righe = int(prima.size());
    QSet<int32_t> chiavi;
    for (const RigaBolla& r : prima) {
        chiavi.insert(r.chiave);
        n.larghezzaPiva = std::max(n.larghezzaPiva, int(r.celle.value(1).size()));
        n.larghezzaDichiarante = std::max(n.larghezzaDichiarante, int(r.celle.value(11).size()));
    }
    n.bolle = !letta ? kNonContate : altre ? -1 : int(chiavi.size());
    // A new order of the rows counted last keeps their count, unless the
    // declarations changed since: counting them again would find the same.
    const auto tenute = std::exchange(contatePrima_, std::nullopt);
    if (altre && soloOrdine && tenute && StesseRighe(tenute->first, c) && versione == versione_) {
        contate_.emplace(c, tenute->second);
        mostraRighe(contate_->second.n, std::make_shared<RigheBolle>(c, contate_->second.n.righe, prima, avvisi()),
                    contate_->second.esatto);
        ordinePresto();
    } else {
        contate_.reset();
        versione_ = versione;
        if (letta && !altre) contate_.emplace(c, ContoBolle{n});
        mostraRighe(n, std::make_shared<RigheBolle>(c, n.righe, prima, avvisi()));
    }
    if (altre && !contate_) {
        // Counted apart once the first rows are on screen: the window
        // answers meanwhile, and says so.
        totaleInConteggio();
        vk::ui::afterNextPaint([this, vivo = std::weak_ptr<int>(vivo_), ricerca, c, prima, n] {
            if (vivo.expired() || ricerca != ricerche_) return;
            contaEstratte(ricerca, c, prima, n);
        });
    }
}

void CercaboM::contaEstratte(int ricerca, const CriteriBolle& c, const std::vector<RigaBolla>& prima, const ContoElenco& n) {
    Richiesta r;
    r.criteri = c;
    contaInDisparte(r, [this, ricerca, c, prima, n](const Contate& e) { contateEstratte(ricerca, c, prima, n, e); });
}

void CercaboM::contateEstratte(int ricerca, const CriteriBolle& c, const std::vector<RigaBolla>& prima, const ContoElenco& n,
                               const Contate& e) {
    // Only for the search the grid shows.
    if (ricerca != ricerche_) return;
    // Told and asked again while it fails and the operator answers Retry.
    if (e.errore && RiprovaApertura(kTitolo, *e.errore)) {
        totaleInConteggio();
        contaEstratte(ricerca, c, prima, n);
        return;
    }
    // The operator may be in the first page already: the cursor stays, or
    // goes on to the row asked for past it (Ctrl+End: the last), when it is
    // still where that left it.
    const int riga = GridRic.row(), cima = GridRic.topRow();
    const std::optional<RigaVoluta> voluta = std::exchange(rigaVoluta_, std::nullopt);
    const bool sospesa = SospendiGriglia;
    SospendiGriglia = true;
    mostraEstratte(c, prima, n, e.errore ? std::nullopt : std::optional<ContoBolle>(e.n));
    if (Griglia.attiva && rigaRisultato(riga)) {
        portaARiga(voluta && voluta->posta == riga ? voluta->voluta : riga, cima);
        // Still in the grid: the button still leads back to the criteria.
        CmdRSeleziona.setCaption(kRicerca);
    }
    SospendiGriglia = sospesa;
}

void CercaboM::mostraEstratte(const CriteriBolle& c, const std::vector<RigaBolla>& prima, const ContoElenco& n,
                              const std::optional<ContoBolle>& tutte) {
    ContoElenco mostrate = n;
    // Not counted: the first page is what is known of the list.
    mostrate.bolle = kNonContate;
    if (!tutte) {
        mostraRighe(mostrate, std::make_shared<RigheBolle>(c, n.righe, prima, avvisi()));
        return;
    }
    contate_.emplace(c, *tutte);
    // The first page was read before the count: when the declarations
    // changed since (the mark moved), its rows may be gone or others come
    // first, so the list is read again from the archive, and counted again
    // when the grid reads it (the mark is still the one before the page).
    // A mark that cannot be read is taken for moved: the page read tells.
    bool ferma = false;
    try {
        ferma = VersioneEntroMisura(stato::archivi.WsModelli(), stato::archivi.DbModelli) == versione_;
    } catch (const vk::db::DbError&) {
    }
    mostraRighe(tutte->n, std::make_shared<RigheBolle>(c, tutte->n.righe, ferma ? prima : std::vector<RigaBolla>{}, avvisi()),
                tutte->esatto);
    ordinePresto();
    // Others wrote while it was counted: counted again once they let the
    // archive be (on the program's own connection, at the operator's next
    // move rather than by itself: its mark may move with any write of the
    // server's).
    if (!tutte->esatto && !senzaCollegamento_) ricontaPoi();
}

CercaboM::Ancora CercaboM::ancora() const {
    const int riga = GridRic.row();
    if (!rigaRisultato(riga)) return {};
    const RigaBolla& r = righe_->riga(riga - 1);
    if (!r.letta || r.chiave == 0) return {};
    return {r.chiave, r.articolo, r.ordine};
}

CercaboM::Contate CercaboM::contaSu(const vk::db::Database& db, const Richiesta& r, const vk::StopSignal* fermo) {
    Contate e;
    const CriteriBolle& c = r.criteri;
    const Ancora& a = r.ancora;
    try {
        if (r.primaPagina) {
            // Past a moment's read, the first rows need no whole order (see
            // LeggiPrimeRigheAParte); a page past them has it made apart.
            // The server's counters are the same on every session: the mark
            // the window's turn had no room for, read here before the rows.
            if (db.onServer()) {
                const MarcaArchivio marca = VersioneArchivio(db);
                if (marca.dellArchivio()) e.marca = marca;
            }
            e.prima = LeggiPrimeRigheAParte(db, c, fermo);
            return e;
        }
        // The declaration found by its key as it now is, and its place
        // counted with the list.
        std::optional<QVariantList> posto;
        LeggiAParte([&] { posto = PostoDaContare(db, c, a.chiave, a.articolo, a.ordine, e.ordine); }, fermo);
        e.n = ContaElencoBolle(db, c, r.modo, fermo, posto);
        e.posizione = e.n.prima;
    } catch (const vk::db::DbError& x) {
        e.errore = x;
    }
    return e;
}

void CercaboM::contaAPassi(const Richiesta& r, std::shared_ptr<vk::StopSignal> fermo, std::function<void(const Contate&)> fatto) {
    auto esito = std::make_shared<Contate>();
    auto posto = std::make_shared<std::optional<QVariantList>>();
    conteggio_ = fermo;
    // The declaration's order key looked up within a turn's measure, and
    // then its place counted.
    LeggiAlTurno(
        [r, esito, posto] {
            *posto = PostoDaContare(stato::archivi.DbModelli, r.criteri, r.ancora.chiave, r.ancora.articolo, r.ancora.ordine,
                                    esito->ordine);
        },
        [this, r, esito, posto, fermo, fatto](const std::optional<vk::db::DbError>& errore) {
            if (errore) {
                if (conteggio_ == fermo) conteggio_.reset();
                esito->errore = errore;
                fatto(*esito);
                return;
            }
            // Never given up: others' writes between two of its reads would
            // give it up at every try, where a total told as not exact is
            // worth more.
            passoAPassi(std::make_shared<ConteggioAPassi>(stato::archivi.DbModelli, r.criteri, ModoConteggio{}, *posto), esito,
                        fermo, fatto);
        },
        [this, vivo = std::weak_ptr<int>(vivo_), fermo] { return !vivo.expired() && isLoaded() && !fermo->stopped(); });
}

void CercaboM::passoAPassi(std::shared_ptr<ConteggioAPassi> passi, std::shared_ptr<Contate> esito,
                           std::shared_ptr<vk::StopSignal> fermo, std::function<void(const Contate&)> fatto) {
    // Reads for a moment at each turn, as many slices as fit: one slice a
    // turn would leave the count waiting for the turns more than reading.
    constexpr qint64 kTurnoMs = 15;
    // While a transaction of the program's own is open (a box shown while
    // it saves) nothing is read: looked at again a while later, never at
    // once, which would keep a processor turning for nothing.
    constexpr int kRipresaMs = 50;
    // A slice that a whole turn's measure cut, as narrow as one gets: read
    // again this much later, the window answering meanwhile.
    constexpr int kPausaMs = 50;
    constexpr int kTraTurniMs = 1;
    const auto turno = [this, vivo = std::weak_ptr<int>(vivo_), passi, esito, fermo, fatto]() -> std::optional<int> {
        if (vivo.expired() || !isLoaded() || fermo->stopped()) return std::nullopt;
        if (stato::archivi.WsModelli().transactionDepth() > 0) return kRipresaMs;
        QElapsedTimer orologio;
        orologio.start();
        bool finito = false;
        vk::db::Workspace& ws = stato::archivi.WsModelli();
        try {
            // Each read within the turn's measure, shared with the pages
            // drawn: one begins only while half of a whole measure is left
            // (else at the next turn), so that a slice it cut was too wide,
            // and is read again narrower at the next turn; the narrowest a
            // moment later, the server slow for now (where the window has
            // no loop, at once).
            while (!finito && orologio.elapsed() < kTurnoMs && MisuraTurnoPerMeta(ws))
                if (!LeggiEntroMisura(ws, [&] { finito = passi->passo(); })) {
                    if (passi->stretta()) break;
                    if (vk::ui::hasEventLoop()) return kPausaMs;
                    finito = passi->passo();
                }
        } catch (const vk::db::DbError& x) {
            esito->errore = x;
            finito = true;
        }
        if (!finito) return 0;
        if (conteggio_ == fermo) conteggio_.reset();
        if (!esito->errore) {
            esito->n = passi->conto();
            esito->posizione = esito->n.prima;
        }
        fatto(*esito);
        return std::nullopt;
    };
    if (!vk::ui::hasEventLoop()) {
        // No event loop to come back from (no window system): counted here,
        // to its end; a transaction of the program's own cannot end
        // meanwhile, and the count is not made.
        for (std::optional<int> poi = 0; poi;) {
            if (*poi > 0) {
                fermo->stop();
                if (conteggio_ == fermo) conteggio_.reset();
                esito->errore = vk::db::DbError(vk::db::errInterrupted, QStringLiteral("Operazione interrotta"));
                fatto(*esito);
                return;
            }
            poi = turno();
        }
        return;
    }
    // A timer's turn, never an event posted at once: the window's own
    // timers (a repaint due, a key's repeat) come between two of the
    // count's turns, however quickly the loop hands its events over.
    vk::ui::nextTurn(
        [this, turno, passi, esito, fermo, fatto] {
            const std::optional<int> poi = turno();
            if (!poi) return;
            if (*poi == 0) passoAPassi(passi, esito, fermo, fatto);
            else vk::ui::nextTurn([this, passi, esito, fermo, fatto] { passoAPassi(passi, esito, fermo, fatto); }, *poi);
        },
        kTraTurniMs);
}

void CercaboM::fermaConteggio() {
    if (conteggio_) conteggio_->stop();
    conteggio_.reset();
}

void CercaboM::sospendiConteggi() {
    if (conteggio_) daContare_ = true;
    fermaConteggio();
    // A page read apart is read again once the write is over.
    letture_.ferma(true);
    scrive_ = true;
}

bool CercaboM::riprendiConteggi() {
    scrive_ = false;
    letture_.riprendi();
    return std::exchange(daContare_, false);
}

void CercaboM::contaInDisparte(Richiesta r, std::function<void(const Contate&)> fatto) {
    fermaConteggio();
    // While the search writes, the count waits for the write to be over.
    if (scrive_) {
        daContare_ = true;
        return;
    }
    auto fermo = std::make_shared<vk::StopSignal>();
    conteggio_ = fermo;
    const RitornoAParte ritorno{vivo_, [this](std::function<void()> f) { post(std::move(f)); }, [this] { return isLoaded(); }};
    QElapsedTimer chiesta;
    chiesta.start();
    LeggiInDisparte<Contate>(
        LuogoDi(stato::archivi.WsModelli(), stato::archivi.DbModelli), senzaCollegamento_, fermo, ritorno,
        [r, fermo](const vk::db::Database& db, Contate& e) {
            // The works apart run one at a time: a wait for others to let
            // the archive be, which lasts as long as they keep saving,
            // gives way to the pages and the order the operator waits for.
            if (r.quiete) e.ceduta = !AttendiQuieteArchivio(db, *r.quiete, fermo.get(), vk::ui::worksWaiting);
            else e = contaSu(db, r, fermo.get());
        },
        [this, fatto = std::move(fatto), fermo, r, chiesta](Contate& e) {
            if (conteggio_ == fermo) conteggio_.reset();
            contataInDisparte(r, fermo, chiesta, fatto, e);
        });
}

void CercaboM::contataInDisparte(const Richiesta& r, const std::shared_ptr<vk::StopSignal>& fermo,
                                 const QElapsedTimer& chiesta, const std::function<void(const Contate&)>& fatto,
                                 Contate& e) {
    if (e.ceduta) {
        // Taken up again after them, its pause counted from when it was
        // first asked.
        Richiesta ancora = r;
        ancora.quiete->nonPrimaMs = int(std::max<qint64>(0, r.quiete->nonPrimaMs - chiesta.elapsed()));
        contaInDisparte(ancora, fatto);
        return;
    }
    if (!e.senzaCollegamento) {
        fatto(e);
        return;
    }
    // The server's refusal stands (its limit of sessions); a file held a
    // while by another program does not.
    senzaCollegamento_ = stato::archivi.WsModelli().onServer();
    // The window's own thread waits for nobody; it counts a slice at each
    // turn of its event loop, so that it answers meanwhile.
    if (!r.quiete && !r.primaPagina) contaAPassi(r, fermo, fatto);
    // The first rows too: the list's order a slice a turn.
    else if (r.primaPagina) primeAPassi(r.criteri, fermo, fatto);
    else fatto(Contate{});
}

void CercaboM::primeAPassi(const CriteriBolle& c, const std::shared_ptr<vk::StopSignal>& fermo,
                           const std::function<void(const Contate&)>& fatto) {
    conteggio_ = fermo;
    letture_.ordinaAPassi(c, fermo, [this, fermo, fatto, c](std::shared_ptr<const ChiaviBolle> ordine,
                                                           const std::optional<vk::db::DbError>& errore) {
        if (conteggio_ == fermo) conteggio_.reset();
        auto esito = std::make_shared<Contate>();
        esito->errore = errore;
        esito->ordineRighe = std::move(ordine);
        if (esito->ordineRighe) primeDaOrdineAlTurno(c, fermo, esito, fatto);
        else fatto(*esito);
    });
}

void CercaboM::primeDaOrdineAlTurno(const CriteriBolle& c, const std::shared_ptr<vk::StopSignal>& fermo,
                                    const std::shared_ptr<Contate>& esito,
                                    const std::function<void(const Contate&)>& fatto) {
    LeggiAlTurno([esito, c] { esito->prima = primeDaOrdine(stato::archivi.DbModelli, c, *esito->ordineRighe); },
                 [esito, fatto](const std::optional<vk::db::DbError>& x) {
                     if (x) esito->errore = x;
                     fatto(*esito);
                 },
                 [this, vivo = std::weak_ptr<int>(vivo_), fermo] {
                     return !vivo.expired() && isLoaded() && !fermo->stopped();
                 });
}

void CercaboM::mostraRighe(const ContoElenco& n, std::shared_ptr<RigheBolle> righe, bool esatto) {
    // The order the first rows were read by, while the search's lists are
    // the same rows (not yet counted again after a write).
    if (ordinePrima_ && ordineRicerca_ == ricerche_) righe->chiaviArrivate(ordinePrima_);
    const bool sospesa = SospendiGriglia;
    SospendiGriglia = true;
    if (righe->rowCount() > 0) GridRic.setSource(righe);
    else SvuotaGriglia(GridRic, stato::impostazioni.Spazio);
    righe_ = std::move(righe);
    TotaleBolle = std::max(0, n.bolle);
    GridRic.setColWidth(1, n.larghezzaPiva > 0 ? 110 * n.larghezzaPiva + 20 : 0);
    GridRic.setColWidth(11, n.larghezzaDichiarante > 0 ? 110 * n.larghezzaDichiarante + 20 : 0);
    CmdRSeleziona.setCaption(kSeleziona);
    CmdRSeleziona.setVisible(risultati());
    // While it is counted, the archive's mark looked at on the window's turns.
    if (contate_) guardaPiuTardi(1000);
    // The total once counted; a question mark when it could not be.
    mostraTotale(n.bolle >= 0             ? totale(n.bolle, esatto)
                 : n.bolle == kNonContate ? QStringLiteral("Tot. bolle= ?")
                                          : QString());
    SospendiGriglia = sospesa;
}

void CercaboM::ordinePresto() {
    // Only for an order the operator chose by its header: ESTRAI's own
    // lists are as often looked at from the top alone. Not on the
    // program's own session: there the order is made a slice a turn, which
    // only a page that needs it is worth.
    if (!perTestata_ || !righe_ || senzaCollegamento_ || righe_->conChiavi() || righe_->rowCount() < OrdinePrestoBolle.righe)
        return;
    letture_.ordine(righe_, true);
}

RigheBolle::Avvisi CercaboM::avvisi() {
    RigheBolle::Avvisi a;
    const std::weak_ptr<int> vivo = vivo_;
    a.letta = [this, vivo] {
        if (vivo.expired()) return;
        rigaRiletta();
        guardaVersione();
    };
    // The pages a new order reads anew are no move of the operator's: the
    // count again they would set off for others' saves would bring the next
    // order, and that the next count, for as long as others save while the
    // window stands idle. The archive is looked at again at his next move.
    a.riletta = [this, vivo] {
        if (!vivo.expired()) rigaRiletta();
    };
    // Told on the loop's next turn: the rows are read while the grid is
    // drawn.
    a.poi = [vivo](std::function<void()> f) {
        vk::ui::nextTurn([vivo, f] {
            if (!vivo.expired()) f();
        });
    };
    a.nonLetta = [this, vivo](const vk::db::DbError& e) {
        if (vivo.expired() || avvisoInAttesa_ || nonLetteTaciute_) return;
        avvisoInAttesa_ = true;
        poi([this, e] { chiediPagine(e); });
    };
    a.aParte = [this, vivo](const LetturaPagina& l) {
        if (vivo.expired()) return;
        // Asked while the rows are being made (the list not yet the form's):
        // read once the event at hand is over, for the rows then shown.
        post([this, vivo, l] {
            if (vivo.expired() || !righe_) return;
            letture_.pagina(righe_, l);
        });
    };
    a.chiavi = [this, vivo] {
        if (vivo.expired()) return;
        post([this, vivo] {
            if (vivo.expired() || !righe_) return;
            letture_.ordine(righe_);
        });
    };
    return a;
}

void CercaboM::ridisegna(const std::map<int, int>& pagine, bool cursore) {
    const bool sospesa = SospendiGriglia;
    SospendiGriglia = true;
    for (const auto& [primo, quanti] : pagine) GridRic.sourceRowsChanged(primo, quanti);
    SospendiGriglia = sospesa;
    if (!cursore) return;
    // The cursor on one of them: the declaration it now stands for.
    const int riga = GridRic.row() - 1;
    for (const auto& [primo, quanti] : pagine)
        if (riga >= primo && riga < primo + quanti) {
            cambioRiga();
            break;
        }
}

void CercaboM::guardaVersione() {
    // Nor while the operator has cancelled rows that could not be read: a
    // count again would ask of the same archive again.
    if (!isLoaded() || !righe_ || !contate_ || ricontoInAttesa_ || nonLetteTaciute_) return;
    vk::db::Workspace& ws = stato::archivi.WsModelli();
    // A look that the turn's reads left no measure for tells nothing; on the
    // files one that its measure cut met another program holding the file
    // for its save: the mark is taken for moved, and the count again waits
    // for that program apart, and tells a wait that ends without the count.
    const bool spesa = MisuraTurnoSpesa(ws);
    bool stessa = false, letta = false;
    try {
        letta = LeggiEntroMisura(ws, [&] { stessa = VersioneArchivio(stato::archivi.DbModelli) == versione_; });
    } catch (const vk::db::DbError&) {
        // Unreadable now: not taken for unchanged, which would keep a total
        // that may be stale as if it were the archive's. The count again
        // reads the mark itself, and asks Retry or Cancel.
        letta = true;
    }
    // A turn of its own: its measure ends with the look, and a key that
    // comes before the turn's end is told gets a measure of its own.
    FineMisuraTurno(ws);
    const bool tenuto = !letta && !spesa && !ws.onServer();
    const bool mossa = letta ? !stessa : tenuto;
    // The turn's measure spent, or cut on the server: looked at again in a
    // moment, the window never waiting for it.
    if (!letta && !tenuto) guardaPiuTardi(50, true);
    else if (mossa) ricontaPoi(false);
    else if (!letta) guardaPiuTardi(50, true);
}

void CercaboM::guardaPiuTardi(int ms, bool ripresa) {
    if (sguardoInAttesa_) return;
    sguardoInAttesa_ = true;
    vk::ui::nextTurn(
        [this, vivo = std::weak_ptr<int>(vivo_), ripresa] {
            if (vivo.expired()) return;
            sguardoInAttesa_ = false;
            // On a server the pages are read apart, on sessions of their
            // own, which tell the window's session nothing: while a counted
            // list is shown the mark is looked at on the window's turns
            // too; the archive's own mark only, not the server's snapshot,
            // which any write anywhere on the server moves (that one waits
            // for the operator's next move). On the files the pages the
            // grid reads on the window's session look at it, and a look
            // that found no room in its turn is taken up again here.
            if (!ripresa && (!versione_.dellArchivio() || !stato::archivi.WsModelli().onServer())) return;
            guardaVersione();
            if (isLoaded() && righe_ && contate_ && vk::ui::hasEventLoop() && stato::archivi.WsModelli().onServer())
                guardaPiuTardi(1000);
        },
        ms);
}

void CercaboM::ordineRinnovato(std::shared_ptr<const ChiaviBolle> chiavi) {
    if (!righe_) return;
    const std::optional<ContoConOrdine> conto = std::exchange(contoConOrdine_, std::nullopt);
    if (!chiavi) {
        // The count waited for an order that could not be made.
        if (conto) contoPerso();
        return;
    }
    // The declaration the cursor shows, or the first shown after it, and
    // how far from the top of the screen.
    const int riga = GridRic.row(), cima = GridRic.topRow();
    ChiaveBolla sotto;
    for (int r = riga; rigaRisultato(r) && r < riga + 128 && sotto.chiave == 0; ++r) {
        const RigaBolla& x = righe_->riga(r - 1);
        if (x.letta && x.chiave != 0) sotto = {x.chiave, contate_ && contate_->first.dettaglioArticoli ? x.articolo : 0};
    }
    righe_->chiaviArrivate(chiavi);
    const int nuova = sotto.chiave != 0 ? rigaNellOrdine(*chiavi, sotto).value_or(riga) : riga;
    const bool sospesa = SospendiGriglia;
    SospendiGriglia = true;
    if (righe_->rowCount() > 0) GridRic.setSource(righe_);
    else SvuotaGriglia(GridRic, stato::impostazioni.Spazio);
    GridRic.setTopRow(std::clamp(nuova - (riga - cima), 1, std::max(1, GridRic.rows() - 1)));
    if (rigaRisultato(nuova) || numeroRighe() == 0) riprendiRiga(std::min(nuova, std::max(1, numeroRighe())));
    if (Griglia.attiva) CmdRSeleziona.setCaption(kRicerca);
    SospendiGriglia = sospesa;
    cambioRiga();
    if (conto) contoColNuovoOrdine(*conto, *chiavi);
}

void CercaboM::contoColNuovoOrdine(const ContoConOrdine& conto, const ChiaviBolle& chiavi) {
    ricontoInAttesa_ = false;
    ordinePrima_.reset();
    versione_ = conto.versione;
    // The next count again paced from now, the order's time with the count's.
    ritmo_.tenuto(conto.n.durataMs + conto.chiesto.elapsed());
    fineRiconto_.start();
    ContoBolle n = conto.n;
    // Others wrote between the count and the order: the rows are the
    // order's, and so is the total, told as not exact and counted again.
    if (int(chiavi.size()) != n.n.righe) {
        QSet<int32_t> bolle;
        for (const ChiaveBolla& k : chiavi) bolle.insert(k.chiave);
        n.n.righe = int(chiavi.size());
        n.n.bolle = int(bolle.size());
        n.esatto = false;
    }
    contate_.emplace(conto.criteri, n);
    TotaleBolle = n.n.bolle;
    mostraTotale(totale(n.n.bolle, n.esatto));
    guardaPiuTardi(1000);
    if (!n.esatto && !senzaCollegamento_) ricontaPoi();
    // The declaration counted around, gone from the archive: told, unless the
    // search deleted it itself.
    if (conto.andata != 0 && bollaInArchivio(conto.andata) == false)
        stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(BollaCancellata(conto.andata)));
}

void CercaboM::poi(std::function<void()> azione) {
    // A page is read while the grid is drawn, or inside an event: the box
    // and a new list wait for both to be over.
    post([vivo = std::weak_ptr<int>(vivo_), azione = std::move(azione)] {
        vk::ui::afterNextPaint([vivo, azione] {
            if (!vivo.expired()) azione();
        });
    });
}

void CercaboM::chiediPagine(const vk::db::DbError& errore) {
    avvisoInAttesa_ = false;
    if (!isLoaded() || !righe_ || !righe_->nonLette()) return;
    if (RiprovaApertura(kTitolo, errore)) rileggiNonLette();
    // Cancel: the reads already under way that fail too (pages, the order,
    // read apart on a busy machine) are shown as not read without asking
    // again, until the operator tries the rows again.
    else nonLetteTaciute_ = true;
}

void CercaboM::rileggiNonLette() {
    nonLetteTaciute_ = false;
    if (!righe_ || !righe_->nonLette()) return;
    rileggiSulPosto(GridRic.row());
}

void CercaboM::rileggiSulPosto(int riga) {
    righe_->rileggi();
    // Shown again where they were: the rows on screen are read as drawn.
    const int cima = GridRic.topRow();
    const bool sospesa = SospendiGriglia;
    SospendiGriglia = true;
    GridRic.setSource(righe_);
    GridRic.setTopRow(cima);
    riprendiRiga(riga);
    SospendiGriglia = sospesa;
    // The current row read (or told again), and shown for what it is.
    cambioRiga();
}

void CercaboM::ricontaPoi(bool dopoDisegno) {
    if (ricontoInAttesa_) return;
    ricontoInAttesa_ = true;
    const auto azione = [this, numero = riconto_] {
        // A count again begun meanwhile (for the search's own write, or to
        // find a declaration that went far) counts these writes too.
        if (numero != riconto_) return;
        riconta();
    };
    if (dopoDisegno) poi(azione);
    else post(azione);
}

void CercaboM::contoPerso() {
    ricontoInAttesa_ = false;
    contate_.reset();
    mostraTotale(QStringLiteral("Tot. bolle= ?"));
}

void CercaboM::riconta(bool propria, int32_t detta) {
    if (propria) {
        riconta(true, detta, ancora());
        return;
    }
    if (!isLoaded() || !righe_ || !contate_) {
        ricontoInAttesa_ = false;
        return;
    }
    // The list as it was stays, and answers, until the count is known; a
    // total that was not exact stays as it was told meanwhile.
    if (contate_->second.esatto) totaleInConteggio();
    // Others wrote: counted once the archive has held still a moment, as
    // long as the counts given up before say (RitmoRiconti), so that no
    // count runs for nobody while they keep saving. The wait is made apart;
    // the count then starts from the mark the window reads at its end.
    Richiesta r;
    r.criteri = contate_->first;
    r.quiete = fineRiconto_.isValid() ? ritmo_.attesa(fineRiconto_.elapsed()) : ritmo_.attesa();
    const int numero = ++riconto_;
    contaInDisparte(
        r,
        [this, numero, detta](const Contate& e) {
            if (numero != riconto_) return;
            if (!righe_ || !contate_) {
                ricontoInAttesa_ = false;
                return;
            }
            if (e.errore) {
                if (RiprovaApertura(kTitolo, *e.errore)) {
                    riconta(false, detta);
                    return;
                }
                contoPerso();
                return;
            }
            // Counted around the declaration under the cursor now.
            riconta(false, detta, ancora());
        });
}

void CercaboM::riconta(bool propria, int32_t detta, const Ancora& a) {
    if (!isLoaded() || !righe_ || !contate_) {
        ricontoInAttesa_ = false;
        return;
    }
    const CriteriBolle c = contate_->first;
    // The mark before the count: a change made while it counts shows at the
    // next reading. Read within the turn's measure: at the next turn when
    // this one's is spent; one the measure cut is taken for moved (the
    // list counted again at the next page read).
    if (vk::ui::hasEventLoop() && MisuraTurnoSpesa(stato::archivi.WsModelli())) {
        vk::ui::nextTurn(
            [this, vivo = std::weak_ptr<int>(vivo_), numero = riconto_, propria, detta, a] {
                if (!vivo.expired() && numero == riconto_) riconta(propria, detta, a);
            },
            1);
        return;
    }
    MarcaArchivio versione;
    if (!leggiConRiprova([&] { versione = VersioneEntroMisura(stato::archivi.WsModelli(), stato::archivi.DbModelli); })) {
        contoPerso();
        return;
    }
    if (contate_->second.esatto) totaleInConteggio();
    Richiesta r;
    r.criteri = c;
    r.ancora = a;
    r.modo.lasciaSeMossa = !propria;
    const int numero = ++riconto_, riga = GridRic.row();
    contaInDisparte(
        r,
        [this, c, versione, a, numero, riga, propria, detta](const Contate& e) {
            if (numero != riconto_) return;
            ricontoInAttesa_ = false;
            if (!righe_ || !contate_) return;
            if (e.errore) {
                if (RiprovaApertura(kTitolo, *e.errore)) {
                    ricontoInAttesa_ = true;
                    riconta(propria, detta, a);
                    return;
                }
                contoPerso();
                return;
            }
            // Given up as others wrote again: tried again once they let the
            // archive be.
            if (e.n.lasciato) {
                ritmo_.lasciato(e.n.durataMs);
                fineRiconto_.start();
                ricontoInAttesa_ = true;
                riconta(false, detta);
                return;
            }
            // The next count again paced from this one's end.
            ritmo_.tenuto(e.n.durataMs);
            fineRiconto_.start();
            // The total does not depend on the cursor, which may have gone on
            // meanwhile: shown at once, the cursor found again where it went.
            // Where the operator left it, it stays on the declaration counted
            // around, whatever the rows read again meanwhile show there.
            const int passi = GridRic.row() - riga;
            applicaRiconto(c, versione, a, e, passi == 0 ? a : ancora(), passi, detta);
        });
}

void CercaboM::applicaRiconto(const CriteriBolle& c, const MarcaArchivio& versione, const Ancora& a, const Contate& e,
                              const Ancora& ora, int passi, int32_t detta) {
    // Counted again: the archive's rows now, which an order made before may miss.
    ordinePrima_.reset();
    versione_ = versione;
    contate_.emplace(c, e.n);
    const int riga = GridRic.row(), cima = GridRic.topRow();
    // Listed around the declaration as it now is, or around the place it
    // left, which the row that followed it now takes.
    const bool andata = a.chiave != 0 && e.ordine.isEmpty();
    const QVariantList chiave = andata ? a.ordine : e.ordine;
    const bool sospesa = SospendiGriglia;
    SospendiGriglia = true;
    // The list's order in hand (made apart: no index gives it) is no longer
    // the archive's: the count is shown with a new one, asked apart at once,
    // so that the rows and the total agree; meanwhile the order in hand
    // serves, every row read by its key showing its declaration as it now
    // is, one gone left blank and told as such, and the total says that the
    // list is being counted.
    if (const std::shared_ptr<const ChiaviBolle> inMano = righe_->ordine()) {
        contoConOrdine_ = ContoConOrdine{c, versione, e.n, andata && a.chiave != detta ? a.chiave : 0, {}};
        contoConOrdine_->chiesto.start();
        ricontoInAttesa_ = true;
        totaleInConteggio();
        auto nuove = std::make_shared<RigheBolle>(c, int(inMano->size()), std::vector<RigaBolla>{}, avvisi());
        nuove->serveOrdine(inMano);
        if (nuove->rowCount() > 0) GridRic.setSource(nuove);
        else SvuotaGriglia(GridRic, stato::impostazioni.Spazio);
        righe_ = std::move(nuove);
        // The cursor on the declaration counted around, or gone on to, where
        // the order in hand puts it: rows read before that order was made,
        // others' writes between, may have shown it on another row.
        const ChiaveBolla sotto{ora.chiave, c.dettaglioArticoli ? ora.articolo : 0};
        const int nuova = sotto.chiave != 0 ? rigaNellOrdine(*inMano, sotto).value_or(riga) : riga;
        GridRic.setTopRow(std::clamp(nuova - (riga - cima), 1, std::max(1, GridRic.rows() - 1)));
        riprendiRiga(nuova);
        if (Griglia.attiva) CmdRSeleziona.setCaption(kRicerca);
        SospendiGriglia = sospesa;
        cambioRiga();
        return;
    }
    auto nuove = std::make_shared<RigheBolle>(c, e.n.n.righe, std::vector<RigaBolla>{}, avvisi(), e.posizione, chiave);
    int nuova = e.posizione >= 0 ? e.posizione + 1 + passi : riga;
    // Where the mark is the server's snapshot (a company without whole
    // counters), which any write anywhere on the server moves, the pages
    // shown where the list lands are read anew by the program, no move of
    // the operator's: a look from them would set off the next count again,
    // and that one the next, for as long as anything is written anywhere on
    // the server. A screen either side, and the cursor's row; any other
    // page the operator brings looks, however soon after the count.
    if (!versione.dellArchivio()) {
        const int schermo = std::max(1, GridRic.height() / std::max(1, GridRic.rowHeight()));
        nuove->rilette(nuova - 1 - (riga - cima) - schermo, 3 * schermo);
        nuove->rilette(nuova - 1, 1);
    }
    mostraRighe(e.n.n, std::move(nuove), e.n.esatto);
    const bool mossa = ora.chiave != a.chiave || ora.articolo != a.articolo;
    // The declaration the cursor went on to is not among the rows read
    // around its old place: it moved farther (another program changed what
    // it is ordered by), or those rows are still on their way and cannot
    // tell. Its place is counted apart, as the list again around it.
    bool lontana = false;
    if (mossa && ora.chiave != 0) {
        const std::optional<int> vicina = rigaVicina(ora, nuova);
        lontana = !vicina && bollaInArchivio(ora.chiave) == true;
        nuova = vicina.value_or(std::clamp(nuova, 1, std::max(1, numeroRighe())));
    }
    GridRic.setTopRow(std::clamp(nuova - (riga - cima), 1, std::max(1, GridRic.rows() - 1)));
    riprendiRiga(nuova);
    // Still in the grid: the button still leads back to the criteria.
    if (Griglia.attiva) CmdRSeleziona.setCaption(kRicerca);
    SospendiGriglia = sospesa;
    cambioRiga();
    if (lontana) {
        ricontoInAttesa_ = true;
        riconta(true, detta, ora);
        return;
    }
    // Others wrote while it was counted: counted again once they let the
    // archive be (see mostraEstratte).
    if (!e.n.esatto && !senzaCollegamento_) ricontaPoi();
    // Gone from the archive since it was listed: told, as on Enter, unless
    // the search deleted it itself or told it already.
    const int32_t sotto = mossa ? ora.chiave : andata ? a.chiave : 0;
    if (sotto != 0 && sotto != detta && chiaveRiga(GridRic.row()) != sotto && bollaInArchivio(sotto) == false)
        stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(BollaCancellata(sotto)));
}

void CercaboM::dopoScrittura(int riga, const Ancora& a, int32_t detta) {
    // A long list already counted stays as it is: the rows around the
    // cursor read again at once, and the list counted again apart, so that
    // the window never waits for a count; the cursor is put back where the
    // operator was once the count lands.
    if (contate_ && numeroRighe() > kRighePrimaPagina) {
        ricontoInAttesa_ = true;
        // Deleted here: it leaves the list's order in hand at once, the rows
        // after it moving up, each read by its key within the page's time.
        if (detta != 0) righe_->togli(detta);
        rileggiSulPosto(riga);
        riconta(true, detta, a);
        return;
    }
    // Another list is read again (its first page, and any count apart).
    EstraiBolle();
    riprendiRiga(std::min(riga, numeroRighe()));
}

std::optional<int> CercaboM::rigaVicina(const Ancora& ora, int vicino) {
    const int ultima = numeroRighe();
    if (ultima == 0) return std::nullopt;
    vicino = std::clamp(vicino, 1, ultima);
    const auto qui = [&](int r) {
        const RigaBolla& x = righe_->riga(r - 1);
        return x.letta && x.chiave == ora.chiave && x.articolo == ora.articolo;
    };
    // Where it was, give or take the rows that others added or deleted
    // between it and the declaration counted around: a page read, no count.
    // Rows still on their way tell nothing: the cursor is never put on a
    // row for a declaration that row may not hold.
    for (int d = 0; d <= kRighePrimaPagina; ++d) {
        if (vicino + d <= ultima && qui(vicino + d)) return vicino + d;
        if (d > 0 && vicino - d >= 1 && qui(vicino - d)) return vicino - d;
    }
    return std::nullopt;
}

int32_t CercaboM::chiaveRiga(int riga) const { return rigaRisultato(riga) ? righe_->riga(riga - 1).chiave : 0; }

void CercaboM::entraGriglia() {
    // The first rows on their way: the list waits for them, and says nothing.
    if (primaInArrivo_) {
        CmdRSeleziona.setCaption(kRicerca);
        Griglia.attiva = true;
        return;
    }
    if (risultati()) {
        stato::modello.TipoTestata.clear();
        CmdRSeleziona.setCaption(kRicerca);
        Griglia.attiva = true;
        cambioRiga();
        return;
    }
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("Nessuna bolla trovata!"), vk::vbCritical | vk::vbOKOnly,
                                                     QStringLiteral("RICERCA BOLLE")));
    Btxt(kEsportatore).setFocus();
}

void CercaboM::cambioRiga() {
    if (SospendiGriglia) return;
    if (GridRic.col() != 0) {
        GridRic.setCol(0);
        return;
    }
    // Rows not read are read again when the cursor comes to them from a row
    // that was; moving among them asks nothing more of an archive that
    // still cannot be read.
    const bool nonLetta = rigaRisultato(GridRic.row()) && !righe_->riga(GridRic.row() - 1).letta;
    if (nonLetta && !suNonLetta_ && !avvisoInAttesa_) post([this] { rileggiNonLette(); });
    suNonLetta_ = nonLetta;
    rigaCorrente();
}

void CercaboM::rigaCorrente() {
    // What F2 hands back, and Enter, S and C act on, is the declaration the
    // row under the cursor shows now, whatever it showed when the cursor came.
    stato::modello.RifModello = chiaveRiga(GridRic.row());
    const RigaBolla* r = rigaRisultato(GridRic.row()) ? &righe_->riga(GridRic.row() - 1) : nullptr;
    StatusBar1.setPanelText(2, stato::modello.RifModello != 0
                                   ? QStringLiteral("F2=Uscita,    Bolla ") + QString::number(stato::modello.RifModello) +
                                         QStringLiteral(":   Invio=Modifica,  S=Stampa,  C=Cancella")
                               : (r && r->inArrivo) || primaInArrivo_ ? kRigaInLettura
                               : r && r->andata                       ? testoAndata(*r)
                                                                      : kUscita);
}

void CercaboM::rigaRiletta() {
    // The rows under the cursor read meanwhile (drawn, or read apart): the
    // status bar and the declaration chosen follow, while the operator is
    // in the grid.
    if (SospendiGriglia || !Griglia.attiva || !isLoaded()) return;
    const int32_t ora = chiaveRiga(GridRic.row());
    if (ora != stato::modello.RifModello || ora == 0) rigaCorrente();
}

void CercaboM::portaARiga(int voluta, int cima) {
    const int riga = std::clamp(voluta, 1, std::max(1, numeroRighe()));
    rigaVoluta_.reset();
    if (voluta > riga && totaleInArrivo()) rigaVoluta_ = RigaVoluta{voluta, riga};
    const int ultima = std::max(1, GridRic.rows() - 1);
    GridRic.setTopRow(voluta == kUltimaRiga ? ultima : std::clamp(cima, 1, ultima));
    riprendiRiga(riga);
}

bool CercaboM::totaleInArrivo() const { return !contate_ && inConteggio_; }

void CercaboM::totaleInConteggio() {
    inConteggio_ = true;
    StatusBar1.setPanelText(1, kInConteggio);
}

void CercaboM::mostraTotale(const QString& testo) {
    inConteggio_ = false;
    StatusBar1.setPanelText(1, testo);
}

void CercaboM::riprendiRiga(int riga) {
    GridRic.setRow(std::clamp(riga, 1, std::max(1, GridRic.rows() - 1)));
    SelezionaRigaGriglia(GridRic);
    // The declaration now on that row is the one chosen, also when the list
    // changed under a cursor that kept its row number.
    cambioRiga();
}

// ---- Actions --------------------------------------------------------------------------

bool CercaboM::bollaPresente(int riga) {
    const RigaBolla& r = righe_->riga(riga - 1);
    // Still being read: told, and nothing done.
    if (r.inArrivo) {
        StatusBar1.setPanelText(2, kRigaInLettura);
        return false;
    }
    // Gone since the list's order was made: told, as for a declaration
    // found gone (one that only left the search in the status bar alone),
    // and nothing done.
    if (r.andata != 0) {
        StatusBar1.setPanelText(2, testoAndata(r));
        if (!r.uscita) stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(BollaCancellata(r.andata)));
        return false;
    }
    if (!r.letta) {
        rileggiNonLette();
        return false;
    }
    const int32_t chiave = r.chiave;
    if (chiave == 0) return false;
    const Ancora a = ancora();
    const std::optional<bool> presente = bollaInArchivio(chiave);
    if (!presente || *presente) return presente.value_or(false);
    // Another user deleted it since it was listed: never made again here.
    stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(BollaCancellata(chiave)));
    dopoScrittura(riga, a, chiave);
    // Still in the grid: the button still leads back to the criteria.
    if (Griglia.attiva) CmdRSeleziona.setCaption(kRicerca);
    return false;
}

std::optional<bool> CercaboM::bollaInArchivio(int32_t chiave) {
    ApriConRiprova(ApriModelloBase);
    if (!stato::archivi.RsModelloBaseAperto) return std::nullopt;
    try {
        auto& rs = stato::archivi.RsModelloBase;
        rs->seek(QStringLiteral("="), {chiave});
        return !rs->noMatch();
    } catch (const vk::db::DbError& e) {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(ConAvvisoOccupato(e), vk::vbOKOnly, kTitolo));
        return std::nullopt;
    }
}

void CercaboM::ApriBolla() {
    if (primaInArrivo_) {
        // The list's first rows still on their way: nothing to act on yet.
        StatusBar1.setPanelText(2, kRigaInLettura);
        return;
    }
    const int riga = GridRic.row();
    if (!rigaRisultato(riga) || !bollaPresente(riga)) return;
    const RigaBolla r = righe_->riga(riga - 1);
    const Ancora a = ancora();
    RigaSalvata = riga;
    RigaInizioSalvata = GridRic.topRow();
    auto& m = stato::modello;
    m.RifModello = r.chiave;
    // The stored dates, never the two-digit years of the cells.
    m.DataDichiarazioneScelta = r.dataDichiarazione;
    m.DataAccettazioneScelta = std::floor(r.dataAccettazione) > 0 ? r.dataAccettazione : oggi();
    m.StatoModello = 2;
    m.TipoTestata.clear();
    RigaDaEvidenziare = riga;
    SospendiGriglia = true;
    bool salvato = false;
    sospendiConteggi();
    if (esportazione()) {
        FexTesta testata;
        testata.showModal();
    } else if (stato::schermi.MostraTestataDaRicerca) {
        salvato = stato::schermi.MostraTestataDaRicerca();
    }
    const bool daContare = riprendiConteggi();
    stato::messaggi.CampoErrato = 0;
    SospendiGriglia = false;
    // Back from the editor: a saved declaration is listed again as it now
    // is, and the list too when the declaration went meanwhile (the editor
    // told it); a count stopped for the editor is made again.
    const bool andata = !salvato && !esportazione() && bollaInArchivio(r.chiave) == false;
    // The row is put back here, once: the window's later activations (a
    // look-up closed, another window left) leave the cursor where the
    // operator has taken it since, in this list or another.
    RigaDaEvidenziare = 0;
    if (salvato || andata || daContare) dopoScrittura(riga, a, andata ? r.chiave : 0);
    else riprendiRiga(riga);
}

void CercaboM::StampaBollaScelta() {
    if (primaInArrivo_) {
        // The list's first rows still on their way: nothing to act on yet.
        StatusBar1.setPanelText(2, kRigaInLettura);
        return;
    }
    const int riga = GridRic.row();
    if (!rigaRisultato(riga) || !bollaPresente(riga)) return;
    auto& m = stato::modello;
    m.RifModello = chiaveRiga(riga);
    ApriConRiprova(ApriModelloPiede);
    if (!stato::archivi.RsPiedeAperto) return;
    auto& rs = stato::archivi.RsModelloBase;
    // Nothing of a model shown earlier (its dates, its kind) goes to paper
    // with this one.
    AzzeraModello();
    AzzeraPiede(m.RecPiede);
    const double dichiarazione = NullNumero(rs->field(QStringLiteral("BolDataDichiarazione")));
    const double accettazione = NullNumero(rs->field(QStringLiteral("BolDataAccettazione")));
    m.RecTestata.BolDataDichiarazione = dichiarazione;
    m.RecTestata.BolDataAccettazione = accettazione;
    m.DataDichiarazioneScelta = std::floor(dichiarazione) == 0 ? oggi() : dichiarazione;
    m.DataAccettazioneScelta = std::floor(accettazione) == 0 ? oggi() : accettazione;
    const QString tipo = NullStringa(rs->field(QStringLiteral("BolCumulativa")));
    m.RecTestata.BolCumulativa = tipo;
    m.TipoDichiarazione.DicCodice = NullStringa(rs->field(QStringLiteral("BolDichiarante")));
    if (const ErroreDati errore = LeggiTipoDichiarazione())
        stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(errore));
    if (tipo == QLatin1String("A")) {
        stato::messaggi.RispostaMsg =
            int16_t(vk::MsgBox(QStringLiteral("BOLLA ABBINATA A DISTINTA: CONFERMI?"), vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton1,
                               QStringLiteral("VORKAN - STAMPA BOLLA")));
        if (stato::messaggi.RispostaMsg != vk::vbYes) return;
    }
    // The print numbers and marks the declaration: no count of ours holds
    // the file meanwhile.
    const Ancora a = ancora();
    sospendiConteggi();
    MostraPrintBol();
    riprendiConteggi();
    dopoScrittura(riga, a, 0);
}

void CercaboM::CancellaBollaScelta() {
    if (primaInArrivo_) {
        // The list's first rows still on their way: nothing to act on yet.
        StatusBar1.setPanelText(2, kRigaInLettura);
        return;
    }
    const int riga = GridRic.row();
    if (!rigaRisultato(riga) || !bollaPresente(riga)) return;
    const int32_t chiave = chiaveRiga(riga);
    stato::modello.RifModello = chiave;
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("CANCELLAZIONE DELLA BOLLA ") + QString::number(chiave) +
                                                         QStringLiteral(": CONFERMI?"),
                                                     vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2,
                                                     QStringLiteral("VORKAN - CANCELLAZIONE BOLLA")));
    if (stato::messaggi.RispostaMsg != vk::vbYes) return;
    const Ancora a = ancora();
    sospendiConteggi();
    const bool cancellata = Segnala(CancellaBolla(chiave)) == 0;
    if (riprendiConteggi() || cancellata) dopoScrittura(riga, a, cancellata ? chiave : 0);
    else riprendiRiga(std::min(riga, numeroRighe()));
}

void CercaboM::CaricaElencoSerie() {
    const Interrogazione q = InterrogazioneRegistri(esportazione());
    stato::ricerca.StringaSql = q.sql;
    QStringList righe;
    try {
        auto rs = ApriEstrazione(stato::archivi.DbModelli, q);
        for (; !rs->eof() && righe.size() < 100; rs->moveNext())
            righe << NullStringa(rs->field(QStringLiteral("SspCodice"))).leftJustified(LarghezzaCodiceSerie) + QLatin1Char('-') +
                         NullStringa(rs->field(QStringLiteral("SspDescrizione"))).leftJustified(LarghezzaDescrizioneSerie);
        rs->close();
    } catch (const vk::db::DbError& e) {
        vk::MsgBox(ConAvvisoOccupato(e), vk::vbOKOnly);
    }
    ListSerie.clear();
    ListSerie.addItems(righe);
    NumeroSerie = int(righe.size());
}

void CercaboM::entraElencoSerie() {
    if (NumeroSerie == 0) return;
    int scelta = 0;
    const QString t = Btxt(kRegistro).text().trimmed();
    if (!t.isEmpty())
        for (int i = 0; i < ListSerie.listCount(); ++i)
            if (ListSerie.list(i).startsWith(t, Qt::CaseSensitive)) {
                scelta = i;
                break;
            }
    ListSerie.setListIndex(scelta);
}

void CercaboM::scegliSerie() {
    if (ListSerie.listIndex() >= 0)
        stato::ricerca.CodiceRicerca = ListSerie.list(ListSerie.listIndex()).left(LarghezzaCodiceSerie).trimmed();
    Btxt(CampoCorrente).setFocus();
}

void CercaboM::esciElencoSerie() {
    Picture1.setVisible(false);
    mettiTesto(Btxt(CampoCorrente), stato::ricerca.CodiceRicerca);
}
