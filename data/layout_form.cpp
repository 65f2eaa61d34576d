/*
 * Loads and stores the LayOut row of a form, found by an equality seek on its name. Both functions
 * open the table themselves, work on the row in an inner try and close the table after it, so the
 * close is reached even when the row work fails. Standard exceptions end here: a failed read gives
 * no row and a failed write is dropped without telling the caller.
 */
#include "data/layout_form.h"

#include "common/stato.h"
#include "platform/db/recordset.h"

#include <exception>

std::optional<TipoRigaLayout> LeggiLayout(const QString& nomeForm) {
    std::optional<TipoRigaLayout> riga;
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("LayOut"));
        try {
            rs->setIndex(QStringLiteral("primaria"));
            rs->seek(QStringLiteral("="), {nomeForm});
            if (!rs->noMatch()) {
                TipoRigaLayout r;
                r.MkLeft = rs->field(QStringLiteral("MkLeft"));
                r.MkTop = rs->field(QStringLiteral("MkTop"));
                r.MkWidth = rs->field(QStringLiteral("MkWidth"));
                r.MkHeight = rs->field(QStringLiteral("MkHeight"));
                r.MkStato = rs->field(QStringLiteral("MkStato"));
                // Assigned only once all five fields are read, so an error halfway leaves no row
                // instead of a partly filled one.
                riga = r;
            }
        } catch (const std::exception&) {
            // An unreadable row counts as no row.
        }
        rs->close();
    } catch (const std::exception&) {
        // No table: no row.
    }
    return riga;
}

void ScriviLayout(const QString& nomeForm, int statoFinestra, const std::optional<std::array<double, 4>>& posizione) {
    try {
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("LayOut"));
        try {
            rs->setIndex(QStringLiteral("primaria"));
            rs->seek(QStringLiteral("="), {nomeForm});
            if (rs->noMatch()) {
                rs->addNew();
                rs->setField(QStringLiteral("MkNome"), nomeForm);
            } else {
                rs->edit();
            }
            rs->setField(QStringLiteral("MkStato"), statoFinestra);
            // Without a position only the state is written, and an existing row keeps its earlier
            // place and size.
            if (posizione) {
                const auto& p = *posizione;
                // The detour through float rounds to single precision: 1234.1 is stored as
                // 1234.0999755859375, while whole numbers up to 16777216 stay exact.
                rs->setField(QStringLiteral("MkLeft"), double(float(p[0])));
                rs->setField(QStringLiteral("MkTop"), double(float(p[1])));
                rs->setField(QStringLiteral("MkWidth"), double(float(p[2])));
                rs->setField(QStringLiteral("MkHeight"), double(float(p[3])));
            }
            rs->update();
        } catch (const std::exception&) {
            try {
                // An edit is pending only if the failure came after addNew or edit; a failed seek
                // leaves nothing to cancel. The cancel has its own try so that the close below
                // still runs.
                if (rs->editMode() != vk::db::EditMode::None) rs->cancelUpdate();
            } catch (const std::exception&) {
            }
        }
        rs->close();
    } catch (const std::exception&) {
    }
}
