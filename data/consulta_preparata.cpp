#include "data/consulta_preparata.h"

#include "data/stato_dati.h"
#include "platform/db/connection.h"

void ConsultaPreparata(const QString& sql, const QVariantList& parametri,
                       const std::function<void(const vk::db::Statement&)>& riga) {
    ConsultaPreparataFinche(sql, parametri, [&riga](const vk::db::Statement& st) {
        riga(st);
        return true;
    });
}

void ConsultaPreparataFinche(const QString& sql, const QVariantList& parametri,
                             const std::function<bool(const vk::db::Statement&)>& riga) {
    vk::db::Statement& st = stato::archivi.WsModelli().connection().statement(sql);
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
    stato::archivi.WsModelli().connection().statement(sql).runEach(righe);
}
