#include "app/rimpiede.h"

#include "data/stato_dati.h"
#include "editor/header/tabella_fimpiede.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"

namespace {

constexpr int kRigaB = 35, kRigaBCompressa = 59;

SelezioneCampi::Disposizione disposizione() {
    SelezioneCampi::Disposizione d;
    for (const vk::fields::Field& f : TabellaFimPiede()) {
        if (size_t(f.number) >= d.lunghezze.size()) d.lunghezze.resize(size_t(f.number) + 1, 2);
        d.lunghezze[size_t(f.number)] = f.maxLength;
    }
    d.lunghezze[29] = 10;  // a date text
    d.lunghezze[42] = 2;
    d.nascosti = {34, 42};
    d.righeDescrittive = {0, 1, 2, 3, 4, 5, 6};
    return d;
}

}  // namespace

RimPiede::RimPiede() : SelezioneCampi(Piede, QStringLiteral("RimPiede"), TabellaFimPiede(), RecordFimPiede(), disposizione()) {}

bool RimPiede::leggiModello() {
    trovato_ = false;
    ApriConRiprova(ApriModelloPiede);
    if (!stato::archivi.RsPiedeAperto) return false;
    trovato_ = cerca(*stato::archivi.RsPiede, {stato::modello.RifModello});
    if (trovato_) PiedeDaTabella();
    ChiudiModelloPiede();
    return true;
}

void RimPiede::mostraModello() {
    for (const vk::fields::Field& f : TabellaFimPiede()) {
        if (f.number == 29) {
            // The declaration date in use is shown whether or not the footer exists.
            campo(29).setText(f.binding.text(record()));
            continue;
        }
        if (!trovato_) continue;
        if (f.number <= 6) mostraRigaCompressa(f.number, f.binding.text(record()), kRigaB, kRigaBCompressa);
        else campo(f.number).setText(valore(f.number));
    }
}
