// The article form driven by the scripted operator on a small company.
#include "editor/articles/fimcorpo.h"

#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

constexpr int kNo = vk::vbNo;
constexpr int kSi = vk::vbYes;

class ArticleForm : public ::testing::Test {
protected:
    void SetUp() override {
        stato::modello.RifModello = 1;
        stato::modello.StatoModello = 0;
        stato::modello.TipoTestata = QStringLiteral("N");
        stato::modello.RecTestata = TipoRecTestata{};
        stato::modello.RecTestata.Bol01Dichiarazione = "4";
        stato::modello.StatoArticoli = TipoStatoArticoli{};
        stato::modello.StatoArticoli.NumeroArticoli = 1;
        stato::modello.StatoArticoli.ArticoloCorrente = 1;
        stato::modello.StatoArticoli.CampoArticolo = 1;
        company_.sql("INSERT INTO ModelloBase (BolKey) VALUES (1)");
    }
    void TearDown() override { ChiudiFimCorpo(); }

    void mostra(ScriptedOperator::Script script) {
        op_.onShow("FimCorpo", std::move(script));
        MostraFimCorpo(nullptr);
    }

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

    static void scrivi(FormDriver& d, int campo, const char* testo) {
        d.focus("txt", campo).press(vbKeyDelete);
        d.get<TextBox>("txt", campo).setText(QString());
        d.type(testo);
    }
    static QString testo(FormDriver& d, int campo) { return d.get<TextBox>("txt", campo).text().trimmed(); }
    static void descriviArticolo(FormDriver& d, const char* descrizione, const char* lordo, const char* netto) {
        scrivi(d, 5, descrizione);
        scrivi(d, 20, lordo);
        scrivi(d, 25, netto);
    }

    CompanyFixture company_;
    CheckedOperator op_;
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
    EXPECT_FALSE(ArticoliCaricati);
    EXPECT_EQ(stato::modello.StatoArticoli.NumeroArticoli, 4);
    EXPECT_EQ(stato::modello.RecTestata.Bol05Articoli.trimmed(), QStringLiteral("4"));
    const QStringList r = righe();
    EXPECT_EQ(r.filter(QRegularExpression("^A ")),
              (QStringList{"A 1: VITI", "A 2: BULLONI", "A 3: DADI", "A 4: RONDELLE"}));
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
