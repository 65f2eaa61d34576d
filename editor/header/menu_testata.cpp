/*
 * Builds a hidden menu of reference archives, tables and printer choices on the header form, and
 * pops it up beside a button. Each entry pairs a control name and a title with an action, and a
 * shared helper turns the lists into submenus. The actions hand their parameters to the screens
 * largely through the shared stato fields, so those must be set before the screen is opened. The
 * menu has to be added to the form before it can be shown.
 */
#include "editor/header/menu_testata.h"

#include "print/abbinamento_stampante.h"
#include "reference/accounts/aggautorizzedi.h"
#include "reference/accounts/aggfido.h"
#include "reference/accounts/aggfiliali.h"
#include "reference/accounts/aggoperatori.h"
#include "reference/accounts/gescambi.h"
#include "reference/accounts/gesrese.h"
#include "reference/accounts/gestrib.h"
#include "reference/geography/aggaerop.h"
#include "reference/geography/aggcolli.h"
#include "reference/geography/aggdepos.h"
#include "reference/geography/aggnazioni.h"
#include "reference/geography/agguffici.h"
#include "reference/geography/agglocalita.h"
#include "reference/geography/aggprov.h"
#include "reference/tariff/gestaric.h"
#include "reference/tariff/menzioni.h"

#include "common/date_serial.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "print/stampanti.h"

#include <QDate>
#include <functional>

using vk::ui::Form;
using vk::ui::MenuItem;

namespace {

// Drops the code and description left by an earlier lookup, so that the screen opened next does
// not find them.
void azzeraRicerca() {
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
}

// The mode travels through shared state rather than as an argument, so it has to be set before the
// screen is called.
void chiamata(uint8_t modo) { stato::ricerca.ModoChiamata = modo; }

// Each screen not built yet has its own entry point here, to be replaced by
// the call of the screen when it lands.
void ApriGesCambi() { MostraGesCambi(); }
void ApriAggColli() { MostraAggColli(); }
void ApriAggFido() { MostraAggFido(); }
void ApriAggUffici() { MostraAggUffici(); }
void ApriAggAerop() { MostraAggAerop(); }
void ApriAggDepos() { MostraAggDepos(); }
void ApriMenzioni() { MostraMenzioni(); }
void ApriAggLocalita() { MostraAggLocalita(); }
void ApriAggProv() { MostraAggProv(); }
void ApriAggNazioni() { MostraAggNazioni(); }
void ApriAggAutorizzEDI() { MostraAggAutorizzEDI(); }
void ApriAggOperatori() { MostraAggOperatori(); }
void ApriAggFiliali() { MostraAggFiliali(); }
void ApriGesTaric() { MostraGesTaric(); }
void ApriGesRese() { MostraGesRese(); }
void ApriGesTrib() { MostraGesTrib(); }

// Module launches use mode 0. With conFlusso the flow type is passed after a leading space, so "X"
// becomes " X"; without it ParametriModulo is left as it stands.
void modulo(const QString& nome, bool conFlusso) {
    chiamata(0);
    if (conFlusso) stato::impostazioni.ParametriModulo = QLatin1Char(' ') + stato::impostazioni.TipoFlusso;
    AttivaModulo(nome);
}

// One menu entry. The title is read as UTF-8, which accented letters such as the one in "Località"
// need, and its "&" marks the access key.
struct Voce {
    const char* controllo;
    const char* titolo;
    std::function<void()> azione;
};

void generica(const char* tabella) { ApriTabellaGenerica(QString::fromLatin1(tabella)); }

}  // namespace


// RicercaTabella takes no arguments: the table name, the mode and the emptied search fields must
// all be in place before it runs.
void ApriTabellaGenerica(const QString& tabella) {
    stato::ricerca.TabellaCorrente = tabella;
    chiamata(71);
    azzeraRicerca();
    RicercaTabella();
}

void AggiungiMenuRiferimenti(Form& testata) {
    // The lists are local, but each action is copied into its menu item and captures nothing, so
    // the entries keep working after this function returns.
    const Voce archivi[] = {
        {"Mu_cmb", "&A) Valute e cambi", [] {
             chiamata(12);
             // The requested exchange date is set to today, as a serial number, before the screen
             // opens.
             stato::esiti.DataCambioRichiesto = SerialeDaData(QDate::currentDate());
             ApriGesCambi();
         }},
        {"Mu_dich", "&B) Modelli di Bolla", [] { modulo(QStringLiteral("Quintaro"), true); }},
        {"Mu_Colli", "&C) Tipi Colli", [] {
             chiamata(77);
             azzeraRicerca();
             ApriAggColli();
             // No field error of the header is left pending, whatever happened.
             stato::messaggi.CampoErrato = 0;
         }},
        {"Mu_Fidi", "&D) Conti di debito", [] { azzeraRicerca(); ApriAggFido(); }},
        {"Mu_uffic", "&E) Uffici di entrata", [] { chiamata(75); azzeraRicerca(); ApriAggUffici(); }},
        {"Mu_RegPS", "&F) Registri Proc.Sempl.", [] { modulo(QStringLiteral("Fermuto"), false); }},
        {"Mu_Porti", "&G) Porti/Aeroporti", [] { azzeraRicerca(); ApriAggAerop(); }},
        {"Mu_Dep", "&H) Depositi", [] { azzeraRicerca(); ApriAggDepos(); }},
        {"Mu_Menz", "&J) Menzioni", [] { chiamata(75); azzeraRicerca(); ApriMenzioni(); }},
        {"Mu_Local", "&L) Località", [] {
             chiamata(75);
             // Plain maintenance: no place is preset, none is handed back.
             stato::ricerca.CapScelto.clear();
             stato::ricerca.LocalitaScelta.clear();
             ApriAggLocalita();
         }},
        {"Mu_Provincie", "&M) Provincie", [] { chiamata(75); azzeraRicerca(); ApriAggProv(); }},
        {"Mu_naz", "&N) Nazioni", [] { chiamata(75); ApriAggNazioni(); }},
        {"Mu_CliOpe", "&O) Anagrafi", [] { modulo(QStringLiteral("Clienti"), true); }},
        {"Mu_autoriz", "&Q) Autorizzazioni EDI", [] { chiamata(72); azzeraRicerca(); ApriAggAutorizzEDI(); }},
        {"Mu_Oper", "&R) Operatori", [] { chiamata(75); azzeraRicerca(); ApriAggOperatori(); }},
        {"Mu_Filiali", "&S) Filiali", [] { chiamata(75); azzeraRicerca(); ApriAggFiliali(); }},
    };
    // Most entries differ only in the table name given to the generic screen; the tariff, Rese and
    // Tributi entries open screens of their own.
    const Voce tabelle[] = {
        {"Mu_Tdog", "&A) Dogane", [] { generica("DOGANE"); }},
        {"Mu_Ttar", "&B) Tariffa Doganale", [] {
             chiamata(74);
             azzeraRicerca();
             // Raised only around this call and lowered when it returns, so that a later opening
             // from elsewhere does not inherit it.
             stato::ricerca.RicercaDaF4 = true;
             ApriGesTaric();
             stato::ricerca.RicercaDaF4 = false;
         }},
        {"Mu_Tdich", "&C) Dichiarazioni", [] { generica("DICHIARAZIONI"); }},
        {"Mu_Tformu", "&D) Formulari", [] { generica("FORMULARI"); }},
        {"Mu_Ttransito", "&E) Tipi Transito", [] { generica("TIPITRANSITO"); }},
        {"Mu_Trese", "&F) Rese", [] { ApriGesRese(); }},
        {"Mu_Tregimi", "&G) Regimi", [] { generica("REGIMI"); }},
        {"Mu_Tmezzi", "&H) Tipo Mezzo", [] { generica("TIPIMEZZO"); }},
        {"Mu_Toperaz", "&L) Tipi Operazioni", [] { generica("TIPIOPERAZIONI"); }},
        {"Mu_Ttransaz", "&M) Transazioni", [] { generica("TRANSAZIONI"); }},
        {"Mu_Teson", "&N) Esoneri", [] { generica("ESONERI"); }},
        {"Mu_Tprefe", "&P) Preferenze", [] { generica("PREFERENZE"); }},
        {"Mu_Ttribu", "&Q) Tributi", [] { ApriGesTrib(); }},
        {"Mu_Tpagam", "&R) Tipi Pagamento", [] { generica("TIPIPAGAMENTO"); }},
    };
    const Voce stampanti[] = {
        {"Mu_stmp", "&Seleziona Stampante", [] {
             // Title and mode are read from shared state, so both come before the choice of
             // printer.
             stato::stampa.TitoloStampa = QStringLiteral("STAMPANTI");
             chiamata(83);
             SceltaStampante();
         }},
        {"Mu_abbprt", "&Abbina Stampanti", [] {
             chiamata(85);
             // The association form reads its table afresh.
             stato::archivi.RsStampantiAperto = false;
             Stampanti f;
             // The form is a local object; the modal call holds this action until it closes, which
             // keeps the form alive for as long as it is shown.
             f.showModal();
         }},
    };
    // All groups hang from this one entry, and its name is what MostraMenuRiferimenti looks up, so
    // the two must stay the same.
    MenuItem& base = testata.addMenu(QStringLiteral("mubase"), QStringLiteral("BASE"));
    // Taking voci as a generic reference keeps the array's length in its type, so lists of
    // different sizes can share the same loop. The group is created first because its items need
    // it as their parent.
    auto gruppo = [&](const char* nome, const char* titolo, const auto& voci) {
        MenuItem& m = testata.addMenu(QString::fromLatin1(nome), QString::fromUtf8(titolo), &base);
        for (const Voce& v : voci) {
            MenuItem& item = testata.addMenu(QString::fromLatin1(v.controllo), QString::fromUtf8(v.titolo), &m);
            item.onClick = v.azione;
        }
    };
    gruppo("Mu_Archivi", "&Archivi", archivi);
    gruppo("Mu_tabelle", "&Tabelle", tabelle);
    gruppo("Mu_stampanti", "&Stampanti", stampanti);
    // Hidden so that it does not appear in the form's menu bar; it is opened only as a pop-up.
    base.setVisible(false);
}

// Right alignment makes the given x the menu's right edge. A button at left 5000, top 300, 1200
// wide and 400 high puts that edge at 6200 and the menu's top at 700, just under the button. If
// the menu was never added, nothing happens.
void MostraMenuRiferimenti(Form& testata, const vk::ui::Control& pulsante) {
    if (auto* base = testata.find<MenuItem>(QStringLiteral("mubase")))
        testata.popupMenu(*base, vk::ui::vbPopupMenuRightAlign, pulsante.left() + pulsante.width(),
                          pulsante.top() + pulsante.height());
}
