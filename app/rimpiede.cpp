/*
 * Loads the model's footer into stato::modello and shows it, with a layout derived from the
 * footer's field table. The search result is kept in trovato_, which leggiModello sets and
 * mostraModello reads, so the load has to come first.
 */
#include "app/rimpiede.h"

#include "data/stato_dati.h"
#include "editor/header/campi_piede.h"
#include "editor/header/tabella_fimpiede.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"

namespace {

using CP = CampoPiede;

constexpr int kRigaB = 35, kRigaBCompressa = 59;

SelezioneCampi::Disposizione disposizione() {
    SelezioneCampi::Disposizione d;
    for (const vk::fields::Field& f : TabellaFimPiede()) {
        // Grows the list to reach each field number whatever the table's order: number 7 on an
        // empty list makes 8 entries, the gaps holding 2.
        if (size_t(f.number) >= d.lunghezze.size()) d.lunghezze.resize(size_t(f.number) + 1, 2);
        d.lunghezze[size_t(f.number)] = f.maxLength;
    }
    d.lunghezze[CP::DataDichiarazione] = 10;  // a date text
    d.lunghezze[CP::RigaJ8] = 2;
    d.nascosti = {CP::Firma5, CP::RigaJ8};
    d.righeDescrittive = {CP::RigaB1, CP::RigaB2, CP::RigaB3, CP::RigaB4, CP::RigaB5, CP::RigaB6, CP::RigaB7};
    return d;
}

}  // namespace

RimPiede::RimPiede() : SelezioneCampi(Piede, QStringLiteral("RimPiede"), TabellaFimPiede(), RecordFimPiede(), disposizione()) {}

// A missing footer still returns true; only a failed opening or search gives false. Clearing
// trovato_ first keeps an earlier result from surviving a failed opening.
bool RimPiede::leggiModello() {
    trovato_ = false;
    ApriConRiprova(ApriModelloPiede);
    if (!stato::archivi.RsPiedeAperto) return false;
    const std::optional<bool> piede = cerca(*stato::archivi.RsPiede, {stato::modello.RifModello});
    trovato_ = piede.value_or(false);
    if (trovato_) PiedeDaTabella(*stato::archivi.RsPiede, stato::modello.RecPiede);
    ChiudiModelloPiede();
    return piede.has_value();
}

void RimPiede::mostraModello() {
    for (const vk::fields::Field& f : TabellaFimPiede()) {
        if (f.number == CP::DataDichiarazione) {
            // The declaration date in use is shown whether or not the footer exists.
            campo(CP::DataDichiarazione).setText(f.binding.text(record()));
            continue;
        }
        // Without a footer RecPiede was not reloaded, so its contents must not be shown as this
        // model's.
        if (!trovato_) continue;
        if (f.number <= CP::RigaB7) mostraRigaCompressa(f.number, f.binding.text(record()), kRigaB, kRigaBCompressa);
        else campo(f.number).setText(valore(f.number));
    }
}
