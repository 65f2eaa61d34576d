// The count of the declaration search on the files: a criterion found
// through its index is counted through it, not slice by slice of the file;
// a count is told exact only when the archive held still from its first
// read to its last, and a count made again gives up as soon as it moves;
// a header at the lowest place a file can give is counted.
#include "bench/declaration_search_cases.h"
#include "data/conteggio_bolle.h"
#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <limits>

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

// The statements a count ran, as ApriEstrazione hands them to its hook.
struct Registro {
    Registro() {
        DopoEstrazione = [this](const QString& sql) {
            eseguite << sql;
            if (dopo) dopo(sql);
        };
    }
    ~Registro() { DopoEstrazione = nullptr; }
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
        if (!lascia) EXPECT_EQ(e.n.bolle, 12001);  // the total no moment of the archive held
    }
}
