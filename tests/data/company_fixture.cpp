#include "tests/data/company_fixture.h"

#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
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
    stato::impostazioni.DittaCorrente = QStringLiteral("DEMO");
    stato::impostazioni.PercorsoTabDog = tabdogPath();
    stato::impostazioni.CartellaAbbPrt = dir_.path();
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(doganaPath());
    stato::archivi.DbAnagrafica = stato::archivi.WsModelli().openDatabase(completoPath());
    stato::archivi.DbTabelle = stato::archivi.WsModelli().openDatabase(tabdogPath());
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
    stato::archivi.RsAutorizzEDI.reset();
    stato::archivi.RsAutorizzEDIAperto = false;
    stato::archivi.RsRicerca.reset();
    while (stato::archivi.WsModelli().transactionDepth() > 0) stato::archivi.WsModelli().rollback();
    stato::archivi.DbModelli.close();
    stato::archivi.DbAnagrafica.close();
    stato::archivi.DbTabelle.close();
    stato::archivi.DbStampanti.close();
    stato::archivi.WsModelli().closeAll();
    // The next test starts from the state of a fresh run.
    stato::azzera();
}

void CompanyFixture::sql(const QString& statement, const QVariantList& params) const {
    stato::archivi.DbModelli.execute(statement, params);
}

}  // namespace vk::test
