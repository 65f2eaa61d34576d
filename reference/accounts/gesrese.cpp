/*
 * Maintains the RESE rows: a description and, for each of three states, the freight boxes and four
 * patterns. descrizioneRese lays the form out as data; the constructor hands it to
 * ManutenzioneTabella, then adds labels and ties each state's frame to its box. When a row is
 * shown, mostraAltri sets the frames and freight boxes, and controllaConferma refuses a row with
 * no state ticked. States count from 0 in the code and from 1 in columns and captions.
 */
#include "reference/accounts/gesrese.h"

#include "common/null_values.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

using vk::ui::CheckBox;

namespace {

// The four patterns of a state: caption, column stem and the length typed.
struct Schema {
    const char* etichetta;
    // The state number is added to the stem: RIQ12 for the third state is column RIQ123.
    const char* radice;
};
const Schema kSchemi[4] = {{"Riq. 12", "RIQ12"}, {"Riq. 46", "RIQ46"}, {"Base DAZIO", "DAZIO"}, {"Base IVA", "IVA"}};
// State first, then pattern in kSchemi order: kLunghezze[1][3] gives IVA2 a length of 6, where
// IVA1 and IVA3 have 8.
const int kLunghezze[3][4] = {{6, 8, 6, 8}, {6, 8, 6, 6}, {6, 8, 8, 8}};
// The freight letters of a state's three boxes, in the order they are written.
const char kLettere[3] = {'N', 'C', 'E'};
// Kept in step with kLettere, since one index picks both caption and letter.
const char* const kNoli[3] = {"Nazionale", "CEE", "Extra CEE"};

// chkStato, chkNoli and frmStato find their controls by the names and indexes given here, so both
// sides must change together.
DescrizioneTabella descrizioneRese() {
    DescrizioneTabella d{
        .nomeForm = QStringLiteral("GesRese"),
        .tabella = QStringLiteral("RESE"),
        .titoloIniziale = QStringLiteral("VARIAZIONE CONDIZIONI DI RESA"),
        .titoloConsulta = QStringLiteral("GESTIONE DELLE CONDIZIONI DI RESA"),
        .titoloInserimento = QStringLiteral("INSERIMENTO CONDIZIONI DI RESA"),
        .titoloVariazione = QStringLiteral("VARIAZIONE CONDIZIONI DI RESA"),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE RESA"),
        .domandaInserimento = QStringLiteral("CODICE RESA INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA RESA"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA RESA"),
        .contestoAggiornamento = QStringLiteral("TABELLA RESE"),
        .schemaTab = true,
        // Up and Down go through the data fields that can take the focus, from
        // the last to the first and back; Enter moves on as Tab does.
        .frecce = FrecceCampi::TraCampi,
        .doppioClicChiave = false,
        .griglia = {.colonna = 1230},
        .larghezza = 10250,
    };
    d.campi.push_back({.numero = 1, .colonna = QStringLiteral("Descrizione"), .classe = vk::fields::KeyClass::AsTyped,
                       .taglia = false, .cella = {.colonna = 0, .riga = 0}, .larghezza = 9800});
    for (int k = 0; k < 3; ++k) {
        const QString frame = QStringLiteral("frmStato(%1)").arg(k);
        d.riquadri.push_back({.nome = QStringLiteral("frmStato"), .indice = k, .didascalia = QStringLiteral("Stato Resa = %1").arg(k + 1),
                              .cella = {.colonna = 0, .riga = 2 + 3 * k, .colonne = 8, .righe = 3}});
        d.spunte.push_back({.nome = QStringLiteral("chkStato"), .indice = k,
                            .didascalia = QStringLiteral("%1=%2").arg(k + 1).arg(k == 0 ? "NAZIONALE" : k == 1 ? "CEE" : "EXTRA CEE"),
                            .colonna = QStringLiteral("STATO"), .carattere = QLatin1Char(char('1' + k)),
                            .cella = {.colonna = 2 + 2 * k, .riga = 1, .colonne = 2}, .tabDopoCampo = kTabDopoPulsanti});
        // Boxes are numbered through all states: CEE of the third is 3 * 2 + 1 = 7, letter C of
        // NOLI3. Their tab position is after the last field before their frame: 1, 5 or 9.
        for (int j = 0; j < 3; ++j)
            d.spunte.push_back({.nome = QStringLiteral("chkNoli"), .indice = 3 * k + j, .didascalia = QString::fromLatin1(kNoli[j]),
                                .colonna = QStringLiteral("NOLI%1").arg(k + 1), .carattere = QLatin1Char(kLettere[j]),
                                .cella = {.colonna = 1 + 2 * j, .riga = 0, .colonne = 2}, .riquadro = frame,
                                .tabDopoCampo = k == 0 ? 1 : 4 * k + 1});
        // Field 1 is the description, so the patterns take 2 to 5, 6 to 9 and 10 to 13; the tab
        // positions above count on this.
        for (int p = 0; p < 4; ++p)
            d.campi.push_back({.numero = 2 + 4 * k + p,
                               .colonna = QStringLiteral("%1%2").arg(QLatin1String(kSchemi[p].radice)).arg(k + 1),
                               .etichetta = QString::fromLatin1(kSchemi[p].etichetta),
                               .lunghezza = kLunghezze[k][p],
                               .classe = vk::fields::KeyClass::AsTyped,
                               .taglia = false,
                               .cella = {.colonna = 1 + 2 * p, .riga = 1},
                               .riquadro = frame,
                               .larghezza = 1020});
    }
    return d;
}

}  // namespace

GesRese::GesRese() : ManutenzioneTabella(descrizioneRese()) {
    auto& stati = add<vk::ui::Label>(QStringLiteral("Label3"));
    stati.setCaption(QStringLiteral("Stati Resa utili:"));
    // The base constructor has already built the boxes, so their positions can be read. The label
    // starts 2 * 1230 = 2460 left of the first box and is 80 narrower, which leaves a gap.
    stati.move(chkStato(0).left() - 2 * descrizione().griglia.colonna, chkStato(0).top(), 2 * descrizione().griglia.colonna - 80, 255);
    for (int k = 0; k < 3; ++k) {
        auto& noli = add<vk::ui::Label>(QStringLiteral("LNoli"), k, &frmStato(k));
        noli.setCaption(QStringLiteral("Noli:"));
        noli.move(90, chkNoli(3 * k).top(), descrizione().griglia.colonna - 80, 255);
        // A state's frame shows while its state is ticked.
        CheckBox& stato = chkStato(k);
        // The handler already set is kept and run first; replacing it outright would lose whatever
        // it does on a click.
        auto motore = stato.onClick;
        stato.onClick = [this, k, motore] {
            if (motore) motore();
            frmStato(k).setVisible(chkStato(k).value() == vk::ui::vbChecked);
        };
    }
}

bool GesRese::controllaConferma() {
    // Without a state ticked the term is refused before anything is written.
    for (int k = 0; k < 3; ++k)
        if (chkStato(k).value() == vk::ui::vbChecked) return true;
    vk::MsgBox(QStringLiteral("IMPOSTARE LO STATO DEL LUOGO CONVENUTO"), vk::vbOKOnly);
    stato::messaggi.CampoErrato = 2;
    return false;
}

// The state boxes must already hold the row's values here, as the frames follow the boxes and not
// the recordset.
void GesRese::mostraAltri(vk::db::Recordset& rs) {
    // A row shows the frames of its states only.
    for (int k = 0; k < 3; ++k) frmStato(k).setVisible(chkStato(k).value() == vk::ui::vbChecked);
    // The freight letters are read as the header's freight strip reads them,
    // in either case; they are written in upper case.
    for (int k = 0; k < 3; ++k) {
        const QString noli = NullStringa(rs.field(QStringLiteral("NOLI%1").arg(k + 1))).left(3).toUpper();
        // Letters count in any order: "en" ticks E and N. Each box is set either way, so no tick
        // stays from the row shown before.
        for (int j = 0; j < 3; ++j)
            chkNoli(3 * k + j).setValue(noli.contains(QLatin1Char(kLettere[j])) ? vk::ui::vbChecked : vk::ui::vbUnchecked);
    }
}

void MostraGesRese() { MostraManutenzione<GesRese>(); }
