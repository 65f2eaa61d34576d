#include "data/consulta_preparata.h"

#include "common/null_values.h"
#include "platform/db/connection.h"
#include "platform/db/workspace.h"

void ConsultaPreparata(const QString& sql, const QVariantList& parametri,
                       const std::function<void(const vk::db::Statement&)>& riga) {
    ConsultaPreparataFinche(sql, parametri, [&riga](const vk::db::Statement& st) {
        riga(st);
        return true;
    });
}

void ConsultaPreparataFinche(const QString& sql, const QVariantList& parametri,
                             const std::function<bool(const vk::db::Statement&)>& riga) {
    vk::db::Statement& st = vk::db::Workspace::defaultWorkspace().connection().statement(sql);
    try {
        st.bindAll(parametri);
        while (st.step())
            if (!riga(st)) break;
    } catch (...) {
        st.reset();
        throw;
    }
    // Reset at once, so that the read ends here and holds no lock.
    st.reset();
}

void EseguiPreparataPerRighe(const QString& sql, const std::vector<QVariantList>& righe) {
    vk::db::Workspace::defaultWorkspace().connection().statement(sql).runEach(righe);
}

double NumeroColonna(const vk::db::Statement& st, int colonna, bool* nullo) {
    double n = 0;
    const bool numero = st.number(colonna, n);
    if (nullo) *nullo = false;
    if (numero) return n;
    const QVariant v = st.value(colonna);
    if (nullo) *nullo = v.isNull();
    return NullNumero(v);
}
