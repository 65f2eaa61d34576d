/*
 * Shows the customs exchange rates in force at a date, lets the operator type new ones, and
 * changes the order of the currencies. elenco_ holds the data and the grid is drawn from it, grid
 * row i being elenco_[i - 1]. Typed characters gather in testoModifica_ until fineModifica stores
 * the rate and marks the row "M"; conferma then writes the marked rates at data_. CaricaValute
 * builds the list and sets the date, and CaricaCambi fills in the rates, so they run in that
 * order. In ordering mode rows move in elenco_ alone until salvaOrdine stores them. The rates
 * table stays open in rs_ from onLoad to onUnload.
 */
#include "reference/accounts/gescambi.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/riprova_apertura.h"
#include "common/date_serial.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/stato.h"
#include "data/cambi_doganali.h"
#include "data/stato_dati.h"
#include "data/tabelle_manutenzione.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

#include <QDate>
#include <QStringList>
#include <limits>

using namespace vk::ui;

namespace {

constexpr int kLarghezza = 7870;   // twips: the width is fixed
constexpr int kAltezzaMinima = 3900;
using colori::kGrigio;
constexpr int kRossoScuro = colori::kRossoMedio;
// Room for four digits, the separator and the six decimals of the format, as in 1936.270000. The
// limit applies to typed and pasted text.
constexpr int kMassimoCambio = 11;  // characters a rate may take
const QString kSchemaCambio = QStringLiteral("0.000000");
const QString kSezione = QStringLiteral("CAMBI");

QString titoloErrore() { return QStringLiteral("SELKOR - ERRORE N. ") + QString::number(stato::messaggi.CampoErrato); }

// A layout value of the settings: a 16-bit whole number of twips; anything
// else (missing, empty, out of range) counts as missing.
int valoreLayout(const QString& chiave) {
    // Zero stands for "no value" and onLoad replaces it with a default, so a stored position of 0
    // is treated as missing too.
    if (stato::impostazioni.FileIni.isEmpty()) return 0;
    const double v = NullNumero(LeggiIni(stato::impostazioni.FileIni, kSezione, chiave));
    // A stored 40000, for instance, is beyond the 16-bit limit of 32767 and gives 0.
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) return 0;
    return int(v);
}

QString testoCambio(double cambio) { return FormattaNumero(cambio, kSchemaCambio); }

QString testoErroreDb(const QString& apertura, const vk::db::DbError& e, const QString& chiusura) {
    // The last two texts go in with a single arg call, so a percent sign and digit inside the
    // engine's words are not taken for a place to fill.
    return ConAvvisoOccupato(e.number(), QStringLiteral("%1\n%2: %3\n%4").arg(apertura).arg(e.number()).arg(ParoleErroreMotore(e), chiusura));
}

void erroreDb(const QString& apertura, const vk::db::DbError& e, const QString& chiusura) {
    stato::messaggi.TestoMessaggio = testoErroreDb(apertura, e, chiusura);
    stato::messaggi.RispostaMsg =
        int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbOKOnly | vk::vbCritical, titoloErrore()));
}

// A list that could not be read, asked about as the rates table that would
// not open (Retry, Cancel) in the screen's words: true for Retry.
bool riprovaLettura(const QString& apertura, const vk::db::DbError& e, const QString& chiusura) {
    return RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA CAMBI DOGANALI"), testoErroreDb(apertura, e, chiusura));
}

}  // namespace

GesCambi::GesCambi(double dataRichiesta) : Form(QStringLiteral("GesCambi")), dataRichiesta_(dataRichiesta) {
    setBorderStyle(vbSizable);
    setBackColor(kGrigio);
    setCaption(QStringLiteral("(") + stato::impostazioni.DittaCorrente + QStringLiteral(") GESTIONE CAMBI DOGANALI"));

    // The buttons in one column on the left under the date, the grid on the right.
    Label1.setCaption(QStringLiteral("Cambi validi dal"));
    Label1.setOpaque(false);
    Label1.move(120, 90, 1560, 255);
    LbData.move(120, 360, 1560, 345);
    const int xPulsanti = 120, larghezzaPulsanti = 1560, altezzaPulsanti = 420;
    // Each button is 420 high with a gap of 90, so the five start at 900, 1410, 1920, 2430 and
    // 2940. y ends at 3450, and the ordering label just below finishes at 3765, within the minimum
    // height of 3900.
    int y = 900;
    for (auto [pulsante, testo] : {std::pair{&Conferma, "&CONFERMA"}, std::pair{&Ripristina, "&RIPRISTINA"},
                                   std::pair{&Uscita, "&USCITA"}, std::pair{&CmdValute, "&NAZIONI"},
                                   std::pair{&Ordina, "&ORDINA"}}) {
        pulsante->setCaption(QString::fromLatin1(testo));
        pulsante->move(xPulsanti, y, larghezzaPulsanti, altezzaPulsanti);
        y += altezzaPulsanti + 90;
    }
    LbOrdina.setCaption(QStringLiteral("ORDINAMENTO"));
    LbOrdina.setForeColor(kRossoScuro);
    LbOrdina.setOpaque(false);
    LbOrdina.setAlignment(vbCenter);
    Font grassetto;
    grassetto.bold = true;
    LbOrdina.setFont(grassetto);
    LbOrdina.move(xPulsanti, y + 60, larghezzaPulsanti, 255);

    tdbgCambi.setCols(Colonne);
    tdbgCambi.setRows(1);
    tdbgCambi.setFixedRows(1);
    tdbgCambi.setFixedCols(1);
    tdbgCambi.setFont(fixedFont());
    tdbgCambi.setRowHeight(300);
    // The last column has no width: it carries the country of the row without showing it.
    const int larghezze[Colonne] = {240, 660, 2640, 1560, 300, 0};
    const char* const titoli[Colonne] = {"", "COD.", "DESCRIZIONE", "VALORE", "", ""};
    for (int c = 0; c < Colonne; ++c) {
        tdbgCambi.setColWidth(c, larghezze[c]);
        tdbgCambi.setTextMatrix(0, c, QString::fromLatin1(titoli[c]));
    }
    tdbgCambi.setColAlignment(Valore, vbRightJustify);
    tdbgCambi.setColAlignment(Segno, vbCenter);

    setTabOrder({&LbData, &tdbgCambi, &Conferma, &Ripristina, &Uscita, &CmdValute, &Ordina});

    LbData.onChange = [this] {
        // Dates set by the code itself also raise this event; caricamento_ keeps them from loading
        // the rates before the list is ready.
        if (caricamento_) return;
        fineModifica();
        CaricaCambi();
    };
    // Set as the button goes down, before the click arrives, so that onKeyPress stops filtering
    // characters once the operator is leaving.
    Uscita.onMouseDown = [this](int, int, int, int) { uscita_ = true; };
    Uscita.onClick = [this] {
        uscita_ = true;
        unload();
    };
    Conferma.onClick = [this] { conferma(); };
    Ripristina.onClick = [this] { ripristina(); };
    CmdValute.onClick = [this] { apriNazioni(QString()); };
    // One button with two roles: the first press enters ordering mode, the next one saves the
    // order.
    Ordina.onClick = [this] {
        if (ordinamento_) salvaOrdine();
        else riordina();
    };
    tdbgCambi.onRowColChange = [this] {
        // An edit ends when the cell is left; only the rate column is current.
        if (rigaModifica_ != 0 && tdbgCambi.row() != rigaModifica_) fineModifica();
        // Setting the column may raise this event again; the test on the column ends the
        // recursion, and the test on cols() covers a grid that has no rate column yet.
        if (tdbgCambi.col() != Valore && tdbgCambi.cols() > Valore) tdbgCambi.setCol(Valore);
        rigaCorrente_ = tdbgCambi.row() >= 1 ? tdbgCambi.row() : 0;
    };
    // Leaving the grid stores the rate being typed, so a click on a button finds it already in
    // elenco_.
    tdbgCambi.onLostFocus = [this] { fineModifica(); };
    tdbgCambi.onMouseDown = [this](int, int, int x, int y) { mouseGiu(x, y); };
    tdbgCambi.onMouseUp = [this](int, int, int x, int y) { mouseSu(x, y); };
    tdbgCambi.onDblClick = [this] {
        // rigaCorrente_ is 0 after a click on a heading, and the range test then keeps the list
        // from being read out of bounds.
        if (rigaCorrente_ >= 1 && rigaCorrente_ <= int(elenco_.size())) apriNazioni(elenco_[size_t(rigaCorrente_ - 1)].nazione);
    };
}

GesCambi::~GesCambi() = default;

void GesCambi::ApriCambi() {
    for (;;) {
        try {
            rs_ = ApriTabellaManutenzione(ArchivioManutenzione::Tabelle, QStringLiteral("CAMBIDOGANALI"), QStringLiteral("primaria"));
            return;
        } catch (const vk::db::DbError& e) {
            // A null rs_ is the sign of failure that onLoad, onActivate and cambiAperti rely on.
            rs_.reset();
            stato::messaggi.TestoMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA CAMBI DOGANALI");
            if (!RiprovaApertura(stato::messaggi.TestoMessaggio, ConAvvisoOccupato(e))) return;
        }
    }
}

void GesCambi::ChiudiCambi() {
    // Can be called again harmlessly, since the pointer is null after the first time.
    if (rs_) rs_->close();
    rs_.reset();
}

void GesCambi::onLoad() {
    ApriCambi();
    if (!rs_) return;
    // The form must see the keys before the grid does, because onKeyPress does the typing into the
    // cells.
    setKeyPreview(true);
    stato::messaggi.CampoErrato = 0;  // this screen has no field in error
    // Moving the window and setting the date would set off onResize and the date's handler. Both
    // do nothing while this is true, and onResize is called by hand once the flag is down.
    caricamento_ = true;
    int sinistra = valoreLayout(QStringLiteral("LAYOUTL")), alto = valoreLayout(QStringLiteral("LAYOUTT"));
    int largo = valoreLayout(QStringLiteral("LAYOUTW")), altezza = valoreLayout(QStringLiteral("LAYOUTH"));
    if (sinistra == 0) sinistra = 10;
    if (alto == 0) alto = 10;
    if (largo == 0) largo = 7600;
    if (altezza == 0) altezza = screenHeight() - 140;
    move(sinistra, alto, largo, altezza);
    uscita_ = false;
    Ordina.setCaption(QStringLiteral("&RIORDINA"));
    LbOrdina.setVisible(false);
    LbData.setValue(QDate::currentDate());
    tdbgCambi.setRows(1);
    elenco_.clear();
    caricamento_ = false;
    onResize();
}

void GesCambi::onActivate() {
    if (!rs_) {
        unload();
        return;
    }
    // The rates are looked up for the currencies in the list and for the date shown, and
    // CaricaValute sets both, so it goes first. Each activation reloads from the tables, so typed
    // rates that were not confirmed are replaced.
    CaricaValute();
    CaricaCambi();
}

void GesCambi::onUnload(bool&) {
    ChiudiCambi();
    if (stato::impostazioni.FileIni.isEmpty()) return;
    // Written in the same section and under the same keys that onLoad reads back through
    // valoreLayout.
    ScriviIni(stato::impostazioni.FileIni, kSezione, QStringLiteral("LAYOUTL"), QString::number(left()));
    ScriviIni(stato::impostazioni.FileIni, kSezione, QStringLiteral("LAYOUTT"), QString::number(top()));
    ScriviIni(stato::impostazioni.FileIni, kSezione, QStringLiteral("LAYOUTW"), QString::number(width()));
    ScriviIni(stato::impostazioni.FileIni, kSezione, QStringLiteral("LAYOUTH"), QString::number(height()));
}

void GesCambi::onResize() {
    if (caricamento_) return;
    // The width is brought back to its fixed value. The return relies on the resize raising this
    // event again, when the height is checked and the grid is finally laid out.
    if (width() != kLarghezza) {
        resize(kLarghezza, height());
        return;
    }
    if (height() < kAltezzaMinima) {
        resize(width(), kAltezzaMinima);
        return;
    }
    // The grid takes the right-hand side and the window's height.
    const int x = 1800;
    // The zero floor keeps a very small window from giving the grid a negative size.
    tdbgCambi.move(x, 60, std::max(0, scaleWidth() - x - 60), std::max(0, scaleHeight() - 90));
}

// --- Loading ----------------------------------------------------------------

void GesCambi::CaricaValute() {
    // Drops an edit in progress without storing it, as its row number would point into a list
    // about to be replaced.
    rigaModifica_ = 0;
    std::vector<ValutaElencata> valute;
    double apertura = SerialeDaData(QDate::currentDate());
    // A list that could not be read is asked about; after Cancel it stays
    // as far as it was read (none when the currencies were not), at today's
    // date when the opening date was not read.
    RipetiSeRiprova(
        [&] {
            // The currencies are assigned before the date is looked up, so a failure on the date
            // still leaves the list filled.
            valute = ElencoValute();
            // A date asked for by the caller wins; zero or less means none was asked for, and the
            // opening date is worked out from the table.
            if (dataRichiesta_ > 0) apertura = dataRichiesta_;
            else apertura = DataAperturaCambi(*rs_, valute, apertura);
        },
        [](const vk::db::DbError& e) {
            return riprovaLettura(QStringLiteral("Errore in lettura valute:"), e, QStringLiteral("elenco non caricato!"));
        });
    elenco_.clear();
    // The "0" and the blank mark are starting values; CaricaCambi puts the real rates in.
    for (const ValutaElencata& v : valute) elenco_.push_back({v.codice, v.descrizione, QStringLiteral("0"), stato::impostazioni.Spazio, v.nazione});
    rigaCorrente_ = 0;
    caricamento_ = true;
    LbData.setValue(DataDaSeriale(apertura));
    caricamento_ = false;
}

void GesCambi::CaricaCambi() {
    rigaModifica_ = 0;
    cambiaPulsanti(false);
    Ordina.setCaption(QStringLiteral("&RIORDINA"));
    Ordina.setEnabled(true);
    CmdValute.setEnabled(true);
    // Loading the rates always ends ordering mode, which is why the caption and the buttons are
    // put back here as well.
    ordinamento_ = false;
    trascinata_ = 0;
    // The date is kept as it was when the rates were loaded, and conferma writes with this same
    // value.
    data_ = SerialeDaData(LbData.value());
    // Rates that could not be read are asked about, never left standing from
    // another date: after Cancel no rate is shown.
    for (RigaElenco& r : elenco_) r.segno = stato::impostazioni.Spazio;
    if (!RipetiSeRiprova(
            [&] {
                for (RigaElenco& r : elenco_) {
                    const auto riga = CambioInVigore(*rs_, r.codice, data_);
                    // A currency with no rate in force at the date shows 0.
                    r.cambio = riga ? testoCambio(riga->CmbCambio) : QStringLiteral("0");
                }
            },
            [](const vk::db::DbError& e) {
                return riprovaLettura(QStringLiteral("Errore in lettura cambi:"), e, QStringLiteral("cambi non caricati!"));
            })) {
        for (RigaElenco& r : elenco_) r.cambio.clear();
    }
    mostraElenco();
}

void GesCambi::mostraElenco() {
    UpdateBatch batch(tdbgCambi);
    // The first visible row is remembered and put back, so redrawing after a move or a save does
    // not scroll the grid.
    const int primaMostrata = tdbgCambi.topRow();
    tdbgCambi.setRows(1 + int(elenco_.size()));
    for (int i = 1; i <= int(elenco_.size()); ++i) mostraRiga(i);
    tdbgCambi.setTopRow(primaMostrata);
    // The rate cell of a row is current, never a heading.
    if (tdbgCambi.rows() > 1 && tdbgCambi.row() < 1) tdbgCambi.setRow(1);
    if (tdbgCambi.col() != Valore) tdbgCambi.setCol(Valore);
}

void GesCambi::mostraRiga(int i) {
    const RigaElenco& r = elenco_[size_t(i - 1)];
    const QString celle[Colonne] = {QString(), r.codice, r.descrizione, r.cambio, r.segno, r.nazione};
    for (int c = 1; c < Colonne; ++c) tdbgCambi.setTextMatrix(i, c, celle[c]);
    // A changed rate shows in red.
    tdbgCambi.setCellForeColor(i, Valore, r.segno == QLatin1String("M") ? vbRed : -1);
}

// CONFERMA being enabled is also the record that something has changed: conferma tests the button
// itself before writing.
void GesCambi::cambiaPulsanti(bool modificati) {
    Conferma.setEnabled(modificati);
    Ripristina.setEnabled(modificati);
}

// --- Typing a rate ----------------------------------------------------------

void GesCambi::iniziaModifica() {
    // The cell's text is selected as the edit begins: the first character replaces it.
    rigaModifica_ = tdbgCambi.row();
    // Starting from an empty text is what makes the first character replace the old rate instead
    // of adding to it.
    testoModifica_.clear();
}

void GesCambi::fineModifica() {
    const int i = rigaModifica_;
    // Cleared before anything else, so a second call does nothing; several events can end the same
    // edit, such as the focus leaving the grid followed by CONFERMA.
    rigaModifica_ = 0;
    if (i < 1 || i > int(elenco_.size())) return;
    RigaElenco& r = elenco_[size_t(i - 1)];
    // Text that does not give a number counts as 0.
    const auto valore = ValoreNumerico(testoModifica_.trimmed());
    const QString nuovo = testoCambio(valore ? *valore : 0);
    // Both sides are formatted texts, so typing 2 over 2.000000 is no change and leaves the row
    // unmarked.
    if (nuovo != r.cambio) {
        r.segno = QStringLiteral("M");
        cambiaPulsanti(true);
        // Saving an order reloads the list and would lose the rates still to be confirmed, so
        // ordering waits until they are written or dropped.
        Ordina.setEnabled(false);
    }
    r.cambio = nuovo;
    mostraRiga(i);
}

// --- CONFERMA, RIPRISTINA ---------------------------------------------------

void GesCambi::conferma() {
    // The edit is closed before the button is tested, because closing it may be the very thing
    // that enables CONFERMA.
    fineModifica();
    if (!Conferma.enabled()) return;
    if (!DataCambioValida(data_)) {
        stato::messaggi.TestoMessaggio = QStringLiteral("DATA DEI CAMBI ERRATA: INDICARE UNA DATA SUCCESSIVA AL %1")
                                             .arg(stato::impostazioni.DataMinima.toString(QStringLiteral("dd/MM/yyyy")));
        stato::messaggi.RispostaMsg =
            int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbOKOnly | vk::vbCritical, titoloErrore()));
        LbData.setFocus();
        return;
    }
    std::vector<CambioDaScrivere> cambi;
    for (RigaElenco& r : elenco_) {
        const double valore = NullNumero(r.cambio);
        // A marked row whose rate is 0, such as one that was emptied, is not written.
        if (r.segno == QLatin1String("M") && valore > 0) cambi.push_back({r.codice, valore});
    }
    try {
        ScriviCambi(cambi, data_);
    } catch (const vk::db::DbError& e) {
        // Nothing was written: the marks, the rates typed and the buttons stay.
        erroreDb(QStringLiteral("Errore in aggiornamento cambi:"), e, QStringLiteral("nessun cambio aggiornato!"));
        return;
    }
    cambiaPulsanti(false);
    Ordina.setEnabled(true);
    mostraElenco();
}

void GesCambi::ripristina() {
    rigaModifica_ = 0;
    LbOrdina.setVisible(false);
    // Reads everything again from the tables, which discards typed rates as well as an order not
    // yet saved.
    CaricaValute();
    CaricaCambi();
}

// --- Ordering ---------------------------------------------------------------

void GesCambi::riordina() {
    fineModifica();
    ordinamento_ = true;
    Ordina.setCaption(QStringLiteral("&SALVA ORDINE"));
    LbOrdina.setVisible(true);
    // RIPRISTINA is the way out of ordering mode without saving.
    Ripristina.setEnabled(true);
    // Coming back from the countries reloads the list, which would undo the order being prepared.
    CmdValute.setEnabled(false);
}

void GesCambi::salvaOrdine() {
    QStringList codici;
    // The order stored is simply that of the codes in the list, from the top row down.
    for (const RigaElenco& r : elenco_) codici << r.codice;
    try {
        SalvaOrdineValute(codici);
    } catch (const vk::db::DbError& e) {
        // The order on screen stays, still to be saved.
        erroreDb(QStringLiteral("Errore in salvataggio ordine:"), e, QStringLiteral("ordine non salvato!"));
        return;
    }
    // The reload shows the order as stored, and CaricaCambi takes the screen out of ordering mode.
    CaricaValute();
    CaricaCambi();
    LbOrdina.setVisible(false);
    Ripristina.setEnabled(false);
    CmdValute.setEnabled(true);
}

// The row d takes the place of row t; the rows between shift by one.
void GesCambi::sposta(int d, int t) {
    const int n = int(elenco_.size());
    if (d < 1 || d > n || t < 1 || t > n || d == t) return;
    // A copy, since the shift overwrites the row's own place. With rows A B C D E, moving 2 to 4
    // gives A C D B E, and moving 4 to 2 gives A D B C E.
    const RigaElenco trascinata = elenco_[size_t(d - 1)];
    if (d < t)
        for (int i = d; i < t; ++i) elenco_[size_t(i - 1)] = elenco_[size_t(i)];
    else
        for (int i = d; i > t; --i) elenco_[size_t(i - 1)] = elenco_[size_t(i - 2)];
    elenco_[size_t(t - 1)] = trascinata;
    mostraElenco();
}

void GesCambi::mouseGiu(int x, int y) {
    trascinata_ = 0;
    const int riga = tdbgCambi.rowAt(x, y), colonna = tdbgCambi.colAt(x, y);
    if (riga < 1 || colonna < 1) {
        // A click on the headings leaves no current row, so a double click or Delete that follows
        // has nothing to act on.
        rigaCorrente_ = 0;
        return;
    }
    rigaCorrente_ = riga;
    if (ordinamento_) trascinata_ = riga;
}

void GesCambi::mouseSu(int x, int y) {
    const int d = trascinata_;
    // Forgotten before the tests, so a drag that ends nowhere cannot be picked up by a later
    // release of the button.
    trascinata_ = 0;
    if (!ordinamento_ || d == 0) return;
    // A drop off the rows (headings, below the last) moves nothing.
    const int t = tdbgCambi.rowAt(x, y);
    if (t < 1 || t == d) return;
    sposta(d, t);
    rigaCorrente_ = t;
    tdbgCambi.setRow(t);
}

// --- Delete, countries ------------------------------------------------------

void GesCambi::elimina() {
    // Needs a valid current row; onKeyDown checks the range before calling.
    const QString codice = elenco_[size_t(rigaCorrente_ - 1)].codice;
    QStringList nazioni;
    try {
        // A currency still used by a country is not deleted: the countries are listed in the box
        // instead. If they cannot be read the deletion stops too, as its use is then unknown.
        nazioni = NazioniDellaValuta(codice);
    } catch (const vk::db::DbError& e) {
        erroreDb(QStringLiteral("Errore in lettura nazioni:"), e, QStringLiteral("codice non cancellato!"));
        return;
    }
    if (!nazioni.isEmpty()) {
        QString testo = QStringLiteral("CODICE  '") + codice + QStringLiteral("'  NON CANCELLABILE, USATO DA: \n");
        for (const QString& n : nazioni) testo += n + QLatin1Char('\n');
        stato::messaggi.TestoMessaggio = testo;
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(testo, vk::vbOKOnly));
        return;
    }
    stato::messaggi.TestoMessaggio =
        QStringLiteral("CONFERMI LA CANCELLAZIONE DEL CODICE  '") + codice + QStringLiteral("'\nE DI TUTTI I SUOI CAMBI");
    // The second button, No, is the default, so a hasty Enter deletes nothing.
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2,
                                                     QStringLiteral("CANCELLAZIONE CODICE")));
    if (stato::messaggi.RispostaMsg != vk::vbYes) return;
    try {
        CancellaValuta(codice);
    } catch (const vk::db::DbError& e) {
        stato::messaggi.RispostaMsg = int16_t(
            vk::MsgBox(TestoErroreScrittura(QStringLiteral("ERRORE CANCELLAZIONE"), QStringLiteral("CAMBI DOGANALI ") + codice, e.number(), e.description()),
                       vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE DELETE")));
        return;
    }
    LbOrdina.setVisible(false);
    CaricaValute();
    CaricaCambi();
}

void GesCambi::apriNazioni(const QString& nazione) {
    fineModifica();
    // Tells the countries screen which country to start from; the NAZIONI button passes an empty
    // code.
    stato::ricerca.CodiceRicerca = nazione;
    // This screen is activated again, and reloads, when the countries close.
    if (stato::schermi.MostraNazioni) stato::schermi.MostraNazioni();
}

// --- Keys -------------------------------------------------------------------

void GesCambi::onKeyDown(int& keyCode, int shift) {
    // The keys common to the forms go first; a code of 0 coming back means the key has been used
    // up.
    keyCode = TastiForm(keyCode, shift, *this);
    stato::messaggi.CampoErrato = 0;
    if (keyCode == 0 || activeControl() != &tdbgCambi) return;
    if (keyCode == vbKeyReturn) {
        keyCode = 0;
        fineModifica();
        return;
    }
    if (rigaCorrente_ < 1 || rigaCorrente_ > int(elenco_.size())) return;
    // The code of the current row is left in the shared search state for whichever key is pressed
    // on the grid, not just Delete.
    stato::ricerca.CodiceRicerca = elenco_[size_t(rigaCorrente_ - 1)].codice;
    if (keyCode == vbKeyDelete) {
        keyCode = 0;
        // The edit is closed first, as the message boxes and the reload that follow would
        // otherwise find it half typed.
        fineModifica();
        elimina();
        return;
    }
    // In ordering mode Ctrl+Up and Ctrl+Down move the current row, as a drag does.
    if (ordinamento_ && (shift & vbCtrlMask) && (keyCode == vbKeyUp || keyCode == vbKeyDown)) {
        const int d = rigaCorrente_, t = d + (keyCode == vbKeyUp ? -1 : 1);
        // Cleared even at the first or last row, where nothing moves, so the grid does not handle
        // the arrow as well.
        keyCode = 0;
        if (t >= 1 && t <= int(elenco_.size())) {
            sposta(d, t);
            rigaCorrente_ = t;
            tdbgCambi.setRow(t);
        }
    }
}

void GesCambi::onKeyPress(int& keyAscii) {
    const bool cellaCambio = activeControl() == &tdbgCambi && tdbgCambi.col() == Valore && tdbgCambi.row() >= 1 &&
                             tdbgCambi.row() < tdbgCambi.rows();
    if (!cellaCambio) {
        // Outside the rate cells only digits pass, which suits the date box; once the operator is
        // leaving, nothing is filtered.
        if (!uscita_) SoloCifre(keyAscii);
        return;
    }
    SoloDecimali(keyAscii);
    // Zero means SoloDecimali has refused the character, and no edit begins.
    if (keyAscii == 0) return;
    const int carattere = keyAscii;
    keyAscii = 0;  // the screen types into the cell itself
    if (carattere == 22) {  // Ctrl+V: the clipboard's text, checked when the edit ends
        if (rigaModifica_ != tdbgCambi.row()) iniziaModifica();
        // The pasted text is added to what was typed and the whole is cut to 11 characters.
        testoModifica_ = (testoModifica_ + clipboardText()).left(kMassimoCambio);
    } else if (carattere == 8) {
        // Backspace on a cell not yet being edited empties it: the edit starts with no text, and
        // removing a character from that does nothing.
        if (rigaModifica_ != tdbgCambi.row()) iniziaModifica();
        testoModifica_.chop(1);
    } else if (carattere >= 32) {
        if (rigaModifica_ != tdbgCambi.row()) iniziaModifica();
        if (testoModifica_.size() < kMassimoCambio) testoModifica_ += QChar(carattere);
    } else {
        return;
    }
    // Shows the text in the grid alone; elenco_ keeps the old rate until fineModifica compares the
    // two.
    tdbgCambi.setTextMatrix(rigaModifica_, Valore, testoModifica_);
}

void MostraGesCambi(double dataRichiesta) {
    GesCambi f(dataRichiesta);
    f.load();
    // Without the rates table the form is never shown, just unloaded.
    if (f.cambiAperti()) f.showModal();
    else f.unload();
}

// Other screens open this one through the hook in stato::schermi, so they need not include it; the
// hook has to be installed before they call it.
void InstallaGestioneCambi() { stato::schermi.MostraGestioneCambi = [](double data) { MostraGesCambi(data); }; }
