/*
 * Runs the editors' own calculation code over the stored import declarations, so that their
 * amounts come from the same routines as interactive work. That code works on the shared `stato`
 * data, so the entry function points it at the two files, lists the declaration keys and passes
 * them one at a time to `valuta`. There the header is loaded, the articles' rates are stored, the
 * articles are liquidated, the totals are worked out and the header row is saved, each step
 * building on the one before. An empty string means success; a text is the reason that ends the
 * run.
 */
#include "tools/demo/valutazione_demo.h"

#include "data/modello_aperto.h"
#include "data/rec_articolo.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/ricerca_taric.h"
#include "data/righe_articoli.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "editor/articles/calcoli_articolo.h"
#include "editor/articles/totalerr.h"
#include "editor/header/totali47.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The rate of each amount of an article's row, as the article editor's
// check takes it: the customs rate at the date in use, 1 for a group
// without a currency.
void cambiArticolo(const vk::db::Database& dogana, int32_t modello, int numero) {
    TipoRecArticolo a;
    TipoRecTributi t;
    if (!LeggiArticoloMemorizzato(dogana, modello, numero, a, t)) return;
    // The order must follow the groups of `RigheValore`: group 0 goes to `BolANFatCmb`, group 6 to
    // `BolANRapCmb`. The names are put into the SQL text because a column cannot be a bound
    // parameter.
    static const char* const colonne[7] = {"BolANFatCmb", "BolANExtCmb", "BolANItaCmb", "BolANCeeCmb",
                                           "BolANAggCmb", "BolANDetCmb", "BolANRapCmb"};
    for (size_t g = 0; g < 7; ++g) {
        QString moneta = a.RigheValore[g].Moneta;
        ErroreDati errore;
        // The date comes from the shared model, so the header must be loaded before this runs.
        const double cambio = CambioDoganale(moneta, stato::modello.DataAccettazioneScelta, errore);
        dogana.execute(QStringLiteral("UPDATE ModelloArticoli SET %1 = ? WHERE BolBaseRif = ? AND Bol32Articolo = ?")
                           .arg(QLatin1String(colonne[g])),
                       {cambio, modello, numero});
    }
}

// One declaration, as the article editor's F9 and the header's CONFERMA
// leave it.
QString valuta(const vk::db::Database& dogana, int32_t modello) {
    auto& m = stato::modello;
    // Starts from an empty model, so nothing of the previous declaration carries over; the key is
    // set only afterwards.
    m = stato::Modello{};
    m.RifModello = modello;
    stato::archivi.RsModelloBase = dogana.openTable(QStringLiteral("ModelloBase"));
    // A reference into the shared slot: the recordset must stay there, on the row found, until the
    // update at the end.
    vk::db::Recordset& testata = *stato::archivi.RsModelloBase;
    testata.setIndex(QStringLiteral("primaria"));
    testata.seek(QStringLiteral("="), {modello});
    if (testata.noMatch()) return QStringLiteral("testata mancante");
    CaricaTestataModello();
    // The catalogue model the row was made from, which the save writes back.
    m.TipoDichiarazione.DicCodice = testata.field(QStringLiteral("BolDichiarante")).toString();
    // The column counts from 1 and the shared state from 0: a stored 3 becomes 2, while 0 or an
    // empty field stays at 0.
    stato::esiti.RecResa.StatoResaScelto = uint8_t(std::max(0, testata.field(QStringLiteral("Bol20ResaStato")).toInt() - 1));

    std::vector<int> articoli(m.StatoArticoli.NumeroArticoli);
    // Articles are numbered from 1: three articles give 1, 2, 3.
    std::iota(articoli.begin(), articoli.end(), 1);
    for (int n : articoli) cambiArticolo(dogana, modello, n);
    if (ErroreDati e = ApriTributi()) return e.testo;
    const std::vector<int> rimasti = RivalutaArticoliMemorizzati(articoli);
    // Closed before the result is tested, so the return below does not leave it open.
    ChiudiTributi();
    if (!rimasti.empty()) return QStringLiteral("articoli non liquidati");
    if (!TotaliArticoli().empty()) return QStringLiteral("fattura senza cambio");
    if (ErroreDati e = CalcolaTotali47()) return e.testo;
    // Squared: boxes 3 (the forms), 6, 22 and 23 and the declared totals
    // are those the articles give, as the header shows them and the
    // squaring compares them.
    auto& t = m.RecTestata;
    const bool euro = t.BolTotfattMoneta.trimmed() == stato::impostazioni.NazioneComunitaria;
    t.Bol03Casella1 = QString::number(t.FoglioIniziale);
    t.Bol03Casella2 = QString::number(t.NumeroFogli);
    t.Bol06TotaleColli = t.TotaleColli;
    t.Bol22ImportoFatturato = euro ? t.ImportoFatturaEuro : t.ImportoFatturaValuta;
    t.Bol23Cambio = t.ValoreCambio;
    // Filled from the computed values before `TotaliSquadrati` is called, since that is where the
    // two sides are compared.
    m.TotaliDichiarati = {int32_t(t.TotaleArticoli), int32_t(t.TotaleColli), t.BolTotaleLordo, t.BolTotaleNetto,
                          t.TotaleSecondaUnita, *t.Bol22ImportoFatturato, 0};
    for (const bool diverso : TotaliSquadrati())
        if (diverso) return QStringLiteral("totali non quadrati");
    // Editing begins only after the checks have passed, so the returns above leave no edit
    // pending; a failure from here on has to cancel it.
    testata.edit();
    if (ErroreDati e = TestataInTabella(testata, t, ScritturaTestataModello())) {
        testata.cancelUpdate();
        return e.testo;
    }
    testata.update();
    return {};
}

}  // namespace

bool ValutaDichiarazioniDemo(const QString& fileDogana, const QString& fileTabdog, QString* errore) {
    vk::db::Workspace& ws = vk::db::Workspace::defaultWorkspace();
    vk::db::Database dogana, tabdog;
    try {
        dogana = ws.openDatabase(fileDogana);
        tabdog = ws.openDatabase(fileTabdog);
    } catch (const vk::db::DbError& e) {
        if (errore) *errore = e.description();
        return false;
    }
    // Copies, not references, because `valuta` overwrites the shared model and state.
    const auto modelli = stato::archivi.DbModelli;
    const auto tabelle = stato::archivi.DbTabelle;
    const auto modello = stato::modello;
    const auto resa = stato::esiti.RecResa;
    stato::archivi.DbModelli = dogana;
    stato::archivi.DbTabelle = tabdog;
    QString motivo;
    try {
        // The keys are collected first, so the snapshot is gone before any row is changed.
        std::vector<int32_t> chiavi;
        for (auto rs = dogana.openSnapshot(QStringLiteral("SELECT BolKey FROM ModelloBase WHERE BolImEx = 'I' ORDER BY BolKey"));
             !rs->eof(); rs->moveNext())
            chiavi.push_back(int32_t(rs->field(QStringLiteral("BolKey")).toLongLong()));
        // In one transaction: an edit there writes no lock row of its own.
        vk::db::Transaction transazione(ws);
        for (int32_t chiave : chiavi) {
            motivo = valuta(dogana, chiave);
            if (!motivo.isEmpty()) {
                motivo = QStringLiteral("dichiarazione %1: %2").arg(chiave).arg(motivo);
                break;
            }
        }
        // One failed declaration leaves the whole run uncommitted, including those already valued.
        if (motivo.isEmpty()) transazione.commit();
    } catch (const vk::db::DbError& e) {
        motivo = e.description();
    }
    // Reached after success, a refusal or a database error alike. The recordset is released before
    // its database is closed.
    stato::archivi.RsModelloBase.reset();
    stato::archivi.DbModelli = modelli;
    stato::archivi.DbTabelle = tabelle;
    stato::modello = modello;
    stato::esiti.RecResa = resa;
    dogana.close();
    tabdog.close();
    if (!motivo.isEmpty() && errore) *errore = QStringLiteral("Errore nella valutazione delle dichiarazioni dimostrative: ") + motivo;
    return motivo.isEmpty();
}
