// The company of empty databases, shared with the data layer tests.
#include "tests/data/company_fixture.cpp"
