#include "tests/data/company_fixture.h"

#include "common/globali.h"
#include "data/schema/schema.h"
#include "data/tabelle_condivise.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vk::test {

CompanyFixture::CompanyFixture() {
    QDir().mkpath(dir_.file("DEMO"));
    QDir().mkpath(dir_.file("anagrafe/DEMO"));
    QString err;
    EXPECT_TRUE(schema::creaArchivio(doganaPath(), schema::Archivio::Dogana, &err)) << err.toStdString();
    EXPECT_TRUE(schema::creaArchivio(completoPath(), schema::Archivio::Completo, &err)) << err.toStdString();
    EXPECT_TRUE(schema::creaArchivio(tabdogPath(), schema::Archivio::Tabdog, &err)) << err.toStdString();
    EXPECT_TRUE(schema::creaArchivio(abbprtPath(), schema::Archivio::AbbPrt, &err)) << err.toStdString();
    DittaCorrente = QStringLiteral("DEMO");
    PercorsoTabDog = tabdogPath();
    CartellaAbbPrt = dir_.path();
    DbModelli = WsModelli().openDatabase(doganaPath());
    DbAnagrafica = WsModelli().openDatabase(completoPath());
    DbTabelle = WsModelli().openDatabase(tabdogPath());
}

CompanyFixture::~CompanyFixture() {
    ChiudiTabModelli();
    ChiudiModelloBase();
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
    ChiudiModelloPiede();
    ChiudiModelloDocAll();
    ChiudiTabSerieSemplificata();
    ChiudiTabDoganale();
    ChiudiAbbinamentiStampanti();
    ChiudiTabColori();
    RsAutorizzEDI.reset();
    RsAutorizzEDIAperto = false;
    RsRicerca.reset();
    while (WsModelli().transactionDepth() > 0) WsModelli().rollback();
    DbModelli.close();
    DbAnagrafica.close();
    DbTabelle.close();
    DbStampanti.close();
    WsModelli().closeAll();
}

void CompanyFixture::sql(const QString& statement, const QVariantList& params) const {
    DbModelli.execute(statement, params);
}

}  // namespace vk::test
