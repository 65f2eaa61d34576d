/*
 * Lets the operator pick a colour, keeps a form's background colour in the settings file and the
 * dialog's sixteen custom colours in the table behind RsColori. ScegliColore opens that table,
 * turns its 64 byte rows into colours for the dialog and, after a choice, writes them back before
 * it closes the table. The ColorBk form does its work while it loads: it gives the colour to
 * NomeMaschera, which must be set beforehand, and saves it under that form's name, where
 * ColoreSfondoSalvato finds it again.
 */
#include "common/colour_popup.h"

#include "common/globali.h"
#include "common/null_values.h"
#include "common/record_guards.h"
#include "common/settings_file.h"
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
    if (!RsColoriAperto || !RsColori) return blocco;
    try {
        RsColori->setIndex(QStringLiteral("primaria"));
        RsColori->seek(QStringLiteral(">="), {0});
        if (RsColori->noMatch()) return blocco;
        while (!RsColori->eof()) {
            bool okInd = false, okRgb = false;
            const int ind = RsColori->field(QStringLiteral("ColInd")).toInt(&okInd);
            const int val = RsColori->field(QStringLiteral("ColRgb")).toInt(&okRgb);
            // The index is checked before it is used on the 64-byte array, and the value before it
            // is narrowed to a byte. A row that fails either test is passed over and its byte
            // stays 0.
            if (okInd && okRgb && ind >= 0 && ind < 64 && val >= 0 && val <= 255) blocco[ind] = uint8_t(val);
            RsColori->moveNext();
        }
    } catch (const vk::db::DbError&) {
        // What was read stays; the rest is black.
    }
    return blocco;
}

// Writes the 64 bytes one row each, in one transaction: all of them or none.
// The first refused write is shown in the standard record box and rolls the
// save back.
bool scriviRighe(const BloccoColori& blocco, const QString& contesto) {
    try {
        RsColori->setIndex(QStringLiteral("primaria"));
    } catch (const vk::db::DbError&) {
        return false;
    }
    for (int ind = 0; ind < 64; ++ind) {
        try {
            RsColori->seek(QStringLiteral("="), {ind});
        } catch (const vk::db::DbError&) {
            return false;
        }
        // The seek decides between a new row and an edit. ColInd is set on a new row alone, since
        // an existing one was found by it.
        if (RsColori->noMatch()) {
            if (NuovoRecord(*RsColori, contesto) != 0) return false;
            RsColori->setField(QStringLiteral("ColInd"), ind);
        } else if (ModificaRecord(*RsColori, contesto) != 0) {
            return false;
        }
        RsColori->setField(QStringLiteral("ColRgb"), int(blocco[ind]));
        if (AggiornaRecord(*RsColori, contesto) != 0) return false;
    }
    return true;
}

void scriviBlocco(const BloccoColori& blocco) {
    if (!RsColoriAperto || !RsColori) return;
    const QString contesto = QStringLiteral("COLORI PERSONALIZZATI");
    WsModelli().beginTrans();
    if (scriviRighe(blocco, contesto))
        ConfermaTransazione(contesto);
    else
        WsModelli().rollback();
}

vk::ui::CustomColors dalBlocco(const BloccoColori& b) {
    vk::ui::CustomColors c{};
    // Red is the lowest byte: the bytes 255, 128, 0 give 255 + 256 * 128 = 33023. The fourth byte
    // takes no part.
    for (int k = 0; k < 16; ++k) c[k] = b[4 * k] + 256 * b[4 * k + 1] + 65536 * b[4 * k + 2];
    return c;
}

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
    ApriTabColori();
    vk::ui::CustomColors personalizzati = dalBlocco(leggiBlocco());
    QString risultato;
    if (const auto scelto = vk::ui::commonDialogs().chooseColor(0, personalizzati)) {
        // The leading blank stays in the result, so callers trim it before reading the number.
        // Black gives " 0" and a cancelled dialog gives "", which keeps the two apart.
        risultato = QStringLiteral(" ") + QString::number(*scelto & 0xFFFFFF);
        scriviBlocco(nelBlocco(personalizzati));
    }
    ChiudiTabColori();
    return risultato;
}

int ColoreSfondoSalvato(const QString& nomeForm) {
    const double v = NullNumero(LeggiIni(FileIni, nomeForm, QStringLiteral("ColoreBk")));
    // The range is tested on the double, before the conversion to int. Anything outside 0 to
    // 16777215 gives 0, the same answer as a saved black.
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
    if (colore.trimmed().isEmpty() || !NomeMaschera) return;
    NomeMaschera->setBackColor(colore.trimmed().toInt());
    ScriviIni(FileIni, NomeMaschera->name(), QStringLiteral("ColoreBk"), colore);
}

void ColorBk::onActivate() { unload(); }
