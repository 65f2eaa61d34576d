#include "data/percentuali_nolo.h"

#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "common/null_values.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

namespace {

// A place's code as AEROPORTI keeps it: trimmed, in upper case.
QString codicePosto(const QString& codice) { return codice.trimmed().toUpper(); }

// Positions the table on the pair's row. A row written before the codes were
// kept as the places are (a blank before a code, lower case, so perhaps in
// the other order) is still the pair's: it is found as stored, never rewritten.
bool cercaCoppia(vk::db::Recordset& rs, const QString& primo, const QString& secondo) {
    rs.seek(QStringLiteral("="), {primo, secondo});
    if (!rs.noMatch()) return true;
    auto vecchia = stato::archivi.DbTabelle.openSnapshot(
        QStringLiteral("SELECT Codice1 AS c1, Codice2 AS c2 FROM Percentuali WHERE (UPPER(TRIM(Codice1)) = ?1 AND "
                       "UPPER(TRIM(Codice2)) = ?2) OR (UPPER(TRIM(Codice1)) = ?2 AND UPPER(TRIM(Codice2)) = ?1) "
                       "ORDER BY Codice1, Codice2"),
        {primo, secondo});
    if (vecchia->eof()) return false;
    rs.seek(QStringLiteral("="), {vecchia->field(QStringLiteral("c1")), vecchia->field(QStringLiteral("c2"))});
    return !rs.noMatch();
}

}  // namespace

void OrdinaAeroporti(const QString& a, const QString& b, QString& primo, QString& secondo) {
    const QString x = codicePosto(a), y = codicePosto(b);
    // Of two equal codes the second is taken, as the system's own minimum does.
    if (QString::compare(x, y, Qt::CaseSensitive) < 0) {
        primo = x;
        secondo = y;
    } else {
        primo = y;
        secondo = x;
    }
}

double LeggiPercentualeAeroporti(const QString& a, const QString& b, ErroreDati& errore) {
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return -1;
    QString primo, secondo;
    OrdinaAeroporti(a, b, primo, secondo);
    try {
        auto rs = stato::archivi.DbTabelle.openTable(QStringLiteral("Percentuali"));
        rs->setIndex(QStringLiteral("primaria"));
        if (!cercaCoppia(*rs, primo, secondo)) return -1;
        return double(float(NullNumero(rs->field(QStringLiteral("Percento")))));
    } catch (const vk::db::DbError& e) {
        errore = ErroreLetturaTabella(QStringLiteral("PERCENTUALI"), e);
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
        if (!cercaCoppia(*rs, primo, secondo)) {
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
    const QString cercato = codicePosto(codice);
    // Rows written with a blank before a code or in lower case are the place's too.
    // The place's code is compared as the text it is matched with: on a
    // server a code column meets a text through a cast only, and so would
    // meet it through an operator of exactly those types that another role
    // made where the session looks.
    auto rs = stato::archivi.DbTabelle.openSnapshot(
        QStringLiteral("SELECT Percentuali.Codice1 AS c1, Percentuali.Codice2 AS c2, Percentuali.Percento AS p, "
                       "AEROPORTI.Descrizione AS d FROM Percentuali LEFT JOIN AEROPORTI ON UPPER(TRIM(AEROPORTI.CODICE)) = "
                       "(CASE WHEN UPPER(TRIM(Percentuali.Codice1)) = ?1 THEN UPPER(TRIM(Percentuali.Codice2)) "
                       "ELSE UPPER(TRIM(Percentuali.Codice1)) END) "
                       "WHERE UPPER(TRIM(Percentuali.Codice1)) = ?1 OR UPPER(TRIM(Percentuali.Codice2)) = ?1 "
                       "ORDER BY UPPER(TRIM(Percentuali.Codice1)), Percentuali.Codice1, Percentuali.Codice2"),
        {cercato});
    std::vector<CoppiaAeroporto> coppie;
    for (; !rs->eof(); rs->moveNext()) {
        const QString c1 = codicePosto(rs->field(QStringLiteral("c1")).toString());
        CoppiaAeroporto c;
        c.altro = c1 == cercato ? codicePosto(rs->field(QStringLiteral("c2")).toString()) : c1;
        const QVariant d = rs->field(QStringLiteral("d"));
        c.descrizione = d.isNull() ? stato::impostazioni.Spazio : d.toString();
        c.percento = NullNumero(rs->field(QStringLiteral("p")));
        coppie.push_back(c);
    }
    return coppie;
}
