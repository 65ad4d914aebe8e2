#pragma once

#include <QList>
#include <QPoint>

namespace OVX {

struct Pnt
{
    int x = 0;
    int y = 0;
};

// One connected component of a mask. The box and centre stay zero until
// UcharMat::filteredBlobMat() computes them.
struct Blob
{
    QList<Pnt> points;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    QPoint centre;
};

} // namespace OVX

Q_DECLARE_TYPEINFO(OVX::Pnt, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(OVX::Blob, Q_RELOCATABLE_TYPE);
