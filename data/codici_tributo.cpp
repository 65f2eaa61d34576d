#include "data/codici_tributo.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/consulta_preparata.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "platform/db/db_error.h"

TipoRecTributo CodiceTributoIgnoto() {
    TipoRecTributo t;
    for (auto& m : t.MkBase) m = QStringLiteral("N");
    t.tipo.azzera();
    t.Segno.azzera();
    t.Tributo = QStringLiteral("   ");
    return t;
}

Lettura<TipoRecTributo> LeggiTributo(const QString& codice) {
    // The defaults made once: a copy shares their texts.
    static const TipoRecTributo ignoto = CodiceTributoIgnoto();
    TipoRecTributo t = ignoto;
    if (!stato::archivi.CodiciTributoAperti || !stato::archivi.RsCodiciTributo) return Lettura<TipoRecTributo>::Assente();
    bool trovato = false;
    try {
        // A prepared query rather than a seek on the editor's recordset: the
        // liquidation looks up every row at every field the operator leaves.
        // It matches as the seek would (the key right-trimmed, the code
        // column without regard to letter case).
        ConsultaPreparata(QStringLiteral("SELECT MkBase0, MkBase1, MkBase2, MkBase3, MkBase4, tipo, Segno, Tributo "
                                         "FROM TRIBUTI WHERE CODICE = ? LIMIT 1"),
                          {codice}, [&t, &trovato, &codice](const vk::db::Statement& st) {
                              trovato = true;
                              using vk::db::ColumnType;
                              for (int i = 0; i < 5; ++i)
                                  t.MkBase[size_t(i)] = NullStringa(st.value(i, ColumnType::Text)).left(1);
                              t.tipo = NullStringa(st.value(5, ColumnType::Text)).left(1);
                              t.Segno = NullStringa(st.value(6, ColumnType::Text)).left(1);
                              t.Tributo = TestoFisso(NullStringa(st.value(7, ColumnType::Text)), 3);
                              if (t.Tributo.trimmed().isEmpty()) t.Tributo = codice.left(3);
                          });
    } catch (const vk::db::DbError& e) {
        return Lettura<TipoRecTributo>::NonRiuscita(ErroreLetturaTabella(QStringLiteral("TRIBUTI"), e));
    }
    return trovato ? Lettura<TipoRecTributo>::Trovata(std::move(t)) : Lettura<TipoRecTributo>::Assente();
}
