// The declaration search's statement: the same declarations, first articles
// and order on the files and on the server, letter case and LIKE's own
// characters included; and on the server each typical criterion is found
// through its index (the plan read back with EXPLAIN).
#include "bench/declaration_search_cases.h"
#include "data/chiavi_bolle.h"
#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

constexpr double kGiorno = 46000;

// A declaration with its articles' tariff codes, its register and its outcomes.
void bolla(const vk::test::CompanyFixture& ditta, int chiave, const QString& esportatore, const QString& registro, int numero,
           const QStringList& tariffe, const QList<int>& esiti = {}, const QVariant& data = kGiorno) {
    ditta.sql(QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol02SpeditorePiva, BolSeriePS, BolNumeroPS, "
                             "BolDataPS, Bol05Articoli) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {chiave, data, esportatore, registro, numero, kGiorno + chiave, int(tariffe.size())});
    for (int i = 0; i < tariffe.size(); ++i)
        ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) VALUES (?, ?, ?)"),
                  {chiave, i + 1, tariffe[i]});
    for (int e : esiti)
        ditta.sql(QStringLiteral("INSERT INTO BollaEsito (BolBaseRif, BolEdiEsitoNum) VALUES (?, ?)"), {chiave, e});
}

// "key/article" of each row, in order.
QStringList righe(const CriteriBolle& c) {
    QStringList out;
    auto rs = ApriEstrazione(stato::archivi.DbModelli, InterrogazioneBolle(c));
    for (; !rs->eof(); rs->moveNext())
        out << rs->field(QStringLiteral("BolKey")).toString() + QLatin1Char('/') + rs->field(QStringLiteral("Bol32Articolo")).toString();
    return out;
}

// Each row's place in the order (ColonneOrdineBolle), in order.
std::vector<QVariantList> chiaviOrdine(const CriteriBolle& c) {
    std::vector<QVariantList> out;
    auto rs = ApriEstrazione(stato::archivi.DbModelli, InterrogazioneBolle(c));
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList k;
        for (const QString& colonna : ColonneOrdineBolle(c)) k << rs->field(colonna);
        out.push_back(k);
    }
    return out;
}

// "key/article" of the rows next to a row's place, in the list's order.
QStringList daChiave(const CriteriBolle& c, const QVariantList& chiave, int quanti, VersoChiave verso) {
    QStringList out;
    auto rs = ApriEstrazione(stato::archivi.DbModelli, InterrogazioneBolleDaChiave(c, chiave, quanti, verso));
    for (; !rs->eof(); rs->moveNext())
        out << rs->field(QStringLiteral("BolKey")).toString() + QLatin1Char('/') + rs->field(QStringLiteral("Bol32Articolo")).toString();
    if (verso == VersoChiave::Prima) std::reverse(out.begin(), out.end());
    return out;
}

// "key/article" of each row of the list's order made by its keys (with one
// row per declaration, its article as the list shows it), read whole or a
// slice of the headers at a time.
QStringList perChiavi(const CriteriBolle& c, bool aFette, const QStringList& tutte) {
    QMap<QString, QString> articoli;
    for (const QString& r : tutte) articoli.insert(r.section(QLatin1Char('/'), 0, 0), r.section(QLatin1Char('/'), 1));
    OrdinaChiaviBolle ordina(stato::archivi.DbModelli, c, aFette);
    while (!ordina.passo()) {
    }
    ordina.ordina();
    QStringList out;
    for (const ChiaveBolla& k : ordina.chiavi())
        out << QString::number(k.chiave) + QLatin1Char('/') +
                   (c.dettaglioArticoli ? QString::number(k.articolo) : articoli.value(QString::number(k.chiave)));
    return out;
}

}  // namespace

class RicercaBolle : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(RicercaBolle);

TEST_P(RicercaBolle, TheSameRowsOnEitherEngine) {
    vk::test::CompanyFixture ditta(GetParam());
    bolla(ditta, 1, "IT01234567897", "REG1", 10, {"8471300000", "3926909700"}, {1});
    bolla(ditta, 2, "it0199", "reg2", 200, {"0101210000"}, {3, 4});
    bolla(ditta, 3, "IT%_'X", ".REG", 15, {"8471500000", "8471300000", "8471410000"});
    bolla(ditta, 4, "IT@1", "REG\\", 12, {"3926", "9999"}, {2});
    bolla(ditta, 5, "ITA9", "REGZ", 300, {"84B1000000"}, {1});
    bolla(ditta, 6, "IT[", "RE", 1, {"84a2000000"}, {5});
    bolla(ditta, 7, QStringLiteral("ITé"), "", 0, {"1111"}, {5});
    bolla(ditta, 8, "ITZ9", "", 0, {"2222"}, {6});
    bolla(ditta, 9, "IT01", "REG1", 10, {"8471"}, {}, QVariant());  // no declaration date: never listed
    ditta.sql(QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol02SpeditorePiva) VALUES (10, ?, 'IT01')"),
              {kGiorno});  // no article: never listed
    ditta.sql(QStringLiteral("UPDATE ModelloBase SET Bol05Articoli = NULL WHERE BolKey = 7"));  // its articles not counted

    const auto criteri = [](const std::function<void(CriteriBolle&)>& f) {
        CriteriBolle c;
        f(c);
        return c;
    };
    const struct Caso {
        const char* nome;
        CriteriBolle criteri;
        QStringList attese;
    } casi[] = {
        {"nothing", {}, {"1/1", "2/1", "3/1", "4/1", "5/1", "6/1", "7/1", "8/1"}},
        {"exporter, either case", criteri([](auto& c) { c.esportatore = "it01"; }), {"1/1", "2/1"}},
        {"exporter: % _ ' as typed", criteri([](auto& c) { c.esportatore = "IT%_'"; }), {"3/1"}},
        {"exporter ending before A", criteri([](auto& c) { c.esportatore = "IT@"; }), {"4/1"}},
        {"exporter: a small letter", criteri([](auto& c) { c.esportatore = "ITa"; }), {"5/1"}},
        {"exporter: between the cases", criteri([](auto& c) { c.esportatore = "IT["; }), {"6/1"}},
        {"exporter: z, the last letter", criteri([](auto& c) { c.esportatore = "itz"; }), {"8/1"}},
        {"exporter: an accent as typed", criteri([](auto& c) { c.esportatore = QStringLiteral("ITé"); }), {"7/1"}},
        {"exporter: an accent of the other case", criteri([](auto& c) { c.esportatore = QStringLiteral("ITÉ"); }), {}},
        {"register, either case", criteri([](auto& c) { c.registro = "reg"; }), {"1/1", "2/1", "4/1", "5/1"}},
        {"register with a backslash", criteri([](auto& c) { c.registro = "REG\\"; }), {"4/1"}},
        {"register and numbers", criteri([](auto& c) {
             c.registro = "REG";
             c.numeroDa = 11;
             c.numeroA = 200;
         }),
         {"2/1", "4/1"}},
        {"register dates", criteri([](auto& c) {
             c.dataDa = kGiorno + 2;
             c.dataA = kGiorno + 4;
         }),
         {"2/1", "3/1", "4/1"}},
        {"tariff: the first article that has it", criteri([](auto& c) { c.taric = "847141"; }), {"3/3"}},
        {"tariff, either case", criteri([](auto& c) { c.taric = "84A"; }), {"6/1"}},
        {"tariff, every article", criteri([](auto& c) {
             c.taric = "8471";
             c.dettaglioArticoli = true;
         }),
         {"1/1", "3/1", "3/2", "3/3"}},
        {"tariff and exporter", criteri([](auto& c) {
             c.taric = "8471";
             c.esportatore = "IT%";
         }),
         {"3/1"}},
        {"by tariff code, descending", criteri([](auto& c) {
             c.registro = "RE";
             c.ordineColonna = 10;
             c.discendente = true;
         }),
         {"5/1", "6/1", "1/1", "4/1", "2/1"}},
        {"by outcome: none comes first", criteri([](auto& c) {
             c.taric = "8471";
             c.ordineColonna = 14;
         }),
         {"3/1", "1/1"}},
        {"by outcome, descending: none comes last", criteri([](auto& c) {
             c.esportatore = "IT";
             c.ordineColonna = 14;
             c.discendente = true;
         }),
         {"8/1", "7/1", "6/1", "2/1", "4/1", "5/1", "1/1", "3/1"}},
        {"by article count: none comes first", criteri([](auto& c) { c.ordineColonna = 17; }),
         {"7/1", "2/1", "5/1", "6/1", "8/1", "1/1", "4/1", "3/1"}},
        {"by article count, descending: none comes last", criteri([](auto& c) {
             c.ordineColonna = 17;
             c.discendente = true;
         }),
         {"3/1", "4/1", "1/1", "8/1", "6/1", "5/1", "2/1", "7/1"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(righe(c.criteri), c.attese);
    }
}

// The list read a page at a time, as the grid reads it: pages near the end
// come from the end, and every page of every order, ties and missing values
// included, joins into the whole list's rows in its order, on either engine;
// the count gives its rows, its declarations and the longest tax codes.
TEST_P(RicercaBolle, PagesFromEitherEndMakeTheWholeListAndTheCount) {
    vk::test::CompanyFixture ditta(GetParam());
    // Few distinct values, some missing, some differing in letter case
    // only, so that every sort has its ties.
    for (int k = 1; k <= 23; ++k) {
        bolla(ditta, k, k % 4 == 0 ? QString() : QString::fromLatin1(k % 5 == 1 ? " it0%1 " : " IT0%1 ").arg(k % 3), QStringLiteral("R%1").arg(k % 2), k % 5,
              QStringList(1 + k % 3, QStringLiteral("84%1").arg(k % 4)), k % 3 == 0 ? QList<int>{} : QList<int>{k % 2});
        ditta.sql(QStringLiteral("UPDATE ModelloBase SET Bol02Speditore1 = ?, BolDataAccettazione = ?, Bol14DichiarantePiva = ? "
                                 "WHERE BolKey = ?"),
                  {k % 5 == 0 ? QVariant() : QVariant(QStringLiteral("NOME%1").arg(k % 3)),
                   k % 2 ? QVariant() : QVariant(kGiorno + k % 3), k == 7 ? QStringLiteral("DICHIARANTE7") : QStringLiteral("D"), k});
    }
    auto pagine = [](const CriteriBolle& c, int righe, int quanti, int* dallaFine) {
        QStringList out;
        for (int primo = 0; primo < righe; primo += quanti) {
            const PaginaBolle p = InterrogazionePaginaBolle(c, primo, quanti, righe);
            QStringList pagina;
            auto rs = ApriEstrazione(stato::archivi.DbModelli, p.interrogazione);
            for (; !rs->eof(); rs->moveNext())
                pagina << rs->field(QStringLiteral("BolKey")).toString() + QLatin1Char('/') +
                              rs->field(QStringLiteral("Bol32Articolo")).toString();
            if (p.dallaFine) std::reverse(pagina.begin(), pagina.end());
            *dallaFine += p.dallaFine;
            out += pagina;
        }
        return out;
    };
    for (const bool dettaglio : {false, true})
        for (const int colonna : {0, 2, 4, 8, 10, 14, 17})
            for (const bool discendente : {false, true}) {
                SCOPED_TRACE(QStringLiteral("column %1%2%3").arg(colonna).arg(discendente ? " descending" : "").arg(dettaglio ? ", articles" : "").toStdString());
                CriteriBolle c;
                c.dettaglioArticoli = dettaglio;
                c.ordineColonna = colonna;
                c.discendente = discendente;
                const QStringList tutte = righe(c);
                auto rs = ApriEstrazione(stato::archivi.DbModelli, ConteggioBolle(c));
                ASSERT_EQ(rs->field(QStringLiteral("Righe")).toInt(), tutte.size());
                EXPECT_EQ(rs->field(QStringLiteral("Bolle")).toInt(), 23);
                EXPECT_EQ(rs->field(QStringLiteral("LarghezzaPiva")).toInt(), 4);  // trimmed
                EXPECT_EQ(rs->field(QStringLiteral("LarghezzaDichiarante")).toInt(), 12);
                // The order made once by the rows' keys, sorted here, is the
                // engine's own, read whole or slice by slice.
                EXPECT_EQ(perChiavi(c, false, tutte), tutte);
                EXPECT_EQ(perChiavi(c, true, tutte), tutte);
                int dallaFine = 0;
                EXPECT_EQ(pagine(c, int(tutte.size()), 5, &dallaFine), tutte);
                EXPECT_GT(dallaFine, 0);
                // Read by key, on from the first row and back from the
                // last, the pages make the same list; the rows before a
                // row are counted up to its place.
                const std::vector<QVariantList> k = chiaviOrdine(c);
                ASSERT_EQ(k.size(), size_t(tutte.size()));
                QStringList avanti = daChiave(c, k.front(), 5, VersoChiave::DaChiave);
                for (QStringList pagina = avanti; !pagina.isEmpty(); avanti += pagina)
                    pagina = daChiave(c, k[size_t(avanti.size() - 1)], 5, VersoChiave::Dopo);
                EXPECT_EQ(avanti, tutte);
                QStringList indietro{tutte.back()};
                for (QStringList pagina{""}; !pagina.isEmpty(); indietro = pagina + indietro)
                    pagina = daChiave(c, k[size_t(tutte.size() - indietro.size())], 5, VersoChiave::Prima);
                EXPECT_EQ(indietro, tutte);
                for (int i = 0; i < int(k.size()); i += 7) {
                    auto n = ApriEstrazione(stato::archivi.DbModelli, ConteggioBolleFinoA(c, k[size_t(i)]));
                    EXPECT_EQ(n->field(QStringLiteral("Righe")).toInt(), i) << i;
                }
            }
    // Before the count is known, a page is read from the beginning.
    EXPECT_FALSE(InterrogazionePaginaBolle(CriteriBolle{}, 0, 129, 0).dallaFine);
}

// Sorted by the tariff code, a declaration's row shows its first article
// that the article conditions let through, and its place in the order made
// once is that article's code, whole or slice by slice: declarations whose
// articles have codes in any order, and one with no article (not listed),
// with no condition, with a tariff code and with one that finds many
// articles.
TEST_P(RicercaBolle, TheOrderByTheFirstArticlesCodeIsTheEngines) {
    vk::test::CompanyFixture ditta(GetParam());
    for (int k = 1; k <= 30; ++k) {
        QStringList codici;
        for (int a = 0; a < 1 + k % 4; ++a) codici << QStringLiteral("%1%2").arg(a % 2 ? "84" : "39").arg((k * 7 + a * 5) % 11);
        bolla(ditta, k, "IT", "R", 1, codici);
    }
    ditta.sql(QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione) VALUES (31, ?)"), {kGiorno});
    for (const QString& taric : {QString(), QStringLiteral("84"), QStringLiteral("39")})
        for (const bool molti : {false, true})
            for (const bool discendente : {false, true}) {
                if (taric.isEmpty() && molti) continue;
                SCOPED_TRACE(QStringLiteral("codes \"%1\"%2%3").arg(taric, molti ? ", many articles" : "", discendente ? ", descending" : "")
                                 .toStdString());
                CriteriBolle c;
                c.taric = taric;
                c.articoliMolti = molti;
                c.ordineColonna = 10;
                c.discendente = discendente;
                const QStringList tutte = righe(c);
                ASSERT_GE(tutte.size(), 10);
                EXPECT_FALSE(tutte.contains(QStringLiteral("31/")));
                EXPECT_EQ(perChiavi(c, false, tutte), tutte);
                EXPECT_EQ(perChiavi(c, true, tutte), tutte);
            }
}

// The first rows of a list made slice by slice of the headers (each
// slice's first rows merged), the slices walked from the first place or,
// for a descending order, from the last, over places in two blocks far
// apart: for every header either way, with and without a tariff code, they
// are the engine's own first rows, ties and missing values included.
TEST_P(RicercaBolle, TheFirstRowsSliceBySliceAreTheEnginesFirstRows) {
    vk::test::CompanyFixture ditta(GetParam());
    for (int k = 1; k <= 120; ++k) {
        bolla(ditta, k, k % 5 == 0 ? QString() : QStringLiteral("IT%1").arg(k % 7), QStringLiteral("R%1").arg(k % 3), k % 11,
              {QStringLiteral("%1%2").arg(k % 2 ? "1" : "2").arg(k % 13), QStringLiteral("%1%2").arg(k % 4 ? "3" : "1").arg(k % 4)},
              k % 4 == 0 ? QList<int>{} : QList<int>{k % 6, k % 9});
        ditta.sql(QStringLiteral("UPDATE BollaEsito SET BolEdiMRN = ?, BolEdiSvincoloCod = ? WHERE BolBaseRif = ?"),
                  {k % 3 == 0 ? QVariant() : QVariant(QStringLiteral("26IT%1").arg(k, 6, 10, QLatin1Char('0'))),
                   QStringLiteral("S%1").arg(k % 5), k});
    }
    ditta.sql(QStringLiteral("UPDATE ModelloBase SET rowid = rowid + 4611686018427387904 WHERE BolKey > 60"));
    struct Fette {
        Fette() { MisuraFetteBolle = {.ms = 0, .prima = 7, .minima = 7}; }
        ~Fette() { MisuraFetteBolle = {}; }
    } fette;
    for (const QString& taric : {QString(), QStringLiteral("1")})
        for (int colonna = 1; colonna <= 17; ++colonna)
            for (const bool discendente : {false, true}) {
                if (colonna == 9) continue;  // never sorted by
                SCOPED_TRACE(QStringLiteral("column %1%2%3").arg(colonna).arg(discendente ? " descending" : "", taric.isEmpty() ? "" : ", codes \"1\"")
                                 .toStdString());
                CriteriBolle c;
                c.taric = taric;
                c.articoliMolti = !taric.isEmpty();
                c.ordineColonna = colonna;
                c.discendente = discendente;
                const QStringList tutte = righe(c);
                ASSERT_GT(tutte.size(), 40);
                QStringList prime;
                for (const ChiaveBolla& k : PrimeChiaviBolle(stato::archivi.DbModelli, c, 25)) prime << QString::number(k.chiave);
                QStringList attese;
                for (const QString& r : tutte.mid(0, 25)) attese << r.section(QLatin1Char('/'), 0, 0);
                EXPECT_EQ(prime, attese);
            }
}

// Sort values that another program stored with trailing blanks (this
// program's writes cut them): read by key on from the first row, back from
// the last and both ways from the middle, the pages make the whole list
// once, and the rows before a row are counted up to its place, for every
// column either way: a row's key compares as the engine orders the stored
// values.
TEST_P(RicercaBolle, KeysOfValuesStoredWithTrailingBlanksKeepTheirPlace) {
    vk::test::CompanyFixture ditta(GetParam());
    for (int k = 1; k <= 40; ++k) bolla(ditta, k, "IT", "R", 1, {"8471", "8472"}, {1});
    // Literals in the statement, not bound values: stored as written. A
    // blank, a letter with a blank, the same letter in lower case without
    // one, none, a name with a blank.
    const auto valori = [](const char* chiave) {
        return QStringLiteral("CASE %1 % 5 WHEN 0 THEN ' ' WHEN 1 THEN 'R ' WHEN 2 THEN 'r' WHEN 3 THEN NULL ELSE 'ROSSI ' END")
            .arg(QLatin1String(chiave));
    };
    QStringList testata;
    for (const char* colonna : {"Bol02SpeditorePiva", "Bol02Speditore1", "Bol01Formulario", "BolSezioneDoganale", "Bol15CasellaA",
                                "BolSeriePS", "Bol14DichiarantePiva", "Bol08Destinatario1"})
        testata << QLatin1String(colonna) + QStringLiteral(" = ") + valori("BolKey");
    ditta.sql(QStringLiteral("UPDATE ModelloBase SET ") + testata.join(QStringLiteral(", ")));
    ditta.sql(QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = ") + valori("BolBaseRif"));
    ditta.sql(QStringLiteral("UPDATE BollaEsito SET BolEdiSvincoloCod = %1, BolEdiMRN = %1").arg(valori("BolBaseRif")));
    ASSERT_EQ(righe(CriteriBolle{}).size(), 40);
    for (const bool dettaglio : {false, true})
        for (int colonna = 1; colonna <= 17; ++colonna)
            for (const bool discendente : {false, true}) {
                if (colonna == 9) continue;  // never sorted by
                SCOPED_TRACE(QStringLiteral("column %1%2%3").arg(colonna).arg(discendente ? " descending" : "").arg(dettaglio ? ", articles" : "").toStdString());
                CriteriBolle c;
                c.dettaglioArticoli = dettaglio;
                c.ordineColonna = colonna;
                c.discendente = discendente;
                const QStringList tutte = righe(c);
                EXPECT_EQ(perChiavi(c, true, tutte), tutte);
                const std::vector<QVariantList> k = chiaviOrdine(c);
                ASSERT_EQ(k.size(), size_t(tutte.size()));
                const int n = int(tutte.size());
                // On from the first row, back from the last.
                QStringList avanti = daChiave(c, k.front(), 3, VersoChiave::DaChiave);
                for (QStringList pagina = avanti; !pagina.isEmpty() && avanti.size() <= n; avanti += pagina)
                    pagina = daChiave(c, k[size_t(avanti.size() - 1)], 3, VersoChiave::Dopo);
                EXPECT_EQ(avanti, tutte);
                QStringList indietro{tutte.back()};
                for (QStringList pagina{""}; !pagina.isEmpty() && indietro.size() <= n; indietro = pagina + indietro)
                    pagina = daChiave(c, k[size_t(n - indietro.size())], 3, VersoChiave::Prima);
                EXPECT_EQ(indietro, tutte);
                // From the middle: the rows from it on, and those before it.
                const int mezzo = n / 2;
                EXPECT_EQ(daChiave(c, k[size_t(mezzo)], n, VersoChiave::DaChiave), tutte.mid(mezzo));
                EXPECT_EQ(daChiave(c, k[size_t(mezzo)], n, VersoChiave::Prima), tutte.mid(0, mezzo));
                EXPECT_EQ(daChiave(c, k[size_t(mezzo)], n, VersoChiave::Dopo), tutte.mid(mezzo + 1));
                for (int i = 0; i < n; i += 3) {
                    auto r = ApriEstrazione(stato::archivi.DbModelli, ConteggioBolleFinoA(c, k[size_t(i)]));
                    EXPECT_EQ(r->field(QStringLiteral("Righe")).toInt(), i) << i;
                }
            }
}

// The key of a row whose sort value another program stored with trailing
// blanks reads the next page and the one before along the column's index,
// as any key does: no sort of every declaration, on either engine.
TEST_P(RicercaBolle, AKeyWithTrailingBlanksWalksTheSortsIndex) {
    vk::test::CompanyFixture ditta(GetParam());
    ditta.sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                             "INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol02SpeditorePiva, Bol02Speditore1, "
                             "BolSeriePS, BolNumeroPS, Bol08Destinatario1) "
                             "SELECT i, ?, CASE WHEN i % 2 = 0 THEN 'ROSSI ' ELSE 'IT' || (i % 50) END, "
                             "CASE WHEN i % 2 = 0 THEN 'ROSSI ' ELSE 'NOME ' || (i % 50) END, "
                             "CASE WHEN i % 2 = 0 THEN 'R ' ELSE 'REG' || (i % 50) END, i, "
                             "CASE WHEN i % 2 = 0 THEN ' ' ELSE 'DEST ' || (i % 50) END FROM n"),
              {kGiorno});
    ditta.sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                             "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) SELECT i, 1 FROM n"));
    ditta.sql(QStringLiteral("ANALYZE"));
    // Sorting priced out on the server, so that a company this small shows
    // whether the index gives the order.
    if (ditta.onServer()) ditta.sql(QStringLiteral("SET enable_sort = off"));
    const struct {
        int colonna;
        const char* indice;
        QVariantList chiave;
    } casi[] = {{1, "piva", {QStringLiteral("ROSSI "), 1000}},
                {2, "nome", {QStringLiteral("ROSSI "), 1000}},
                {8, "registro", {QStringLiteral("R "), 1000, 1000}},
                {12, "destinatario", {QStringLiteral(" "), 1000}}};
    for (const auto& k : casi)
        for (const bool discendente : {false, true})
            for (const VersoChiave verso : {VersoChiave::Dopo, VersoChiave::Prima}) {
                SCOPED_TRACE(QStringLiteral("column %1%2%3").arg(k.colonna).arg(discendente ? " descending" : "")
                                 .arg(verso == VersoChiave::Prima ? ", the page before" : "").toStdString());
                CriteriBolle c;
                c.ordineColonna = k.colonna;
                c.discendente = discendente;
                const Interrogazione q = InterrogazioneBolleDaChiave(c, k.chiave, 128, verso);
                QString piano;
                auto rs = stato::archivi.DbModelli.openSnapshot(
                    (ditta.onServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + q.sql, q.parametri);
                for (; !rs->eof(); rs->moveNext())
                    piano += rs->field(rs->fieldName(ditta.onServer() ? 0 : rs->fieldCount() - 1)).toString() + QLatin1Char('\n');
                if (ditta.onServer()) {
                    EXPECT_TRUE(piano.contains(QStringLiteral("using ricerca_modellobase_ordine_%1 on modellobase b").arg(QLatin1String(k.indice))))
                        << piano.toStdString();
                    EXPECT_FALSE(piano.contains(QLatin1String("Sort Key"))) << piano.toStdString();
                } else {
                    EXPECT_TRUE(piano.contains(QStringLiteral("USING INDEX ricerca_ModelloBase_ordine_%1").arg(QLatin1String(k.indice))))
                        << piano.toStdString();
                    EXPECT_FALSE(piano.contains(QLatin1String("TEMP B-TREE"))) << piano.toStdString();
                }
                // And the rows it finds are those after (or before) the key.
                auto righe = ApriEstrazione(stato::archivi.DbModelli, q);
                EXPECT_FALSE(righe->eof());
            }
}

// Each typical criterion of the benchmarks, with the default sort, and the
// whole list in that sort: on the server the plan finds the rows through
// the criterion's index, and reads no table whole. The sequential scans are
// priced out so that a company this small still shows what the planner
// could use: a condition no index can serve keeps its scan whatever it
// costs.
TEST(RicercaBolleServer, EachTypicalCriterionUsesItsIndex) {
    if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is not set: no server to test on";
    vk::test::CompanyFixture ditta(vk::test::Engine::Server);
    const double primo = 45000;
    ditta.sql(QStringLiteral(
                  "INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol02SpeditorePiva, BolSeriePS, BolNumeroPS, BolDataPS) "
                  "SELECT i, ? + i / 10, 'IT' || lpad((i % 20)::text, 11, '0'), 'REG' || (i % 10), i, ? + i / 10 "
                  "FROM generate_series(1, 2000) i"),
              {primo, primo});
    ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) "
                             "SELECT i, j, (100000 + (i * 3 + j) % 3000)::text || '00' FROM generate_series(1, 2000) i, "
                             "generate_series(1, 3) j"));
    ditta.sql(QStringLiteral("INSERT INTO BollaEsito (BolBaseRif, BolEdiEsitoNum) SELECT i, 1 FROM generate_series(2, 2000, 2) i"));
    ditta.sql(QStringLiteral("ANALYZE"));
    ditta.sql(QStringLiteral("SET enable_seqscan = off"));

    const auto piano = [](const CriteriBolle& c) {
        const Interrogazione q = InterrogazioneBolle(c);
        QString out;
        auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("EXPLAIN ") + q.sql, q.parametri);
        for (; !rs->eof(); rs->moveNext()) out += rs->field(rs->fieldName(0)).toString() + QLatin1Char('\n');
        return out;
    };
    const char* indici[] = {"ricerca_modellobase_ordine_piva", "ricerca_modellobase_dataregistro",
                            "ricerca_modelloarticoli_taric", "ricerca_modellobase_ordine_registro"};
    const char* condizioni[] = {"bol02speditorepiva >=", "boldataps >=", "bol33taric8 >=", "bolserieps >=[^\\n]*bolnumerops >="};
    const auto casi = bench::declarationSearchCases(primo);
    ASSERT_EQ(casi.size(), 4u);
    for (size_t i = 0; i < casi.size(); ++i) {
        SCOPED_TRACE(casi[i].name);
        const QString p = piano(casi[i].criteria);
        EXPECT_FALSE(p.contains(QLatin1String("Seq Scan"))) << p.toStdString();
        // The criterion is the index's condition, not a filter of rows read.
        const QRegularExpression usa(QStringLiteral("Index Scan on %1[^\\n]*\\n[^\\n]*Index Cond: [^\\n]*%2|"
                                                    "Index Scan using %1 on[^\\n]*\\n[^\\n]*Index Cond: [^\\n]*%2")
                                         .arg(QLatin1String(indici[i]), QLatin1String(condizioni[i])));
        EXPECT_TRUE(usa.match(p).hasMatch()) << p.toStdString();
    }
    // The whole list in the default sort comes in key order from the key's
    // index: no sort of the declarations.
    const QString p = piano(CriteriBolle{});
    EXPECT_TRUE(p.contains(QLatin1String("Index Scan using modellobase_primaria on modellobase b"))) << p.toStdString();
    EXPECT_FALSE(p.contains(QLatin1String("Sort Key: b.bolkey"))) << p.toStdString();
    EXPECT_FALSE(p.contains(QLatin1String("Seq Scan"))) << p.toStdString();
}

// A header click on a column the declaration holds, either way, reads its
// first page and its last along that column's index: no sort of every
// declaration (a missing value first ascending, as on the files).
TEST(RicercaBolleServer, EachHeaderOrderWalksItsIndex) {
    if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is not set: no server to test on";
    vk::test::CompanyFixture ditta(vk::test::Engine::Server);
    ditta.sql(QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol02Speditore1) "
                             "SELECT i, ?, CASE WHEN i % 7 = 0 THEN NULL ELSE 'NOME ' || (i % 50) END FROM generate_series(1, 2000) i"),
              {kGiorno});
    ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) SELECT i, 1 FROM generate_series(1, 2000) i"));
    ditta.sql(QStringLiteral("ANALYZE"));
    // Sorting is priced out so that a company this small shows whether an
    // index can give the order: one that cannot still needs its sort.
    ditta.sql(QStringLiteral("SET enable_sort = off"));

    const struct {
        int colonna;
        const char* indice;
    } casi[] = {{1, "piva"},       {2, "nome"},      {3, "datadichiarazione"}, {4, "dataaccettazione"},
                {5, "formulario"}, {6, "dogana"},    {7, "nazione15"},         {8, "registro"},
                {11, "dichiarante"}, {12, "destinatario"}, {13, "riferimento"}, {17, "articoli"}};
    for (const auto& k : casi)
        for (bool discendente : {false, true})
            for (int primo : {0, 1900}) {
                SCOPED_TRACE(QStringLiteral("column %1%2, row %3").arg(k.colonna).arg(discendente ? " descending" : "").arg(primo).toStdString());
                CriteriBolle c;
                c.ordineColonna = k.colonna;
                c.discendente = discendente;
                const Interrogazione q = InterrogazionePaginaBolle(c, primo, 100, 2000).interrogazione;
                QString piano;
                auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("EXPLAIN ") + q.sql, q.parametri);
                for (; !rs->eof(); rs->moveNext()) piano += rs->field(rs->fieldName(0)).toString() + QLatin1Char('\n');
                EXPECT_TRUE(piano.contains(QStringLiteral("using ricerca_modellobase_ordine_%1 on modellobase b").arg(QLatin1String(k.indice))))
                    << piano.toStdString();
                EXPECT_FALSE(piano.contains(QLatin1String("Sort Key: b."))) << piano.toStdString();
            }
    // Exported declarations order by their own country box.
    CriteriBolle c;
    c.esportazione = true;
    c.ordineColonna = 7;
    const Interrogazione q = InterrogazionePaginaBolle(c, 0, 100, 2000).interrogazione;
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("EXPLAIN ") + q.sql, q.parametri);
    QString piano;
    for (; !rs->eof(); rs->moveNext()) piano += rs->field(rs->fieldName(0)).toString() + QLatin1Char('\n');
    EXPECT_TRUE(piano.contains(QLatin1String("using ricerca_modellobase_ordine_nazione17 on modellobase b"))) << piano.toStdString();
}
