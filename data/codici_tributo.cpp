#include "data/codici_tributo.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"

TipoRecTributo CodiceTributoIgnoto() {
    TipoRecTributo t;
    for (auto& m : t.MkBase) m = QStringLiteral("N");
    t.tipo.azzera();
    t.Segno.azzera();
    t.Tributo = QStringLiteral("   ");
    return t;
}

TipoRecTributo LeggiTributo(const QString& codice) {
    TipoRecTributo& t = RecTributo;
    t = CodiceTributoIgnoto();
    if (!CodiciTributoAperti || !RsCodiciTributo) return t;
    try {
        vk::db::Recordset& rs = *RsCodiciTributo;
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral("="), {codice});
        if (rs.noMatch()) return t;
        for (int i = 0; i < 5; ++i)
            t.MkBase[size_t(i)] = NullStringa(rs.field(QStringLiteral("MkBase") + QString::number(i))).left(1);
        t.tipo = NullStringa(rs.field(QStringLiteral("tipo"))).left(1);
        t.Segno = NullStringa(rs.field(QStringLiteral("Segno"))).left(1);
        t.Tributo = TestoFisso(NullStringa(rs.field(QStringLiteral("Tributo"))), 3);
        if (t.Tributo.trimmed().isEmpty()) t.Tributo = codice.left(3);
    } catch (const vk::db::DbError&) {
    }
    return t;
}
