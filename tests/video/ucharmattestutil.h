// Matrices written and read as rows of values, for the image toolbox tests.
#pragma once

#include "video/ucharmat.h"

#include <QList>

namespace ucharmattest {

// Row-major values, one row per list.
inline OVX::UcharMat matOf(const QList<QList<int>>& rows)
{
    const int height = int(rows.size());
    const int width = height ? int(rows.first().size()) : 0;
    OVX::UcharMat m(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.setValue(x, y, uchar(rows[y][x]));
    return m;
}

inline QList<QList<int>> rowsOf(const OVX::UcharMat& m)
{
    QList<QList<int>> rows;
    for (int y = 0; y < m.height(); ++y) {
        QList<int> row;
        for (int x = 0; x < m.width(); ++x)
            row << m.value(x, y);
        rows << row;
    }
    return rows;
}

} // namespace ucharmattest
