#include "data/colori_personalizzati.h"

#include "common/record_guards.h"
#include "common/stato.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

BloccoColori LeggiColoriPersonalizzati() {
    BloccoColori blocco{};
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

void ScriviColoriPersonalizzati(const BloccoColori& blocco) {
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
