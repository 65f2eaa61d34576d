#include "data/ripartizione_noli.h"

#include "common/decimal_rounding.h"
#include "common/record_guards.h"
#include "data/stato_dati.h"
#include "common/number_text.h"
#include "data/consulta_preparata.h"
#include "data/rec_testata.h"
#include "data/ricerca_taric.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/db/connection.h"
#include "platform/db/workspace.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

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

// A failure is reported in the update box's words: the shares stay as they
// were (and a caller's transaction is aborted with them).
ErroreDati segnala(int numero, const QString& descrizione) {
    return ErroreAggiornamento(QStringLiteral("NOLI DEGLI ARTICOLI"), numero, descrizione);
}

}  // namespace

ErroreDati RicalcolaNoliArticoli(const MasseArticoloCorrente* corrente, const RivalutaArticoli& rivaluta,
                                 const FonteCambio& cambio) {
    auto& t = stato::modello.RecTestata;
    if (t.ImportiNolo[0] == 0) return {};

    const int articoli = stato::modello.StatoArticoli.NumeroArticoli;
    const int32_t modello = stato::modello.RifModello;

    // Whether the model has an article row to write a share into, numbered
    // from 1 to its article count.
    bool daScrivere = false;
    try {
        ConsultaPreparataFinche(QStringLiteral("SELECT 1 FROM ModelloArticoli WHERE BolBaseRif = ? AND Bol32Articolo "
                                               "BETWEEN 1 AND ? LIMIT 1"),
                                {modello, articoli}, [&daScrivere](const vk::db::Statement&) {
                                    daScrivere = true;
                                    return false;
                                });
    } catch (const vk::db::DbError& e) {
        t.BolTotaleLordo = t.BolTNLordo = 0;
        t.BolTotaleNetto = t.BolTNNetto = 0;
        return segnala(e.number(), e.description());
    }

    // The rate of each part's currency is asked once for the whole model, so
    // that a missing rate brings the rates form up once, not once per article;
    // and only when there is an article row to write it into, so that a
    // model without articles never brings the form up at all. Then every row
    // is read and written in one transaction: all change or none, and the
    // reads cost no lock of their own. The rates form never opens inside it.
    std::array<double, 3> cambi{};
    std::optional<vk::db::Transaction> transazione;
    if (daScrivere) {
        for (int p = 0; p < 3; ++p) {
            try {
                const std::optional<double> letto = CambioDa(cambio, t.MoneteNolo[p + 1], stato::modello.DataAccettazioneScelta);
                // The rate's read cancelled (the operator was asked): the
                // share-out is given up, nothing written.
                if (!letto) return ErroreSilenzioso(vk::db::errNoCurrentRecord);
                cambi[size_t(p)] = *letto;
            } catch (const vk::db::DbError& e) {
                // A rate not read is no rate of 0 to write into the articles:
                // nothing is written.
                return segnala(e.number(), e.description());
            }
        }
        try {
            transazione.emplace(stato::archivi.WsModelli(), std::initializer_list<vk::db::Database>{stato::archivi.DbModelli});
        } catch (const vk::db::DbError& e) {
            return segnala(e.number(), e.description());
        }
    }

    // The currencies come from the header's three-character fields; an empty
    // one is stored as the empty text, never as null. Each row's stored
    // currencies are compared with them as the row is read.
    std::array<QString, 3> moneteScritte;
    std::array<QByteArray, 3> moneteScritteUtf8, moneteTestataUtf8;
    for (size_t p = 0; p < 3; ++p) {
        const QString& moneta = t.MoneteNolo[p + 1];
        moneteScritte[p] = vk::db::rightTrimmed(moneta.isNull() ? QStringLiteral("") : moneta);
        moneteScritteUtf8[p] = moneteScritte[p].toUtf8();
        moneteTestataUtf8[p] = moneta.trimmed().toUtf8();
    }

    // One read pass over the model's rows, in article order, keeping what the
    // shares and the writes need: each row is then reached again only to be
    // written, by its position.
    double lordo = 0, netto = 0;
    std::vector<NoloArticolo> articoliTrovati;
    std::vector<qint64> posizioni;
    // Each row's parts as stored, to tell the articles whose freight the
    // share-out changes, and to write only a row that a write would change:
    // an amount, currency or rate missing is written in any case.
    struct Memorizzata {
        // Whether the part's currency is the header's (as it would be
        // written; and as typed, blanks aside), and its rate.
        std::array<bool, 3> monetaScritta{}, monetaTestata{};
        std::array<double, 3> cambio{};
        bool mancante = false;
        // The gross mass of the article on the form, which writes its typed mass too.
        bool lordoMancante = false;
        double lordo = 0;
    };
    std::vector<Memorizzata> memorizzate;
    const size_t attese = size_t(std::max(articoli, 0));
    articoliTrovati.reserve(attese);
    posizioni.reserve(attese);
    memorizzate.reserve(attese);
    try {
        ConsultaPreparata(
            QStringLiteral("SELECT rowid, Bol32Articolo, Bol35Lordo, Bol38Netto, BolANExtFrz, BolANExtImp, BolANItaFrz, "
                           "BolANItaImp, BolANCeeFrz, BolANCeeImp, BolANExtMon, BolANExtCmb, BolANItaMon, BolANItaCmb, "
                           "BolANCeeMon, BolANCeeCmb FROM ModelloArticoli "
                           "WHERE BolBaseRif = ? AND Bol32Articolo BETWEEN 1 AND ? ORDER BY Bol32Articolo, rowid"),
            {modello, articoli}, [&](const vk::db::Statement& st) {
                // Each column is read once, without a QVariant or a QString.
                enum { Posizione, Numero, Lordo, Netto, Forzato, Importo, Moneta = 10, Cambio };
                NoloArticolo a;
                a.Numero = int(NumeroColonna(st, Numero));
                if (!articoliTrovati.empty() && articoliTrovati.back().Numero == a.Numero) return;
                const bool suForm = corrente && corrente->Numero == a.Numero;
                Memorizzata m;
                const double lordoMemorizzato = NumeroColonna(st, Lordo, &m.lordoMancante);
                a.Lordo = suForm ? corrente->Lordo : lordoMemorizzato;
                for (size_t p = 0; p < 3; ++p) {
                    const int c = 2 * int(p);
                    a.Forzato[p] = !TestoPulitoUguale(TestoColonna(st, Forzato + c), {});
                    bool importoMancante = false, monetaMancante = false, cambioMancante = false;
                    a.Importo[p] = NumeroColonna(st, Importo + c, &importoMancante);
                    const QByteArrayView moneta = TestoColonna(st, Moneta + c, &monetaMancante);
                    m.monetaScritta[p] = moneta == moneteScritteUtf8[p];
                    m.monetaTestata[p] = TestoPulitoUguale(moneta, moneteTestataUtf8[p]);
                    m.cambio[p] = NumeroColonna(st, Cambio + c, &cambioMancante);
                    m.mancante = m.mancante || importoMancante || monetaMancante || cambioMancante;
                }
                articoliTrovati.push_back(a);
                posizioni.push_back(st.int64(Posizione));
                if (suForm) m.lordo = lordoMemorizzato;
                memorizzate.push_back(m);
                if (suForm) return;
                lordo += a.Lordo;
                netto += NumeroColonna(st, Netto);
            });
    } catch (const vk::db::DbError& e) {
        // Nothing is written from a read that failed half-way.
        return segnala(e.number(), e.description());
    }
    // The article on the form counts with the masses typed there, stored or not.
    if (corrente) {
        lordo += corrente->Lordo;
        netto += corrente->Netto;
    }
    // The model's masses, which the freight strip of the header copies.
    t.BolTotaleLordo = t.BolTNLordo = lordo;
    t.BolTotaleNetto = t.BolTNNetto = netto;
    if (!transazione) return {};
    const auto quote = QuoteNoli(articoliTrovati, articoli, lordo, {t.ImportiNolo[1], t.ImportiNolo[2], t.ImportiNolo[3]});

    // Every share that changes written by one prepared statement (and the
    // article on the form by a second, which writes its typed gross mass
    // too), the rows to write first checked together, as an edit would check
    // each, for another user's lock. A row that already holds what would be
    // written is left alone: a confirmation that changes no share writes no
    // row and waits for no one.
    static const QString kAggiorna = [] {
        QStringList colonne;
        for (const ColonneParte& parte : kParti)
            for (const char* c : {parte.moneta, parte.importo, parte.cambio})
                colonne << QLatin1String(c) + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE ModelloArticoli SET ") + colonne.join(QStringLiteral(", "));
    }();
    static const QString kAggiornaRiga = kAggiorna + QStringLiteral(" WHERE rowid = ?");
    static const QString kAggiornaRigaLordo = kAggiorna + QStringLiteral(", Bol35Lordo = ? WHERE rowid = ?");
    QVariantList valori;
    for (size_t p = 0; p < 3; ++p) valori << moneteScritte[p] << 0.0 << cambi[p];
    const auto daRiscrivere = [&](size_t i, bool suForm) {
        const Memorizzata& m = memorizzate[i];
        if (m.mancante) return true;
        for (size_t p = 0; p < 3; ++p)
            if (std::abs(quote[i][p] - articoliTrovati[i].Importo[p]) > 1e-9 || !m.monetaScritta[p] ||
                m.cambio[p] != cambi[p])
                return true;
        return suForm && (m.lordoMancante || m.lordo != corrente->Lordo);
    };
    int errore = 0;
    QString descrizione;
    try {
        std::vector<qint64> righeScritte;
        std::vector<size_t> scritte;
        for (size_t i = 0; i < articoliTrovati.size(); ++i)
            if (daRiscrivere(i, corrente && corrente->Numero == articoliTrovati[i].Numero)) {
                scritte.push_back(i);
                righeScritte.push_back(posizioni[i]);
            }
        // Another user's lock on any row to write refuses the whole
        // share-out before anything is written.
        if (!scritte.empty())
            stato::archivi.WsModelli().connection().acquireLocks(stato::archivi.DbModelli.schemaName(),
                                                                 QStringLiteral("ModelloArticoli"), righeScritte);
        // The rows are sent together (on a server, one round trip for all).
        std::vector<QVariantList> righe;
        righe.reserve(scritte.size());
        for (const size_t i : scritte) {
            for (int p = 0; p < 3; ++p) valori[3 * p + 1] = quote[i][size_t(p)];
            QVariantList riga = valori;
            const bool suForm = corrente && corrente->Numero == articoliTrovati[i].Numero;
            if (suForm) {
                riga << corrente->Lordo << posizioni[i];
                ConsultaPreparata(kAggiornaRigaLordo, riga, [](const vk::db::Statement&) {});
                continue;
            }
            riga << posizioni[i];
            righe.push_back(std::move(riga));
        }
        if (!righe.empty()) EseguiPreparataPerRighe(kAggiornaRiga, righe);
        if (rivaluta) {
            std::vector<int> cambiati;
            for (size_t i = 0; i < articoliTrovati.size(); ++i) {
                const Memorizzata& m = memorizzate[i];
                bool cambiato = false;
                for (size_t p = 0; p < 3; ++p)
                    cambiato = cambiato || std::abs(quote[i][p] - articoliTrovati[i].Importo[p]) > 1e-9 ||
                               !m.monetaTestata[p] || cambi[p] != m.cambio[p];
                if (cambiato) cambiati.push_back(articoliTrovati[i].Numero);
            }
            if (!cambiati.empty()) {
                // The rows are read back as just written.
                transazione->awaitWrites();
                if (ErroreDati e = rivaluta(cambiati)) return e;  // the transaction rolls back
            }
        }
    } catch (const vk::db::DbError& e) {
        errore = e.number();
        descrizione = e.description();
    }
    if (errore != 0) return segnala(errore, descrizione);  // the transaction rolls back as it goes
    try {
        transazione->commit();  // a refused commit is rolled back
    } catch (const vk::db::DbError& e) {
        return segnala(e.number(), e.description());
    }
    return {};
}

std::vector<std::array<double, 3>> QuoteNoli(const std::vector<NoloArticolo>& articoli, int ultimo,
                                             double lordoTotale, const std::array<double, 3>& importiTestata) {
    std::vector<std::array<double, 3>> quote(articoli.size());
    std::array<double, 3> sommate{};
    for (size_t i = 0; i < articoli.size(); ++i) {
        const NoloArticolo& a = articoli[i];
        for (size_t p = 0; p < 3; ++p) {
            double& quota = quote[i][p];
            if (a.Forzato[p])
                // An amount the operator fixed stays as stored and counts
                // toward what the last article is left with.
                quota = a.Importo[p];
            else if (a.Numero == ultimo)
                quota = importiTestata[p] - sommate[p];
            else
                quota = Arrotonda(Proporzione(a.Lordo, lordoTotale, 0) * importiTestata[p], 2);
            sommate[p] += quota;
        }
    }
    return quote;
}
