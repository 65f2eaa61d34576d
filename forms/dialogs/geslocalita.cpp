/*
 * Lets the operator pick a row of LOCALITA and returns its name in stato::ricerca.CodiceRicerca.
 * The load opens the table to size CodTab; each change of that box then makes PopolaLocalita read
 * the matching rows into fixed-width lines, and conferma cuts the name back out of the selected
 * line. localita_ also tells whether the table could be opened: while it is null the list is not
 * filled and onActivate closes the form. modoLista_ decides whether Enter confirms or moves to the
 * next control.
 */
#include "forms/dialogs/geslocalita.h"

#include "common/fixed_width.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/key_handling.h"
#include "forms/dialogs/gestab.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"

#include <algorithm>

using namespace vk::ui;

namespace {

const QString kTabella = QStringLiteral("LOCALITA");
constexpr int kLarghezzaMassima = 70;
// Used both to build a line and to cut the name from it, so the two stay in step.
constexpr int kLarghezzaNome = 50;


QString colonna(const vk::db::Recordset& rs, const char* nome, int larghezza) {
    // A null column goes through TestoFisso as an empty text, with the same width as a filled one.
    const QVariant v = rs.field(QLatin1String(nome));
    return TestoFisso(v.isNull() ? QString() : v.toString(), larghezza);
}

}  // namespace

GesLocalita::GesLocalita() : Form(QStringLiteral("GesLocalita")) {
    setCaption(QStringLiteral("(PRANEL)            RICERCA LOCALITA'"));
    const ControlliRicerca controlli{Frame1, Lcod, CodTab, cmdRtSeleziona, cmdRtConferma, cmdRtUscita, Lista};
    DisponiRicerca(*this, controlli,
                   {9975, 6240, 9975, 1050, {120, 315, 800, 255}, {945, 180, 1215, 360}, 2745, 585, {45, 1080, 9870, 5100}});
    setTabOrder({&CodTab, &cmdRtSeleziona, &cmdRtConferma, &cmdRtUscita, &Lista});

    CodTab.onGotFocus = [this] {
        modoLista_ = false;
        SelezionaTesto(CodTab);
        PopolaLocalita();
        aggiornaSeleziona();
    };
    CodTab.onChange = [this] {
        // While onLoad is still sizing the box, a change must not start a query.
        if (caricamento_) return;
        PopolaLocalita();
        aggiornaSeleziona();
    };

    Lista.onGotFocus = [this] {
        // An empty list has nothing to select, so the focus goes back to the box and modoLista_
        // stays as it was.
        if (Lista.listCount() > 0) {
            modoLista_ = true;
            cmdRtSeleziona.setCaption(kPulsanteRicerca);
            Lista.setListIndex(0);
        } else {
            CodTab.setFocus();
        }
    };
    CollegaRicerca(controlli, modoLista_, &uscita_, [this] { conferma(); }, [this]() -> TextBox& { return CodTab; });
    // Assigned after CollegaRicerca, so the button runs esci whatever that call attached to it.
    cmdRtUscita.onClick = [this] { esci(); };
}

GesLocalita::~GesLocalita() { chiudiLocalita(); }

void GesLocalita::chiudiLocalita() {
    // Runs from both onUnload and the destructor; the second call finds a null pointer and does
    // nothing.
    if (localita_) localita_->close();
    localita_.reset();
}

void GesLocalita::onLoad() {
    setKeyPreview(true);
    ApriLocalita();
    // The form is not closed here: onActivate sees the null recordset, empties the result and
    // unloads.
    if (!localita_) return;
    stato::modifica.ControlloCampoSingolo = true;
    PosizionaForm(*this, nullptr, 0);
    caricamento_ = true;
    uscita_ = false;
    modoLista_ = false;
    stato::ricerca.RispostaElencoLungo = vk::vbNo;
    cmdRtSeleziona.setCaption(kPulsanteSeleziona);
    int w = 0;
    try {
        w = std::min(localita_->fieldSize(QStringLiteral("LocLocalita")), kLarghezzaMassima);
    } catch (const vk::db::DbError&) {
        // A table without the column lists nothing; the box takes any length.
    }
    stato::ricerca.LarghezzeRicerca[0] = int16_t(w);
    // Each character gets 120 twips, plus 120 for the box: a column of 50 gives 6120, and the
    // limit of 70 gives 8520.
    CodTab.move(CodTab.left(), CodTab.top(), w * 120 + 120, 360);
    CodTab.setMaxLength(w);
    caricamento_ = false;
}

void GesLocalita::onActivate() {
    if (!localita_) {
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        unload();
        return;
    }
    // The list gets the focus if the caller left a code or description and did not come from F4.
    // The two texts are cleared after this test, since clearing them first would make it fail each
    // time.
    if (!stato::ricerca.RicercaDaF4 && (!stato::ricerca.DescrizioneRicerca.isEmpty() || !stato::ricerca.CodiceRicerca.isEmpty())) Lista.setFocus();
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
}

// Not the common key handler: F2 and Enter only, and F2 not from the list.
void GesLocalita::onKeyDown(int& keyCode, int) {
    // keyCode is set to 0 for the keys handled here, so that they have no further effect. In the
    // list F2 is left alone and Enter confirms the line.
    if (!modoLista_) {
        if (keyCode == vbKeyF2) {
            keyCode = 0;
            esci();
        } else if (keyCode == vbKeyReturn) {
            keyCode = 0;
            InvioComeTab(vbKeyReturn, *this);
        }
    } else if (keyCode == vbKeyReturn) {
        keyCode = 0;
        conferma();
    }
}

void GesLocalita::onUnload(bool&) { chiudiLocalita(); }

void GesLocalita::ApriLocalita() {
    for (;;) {
        try {
            localita_ = stato::archivi.DbTabelle.openTable(kTabella);
            localita_->setIndex(QStringLiteral("primaria"));
            return;
        } catch (const vk::db::DbError& e) {
            // setIndex can fail after openTable has succeeded, so the recordset is dropped before
            // asking. If the operator gives up, the loop ends with localita_ null.
            localita_.reset();
            if (!RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA LOCALITA'"), e)) return;
        }
    }
}

void GesLocalita::PopolaLocalita() {
    if (!localita_) return;
    const QString testo = CodTab.text();
    Lista.clear();
    QStringList righe;
    // A query that will not open or breaks off is asked about, and read again
    // from its first row: never a part of the list, nor an empty one for it.
    const bool letta = RipetiSeRiprova(
        [&] {
            righe.clear();
            std::unique_ptr<vk::db::Recordset> query = ApriElencoLocalita(testo);
            int conta = 0;
            while (!query->eof()) {
                // When ContinuaElenco says no, the row just counted is left out, but those already
                // read still reach the list.
                if (!ContinuaElenco(++conta)) break;
                // The name fills positions 0 to 49 and the first dash stands at 50, which is why
                // LeggiRigaScelta can take the first 50 characters.
                righe << colonna(*query, "LocLocalita", kLarghezzaNome) + QLatin1Char('-') + colonna(*query, "LocCAP", 5) +
                             QLatin1Char('-') + colonna(*query, "LocRegione", 3) + QLatin1Char('-') +
                             colonna(*query, "LocProvincia", 2) + QLatin1Char('-') + colonna(*query, "LocPrefisso", 5);
                query->moveNext();
            }
            query->close();
        },
        [](const vk::db::DbError& e) { return RiprovaApertura(QStringLiteral("ERRORE IN APERTURA SQL - TABELLA ") + kTabella, e); });
    // The list was cleared before the query, so giving up leaves it empty rather than showing rows
    // for an earlier text.
    if (!letta) return;
    RiempiListaOrdinata(Lista, righe);
}

void GesLocalita::LeggiRigaScelta() {
    const QString riga = Lista.list(Lista.listIndex());
    if (Lista.listIndex() < 0 || riga.trimmed().isEmpty()) return;
    stato::esiti.EsitoRicerca.CodiceTrovato = riga.left(kLarghezzaNome).trimmed();
}

// With one line or none there is nothing to choose between, so the button is hidden.
void GesLocalita::aggiornaSeleziona() { cmdRtSeleziona.setVisible(Lista.listCount() > 1); }

void GesLocalita::conferma() {
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
    if (Lista.listCount() > 0) {
        // Confirming straight from the text box takes the first line, as no line need be selected
        // yet. With an empty list the result stays empty.
        if (Lista.listIndex() < 0) Lista.setListIndex(0);
        LeggiRigaScelta();
        stato::ricerca.CodiceRicerca = stato::esiti.EsitoRicerca.CodiceTrovato;
    }
    unload();
}

void GesLocalita::esci() {
    uscita_ = true;
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
    unload();
}
