#include "data/righe_articoli.h"

#include "common/globali.h"
#include "common/null_values.h"
#include "data/colonne_record.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"

namespace {

double numero(const vk::db::Recordset& rs, const char* colonna) {
    const auto v = colonne::valore(rs, QLatin1String(colonna));
    return v ? NullNumero(*v) : 0;
}

QString testo(const vk::db::Recordset& rs, const char* colonna) {
    const auto v = colonne::valore(rs, QLatin1String(colonna));
    return v ? NullStringa(*v).trimmed() : QString();
}

constexpr std::array<std::array<const char*, 3>, 3> kNoli = {{
    {"BolANExtMon", "BolANExtImp", "BolANExtCmb"},
    {"BolANItaMon", "BolANItaImp", "BolANItaCmb"},
    {"BolANCeeMon", "BolANCeeImp", "BolANCeeCmb"},
}};

}  // namespace

std::vector<RigaTotaliArticolo> LeggiRigheArticoli(int32_t rifModello, bool propria) {
    std::vector<RigaTotaliArticolo> righe;
    RecordsetPtr proprio;
    if (propria) {
        try {
            proprio = DbModelli.openTable(QStringLiteral("ModelloArticoli"));
        } catch (const vk::db::DbError&) {
            return righe;
        }
    } else {
        ApriModelloArticoli();
        if (!RsArticoliAperto || !RsArticoli) return righe;
    }
    vk::db::Recordset& rs = propria ? *proprio : *RsArticoli;
    try {
        rs.setIndex(QStringLiteral("primaria"));
        rs.seek(QStringLiteral(">="), {rifModello, 0});
        if (rs.noMatch()) return righe;
        for (; !rs.eof(); rs.moveNext()) {
            if (NullNumero(rs.field(QStringLiteral("BolBaseRif"))) != rifModello) break;
            RigaTotaliArticolo r;
            r.Numero = int(numero(rs, "Bol32Articolo"));
            r.Colli1 = int32_t(numero(rs, "BolQtaColli1"));
            r.Colli2 = int32_t(numero(rs, "BolQtaColli2"));
            r.ValoreNolo = numero(rs, "BolValoreNolo");
            r.Lordo = numero(rs, "Bol35Lordo");
            r.Netto = numero(rs, "Bol38Netto");
            r.SecondaUnita = numero(rs, "Bol41SecondaUnita");
            r.MonetaFattura = testo(rs, "BolAnFatMon");
            r.ImportoFattura = numero(rs, "BolANFatImp");
            r.CambioFattura = numero(rs, "BolANFatCmb");
            r.Origine = testo(rs, "Bol34POrigineA");
            for (size_t k = 0; k < 3; ++k) {
                r.MoneteNolo[k] = testo(rs, kNoli[k][0]);
                r.ImportiNolo[k] = numero(rs, kNoli[k][1]);
                r.CambiNolo[k] = numero(rs, kNoli[k][2]);
            }
            righe.push_back(std::move(r));
        }
    } catch (const vk::db::DbError&) {
        // The rows read so far are the totals' rows.
    }
    return righe;
}
