#include "data/percentuali_nolo.h"

#include "common/fixed_width.h"
#include "data/stato_dati.h"
#include "common/null_values.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

void OrdinaAeroporti(const QString& a, const QString& b, QString& primo, QString& secondo) {
    const QString x = TogliSpaziDestra(a), y = TogliSpaziDestra(b);
    // Of two equal codes the second is taken, as the system's own minimum does.
    if (QString::compare(x, y, Qt::CaseSensitive) < 0) {
        primo = x;
        secondo = y;
    } else {
        primo = y;
        secondo = x;
    }
}

double LeggiPercentualeAeroporti(const QString& a, const QString& b) {
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return -1;
    QString primo, secondo;
    OrdinaAeroporti(a, b, primo, secondo);
    try {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("Percentuali"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {primo, secondo});
        if (rs->noMatch()) return -1;
        return double(float(NullNumero(rs->field(QStringLiteral("Percento")))));
    } catch (const vk::db::DbError&) {
        return -1;
    }
}

int SalvaPercentualeAeroporti(const QString& a, const QString& b, double percento, QString* errore) {
    QString primo, secondo;
    OrdinaAeroporti(a, b, primo, secondo);
    std::unique_ptr<vk::db::Recordset> rs;
    try {
        rs = stato::archivi.DbTabelle.openTable(QStringLiteral("Percentuali"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {primo, secondo});
        if (rs->noMatch()) {
            rs->addNew();
            rs->setField(QStringLiteral("Codice1"), primo);
            rs->setField(QStringLiteral("Codice2"), secondo);
        } else {
            rs->edit();
        }
        rs->setField(QStringLiteral("Percento"), percento);
        rs->update();
    } catch (const vk::db::DbError& e) {
        try {
            if (rs && rs->editMode() != vk::db::EditMode::None) rs->cancelUpdate();
        } catch (const vk::db::DbError&) {
        }
        if (errore) *errore = e.description();
        return e.number() ? e.number() : 1;
    }
    return 0;
}

std::vector<CoppiaAeroporto> CoppieAeroporto(const QString& codice) {
    const QString cercato = TogliSpaziDestra(codice);
    auto rs = stato::archivi.DbTabelle.openSnapshot(
        QStringLiteral("SELECT Percentuali.Codice1 AS c1, Percentuali.Codice2 AS c2, Percentuali.Percento AS p, "
                       "AEROPORTI.Descrizione AS d FROM Percentuali LEFT JOIN AEROPORTI ON AEROPORTI.CODICE = "
                       "(CASE WHEN Percentuali.Codice1 = ?1 THEN Percentuali.Codice2 ELSE Percentuali.Codice1 END) "
                       "WHERE Percentuali.Codice1 = ?1 OR Percentuali.Codice2 = ?1 ORDER BY Percentuali.Codice1"),
        {cercato});
    std::vector<CoppiaAeroporto> coppie;
    for (; !rs->eof(); rs->moveNext()) {
        const QString c1 = rs->field(QStringLiteral("c1")).toString();
        CoppiaAeroporto c;
        c.altro = c1.compare(cercato, Qt::CaseInsensitive) == 0 ? rs->field(QStringLiteral("c2")).toString() : c1;
        const QVariant d = rs->field(QStringLiteral("d"));
        c.descrizione = d.isNull() ? stato::impostazioni.Spazio : d.toString();
        c.percento = NullNumero(rs->field(QStringLiteral("p")));
        coppie.push_back(c);
    }
    return coppie;
}
