#include "reference/geography/agglocalita.h"

#include "common/dialogs/geslocalita.h"
#include "common/dialogs/gestab.h"
#include "common/dialogs/key_handling.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

#include <algorithm>

using namespace vk::ui;

namespace {

constexpr int kCap = 1, kProvincia = 2, kPrefisso = 3;
const QString kProvince = QStringLiteral("PROVINCIE");

DescrizioneTabella descrizioneLocalita() {
    using vk::fields::KeyClass;
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("AggLocalita");
    d.tabella = QStringLiteral("LOCALITA");
    d.colonnaChiave = QStringLiteral("LocLocalita");
    d.larghezzaChiave = 50;
    d.campi = {{kCap, QStringLiteral("LocCAP"), QStringLiteral("C.A.P."), 5, KeyClass::Digits},
               {kProvincia, QStringLiteral("LocProvincia"), QStringLiteral("Provincia"), 2, KeyClass::Upper, true, true, false, true},
               {kPrefisso, QStringLiteral("LocPrefisso"), QStringLiteral("Prefisso telefonico"), 5, KeyClass::Digits}};
    d.campoSecondaChiave = kCap;
    d.titoloIniziale = QStringLiteral("VARIAZIONE LOCALITA' ITALIANE");
    d.titoloConsulta = QStringLiteral("GESTIONE DELLE LOCALITA' ITALIANE");
    d.titoloInserimento = QStringLiteral("INSERIMENTO LOCALITA' ITALIANE");
    d.titoloVariazione = QStringLiteral("VARIAZIONE LOCALITA'");
    d.codiceVuoto = QStringLiteral("INDICARE UNA LOCALITA'");
    d.domandaInserimento = QStringLiteral("LOCALITA' INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA LOCALITA'");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA LOCALITA'");
    d.contestoAggiornamento = QStringLiteral("LOCALITA' ");
    d.contestoConChiave = true;
    d.vuotoComeSpazio = true;
    d.larghezza = 7440;
    d.altezza = 3450;
    return d;
}

}  // namespace

const std::array<Regione, 20>& Regioni() {
    // The table's own order (LIGURIA before LAZIO), which the list keeps.
    static const std::array<Regione, 20> regioni{{{"ABR", "ABRUZZO"},
                                                  {"BAS", "BASILICATA"},
                                                  {"CAL", "CALABRIA"},
                                                  {"CAM", "CAMPANIA"},
                                                  {"EMI", "EMILIA ROMAGNA"},
                                                  {"FRI", "FRIULI - VENEZIA GIULIA"},
                                                  {"LIG", "LIGURIA"},
                                                  {"LAZ", "LAZIO"},
                                                  {"LOM", "LOMBARDIA"},
                                                  {"MAR", "MARCHE"},
                                                  {"MOL", "MOLISE"},
                                                  {"PIE", "PIEMONTE"},
                                                  {"PUG", "PUGLIA"},
                                                  {"SAR", "SARDEGNA"},
                                                  {"SIC", "SICILIA"},
                                                  {"TOS", "TOSCANA"},
                                                  {"TRE", "TRENTO"},
                                                  {"UMB", "UMBRIA"},
                                                  {"VAL", "VALLE D'AOSTA"},
                                                  {"VEN", "VENETO"}}};
    return regioni;
}

QString ConvertiRegione(int modo, const QString& testo) {
    const QString cercato = testo.trimmed();
    for (const Regione& r : Regioni()) {
        const QString codice = QLatin1String(r.codice), nome = QLatin1String(r.nome);
        if (modo == 1 && codice == cercato) return nome;
        if (modo == 2 && nome == cercato) return codice;
    }
    return QString();
}

AggLocalita::AggLocalita() : ManutenzioneTabella(descrizioneLocalita()) {
    // The place is long: the key row holds the place alone, the browse
    // buttons and ANNULLA stand on the region's row.
    const int xCampo = 1500, riga = 450;
    Lcod.setCaption(QStringLiteral("Località"));
    Cod1.move(xCampo, 120, 5760, 360);
    const int yRegione = 120 + riga;
    Lregione.setCaption(QStringLiteral("Regione"));
    Lregione.move(120, yRegione + 45, 1300, 255);
    Combo1.setStyle(vbComboDropdownList);
    Combo1.setFont(fixedFont());
    Combo1.move(xCampo, yRegione, 3000, 360);
    Combo1.addItem(stato::impostazioni.Spazio);
    for (const Regione& r : Regioni()) Combo1.addItem(QLatin1String(r.nome));
    Muoviti1.move(4620, yRegione, 600, 360);
    Annulla.move(5280, yRegione, 1275, 360);
    Muoviti0.move(6615, yRegione, 600, 360);
    int y = yRegione + riga;
    for (int campo : {kCap, kProvincia, kPrefisso}) {
        if (Label* l = find<Label>(QStringLiteral("Ldesc"), campo - 1)) l->move(120, y + 45, 1300, 255);
        Btxt(campo).move(xCampo, y, campo == kProvincia ? 480 : 840, 360);
        y += riga;
    }
    DesProv.setBackColor(rgb(255, 255, 255));
    DesProv.setOpaque(true);
    DesProv.setEnabled(false);
    DesProv.setFont(fixedFont(9.75, true));
    DesProv.move(2100, Btxt(kProvincia).top(), 3000, 360);
    y += 120;
    Conferma.move(xCampo, y, 1275, 375);
    Elimina.move(xCampo + 1395, y, 1275, 375);
    Uscita.move(xCampo + 2790, y, 1275, 375);
    StatusBar1.move(0, y + 480, 7440, 300);
    resize(7440, std::max(3450, y + 1200));

    ordinaTab({}, {&Combo1});
    Combo1.onGotFocus = [this] { entraAltroControllo(); };
}

void AggLocalita::onLoad() {
    // A table that cannot be opened leaves the caller's error index as it was.
    const int16_t errato = stato::messaggi.CampoErrato;
    consegnato_ = false;
    preimpostato_ = !stato::ricerca.LocalitaScelta.isEmpty() || !stato::ricerca.CapScelto.isEmpty();
    ManutenzioneTabella::onLoad();
    if (!tabellaAperta()) stato::messaggi.CampoErrato = errato;
}

void AggLocalita::onUnload(bool& cancel) {
    // Left without CONFERMA: nothing is handed back. A form whose table did
    // not open leaves the caller's values alone.
    if (tabellaAperta() && !consegnato_) {
        stato::ricerca.CapScelto.clear();
        stato::ricerca.LocalitaScelta.clear();
        stato::ricerca.ProvinciaScelta.clear();
    }
    ManutenzioneTabella::onUnload(cancel);
}

void AggLocalita::onKeyDown(int& keyCode, int shift) {
    // On the place and the region Enter moves on as Tab; Up and Down are the
    // list's own there, and do nothing on the place.
    Control* attivo = activeControl();
    if (attivo == &Cod1 || attivo == &Combo1) {
        if (keyCode == vbKeyReturn) {
            keyCode = 0;
            stato::messaggi.CampoErrato = 0;
            InvioComeTab(vbKeyReturn, *this);
            return;
        }
        if (keyCode == vbKeyUp || keyCode == vbKeyDown) {
            if (attivo == &Cod1) keyCode = 0;
            return;
        }
    }
    ManutenzioneTabella::onKeyDown(keyCode, shift);
}

void AggLocalita::onKeyPress(int& keyAscii) {
    if (activeControl() == &Combo1) {
        Maiuscolo(keyAscii);
        return;
    }
    ManutenzioneTabella::onKeyPress(keyAscii);
}

QString AggLocalita::controllaCampo(int campo) {
    switch (campo) {
    case kCap:
        if (Btxt(kCap).text().trimmed().size() < 5) return QStringLiteral("C.A.P. FORMALMENTE ERRATO O NON INDICATO");
        return QString();
    case kProvincia:
        stato::ricerca.TabellaCorrente = kProvince;
        stato::ricerca.CodiceRicerca = Btxt(kProvincia).text();
        if (VerificaCodiceTabella(1)) return QStringLiteral("PROVINCIA INESISTENTE");
        DesProv.setCaption(stato::esiti.EsitoRicerca.DescrizioneTrovata);
        return QString();
    default: return QString();
    }
}

void AggLocalita::pulisciAltri() {
    // The caller's preset comes back each time the fields are cleared.
    if (!stato::ricerca.CapScelto.trimmed().isEmpty()) Btxt(kCap).setText(stato::ricerca.CapScelto);
    if (!stato::ricerca.LocalitaScelta.trimmed().isEmpty()) Cod1.setText(stato::ricerca.LocalitaScelta);
    Combo1.setListIndex(0);
    DesProv.setCaption(QString());
}

void AggLocalita::mostraAltri(vk::db::Recordset& rs) {
    // A code that names none of the regions shows the blank entry.
    const int riga = Combo1.findLine(ConvertiRegione(1, rs.field(QStringLiteral("LocRegione")).toString()));
    Combo1.setListIndex(riga > 0 ? riga : 0);
    stato::ricerca.TabellaCorrente = kProvince;
    stato::ricerca.CodiceRicerca = Btxt(kProvincia).text();
    if (!VerificaCodiceTabella(0)) DesProv.setCaption(stato::esiti.EsitoRicerca.DescrizioneTrovata);
    if (rs.field(QStringLiteral("LocPrefisso")).isNull()) Btxt(kPrefisso).setText(stato::impostazioni.Spazio);
}

void AggLocalita::scriviAltri(vk::db::Recordset& rs) {
    // The blank entry is stored as empty text.
    rs.setField(QStringLiteral("LocRegione"), ConvertiRegione(2, Combo1.text()));
}

void AggLocalita::chiaveLasciata(const QString& chiave) { stato::ricerca.LocalitaScelta = chiave; }

bool AggLocalita::trovaChiave(vk::db::Recordset& rs, const QString& chiave) {
    // The first place in key order whose name begins with the text typed
    // (letter case included), at its lowest postcode.
    rs.seek(QStringLiteral(">="), {chiave, QString()});
    if (rs.noMatch() || rs.eof()) return false;
    return rs.field(QStringLiteral("LocLocalita")).toString().left(int(chiave.size())) == chiave;
}

void AggLocalita::ricercaChiave() {
    {
        GesLocalita ricerca;
        ricerca.load();
        ricerca.CodTab.setText(Cod1.text());
        ricerca.showModal();
    }
    saltaControlli_ = false;
    const QString scelta = stato::ricerca.CodiceRicerca;
    if (scelta.trimmed().isEmpty()) return;
    // The place chosen is looked up as if typed when the key field is left.
    Cod1.setText(scelta);
    stato::ricerca.LocalitaScelta = scelta;
    Btxt(kCap).setFocus();
}

bool AggLocalita::ricercaCampo(int campo) {
    saltaControlli_ = true;
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
    if (campo == kProvincia) {
        stato::ricerca.TabellaCorrente = kProvince;
        stato::ricerca.CodiceRicerca = Btxt(kProvincia).text().trimmed();
        RicercaTabella();
        if (!stato::ricerca.CodiceRicerca.trimmed().isEmpty()) {
            Btxt(kProvincia).setText(stato::ricerca.CodiceRicerca);
            DesProv.setCaption(stato::ricerca.DescrizioneRicerca);
        }
    }
    saltaControlli_ = false;
    return true;
}

void AggLocalita::dopoConferma() {
    stato::ricerca.CapScelto = Btxt(kCap).text();
    stato::ricerca.LocalitaScelta = Cod1.text();
    stato::ricerca.ProvinciaScelta = Btxt(kProvincia).text();
    if (preimpostato_) {
        consegnato_ = true;
        pulsantePremuto_ = true;
        unload();
        return;
    }
    stato::ricerca.CapScelto.clear();
    stato::ricerca.LocalitaScelta.clear();
    finale();
}

void MostraAggLocalita() { MostraManutenzione<AggLocalita>(); }
