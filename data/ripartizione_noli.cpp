#include "data/ripartizione_noli.h"

#include "common/decimal_rounding.h"
#include "data/stato_dati.h"
#include "common/null_values.h"
#include "common/number_text.h"
#include "data/colonne_record.h"
#include "data/rec_testata.h"
#include "data/ricerca_taric.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <array>
#include <memory>

namespace {

struct ColonneParte {
    const char* moneta;
    const char* importo;
    const char* cambio;
    const char* forzato;
};
constexpr std::array<ColonneParte, 3> kParti = {{
    {"BolANExtMon", "BolANExtImp", "BolANExtCmb", "BolANExtFrz"},
    {"BolANItaMon", "BolANItaImp", "BolANItaCmb", "BolANItaFrz"},
    {"BolANCeeMon", "BolANCeeImp", "BolANCeeCmb", "BolANCeeFrz"},
}};

double numero(const vk::db::Recordset& rs, const QString& colonna) {
    const auto v = colonne::valore(rs, colonna);
    return v ? NullNumero(*v) : 0;
}

}  // namespace

double QuotaNolo(double lordoArticolo, double lordoTotale, double nolo, double giaRipartito, bool ultimo) {
    if (ultimo) return nolo - giaRipartito;
    return Arrotonda(Proporzione(lordoArticolo, lordoTotale, 0) * nolo, 2);
}

void RicalcolaNoliArticoli() {
    auto& t = stato::modello.RecTestata;
    if (t.ImportiNolo[0] == 0) return;

    std::unique_ptr<vk::db::Recordset> rs;
    try {
        rs = stato::archivi.DbModelli.openTable(QStringLiteral("ModelloArticoli"));
        rs->setIndex(QStringLiteral("primaria"));
    } catch (const vk::db::DbError&) {
        t.BolTNLordo = 0;
        t.BolTNNetto = 0;
        return;
    }
    const int articoli = stato::modello.StatoArticoli.NumeroArticoli;

    // The rate of each part's currency is asked once for the whole model, so
    // that a missing rate brings the rates form up once, not once per article;
    // and only when there is an article row to write it into, so that a
    // model without articles never brings the form up at all.
    std::array<double, 3> cambi{};
    bool cambiLetti = false;
    auto leggiCambi = [&] {
        if (cambiLetti) return;
        cambiLetti = true;
        for (int p = 0; p < 3; ++p) {
            try {
                cambi[p] = CambioDoganale(t.MoneteNolo[p + 1]);
            } catch (const vk::db::DbError&) {
                cambi[p] = 0;
            }
        }
    };

    // Every row changes or none: the reads and writes run in one
    // transaction, begun once the rates are known, so that the rates form
    // never opens inside it.
    bool inTransazione = false;
    try {
        rs->seek(QStringLiteral(">="), {stato::modello.RifModello, 1});
        if (!rs->noMatch() && numero(*rs, QStringLiteral("BolBaseRif")) == stato::modello.RifModello &&
            numero(*rs, QStringLiteral("Bol32Articolo")) <= articoli) {
            leggiCambi();
            stato::archivi.WsModelli().beginTrans();
            inTransazione = true;
        }
    } catch (const vk::db::DbError&) {
    }

    double lordo = 0, netto = 0;
    for (int n = 1; n <= articoli; ++n) {
        try {
            rs->seek(QStringLiteral("="), {stato::modello.RifModello, n});
            if (rs->noMatch()) continue;
            lordo += numero(*rs, QStringLiteral("Bol35Lordo"));
            netto += numero(*rs, QStringLiteral("Bol38Netto"));
        } catch (const vk::db::DbError&) {
        }
    }
    t.BolTNLordo = lordo;
    t.BolTNNetto = netto;
    if (!inTransazione) {
        rs->close();
        return;
    }

    bool fallita = false;
    std::array<double, 3> sommate{};
    for (int n = 1; n <= articoli && !fallita; ++n) {
        try {
            rs->seek(QStringLiteral("="), {stato::modello.RifModello, n});
            if (rs->noMatch()) continue;
            const double lordoArticolo = numero(*rs, QStringLiteral("Bol35Lordo"));
            std::array<double, 3> quote{};
            for (int p = 0; p < 3; ++p) {
                const auto flag = colonne::valore(*rs, QLatin1String(kParti[p].forzato));
                const bool forzata = flag && !NullStringa(*flag).trimmed().isEmpty();
                if (forzata) {
                    // An amount the operator fixed stays as stored and counts
                    // toward what the last article is left with.
                    quote[p] = numero(*rs, QLatin1String(kParti[p].importo));
                } else {
                    quote[p] = QuotaNolo(lordoArticolo, lordo, t.ImportiNolo[p + 1], sommate[p], n == articoli);
                }
                sommate[p] += quote[p];
            }
            rs->edit();
            colonne::Scrittura scrivi(*rs, colonne::Scrittura::Modo::FermatiAlPrimoErrore);
            for (int p = 0; p < 3; ++p) {
                scrivi(QLatin1String(kParti[p].moneta), t.MoneteNolo[p + 1]);
                scrivi(QLatin1String(kParti[p].importo), quote[p]);
                scrivi(QLatin1String(kParti[p].cambio), cambi[p]);
            }
            if (scrivi.fallita()) {
                rs->cancelUpdate();
                fallita = true;
            } else {
                rs->update();
            }
        } catch (const vk::db::DbError&) {
            fallita = true;
            try {
                if (rs->editMode() != vk::db::EditMode::None) rs->cancelUpdate();
            } catch (const vk::db::DbError&) {
            }
        }
    }
    rs->close();
    try {
        if (fallita)
            stato::archivi.WsModelli().rollback();
        else
            stato::archivi.WsModelli().commitTrans();  // a refused commit is rolled back
    } catch (const vk::db::DbError&) {
    }
}
