#pragma once
// A company made of empty databases with the whole schema in a temporary
// folder, opened into the shared database handles as the start-up opens
// them. Tests fill the rows they need.
#include "tests/support/temp_folder.h"

#include <QString>
#include <QVariantList>

namespace vk::test {

class CompanyFixture {
public:
    CompanyFixture();
    ~CompanyFixture();
    CompanyFixture(const CompanyFixture&) = delete;
    CompanyFixture& operator=(const CompanyFixture&) = delete;

    const TempFolder& folder() const { return dir_; }
    QString doganaPath() const { return dir_.file("DEMO/dogana.mdb"); }
    QString completoPath() const { return dir_.file("anagrafe/DEMO/Completo.mdb"); }
    QString tabdogPath() const { return dir_.file("tabdog.mdb"); }
    QString abbprtPath() const { return dir_.file("AbbPrtIM.mdb"); }

    // Runs a statement on the open company (any of its files).
    void sql(const QString& statement, const QVariantList& params = {}) const;

private:
    TempFolder dir_;
};

}  // namespace vk::test
