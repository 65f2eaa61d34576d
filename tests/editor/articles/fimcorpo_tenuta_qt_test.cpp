// The article form drawn by Qt (offscreen) and typed with real keys while
// another program holds a file the form has already read: a look-up that
// cannot be read is asked about with Retry and Cancel, never taken for a
// code that does not exist, and nothing is put into the article from it.
#include "editor/articles/fimcorpo.h"
#include "editor/articles/gescolli.h"

#include "data/ripartizione_noli.h"
#include "data/stato_dati.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/editor/articles/modello_memorizzato.h"
#include "tests/support/riprova_lettura.h"
#include "tests/support/tenuta_qt.h"

#include <gtest/gtest.h>

namespace {

class FimCorpoTenutaQt : public vk::test::ProvaTenutaQt {
protected:
    void SetUp() override {
        ProvaTenutaQt::SetUp();
        ModelloMemorizzato(1);
        ditta.sql("INSERT INTO ModelloBase (BolKey) VALUES (1)");
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto) "
                  "VALUES (1, 1, 'VITI', 10, 8)");
        ditta.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo) VALUES (1, 1)");
        lettura = std::make_unique<vk::test::RiprovaLettura>(QStringList{QStringLiteral("ERRORE IN APERTURA TABELLA")});
    }
    void TearDown() override {
        altro.reset();
        lettura.reset();
        ChiudiFimCorpo();
        stato::modello = stato::Modello{};
        ProvaTenutaQt::TearDown();
    }

    // The field's whole text replaced with real keys.
    static void digita(FimCorpo& f, int campo, const QString& testo) { digita(f, f.txt(campo), testo); }
    static void digita(vk::ui::Form& f, vk::ui::TextBox& campo, const QString& testo) {
        campo.setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        vk::test::Tasto(f, Qt::Key_Delete);
        vk::test::Scrivi(testo);
    }

    // The stored columns of the article's tax rows, read by their own query.
    QString riga(const QString& colonne) const {
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT %1 FROM ModelloTributi WHERE BolBaseRif = 1 AND Bol32Articolo = 1").arg(colonne));
        QStringList out;
        for (int i = 0; i < rs->fieldCount(); ++i) out << rs->field(rs->fieldName(i)).toString();
        return out.join(QLatin1Char('|'));
    }

    vk::test::CompanyFixture ditta;
    std::unique_ptr<vk::test::RiprovaLettura> lettura;
};

}  // namespace

// A VAT charge typed under an exemption, with a VAT deduction already in row
// 1, while the tax codes cannot be read: before, the code read as unknown
// (a field error); now the table is asked about, Cancel leaves the code as
// typed with nothing put in its place, and Retry after the release checks
// it against the deduction (no 406).
TEST_F(FimCorpoTenutaQt, ATaxCodeThatCannotBeReadIsAskedAboutNeverCalledUnknown) {
    ditta.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
              "('405', 'I', '-', '405', 'N', 'N', 'N', 'N', 'N'), ('B00', 'I', '+', 'B00', 'N', 'N', 'N', 'N', 'N'), "
              "('406', 'I', '+', '406', 'N', 'N', 'N', 'N', 'N')");
    ditta.sql("UPDATE ModelloTributi SET Bol47Tributo1 = '405'");
    stato::modello.RecTestata.BolEsentN = ".";
    const QString colonne = QStringLiteral("Bol47Tributo2");
    ASSERT_EQ(riga(colonne), QString());

    FimCorpo f;
    vk::test::ApriAttiva(f);
    ASSERT_NO_FATAL_FAILURE(tieni(ditta.tabdogPath()));
    digita(f, 50, QStringLiteral("B00"));
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_FALSE(lettura->titoli.isEmpty());
    EXPECT_EQ(lettura->titoli.front(), QStringLiteral("ERRORE IN APERTURA TABELLA TRIBUTI"));
    EXPECT_EQ(f.txt(50).text().trimmed(), QStringLiteral("B00"));
    EXPECT_EQ(riga(colonne), QString());

    // Released and retried: the deduction in row 1 is read, the charge stays.
    f.txt(50).setFocus();
    QApplication::processEvents();
    lettura->risposta = vk::vbRetry;
    lettura->prima = [this] { altro->libera(); };
    lettura->titoli.clear();
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(f.txt(50).text().trimmed(), QStringLiteral("B00"));
    ASSERT_TRUE(f.SalvaArticolo());
    EXPECT_EQ(riga(colonne).trimmed(), QStringLiteral("B00"));
}

// A new tariff code whose mention cannot be read (the declarations held):
// before, no mention and no word; now the mentions are asked about, Cancel
// applies none and Retry after the release applies it.
TEST_F(FimCorpoTenutaQt, AMentionThatCannotBeReadIsAskedAboutNeverTakenForNone) {
    ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, DESCRIZIONE2, SMENZIONIIM, UNISUPPL) VALUES "
              "('8471300000', 'ELABORATORI', 'PORTATILI', 'M1', '00'), ('8471410000', 'ALTRI', 'ELABORATORI', 'M1', '00')");
    ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz44Descrizione1) VALUES ('M1', 'LICENZA N. 1')");
    FimCorpo f;
    vk::test::ApriAttiva(f);
    ASSERT_NO_FATAL_FAILURE(tieni(ditta.doganaPath()));
    digita(f, 1, QStringLiteral("84713000"));
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(lettura->titoli, QStringList{QStringLiteral("ERRORE IN APERTURA TABELLA MENZIONI")});
    EXPECT_EQ(f.txt(7).text().trimmed(), QStringLiteral("ELABORATORI"));
    EXPECT_EQ(f.txt(13).text().trimmed(), QString());

    lettura->risposta = vk::vbRetry;
    lettura->prima = [this] { altro->libera(); };
    lettura->titoli.clear();
    digita(f, 1, QStringLiteral("84714100"));
    vk::test::Tasto(f, Qt::Key_Return);
    EXPECT_EQ(f.txt(7).text().trimmed(), QStringLiteral("ALTRI"));
    EXPECT_EQ(f.txt(13).text().trimmed(), QStringLiteral("LICENZA N. 1"));
}

// The packages pop-up confirmed while the package types cannot be read (the
// master data held): before, the type read as not coded and the forcing
// question's default took it; now the types are asked about, Cancel takes
// nothing into the article and stays on the code, Retry after the release
// takes the type.
TEST_F(FimCorpoTenutaQt, APackageTypeThatCannotBeReadIsAskedAboutNeverForcedAsUnknown) {
    ditta.sql("INSERT INTO TabellaTipoColli (TclCodice, TclDescrizioneLingua1, TclAmmessoZeroValore) VALUES ('CT', 'CARTONI', 0)");
    stato::modello.RecArticolo = TipoRecArticolo{};
    stato::ricerca.UltimoCodiceCollo.clear();
    GesColli g;
    vk::test::ApriAttiva(g);
    ASSERT_NO_FATAL_FAILURE(tieni(ditta.completoPath()));
    digita(g, *g.Ftxt[3], QStringLiteral("5"));
    digita(g, *g.Ftxt[1], QStringLiteral("CT"));
    vk::test::Alt(Qt::Key_C);
    // Asked as the code is left and again by CONFERMA's own check.
    ASSERT_FALSE(lettura->titoli.isEmpty());
    for (const QString& titolo : lettura->titoli) EXPECT_EQ(titolo, QStringLiteral("ERRORE IN APERTURA TABELLA TIPI COLLI"));
    EXPECT_EQ(stato::modello.RecArticolo.BolCodColli1.trimmed(), QString());
    EXPECT_EQ(QApplication::focusWidget(), vk::ui::widgetOf(*g.Ftxt[1]));
    EXPECT_EQ(g.Ftxt[1]->text().trimmed(), QStringLiteral("CT"));

    lettura->risposta = vk::vbRetry;
    lettura->prima = [this] { altro->libera(); };
    vk::test::Alt(Qt::Key_C);
    EXPECT_EQ(stato::modello.RecArticolo.BolCodColli1.trimmed(), QStringLiteral("CT"));
    EXPECT_EQ(stato::modello.RecArticolo.BolQtaColli1, 5);
}

// The freight shared out again while the rates cannot be read (the rates
// table held), the operator cancelling the rates table's question: before,
// the rate source answered 0 and the share-out wrote that 0 into the
// articles as the freight's rate; now nothing is written.
TEST_F(FimCorpoTenutaQt, AFreightRateCancelledIsNeverWrittenAsZero) {
    ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto) "
              "VALUES (1, 2, 'BULLONI', 30, 20)");
    ditta.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo) VALUES (1, 2)");
    auto& t = stato::modello.RecTestata;
    stato::modello.StatoArticoli.NumeroArticoli = 2;
    t.ImportiNolo = {400, 400, 0, 0};
    t.MoneteNolo = {QString(), QStringLiteral("US"), QString(), QString()};
    const auto articoli = [] {
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT * FROM ModelloArticoli WHERE BolBaseRif = 1 ORDER BY Bol32Articolo"));
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i) out << rs->field(rs->fieldName(i)).toString();
        return out;
    };
    const QStringList prima = articoli();
    ASSERT_NO_FATAL_FAILURE(tieni(ditta.tabdogPath()));
    EXPECT_TRUE(RicalcolaNoliArticoli(nullptr, {}, CambioLettoConRiprova));
    EXPECT_FALSE(lettura->titoli.isEmpty());
    EXPECT_EQ(articoli(), prima);
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
}
