// The header's article count moves with the article rows, in the same
// transaction: a failure (or a program killed) between the rows and the
// count leaves both as they were.
#include "data/numerazione_articoli.h"
#include "data/stato_dati.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// "count:article,article…" of model 5.
QString modello() {
    auto conta = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT Bol05Articoli FROM ModelloBase WHERE BolKey = 5"));
    QStringList articoli;
    for (auto rs = stato::archivi.DbModelli.openSnapshot(
             QStringLiteral("SELECT Bol32Articolo FROM ModelloArticoli WHERE BolBaseRif = 5 ORDER BY Bol32Articolo"));
         !rs->eof(); rs->moveNext())
        articoli << rs->field(QStringLiteral("Bol32Articolo")).toString();
    return conta->field(QStringLiteral("Bol05Articoli")).toString() + QLatin1Char(':') + articoli.join(QLatin1Char(','));
}

}  // namespace

class ArticleCount : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(ArticleCount);

TEST_P(ArticleCount, InsertDuplicateAndDeleteWriteTheCountInTheirTransaction) {
    vk::test::CompanyFixture company(GetParam());
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli) VALUES (5, 'N', 2)");
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo) VALUES (5, 1, 10), (5, 2, 20)");
    stato::modello.RifModello = 5;
    ASSERT_EQ(modello(), QStringLiteral("2:1,2"));

    // The count cannot be written: the new row goes too.
    company.refuseWrites("ConteggioRifiutato", "UPDATE OF Bol05Articoli", "ModelloBase", "scrittura rifiutata");
    const ErroreDati inserimento = InserisciArticoloNumerato(5, 3, 2, 0);
    EXPECT_NE(inserimento.numero, 0);
    EXPECT_TRUE(inserimento.testo.contains("INSERIMENTO ARTICOLO 3")) << inserimento.testo.toStdString();
    const ErroreDati cancellazione = EliminaArticoloNumerato(5, 1, 2);
    EXPECT_NE(cancellazione.numero, 0);
    EXPECT_TRUE(cancellazione.testo.contains("CANCELLAZIONE ARTICOLO 1")) << cancellazione.testo.toStdString();
    EXPECT_EQ(modello(), QStringLiteral("2:1,2"));
    company.allowWrites("ConteggioRifiutato", "ModelloBase");

    // Otherwise rows and count change together.
    ASSERT_EQ(InserisciArticoloNumerato(5, 1, 2, 2).numero, 0);  // the second duplicated in front
    EXPECT_EQ(modello(), QStringLiteral("3:1,2,3"));
    ASSERT_EQ(EliminaArticoloNumerato(5, 2, 3).numero, 0);
    EXPECT_EQ(modello(), QStringLiteral("2:1,2"));
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// A new model takes over its source's 40 articles and tax lines in one
// transaction (on a server without waiting for each row's answer): all of
// them, keeping a tax line the new model has already, or none at all.
TEST_P(ArticleCount, ACopyOfASourceModelsArticlesIsWrittenWholeOrNotAtAll) {
    vk::test::CompanyFixture company(GetParam());
    vk::ScopedMessageBoxes boxes;
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli) VALUES (7, 'N', 40), (5, 'N', 0)");
    for (int i = 1; i <= 40; ++i) {
        company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo) VALUES (7, ?, ?, ?)",
                    {i, QStringLiteral("ARTICOLO %1").arg(i), 10 + i});
        company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1) VALUES (7, ?, ?)",
                    {i, QStringLiteral("T%1").arg(i)});
    }
    company.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1) VALUES (5, 3, 'MIO')");
    stato::modello.RifModello = 5;
    const auto righe = [](const QString& sql) {
        QStringList out;
        for (auto rs = stato::archivi.DbModelli.openSnapshot(sql); !rs->eof(); rs->moveNext())
            out << rs->field(rs->fieldName(0)).toString().trimmed();
        return out;
    };
    const auto articoli = [&] {
        return righe(QStringLiteral("SELECT Bol31Descrizione1 FROM ModelloArticoli WHERE BolBaseRif = 5 ORDER BY Bol32Articolo"));
    };
    const auto tributi = [&] {
        return righe(QStringLiteral("SELECT Bol47Tributo1 FROM ModelloTributi WHERE BolBaseRif = 5 ORDER BY Bol32Articolo"));
    };

    // A tax line refused by the database: nothing of the copy stays, of a
    // short copy (its rows all still unanswered when the copy ends) or of
    // the whole (some answered on the way).
    company.refuseWrites("guasto", "INSERT", "ModelloTributi", "disco pieno");
    // The same error on both engines: the copy's own, not a failed commit's.
    const ErroreDati corta = CopiaArticoliModello(5, 7, 2);
    EXPECT_NE(corta.numero, 0);
    EXPECT_TRUE(corta.testo.startsWith(QStringLiteral("COPIA DEGLI ARTICOLI DEL MODELLO 7\n"))) << corta.testo.toStdString();
    EXPECT_TRUE(corta.testo.contains(QStringLiteral("disco pieno"))) << corta.testo.toStdString();
    EXPECT_EQ(articoli(), QStringList());
    const ErroreDati intera = CopiaArticoliModello(5, 7, 40);
    EXPECT_NE(intera.numero, 0);
    EXPECT_TRUE(intera.testo.startsWith(QStringLiteral("COPIA DEGLI ARTICOLI DEL MODELLO 7\n"))) << intera.testo.toStdString();
    EXPECT_TRUE(intera.testo.contains(QStringLiteral("disco pieno"))) << intera.testo.toStdString();
    EXPECT_EQ(articoli(), QStringList());
    EXPECT_EQ(tributi(), QStringList{QStringLiteral("MIO")});
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    company.allowWrites("guasto", "ModelloTributi");

    ASSERT_EQ(CopiaArticoliModello(5, 7, 40).numero, 0);
    QStringList attesiArticoli, attesiTributi;
    for (int i = 1; i <= 40; ++i) {
        attesiArticoli << QStringLiteral("ARTICOLO %1").arg(i);
        attesiTributi << (i == 3 ? QStringLiteral("MIO") : QStringLiteral("T%1").arg(i));
    }
    EXPECT_EQ(articoli(), attesiArticoli);
    EXPECT_EQ(tributi(), attesiTributi);
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

// A program killed between an insertion's rows and its count: the next
// reader finds the model as it was before that insertion, rows and count.
TEST_P(ArticleCount, AProgramKilledBetweenTheRowsAndTheCountLeavesBothAsBefore) {
    vk::test::CompanyFixture company(GetParam());
    company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol05Articoli) VALUES (5, 'N', 1)");
    company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo) VALUES (5, 1, 10)");
    stato::archivi.DbModelli.close();
    stato::archivi.WsModelli().closeAll();
    QProcess articolista;
    articolista.setProcessEnvironment(company.helperEnvironment());
    articolista.start(QStringLiteral(ARTICOLISTA), {company.doganaPath(), QStringLiteral("3")});
    ASSERT_TRUE(articolista.waitForFinished(30000));
    EXPECT_EQ(articolista.exitCode(), 9);
    EXPECT_EQ(articolista.readAllStandardOutput().trimmed(), QByteArray("2"));
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(company.doganaPath());
    EXPECT_EQ(modello(), QStringLiteral("3:1,2,3"));
}
