#pragma once
// The pairs' grid of the ports and airports screen as the tests compare it:
// each row "place/name/percentage", rows joined by commas.
#include "reference/geography/aggaerop.h"

#include <string>

namespace vk::test {

inline std::string ListaCoppie(const AggAerop& f) {
    std::string s;
    for (int r = 1; r < f.GridRic.rows(); ++r)
        s += (r > 1 ? "," : "") + (f.GridRic.textMatrix(r, 0) + QLatin1Char('/') + f.GridRic.textMatrix(r, 1) +
                                   QLatin1Char('/') + f.GridRic.textMatrix(r, 2))
                                      .toStdString();
    return s;
}

}  // namespace vk::test
