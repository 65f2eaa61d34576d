#pragma once
// The reference-table maintenance form: one coded table kept through a key
// field (Cod1) with its look-up, a few data fields (Btxt(1)..Btxt(n), a field
// table driven by the form engine), CONFERMA / ELIMINA / ANNULLA / USCITA, the
// two browse buttons and a two-panel status bar with the record count.
//
// A screen is a DescrizioneTabella (table, handle, index, key, fields,
// captions, messages) plus the few hooks it overrides: its field checks, the
// columns it shows and writes beyond its plain fields, its own controls.
//
// Every write is guarded: the key is trimmed alike for Seek and for the
// write, every field check runs again on CONFERMA, a refused write or delete
// is rolled back and reported and leaves the screen as it was (mode and
// typed values), and no look-up replaces the key of a row being edited.
#include "common/engine/form_engine.h"
#include "data/tabelle_manutenzione.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace vk::db {
class Recordset;
}

// One data field Btxt(i): its column, limit, key class and how it is written.
struct CampoManutenzione {
    int numero = 0;
    QString colonna;    // empty: the screen shows and writes it itself
    QString etichetta;
    int lunghezza = 0;
    vk::fields::KeyClass classe = vk::fields::KeyClass::Upper;
    bool taglia = true;          // written trimmed (else as typed, right-trimmed by the store)
    bool avanzaSePieno = true;   // the character that fills it moves on
    bool piuRighe = false;
    bool ricerca = false;        // a look-up field: the look-up colour and the F4 hint
};

struct DescrizioneTabella {
    QString nomeForm;
    QString tabella;
    ArchivioManutenzione archivio = ArchivioManutenzione::Tabelle;
    QString indice = QStringLiteral("primaria");
    QString colonnaChiave = QStringLiteral("CODICE");
    int larghezzaChiave = 6;
    std::vector<CampoManutenzione> campi;
    // A key of two parts: the data field that holds the second one (its
    // column is the key's second column); 0 when the key field alone keys.
    int campoSecondaChiave = 0;

    QString titoloIniziale, titoloConsulta, titoloInserimento, titoloVariazione;
    QString codiceVuoto, domandaInserimento, domandaEliminazione;
    QString titoloErroreApertura;
    QString contestoAggiornamento;  // followed by the key when contestoConChiave
    bool contestoConChiave = false;

    // A field left blank is written as one blank; otherwise as empty text.
    bool vuotoComeSpazio = true;
    // Enter sends Tab everywhere and Up/Down do nothing (else Enter and Down
    // move among the fields, Enter on the last one sends Tab).
    bool schemaTab = false;
    // F4 on the key field: the form's own code list (List1) or the generic look-up.
    bool listaCodici = false;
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

    int larghezza = 6000, altezza = 2400;  // twips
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
    vk::ui::CommandButton& Annulla = add<vk::ui::CommandButton>(desc_.nomePulsanti, 3);
    vk::ui::CommandButton& Muoviti0 = add<vk::ui::CommandButton>(QStringLiteral("Muoviti"), 0);
    vk::ui::CommandButton& Conferma = add<vk::ui::CommandButton>(desc_.nomePulsanti, 1);
    vk::ui::CommandButton& Elimina = add<vk::ui::CommandButton>(desc_.nomePulsanti, 2);
    vk::ui::CommandButton& Uscita = add<vk::ui::CommandButton>(desc_.nomePulsanti, 0);
    vk::ui::ListBox& List1 = add<vk::ui::ListBox>(QStringLiteral("List1"));
    vk::ui::StatusBar& StatusBar1 = add<vk::ui::StatusBar>(QStringLiteral("StatusBar1"));

    const DescrizioneTabella& descrizione() const { return desc_; }
    vk::ui::TextBox& Btxt(int i) const { return engine_->box(i); }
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

    // What a screen adds. The field check returns the error text, empty when
    // the field is right.
    virtual QString controllaCampo(int campo) { return QString(); }
    virtual void pulisciAltri() {}
    virtual void mostraAltri(vk::db::Recordset& rs) {}
    virtual void scriviAltri(vk::db::Recordset& rs) {}
    // After a data field got the focus and the form's own entry handling.
    virtual void campoEntrato(int campo) {}
    // The text after the code and the separator in a line of the code list.
    virtual QString descrizioneLista(const vk::db::Recordset& rs);
    // The field order is laid out; the screen places its own controls here.
    virtual void disponi() {}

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
    virtual void dopoConferma() { finale(); }

    // The tab order: the key field, `primaDeiCampi`, the data fields, then
    // `altri` (the screen's own controls), then the command and browse buttons.
    void ordinaTab(const std::vector<vk::ui::Control*>& altri, const std::vector<vk::ui::Control*>& primaDeiCampi = {});
    // One of the screen's own controls took the focus: no data field is
    // current, and the checks are no longer skipped.
    void entraAltroControllo();
    // A mouse button went down on one of the screen's own command buttons:
    // the field being left is not checked.
    void pulsanteGiu() { pulsantePremuto_ = true; }
    // Back to browse, with the key field enabled and the fields cleared.
    void finale();
    // F4: the code list or the generic look-up, from the key field only.
    void ricercaCodice();
    // The line picked in the code list goes into the key field.
    void sceltaLista();
    // 0 while the key field is in use, else the data field last entered.
    int campoCorrente() const { return campoCorrente_; }
    // The placement at load; the default centres under the main window.
    virtual void posiziona();

    std::unique_ptr<vk::fields::FormEngine> engine_;
    // A button was pressed: the field being left is not checked.
    bool pulsantePremuto_ = false;
    // Browsing or a look-up under way: leaving a field checks nothing.
    bool saltaControlli_ = false;

private:
    void apriTabella();
    void pulisciCampi();
    void entraChiave();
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

    std::map<QString, QString> riga_;  // the data fields' values by column
    std::unique_ptr<vk::db::Recordset> rs_;
    long numeroRecord_ = 0;
    int campoCorrente_ = 0;
    int rigaLista_ = 0;
};

// Shows a maintenance form of the given kind modally; nothing is handed back.
template <class Schermo>
void MostraManutenzione() {
    Schermo f;
    f.mostra();
}
