// Text columns read without a QString tell what the QVariant read tells.
#include "common/null_values.h"
#include "data/consulta_preparata.h"
#include "tests/data/company_fixture.h"

#include <gtest/gtest.h>

using vk::test::CompanyFixture;
using vk::test::Engine;

class TestoSenzaCopia : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(TestoSenzaCopia);

// Each stored text against a header's currency, as the freight share-out
// compares them (as written, and as NullStringa(...).trimmed() reads them),
// and its first character, as the box-47 totals take a payment mode: the
// same answers as the column's QVariant gives.
TEST_P(TestoSenzaCopia, AnswersAsTheColumnsQVariant) {
    CompanyFixture company(GetParam());
    QVariantList memorizzate{QVariant(), "", "  ", "\t\t", "EU", " EU\t", "EU ", " A", "\tA",
                             QString::fromUtf8("\u00a0EU\u00a0"), QString::fromUtf8("ÉU"), QString::fromUtf8(" ÉU "),
                             QString::fromUtf8("\u00a0"), "E"};
    // The server keeps no NUL in a text.
    if (GetParam() == Engine::Files) memorizzate << QString(QChar(0)) + QStringLiteral("EU");
    for (qsizetype i = 0; i < memorizzate.size(); ++i)
        company.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1) VALUES (1, ?, ?)",
                    {int(i + 1), memorizzate[i]});
    const QStringList testate{"", "EU", " EU", QString::fromUtf8("ÉU"), "E", "A"};
    int righe = 0;
    ConsultaPreparata(QStringLiteral("SELECT Bol31Descrizione1 FROM ModelloArticoli WHERE BolBaseRif = 1 ORDER BY Bol32Articolo"),
                      {}, [&](const vk::db::Statement& st) {
                          const QVariant v = st.value(0);
                          SCOPED_TRACE(("[" + v.toString() + "]").toStdString());
                          bool nullo = false;
                          const QByteArrayView testo = TestoColonna(st, 0, &nullo);
                          EXPECT_EQ(nullo, v.isNull());
                          for (const QString& t : testate) {
                              SCOPED_TRACE(t.toStdString());
                              EXPECT_EQ(testo == t.toUtf8(), v.toString() == t);
                              EXPECT_EQ(TestoPulitoUguale(testo, t.trimmed().toUtf8()), NullStringa(v).trimmed() == t.trimmed());
                          }
                          EXPECT_EQ(PrimoCarattereColonna(st, 0), NullStringa(v).left(1));
                          ++righe;
                      });
    EXPECT_EQ(righe, memorizzate.size());
}
