#include "data/numerazione_articoli.h"

#include "common/record_guards.h"
#include "data/rec_articolo.h"
#include "data/rec_tributi.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <array>

namespace {

struct TabellaNumerata {
    const char* tabella;
    const char* colonna;
};
// The three rows of an article and the column holding its number.
constexpr std::array<TabellaNumerata, 3> kTabelle = {{
    {"ModelloArticoli", "Bol32Articolo"},
    {"ModelloTributi", "Bol32Articolo"},
    {"ModelloDocAll", "BolBaseArt"},
}};

// Moves the numbers da..a (inclusive) by `passo`. The unique key (model,
// number) would clash half way through a plain update, so the rows first
// park under their negated target numbers and then take them.
void sposta(int32_t rif, int da, int a, int passo) {
    if (da > a) return;
    for (const auto& t : kTabelle) {
        const QString tabella = QLatin1String(t.tabella);
        const QString colonna = QLatin1String(t.colonna);
        stato::archivi.DbModelli.execute(
            QStringLiteral("UPDATE \"%1\" SET \"%2\" = -(\"%2\" + ?) WHERE BolBaseRif = ? AND \"%2\" BETWEEN ? AND ?")
                .arg(tabella, colonna),
            {passo, rif, da, a});
        stato::archivi.DbModelli.execute(
            QStringLiteral("UPDATE \"%1\" SET \"%2\" = -\"%2\" WHERE BolBaseRif = ? AND \"%2\" < 0").arg(tabella, colonna),
            {rif});
    }
}

void elimina(int32_t rif, int numero) {
    for (const auto& t : kTabelle)
        stato::archivi.DbModelli.execute(
            QStringLiteral("DELETE FROM \"%1\" WHERE BolBaseRif = ? AND \"%2\" = ?").arg(QLatin1String(t.tabella), QLatin1String(t.colonna)),
            {rif, numero});
}

// The copy of article s as a new article d, through the in-memory records.
void duplica(int32_t rif, int s, int d) {
    vk::db::Recordset& articoli = *stato::archivi.RsArticoli;
    vk::db::Recordset& tributi = *stato::archivi.RsTributi;
    articoli.seek(QStringLiteral("="), {rif, s});
    if (articoli.noMatch()) return;
    ArticoloDaTabella();
    PreparaNuovoArticolo();
    tributi.seek(QStringLiteral("="), {rif, s});
    const bool conTributi = !tributi.noMatch();
    if (conTributi) TributiDaTabella();

    auto& stato = stato::modello.StatoArticoli;
    const uint8_t corrente = stato.ArticoloCorrente;
    stato.ArticoloCorrente = uint8_t(d);
    struct Ripristina {
        uint8_t& a;
        uint8_t v;
        ~Ripristina() { a = v; }
    } ripristina{stato.ArticoloCorrente, corrente};

    articoli.addNew();
    if (ArticoloInTabella()) throw vk::db::DbError(vk::db::errFieldTooSmall, QStringLiteral("ARTICOLO %1").arg(d));
    articoli.setField(QStringLiteral("BolBaseRif"), rif);
    articoli.setField(QStringLiteral("Bol32Articolo"), d);
    articoli.update();
    if (conTributi) {
        tributi.addNew();
        if (TributiInTabella()) throw vk::db::DbError(vk::db::errFieldTooSmall, QStringLiteral("TRIBUTI ARTICOLO %1").arg(d));
        tributi.setField(QStringLiteral("BolBaseRif"), rif);
        tributi.setField(QStringLiteral("Bol32Articolo"), d);
        tributi.update();
    }
}

bool tabelleAperte() {
    ApriModelloArticoli();
    ApriModelloTributi();
    ApriModelloDocAll();
    return stato::archivi.RsArticoliAperto && stato::archivi.RsTributiAperto && stato::archivi.RsDocAllAperto;
}

// Runs `lavoro` in one transaction; a failure is shown, rolled back and returned.
template <typename Lavoro>
int16_t inTransazione(const QString& contesto, Lavoro lavoro) {
    if (!tabelleAperte()) return int16_t(vk::db::errNoCurrentRecord);
    stato::archivi.WsModelli().beginTrans();
    try {
        lavoro();
    } catch (const vk::db::DbError& e) {
        for (auto* rs : {stato::archivi.RsArticoli.get(), stato::archivi.RsTributi.get()})
            if (rs && rs->editMode() != vk::db::EditMode::None) rs->cancelUpdate();
        stato::archivi.WsModelli().rollback();
        vk::MsgBox(QStringLiteral("%1\n%2: %3").arg(contesto).arg(e.number()).arg(e.description()), vk::vbCritical,
                   QStringLiteral("VORKAN - ERRORE"));
        return int16_t(e.number());
    }
    return ConfermaTransazione(contesto);
}

}  // namespace

int16_t InserisciArticoloNumerato(int32_t rifModello, int posizione, int conteggio, int sorgente) {
    return inTransazione(QStringLiteral("INSERIMENTO ARTICOLO %1").arg(posizione), [&] {
        sposta(rifModello, posizione, conteggio, +1);
        if (sorgente > 0) duplica(rifModello, sorgente >= posizione ? sorgente + 1 : sorgente, posizione);
    });
}

int16_t EliminaArticoloNumerato(int32_t rifModello, int numero, int conteggio) {
    return inTransazione(QStringLiteral("CANCELLAZIONE ARTICOLO %1").arg(numero), [&] {
        elimina(rifModello, numero);
        sposta(rifModello, numero + 1, conteggio, -1);
    });
}
