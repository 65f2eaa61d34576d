/*
 * Maintains the TRIBUTI rows through a description handed to ManutenzioneTabella, and handles by
 * hand what that leaves out. The customs code, field 2, has no column in the description, so
 * mostraAltri reads it from Tributo and scriviAltri writes it back, while controllaCampo fills and
 * checks it. The type list can hold one extra entry for a stored type it does not know;
 * mostraAltri adds it, and both mostraAltri and pulisciAltri remove an earlier one.
 */
#include "reference/accounts/gestrib.h"

#include "common/null_values.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"
#include "forms/dialogs/errori_dati.h"

namespace {

// The types of tax; the code stored is the entry's last character.
const char* const kTipi[] = {" Dazio                D", " IVA                  I", "Int.Pag.Diff. (150)   1",
                             "Int.Pag.Diff. (152)   2", "Int. di Mora  (156)   3", "Int.Comp.Dazi (142)   4",
                             "Staz. Sperim.         S"};
// Entries 0 to 7 are fixed and an added one sits at 8. This must grow with kTipi, or the last
// fixed entry would be removed as if it were the added one.
constexpr int kVociTipo = 8;  // the blank entry and the seven above

// The index picks the control, its caption and its column: base(4, ...) is cmbBasi 4 on MkBase4.
// The value is the entry's first character, N or S.
Combo base(int i, const char* etichetta, int riga) {
    return Combo{.nome = QStringLiteral("cmbBasi"),
                 .indice = i,
                 .etichetta = QString::fromLatin1(etichetta),
                 .nomeEtichetta = QStringLiteral("LBasi"),
                 .indiceEtichetta = i,
                 .colonna = QStringLiteral("MkBase%1").arg(i),
                 .voci = {{.testo = QStringLiteral("NO")}, {.testo = QStringLiteral("SI")}},
                 .modificabile = true,
                 .valore = ValoreCombo::PrimoCarattere,
                 .maiuscolo = false,
                 .cella = {.colonna = 3, .riga = riga},
                 .riquadro = QStringLiteral("Frame1"),
                 .larghezza = 900,
                 // The bases come last, after the browse buttons.
                 .tabDopoCampo = kTabDopoPulsanti};
}

DescrizioneTabella descrizioneTributi() {
    std::vector<VoceCombo> tipi;
    for (const char* t : kTipi) tipi.push_back({.testo = QString::fromLatin1(t)});
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("GesTrib"),
        .tabella = QStringLiteral("TRIBUTI"),
        .campi = {{.numero = 1, .colonna = QStringLiteral("Descrizione"), .classe = vk::fields::KeyClass::AsTyped,
                   .taglia = false, .cella = {.colonna = 0, .riga = 0}, .larghezza = 11200},
                  {.numero = 2, .etichetta = QStringLiteral("Codice Doganale"), .lunghezza = 80,
                   .classe = vk::fields::KeyClass::AsTyped, .taglia = false, .ricerca = true, .cella = {.colonna = 1, .riga = 1},
                   .larghezza = 900, .tabellaRicerca = QStringLiteral("TRIBUTI")}},
        .titoloIniziale = QStringLiteral("VARIAZIONE TRIBUTI"),
        .titoloConsulta = QStringLiteral("GESTIONE DEI TRIBUTI"),
        .titoloInserimento = QStringLiteral("INSERIMENTO CODICE TRIBUTO"),
        .titoloVariazione = QStringLiteral("VARIAZIONE TRIBUTO"),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE TRIBUTO"),
        .domandaInserimento = QStringLiteral("CODICE TRIBUTO INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL TRIBUTO"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA TRIBUTO"),
        .contestoAggiornamento = QStringLiteral("TABELLA TRIBUTI"),
        .schemaTab = true,
        // Up and Down go from one data field to the other; Enter moves on as Tab does.
        .frecce = FrecceCampi::TraCampi,
        .doppioClicChiave = false,
        .riquadri = {{.nome = QStringLiteral("Frame1"), .didascalia = QStringLiteral("Concorrente alle varie basi"),
                      .cella = {.colonna = 3, .riga = 1, .colonne = 4, .righe = 6}}},
        .combo = {{.nome = QStringLiteral("cmbTipo"), .etichetta = QStringLiteral("Tipo"), .colonna = QStringLiteral("tipo"),
                   .voci = tipi, .primaVoceVuota = true, .valore = ValoreCombo::UltimoCarattere, .maiuscolo = false,
                   .cella = {.colonna = 1, .riga = 2}, .larghezza = 2900, .tabDopoCampo = 2},
                  {.nome = QStringLiteral("cmbSegno"), .etichetta = QStringLiteral("Segno"), .colonna = QStringLiteral("Segno"),
                   .voci = {{.testo = QStringLiteral("+")}, {.testo = QStringLiteral("-")}}, .modificabile = true,
                   .valore = ValoreCombo::PrimoCarattere, .maiuscolo = false, .cella = {.colonna = 1, .riga = 3}, .larghezza = 700,
                   .tabDopoCampo = 2},
                  base(0, "IVA (405)   ", 0), base(4, "Interessi sui Dazi (142)", 4), base(1, "Interessi pag. diff. (150)", 1),
                  base(2, "Interessi pag. diff. Sicila (152)", 2), base(3, "Interessi di mora   (156)", 3)},
        .griglia = {.colonna = 1600},
        .larghezza = 11600,
    };
}

// The mode is told from the title alone, so the insertion title must stay different from the other
// titles of the description.
bool inserimento(const ManutenzioneTabella& f) { return f.caption() == f.descrizione().titoloInserimento; }

}  // namespace

GesTrib::GesTrib() : ManutenzioneTabella(descrizioneTributi()) {
    // The base captions are long: they take the frame's first three columns.
    for (int i = 0; i < 5; ++i) {
        auto* l = find<vk::ui::Label>(QStringLiteral("LBasi"), i);
        const vk::ui::ComboBox& c = cmbBasi(i);
        // The caption starts at 90 and ends 60 short of the box: 90 + c.left() - 150.
        if (l) l->move(90, c.top() + 45, c.left() - 150, 255);
    }
    Btxt(2).setFont(vk::ui::fixedFont(9.75, true));
}

// An empty result accepts the field; any other text is the reason for refusing it. Only the
// customs code is checked here.
QString GesTrib::controllaCampo(int campo) {
    if (campo != 2) return QString();
    // A blank becomes the row's own code before the checks, in insertion as well as in a change.
    if (Btxt(2).text().trimmed().isEmpty()) Btxt(2).setText(Cod1.text());
    // A new tax code may take any customs code; a changed one must name a code of the table.
    if (inserimento(*this)) return QString();
    stato::ricerca.CodiceRicerca = Btxt(2).text();
    const auto tributo = verificaCodice(QStringLiteral("TRIBUTI"), Btxt(2).text(), true);
    // Only a result marked rifiutato refuses the code; an empty result passes.
    return tributo && tributo->rifiutato ? QStringLiteral("TRIBUTO NON INDICATO O INESISTENTE") : QString();
}

void GesTrib::pulisciAltri() {
    // An entry added for a stored type the list does not know goes with the row.
    while (cmbTipo.listCount() > kVociTipo) cmbTipo.removeItem(cmbTipo.listCount() - 1);
    // Entry 0 is the blank one, so a cleared form keeps no type from the row before.
    cmbTipo.setListIndex(0);
}

void GesTrib::mostraAltri(vk::db::Recordset& rs) {
    Btxt(2).setText(NullStringa(rs.field(QStringLiteral("Tributo"))));
    // A type the list does not know is shown as it is, and written back unchanged.
    const QString tipo = NullStringa(rs.field(QStringLiteral("tipo"))).left(1);
    while (cmbTipo.listCount() > kVociTipo) cmbTipo.removeItem(cmbTipo.listCount() - 1);
    for (int r = 0; r < kVociTipo; ++r)
        if (cmbTipo.list(r).right(1) == tipo) {
            cmbTipo.setListIndex(r);
            return;
        }
    // The type goes last because the combo takes its value from the last character, so an unknown
    // X comes back as X. Padding to 22 puts it in the 23rd place, where the entries of kTipi have
    // theirs.
    cmbTipo.addItem(QStringLiteral("Tipo non previsto").leftJustified(22, QLatin1Char(' ')) + tipo);
    // The trimming before the search left entries 0 to 7, so the new one is at kVociTipo.
    cmbTipo.setListIndex(kVociTipo);
}

void GesTrib::scriviAltri(vk::db::Recordset& rs) {
    const QString tributo = Btxt(2).text();
    // A blank is replaced here too, so Tributo does not depend on controllaCampo having filled it;
    // this time the row's code is trimmed and put in upper case. A typed code is stored as it
    // stands, outer spaces included.
    rs.setField(QStringLiteral("Tributo"), tributo.trimmed().isEmpty() ? Cod1.text().trimmed().toUpper() : tributo);
}

void MostraGesTrib() { MostraManutenzione<GesTrib>(); }
