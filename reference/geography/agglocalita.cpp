#include "reference/geography/agglocalita.h"

#include "forms/dialogs/geslocalita.h"
#include "forms/dialogs/key_handling.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

using namespace vk::ui;

namespace {

constexpr int kCap = 1, kProvincia = 2, kPrefisso = 3;

std::vector<VoceCombo> vociRegioni() {
    std::vector<VoceCombo> voci;
    for (const Regione& r : Regioni()) voci.push_back({.testo = QLatin1String(r.nome), .valore = QLatin1String(r.codice)});
    return voci;
}

DescrizioneTabella descrizioneLocalita() {
    using vk::fields::KeyClass;
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("AggLocalita"),
        .tabella = QStringLiteral("LOCALITA"),
        .colonnaChiave = QStringLiteral("LocLocalita"),
        .larghezzaCampoChiave = 5760,
        .campi = {{.numero = kCap, .colonna = QStringLiteral("LocCAP"), .etichetta = QStringLiteral("C.A.P."),
                   .classe = KeyClass::Digits, .cella = {.colonna = 1, .riga = 1}, .larghezza = 840},
                  {.numero = kProvincia, .colonna = QStringLiteral("LocProvincia"), .etichetta = QStringLiteral("Provincia"),
                   .cella = {.colonna = 1, .riga = 2}, .larghezza = 480,
                   .tabellaRicerca = QStringLiteral("PROVINCIE"), .descrizioneAccanto = QStringLiteral("DesProv"),
                   .erroreCodice = QStringLiteral("PROVINCIA INESISTENTE"), .codiceObbligatorio = true},
                  {.numero = kPrefisso, .colonna = QStringLiteral("LocPrefisso"), .etichetta = QStringLiteral("Prefisso telefonico"),
                   .classe = KeyClass::Digits, .cella = {.colonna = 1, .riga = 3}, .larghezza = 840}},
        .campoSecondaChiave = kCap,
        // The first place in key order whose name begins with the text typed, at its lowest postcode.
        .ricercaPerPrefisso = true,
        .titoloIniziale = QStringLiteral("VARIAZIONE LOCALITA' ITALIANE"),
        .titoloConsulta = QStringLiteral("GESTIONE DELLE LOCALITA' ITALIANE"),
        .titoloInserimento = QStringLiteral("INSERIMENTO LOCALITA' ITALIANE"),
        .titoloVariazione = QStringLiteral("VARIAZIONE LOCALITA'"),
        .codiceVuoto = QStringLiteral("INDICARE UNA LOCALITA'"),
        .domandaInserimento = QStringLiteral("LOCALITA' INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA LOCALITA'"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA LOCALITA'"),
        .contestoAggiornamento = QStringLiteral("LOCALITA' "),
        .contestoConChiave = true,
        // A table that cannot be opened leaves the caller's error index as it was.
        .segnalaTabellaChiusa = false,
        // The region list: a blank line (stored as empty text), then the twenty by name, stored by code.
        .combo = {{.etichetta = QStringLiteral("Regione"), .nomeEtichetta = QStringLiteral("Ldesc"), .indiceEtichetta = 3,
                   .colonna = QStringLiteral("LocRegione"), .voci = vociRegioni(), .primaVoceVuota = true,
                   .cella = {.colonna = 1, .riga = 0}, .larghezza = 3000, .tabDopoCampo = 0,
                   // On the place and the region Enter moves on as Tab; Up and Down are
                   // the list's own there, and do nothing on the place.
                   .tastiDellaChiave = true}},
        // Opened with a preset place or postcode, CONFERMA hands the three back
        // and closes; left without it, three empty texts.
        .consegna = {.valori = {{.destinazione = &stato::ricerca.LocalitaScelta, .campo = 0},
                                {.destinazione = &stato::ricerca.CapScelto, .campo = kCap},
                                {.destinazione = &stato::ricerca.ProvinciaScelta, .campo = kProvincia, .preimposta = false}},
                     .preimpostaDalChiamante = true,
                     .chiudeSePreimpostato = true,
                     .vuotaSenzaConferma = true},
        .griglia = {.colonna = 1700},
        .larghezza = 7440,
        .altezza = 3450,
    };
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
    Lcod.setCaption(QStringLiteral("Località"));
    const int x = Combo1.left() + Combo1.width() + 120;
    Muoviti1.move(x, Combo1.top(), 600, 360);
    Annulla.move(x + 660, Combo1.top(), 1275, 360);
    Muoviti0.move(x + 1995, Combo1.top(), 600, 360);
    disponiPulsanti();
}

QString AggLocalita::controllaCampo(int campo) {
    if (campo == kCap && Btxt(kCap).text().trimmed().size() < 5) return QStringLiteral("C.A.P. FORMALMENTE ERRATO O NON INDICATO");
    return QString();
}

void AggLocalita::mostraAltri(vk::db::Recordset& rs) {
    if (rs.field(QStringLiteral("LocPrefisso")).isNull()) Btxt(kPrefisso).setText(stato::impostazioni.Spazio);
}

void AggLocalita::chiaveLasciata(const QString& chiave) { stato::ricerca.LocalitaScelta = chiave; }

void AggLocalita::ricercaChiave() {
    senzaControlli([this] {
        GesLocalita ricerca;
        ricerca.load();
        ricerca.CodTab.setText(Cod1.text());
        ricerca.showModal();
    });
    const QString scelta = stato::ricerca.CodiceRicerca;
    if (scelta.trimmed().isEmpty()) return;
    // The place chosen is looked up as if typed when the key field is left.
    Cod1.setText(scelta);
    stato::ricerca.LocalitaScelta = scelta;
    Btxt(kCap).setFocus();
}

bool AggLocalita::ricercaCampo(int campo) {
    // F4 on the postcode or the prefix opens nothing.
    stato::ricerca.CodiceRicerca.clear();
    stato::ricerca.DescrizioneRicerca.clear();
    return true;
}

void MostraAggLocalita() { MostraManutenzione<AggLocalita>(); }

void InstallaAggLocalita() { stato::schermi.MostraLocalita = [] { MostraAggLocalita(); }; }
