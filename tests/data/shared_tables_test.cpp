#include "data/tabelle_condivise.h"
#include "common/stato.h"
#include "platform/core/scripted_message_boxes.h"
#include "tests/data/company_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using vk::test::CompanyFixture;

TEST(SharedTables, TheLookUpRecordsetKeepsItsKindUntilClosed) {
    CompanyFixture company;
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('400', 'US', 'STATI UNITI')");
    company.sql("INSERT INTO RESE (CODICE, Descrizione) VALUES ('FOB', 'FRANCO A BORDO')");

    stato::ricerca.TabellaCorrente = "NAZIONI";
    ApriTabDoganale(1);
    ASSERT_EQ(stato::archivi.ModoTabellaCorrente, 1);
    stato::ricerca.TabellaCorrente = "RESE";
    ApriTabDoganale(1);  // same kind: still on the earlier table
    EXPECT_EQ(stato::archivi.RsTabellaCorrente->tableName(), QStringLiteral("NAZIONI"));

    stato::ricerca.StringaSql = "SELECT CODICE FROM RESE";
    ApriTabDoganale(2);
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 2);
    EXPECT_EQ(stato::archivi.RsTabellaCorrente->field("CODICE").toString(), QStringLiteral("FOB"));
    ChiudiTabDoganale();
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    ChiudiTabDoganale();  // closing twice is harmless
}

TEST(SharedTables, OpenFailuresOfferRetryUntilCancel) {
    CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    // A name outside the schema never reaches the database.
    stato::ricerca.TabellaCorrente = "NAZIONI; DROP TABLE NAZIONI";
    boxes.expect("3078", vk::vbRetry, "ERRORE IN APERTURA TABELLA NAZIONI; DROP TABLE NAZIONI")
        .expect("3078", vk::vbCancel, "ERRORE IN APERTURA TABELLA NAZIONI; DROP TABLE NAZIONI");
    ApriTabDoganale(1);
    EXPECT_EQ(stato::archivi.ModoTabellaCorrente, 0);
    EXPECT_EQ(stato::messaggi.RispostaMsg, vk::vbCancel);
    EXPECT_EQ(boxes.shown().front().icon, vk::vbExclamation);
    EXPECT_EQ(boxes.shown().front().buttons, vk::vbRetryCancel);

    // The printers' database is missing: Cancel leaves the flag down, the next call tries again.
    QFile::remove(company.abbprtPath());
    boxes.expect("3024: Could not find file", vk::vbCancel, "ERRORE IN APERTURA ABBINAMENTI STAMPANTI");
    ApriAbbinamentiStampanti();
    EXPECT_FALSE(stato::archivi.RsStampantiAperto);
    boxes.expect("ERRORE IN APERTURA TABELLA 'COLORI'\n3024", vk::vbCancel);
    ApriTabColori();
    EXPECT_FALSE(stato::archivi.RsColoriAperto);
    EXPECT_EQ(stato::messaggi.TestoMessaggio, boxes.shown().back().title);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

TEST(SharedTables, ModelTablesOpenOnTheirIndexAndReopenOnlyWhenAsked) {
    CompanyFixture company;
    company.sql("INSERT INTO ModelloBase (BolKey) VALUES (7), (3)");
    ApriModelloBase();
    ASSERT_TRUE(stato::archivi.RsModelloBaseAperto);
    EXPECT_EQ(stato::archivi.RsModelloBase->index(), QStringLiteral("primaria"));
    EXPECT_EQ(stato::archivi.RsModelloBase->field("BolKey").toInt(), 3);
    auto* before = stato::archivi.RsModelloBase.get();
    ApriModelloBase();
    EXPECT_EQ(stato::archivi.RsModelloBase.get(), before);

    ApriTabModelli();
    ASSERT_TRUE(stato::archivi.RsModelliAperto);
    EXPECT_EQ(stato::archivi.RsModelli->index(), QString());
    ApriTabModelli();
    EXPECT_TRUE(stato::archivi.RsModelliAperto);

    // The printers' tables share one database handle; closing one keeps the other usable.
    ApriAbbinamentiStampanti();
    ApriTabColori();
    ASSERT_TRUE(stato::archivi.RsStampantiAperto && stato::archivi.RsColoriAperto);
    ChiudiTabColori();
    EXPECT_FALSE(stato::archivi.RsColoriAperto);
    EXPECT_EQ(stato::archivi.RsStampanti->recordCount(), 0);
}
