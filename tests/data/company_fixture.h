#pragma once
// A company made of empty databases with the whole schema, opened into the
// shared database handles as the start-up opens them: four files in a
// temporary folder, or four schemas of a fresh database on the test server.
// Tests fill the rows they need.
#include "tests/data/helper_server.h"
#include "tests/support/server_db.h"
#include "tests/support/temp_folder.h"

#include <QProcessEnvironment>
#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace vk::test {

enum class Engine { Files, Server };

// A test that runs once on each engine (its parameter). On the server it is
// skipped when no test server is given (VORKAN_TEST_PG empty); a fixture
// that has its own SetUp calls this one first and returns when skipped.
class OnEachEngine : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
};
std::string engineName(const ::testing::TestParamInfo<Engine>& info);
// How a test's name shows its engine ("files", "server").
void PrintTo(Engine engine, std::ostream* out);

class CompanyFixture {
public:
    // On the server without a test server the company is made of files, so
    // that a fixture's constructor still runs; OnEachEngine skips the test.
    explicit CompanyFixture(Engine engine = Engine::Files);
    ~CompanyFixture();
    CompanyFixture(const CompanyFixture&) = delete;
    CompanyFixture& operator=(const CompanyFixture&) = delete;

    bool onServer() const { return server_ != nullptr; }
    // The connection string of the company's database; empty for the files.
    QString conninfo() const;
    // The environment for a helper program that opens this company.
    QProcessEnvironment helperEnvironment() const;

    const TempFolder& folder() const { return dir_; }
    QString doganaPath() const { return dir_.file("DEMO/dogana.mdb"); }
    QString completoPath() const { return dir_.file("anagrafe/DEMO/Completo.mdb"); }
    QString tabdogPath() const { return dir_.file("tabdog.mdb"); }
    QString abbprtPath() const { return dir_.file("AbbPrtIM.mdb"); }

    // Runs a statement on the open company (any of its files).
    void sql(const QString& statement, const QVariantList& params = {}) const;

    // A fault of the database, in each engine's own words: every row that
    // `event` ("INSERT", "UPDATE OF Column" …) would write to the table of
    // dogana.mdb fails with `message`, until allowWrites(name, table).
    void refuseWrites(const QString& name, const QString& event, const QString& table, const QString& message) const;
    void allowWrites(const QString& name, const QString& table) const;

private:
    TempFolder dir_;
    std::unique_ptr<ServerDatabase> server_;
};

}  // namespace vk::test

// The two engines, for INSTANTIATE_TEST_SUITE_P.
#define VK_ON_EACH_ENGINE(suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::Values(vk::test::Engine::Files, vk::test::Engine::Server), \
                             vk::test::engineName)
