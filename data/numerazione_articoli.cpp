#include "data/numerazione_articoli.h"

#include "common/record_guards.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/rec_articolo.h"
#include "data/rec_testata.h"
#include "data/ricerca_taric.h"
#include "data/ripartizione_noli.h"
#include "data/rec_tributi.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <array>
#include <optional>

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
    auto& m = stato::modello;
    articoli.seek(QStringLiteral("="), {rif, s});
    if (articoli.noMatch()) return;
    ArticoloDaTabella(articoli, m.RecArticolo, m.DefaultArticolo, m.RecTestata.TotaleSecondaUnita);
    PreparaNuovoArticolo(m.RecArticolo, m.DefaultArticolo, m.RecTestata, m.DocCodDaApplicare, m.RecDocumenti);
    tributi.seek(QStringLiteral("="), {rif, s});
    const bool conTributi = !tributi.noMatch();
    if (conTributi) TributiDaTabella(tributi, m.RecTributi);

    articoli.addNew();
    if (ArticoloInTabella(articoli, m.RecArticolo, m.RecTestata, rif, d))
        throw vk::db::DbError(vk::db::errFieldTooSmall, QStringLiteral("ARTICOLO %1").arg(d));
    articoli.setField(QStringLiteral("BolBaseRif"), rif);
    articoli.setField(QStringLiteral("Bol32Articolo"), d);
    articoli.update();
    if (conTributi) {
        tributi.addNew();
        if (TributiInTabella(tributi, m.RecTributi, rif, d))
            throw vk::db::DbError(vk::db::errFieldTooSmall, QStringLiteral("TRIBUTI ARTICOLO %1").arg(d));
        tributi.setField(QStringLiteral("BolBaseRif"), rif);
        tributi.setField(QStringLiteral("Bol32Articolo"), d);
        tributi.update();
    }
}

// The source's articles and tax lines under the new model's numbers. Every
// row is read before the first is written, so that the writes follow one
// another and go to a server without waiting for each answer: a failure
// is told for the whole copy, which is rolled back.
void copia(int32_t rif, int32_t sorgente, int conteggio, const std::array<double, 3>& cambi) {
    vk::db::Recordset& articoli = *stato::archivi.RsArticoli;
    vk::db::Recordset& tributi = *stato::archivi.RsTributi;
    const auto& testata = stato::modello.RecTestata;
    auto& m = stato::modello;

    // The shares depend on every copied article (the last one takes the
    // rest), so the source rows are read first.
    struct Copia {
        TipoRecArticolo articolo;
        std::optional<TipoRecTributi> tributi;   // the source's tax lines, when it has them
        bool scriviTributi = false;              // false when the new model has its own already
    };
    std::vector<Copia> copie;
    std::vector<NoloArticolo> noli;
    for (int i = 1; i <= conteggio; ++i) {
        articoli.seek(QStringLiteral("="), {sorgente, i});
        if (articoli.noMatch()) continue;
        ArticoloDaTabella(articoli, m.RecArticolo, m.DefaultArticolo, m.RecTestata.TotaleSecondaUnita);
        const auto& a = stato::modello.RecArticolo;
        NoloArticolo n;
        n.Numero = i;
        n.Lordo = a.Bol35Lordo.value_or(0.0);
        for (size_t p = 0; p < 3; ++p) {
            n.Forzato[p] = !a.RigheValore[p + 1].Forzato.vuoto();
            n.Importo[p] = a.RigheValore[p + 1].Importo;
        }
        Copia c{a, std::nullopt, false};
        tributi.seek(QStringLiteral("="), {sorgente, i});
        if (!tributi.noMatch()) {
            TributiDaTabella(tributi, m.RecTributi);
            c.tributi = stato::modello.RecTributi;
            tributi.seek(QStringLiteral("="), {rif, i});
            c.scriviTributi = tributi.noMatch();
        }
        copie.push_back(std::move(c));
        noli.push_back(n);
    }
    const std::array<double, 3> importiTestata = {testata.ImportiNolo[1], testata.ImportiNolo[2], testata.ImportiNolo[3]};
    const auto quote = QuoteNoli(noli, conteggio, testata.BolTotaleLordo, importiTestata);

    for (size_t k = 0; k < copie.size(); ++k) {
        const int i = noli[k].Numero;
        auto& a = stato::modello.RecArticolo;
        a = copie[k].articolo;
        for (size_t p = 0; p < 3; ++p) {
            RigaValore& gruppo = a.RigheValore[p + 1];
            gruppo.Moneta = testata.MoneteNolo[p + 1];
            gruppo.Cambio = cambi[p];
            if (importiTestata[p] > 0 && !noli[k].Forzato[p]) gruppo.Importo = quote[k][p];
        }
        if (conteggio == 1) {
            a.Bol35Lordo = testata.BolTNLordo;
            a.Bol38Netto = testata.BolTNNetto;
        }
        articoli.addNew();
        if (ArticoloInTabella(articoli, a, testata, rif, i))
            throw vk::db::DbError(vk::db::errFieldTooSmall, QStringLiteral("ARTICOLO %1").arg(i));
        articoli.setField(QStringLiteral("BolBaseRif"), rif);
        articoli.setField(QStringLiteral("Bol32Articolo"), i);
        articoli.updateAhead();

        if (!copie[k].tributi) continue;
        stato::modello.RecTributi = *copie[k].tributi;
        if (!copie[k].scriviTributi) continue;
        tributi.addNew();
        if (TributiInTabella(tributi, m.RecTributi, rif, i))
            throw vk::db::DbError(vk::db::errFieldTooSmall, QStringLiteral("TRIBUTI ARTICOLO %1").arg(i));
        tributi.setField(QStringLiteral("BolBaseRif"), rif);
        tributi.setField(QStringLiteral("Bol32Articolo"), i);
        tributi.updateAhead();
    }
}

// The header's article count, written in the transaction that changes the
// rows it counts: a model never holds 40 rows and says 39. A model whose
// header row is still to be written has nothing to change.
void scriviConteggio(int32_t rifModello, int numero) {
    stato::archivi.DbModelli.execute(QStringLiteral("UPDATE ModelloBase SET Bol05Articoli = ? WHERE BolKey = ?"),
                                     {numero, rifModello});
}

// The tables the operations work on, opened before their transaction.
ErroreDati apriTabelle() {
    if (ErroreDati e = ApriModelloArticoli()) return e;
    if (ErroreDati e = ApriModelloTributi()) return e;
    return ApriModelloDocAll();
}

// Runs `lavoro` in one transaction; a failure is rolled back and returned.
template <typename Lavoro>
ErroreDati inTransazione(const QString& contesto, Lavoro lavoro) {
    if (ErroreDati e = apriTabelle()) return e;
    vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbModelli});
    try {
        lavoro();
        // Rows sent ahead to a server: their failure is the operation's,
        // told as on the files.
        transazione.awaitWrites();
    } catch (const vk::db::DbError& e) {
        for (auto* rs : {stato::archivi.RsArticoli.get(), stato::archivi.RsTributi.get()})
            if (rs && rs->editMode() != vk::db::EditMode::None) rs->cancelUpdate();
        transazione.rollback();
        ErroreDati errore =
            ErroreConTesto(e.number(), QStringLiteral("%1\n%2: %3").arg(contesto).arg(e.number()).arg(ParoleErroreMotore(e)),
                           vk::vbCritical, QStringLiteral("VORKAN - ERRORE"));
        errore.descrizione = e.description();
        return errore;
    }
    return TentaConferma(transazione, contesto);
}

}  // namespace

ErroreDati InserisciArticoloNumerato(int32_t rifModello, int posizione, int conteggio, int sorgente) {
    return inTransazione(QStringLiteral("INSERIMENTO ARTICOLO %1").arg(posizione), [&] {
        sposta(rifModello, posizione, conteggio, +1);
        if (sorgente > 0) duplica(rifModello, sorgente >= posizione ? sorgente + 1 : sorgente, posizione);
        if (stato::servizi.DopoRigheArticoli) stato::servizi.DopoRigheArticoli();
        scriviConteggio(rifModello, conteggio + 1);
    });
}

ErroreDati EliminaArticoloNumerato(int32_t rifModello, int numero, int conteggio) {
    return inTransazione(QStringLiteral("CANCELLAZIONE ARTICOLO %1").arg(numero), [&] {
        elimina(rifModello, numero);
        sposta(rifModello, numero + 1, conteggio, -1);
        if (stato::servizi.DopoRigheArticoli) stato::servizi.DopoRigheArticoli();
        scriviConteggio(rifModello, conteggio - 1);
    });
}

void ImpostaNumeroArticoli(int numero) {
    stato::modello.StatoArticoli.NumeroArticoli = uint8_t(numero);
    stato::modello.RecTestata.Bol05Articoli = stato::modello.StatoArticoli.NumeroArticoli;
}

ErroreDati CopiaArticoliModello(int32_t rifModello, int32_t sorgente, int conteggio, const FonteCambio& cambio) {
    // The tables first: a caller that opens them again and retries does not
    // ask for the rates twice.
    if (ErroreDati e = apriTabelle()) return e;
    // The rates may need the operator (the exchange-rate form): asked before
    // the transaction begins.
    std::array<double, 3> cambi{};
    for (size_t p = 0; p < 3; ++p) {
        QString moneta = stato::modello.RecTestata.MoneteNolo[p + 1];
        const std::optional<double> letto = CambioDa(cambio, moneta, stato::modello.DataAccettazioneScelta);
        // The rate's read cancelled (the operator was asked): nothing is
        // copied rather than articles with a rate of 0.
        if (!letto) return ErroreSilenzioso(vk::db::errNoCurrentRecord);
        cambi[p] = *letto;
    }
    return inTransazione(QStringLiteral("COPIA DEGLI ARTICOLI DEL MODELLO %1").arg(sorgente),
                         [&] { copia(rifModello, sorgente, conteggio, cambi); });
}
