#pragma once
// A few rows of every reference table that the header checks read: enough
// for each check to find a code and to miss one.
#include "tests/data/company_fixture.h"

namespace vk::test {

void RiempiRiferimentiTestata(const CompanyFixture& company);

}  // namespace vk::test
