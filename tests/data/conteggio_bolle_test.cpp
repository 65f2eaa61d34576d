// The count of the declaration search on the files: a criterion found
// through its index is counted through it, not slice by slice of the file;
// a count is told exact only when the archive held still from its first
// read to its last, and a count made again gives up as soon as it moves;
// a header at the lowest place a file can give is counted; a broad
// criterion is counted by slices read by their places, slices measured in
// headers however far apart their places are.
#include "bench/declaration_search_cases.h"
#include "common/null_values.h"
#include "data/chiavi_bolle.h"
#include "data/conteggio_bolle.h"
#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "platform/db/interruption.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"
#include "tests/support/salvataggio_in_attesa.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <sched.h>
#include <thread>

namespace {

constexpr double kPrimoGiorno = 45000;

// Declarations 1 to `n` as the benchmark makes them (a hundred exporters'
// VAT numbers, ten registers, a register day every five declarations, three
// articles each, one customs office in seven), each header at the place
// 1000 times its key, so that even a few make many slices of the file.
void bolle(const vk::test::CompanyFixture& ditta, int n) {
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
    ditta.sql(serie + QStringLiteral(
                          "INSERT INTO ModelloBase (rowid, BolKey, BolDataDichiarazione, Bol02SpeditorePiva, BolSezioneDoganale, "
                          "BolSeriePS, BolNumeroPS, BolDataPS, Bol05Articoli) "
                          "SELECT i * 1000, i, ?, 'IT' || substr('00000000000' || ((i * 7919) % 2000), -11), "
                          "CASE WHEN i % 7 = 0 THEN '279101' ELSE '0' || (i % 7) END, 'REG' || (i % 10), i, ? + i / 5, 3 FROM n"),
              {kPrimoGiorno, kPrimoGiorno});
    ditta.sql(serie + QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) "
                                     "SELECT i, j, substr('000000' || (100000 + ((i * 3 + j) * 7919) % 3000), -6) || '00' "
                                     "FROM n, (SELECT 1 AS j UNION ALL SELECT 2 UNION ALL SELECT 3)"));
}

// The rows of a search, read whole.
int righeElencate(const CriteriBolle& c) {
    int n = 0;
    for (auto rs = ApriEstrazione(stato::archivi.DbModelli, InterrogazioneBolle(c)); !rs->eof(); rs->moveNext()) ++n;
    return n;
}

// The plan of a slice's count reads the headers by their places alone,
// and makes no list (of articles) to test them against.
void pianoDellaFetta(const Interrogazione& q) {
    QStringList passi;
    for (auto rs = ApriEstrazione(stato::archivi.DbModelli, PianoEstrazione(q)); !rs->eof(); rs->moveNext())
        passi << rs->field(QStringLiteral("detail")).toString();
    QStringList intestazioni;
    for (const QString& passo : passi) {
        EXPECT_FALSE(passo.contains(QLatin1String("LIST SUBQUERY"))) << passi.join('\n').toStdString();
        if (passo.startsWith(QLatin1String("SEARCH b ")) || passo.startsWith(QLatin1String("SCAN b"))) intestazioni << passo;
    }
    EXPECT_EQ(intestazioni.join('\n').toStdString(), "SEARCH b USING INTEGER PRIMARY KEY (rowid>? AND rowid<?)")
        << passi.join('\n').toStdString();
}

// The statements a count ran, as ApriEstrazione hands them to its hook.
struct Registro {
    const vk::ProbeSlot<SondeDati>::Installed sonde{sondeDati, {.dopoEstrazione = [this](const QString& sql) {
                                                                   eseguite << sql;
                                                                   if (dopo) dopo(sql);
                                                               }}};
    bool affettata() const {
        for (const QString& q : eseguite)
            if (q.contains(QLatin1String("b.rowid >= ?"))) return true;
        return false;
    }
    QStringList eseguite;
    std::function<void(const QString&)> dopo;
};

}  // namespace

// Each typical criterion, and the customs office, after ANALYZE: counted in
// one read through the criterion's index (its plan names it), where slices
// of the file would walk the table; the whole list is a scan, and is
// sliced. The totals are the rows listed. A header that another program
// put at the lowest place of all is counted with the others.
TEST(ConteggioBolleFile, ACriterionFoundByItsIndexIsCountedThroughIt) {
    vk::test::CompanyFixture ditta;
    bolle(ditta, 12000);
    ditta.sql(QStringLiteral("ANALYZE"));
    struct Caso {
        std::string nome;
        CriteriBolle criteri;
        QString indice;  // empty: the table is read whole, in slices
    };
    std::vector<Caso> casi;
    const char* indici[] = {"ricerca_ModelloBase_ordine_piva", "ricerca_ModelloBase_dataregistro", "ricerca_ModelloArticoli_taric",
                            "ricerca_ModelloBase_ordine_registro"};
    const auto tipici = bench::declarationSearchCases(kPrimoGiorno);
    for (size_t i = 0; i < tipici.size(); ++i) casi.push_back({tipici[i].name, tipici[i].criteria, QLatin1String(indici[i])});
    CriteriBolle dogana;
    dogana.dogana = QStringLiteral("279101");
    casi.push_back({"customs office", dogana, QStringLiteral("ricerca_ModelloBase_ordine_dogana")});
    casi.push_back({"every declaration", CriteriBolle{}, QString()});

    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const int attese = righeElencate(caso.criteri);
        ASSERT_GT(attese, 0);
        Registro registro;
        const ContoBolle e = ContaElencoBolle(stato::archivi.DbModelli, caso.criteri);
        EXPECT_EQ(e.n.righe, attese);
        EXPECT_EQ(e.n.bolle, attese);
        EXPECT_TRUE(e.esatto);
        EXPECT_EQ(registro.affettata(), caso.indice.isEmpty()) << registro.eseguite.join(QLatin1Char('\n')).toStdString();

        QString piano;
        for (auto rs = ApriEstrazione(stato::archivi.DbModelli, PianoEstrazione(ConteggioBolleEntro(caso.criteri, 10000)));
             !rs->eof(); rs->moveNext())
            piano += rs->field(QStringLiteral("detail")).toString() + QLatin1Char('\n');
        if (caso.indice.isEmpty()) continue;
        EXPECT_TRUE(piano.contains(caso.indice)) << piano.toStdString();
    }

    ditta.sql(QStringLiteral("INSERT INTO ModelloBase (rowid, BolKey, BolDataDichiarazione, Bol05Articoli) VALUES (?, 20001, ?, 1)"),
              {std::numeric_limits<qint64>::min(), kPrimoGiorno});
    ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (20001, 1)"));
    EXPECT_EQ(ContaElencoBolle(stato::archivi.DbModelli, CriteriBolle{}).n.bolle, 12001);
}

// Another program moves a declaration to a new place in the file (as its
// VACUUM, or a delete and insert of the same declaration, does) right after
// the first slice is read: the slices then count it twice, and the total is
// not told exact; asked to give up when the archive moves, the count does.
// With nothing moved, the same count is exact.
TEST(ConteggioBolleFile, ACountIsExactOnlyWhenTheArchiveHeldStill) {
    vk::test::CompanyFixture ditta;
    bolle(ditta, 12000);
    vk::test::AltroProgramma altro(ditta.doganaPath(), QString());
    const ContoBolle fermo = ContaElencoBolle(stato::archivi.DbModelli, CriteriBolle{});
    EXPECT_EQ(fermo.n.bolle, 12000);
    EXPECT_TRUE(fermo.esatto);

    for (const bool lascia : {false, true}) {
        SCOPED_TRACE(lascia ? "given up" : "counted on");
        Registro registro;
        bool mossa = false;
        registro.dopo = [&](const QString& sql) {
            if (mossa || !sql.contains(QLatin1String("b.rowid >= ?"))) return;
            mossa = true;
            ASSERT_TRUE(altro.esegui(QStringLiteral("UPDATE ModelloBase SET rowid = (SELECT MAX(rowid) FROM ModelloBase) - 1 - "
                                                    "(SELECT COUNT(*) FROM ModelloBase WHERE rowid % 1000 <> 0) "
                                                    "WHERE rowid = (SELECT MIN(rowid) FROM ModelloBase)")))
                << altro.errore().toStdString();
        };
        ModoConteggio modo;
        modo.lasciaSeMossa = lascia;
        const ContoBolle e = ContaElencoBolle(stato::archivi.DbModelli, CriteriBolle{}, modo);
        ASSERT_TRUE(mossa);
        EXPECT_FALSE(e.esatto);
        EXPECT_EQ(e.lasciato, lascia);
        if (!lascia) {
            EXPECT_EQ(e.n.bolle, 12001);  // the total no moment of the archive held
        }
    }
}

// Criteria that list most of the archive are counted slice by slice of the
// file, each slice read by its places (its plan walks the table's places
// and looks each declaration's articles up by its key: neither a
// criterion's index walked again for every slice nor a list of articles
// built again), and the ends of the places are each one read from the
// table's end. A row's place in the list is counted in the same reads,
// whatever the order, and is the place a whole count gives.
TEST(ConteggioBolleFile, ABroadCriterionIsCountedByTheSlicesPlacesWithTheRowsPlace) {
    vk::test::CompanyFixture ditta;
    bolle(ditta, 12000);
    ditta.sql(QStringLiteral("ANALYZE"));
    const auto piano = [](const Interrogazione& q) {
        QStringList passi;
        for (auto rs = ApriEstrazione(stato::archivi.DbModelli, PianoEstrazione(q)); !rs->eof(); rs->moveNext())
            passi << rs->field(QStringLiteral("detail")).toString();
        return passi;
    };
    for (const QString& passo : piano(EstremiBolle()))
        EXPECT_FALSE(passo.startsWith(QLatin1String("SCAN ModelloBase"))) << passo.toStdString();
    // The try through the tariff codes' index reads a few of its articles,
    // never the whole list of a broad code (which a save would wait for),
    // and says that it was cut short; a selective code's list is whole.
    for (const auto& [taric, intera] : {std::pair{"1", false}, std::pair{"101234", true}}) {
        SCOPED_TRACE(taric);
        CriteriBolle c;
        c.taric = QLatin1String(taric);
        vk::db::StepLimit limite(stato::archivi.WsModelli().connection(), 50000, 60000);
        const vk::db::StepLimit::Spend misurata(limite);
        auto rs = ApriEstrazione(stato::archivi.DbModelli, ConteggioBolleEntro(c, 100));
        EXPECT_EQ(NullNumero(rs->field(QStringLiteral("Intera"))) != 0, intera);
        if (intera) {
            EXPECT_EQ(int(NullNumero(rs->field(QStringLiteral("Righe")))), righeElencate(c));
        }
    }

    struct Caso {
        const char* nome;
        CriteriBolle criteri;
    };
    std::vector<Caso> casi(5);
    casi[0] = {"tariff codes of one first digit", {}};
    casi[0].criteri.taric = QStringLiteral("1");
    casi[1] = {"the same, an article a row, by exporter descending", casi[0].criteri};
    casi[1].criteri.dettaglioArticoli = true;
    casi[1].criteri.ordineColonna = 1;
    casi[1].criteri.discendente = true;
    casi[2] = {"exporters beginning with IT, by tariff code", {}};
    casi[2].criteri.esportatore = QStringLiteral("IT");
    casi[2].criteri.ordineColonna = 10;
    casi[3] = {"registers beginning with REG", {}};
    casi[3].criteri.registro = QStringLiteral("REG");
    casi[4] = {"register dates of most of the archive", {}};
    casi[4].criteri.dataDa = kPrimoGiorno;
    casi[4].criteri.dataA = kPrimoGiorno + 2200;
    // Tariff codes found in many articles are tested declaration by
    // declaration: the first page walks the declarations in the list's
    // order, with no list of articles made and nothing sorted, and the
    // list holds the same declarations.
    for (Caso& caso : casi) caso.criteri.articoliMolti = MoltiArticoli(stato::archivi.DbModelli, caso.criteri);
    EXPECT_TRUE(casi[0].criteri.articoliMolti);
    EXPECT_TRUE(casi[1].criteri.articoliMolti);
    CriteriBolle poche;
    poche.taric = QStringLiteral("101234");
    EXPECT_FALSE(MoltiArticoli(stato::archivi.DbModelli, poche));
    for (const QString& passo : piano(InterrogazionePaginaBolle(casi[0].criteri, 0, 129, 0).interrogazione)) {
        EXPECT_FALSE(passo.contains(QLatin1String("LIST SUBQUERY"))) << passo.toStdString();
        EXPECT_FALSE(passo.contains(QLatin1String("TEMP B-TREE"))) << passo.toStdString();
    }
    {
        CriteriBolle elencate = casi[0].criteri;
        elencate.articoliMolti = false;
        EXPECT_EQ(righeElencate(casi[0].criteri), righeElencate(elencate));
    }

    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const CriteriBolle& c = caso.criteri;
        std::vector<QVariantList> ordini;
        {
            const QStringList colonne = ColonneOrdineBolle(c);
            for (auto rs = ApriEstrazione(stato::archivi.DbModelli, InterrogazioneBolle(c)); !rs->eof(); rs->moveNext()) {
                QVariantList k;
                for (const QString& colonna : colonne) k << rs->field(colonna);
                ordini.push_back(k);
            }
        }
        ASSERT_GE(int(ordini.size()), 10000);
        const size_t meta = ordini.size() / 2;
        Registro registro;
        const ContoBolle e = ContaElencoBolle(stato::archivi.DbModelli, c, {}, nullptr, ordini[meta]);
        EXPECT_EQ(e.n.righe, int(ordini.size()));
        EXPECT_TRUE(e.esatto);
        EXPECT_EQ(e.prima, int(meta));
        EXPECT_EQ(e.prima, int(NullNumero(ApriEstrazione(stato::archivi.DbModelli, ConteggioBolleFinoA(c, ordini[meta]))
                                               ->field(QStringLiteral("Righe")))));
        ASSERT_TRUE(registro.affettata());

        for (const Interrogazione& q : {ConteggioBolle(c, FettaBolle{1000, 900000}), ConteggioBolle(c, FettaBolle{1000, 900000}, ordini[meta])})
            pianoDellaFetta(q);
    }
}

// A slice is read by its places whatever the criterion, also where the
// criterion's own index would be the engine's choice: a customs office (an
// equality its index finds among few rows, by the statistics), an exporter
// and a tariff code that the articles' index finds in few articles (whose
// list of declarations a slice must not make again). Each reads the
// headers by their places alone, each declaration's articles by its key.
TEST(ConteggioBolleFile, ASliceIsReadByItsPlacesEvenWhereACriterionsIndexWouldBeChosen) {
    vk::test::CompanyFixture ditta;
    bolle(ditta, 3000);
    // Offices of three declarations each: by the statistics an office's
    // index finds its few rows sooner than a slice's places.
    ditta.sql(QStringLiteral("UPDATE ModelloBase SET BolSezioneDoganale = substr('000000' || (BolKey % 1000), -6)"));
    ditta.sql(QStringLiteral("ANALYZE"));
    struct Caso {
        const char* nome;
        CriteriBolle criteri;
    };
    std::vector<Caso> casi(4);
    casi[0] = {"a customs office", {}};
    casi[0].criteri.dogana = QStringLiteral("000007");
    casi[1] = {"an exporter", {}};
    casi[1].criteri.esportatore = QStringLiteral("IT00000000007");
    casi[2] = {"a tariff code in few articles", {}};
    casi[2].criteri.taric = QStringLiteral("101234");
    casi[3] = {"the same, an article a row", casi[2].criteri};
    casi[3].criteri.dettaglioArticoli = true;
    for (Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        caso.criteri.articoliMolti = MoltiArticoli(stato::archivi.DbModelli, caso.criteri);
        EXPECT_FALSE(caso.criteri.articoliMolti);
        pianoDellaFetta(ConteggioBolle(caso.criteri, FettaBolle{1000, 3000000}));
        // And the count by slices is the list's.
        EXPECT_EQ(ContaElencoBolle(stato::archivi.DbModelli, caso.criteri).n.righe, righeElencate(caso.criteri));
    }
}

// The headers' places in two blocks with about 2^62 between them (places
// that others' programs gave): every slice of a count begins at a header
// and holds some, so that no empty slice widens the next ones until one
// of them holds a whole block, which another program's save would wait
// for; and the total is the list's.
TEST(ConteggioBolleFile, SlicesOverPlacesFarApartAreNeverEmpty) {
    vk::test::CompanyFixture ditta;
    bolle(ditta, 6000);
    ditta.sql(QStringLiteral("UPDATE ModelloBase SET rowid = rowid + 4611686018427387904 WHERE BolKey > 3000"));
    std::vector<FettaBolle> fette;
    const ContoBolle e = [&] {
        const vk::ProbeSlot<SondeDati>::Installed sonde(sondeDati, {.dopoFetta = [&](const FettaBolle& f) { fette.push_back(f); }});
        return ContaElencoBolle(stato::archivi.DbModelli, CriteriBolle{});
    }();
    EXPECT_EQ(e.n.righe, 6000);
    EXPECT_TRUE(e.esatto);
    ASSERT_FALSE(fette.empty());
    for (const FettaBolle& f : fette) {
        const int dentro = int(NullNumero(
            ApriEstrazione(stato::archivi.DbModelli,
                           {QStringLiteral("SELECT COUNT(*) AS n FROM ModelloBase WHERE rowid >= ? AND rowid <= ?"), {f.da, f.finoA}})
                ->field(QStringLiteral("n"))));
        EXPECT_GT(dentro, 0) << f.da << ".." << f.finoA;
    }
}

// The headers of a slice, counted whole.
static int intestazioniIn(const FettaBolle& f) {
    return int(NullNumero(ApriEstrazione(stato::archivi.DbModelli,
                                         {QStringLiteral("SELECT COUNT(*) AS n FROM ModelloBase WHERE rowid >= ? AND rowid <= ?"),
                                          {f.da, f.finoA}})
                              ->field(QStringLiteral("n"))));
}

// The slices walked where the measure cuts every slice of 100 headers or
// more (a server slow for now), each narrower one read at once: once a
// width has been cut no slice is tried as wide again, however quickly the
// narrower ones are read, so that no turn's measure is spent again on a
// width already cut; the slices read still hold every header once. Either
// way walked.
TEST(ConteggioBolleFile, AWidthTheMeasureCutIsNotTriedAgain) {
    constexpr int kBolle = 3000, kTetto = 100;
    vk::test::CompanyFixture ditta;
    bolle(ditta, kBolle);
    MisuraFetteBolle = {.ms = 20, .prima = 16, .minima = 16};
    struct Misura {
        ~Misura() { MisuraFetteBolle = {}; }
    } misura;
    for (const bool indietro : {false, true}) {
        SCOPED_TRACE(indietro ? "walked back" : "walked forward");
        FetteBolle fette(stato::archivi.DbModelli, indietro);
        qint64 tagliata = std::numeric_limits<qint64>::max();
        int tagli = 0, lette = 0;
        while (!fette.finite()) {
            const FettaBolle f = fette.fetta();
            const int dentro = intestazioniIn(f);
            EXPECT_LT(dentro, tagliata) << "slice " << f.da << ".." << f.finoA << " after a cut of " << tagliata;
            if (dentro < kTetto) {
                lette += dentro;
                fette.letta(1);
                continue;
            }
            tagliata = std::min<qint64>(tagliata, dentro);
            ++tagli;
            ASSERT_TRUE(fette.stretta());
            ASSERT_LT(tagli, 50);
        }
        EXPECT_GT(tagli, 0);
        EXPECT_EQ(lette, kBolle);
    }
}

// The count made slice by slice, on either engine (the count of the
// program's own session on the server, and the count apart on the files).
class ConteggioAFette : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(ConteggioAFette);

// 60,000 headers whose places are evenly spaced 1,000 apart, and the same
// in two blocks about 2^63 apart (places that others' programs gave), each
// with one article: counted in few slices, each but the last holding as
// many headers as the least a slice holds, none empty, with one look-up of
// a slice's place each; and none holding more than four times the headers
// of the one before it (the first no more than the first is given), so
// that no place far away makes one hold the file long.
TEST_P(ConteggioAFette, SlicesHoldManyHeadersHoweverFarApartTheirPlacesAre) {
    constexpr int kBolle = 60000;
    vk::test::CompanyFixture ditta(GetParam());
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kBolle);
    ditta.sql(serie + QStringLiteral("INSERT INTO ModelloBase (rowid, BolKey, BolDataDichiarazione, Bol05Articoli) "
                                     "SELECT i * 1000, i, ?, 1 FROM n"),
              {kPrimoGiorno});
    ditta.sql(serie + QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) SELECT i, 1 FROM n"));
    const auto intestazioni = [](const FettaBolle& f) {
        return int(NullNumero(
            ApriEstrazione(stato::archivi.DbModelli,
                           {QStringLiteral("SELECT COUNT(*) AS n FROM ModelloBase WHERE rowid >= ? AND rowid <= ?"), {f.da, f.finoA}})
                ->field(QStringLiteral("n"))));
    };
    const MisuraFette misura;
    for (const bool dueBlocchi : {false, true}) {
        SCOPED_TRACE(dueBlocchi ? "two blocks about 2^63 apart" : "1,000 apart");
        if (dueBlocchi)
            ditta.sql(QStringLiteral("UPDATE ModelloBase SET rowid = rowid + 9000000000000000000 WHERE BolKey > ?"), {kBolle / 2});
        std::vector<FettaBolle> fette;
        int ricerche = 0;
        std::optional<vk::ProbeSlot<SondeDati>::Installed> sonde;
        sonde.emplace(sondeDati, SondeDati{.dopoEstrazione =
                                               [&](const QString& sql) {
                                                   if (sql.contains(QLatin1String("AS Prossima"))) ++ricerche;
                                               },
                                           .dopoFetta = [&](const FettaBolle& f) { fette.push_back(f); }});
        ConteggioAPassi passi(stato::archivi.DbModelli, CriteriBolle{});
        while (!passi.passo()) {
        }
        sonde.reset();
        EXPECT_EQ(passi.conto().n.bolle, kBolle);
        EXPECT_TRUE(passi.conto().esatto);
        ASSERT_FALSE(fette.empty());
        EXPECT_LE(int(fette.size()), kBolle / misura.minima + 1);
        EXPECT_LE(ricerche, int(fette.size()));
        // The headers of each slice: the fewest of a slice but the last,
        // and the fullest slice against the most it may hold (the first as
        // many as given, the others four times the one before).
        int totale = 0, vuote = 0, meno = kBolle, prima = 0;
        double piena = 0;
        for (size_t i = 0; i < fette.size(); ++i) {
            const int dentro = intestazioni(fette[i]);
            totale += dentro;
            if (dentro == 0) ++vuote;
            if (i + 1 < fette.size()) meno = std::min(meno, dentro);
            piena = std::max(piena, double(dentro) / double(i == 0 ? misura.prima : 4 * qint64(std::max(1, prima))));
            prima = dentro;
        }
        EXPECT_EQ(vuote, 0);
        if (fette.size() > 1) {
            EXPECT_GE(meno, misura.minima);
        }
        EXPECT_LE(piena, 1.0);
        EXPECT_EQ(totale, kBolle);
    }
}

// On the server a slice's count tests each declaration of the slice by its
// key among its own articles, one of them at most: the plan looks the
// articles up through their key's index under each header, and never reads
// the articles to hash those that the conditions find (every article of
// the archive, hashed anew for each slice). A slice as wide as the whole of
// a small archive weighs the articles against the headers as a slice of a
// few thousand headers does against millions of articles, where the
// planner would hash them.
TEST(ConteggioBolleServer, ASlicesArticleTestLooksUpEachDeclarationsArticlesByItsKey) {
    if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is not set: no server to test on";
    vk::test::CompanyFixture ditta(vk::test::Engine::Server);
    ditta.sql(QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol02SpeditorePiva) "
                             "SELECT i, ?, 'IT' || lpad((i % 20)::text, 11, '0') FROM generate_series(1, 3000) i"),
              {kPrimoGiorno});
    ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8, Bol33Addizionale1) "
                             "SELECT i, j, (100000 + (i * 3 + j) % 3000)::text || '00', lpad((j % 2)::text, 4, '0') "
                             "FROM generate_series(1, 3000) i, generate_series(1, 3) j"));
    ditta.sql(QStringLiteral("ANALYZE"));
    struct Caso {
        const char* nome;
        CriteriBolle criteri;
    };
    std::vector<Caso> casi(4);
    casi[0] = {"every declaration", {}};
    casi[1] = {"tariff codes of one first digit", {}};
    casi[1].criteri.taric = QStringLiteral("1");
    casi[2] = {"an additional code alone", {}};
    casi[2].criteri.addizionale1 = QStringLiteral("1");
    casi[3] = {"an exporter and a tariff code", casi[1].criteri};
    casi[3].criteri.esportatore = QStringLiteral("IT");
    const FettaBolle tutte{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    for (Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        caso.criteri.articoliMolti = MoltiArticoli(stato::archivi.DbModelli, caso.criteri);
        for (const Interrogazione& q : {ConteggioBolle(caso.criteri, tutte), ConteggioBolle(caso.criteri, tutte, {1500})}) {
            QString piano;
            auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("EXPLAIN ") + q.sql, q.parametri);
            for (; !rs->eof(); rs->moveNext()) piano += rs->field(rs->fieldName(0)).toString() + QLatin1Char('\n');
            EXPECT_FALSE(piano.contains(QLatin1String("Hash"))) << piano.toStdString();
            EXPECT_FALSE(piano.contains(QLatin1String("Seq Scan on modelloarticoli"))) << piano.toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("(Index[^\\n]* Scan using modelloarticoli_primaria on modelloarticoli t|"
                                                          "Bitmap Index Scan on modelloarticoli_primaria)"
                                                          "[^\\n]*\\n[^\\n]*Index Cond: \\(+bolbaserif = b\\.bolkey\\)"))
                            .match(piano)
                            .hasMatch())
                << piano.toStdString();
        }
        // And the slice's count is the list's.
        EXPECT_EQ(int(NullNumero(ApriEstrazione(stato::archivi.DbModelli, ConteggioBolle(caso.criteri, tutte))->field(QStringLiteral("Righe")))),
                  righeElencate(caso.criteri));
    }
}

// Others' saves every `ogni` seconds from 0 until `fine`: the last of them,
// the last one by a moment and the first one after it.
struct Salvataggi {
    Salvataggi(double ogni, double fine) : ogni(ogni), ultimo(std::floor((fine - 1e-9) / ogni) * ogni) {}
    double finoA(double t) const { return std::min(ultimo, std::floor(t / ogni) * ogni); }
    double dopo(double t) const {
        const double s = (std::floor(t / ogni) + 1) * ogni;
        return s <= ultimo ? s : std::numeric_limits<double>::infinity();
    }
    double ogni, ultimo;
};

// Others save one declaration at a steady rhythm for 30 s, then stop, while
// the search counts its list again (each count reading 1.2 s, given up at
// the first save that comes while it reads) as RitmoRiconti paces it, its
// wait watching the archive every 50 ms: whatever the rhythm, counts take
// at most a quarter of the time, and once the saves stop the count that
// is kept ends within 3 s of the last, or five counts' time.
TEST(RitmoRiconti, CountsGivenUpTakeAQuarterOfTheTimeAndTheTotalFollowsTheLastSave) {
    constexpr double kDurata = 1.2, kFine = 30;
    for (const double ogni : {0.2, 0.5, 1.0, 1.3, 1.4, 1.7, 2.0, 3.0}) {
        SCOPED_TRACE(ogni);
        const Salvataggi salvataggi{ogni, kFine};
        const double ultimo = salvataggi.ultimo;
        RitmoRiconti ritmo;
        double contando = 0, da = 0, fine = 0;
        for (int prove = 0; prove < 1000; ++prove) {
            // Asked at once after the count given up before it.
            const QuieteArchivio q = ritmo.attesa(0);
            double ora = da;
            do ora += 0.05;
            while (ora - salvataggi.finoA(ora) < q.quieteMs / 1000.0 || ora - da < q.nonPrimaMs / 1000.0);
            const double salvato = salvataggi.dopo(ora);
            if (salvato < ora + kDurata) {
                contando += salvato - ora;
                ritmo.lasciato(qint64((salvato - ora) * 1000));
                da = salvato;
                continue;
            }
            contando += kDurata;
            ritmo.tenuto();
            fine = ora + kDurata;
            break;
        }
        ASSERT_GT(fine, 0);
        EXPECT_LE(contando, 0.25 * std::max(kFine, fine));
        if (fine > ultimo + kDurata) {
            EXPECT_LE(fine - ultimo, std::max(3.0, 5 * kDurata));
        }
    }
}

// The same rhythm of others' saves, each save after a count kept setting
// off another count again (as the operator's next look at the list does),
// counts reading 1.2 s and given up at the first save that comes while
// they read: whatever the pace, all of them take at most a sixth of the
// time (give or take the first), so that with the new orders (a
// sixteenth) they cost under a quarter of one processor, and saves a
// little less frequent than a count lasts do not each cost a whole count;
// and once the saves stop the last total follows within six counts' time.
TEST(RitmoRiconti, CountsAgainKeptOrGivenUpTakeASixthOfTheTimeAtAnyPace) {
    constexpr double kDurata = 1.2, kFine = 30;
    for (const double ogni : {0.2, 0.5, 1.0, 1.3, 1.4, 1.7, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0}) {
        SCOPED_TRACE(ogni);
        const Salvataggi salvataggi{ogni, kFine};
        const double ultimo = salvataggi.ultimo;
        RitmoRiconti ritmo;
        double contando = 0, da = 0, fine = 0, fineTenuto = -1;
        for (int prove = 0; prove < 10000; ++prove) {
            const QuieteArchivio q =
                fineTenuto < 0 ? ritmo.attesa() : ritmo.attesa(qint64(std::llround((da - fineTenuto) * 1000)));
            double ora = da;
            do ora += 0.05;
            while (ora - salvataggi.finoA(ora) < q.quieteMs / 1000.0 || ora - da < q.nonPrimaMs / 1000.0);
            const double salvato = salvataggi.dopo(ora);
            if (salvato < ora + kDurata) {
                contando += salvato - ora;
                ritmo.lasciato(qint64((salvato - ora) * 1000));
                da = fineTenuto = salvato;
                continue;
            }
            contando += kDurata;
            ritmo.tenuto(qint64(kDurata * 1000));
            fine = fineTenuto = ora + kDurata;
            // The next save sets off the next count again.
            da = salvataggi.dopo(fine);
            if (!std::isfinite(da)) break;
        }
        ASSERT_GT(fine, 0);
        EXPECT_LE(contando, std::max(kFine, fine) / (kPausaConteggio + 1) + kDurata + 1e-9);
        EXPECT_GT(fine, ultimo);
        EXPECT_LE(fine - ultimo, (kPausaConteggio + 1) * kDurata + 0.1);
    }
}

namespace {

// The declarations' keys in the engine's own order of the search `c`.
std::vector<int32_t> ordineDelMotore(const CriteriBolle& c) {
    std::vector<int32_t> chiavi;
    for (auto rs = ApriEstrazione(stato::archivi.DbModelli, InterrogazioneBolle(c)); !rs->eof(); rs->moveNext())
        chiavi.push_back(int32_t(NullNumero(rs->field(QStringLiteral("BolKey")))));
    return chiavi;
}

using vk::test::SalvataggioInAttesa;

}  // namespace

// A slice of a list's order read apart holds the file no longer than its
// measure of the clock, however long its thread is kept from the processor
// (here a pause inside the read, after its first row): a save of another
// program that waits for it meanwhile gets in once the measure is up,
// before the slice is read again, and the order made is the engine's with
// that save in it.
TEST(ConteggioBolleFile, ASliceReadApartLetsTheFileGoOnceItsMeasureIsUpWhileItsThreadWaits) {
    vk::test::CompanyFixture ditta(vk::test::Engine::Files);
    constexpr int kBolle = 2000;
    bolle(ditta, kBolle);
    // Every header in one slice.
    MisuraFetteBolle = {.ms = 20, .prima = 4096, .minima = 16, .tenutaMs = 100};
    CriteriBolle c;
    c.ordineColonna = 1;
    const std::vector<int32_t> prima = ordineDelMotore(c);
    ASSERT_EQ(prima.size(), size_t(kBolle));
    // A connection apart, as the works apart open theirs.
    vk::db::Workspace ws;
    vk::db::Database db = ws.openDatabase(ditta.doganaPath());
    auto fermo = std::make_shared<vk::StopSignal>();
    auto interruzione = std::make_unique<vk::db::Interruption>(ws.connection(), fermo);
    // The last declaration in the order made the first by the save.
    const QByteArray salvataggio = QStringLiteral("BEGIN IMMEDIATE; UPDATE ModelloBase SET Bol02SpeditorePiva = 'AAA', "
                                                  "Bol02Speditore1 = 'AAA' WHERE BolKey = %1; COMMIT")
                                       .arg(prima.back())
                                       .toUtf8();
    SalvataggioInAttesa altro(ditta.doganaPath());
    struct Lettura {
        SalvataggioInAttesa* altro;
        const char* sql;
        bool fermata = false;
    } lettura{&altro, salvataggio.constData()};
    // At the first row of the slice, the file held: the save begins and
    // waits for it, and the thread is kept from going on past the measure.
    sqlite3_trace_v2(ws.connection().db(), SQLITE_TRACE_ROW, [](unsigned, void* self, void* stmt, void*) {
        auto* l = static_cast<Lettura*>(self);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        if (l->fermata || !sql.contains(QLatin1String("b.rowid >= ?"))) return 0;
        l->fermata = true;
        l->altro->salva(l->sql);
        l->altro->attendi();
        std::this_thread::sleep_for(std::chrono::milliseconds(qint64(MisuraFetteBolle.tenutaMs) + 20));
        return 0;
    }, &lettura);
    const ChiaviBolle chiavi = LeggiChiaviBolle(db, c, fermo.get());
    sqlite3_trace_v2(ws.connection().db(), 0, nullptr, nullptr);
    altro.filo.join();
    MisuraFetteBolle = {};
    ASSERT_TRUE(lettura.fermata);
    EXPECT_TRUE(altro.attende);
    EXPECT_EQ(altro.esito, SQLITE_OK);
    const std::vector<int32_t> dopo = ordineDelMotore(c);
    ASSERT_NE(dopo, prima);
    std::vector<int32_t> fatte;
    for (const ChiaveBolla& k : chiavi) fatte.push_back(k.chiave);
    EXPECT_EQ(fatte, dopo);
    interruzione.reset();
    db.close();
    ws.closeAll();
}

// A count read apart whose thread is kept from the processor past its
// measure in its first read (here a pause as the read begins): that read is
// cut and made again, and the time it took is part of what the count tells
// it read, from which the pace of the counts after it is learnt.
TEST(ConteggioBolleFile, ACountTellsTheTimeOfItsReadsCutByTheirMeasure) {
    vk::test::CompanyFixture ditta(vk::test::Engine::Files);
    bolle(ditta, 2000);
    MisuraFetteBolle = {.ms = 20, .prima = 4096, .minima = 16, .tenutaMs = 100};
    vk::db::Workspace ws;
    vk::db::Database db = ws.openDatabase(ditta.doganaPath());
    auto fermo = std::make_shared<vk::StopSignal>();
    auto interruzione = std::make_unique<vk::db::Interruption>(ws.connection(), fermo);
    struct Letture {
        int pausaMs = 300;
        int conteggi = 0;
    } letture;
    sqlite3_trace_v2(ws.connection().db(), SQLITE_TRACE_STMT, [](unsigned, void* self, void* stmt, void*) {
        auto* l = static_cast<Letture*>(self);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        if (!sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, ")) || l->conteggi++ > 0) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(l->pausaMs));
        return 0;
    }, &letture);
    const ContoBolle conto = ContaElencoBolle(db, CriteriBolle{}, {}, fermo.get());
    sqlite3_trace_v2(ws.connection().db(), 0, nullptr, nullptr);
    MisuraFetteBolle = {};
    EXPECT_EQ(conto.n.bolle, 2000);
    EXPECT_GE(letture.conteggi, 2);
    EXPECT_GE(conto.durataMs, letture.pausaMs);
    interruzione.reset();
    db.close();
    ws.closeAll();
}

// A count read apart whose read through the criterion's index is longer
// than its measure at every try (here each run held past it as it begins,
// five runs at most): cut again, it is given up for the slices, never
// given longer, and the count is the list's.
TEST(ConteggioBolleFile, ACountThroughTheIndexCutAgainGoesByTheSlices) {
    vk::test::CompanyFixture ditta(vk::test::Engine::Files);
    bolle(ditta, 2000);
    MisuraFetteBolle = {.ms = 20, .prima = 4096, .minima = 16, .tenutaMs = 100};
    CriteriBolle c;
    c.taric = QStringLiteral("101234");
    c.articoliMolti = MoltiArticoli(stato::archivi.DbModelli, c);
    const int attese = righeElencate(c);
    ASSERT_GT(attese, 0);
    vk::db::Workspace ws;
    vk::db::Database db = ws.openDatabase(ditta.doganaPath());
    auto fermo = std::make_shared<vk::StopSignal>();
    auto interruzione = std::make_unique<vk::db::Interruption>(ws.connection(), fermo);
    struct Tenute {
        int volte = 0, oltre = 0;
    } tenute;
    sqlite3_trace_v2(ws.connection().db(), SQLITE_TRACE_STMT, [](unsigned, void* self, void* stmt, void*) {
        auto* t = static_cast<Tenute*>(self);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        if (!sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, ")) || !sql.contains(QLatin1String(" AS Intera"))) return 0;
        if (t->volte >= 5) {
            ++t->oltre;
            return 0;
        }
        ++t->volte;
        std::this_thread::sleep_for(std::chrono::milliseconds(qint64(MisuraFetteBolle.tenutaMs) + 20));
        return 0;
    }, &tenute);
    const ContoBolle conto = ContaElencoBolle(db, c, {}, fermo.get());
    sqlite3_trace_v2(ws.connection().db(), 0, nullptr, nullptr);
    MisuraFetteBolle = {};
    EXPECT_EQ(tenute.volte, 2);
    EXPECT_EQ(tenute.oltre, 0);
    EXPECT_EQ(conto.n.righe, attese);
    EXPECT_TRUE(conto.esatto);
    interruzione.reset();
    db.close();
    ws.closeAll();
}

// The rest after a read apart is made of the time it was kept from the
// processor, never of its wait for the answer: a read on a server that
// waited 500 ms for the server's answer, with 40 ms of its own work and
// no wait for a processor, rests nothing (it rested 120 ms, three times
// its work, as though the wait had been the window's); one kept 200 ms
// from the processor rests three times its work; where the system does
// not tell the wait for a processor, the clock past the work is taken
// for it.
TEST(ConteggioBolleFile, AReadApartRestsForTheProcessorItWasKeptFromNotForTheServersAnswer) {
    struct Caso {
        double orologio, filo;
        std::optional<double> attesa;
        double riposo;
    };
    for (const Caso& c : {Caso{500, 40, 0.0, 0}, Caso{500, 40, 200.0, 120}, Caso{500, 40, 10.0, 30}, Caso{500, 40, std::nullopt, 120},
                          Caso{50, 40, std::nullopt, 30}}) {
        SCOPED_TRACE(testing::Message() << c.orologio << " ms, " << c.filo << " ms of work, waited " << c.attesa.value_or(-1));
        EXPECT_DOUBLE_EQ(RiposoAParte(c.orologio, c.filo, c.attesa), c.riposo);
    }
}

// A count read apart at the program's own priority, on the one processor
// it shares with a thread that wants the processor all along (the window's,
// busy): its pace leaves that thread the most of it. Unpaced, the two
// would share it half and half.
TEST(ConteggioBolleFile, ACountApartLeavesMostOfAProcessorItSharesToAThreadThatWantsIt) {
    vk::test::CompanyFixture ditta(vk::test::Engine::Files);
    bolle(ditta, 20000);
    // Slices of the program's own measure, many of them.
    MisuraFetteBolle = {.ms = 20, .prima = 256, .minima = 16, .tenutaMs = 100};
    cpu_set_t prima;
    sched_getaffinity(0, sizeof prima, &prima);
    cpu_set_t uno;
    CPU_ZERO(&uno);
    CPU_SET(sched_getcpu(), &uno);
    ASSERT_EQ(sched_setaffinity(0, sizeof uno, &uno), 0);
    std::atomic<bool> fine{false};
    // Created on that processor alone, as every thread made from here.
    std::thread occupato([&] {
        while (!fine) {
        }
    });
    double processore = 0, orologio = 0;
    int conteggi = 0;
    std::thread conta([&] {
        vk::db::Workspace ws;
        vk::db::Database db = ws.openDatabase(ditta.doganaPath());
        auto fermo = std::make_shared<vk::StopSignal>();
        vk::db::Interruption interruzione(ws.connection(), fermo);
        timespec t0{}, c0{}, t1{}, c1{};
        clock_gettime(CLOCK_MONOTONIC, &t0);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        // Counted again and again, so that the share holds over many slices.
        for (; conteggi < 3; ++conteggi) EXPECT_EQ(ContaElencoBolle(db, CriteriBolle{}, {}, fermo.get()).n.bolle, 20000);
        clock_gettime(CLOCK_MONOTONIC, &t1);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        const auto ms = [](const timespec& a, const timespec& b) { return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6; };
        orologio = ms(t0, t1);
        processore = ms(c0, c1);
        db.close();
        ws.closeAll();
    });
    conta.join();
    fine = true;
    occupato.join();
    sched_setaffinity(0, sizeof prima, &prima);
    MisuraFetteBolle = {};
    ASSERT_GT(orologio, 0);
    EXPECT_LT(processore / orologio, 0.35) << processore << " ms of " << orologio;
}
