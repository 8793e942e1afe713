#pragma once

#include "tests/paper/pdfglyphs.h"

#include <QLineF>
#include <vector>

namespace papertest {

/// Every straight stroke of the first page of a PDF, in mm from the paper's top-left corner.
inline std::vector<QLineF> readLines(const QString& pdf)
{
    QString out;
    EXPECT_EQ(testsupport::runProgram(QStringLiteral("/usr/bin/python3"),
                                      {testsupport::CupsScheduler::lineScript(), pdf}, &out),
              0);
    std::vector<QLineF> lines;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ');
        if (parts.size() != 6 || parts[0] != u"1")
            continue;
        lines.emplace_back(parts[1].toDouble() * kMmPerPoint, parts[2].toDouble() * kMmPerPoint,
                           parts[3].toDouble() * kMmPerPoint, parts[4].toDouble() * kMmPerPoint);
    }
    return lines;
}

} // namespace papertest
