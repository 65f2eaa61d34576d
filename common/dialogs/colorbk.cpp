/*
 * Shows the colour dialog, stores its custom colours and sets the background of the form in
 * NomeMaschera. Data goes from the RsColori rows to a 64-byte block, to sixteen packed colours
 * and, after a choice, back the same way. ApriTabColori must come before the block is read and
 * ChiudiTabColori after it is written, because both helpers do nothing useful on a closed table.
 * The chosen colour is saved in the settings file under the form's name, the key
 * ColoreSfondoSalvato reads.
 */
#include "common/dialogs/colorbk.h"

#include "common/null_values.h"
#include "common/record_guards.h"
#include "common/settings_file.h"
#include "common/stato.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/ui/common_dialogs.h"

#include <array>
#include <cstdint>

namespace {

// The custom colours as the classic dialog kept them: 16 colours of four
// bytes each (red, green, blue, 0).
using BloccoColori = std::array<uint8_t, 64>;

BloccoColori leggiBlocco() {
    BloccoColori blocco{};
    // With the table closed or absent the block stays all zero, so the dialog still opens, with
    // sixteen black custom colours.
    if (!stato::archivi.RsColoriAperto || !stato::archivi.RsColori) return blocco;
    try {
        stato::archivi.RsColori->setIndex(QStringLiteral("primaria"));
        stato::archivi.RsColori->seek(QStringLiteral(">="), {0});
        if (stato::archivi.RsColori->noMatch()) return blocco;
        while (!stato::archivi.RsColori->eof()) {
            bool okInd = false, okRgb = false;
            const int ind = stato::archivi.RsColori->field(QStringLiteral("ColInd")).toInt(&okInd);
            const int val = stato::archivi.RsColori->field(QStringLiteral("ColRgb")).toInt(&okRgb);
            if (okInd && okRgb && ind >= 0 && ind < 64 && val >= 0 && val <= 255) blocco[ind] = uint8_t(val);
            stato::archivi.RsColori->moveNext();
        }
    } catch (const vk::db::DbError&) {
        // What was read stays; the rest is black.
    }
    return blocco;
}

// Writes the 64 bytes one row each, without a transaction, as the custom
// colours have always been kept. The first refused write is shown in the
// standard record box and ends the save; the rows already written stay.
void scriviBlocco(const BloccoColori& blocco) {
    if (!stato::archivi.RsColoriAperto || !stato::archivi.RsColori) return;
    const QString contesto = QStringLiteral("COLORI PERSONALIZZATI");
    try {
        stato::archivi.RsColori->setIndex(QStringLiteral("primaria"));
    } catch (const vk::db::DbError&) {
        return;
    }
    for (int ind = 0; ind < 64; ++ind) {
        try {
            stato::archivi.RsColori->seek(QStringLiteral("="), {ind});
        } catch (const vk::db::DbError&) {
            return;
        }
        // A missing row is created and needs its index as well as its value. A found row already
        // holds the index, so only the colour byte changes.
        if (stato::archivi.RsColori->noMatch()) {
            if (NuovoRecord(*stato::archivi.RsColori, contesto) != 0) return;
            stato::archivi.RsColori->setField(QStringLiteral("ColInd"), ind);
        } else if (ModificaRecord(*stato::archivi.RsColori, contesto) != 0) {
            return;
        }
        stato::archivi.RsColori->setField(QStringLiteral("ColRgb"), int(blocco[ind]));
        if (AggiornaRecord(*stato::archivi.RsColori, contesto) != 0) return;
    }
}

vk::ui::CustomColors dalBlocco(const BloccoColori& b) {
    vk::ui::CustomColors c{};
    for (int k = 0; k < 16; ++k) c[k] = b[4 * k] + 256 * b[4 * k + 1] + 65536 * b[4 * k + 2];
    return c;
}

BloccoColori nelBlocco(const vk::ui::CustomColors& c) {
    BloccoColori b{};
    for (int k = 0; k < 16; ++k) {
        // The reverse of dalBlocco: 33023 is split into 255, 128 and 0. The fourth byte keeps the
        // 0 from the initialisation, and bits above the 24th are dropped.
        b[4 * k] = uint8_t(c[k] & 0xFF);
        b[4 * k + 1] = uint8_t((c[k] >> 8) & 0xFF);
        b[4 * k + 2] = uint8_t((c[k] >> 16) & 0xFF);
    }
    return b;
}

}  // namespace

QString ScegliColore(vk::ui::Form&) {
    ApriTabColori();
    vk::ui::CustomColors personalizzati = dalBlocco(leggiBlocco());
    QString risultato;
    if (const auto scelto = vk::ui::commonDialogs().chooseColor(0, personalizzati)) {
        risultato = QStringLiteral(" ") + QString::number(*scelto & 0xFFFFFF);
        // The custom colours are written only after a choice; a cancelled dialog leaves the table
        // as it was.
        scriviBlocco(nelBlocco(personalizzati));
    }
    ChiudiTabColori();
    return risultato;
}

int ColoreSfondoSalvato(const QString& nomeForm) {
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
    // Without a choice or a target form, neither the background nor the settings file is touched.
    // A chosen black passes this test, because its text is " 0" and not empty.
    if (colore.trimmed().isEmpty() || !NomeMaschera) return;
    NomeMaschera->setBackColor(colore.trimmed().toInt());
    ScriviIni(stato::impostazioni.FileIni, NomeMaschera->name(), QStringLiteral("ColoreBk"), colore);
}

// The work is over once onLoad has run, so the form closes as soon as it becomes active.
void ColorBk::onActivate() { unload(); }
