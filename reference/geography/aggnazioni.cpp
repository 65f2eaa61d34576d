#include "reference/geography/aggnazioni.h"

#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "common/stato.h"
#include "data/cambi_doganali.h"
#include "data/elenco_valute.h"
#include "data/stato_dati.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

#include <algorithm>

using namespace vk::ui;

namespace {

constexpr int kValuta = 3, kStatoSigla = 4, kUltimo = 5;

DescrizioneTabella descrizioneNazioni() {
    // Every field is stored as typed (the store trims on the right only).
    const auto campo = [](int numero, const char* colonna, const char* etichetta) {
        return CampoManutenzione{.numero = numero, .colonna = QLatin1String(colonna), .etichetta = QLatin1String(etichetta),
                                 .taglia = false};
    };
    CampoManutenzione valuta = campo(kValuta, "ValutaCod", "Cod. moneta per gestione Cambi");
    valuta.ricerca = true;
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("AggNazioni"),
        .tabella = QStringLiteral("NAZIONI"),
        .campi = {campo(1, "Descrizione", "Descrizione"), campo(2, "CodiceISO", "Cod. ISO"), valuta,
                  campo(kStatoSigla, "StatoSigla", "Sigla stato"), campo(kUltimo, "MonetaSigla", "Sigla moneta")},
        .ricercaPerPrefisso = true,
        .titoloIniziale = QStringLiteral("VARIAZIONE NAZIONI"),
        .titoloConsulta = QStringLiteral("GESTIONE DELLE NAZIONI"),
        .titoloInserimento = QStringLiteral("INSERIMENTO NAZIONI"),
        .titoloVariazione = QStringLiteral("VARIAZIONE NAZIONI"),
        .codiceVuoto = QStringLiteral("INDICARE UNA NAZIONE"),
        .domandaInserimento = QStringLiteral("NAZIONE INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA NAZIONE"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA NAZIONI"),
        .contestoAggiornamento = QStringLiteral("NAZIONE "),
        .contestoConChiave = true,
        .doppioClicChiave = false,
        // The document: a code of DOCUMENTI after a blank line, or one typed.
        .combo = {{.etichetta = QStringLiteral("Documento"), .colonna = QStringLiteral("Documento"),
                   .tabellaVoci = QStringLiteral("DOCUMENTI"), .primaVoceVuota = true, .modificabile = true,
                   .cella = {.colonna = 1, .riga = 5}, .larghezza = 1200,
                   // On the key and the document Enter moves on as Tab does.
                   .tastiDellaChiave = true}},
        .griglia = {.colonna = 2000},
        .larghezza = 7000,
        .altezza = 4200,
    };
}

}  // namespace

AggNazioni::AggNazioni() : ManutenzioneTabella(descrizioneNazioni()) {
    auto& etichetta = *find<Label>(QStringLiteral("Ldesc"), kValuta - 1);
    etichetta.setWordWrap(true);
    etichetta.move(etichetta.left(), Btxt(kValuta).top() - 60, etichetta.width(), 420);
    // The currency list: drawn over the lower fields while it is in use.
    List1.setFont(fixedFont(11.25));
    List1.move(Btxt(kValuta).left(), Btxt(kStatoSigla).top(), 4200, 1800);
    // It keeps its highlighted line from one use to the next; leaving it takes that line.
    List1.onGotFocus = [] {};
    List1.onLostFocus = [this] { prendiValuta(); };
    List1.onDblClick = [this] { Btxt(kStatoSigla).setFocus(); };
}

void AggNazioni::onLoad() {
    ManutenzioneTabella::onLoad();
    if (!tabellaAperta()) return;
    // The currencies known when the form opens.
    List1.clear();
    try {
        // By currency code, whatever the rates' own list order.
        std::vector<ValutaElencata> valute = ElencoValute();
        std::stable_sort(valute.begin(), valute.end(),
                         [](const ValutaElencata& a, const ValutaElencata& b) { return a.codice < b.codice; });
        QStringList righe;
        for (const ValutaElencata& v : valute)
            righe << v.codice.leftJustified(3, QLatin1Char(' '), true) + QLatin1Char('-') + v.descrizione;
        List1.addItems(righe);
    } catch (const vk::db::DbError&) {
        // A list that cannot be read stays empty; the countries are kept all the same.
    }
}

void AggNazioni::onActivate() {
    ManutenzioneTabella::onActivate();
    if (tabellaAperta()) prendiChiave();
}

void AggNazioni::prendiChiave() {
    if (stato::ricerca.CodiceRicerca.trimmed().isEmpty() || !Cod1.enabled()) return;
    Cod1.setText(stato::ricerca.CodiceRicerca);
    stato::ricerca.CodiceRicerca.clear();
    // Leaving the key field runs the key check: the country, or the insert question.
    riprendiControlli();
    if (!Cod1.hasFocus()) Cod1.setFocus();
    Btxt(1).setFocus();
}

void AggNazioni::prendiValuta() {
    if (List1.listIndex() >= 0) Btxt(kValuta).setText(List1.list(List1.listIndex()).left(3));
    List1.setVisible(false);
    riprendiControlli();
}

bool AggNazioni::tastoProprio(int& keyCode, int) {
    if (!List1.visible()) return false;
    // The list's own keys; Enter takes the line and moves on, F2 leaves it.
    if (keyCode == vbKeyReturn) {
        keyCode = 0;
        Btxt(kStatoSigla).setFocus();
    } else if (keyCode == vbKeyF2) {
        keyCode = 0;
        Btxt(kValuta).setFocus();
    }
    return true;
}

void AggNazioni::mostraAltri(vk::db::Recordset&) {
    // A null or blank code or sign shows as one blank.
    for (int i = 2; i <= kUltimo; ++i)
        if (Btxt(i).text().isEmpty()) Btxt(i).setText(stato::impostazioni.Spazio);
}

void AggNazioni::scriviAltri(vk::db::Recordset&) {
    // A currency the list does not hold yet joins it, with the country; a
    // refused row rolls the country back with it.
    AggiungiValutaElencata(Btxt(kValuta).text(), Cod1.text());
}

void AggNazioni::chiaveLasciata(const QString&) {
    // The key stays the screen's own: CodiceRicerca is a start key here.
}

void AggNazioni::ricercaChiave() {
    stato::ricerca.CodiceRicerca = Cod1.text().trimmed().toUpper();
    stato::ricerca.TabellaCorrente = descrizione().tabella;
    senzaControlli([] { RicercaTabella(); });
    // The country chosen is shown at once, whether the form's activation
    // took it already or not; left without a choice the name is emptied.
    if (Cod1.enabled()) Btxt(1).setText(stato::ricerca.DescrizioneRicerca);
    prendiChiave();
}

bool AggNazioni::ricercaCampo(int campo) {
    if (campo != kValuta) return true;  // no other field has a look-up
    // The currency list is in use: the field left for it is not checked.
    sospendiControlli();
    List1.setVisible(true);
    List1.setFocus();
    return true;
}

void MostraAggNazioni() { MostraManutenzione<AggNazioni>(); }

void InstallaAggNazioni() { stato::schermi.MostraNazioni = [] { MostraAggNazioni(); }; }
