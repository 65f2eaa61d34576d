#pragma once
// The reference-table maintenance form: one coded table kept through a key
// field (Cod1) with its look-up, a few data fields (Btxt(1)..Btxt(n), a field
// table driven by the form engine), CONFERMA / ELIMINA / ANNULLA / USCITA, the
// two browse buttons and a two-panel status bar with the record count.
//
// A screen is a DescrizioneTabella, declared by name: table, handle, index,
// key (a second part in a data field, a hidden first part such as the
// company), fields placed on a grid of cells with their checks, look-ups,
// descriptions and pick lists, framed groups, option groups, tick boxes and
// combos bound to their columns, fixed values, captions, messages and what
// is handed back to the caller. A screen subclasses the form only for the
// hooks its own rules need: its own checks, columns, controls and keys.
//
// Every write is guarded: the key is trimmed and upper-cased alike for Seek
// and for the write (an exact key is sought before a prefix), every field
// check runs again on CONFERMA and the first error stops it, a refused write
// or delete is rolled back (a vk::db::Transaction) and reported and leaves the
// screen as it was (mode, typed values, the row shown), no look-up replaces
// the key of a row being edited, and a table that does not open closes the
// form after its Retry/Cancel box. A read that fails later (the key's
// look-up, the browse, the code list, ELIMINA's seek of its row) asks in the
// same box and never stands for a missing code or an empty list, a count
// that fails says so, and CONFERMA of a new code refuses a key that a row
// holds by then.
#include "forms/engine/form_engine.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/tabelle_manutenzione.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vk::db {
class DbError;
class Recordset;
}

// Where a declared option group, tick box or combo stands in the tab order:
// after the data field it names (0: before the fields), after them all
// (kTabDopoCampi, the default), or after the command and browse buttons.
constexpr int kTabDopoCampi = -1;
constexpr int kTabDopoPulsanti = -2;

// A place on the form's grid of cells (see Griglia): column and row from
// the top left cell under the key row (row -1 is the key's own row), and how
// many columns and rows the control spans. A column of -1 leaves the place
// to the default layout.
struct Cella {
    int colonna = -1;
    int riga = -1;
    int colonne = 1;
    int righe = 1;
};

// The form's grid: the first cell's corner, a cell's width and height (twips).
// With the defaults a field's caption stands in column 0 and its box in
// column 1, one field a row.
struct Griglia {
    int sinistra = 120;
    int alto = 570;
    int colonna = 1380;
    int riga = 450;
};

// A pick list for a data field: F4 in the field shows the form's list
// (List1) with these lines; Enter or a double click moves on to the next
// field, and the list, when it loses the focus, gives the field the first
// characters of its highlighted line. The lines are read once per opening,
// and the highlight is kept from one use to the next.
struct ListaScelta {
    std::function<QStringList()> righe{};
    int larghezzaCodice = 0;
};

// A field's limit, or the key's width, that is its column's as the schema declares it.
constexpr int kLarghezzaColonna = 0;

// One data field Btxt(i): its column, limit, key class and how it is written.
struct CampoManutenzione {
    int numero = 0;
    QString colonna{};    // empty: the screen shows and writes it itself
    QString etichetta{};
    int lunghezza = kLarghezzaColonna;  // the width of its column of text (none without a column)
    vk::fields::KeyClass classe = vk::fields::KeyClass::Upper;
    bool taglia = true;          // written trimmed (else as typed, right-trimmed by the store)
    bool avanzaSePieno = true;   // the character that fills it moves on
    bool piuRighe = false;
    bool ricerca = false;        // a look-up field: the look-up colour and the F4 hint

    // Where the box stands (its caption in the cell before it) and, when it
    // stands in a framed group, that group's name (Riquadro::nome).
    Cella cella{};
    QString riquadro{};
    int larghezza = 0;  // twips; 0: from the length

    // A code of this coded table (CODICE / Descrizione): F4 opens its generic
    // look-up, and the code's description is shown beside the field in a
    // read-only label of this name (none when empty).
    QString tabellaRicerca{};
    QString descrizioneAccanto{};
    int larghezzaDescrizione = 3000;
    // The field checks of the engine, run when the field is left and again
    // by CONFERMA: a blank field refused with erroreVuoto; a code that
    // tabellaRicerca does not hold refused with erroreCodice (a blank one too
    // when erroreVuoto is empty and codiceObbligatorio is set).
    QString erroreVuoto{};
    QString erroreCodice{};
    bool codiceObbligatorio = false;
    ListaScelta lista{};
};

// A framed group with a caption; controls that name it stand inside it, on
// its own grid of cells (the same cell size, from its top left corner).
struct Riquadro {
    QString nome{};       // the control's name, "Frame1"
    int indice = -1;    // its index in a control array
    QString didascalia{};
    Cella cella{};
};

// One option of a group: its caption and the value stored when it is chosen.
struct Opzione {
    QString didascalia{};
    QVariant valore{};
    QString nome{};       // the control's name; empty: the group's
    int indice = -1;    // its index; -1: its place in the group
    Cella cella{};        // inside the group's frame; default: one after the other
};

// Option buttons bound to a column: the chosen option's value is written;
// the row's value chooses the option that holds it. Each group stands in a
// frame of its own (so that its options exclude only each other).
struct GruppoOpzioni {
    QString nome{};                 // the options' control array
    QString colonna{};
    std::vector<Opzione> opzioni{};
    QVariant nessuna{};             // written when no option is chosen (null when not given)
    int predefinita = -1;         // chosen when the fields are cleared; -1: none
    // A stored value that no option holds: leaves the choice as it is (else
    // the default is chosen).
    bool ignotoLascia = false;
    // The chosen value is appended to the characters of the tick boxes bound
    // to the same column (a composed column such as "0379N").
    bool inColonnaComposta = false;
    bool orizzontale = true;      // the options side by side (else one under the other)
    Riquadro riquadro{};            // the group's frame: name, caption, place
    // The screen's own binding, when one column and one value do not say it:
    // which option the row chooses (-1 none), and what a choice writes.
    std::function<int(const vk::db::Recordset&)> leggi{};
    std::function<void(vk::db::Recordset&, int scelta)> scrivi{};
    // Called after each choice, by the operator or by the form (clearing,
    // showing a row), also when it stays the same.
    std::function<void(int scelta)> cambiata{};
    // Its place in the tab order (kTabDopoCampi, kTabDopoPulsanti or a data field).
    int tabDopoCampo = kTabDopoCampi;
    // Enter on an option chooses it, as Space does (else it moves on as Tab does).
    bool invioSceglie = false;
    // Entering an option keeps the current field (F4 still serves it), and
    // only takes the browse buttons and the status bar's hint away.
    bool tieneCampo = false;
};

// A tick box bound to a column of its own (vero / falso written) or to one
// character of a composed column (carattere: ticked when the column holds
// it; the column is written as the characters of its ticked boxes, in the
// order they are declared).
struct Spunta {
    QString nome{};
    int indice = -1;
    QString didascalia{};
    QString colonna{};
    QVariant vero = 1;
    QVariant falso = 0;
    QChar carattere{};
    Cella cella{};
    QString riquadro{};
    // The look of the ticked box: bold, and these colours (-1: unchanged).
    bool grassettoSeSpuntata = false;
    int coloreSpuntata = -1;
    int coloreNonSpuntata = -1;
    // Its place in the tab order (kTabDopoCampi, kTabDopoPulsanti or a data field).
    int tabDopoCampo = kTabDopoCampi;
};

// One line of a combo: its text and the value stored (the text when empty).
struct VoceCombo {
    QString testo{};
    QString valore{};
};

// How a combo's value reaches its column.
enum class ValoreCombo {
    Voce,              // the chosen line's value (an editable combo's typed text when it matches none)
    PrimoCarattere,    // the first character of the text
    UltimoCarattere,   // the last character of the chosen line
};

// A combo (drop-down list) bound to a column: its lines are given, or read
// from a look-up table's column in key order.
struct Combo {
    QString nome = QStringLiteral("Combo1");
    int indice = -1;
    QString etichetta{};
    QString nomeEtichetta{};        // the caption's control; empty: "L" and the combo's name
    int indiceEtichetta = -1;
    QString colonna{};
    std::vector<VoceCombo> voci{};
    QString tabellaVoci{};                         // lines from this table ...
    QString colonnaVoci = QStringLiteral("CODICE");  // ... and column
    ArchivioManutenzione archivioVoci = ArchivioManutenzione::Tabelle;
    bool primaVoceVuota = false;                 // a first line of one blank
    bool modificabile = false;                   // a code not listed can be typed
    ValoreCombo valore = ValoreCombo::Voce;
    int predefinita = 0;                         // the line shown when cleared, or for a value none holds
    bool maiuscolo = true;                       // typed letters in upper case
    Cella cella{};
    QString riquadro{};
    int larghezza = 0;                           // twips; 0: the cells it spans
    // Its place in the tab order (kTabDopoCampi, kTabDopoPulsanti or a data field).
    int tabDopoCampo = kTabDopoCampi;
    // It keys as the key field does: on either of them Enter moves on as Tab
    // does; Up and Down are the list's own here, and do nothing on the key.
    bool tastiDellaChiave = false;
};

// A value handed back to the caller: a shared text and what it takes.
struct Restituzione {
    QString* destinazione = nullptr;  // a member of stato::ricerca
    int campo = 0;                    // 0: the key field, else the data field
    bool preimposta = true;           // a caller's non-empty value is a preset of its field
};

// What the form hands back, and how it takes the caller's presets.
struct Consegna {
    std::vector<Restituzione> valori{};
    // The caller's non-empty values come into their fields each time the
    // fields are cleared (a preset).
    bool preimpostaDalChiamante = false;
    // Opened with a preset, CONFERMA hands back and closes the form; without
    // one it hands back and goes on (the presets then emptied).
    bool chiudeSePreimpostato = false;
    // Left without CONFERMA, the form hands back empty texts.
    bool vuotaSenzaConferma = false;
};

// A column written with a fixed value: on every save, or only on a new row.
struct ValoreFisso {
    QString colonna{};
    QVariant valore{};
    bool soloInserimento = false;
};

// A first key column that the form does not show: every seek, the count,
// the code list and the browse buttons stay within its value (the company).
struct ChiaveFissa {
    QString colonna{};
    std::function<QString()> valore{};
};

// The indexes of the four command buttons in the buttons' array.
struct IndiciPulsanti {
    int uscita = 0;
    int conferma = 1;
    int elimina = 2;
    int annulla = 3;
};

// A question of the form in its own words: the title as it is (empty: the
// common title followed by the field in error) and whether Yes is the
// default answer.
struct Domanda {
    QString titolo{};
    bool siPredefinito = false;
};

// Up and Down (any shift) in a data field: the form's own moves (see
// schemaTab), to the previous or next data field that can take the focus
// (no shift only), or as Shift+Tab and Tab.
enum class FrecceCampi {
    Modulo,
    TraCampi,
    ComeTab,
};

struct DescrizioneTabella {
    QString nomeForm{};
    QString tabella{};
    ArchivioManutenzione archivio = ArchivioManutenzione::Tabelle;
    QString indice = QStringLiteral("primaria");
    QString colonnaChiave = QStringLiteral("CODICE");
    int larghezzaChiave = kLarghezzaColonna;
    int larghezzaCampoChiave = 0;  // the key box's width in twips; 0: from the key's width
    std::vector<CampoManutenzione> campi{};
    // A key of two parts: the data field that holds the second one (its
    // column is the key's second column); 0 when the key field alone keys.
    int campoSecondaChiave = 0;
    ChiaveFissa chiaveFissa{};
    // The key field finds the first row whose key begins with the text
    // typed, when no row has that key exactly.
    bool ricercaPerPrefisso = false;

    QString titoloIniziale{}, titoloConsulta{}, titoloInserimento{}, titoloVariazione{};
    QString codiceVuoto{}, domandaInserimento{}, domandaEliminazione{};
    QString titoloErroreApertura{};
    // The open-error box's own text (critical icon); empty: the engine's error.
    QString testoErroreApertura{};
    QString contestoAggiornamento{};  // followed by the key when contestoConChiave
    // A failed write of CONFERMA in the screen's own box: this text, a tab,
    // the error's number, "-" and its description, OK only; empty: the
    // guarded operations' boxes with the context.
    QString testoErroreScrittura{};
    bool contestoConChiave = false;

    // A field left blank is written as one blank; otherwise as empty text.
    bool vuotoComeSpazio = true;
    // Enter sends Tab everywhere and Up/Down do nothing (else Enter and Down
    // move among the fields, Enter on the last one sends Tab).
    bool schemaTab = false;
    FrecceCampi frecce = FrecceCampi::Modulo;
    // Enter in a data field moves on as Down does, from the last one too.
    bool invioComeGiu = false;
    // Home goes back to the key field when it is enabled.
    bool inizioAllaChiave = false;
    // A key one character short of its width moves on with the character that fills it.
    bool chiaveAvanzaSePiena = false;
    // F4 on the key field: the form's own code list (List1) or the generic look-up.
    bool listaCodici = false;
    // A double click on the key field opens its look-up as F4 does (else it does nothing).
    bool doppioClicChiave = true;
    int larghezzaLista = 0;
    QString separatoreLista = QStringLiteral(" ");
    QString colonnaLista = QStringLiteral("Descrizione");
    // The generic look-up's description goes into Btxt(1) as well.
    bool descrizioneDaRicerca = false;
    // The code list opens on its first row, whatever was typed.
    bool listaPrimaRiga = false;
    // Yes to the insert question empties the first field.
    bool svuotaPrimoInInserimento = true;
    // The names of the data fields' and of the command buttons' arrays.
    QString nomeCampi = QStringLiteral("Btxt");
    QString nomePulsanti = QStringLiteral("Cmdv");

    // The form opens with CodiceRicerca in the key field, and CONFERMA hands
    // the confirmed key back there.
    bool chiaveDalChiamante = false;
    // A table that does not open sets CampoErrato to 1 (else it is left as the caller had it).
    bool segnalaTabellaChiusa = true;

    // The controls beyond the text fields, each bound to its column.
    std::vector<Riquadro> riquadri{};
    std::vector<GruppoOpzioni> opzioni{};
    std::vector<Spunta> spunte{};
    std::vector<Combo> combo{};
    std::vector<ValoreFisso> fissi{};
    Consegna consegna{};
    Griglia griglia{};
    int larghezza = 6000, altezza = 2400;  // twips: the least size

    // A form of its own shape: its buttons' indexes, no browse buttons, the
    // titles and default answers of its insert and delete questions, the
    // title of a field's error box ("%1" the field; empty: "VORKAN - ERRORE N. "
    // and the field), and the field in use coloured (red on a look-up, else
    // the focus colour) in bold. With codiceVuoto empty a blank key goes back
    // to the key field without a message.
    IndiciPulsanti indiciPulsanti{};
    bool pulsantiScorrimento = true;
    Domanda comeInserimento{}, comeEliminazione{};
    QString titoloErroreCampo{};
    bool coloriFuoco = false;
};

class ManutenzioneTabella : public vk::ui::Form {
    // First, so that the controls below can take their names from it.
    DescrizioneTabella desc_;

public:
    explicit ManutenzioneTabella(DescrizioneTabella descrizione);
    ~ManutenzioneTabella() override;

    vk::ui::Label& Lcod = add<vk::ui::Label>(QStringLiteral("Lcod"));
    vk::ui::TextBox& Cod1 = add<vk::ui::TextBox>(QStringLiteral("Cod1"));
    vk::ui::CommandButton& Muoviti1 = add<vk::ui::CommandButton>(QStringLiteral("Muoviti"), 1);
    vk::ui::CommandButton& Annulla = add<vk::ui::CommandButton>(desc_.nomePulsanti, desc_.indiciPulsanti.annulla);
    vk::ui::CommandButton& Muoviti0 = add<vk::ui::CommandButton>(QStringLiteral("Muoviti"), 0);
    vk::ui::CommandButton& Conferma = add<vk::ui::CommandButton>(desc_.nomePulsanti, desc_.indiciPulsanti.conferma);
    vk::ui::CommandButton& Elimina = add<vk::ui::CommandButton>(desc_.nomePulsanti, desc_.indiciPulsanti.elimina);
    vk::ui::CommandButton& Uscita = add<vk::ui::CommandButton>(desc_.nomePulsanti, desc_.indiciPulsanti.uscita);
    vk::ui::ListBox& List1 = add<vk::ui::ListBox>(QStringLiteral("List1"));
    vk::ui::StatusBar& StatusBar1 = add<vk::ui::StatusBar>(QStringLiteral("StatusBar1"));

    const DescrizioneTabella& descrizione() const { return desc_; }
    vk::ui::TextBox& Btxt(int i) const { return engine_->box(i); }

    // The controls the description declared, by their names.
    vk::ui::Frame& riquadro(const QString& nome, int indice = -1) const;
    vk::ui::OptionButton& opzione(const QString& nome, int indice = -1) const;
    vk::ui::CheckBox& spunta(const QString& nome, int indice = -1) const;
    vk::ui::ComboBox& combo(const QString& nome = QStringLiteral("Combo1"), int indice = -1) const;
    vk::ui::Label& descrizioneAccanto(int campo) const;
    // The option chosen in the group (its place in desc.opzioni): the
    // option's place, -1 for none; choosing -1 clears the group.
    int scelta(int gruppo) const;
    void scegli(int gruppo, int opzione);
    // Opened with a preset of the caller (Consegna): CONFERMA hands back and closes.
    bool preimpostato() const { return preimpostato_; }
    bool tabellaAperta() const { return rs_ != nullptr; }
    long numeroRecord() const { return numeroRecord_; }

    // Shows the form modally when its table opened (the caller's protocol).
    void mostra();

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;
    void onUnload(bool& cancel) override;
    // A screen's own keys, before every key of the form (the description's
    // too): true when the key was taken (the form then leaves it alone).
    virtual bool tastoProprio(int& keyCode, int shift) { return false; }

    // What a screen adds. The field check returns the error text, empty when
    // the field is right (or was not checked: see verificaCodice).
    virtual QString controllaCampo(int campo) { return QString(); }
    // A field check's code of a look-up table, the table asked about with
    // Retry and Cancel. Nothing after a Cancel: the field is then not
    // checked, and no error stands for it (leaving it goes on, CONFERMA
    // stops at it with no box of its own).
    std::optional<CodiceVerificato> verificaCodice(const QString& tabella, const QString& codice, bool obbligatorio);
    // The same for a country by code (CercaNazione, modo 1): nothing after a Cancel.
    std::optional<TipoRecNazione> cercaNazione(QString& testo);
    // A screen's own look-up in its field check was cancelled on its
    // Retry/Cancel box: the field is not checked, as after verificaCodice
    // (the check returns what this returns, no error).
    QString campoNonControllato() {
        nonControllato_ = true;
        return QString();
    }
    // Called by mostraAltri when what the screen reads beside the row could
    // not be read (the operator cancelled its box): the row is not offered
    // for a change, and the form goes back to the key as typed, as for a
    // key that could not be looked up.
    void rigaNonLetta() { rigaNonLetta_ = true; }
    virtual void pulisciAltri() {}
    virtual void mostraAltri(vk::db::Recordset& rs) {}
    virtual void scriviAltri(vk::db::Recordset& rs) {}
    // After a data field got the focus and the form's own entry handling.
    virtual void campoEntrato(int campo) {}
    // The text after the code and the separator in a line of the code list.
    virtual QString descrizioneLista(const vk::db::Recordset& rs);

    // The key field was left with this text, trimmed: the default keeps it
    // in CodiceRicerca.
    virtual void chiaveLasciata(const QString& chiave);
    // Positions the table on the row of the key typed; false when there is
    // none. The default seeks the key itself.
    virtual bool trovaChiave(vk::db::Recordset& rs, const QString& chiave);
    // F4 on the key field in browse mode: the code list or the generic look-up.
    virtual void ricercaChiave();
    // F4 while a data field is current: true when the screen answers it
    // itself (by default no data field has a look-up).
    virtual bool ricercaCampo(int campo) { return false; }
    // After a committed CONFERMA: back to browse, the key kept.
    // The default hands back what the description says (Consegna).
    virtual void dopoConferma();
    // CONFERMA's own checks, before every field's: false stops it (the screen
    // has said why and put the focus where the operator corrects it).
    virtual bool controllaConferma() { return true; }

    // The tab order: the key field, `primaDeiCampi`, the data fields, then
    // `altri` (the screen's own controls), then the command and browse buttons.
    void ordinaTab(const std::vector<vk::ui::Control*>& altri, const std::vector<vk::ui::Control*>& primaDeiCampi = {});
    // One of the screen's own controls took the focus: no data field is
    // current, and the checks are no longer skipped.
    void entraAltroControllo();
    // The field being left next is not checked: a mouse button went down on
    // one of the screen's own command buttons, or a look-up has decided the
    // field's value.
    void lasciaSenzaControllo() { pulsantePremuto_ = true; }
    // Leaving a field checks nothing while `azione` runs (a look-up, a value
    // or the focus put by the screen); then the checks run again.
    void senzaControlli(const std::function<void()>& azione);
    // Leaving a field checks nothing from now until the checks are taken up
    // again or a field is entered: a screen's own list or look-up in use.
    void sospendiControlli() { saltaControlli_ = true; }
    void riprendiControlli() { saltaControlli_ = false; }
    // The focus goes to `c` and the field it leaves is not checked; the
    // checks run again once `c` is entered (at once when it cannot be).
    bool fuocoSenzaControlli(vk::ui::Control& c);
    // A field's error box as the field check shows it (its title and icon,
    // CampoErrato set while it is up); the focus stays where it is.
    void erroreCampo(int campo, const QString& errore);
    // Back to browse, with the key field enabled and the fields cleared.
    void finale();
    // F4: the code list or the generic look-up, from the key field only.
    void ricercaCodice();
    // The line picked in the code list goes into the key field.
    void sceltaLista();
    // 0 while the key field is in use, else the data field last entered.
    int campoCorrente() const { return campoCorrente_; }
    // Places the command buttons, the status bar and the form's size after
    // the lowest and rightmost control: again after a screen moves its own.
    void disponiPulsanti();
    // The placement at load; the default centres under the main window.
    virtual void posiziona();

    std::unique_ptr<vk::fields::FormEngine> engine_;

private:
    // A button was pressed: the field being left is not checked.
    bool pulsantePremuto_ = false;
    // Browsing or a look-up under way: leaving a field checks nothing.
    bool saltaControlli_ = false;
    // The field being checked was not: its table's box was cancelled.
    bool nonControllato_ = false;
    // The row being shown was not read whole (rigaNonLetta).
    bool rigaNonLetta_ = false;

    // The keys the description declares, before the form's own; true when taken.
    bool tastiDichiarati(int& keyCode, int shift);
    bool frecceTraCampi(int& keyCode, int shift);
    bool tastiChiaveEdElenco(int& keyCode);
    void spostaTraCampi(int campo, bool indietro);
    void apriTabella();
    // A read of the table that failed, asked with Retry and Cancel as a
    // table that would not open: true for Retry.
    bool riprovaLettura(const vk::db::DbError& e);
    // Panel 2: the count, or that it could not be read.
    QString testoTotali() const;
    void pulisciCampi();
    void entraChiave();
    void tornaAllaChiave();
    void esceChiave();
    void mostraRecord();
    void riempiLista();
    void muovi(bool avanti);
    void conferma();
    void elimina();
    void annulla();
    bool controllaTutti();
    QString chiave() const;
    // The key as Seek takes it: as shown for browsing, trimmed for the writes.
    QVariantList chiaviMostrate() const;
    QVariantList chiaviScritte() const;
    QString contesto() const;
    bool modoModifica() const { return Elimina.visible(); }
    void impostaStato(const QString& titolo, bool conferma, bool elimina);

    void creaControlli();
    vk::ui::Control* contenitore(const QString& riquadro) const;
    void collocaCella(vk::ui::Control& c, const Cella& cella, int alto);
    // A field's checks, the description's then the screen's; empty when
    // right or not checked (nonControllato_).
    QString controlla(int campo);
    QString controlloDichiarato(int campo);
    void apriListaCampo(int campo);
    void chiudiListaCampo();
    void descriviCodice(int campo);
    bool ricercaDichiarata(int campo);
    void pulisciDichiarati();
    void mostraDichiarati(vk::db::Recordset& rs);
    void scriviDichiarati(vk::db::Recordset& rs, bool nuovo);
    void aspettoSpunta(size_t i);
    void preimposta();
    void consegna();
    bool campoChiaveFissa(const vk::db::Recordset& rs) const;

    std::map<QString, QString> riga_;  // the data fields' values by column
    std::map<QString, QString> letti_;  // the row shown's values of those columns, untrimmed
    std::vector<std::vector<vk::ui::OptionButton*>> bottoniOpzioni_;
    std::vector<vk::ui::CheckBox*> spunte_;
    std::vector<vk::ui::ComboBox*> combo_;
    std::map<int, vk::ui::Label*> descrizioni_;
    bool preimpostato_ = false;
    bool consegnato_ = false;
    // The focus goes back to the key field: the field it was moving to is not checked.
    bool ritornoChiave_ = false;
    // The field whose pick list List1 holds (0: the code list or nothing),
    // and whether it is in use now.
    int campoLista_ = 0;
    bool listaCampo_ = false;
    std::unique_ptr<vk::db::Recordset> rs_;
    long numeroRecord_ = 0;
    bool conteggioLetto_ = true;
    int campoCorrente_ = 0;
    int rigaLista_ = 0;
};

// Shows a maintenance form of the given kind modally; nothing is handed back.
template <class Schermo>
void MostraManutenzione() {
    Schermo f;
    f.mostra();
}
