// The article form driven by the scripted operator on a small company.
#include "editor/articles/fimcorpo.h"

#include "common/date_serial.h"
#include "common/settings_file.h"
#include "data/menzioni.h"

#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/recordset.h"
#include "print/articolo_stampa.h"
#include "platform/db/workspace.h"
#include "reference/accounts/gescambi.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"
#include "tests/support/checked_operator.h"

#include "tests/editor/articles/articolo_prova.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

constexpr int kNo = vk::vbNo;
constexpr int kSi = vk::vbYes;

class ArticleForm : public ArticoloProva {
protected:

    // An article row with its description, masses and a documents row.
    void articolo(int numero, const QString& descrizione, double lordo = 10, double netto = 8) {
        company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto) "
                     "VALUES (1, ?, ?, ?, ?)",
                     {numero, descrizione, lordo, netto});
        company_.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Imponibile1) VALUES (1, ?, ?)", {numero, numero});
        company_.sql("INSERT INTO ModelloDocAll (BolBaseRif, BolBaseArt, BolDocNum, BolDocCod1) VALUES (1, ?, 1, ?)",
                     {numero, QStringLiteral("D%1").arg(numero)});
    }

    // Every row of the model as "table number: text", in number order.
    QStringList righe() const {
        QStringList out;
        auto leggi = [&out](const QString& sql, const QString& etichetta) {
            auto rs = stato::archivi.DbModelli.openSnapshot(sql, {});
            for (; !rs->eof(); rs->moveNext())
                out << QStringLiteral("%1 %2: %3").arg(etichetta, rs->field(QStringLiteral("n")).toString(),
                                                       rs->field(QStringLiteral("t")).toString().trimmed());
        };
        leggi(QStringLiteral("SELECT Bol32Articolo AS n, Bol31Descrizione1 AS t FROM ModelloArticoli WHERE BolBaseRif = 1 ORDER BY 1"),
              QStringLiteral("A"));
        leggi(QStringLiteral("SELECT Bol32Articolo AS n, BolBaseRif AS t FROM ModelloTributi WHERE BolBaseRif = 1 ORDER BY 1"),
              QStringLiteral("T"));
        leggi(QStringLiteral("SELECT BolBaseArt AS n, BolDocCod1 AS t FROM ModelloDocAll WHERE BolBaseRif = 1 ORDER BY 1"),
              QStringLiteral("D"));
        return out;
    }

    // Article 1 with what CONFERMA's checks ask for: a known tariff code,
    // masses, the regime given, an invoice in euro.
    void articoloCompleto(const char* regime) {
        company_.sql("INSERT INTO TARIC (CODICE, Descrizione, DAZIO, IVA) VALUES ('8471300000', 'VITI', 3.5, 22)");
        company_.sql("INSERT INTO REGIMI (CODICE, Descrizione) VALUES ('40', 'IMMISSIONE'), ('50', 'PERFEZIONAMENTO'), "
                     "('00', 'NESSUNO')");
        company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('EU', 'EU', 'EURO', 'EU')");
        // The header's delivery term, which values the invoice (a test may have its own).
        company_.sql("INSERT OR IGNORE INTO RESE (CODICE, Descrizione, DAZIO1) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', '+F')");
        stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
        articolo(1, QStringLiteral("VITI"));
        company_.sql("UPDATE ModelloArticoli SET Bol33Taric8 = '84713000', Bol33Taric2 = '00', Bol37Regime = ?, "
                     "BolAnFatMon = 'EU', BolANFatImp = 1000, BolANFatCmb = 1",
                     {QString::fromLatin1(regime)});
    }

    static void descriviArticolo(FormDriver& d, const char* descrizione, const char* lordo, const char* netto) {
        scrivi(d, 5, descrizione);
        scrivi(d, 20, lordo);
        scrivi(d, 25, netto);
    }
};

}  // namespace

TEST_F(ArticleForm, AddingBrowsingInsertingDuplicatingAndDeleting) {
    mostra([this](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  1  su  1"));
        // Article 1 of 1: no browsing, CONFERMA and PIEDE shown.
        EXPECT_FALSE(d.get<CommandButton>("CmdA", 1).visible());
        EXPECT_FALSE(d.get<CommandButton>("CmdA", 2).visible());
        EXPECT_TRUE(d.get<CommandButton>("CmdA", 0).visible());
        descriviArticolo(d, "VITI", "10", "8");
        op_.expectBox("Eseguo la duplica del singolo attuale", kNo, "DUPLICA");
        d.click("CmdA", 5);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  2"));
        EXPECT_EQ(testo(d, 5), QString());
        descriviArticolo(d, "BULLONI", "20", "15");
        op_.expectBox("Eseguo la duplica del singolo attuale", kNo, "DUPLICA");
        d.click("CmdA", 5);
        descriviArticolo(d, "DADI", "30", "25");
        // Back to article 2, in a new model: CONFERMA and PIEDE hidden.
        d.click("CmdA", 1);
        EXPECT_EQ(testo(d, 5), QStringLiteral("BULLONI"));
        EXPECT_EQ(testo(d, 0), QStringLiteral("2"));
        EXPECT_FALSE(d.get<CommandButton>("CmdA", 0).visible());
        EXPECT_TRUE(d.get<CommandButton>("CmdA", 2).visible());
        // A new empty article inserted before the second.
        op_.expectBox("Eseguo la duplica del singolo attuale", kNo, "DUPLICA");
        d.click("CmdA", 4);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  4"));
        EXPECT_EQ(testo(d, 5), QString());
        descriviArticolo(d, "RONDELLE", "5", "4");
        // Duplicated as the last article: the description stays, the masses go.
        op_.expectBox("Eseguo la duplica del singolo attuale", kSi, "DUPLICA");
        d.click("CmdA", 5);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  5  su  5"));
        EXPECT_EQ(testo(d, 5), QStringLiteral("RONDELLE"));
        EXPECT_EQ(testo(d, 20).toInt(), 0);
        // Jump to article 2 by its number and delete it: the following move down.
        scrivi(d, 0, "2");
        d.press(vbKeyReturn);
        EXPECT_EQ(testo(d, 5), QStringLiteral("RONDELLE"));
        op_.expectBox("CONFERMI LA CANCELLAZIONE DEL SINGOLO N. 2 ?", kSi, "VORKAN - CONFERMA");
        d.click("CmdA", 6);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  4"));
        EXPECT_EQ(testo(d, 5), QStringLiteral("BULLONI"));
        d.click("CmdA", 9);
    });
    EXPECT_FALSE(stato::modifica.ArticoliCaricati);
    EXPECT_EQ(stato::modello.StatoArticoli.NumeroArticoli, 4);
    EXPECT_EQ(stato::modello.RecTestata.Bol05Articoli, std::optional<int32_t>(4));
    const QStringList r = righe();
    EXPECT_EQ(r.filter(QRegularExpression("^A ")),
              (QStringList{"A 1: VITI", "A 2: BULLONI", "A 3: DADI", "A 4: RONDELLE"}));
}

// AGGIUNGI answered No on article 1 of a new model: the new article takes
// article 1's regime (as it was just typed and saved) and the header's common
// origin, and the currency the header proposes.
TEST_F(ArticleForm, ANewArticleTakesArticleOnesDefaults) {
    company_.sql("INSERT INTO REGIMI (CODICE, Descrizione) VALUES ('40', 'IMMISSIONE'), ('71', 'DEPOSITO')");
    company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('720', 'CN', 'CINA', 'CN')");
    stato::modello.OrigineComune = "CN";
    stato::modello.MoneteArticolo[0] = "EU";
    mostra([this](FormDriver& d) {
        EXPECT_EQ(testo(d, 18), QStringLiteral("CN"));
        descriviArticolo(d, "VITI", "10", "8");
        scrivi(d, 22, "40");
        scrivi(d, 23, "71");
        op_.expectBox("Eseguo la duplica del singolo attuale", kNo, "DUPLICA");
        d.click("CmdA", 5);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  2"));
        EXPECT_EQ(testo(d, 5), QString());
        EXPECT_EQ(testo(d, 20), QString());
        EXPECT_EQ(testo(d, 18), QStringLiteral("CN"));
        EXPECT_EQ(testo(d, 22), QStringLiteral("40"));
        EXPECT_EQ(testo(d, 23), QStringLiteral("71"));
        EXPECT_EQ(testo(d, 31), QStringLiteral("EU"));
        // A regime typed on article 2 is its own; article 3 still takes article 1's.
        descriviArticolo(d, "DADI", "5", "4");
        scrivi(d, 23, "00");
        op_.expectBox("Eseguo la duplica del singolo attuale", kNo, "DUPLICA");
        d.click("CmdA", 5);
        EXPECT_EQ(testo(d, 22), QStringLiteral("40"));
        EXPECT_EQ(testo(d, 23), QStringLiteral("71"));
        d.click("CmdA", 9);
    });
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT Bol37Regime AS r FROM ModelloArticoli WHERE BolBaseRif = 1 ORDER BY Bol32Articolo"), {});
    QStringList regimi;
    for (; !rs->eof(); rs->moveNext()) regimi << rs->field(QStringLiteral("r")).toString();
    EXPECT_EQ(regimi, (QStringList{"4071", "4000"}));
}

// The browse buttons "&-  <" and "&+  >" answer to Alt with "-" and "+",
// whichever key of the layout or the keypad gives them.
TEST_F(ArticleForm, AltWithMinusAndPlusBrowsesTheArticles) {
    mostra([this](FormDriver& d) {
        descriviArticolo(d, "VITI", "10", "8");
        op_.expectBox("Eseguo la duplica del singolo attuale", kNo, "DUPLICA");
        d.click("CmdA", 5);
        descriviArticolo(d, "BULLONI", "20", "15");
        const struct {
            int tasto, modificatori;
            const char* descrizione;
        } passi[] = {{vbKeyOemMinus, vbAltMask, "VITI"},
                     {vbKeyOemPlus, vbAltMask | vbShiftMask, "BULLONI"},
                     {vbKeySubtract, vbAltMask, "VITI"},
                     {vbKeyAdd, vbAltMask, "BULLONI"}};
        for (const auto& p : passi) {
            d.press(p.tasto, p.modificatori);
            EXPECT_EQ(testo(d, 5), QString::fromLatin1(p.descrizione)) << p.tasto;
        }
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleForm, TheFortyFirstArticleIsRefused) {
    for (int i = 1; i <= 40; ++i) articolo(i, QStringLiteral("ARTICOLO %1").arg(i));
    stato::modello.StatoArticoli.NumeroArticoli = 40;
    stato::modello.StatoArticoli.ArticoloCorrente = 40;
    mostra([this](FormDriver& d) {
        op_.expectBox("BOLLA CON GIA' 40 SINGOLI:\rAGGIUNTA IMPOSSIBILE", vk::vbOK, "VORKAN - ERRORE");
        d.click("CmdA", 5);
        op_.expectBox("BOLLA CON GIA' 40 SINGOLI:\rINSERIMENTO IMPOSSIBILE", vk::vbOK, "VORKAN - ERRORE");
        d.click("CmdA", 4);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  40  su  40"));
        d.click("CmdA", 9);
    });
    EXPECT_EQ(stato::modello.StatoArticoli.NumeroArticoli, 40);
    EXPECT_EQ(righe().filter(QRegularExpression("^A ")).size(), 40);
}

TEST_F(ArticleForm, DeletingTheOnlyArticleIsRefused) {
    articolo(1, QStringLiteral("UNICO"));
    mostra([this](FormDriver& d) {
        op_.expectBox("SINGOLO UNICO: CANCELLAZIONE IMPOSSIBILE!", vk::vbOK, "VORKAN - ERRORE");
        d.click("CmdA", 6);
        d.click("CmdA", 9);
    });
    EXPECT_EQ(righe().filter(QRegularExpression("^A ")), QStringList{"A 1: UNICO"});
}

TEST_F(ArticleForm, AFailedRenumberingLeavesEveryRowAsItWas) {
    for (int i = 1; i <= 3; ++i) articolo(i, QStringLiteral("ARTICOLO %1").arg(i));
    stato::modello.StatoArticoli.NumeroArticoli = 3;
    stato::modello.StatoArticoli.ArticoloCorrente = 2;
    const QStringList prima = righe();
    company_.sql("CREATE TEMP TRIGGER guasto BEFORE UPDATE ON ModelloDocAll BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    mostra([this](FormDriver& d) {
        op_.expectBox("CONFERMI LA CANCELLAZIONE DEL SINGOLO N. 2 ?", kSi, "VORKAN - CONFERMA");
        op_.expectBox("disco pieno", vk::vbOK, "VORKAN - ERRORE");
        d.click("CmdA", 6);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  3"));
        EXPECT_EQ(testo(d, 5), QStringLiteral("ARTICOLO 2"));
        // The insertion's copy cannot be written: the move of the following
        // articles made before it in the same transaction is undone too.
        company_.sql("DROP TRIGGER guasto");
        company_.sql("CREATE TEMP TRIGGER guasto BEFORE INSERT ON ModelloArticoli BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
        op_.expectBox("Eseguo la duplica del singolo attuale", kSi, "DUPLICA");
        op_.expectBox("disco pieno", vk::vbOK, "VORKAN - ERRORE");
        d.click("CmdA", 4);
        EXPECT_EQ(d.form().caption(), QStringLiteral("BOLLA N. 1      ARTICOLO N.  2  su  3"));
        EXPECT_EQ(testo(d, 5), QStringLiteral("ARTICOLO 2"));
        d.click("CmdA", 9);
    });
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(stato::modello.StatoArticoli.NumeroArticoli, 3);
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
}

TEST_F(ArticleForm, TheValidateAllPassStopsAtEachFieldWithItsMessage) {
    company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'USD')");
    struct Caso {
        std::vector<std::pair<int, const char*>> campi;
        const char* messaggio;
        int codice;
        int campo;  // the field that gets the focus back
    };
    const Caso casi[] = {
        {{{20, "10"}, {25, "12"}}, "MASSA NETTA SUPERIORE ALLA MASSA LORDA", 102, 20},
        {{{20, "10"}, {25, ""}}, "INDICARE LA MASSA NETTA", 25, 25},
        {{{18, "ZZ"}}, "PAESE DI ORIGINE ERRATO", 18, 18},
        {{{18, "US"}, {19, "MI"}}, "NON INDICARE LA PROVINCIA DI ORIGINE", 101, 19},
        {{{22, "10"}}, "CODICE DEL REGIME ERRATO O NON INDICATO", 22, 22},
        // Two codes refused: the pass stops at the first field of the form.
        {{{21, "100"}, {22, "10"}}, "CODICE PREFERENZE ERRATO O NON INDICATO", 21, 21},
        {{{30, "0"}}, "CODICE MENZIONI SPECIALI ERRATO", 30, 30},
        {{{31, "XXX"}, {32, "100"}}, "MONETA INESISTENTE O SENZA CAMBIO", 31, 31},
        {{{45, "ZZZ"}}, "riga 0 - IL TRIBUTO  'ZZZ'  NON ESISTE", 45, 45},
        {{{50, "ZZZ"}}, "riga 1 - IL TRIBUTO  'ZZZ'  NON ESISTE", 50, 50},
        {{{20, ""}, {25, "8"}}, "INDICARE LA MASSA LORDA", 20, 20},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.messaggio);
        // The currencies an article proposes to the next are not this case's.
        stato::modello.MoneteArticolo = {};
        mostra([&](FormDriver& d) {
            descriviArticolo(d, "VITI", "10", "8");
            for (const auto& [campo, testo] : c.campi) scrivi(d, campo, testo);
            op_.expectBox(c.messaggio, kNo, QStringLiteral("VORKAN - ERRORE (%1)").arg(c.codice));
            d.click("CmdA", 0);
            EXPECT_TRUE(stato::modifica.ArticoliCaricati);
            EXPECT_EQ(d.focusedName(), QStringLiteral("txt(%1)").arg(c.campo));
            d.click("CmdA", 9);
        });
        op_.check();
    }
    // The message centred over the rule ((60 - 23) / 2 = 18.5, halves to
    // even), then the question.
    EXPECT_EQ(stato::messaggi.TestoMessaggio,
              QString(18, ' ') + "INDICARE LA MASSA LORDA\n" + QString(60, '_') + "\n\n" + QString(27, ' ') +
                  "FORZATURA DELL'ERRORE?");
}

TEST_F(ArticleForm, AForcedErrorGoesOnWithTheNextField) {
    mostra([this](FormDriver& d) {
        descriviArticolo(d, "VITI", "10", "12");
        // Forced at the gross mass, the pass stops again at the net mass.
        op_.expectBox("MASSA NETTA SUPERIORE ALLA MASSA LORDA", kSi, "VORKAN - ERRORE (102)");
        op_.expectBox("MASSA NETTA SUPERIORE ALLA MASSA LORDA", kNo, "VORKAN - ERRORE (102)");
        d.click("CmdA", 0);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(25)"));
        // Both forced: the article is saved and the form unloads.
        op_.expectBox("MASSA NETTA SUPERIORE ALLA MASSA LORDA", kSi, "VORKAN - ERRORE (102)");
        op_.expectBox("MASSA NETTA SUPERIORE ALLA MASSA LORDA", kSi, "VORKAN - ERRORE (102)");
        d.click("CmdA", 0);
    });
    EXPECT_FALSE(stato::modifica.ArticoliCaricati);
    EXPECT_EQ(righe().filter(QRegularExpression("^A ")), QStringList{"A 1: VITI"});
}

TEST_F(ArticleForm, LeavingAFieldReportsNothingAndBlankCodesPassTheWholeCheck) {
    mostra([this](FormDriver& d) {
        // A gross mass of 0 is not reported on leaving the field.
        scrivi(d, 20, "0");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(21)"));
        // With a blank tariff code and origin the pass still checks the
        // following fields and stops at the gross mass.
        op_.expectBox("INDICARE LA MASSA LORDA", kNo, "VORKAN - ERRORE (20)");
        d.click("CmdA", 0);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(20)"));
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleForm, F9LiquidatesTheArticleOnTheForm) {
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                 "('A00', 'D', '+', '', 'S', 'N', 'N', 'N', 'N')");
    company_.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO2, IVA2, RIQ462, RIQ122, DAZIO1) VALUES "
                 "('CIF', 'COSTO ASSICURAZIONE NOLO', '+F+E', '+F+E', '+F', '+E', '-E')");
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    stato::esiti.RecResa.StatoResaScelto = 1;
    articolo(1, QStringLiteral("VITI"));
    company_.sql("UPDATE ModelloArticoli SET BolAnFatMon = 'EU', BolANFatImp = 1000, BolANFatCmb = 1");
    company_.sql("UPDATE ModelloTributi SET Bol47Tributo1 = 'A00 ', Bol47Aliquota1 = 10, Bol47Calcolo1 = '%', Bol47Imponibile1 = 0");
    mostra([this](FormDriver& d) {
        EXPECT_EQ(testo(d, 45), QStringLiteral("A00"));
        d.focus("txt", 5).press(vbKeyF9);
        EXPECT_EQ(testo(d, 46), QStringLiteral("1000,00"));
        EXPECT_EQ(testo(d, 47), QStringLiteral("10%"));
        EXPECT_EQ(testo(d, 48), QStringLiteral("100,00"));
        EXPECT_EQ(testo(d, 49), QStringLiteral("A"));
        d.click("CmdA", 9);
    });
}

// Rows whose rate was never typed take the tariff's rates on F9 (and on the
// liquidation that loading an article runs), and CONFERMA stores those rates
// with their amounts: a blank rate is not a rate of 0.
TEST_F(ArticleForm, BlankRatesTakeTheTariffsOnF9AndOnLoadAndAreStored) {
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                 "('A00', 'D', '+', '', 'S', 'N', 'N', 'N', 'N'), ('B00', 'I', '+', 'B00', 'N', 'N', 'N', 'N', 'N')");
    company_.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO2, IVA2, RIQ462) VALUES ('CIF', 'CIF', '+F', '+F', '+F')");
    company_.sql("INSERT INTO TIPIPAGAMENTO (CODICE, Descrizione) VALUES ('A', 'CONTANTI')");
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    stato::esiti.RecResa.StatoResaScelto = 1;
    articoloCompleto("4000");
    const auto riga = [this](int n) {
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT Bol47Aliquota%1 AS a, Bol47Calcolo%1 AS c, Bol47Importo%1 AS i FROM ModelloTributi").arg(n), {});
        return QStringLiteral("%1%2 %3").arg(rs->field(QStringLiteral("a")).toString(),
                                             rs->field(QStringLiteral("c")).toString().trimmed(),
                                             rs->field(QStringLiteral("i")).toString());
    };
    mostra([this](FormDriver& d) {
        // Codes typed, rates never visited: F9 gives them the tariff's.
        scrivi(d, 45, "A00");
        scrivi(d, 50, "B00");
        d.press(vbKeyF9);
        EXPECT_EQ(testo(d, 47), QStringLiteral("3,5%"));
        EXPECT_EQ(testo(d, 48), QStringLiteral("35,00"));
        EXPECT_EQ(testo(d, 52), QStringLiteral("22%"));
        EXPECT_EQ(testo(d, 53), QStringLiteral("227,70"));  // 22% of 1000 + the duty
        d.click("CmdA", 0);
        EXPECT_FALSE(d.form().isLoaded());
    });
    EXPECT_EQ(riga(1), QStringLiteral("3.5% 35"));
    EXPECT_EQ(riga(2), QStringLiteral("22% 227.7"));

    // A stored row without a rate takes the tariff's when the article is loaded.
    company_.sql("UPDATE ModelloTributi SET Bol47Aliquota1 = NULL, Bol47Calcolo1 = ' ', Bol47Importo1 = NULL");
    mostra([this](FormDriver& d) {
        EXPECT_EQ(testo(d, 47), QStringLiteral("3,5%"));
        EXPECT_EQ(testo(d, 48), QStringLiteral("35,00"));
        d.click("CmdA", 9);
    });
}

// A rate field left blank while there is no tariff rate to give stays blank,
// so that the tariff code typed afterwards still brings its rate.
TEST_F(ArticleForm, ARateLeftBlankBeforeTheTariffCodeStaysBlank) {
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                 "('A00', 'D', '+', '', 'S', 'N', 'N', 'N', 'N')");
    company_.sql("INSERT INTO TARIC (CODICE, Descrizione, DAZIO, IVA) VALUES ('8471300000', 'VITI', 3.5, 22)");
    articolo(1, QStringLiteral("VITI"));
    mostra([this](FormDriver& d) {
        scrivi(d, 45, "A00");
        scrivi(d, 46, "200");
        d.press(vbKeyReturn).press(vbKeyReturn);
        EXPECT_EQ(testo(d, 47), QString());
        EXPECT_EQ(testo(d, 48), QStringLiteral("0,00"));
        scrivi(d, 1, "84713000");
        d.press(vbKeyF9);
        EXPECT_EQ(testo(d, 47), QStringLiteral("3,5%"));
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleForm, KeysF12EscCtrlRAndF4) {
    mostra([this](FormDriver& d) {
        // F12 compresses a description line and back.
        d.focus("txt", 5).press(vbKeyF12);
        EXPECT_TRUE(d.get<Label>("Lcpx", 0).visible());
        EXPECT_EQ(d.get<TextBox>("txt", 5).maxLength(), 65);
        EXPECT_TRUE(d.get<StatusBar>("StatusBar1").panelText(1).endsWith(",   F12=Decomprimi riga"));
        d.press(vbKeyF12);
        EXPECT_FALSE(d.get<Label>("Lcpx", 0).visible());
        EXPECT_EQ(d.get<TextBox>("txt", 5).maxLength(), 39);
        // F12 on a tax row ticks its forced base.
        d.focus("txt", 50).press(vbKeyF12);
        EXPECT_EQ(d.get<CheckBox>("chkForza", 1).value(), 1);
        // Ctrl+R puts back the text the field had on entry.
        d.focus("txt", 3).type("AB");
        EXPECT_EQ(testo(d, 3), QStringLiteral("AB"));
        d.press(vbKeyR, vbCtrlMask);
        EXPECT_EQ(testo(d, 3), QString());
        // Esc asks for a box: 41 leads to the supplementary units, 43 to the article number.
        op_.onShow("Fsalta", [](FormDriver& s) { s.type("41").press(vbKeyReturn); });
        d.press(vbKeyEscape);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(29)"));
        op_.onShow("Fsalta", [](FormDriver& s) { s.type("43").press(vbKeyReturn); });
        d.press(vbKeyEscape);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(0)"));
        op_.onShow("Fsalta", [](FormDriver& s) { s.press(vbKeyEscape); });
        d.focus("txt", 25).press(vbKeyEscape);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(25)"));
        // F4 on a look-up field opens the generic look-up on its table.
        op_.onShow("GesTab", [](FormDriver& g) {
            EXPECT_EQ(stato::ricerca.TabellaCorrente, QStringLiteral("PREFERENZE"));
            g.click("cmdRt", 2);
        });
        d.focus("txt", 21).press(vbKeyF4);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(21)"));
        // A letter in box 40 asks for its pop-up instead of typing.
        bool precedente = false;
        op_.onShow("GesPrAll", [&](FormDriver& p) {
            precedente = true;
            p.form().unload();
        });
        d.focus("txt", 27).press(vbKeyA);
        EXPECT_TRUE(precedente);
        EXPECT_EQ(testo(d, 27), QString());
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleForm, TestataHidesTheFormAndKeepsTheArticle) {
    articolo(1, QStringLiteral("VITI"));
    mostra([this](FormDriver& d) {
        scrivi(d, 7, "SECONDA RIGA");
        d.focus("txt", 25);
        d.click("CmdA", 8);
    });
    EXPECT_TRUE(stato::modifica.ArticoliCaricati);
    // TESTATA saved the article, its documents row kept.
    EXPECT_EQ(stato::modello.RecDocumenti.BolDocNum, 1);
    mostra([this](FormDriver& d) {
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(25)"));
        EXPECT_EQ(testo(d, 7), QStringLiteral("SECONDA RIGA"));
        d.click("CmdA", 7);
    });
    EXPECT_FALSE(stato::modifica.ArticoliCaricati);
    EXPECT_TRUE(stato::modifica.ApriPiedeDaArticoli);
    EXPECT_EQ(righe().filter(QRegularExpression("^D ")), QStringList{"D 1: D1"});
}

TEST_F(ArticleForm, AGrossMassChangeKeepsTheEditsAndUscitaPutsBackOnlyThisArticlesMass) {
    stato::modello.StatoModello = 2;
    auto& t = stato::modello.RecTestata;
    t.ImportiNolo[0] = 100;
    t.ImportiNolo[1] = 100;
    t.MoneteNolo[1] = "EU";
    articolo(1, QStringLiteral("VITI"));
    articolo(2, QStringLiteral("DADI"));
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    auto lordi = [] {
        QStringList out;
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT Bol35Lordo AS l FROM ModelloArticoli WHERE BolBaseRif = 1 ORDER BY Bol32Articolo"), {});
        for (; !rs->eof(); rs->moveNext()) out << QString::number(rs->field(QStringLiteral("l")).toDouble());
        return out;
    };
    mostra([&](FormDriver& d) {
        scrivi(d, 7, "NUOVA RIGA");
        scrivi(d, 20, "30");
        d.press(vbKeyReturn);
        // The freight is shared again (30 of 40) and the unsaved line stays.
        EXPECT_EQ(testo(d, 34), QStringLiteral("75,00"));
        EXPECT_EQ(testo(d, 7), QStringLiteral("NUOVA RIGA"));
        // Saved by "+  >": article 2 has no mass of article 1 to put back.
        d.click("CmdA", 2);
        EXPECT_EQ(testo(d, 5), QStringLiteral("DADI"));
        d.click("CmdA", 9);
    });
    EXPECT_EQ(lordi(), (QStringList{"30", "10"}));
    stato::modello.StatoArticoli.ArticoloCorrente = 1;
    mostra([&](FormDriver& d) {
        scrivi(d, 20, "50");
        d.press(vbKeyReturn);
        // USCITA without saving: the gross mass goes back to 30.
        d.click("CmdA", 9);
    });
    EXPECT_EQ(lordi(), (QStringList{"30", "10"}));
}

TEST_F(ArticleForm, ABox40ReferenceTooLongIsRefusedNotCut) {
    articolo(1, QStringLiteral("VITI"));
    mostra([this](FormDriver& d) {
        stato::modello.PrecedenteAllibramento = QString(36, 'X');
        op_.expectBox("RIFERIMENTO DEL RIQUADRO 40 TROPPO LUNGO:\nMASSIMO 35 CARATTERI", vk::vbOK, "VORKAN - ERRORE");
        d.click("CmdA", 0);
        EXPECT_TRUE(stato::modifica.ArticoliCaricati);
        stato::modello.PrecedenteAllibramento = QString(35, 'X');
        d.click("CmdA", 0);
    });
    EXPECT_FALSE(stato::modifica.ArticoliCaricati);
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT Bol40PrecAllibramento AS p FROM ModelloArticoli"), {});
    EXPECT_EQ(rs->field(QStringLiteral("p")).toString(), QString(35, 'X'));
}

TEST_F(ArticleForm, TransferDefaultsCfLineAndCompressedLines) {
    stato::modello.RecTestata.BolCFPI1 = "ABC123";
    stato::modello.RecTestata.BolCFPI2 = "XYZ";
    stato::modello.RecTestata.Bol15CasellaB = "MI";
    stato::modello.MoneteArticolo[0] = "USD";
    articolo(1, QStringLiteral("~") + QString(65, 'A'));
    company_.sql("UPDATE ModelloArticoli SET Bol44Descrizione1 = 'PRIMA', Bol31Descrizione2 = '~', BolCoDiceMS = '7'");
    mostra([this](FormDriver& d) {
        // A stored "~" line shows compressed without its mark.
        EXPECT_TRUE(d.get<Label>("Lcpx", 0).visible());
        EXPECT_EQ(testo(d, 5), QString(65, 'A'));
        // Article 1 shows the co-holders in the first free box-44 line.
        EXPECT_EQ(testo(d, 13), QStringLiteral("PRIMA"));
        EXPECT_EQ(testo(d, 14), QStringLiteral("CF=ABC123-XYZ"));
        // A new model shows the header's box 15b; a blank invoice currency the proposal.
        EXPECT_EQ(testo(d, 19), QStringLiteral("MI"));
        EXPECT_EQ(testo(d, 31), QStringLiteral("USD"));
        EXPECT_EQ(testo(d, 30), QStringLiteral("AC=7"));
        // An emptied compressed line is stored blank, without its mark. The
        // packages line of an article without packages opens the packages
        // pop-up once.
        bool colli = false;
        op_.onShow("GesColli", [&](FormDriver& p) {
            colli = true;
            p.form().unload();
        });
        scrivi(d, 6, "");
        d.click("CmdA", 8);
        EXPECT_TRUE(colli);
    });
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT Bol31Descrizione1 AS a, Bol31Descrizione2 AS b, BolCoDiceMS AS c FROM ModelloArticoli"), {});
    EXPECT_EQ(rs->field(QStringLiteral("a")).toString(), QStringLiteral("~") + QString(65, 'A'));
    EXPECT_EQ(rs->field(QStringLiteral("b")).toString(), QString());
    EXPECT_EQ(rs->field(QStringLiteral("c")).toString(), QStringLiteral("7"));
}

// The packages pop-up opens on the packages line; the article form brought
// to the front while it is open (the window system may do so more than once)
// leaves the focus on that line, not on the description before it.
TEST_F(ArticleForm, ThePackagesLineKeepsTheFocusAcrossThePackagesPopUp) {
    articolo(1, QStringLiteral("VITI"));
    mostra([this](FormDriver& d) {
        bool colli = false;
        op_.onShow("GesColli", [&](FormDriver& p) {
            colli = true;
            d.form().activate();
            p.form().activate();
            d.form().activate();
            p.form().activate();
            p.form().unload();
        });
        d.focus("txt", 5).press(vbKeyReturn);
        EXPECT_TRUE(colli);
        EXPECT_EQ(d.focused(), &d.get<TextBox>("txt", 6));
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focused(), &d.get<TextBox>("txt", 7));
        d.click("CmdA", FimCorpo::Uscita);
    });
}

// The requested procedure of box 37 is compared with box 1's second part
// only when that is a digit, as older declarations hold; the kinds of
// declaration of today ("A", "D", "Z") take any procedure the table holds.
TEST_F(ArticleForm, TheRegimeIsComparedWithBox1OnlyWhenBox1HoldsADigit) {
    const struct {
        const char* riquadro1;
        const char* regime;
        bool errore;
    } casi[] = {{"A", "4000", false}, {"Z", "5000", false}, {"4", "4000", false}, {"4", "5000", true}};
    articoloCompleto("4000");
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.riquadro1 << " " << c.regime);
        stato::modello.RecTestata.Bol01Dichiarazione = c.riquadro1;
        company_.sql("UPDATE ModelloArticoli SET Bol37Regime = ?", {QString::fromLatin1(c.regime)});
        mostra([&](FormDriver& d) {
            if (c.errore) op_.expectBox("CODICE DEL REGIME ERRATO O NON INDICATO", kNo, "VORKAN - ERRORE (22)");
            d.click("CmdA", 0);
            EXPECT_EQ(d.form().isLoaded(), c.errore);
            if (c.errore) {
                EXPECT_EQ(d.focusedName(), QStringLiteral("txt(22)"));
                d.click("CmdA", 9);
            }
        });
    }
}

// A table that would not open at CONFERMA, its box left with Annulla: the
// pass stops at the field with no error to force in its place (a table not
// read is no wrong code) and nothing is saved; once the table is back,
// CONFERMA saves.
TEST_F(ArticleForm, AnnullaOnATableThatWouldNotOpenStopsConfermaWithNoFieldError) {
    articoloCompleto("4000");
    company_.sql("ALTER TABLE REGIMI RENAME TO ALTROVE");
    mostra([&](FormDriver& d) {
        op_.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA REGIMI");
        d.click("CmdA", 0);
        EXPECT_TRUE(d.form().isLoaded());
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(22)"));
        company_.sql("ALTER TABLE ALTROVE RENAME TO REGIMI");
        d.click("CmdA", 0);
        EXPECT_FALSE(d.form().isLoaded());
    });
}

// The MS code is stored as its number; a code whose number is 0 is no code
// and is stored blank (the print writes what is stored).
TEST_F(ArticleForm, AnMsCodeOfZeroIsStoredBlank) {
    articolo(1, QStringLiteral("VITI"));
    const struct {
        const char* digitato;
        const char* memorizzato;
    } casi[] = {{"AC=0", ""}, {"0", ""}, {"00", ""}, {"AC=5", "5"}, {"12", "12"}, {"", ""}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.digitato);
        mostra([&](FormDriver& d) {
            scrivi(d, 30, c.digitato);
            d.click("CmdA", 8);
        });
        ChiudiFimCorpo();
        auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT BolCoDiceMS AS c FROM ModelloArticoli"), {});
        EXPECT_EQ(rs->field(QStringLiteral("c")).toString(), QString::fromLatin1(c.memorizzato));
    }
}

TEST(CodedMention, PlaceholdersTakeTheExemptionNumber) {
    struct Caso {
        const char* riga;
        const char* esenzione;
        const char* attesa;
    };
    const Caso casi[] = {
        {"ESENTE $$$ ART", "12", "ESENTE 12 ART"},  // the third "$" goes
        {"X$Y$", "123", "X1Y2"},                     // the third character is not used
        {"ESENTE $$", ".12", "ESENTE $$"},           // a number beginning with "." changes nothing
        {"ESENTE $$", "  ", "ESENTE $$"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(CompletaMenzione(QString::fromLatin1(c.riga), QString::fromLatin1(c.esenzione)), QString::fromLatin1(c.attesa))
            << c.riga;
}

TEST_F(ArticleForm, TheExemptionMentionAndThePreviousRegimeLine) {
    company_.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione3, Menz44Descrizione2) VALUES "
                 "('4060000042', '~COMPRESSA', 'ESENTE N. $$$$'), ('406', 'GENERICA', '')");
    stato::modello.RecTestata.BolEsentN = "AB";
    stato::modello.RecTestata.BolSpKdest = 42;
    articolo(1, QStringLiteral("VITI"));
    company_.sql("UPDATE ModelloArticoli SET Bol40RegPrecedente = 'REG1'");
    mostra([this](FormDriver& d) {
        // The consignee's own mention, placeholders filled, its "~" line compressed.
        EXPECT_EQ(testo(d, 14), QStringLiteral("ESENTE N. AB"));
        EXPECT_EQ(testo(d, 7), QStringLiteral("COMPRESSA"));
        EXPECT_TRUE(d.get<Label>("Lcpx", 2).visible());
        EXPECT_EQ(stato::modello.RecTestata.EsentNPrecedente, QStringLiteral("AB"));
        // The pass writes the previous regime in the first free box-44 line.
        d.click("CmdA", 0);
    });
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT Bol44Descrizione1 AS a, Bol31Descrizione3 AS b FROM ModelloArticoli"), {});
    EXPECT_EQ(rs->field(QStringLiteral("a")).toString(), QStringLiteral("RP=REG1"));
    EXPECT_EQ(rs->field(QStringLiteral("b")).toString(), QStringLiteral("~COMPRESSA"));
}

TEST_F(ArticleForm, ConfermaRecordsTheTariffCodeForTheConsigneeOnce) {
    company_.sql("INSERT INTO TARIC (CODICE, Descrizione) VALUES ('8471300000', 'VITI')");
    stato::modello.RecTestata.BolSpKdest = 42;
    articolo(1, QStringLiteral("VITI"));
    company_.sql("UPDATE ModelloArticoli SET Bol33Taric8 = '84713000', Bol33Taric2 = '00'");
    for (int volta = 0; volta < 2; ++volta) mostra([](FormDriver& d) { d.click("CmdA", 0); });
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT COUNT(*) AS n, MAX(TcTaric) AS t FROM TARICCLI"), {});
    EXPECT_EQ(rs->field(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(rs->field(QStringLiteral("t")).toString(), QStringLiteral("84713000"));
}

TEST_F(ArticleForm, TaxRowChecks) {
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                 "('A00', 'D', '+', '', 'S', 'N', 'N', 'N', 'N'), ('B00', 'I', '+', 'B00', 'N', 'N', 'N', 'N', 'N'), "
                 "('406', 'I', '+', '406', 'N', 'N', 'N', 'N', 'N')");
    company_.sql("INSERT INTO TARIC (CODICE, Descrizione, DAZIO, IVA) VALUES ('8471300000', 'VITI', 3.5, 22)");
    company_.sql("INSERT INTO TIPIPAGAMENTO (CODICE, Descrizione) VALUES ('A', 'CONTANTI')");
    stato::modello.RecTestata.BolEsentN = ".";
    articolo(1, QStringLiteral("VITI"));
    company_.sql("UPDATE ModelloArticoli SET Bol33Taric8 = '84713000', Bol33Taric2 = '00'");
    mostra([this](FormDriver& d) {
        // A duty row with a blank rate takes the tariff's, "%" after it; a
        // blank payment mode the default; the amount follows.
        scrivi(d, 45, "A00");
        scrivi(d, 46, "200");
        // Each field is checked as it is left: the rate, then (over the
        // disabled amount) the payment mode.
        d.press(vbKeyReturn).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(49)"));
        d.press(vbKeyReturn);
        EXPECT_EQ(testo(d, 47), QStringLiteral("3,5%"));
        EXPECT_EQ(testo(d, 48), QStringLiteral("7,00"));
        EXPECT_EQ(testo(d, 49), QStringLiteral("A"));
        // A VAT charge under an exemption with no VAT deduction becomes 406.
        scrivi(d, 50, "B00");
        d.press(vbKeyReturn);
        EXPECT_EQ(testo(d, 50), QStringLiteral("406"));
        // An unknown payment mode stops the pass; the row is counted from 0.
        scrivi(d, 54, "Z");
        op_.expectBox("riga 1 - MODO DI PAGAMENTO  'Z'  ERRATO", kNo, "VORKAN - ERRORE (54)");
        d.click("CmdA", 0);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(54)"));
        // A cleared code empties its row at the next check.
        scrivi(d, 50, "");
        d.press(vbKeyReturn);
        EXPECT_EQ(testo(d, 54), QString());
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleForm, F4OnTheTariffCodeOpensTheTariffSearchAndTakesItsCode) {
    company_.sql("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('', 'NESSUNA')");
    company_.sql("INSERT INTO TARIC (CODICE, Descrizione, DESCRIZIONE2, UNISUPPL, Usata) VALUES "
                 "('8471300000', 'ELABORATORI', 'PORTATILI', '', 'T'), ('8471410000', 'ALTRI', 'ELABORATORI', '', 'T')");
    articolo(1, QStringLiteral("VITI"));
    mostra([this](FormDriver& d) {
        scrivi(d, 1, "8471");
        op_.onShow("GesTaric", [](FormDriver& g) {
            EXPECT_EQ(g.get<TextBox>("CodTab").text(), QStringLiteral("8471"));
            EXPECT_EQ(g.get<Grid>("GridRic").rows(), 3);
            g.clickLine("GridRic", 2).click("cmd_r", 0);
        });
        d.press(vbKeyF4);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(1)"));
        EXPECT_EQ(testo(d, 1), QStringLiteral("84714100"));
        EXPECT_EQ(testo(d, 2), QStringLiteral("00"));
        // Another code: its description lines come into box 31.
        EXPECT_EQ(testo(d, 7), QStringLiteral("ALTRI"));
        EXPECT_EQ(testo(d, 8), QStringLiteral("ELABORATORI"));
        // Left without a choice: the code last read comes back.
        op_.onShow("GesTaric", [](FormDriver& g) { g.click("cmd_r", 1); });
        d.press(vbKeyF4);
        EXPECT_EQ(testo(d, 1), QStringLiteral("84714100"));
        EXPECT_EQ(testo(d, 2), QStringLiteral("00"));
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleForm, ATariffCodeWithoutDescriptionsOpensItsMaintenanceFirst) {
    company_.sql("INSERT INTO TARIC (CODICE) VALUES ('8471300000')");
    articolo(1, QStringLiteral("VITI"));
    mostra([this](FormDriver& d) {
        scrivi(d, 1, "84713000");
        op_.onShow("AggTaric", [](FormDriver& a) {
            EXPECT_EQ(a.get<TextBox>("Cod1").text(), QStringLiteral("84713000"));
            a.get<TextBox>("Btxt", 1).setText(QStringLiteral("ELABORATORI"));
            a.get<TextBox>("Btxt", 2).setText(QStringLiteral("PORTATILI"));
            a.click("Cmdv", 1);
        });
        d.press(vbKeyReturn);
        EXPECT_EQ(testo(d, 1), QStringLiteral("84713000"));
        EXPECT_EQ(testo(d, 7), QStringLiteral("ELABORATORI"));
        EXPECT_EQ(testo(d, 8), QStringLiteral("PORTATILI"));
        // Now described, the code is checked without the maintenance.
        d.focus("txt", 1).press(vbKeyReturn);
        d.click("CmdA", 9);
    });
    auto rs = stato::archivi.DbTabelle.openSnapshot(QStringLiteral("SELECT Descrizione AS d FROM TARIC"), {});
    EXPECT_EQ(rs->field(QStringLiteral("d")).toString(), QStringLiteral("ELABORATORI"));
}

TEST_F(ArticleForm, LeavingTheTariffMaintenanceUndescribedKeepsTheLinesTyped) {
    company_.sql("INSERT INTO TARIC (CODICE) VALUES ('8471300000')");
    articolo(1, QStringLiteral("VITI"));
    mostra([this](FormDriver& d) {
        scrivi(d, 7, "MIE VITI");
        scrivi(d, 1, "84713000");
        op_.onShow("AggTaric", [](FormDriver& a) { a.click("Cmdv", 0); });
        d.press(vbKeyReturn);
        EXPECT_EQ(testo(d, 7), QStringLiteral("MIE VITI"));
        d.click("CmdA", 9);
    });
}

// Ctrl+Shift+B paints the article form with the colour chosen and stores it
// under the form's name, which the next opening reads; the article is not
// reloaded, so what was typed stays.
TEST_F(ArticleForm, CtrlShiftBColoursTheFormAndStoresTheColour) {
    company_.folder().write("VorkanIm.ini", "[BASE]\nDITTA=DEMO\n");
    stato::impostazioni.FileIni = company_.folder().file("VorkanIm.ini");
    op_.answerColor(rgb(40, 50, 60));
    mostra([](FormDriver& d) {
        d.focus("txt", 3).type("AB");
        d.press(vbKeyB, vbCtrlMask | vbShiftMask);
        EXPECT_EQ(d.form().backColor(), rgb(40, 50, 60));
        EXPECT_EQ(d.get<TextBox>("txt", 3).text(), QStringLiteral("AB"));
        EXPECT_FALSE(stato::ricerca.SaltaAttivazione);
        d.click("CmdA", FimCorpo::Uscita);
    });
    EXPECT_EQ(LeggiIni(stato::impostazioni.FileIni, QStringLiteral("FimCorpo"), QStringLiteral("ColoreBk")).trimmed(),
              QString::number(rgb(40, 50, 60)));
    mostra([](FormDriver& d) {
        EXPECT_EQ(d.form().backColor(), rgb(40, 50, 60));
        d.click("CmdA", FimCorpo::Uscita);
    });
}

// A value whose currency has no rate is never valued at 0 without a word.
// An amount typed beside the currency the header proposes takes that
// currency's rate; a currency without a rate at the acceptance date brings
// up the rates at that date, and the rate typed there serves the invoice and
// the freight in that currency alike; a code that names no currency is told.
TEST_F(ArticleForm, ACurrencyWithoutARateIsAskedForOrToldNeverValuedAtZero) {
    company_.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO2, RIQ462) VALUES ('CIF', 'CIF', '+F+E', '+F+E')");
    company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'USD'), "
                 "('006', 'GB', 'REGNO UNITO', 'GBP')");
    company_.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES ('USD', 32874, 1, '400'), "
                 "('GBP', 32874, 2, '006'), ('USD', 45292, 1.25, NULL), ('GBP', 45700, 0.9, NULL)");
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    stato::esiti.RecResa.StatoResaScelto = 1;
    stato::modello.DataAccettazioneScelta = 45400;  // before the first pound rate
    stato::modello.MoneteArticolo[0] = "US";
    InstallaGestioneCambi();
    mostra([this](FormDriver& d) {
        // The proposed currency, never checked: the amount still takes its rate.
        EXPECT_EQ(testo(d, 31), QStringLiteral("US"));
        scrivi(d, 32, "1000");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.get<Label>("lbValFatt").caption().trimmed(), QStringLiteral("800,00"));
        // A code of no country nor currency: told once, valued 0, and told again on F9.
        scrivi(d, 31, "XYZ");
        op_.expectBox("MONETA INESISTENTE O SENZA CAMBIO: XYZ\nI SUOI IMPORTI VALGONO 0: INDICARE IL CAMBIO E LIQUIDARE CON F9",
                      vk::vbOK, "VORKAN - ATTENZIONE");
        scrivi(d, 32, "900");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.get<Label>("lbValFatt").caption().trimmed(), QStringLiteral("0,00"));
        scrivi(d, 5, "VITI");
        op_.expectBox("MONETA INESISTENTE O SENZA CAMBIO: XYZ\nI SUOI IMPORTI VALGONO 0: INDICARE IL CAMBIO E LIQUIDARE CON F9",
                      vk::vbOK, "VORKAN - ATTENZIONE");
        d.press(vbKeyF9);
        d.click("CmdA", 9);
    });
    // A stored article in pounds, invoice and freight without a rate (as a
    // freight shared out before the rate existed leaves it): loading it asks
    // for the rate at the acceptance date once, and both take it.
    articolo(1, QStringLiteral("VITI"));
    company_.sql("UPDATE ModelloArticoli SET BolAnFatMon = 'GB', BolANFatImp = 1000, BolANFatCmb = 0, "
                 "BolANExtMon = 'GB', BolANExtImp = 100, BolANExtCmb = 0");
    int schermate = 0;
    op_.onShow("GesCambi", [&](FormDriver& g) {
        ++schermate;
        auto& f = static_cast<GesCambi&>(g.form());
        EXPECT_EQ(f.LbData.value(), DataDaSeriale(45400));
        g.focus("tdbgCambi");
        g.clickLine("tdbgCambi", 2).type("0,8").press(vbKeyReturn);
        g.click("Cmdc", 1).click("Cmdc", 0);
    });
    mostra([this](FormDriver& d) {
        // 1000 / 0.8 and 100 / 0.8 in the statistical value.
        EXPECT_EQ(d.get<Label>("lbValFatt").caption().trimmed(), QStringLiteral("1250,00"));
        EXPECT_EQ(d.get<Label>("lbValStat").caption().trimmed(), QStringLiteral("1375,00"));
        d.press(vbKeyF9);
        EXPECT_EQ(d.get<Label>("lbValStat").caption().trimmed(), QStringLiteral("1375,00"));
        d.click("CmdA", 9);
    });
    EXPECT_EQ(schermate, 1);
    stato::schermi.MostraGestioneCambi = nullptr;
}

// A currency typed as a country number or as an ISO code in any case becomes
// the currency the country look-up resolves (a euro country's is the EU code). The field, the stored
// row and the printed freight mention all hold that code.
TEST_F(ArticleForm, ACurrencyTypedAsACountryBecomesItsCurrencyCode) {
    company_.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('400', 'US', 'STATI UNITI', 'US'), "
                 "('001', 'FR', 'FRANCIA', 'EU')");
    company_.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio, CmbNazione) VALUES ('US', 32874, 1, '400'), "
                 "('US', 45292, 1.25, NULL)");
    stato::modello.DataAccettazioneScelta = 45400;
    company_.sql("INSERT OR IGNORE INTO RESE (CODICE, Descrizione, DAZIO1) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', '+F')");
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    const struct {
        const char* digitata;
        const char* moneta;
        const char* valore;  // box 42 for 10000
    } casi[] = {{"400", "US", "8000,00"}, {"us", "US", "8000,00"}, {"1", "EU", "10000,00"}};
    for (const auto& k : casi) {
        SCOPED_TRACE(k.digitata);
        stato::modello.MoneteArticolo = {};
        mostra([&](FormDriver& d) {
            descriviArticolo(d, "VITI", "10", "8");
            scrivi(d, 31, k.digitata);
            scrivi(d, 32, "10000");
            d.press(vbKeyReturn);
            EXPECT_EQ(testo(d, 31), QString::fromLatin1(k.moneta));
            EXPECT_EQ(d.get<Label>("lbValFatt").caption().trimmed(), QString::fromLatin1(k.valore));
            d.click("CmdA", 0);
        });
        op_.check();
        // The stored row, as the print reads it: a model of two articles
        // names the invoice's currency in the freight mention.
        auto rs = stato::archivi.DbModelli.openTable(QStringLiteral("ModelloArticoli"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {1, 1});
        ASSERT_FALSE(rs->noMatch());
        EXPECT_EQ(rs->field(QStringLiteral("BolAnFatMon")).toString(), QString::fromLatin1(k.moneta));
        TipoRecArticolo stampato;
        TipoDefaultArticolo riporto;
        double unita = 0;
        ArticoloDaTabella(*rs, stampato, riporto, unita);
        rs->close();
        ContestoArticolo contesto;
        contesto.numeroArticoli = 2;
        const QString menzione = ComponiArticolo(stampato, 1, contesto)[8].compressa.trimmed();
        EXPECT_EQ(menzione, k.moneta == QLatin1String("EU") ? QStringLiteral("~")
                                                             : QStringLiteral("~Val.Merce: %1 10000").arg(QLatin1String(k.moneta)));
    }
}

// A valued article is never liquidated on a base of 0 for want of a delivery
// term: with box 20 blank the liquidation values nothing and tells which box
// is missing (once as the amount is typed, and again on every F9); with a
// term the same article is valued as always.
TEST_F(ArticleForm, ABlankBox20IsToldInsteadOfAZeroDutyBase) {
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                 "('A00', 'D', '+', '', 'N', 'N', 'N', 'N', 'N')");
    company_.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO1) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', '+F+E')");
    const char* avviso = "RESA NON INDICATA NEL RIQUADRO 20 DELLA TESTATA\n"
                         "ARTICOLO NON LIQUIDATO: INDICARE LA RESA E LIQUIDARE CON F9";
    struct Caso {
        const char* resa;
        const char* base;  // box 47's duty base after F9
    };
    // Without a term the row keeps the base it had (none typed: 0).
    for (const Caso& caso : {Caso{"", "0,00"}, Caso{"CIF", "853,24"}}) {
        SCOPED_TRACE(caso.resa);
        stato::modello.RecTestata.Bol20ResaCoDice = caso.resa;
        stato::esiti.RecResa.StatoResaScelto = 0;
        const bool vuota = *caso.resa == '\0';
        mostra([&](FormDriver& d) {
            scrivi(d, 31, "EU");
            scrivi(d, 32, "853,24");
            if (vuota) op_.expectBox(avviso, vk::vbOK, "VORKAN - ATTENZIONE");
            d.press(vbKeyReturn);
            scrivi(d, 45, "A00");
            scrivi(d, 47, "10%");
            if (vuota) op_.expectBox(avviso, vk::vbOK, "VORKAN - ATTENZIONE");
            d.press(vbKeyF9);
            EXPECT_EQ(testo(d, 46), QLatin1String(caso.base));
            d.click("CmdA", FimCorpo::Uscita);
        });
        op_.check();
    }
}
