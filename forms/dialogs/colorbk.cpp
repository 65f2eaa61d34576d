/*
 * Lets the operator pick an editor's background through the colour dialog and keeps the choice.
 * ColorBk does its work while loading: ScegliColore turns the stored custom colours into the
 * dialog's integers and back, then the editor is painted and the settings file written; activation
 * merely closes the form. ColoreSfondoSalvato reads that setting back.
 */
#include "forms/dialogs/colorbk.h"

#include "forms/dialogs/errori_dati.h"
#include "common/null_values.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/stato.h"
#include "data/colori_personalizzati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/ui/common_dialogs.h"

#include <array>
#include <cstdint>

namespace {

// Four bytes per colour, lowest first, the fourth not read: 255, 219, 145 give 255 + 256 * 219 +
// 65536 * 145 = 0x91DBFF.
vk::ui::CustomColors dalBlocco(const BloccoColori& b) {
    vk::ui::CustomColors c{};
    for (int k = 0; k < 16; ++k) c[k] = b[4 * k] + 256 * b[4 * k + 1] + 65536 * b[4 * k + 2];
    return c;
}

// The inverse of dalBlocco; each fourth byte stays 0.
BloccoColori nelBlocco(const vk::ui::CustomColors& c) {
    BloccoColori b{};
    for (int k = 0; k < 16; ++k) {
        b[4 * k] = uint8_t(c[k] & 0xFF);
        b[4 * k + 1] = uint8_t((c[k] >> 8) & 0xFF);
        b[4 * k + 2] = uint8_t((c[k] >> 16) & 0xFF);
    }
    return b;
}

}  // namespace

QString ScegliColore(vk::ui::Form&) {
    ApriConRiprova(ApriTabColori);
    vk::ui::CustomColors personalizzati = dalBlocco(LeggiColoriPersonalizzati());
    QString risultato;
    if (const auto scelto = vk::ui::commonDialogs().chooseColor(0, personalizzati)) {
        risultato = QStringLiteral(" ") + QString::number(*scelto & 0xFFFFFF);
        // Shown once the save is over.
        MostraErroreDati(ScriviColoriPersonalizzati(nelBlocco(personalizzati)));
    }
    ChiudiTabColori();
    return risultato;
}

int ColoreSfondoSalvato(const QString& nomeForm) {
    // A number outside 0 to 0xFFFFFF counts as no colour and gives 0.
    const double v = NullNumero(LeggiIni(stato::impostazioni.FileIni, nomeForm, QStringLiteral("ColoreBk")));
    return v >= 0 && v <= 0xFFFFFF ? int(v) : 0;
}

ColorBk::ColorBk() : Form(QStringLiteral("ColorBk")) {
    setCaption(QStringLiteral("Sfondo"));
    setBorderStyle(vk::ui::vbBSNone);
    setControlBox(false);
    move(3045, 3900, 2070, 555);
}

void ColorBk::onLoad() {
    const QString colore = ScegliColore(*this);
    // Empty after a cancel: the editor keeps its colour and the settings file is not touched.
    if (colore.trimmed().isEmpty() || !NomeMaschera) return;
    NomeMaschera->setBackColor(colore.trimmed().toInt());
    ScriviIni(stato::impostazioni.FileIni, NomeMaschera->name(), QStringLiteral("ColoreBk"), colore);
}

void ColorBk::onActivate() { unload(); }
