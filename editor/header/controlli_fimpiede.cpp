/*
 * Ties the box 50 field to its check, which reads the text through the context's function and
 * changes nothing.
 */
#include "editor/header/controlli_fimpiede.h"

#include "common/check_characters.h"
#include "editor/header/campi_piede.h"

using vk::fields::Finding;

namespace {

constexpr vk::fields::CheckRow<ContestoPiede> kControlli[] = {
    {CampoPiede::ObbligatoPiva, ControllaPivaObbligato},
};

}  // namespace

vk::fields::CheckTable<ContestoPiede> ControlliFimPiede() { return kControlli; }

Finding ControllaPivaObbligato(ContestoPiede& c, int campo) {
    const QString testo = c.testo(campo).trimmed();
    if (testo.isEmpty()) return {};
    const QString esito = ControllaPivaCf(testo);
    // An empty answer means the number is good; any other text becomes the finding's subject.
    if (esito.isEmpty()) return {};
    Finding f = Finding::at(campo);
    f.subject = esito;
    return f;
}
