#pragma once
// GesTab, the generic look-up dialog: the operator picks one row of a coded
// table of "tabdog.mdb" (CODICE, Descrizione, index "primaria") by its code or
// by its description, and the dialog hands back that row's code and
// description in CodiceRicerca and DescrizioneRicerca (both empty when the
// operator leaves without choosing).
// Opened by the header, article and footer editors, the reference-data
// maintenance forms, the declaration search and the container check.
//
// Caller protocol: set TabellaCorrente, CodiceRicerca (the start code) and
// DescrizioneRicerca (a start description opens it in description mode),
// RicercaDaF4; load the dialog; show it modally only when TabellaAperta came
// back true (RicercaTabella does exactly this).
//
// The helpers below the class are shared with the place search.
#include "forms/dialogs/riprova_apertura.h"
#include "data/ricerca_tabelle.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vk::db {
class DbError;
}

class GesTab : public vk::ui::Form {
public:
    GesTab();
    ~GesTab() override;

    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    vk::ui::Label& Lcod = add<vk::ui::Label>(QStringLiteral("Lcod"), -1, &Frame1);
    vk::ui::TextBox& CodTab = add<vk::ui::TextBox>(QStringLiteral("CodTab"), -1, &Frame1);
    vk::ui::Label& Ldesc = add<vk::ui::Label>(QStringLiteral("Ldesc"), -1, &Frame1);
    vk::ui::TextBox& DescTab = add<vk::ui::TextBox>(QStringLiteral("DescTab"), -1, &Frame1);
    vk::ui::CommandButton& cmdRtSeleziona = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 1, &Frame1);
    vk::ui::CommandButton& cmdRtConferma = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 0, &Frame1);
    vk::ui::CommandButton& cmdRtUscita = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 2, &Frame1);
    vk::ui::ListBox& Lista = add<vk::ui::ListBox>(QStringLiteral("Lista"));

    // Opens TabellaCorrente on the dialog's own handle; Retry/Cancel on failure.
    void ApriTabelle();
    // The row of that code into EsitoRicerca (empty when none).
    void LeggiTabelle(const QString& elemento);
    // Refills the list: modo 1 by code, 2 by description.
    void PopolaLista(const QString& testo, int modo);
    // The selected line's code, looked up with LeggiTabelle.
    void LeggiSelezione();

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onUnload(bool& cancel) override;

private:
    // Opens the list query with its Retry/Cancel box; null after Cancel.
    // The rows of the list, read whole; false when the operator gives up on a query that fails.
    bool LeggiElenco(const QString& testo, int modo, std::vector<RigaCodice>& righe);
    vk::ui::TextBox& casellaVisibile();
    void aggiornaSeleziona();
    void conferma();
    void chiudiTabella();

    vk::db::Database db_;
    std::unique_ptr<vk::db::Recordset> tabella_;
    bool tabellaAperta_ = false;
    bool caricamento_ = false;
    bool modoLista_ = false;
    bool uscita_ = false;
    // X SELEZIONA is being pressed: the box it leaves, empty or not, stays.
    bool versoLista_ = false;
};

// Loads GesTab on TabellaCorrente and shows it when the table opened;
// returns TabellaAperta. The choice is in CodiceRicerca and DescrizioneRicerca.
bool RicercaTabella();

// --- Shared by the look-up dialogs ------------------------------------------

// The open-failure box of the look-up dialogs: RiprovaApertura (forms/dialogs/riprova_apertura.h).

// The captions of the first button of a look-up dialog: SELEZIONA while the
// code is typed, RICERCA while the list has the focus.
inline const QString kPulsanteSeleziona = QStringLiteral("&X SELEZIONA");
inline const QString kPulsanteRicerca = QStringLiteral("&X RICERCA");

// The look-up dialogs' row of buttons: SELEZIONA, CONFERMA and USCITA,
// 1275 x 375 twips each, 30 twips apart, the first at (left, top).
void DisponiPulsantiRicerca(vk::ui::CommandButton& seleziona, vk::ui::CommandButton& conferma,
                            vk::ui::CommandButton& uscita, int left, int top);

// The controls every look-up dialog has: the frame at the top with the
// "Codice" caption, the search box and the three buttons, and the list below.
struct ControlliRicerca {
    vk::ui::Frame& riquadro;
    vk::ui::Label& etichetta;
    vk::ui::TextBox& codice;
    vk::ui::CommandButton& seleziona;
    vk::ui::CommandButton& conferma;
    vk::ui::CommandButton& uscita;
    vk::ui::ListBox& lista;
};

// Where a look-up dialog puts them, in twips: the form's client size, the
// frame's size (at the top left), the caption, the search box, the first
// button and the list.
struct PosizioniRicerca {
    struct Area {
        int left, top, width, height;
    };
    int larghezza, altezza;
    int riquadroLarghezza, riquadroAltezza;
    Area etichetta;
    Area codice;
    int pulsantiLeft, pulsantiTop;
    Area lista;
};

// Lays a look-up dialog out: its frame and colours, the bold caption, the
// search box and list in the fixed-pitch font, the list sorted.
void DisponiRicerca(vk::ui::Form& form, const ControlliRicerca& c, const PosizioniRicerca& p);

// The handlers the look-up dialogs share: a click in the list puts the
// dialog in list mode, the list losing the focus gives the first button its
// SELEZIONA caption back, a double click confirms, and the first button
// goes from the search box to the list and back (to the box `casella`
// names). With `uscita`, a button's mouse-down records whether it is USCITA
// (the search box's lost-focus rule reads it), and SELEZIONA and CONFERMA
// clear it. With `versoLista`, a mouse-down records whether it is SELEZIONA
// (going to the list, the box it leaves stays as it is, empty or not), and
// SELEZIONA's click clears it.
void CollegaRicerca(const ControlliRicerca& c, bool& modoLista, bool* uscita, std::function<void()> conferma,
                    std::function<vk::ui::TextBox&()> casella, bool* versoLista = nullptr);

// SELEZIONA is shown only when there is a choice to make.
inline void AggiornaSeleziona(const ControlliRicerca& c) { c.seleziona.setVisible(c.lista.listCount() > 1); }

// Counts one more row of a list being filled: past `limite` rows the
// operator is asked once per dialog whether to read them all. False when the
// reading stops here (the list keeps the rows read so far).
bool ContinuaElenco(int conta, int limite = 1000);

// Puts the lines into a sorted list box in one go, as adding them one by one
// would order them.
void RiempiListaOrdinata(vk::ui::ListBox& lista, QStringList righe);
