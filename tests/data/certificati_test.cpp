// The certificate of a document type, read by its code.
#include "data/certificati.h"
#include "tests/data/company_fixture.h"

#include <gtest/gtest.h>

using vk::test::CompanyFixture;

TEST(DocumentCertificate, FlagsByCodeAndTheCodeMatchedLiterally) {
    CompanyFixture company;
    company.sql("INSERT INTO CERTIFICATI (CODICE, NAZIONE, Anno, Identificativo, Quantita, Unimisura, Deroga, Postuma, Trasporto) "
                "VALUES ('N740', 1, 2, 1, 0, NULL, 1, 0, 1), ('Y''01', 300, 0, 0, 0, 0, 0, 0, 0)");
    const auto n740 = LeggiCertificatoDocumento(" n740 ");
    ASSERT_TRUE(n740);
    EXPECT_EQ(n740->FlagCertificato, (std::array<uint8_t, 8>{0, 1, 2, 1, 0, 0, 1, 0}));
    EXPECT_TRUE(n740->CertificatoTrasporto);
    // An apostrophe is part of the code, and a flag out of range is held at its top.
    const auto apostrofo = LeggiCertificatoDocumento("Y'01");
    ASSERT_TRUE(apostrofo);
    EXPECT_EQ(apostrofo->FlagCertificato[1], 255);
    EXPECT_FALSE(apostrofo->CertificatoTrasporto);
    EXPECT_FALSE(LeggiCertificatoDocumento("X' OR '1'='1"));
    EXPECT_FALSE(LeggiCertificatoDocumento("ZZZ"));
}
