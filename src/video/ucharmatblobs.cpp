/*
 * Adds the neighbourhood operations of the byte matrix: erosion, dilation, a search for connected
 * groups of nonzero elements, and the filtering and drawing of such groups. The search sweeps the
 * matrix once, labelling elements and merging labels in a table of sets, then settles the labels,
 * counts them and collects the points into Blob lists. The other blob methods take such lists back
 * and paint their points into a matrix or an image, skipping points that fall outside it.
 * filteredBlobMat() can also update the bounds and centres of the caller's blobs and shorten the
 * list.
 */
#include "video/ucharmat.h"

#include "video/videolog.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace OVX {

namespace {

// rows must hold at least side * side characters, row after row; the adjacent literals at the
// callers join into one such string.
UcharMat kernelOf(int side, const char* rows)
{
    UcharMat m(side, side);
    uchar* p = m.data();
    for (int i = 0; i < side * side; ++i)
        p[i] = rows[i] == '1' ? 1 : 0;
    return m;
}

// Labels of a search as sets: a merge names the whole set after the neighbour's label, the way a
// relabelling of the whole array would, without rewriting it. Labels are 32-bit so that a large
// noisy mask never runs out of them.
class LabelSets
{
public:
    quint32 add()
    {
        m_parent.push_back(quint32(m_parent.size()));
        return quint32(m_parent.size() - 1);
    }
    // Follows the parents to the root, the one label that is its own parent. The second loop then
    // points each label on the way straight at the root, which keeps later lookups short.
    quint32 find(quint32 label)
    {
        quint32 root = label;
        while (m_parent[root] != root)
            root = m_parent[root];
        while (m_parent[label] != root) {
            const quint32 next = m_parent[label];
            m_parent[label] = root;
            label = next;
        }
        return root;
    }
    // Both labels must be roots and must differ. Renaming a label that is not a root would leave
    // the rest of its set behind.
    void rename(quint32 from, quint32 to) { m_parent[from] = to; }
    quint32 count() const { return quint32(m_parent.size()) - 1; }

private:
    // Slot 0 stands for no label. It makes add() hand out 1 first, and count() leaves it out.
    std::vector<quint32> m_parent{0};
};

// Gives the neighbour the current label c, or, when it already belongs to another set, moves the
// whole current set into that one. c is updated for the caller, so its next neighbour joins the
// merged set: with c = 2 and a neighbour in set 1, label 2 gets parent 1 and c becomes 1. c must
// be a root on entry.
void joinNeighbour(LabelSets& sets, std::vector<quint32>& labels, qsizetype neighbour, quint32& c)
{
    const quint32 r = labels[neighbour] ? sets.find(labels[neighbour]) : 0;
    if (r != 0 && r != c) {
        sets.rename(c, r);
        c = r;
    } else {
        labels[neighbour] = c;
    }
}

} // namespace

UcharMat UcharMat::ELLIPSE_3_3()
{
    static const UcharMat m = kernelOf(3, "010"
                                          "111"
                                          "010");
    return m;
}

UcharMat UcharMat::ELLIPSE_5_5()
{
    static const UcharMat m = kernelOf(5, "00100"
                                          "01110"
                                          "11111"
                                          "01110"
                                          "00100");
    return m;
}

// The size only chooses between two kernels: 3 x 3 below 4, otherwise 5 x 5. Places outside the
// matrix count as zero, so the outermost ring is cleared with the small kernel and the outer two
// rings with the large one.
UcharMat UcharMat::erode(int size) const
{
    const UcharMat kernel = size < 4 ? ELLIPSE_3_3() : ELLIPSE_5_5();
    const int side = kernel.width();
    const int r = (side - 1) / 2;
    UcharMat result(m_width, m_height);
    uchar* dst = result.data();
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            bool all = true;
            for (int j = 0; j < side && all; ++j) {
                for (int i = 0; i < side && all; ++i) {
                    if (kernel.constData()[j * side + i])
                        all = inside(x - r + i, y - r + j) && value(x - r + i, y - r + j) != 0;
                }
            }
            dst[qsizetype(y) * m_width + x] = all ? 1 : 0;
        }
    }
    return result;
}

// The kernel's centre is left out of the test, so an element is set only by its neighbours. With
// the 3 x 3 kernel a lone element becomes the four around it and is itself 0. Neighbours outside
// the matrix read as zero and set nothing.
UcharMat UcharMat::dilate(int size) const
{
    const UcharMat kernel = size < 4 ? ELLIPSE_3_3() : ELLIPSE_5_5();
    const int side = kernel.width();
    const int r = (side - 1) / 2;
    UcharMat result(m_width, m_height);
    uchar* dst = result.data();
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            bool any = false;
            for (int j = 0; j < side && !any; ++j) {
                for (int i = 0; i < side && !any; ++i) {
                    if (kernel.constData()[j * side + i] && !(i == r && j == r))
                        any = value(x - r + i, y - r + j) != 0;
                }
            }
            dst[qsizetype(y) * m_width + x] = any ? 1 : 0;
        }
    }
    return result;
}

// The n x n window starts at the element and reaches right and down, instead of being centred on
// it. The last row and column are not visited and stay 0. With n of 0 or less nothing is tested,
// and the visited elements become 1.
UcharMat UcharMat::erodeSquare(int n) const
{
    UcharMat result(m_width, m_height);
    uchar* dst = result.data();
    const uchar* src = constData();
    const qsizetype total = m_elements.size();
    for (int y = 0; y < m_height - 1; ++y) {
        for (int x = 0; x < m_width - 1; ++x) {
            bool all = true;
            for (int dy = 0; dy < n && all; ++dy) {
                for (int dx = 0; dx < n && all; ++dx) {
                    const qsizetype index = qsizetype(x + dx) + qsizetype(y + dy) * m_width;
                    if (index < total)
                        all = src[index] != 0;
                }
            }
            dst[qsizetype(y) * m_width + x] = all ? 1 : 0;
        }
    }
    return result;
}

UcharMat UcharMat::dilateSquare(int n) const
{
    UcharMat result(m_width, m_height);
    uchar* dst = result.data();
    // The block painted below runs from g before the element to g - 1 after it: n = 4 gives g = 2
    // and columns x - 2 to x + 1. For n = 1, g is 0 and nothing is painted.
    const int g = int(std::floor(n * 0.5));
    // Elements within n of the right or lower edge are not looked at.
    const int rowEnd = std::min(m_height, m_height - n);
    // The min keeps a negative n from pushing the end past the matrix; it does the same for the
    // rows above.
    const int columnEnd = std::min(m_width, m_width - n);
    for (int y = 0; y < rowEnd; ++y) {
        for (int x = 0; x < columnEnd; ++x) {
            if (!constData()[qsizetype(y) * m_width + x])
                continue;
            for (int row = std::max(0, y - g); row < std::min(m_height, y + g); ++row)
                for (int column = std::max(0, x - g); column < std::min(m_width, x + g); ++column)
                    dst[qsizetype(row) * m_width + column] = 1;
        }
    }
    return result;
}

// Looking only right and down is enough to join all four direct neighbours, since the left and
// upper ones made their own link when they were current. Elements that touch only at a corner stay
// apart.
QList<Blob> UcharMat::findBlobs(int minSize) const
{
    QList<Blob> result;
    if (isEmpty())
        return result;
    const uchar* src = constData();
    const qsizetype total = m_elements.size();
    std::vector<quint32> labels(size_t(total), 0);
    LabelSets sets;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const qsizetype index = qsizetype(y) * m_width + x;
            if (!src[index])
                continue;
            // The stored label may have been merged since it was written, so its root is looked up
            // first.
            quint32 c = labels[index] ? sets.find(labels[index]) : 0;
            if (c == 0) {
                c = sets.add();
                labels[index] = c;
            }
            // Take the rows 101 and 111. The top corners get labels 1 and 2 and pass them down. In
            // the lower row label 1 spreads to the middle and there meets 2 on its right, so set 1
            // is renamed to 2 and all five elements form one blob.
            if (x + 1 < m_width && src[index + 1])
                joinNeighbour(sets, labels, index + 1, c);
            if (y + 1 < m_height && src[index + m_width])
                joinNeighbour(sets, labels, index + m_width, c);
        }
    }
    // Blobs in label order, their points in element order, so points come row by row.
    std::vector<qsizetype> sizes(size_t(sets.count()) + 1, 0);
    // Replaces each label by its root, so that sizes counts whole sets. Labels that were merged
    // away keep a size of 0.
    for (qsizetype index = 0; index < total; ++index) {
        if (labels[index]) {
            labels[index] = sets.find(labels[index]);
            ++sizes[labels[index]];
        }
    }
    // A negative limit would let the merged labels of size 0 through as empty blobs.
    const qsizetype least = std::max(minSize, 0);
    // Maps a label to its place in the result. -1 marks labels that were merged away or whose blob
    // is too small, and their points are skipped below.
    std::vector<qsizetype> slot(sizes.size(), -1);
    result.reserve(std::count_if(sizes.cbegin() + 1, sizes.cend(), [least](qsizetype n) { return n > least; }));
    for (size_t label = 1; label < sizes.size(); ++label) {
        if (sizes[label] > least) {
            slot[label] = result.size();
            result.append(Blob());
            result.last().points.reserve(sizes[label]);
        }
    }
    for (qsizetype index = 0; index < total; ++index) {
        if (labels[index] && slot[labels[index]] >= 0)
            result[slot[labels[index]]].points.append({int(index % m_width), int(index / m_width)});
    }
    return result;
}

quint16 func_assignColor(int width, int height, int row, int column, quint16& nextLabel, quint16 colour,
                         const uchar* image, quint16* labels)
{
    if (column < 0 || row < 0 || column >= width || row >= height)
        return 0;
    const qsizetype index = qsizetype(row) * width + column;
    if (!image[index])
        return 0;
    const quint16 r = labels[index];
    // Two labels meet: the one already stored at the element wins and replaces the current one in
    // the whole array, so each merge costs a pass over width * height labels. The caller has to go
    // on with the returned label.
    if (r != 0 && colour != 0 && r != colour) {
        const qsizetype total = qsizetype(width) * height;
        std::replace(labels, labels + total, colour, r);
        return r;
    }
    // Without a current label, an element keeps the label it has and gets a new one only if it has
    // none.
    if (colour != 0) {
        labels[index] = colour;
    } else if (r == 0) {
        // A wrapped counter stays at 0 and gives no label.
        labels[index] = ++nextLabel;
    }
    return labels[index];
}

// Paints the blobs of at least minSize points. With medianPoint it also finds the median position
// of their points and a box around the bulk of them. With recompute it renews each such blob's
// bounds and, if medianPoint is given too, drops from the list the blobs that are small or far
// from the median. pixelCount is counted only with medianPoint and is 0 otherwise.
UcharMat UcharMat::filteredBlobMat(int width, int height, QList<Blob>& blobs, int minSize, uchar blobValue,
                                   uchar background, QPoint* medianPoint, QRect* box, int& pixelCount,
                                   bool recompute)
{
    UcharMat result(width, height, background);
    uchar* dst = result.data();
    const qsizetype total = qsizetype(result.m_width) * result.m_height;
    std::vector<int> columns(medianPoint ? size_t(result.m_width) : 0, 0);
    std::vector<int> rows(medianPoint ? size_t(result.m_height) : 0, 0);
    int pixels = 0;
    for (Blob& blob : blobs) {
        // A blob of exactly minSize points is kept here, while findBlobs() keeps only larger ones.
        if (blob.points.size() < minSize)
            continue;
        // The limits start reversed, so the first point replaces them.
        int left = width, right = 0, top = height, bottom = 0;
        for (const Pnt& p : blob.points) {
            if (recompute) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            const qsizetype index = qsizetype(p.y) * width + p.x;
            if (index < 0 || index >= total) {
                qCDebug(lcVideo) << "UCharMat" << "Erroneous index" << index << width << height;
                continue;
            }
            dst[index] = blobValue;
            // The histograms need a check of x and y themselves: with width 10 the point (12, 0)
            // has the valid index 12 but no column 12.
            if (medianPoint && result.inside(p.x, p.y)) {
                ++columns[size_t(p.x)];
                ++rows[size_t(p.y)];
                ++pixels;
            }
        }
        if (recompute) {
            blob.left = left;
            blob.right = right;
            blob.top = top;
            blob.bottom = bottom;
        }
    }
    pixelCount = pixels;
    // Without medianPoint the work ends here: box is not written and the list is not filtered,
    // even with recompute.
    if (!medianPoint)
        return result;

    // Where the running sum of a histogram reaches an eighth, a half and six eighths of its total;
    // the scan ends at the last of these, so a later half stays -1.
    struct Marks
    {
        int eighth = -1;
        int median = -1;
        int end = -1;
    };
    auto scan = [](const std::vector<int>& histogram, int totalCount) {
        Marks marks;
        // A total of 80 gives marks at 10, 40 and 60. The division comes first, so a total of 20
        // gives 6 * 2 = 12 for the last mark. Below 8 the first and last marks are both 0 and the
        // scan stops at the first slot.
        const int e = totalCount / 8;
        const int h = totalCount / 2;
        const int q = 6 * (totalCount / 8);
        int running = 0;
        for (size_t i = 0; i < histogram.size(); ++i) {
            running += histogram[i];
            if (marks.eighth < 0 && running >= e)
                marks.eighth = int(i);
            if (marks.median < 0 && running >= h)
                marks.median = int(i);
            if (running >= q) {
                marks.end = int(i);
                break;
            }
        }
        return marks;
    };
    QPoint reference(-1, -1);
    // With no counted pixels, *medianPoint and *box keep the caller's values and the reference
    // stays at (-1, -1).
    if (width > 0 && pixels > 0) {
        const Marks x = scan(columns, pixels);
        const Marks y = height > 0 ? scan(rows, pixels) : Marks{};
        reference = QPoint(x.median, y.median);
        *medianPoint = reference;
        // The box is written only if both lower marks lie beyond the first column and row;
        // otherwise the caller's rectangle stays as it was.
        if (box && x.eighth > 0 && y.eighth > 0)
            *box = QRect(QPoint(x.eighth, y.eighth), QPoint(x.end - 1, y.end - 1));
    }
    if (recompute) {
        // Blobs stay if their centre is nearer to the reference than a third of the width. The
        // distance is truncated first: width 320 gives 106, so 105.9 is kept and 106.2 is not.
        const int limit = width / 3;
        QList<Blob> kept;
        for (Blob& blob : blobs) {
            if (blob.points.size() < minSize)
                continue;
            blob.centre = QPoint((blob.left + blob.right) / 2, (blob.top + blob.bottom) / 2);
            const double distance = std::hypot(double(blob.centre.x() - reference.x()),
                                               double(blob.centre.y() - reference.y()));
            if (int(distance) < limit)
                kept.append(blob);
        }
        // Only the list shrinks; the blobs dropped here remain painted in the result.
        blobs = kept;
    }
    return result;
}

void UcharMat::fillBlob(const Blob& blob, uchar value)
{
    uchar* p = data();
    for (const Pnt& point : blob.points) {
        if (inside(point.x, point.y))
            p[qsizetype(point.y) * m_width + point.x] = value;
    }
}

void UcharMat::fillBlobs(const QList<Blob>& blobs, uchar value)
{
    for (const Blob& blob : blobs)
        fillBlob(blob, value);
}

// With a positive radius each point paints a square around it, otherwise just itself. box receives
// the area covered and count the number of elements filled; both are optional.
void UcharMat::smartFillBlobs(const QList<Blob>& blobs, uchar value, int radius, QRect* box, qint64* count)
{
    uchar* p = data();
    qint64 filled = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const Blob& blob : blobs) {
        for (const Pnt& point : blob.points) {
            if (!inside(point.x, point.y))
                continue;
            int x0 = point.x, x1 = point.x + 1, y0 = point.y, y1 = point.y + 1;
            if (radius > 0) {
                // The upper ends are exclusive: away from the borders, a point at column 10 with
                // radius 2 covers columns 8 to 11.
                x0 = std::clamp(point.x - radius, 0, m_width - 1);
                x1 = std::min(point.x + radius, m_width - 1);
                y0 = std::clamp(point.y - radius, 0, m_height - 1);
                y1 = std::min(point.y + radius, m_height - 1);
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        uchar& e = p[qsizetype(y) * m_width + x];
                        // Counts only elements that were zero, so squares that overlap are not
                        // counted twice for a nonzero value. Without a radius each point inside
                        // counts, whatever the element held.
                        filled += e == 0;
                        e = value;
                    }
                }
            } else {
                p[qsizetype(point.y) * m_width + point.x] = value;
                ++filled;
            }
            if (!any) {
                left = x0;
                top = y0;
                right = x1;
                bottom = y1;
                any = true;
            } else {
                left = std::min(left, x0);
                top = std::min(top, y0);
                right = std::max(right, x1);
                bottom = std::max(bottom, y1);
            }
        }
    }
    // right and bottom are exclusive ends, while setCoords() takes the last column and row. When
    // nothing was painted the box is -1 on all sides, which QRect sees as 1 x 1 and not as null,
    // so test the coordinates.
    if (box) {
        if (any)
            box->setCoords(left, top, right - 1, bottom - 1);
        else
            box->setCoords(-1, -1, -1, -1);
    }
    if (count)
        *count = any ? filled : 0;
}

// Paints each blob in one colour. The default, transparent, asks for a separate hue per blob.
QImage UcharMat::coloredBlobImage(int width, int height, const QList<Blob>& blobs, const QColor& background,
                                  const QColor& colour)
{
    // An opaque background needs no alpha channel, so the image then has three bytes per pixel
    // instead of four.
    const bool withAlpha = background.alphaF() < 1.0;
    QImage image(width, height, withAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    image.fill(background);
    const int bytes = withAlpha ? 4 : 3;
    const bool ownColours = colour == QColor(Qt::transparent);
    // The + 1 avoids a division by zero for an empty list and keeps the last hue short of 360,
    // which would be red again: three blobs get 0, 90 and 180.
    const float step = 360.0f / float(blobs.size() + 1);
    for (qsizetype i = 0; i < blobs.size(); ++i) {
        const QColor c = ownColours ? QColor::fromHsl(int(float(i) * step), 90, 90, 255) : colour;
        const uchar rgb[3] = {uchar(c.red()), uchar(c.green()), uchar(c.blue())};
        for (const Pnt& p : blobs.at(i).points) {
            if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
                continue;
            uchar* px = image.scanLine(p.y) + bytes * p.x;
            std::copy_n(rgb, 3, px);
            // On a background with alpha, blob pixels get this fixed opacity; the alpha of colour
            // is not used.
            if (withAlpha)
                px[3] = 128;
        }
    }
    return image;
}

// Shows which blobs a size limit would reject: those with fewer than minSize points take
// smallColour. Where blobs overlap, the later one in the list wins.
QImage UcharMat::coloredBlobImage(int width, int height, const QList<Blob>& blobs, int minSize,
                                  const QColor& colour, const QColor& smallColour)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    for (const Blob& blob : blobs) {
        const QColor& c = blob.points.size() < minSize ? smallColour : colour;
        const uchar rgba[4] = {uchar(c.red()), uchar(c.green()), uchar(c.blue()), uchar(c.alpha())};
        for (const Pnt& p : blob.points) {
            if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
                continue;
            std::copy_n(rgba, 4, image.scanLine(p.y) + 4 * p.x);
        }
    }
    return image;
}

} // namespace OVX
