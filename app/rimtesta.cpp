/*
 * Loads the header row of the model in stato::modello.RifModello and, when that exists, its footer
 * row into the shared records, then copies them to the boxes. The base form's onLoad calls
 * leggiModello first and mostraModello next; trovato_ and piedeTrovato_ carry the outcome of the
 * two searches from one to the other. Unloading this form also takes the other two down.
 */
#include "app/rimtesta.h"

#include "common/fixed_width.h"
#include "data/modello_aperto.h"
#include "data/stato_dati.h"
#include "editor/header/tabella_fimtesta.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"

namespace {

SelezioneCampi::Disposizione disposizione() {
    SelezioneCampi::Disposizione d;
    for (const vk::fields::Field& f : TabellaFimTesta()) {
        // Numbers the table skips get length 2: with three entries present, field 5 grows the
        // vector to six and leaves 2 at positions 3 and 4.
        if (size_t(f.number) >= d.lunghezze.size()) d.lunghezze.resize(size_t(f.number) + 1, 2);
        d.lunghezze[size_t(f.number)] = f.maxLength;
    }
    d.lunghezze[68] = 4;  // the warehouse shows its first four characters here
    d.nascosti = {0, 72, 73, 74};
    return d;
}

}  // namespace

RimTesta::RimTesta() : SelezioneCampi(Testa, QStringLiteral("RimTesta"), TabellaFimTesta(), RecordFimTesta(), disposizione()) {}

bool RimTesta::leggiModello() {
    trovato_ = piedeTrovato_ = false;
    ApriConRiprova(ApriModelloBase);
    if (!stato::archivi.RsModelloBaseAperto) return false;
    const std::optional<bool> testata = cerca(*stato::archivi.RsModelloBase, {stato::modello.RifModello});
    trovato_ = testata.value_or(false);
    if (trovato_) CaricaTestataModello();
    // Closing comes before the test of testata, so the table is closed after a cancelled search
    // too.
    ChiudiModelloBase();
    if (!testata) return false;
    // Boxes 48 and 49 sit on the header but live in the footer row.
    if (trovato_) {
        ApriConRiprova(ApriModelloPiede);
        if (stato::archivi.RsPiedeAperto) {
            const std::optional<bool> piede = cerca(*stato::archivi.RsPiede, {stato::modello.RifModello});
            piedeTrovato_ = piede.value_or(false);
            if (piedeTrovato_) PiedeDaTabella(*stato::archivi.RsPiede, stato::modello.RecPiede);
            ChiudiModelloPiede();
            if (!piede) return false;
        }
    }
    return true;
}

void RimTesta::mostraModello() {
    if (!trovato_) return;
    for (const vk::fields::Field& f : TabellaFimTesta()) {
        if (f.number == 0 || (f.binding.record == 1 && !piedeTrovato_)) continue;
        campo(f.number).setText(valore(f.number));
    }
    if (Riq29) Riq29->setText(TogliSpaziDestra(stato::modello.RecTestata.Bol29UfficioUscita));
}

// conferma unloads this form before the next one is shown, so the form being opened is not closed
// here.
void RimTesta::onUnload(bool&) {
    for (Quale q : {Piede, Corpo})
        if (SelezioneCampi* f = SelezioneCampiAperta(q)) f->unload();
}
