/*
 * Implements a byte matrix for masks and grey images: element access, statistics, conversion to
 * and from QImage, differences, blends, logical operations and region fills. Elements lie row by
 * row without padding, so (column, row) sits at row * width + column, whereas QImage rows may be
 * padded and are reached by scan line or bytesPerLine(). Code that writes elements takes its
 * pointer from data(), which detaches the shared buffer and drops the remembered sum, or calls
 * changed() before replacing the elements. Many of the operations on two matrices first compare
 * sizes and, on a mismatch, return zeros or leave their target alone.
 */
#include "video/ucharmat.h"

#include "video/videolog.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace OVX {

namespace {

uchar clampByte(int value)
{
    return uchar(std::clamp(value, 0, 255));
}

// k is the weight of a and 1 - k that of b. The result is truncated, not rounded: 10 and 5 at k =
// 0.5 give 7.5, stored as 7.
uchar blend(uchar a, uchar b, double k)
{
    return clampByte(int(a * k + b * (1.0 - k)));
}

// Images narrower than a byte per pixel would be read past their rows; they are read as grey.
QImage bytePerPixel(QImage image)
{
    if (!image.isNull() && image.depth() < 8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    return image;
}

// A missing element of a smaller mask reads as zero.
uchar maskAt(const UcharMat& m, int column, int row)
{
    return m.value(column, row);
}

} // namespace

// Negative sizes become 0 and give an empty matrix. The product is taken in qsizetype, so a large
// matrix does not overflow int.
UcharMat::UcharMat(int width, int height, uchar value)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
{
    m_elements.fill(value, qsizetype(m_width) * m_height);
}

// QList's non-const data() detaches, so matrices that shared the buffer keep their values. The
// total is dropped when the pointer is fetched, not when it is written through, so finish writing
// before calling sum(), or fetch the pointer again.
uchar* UcharMat::data()
{
    changed();
    return m_elements.data();
}

uchar UcharMat::value(int column, int row) const
{
    return inside(column, row) ? m_elements.at(qsizetype(row) * m_width + column) : uchar(0);
}

void UcharMat::setValue(int column, int row, uchar value)
{
    if (!inside(column, row))
        return;
    data()[qsizetype(row) * m_width + column] = value;
}

// Builds a new buffer from the iterator range at once, where plain assignment would share it until
// the first write. The remembered total is not carried over, so the copy computes its own.
UcharMat UcharMat::copy() const
{
    UcharMat result;
    result.m_width = m_width;
    result.m_height = m_height;
    result.m_elements = QList<uchar>(m_elements.constBegin(), m_elements.constEnd());
    return result;
}

bool UcharMat::isAllZeros() const
{
    return std::all_of(m_elements.cbegin(), m_elements.cend(), [](uchar v) { return v == 0; });
}

// Takes the row first, unlike value() and setValue(). An element at 255 wraps to 0.
void UcharMat::addOne(int row, int column)
{
    if (!inside(column, row))
        return;
    uchar& element = data()[qsizetype(row) * m_width + column];
    ++element;
}

qint64 UcharMat::sum() const
{
    // A sum of bytes cannot be negative, so -1 is free to mean that no total is remembered.
    if (m_total >= 0)
        return m_total;
    qint64 total = 0;
    for (uchar v : m_elements)
        total += v;
    m_total = total;
    return total;
}

// The complement maps v to 255 - v. A mask of 0 and 255 is therefore swapped, but a set element of
// 1 becomes 254 and still reads as set.
void UcharMat::invert()
{
    uchar* p = data();
    for (qsizetype i = 0, n = m_elements.size(); i < n; ++i)
        p[i] = uchar(~p[i]);
}

qint64 UcharMat::countNonZero() const
{
    return std::count_if(m_elements.cbegin(), m_elements.cend(), [](uchar v) { return v != 0; });
}

qint64 UcharMat::countOverThreshold(uchar threshold) const
{
    return std::count_if(m_elements.cbegin(), m_elements.cend(), [threshold](uchar v) { return v > threshold; });
}

// Integer mean of the elements strictly above the threshold: 10, 20 and 31 with threshold 10 give
// 51 / 2 = 25. The threshold is an int, so a negative one takes in the zeros too.
uchar UcharMat::averageValue(int threshold) const
{
    qint64 total = 0;
    qint64 count = 0;
    for (uchar v : m_elements) {
        if (v > threshold) {
            total += v;
            ++count;
        }
    }
    return count == 0 ? uchar(0) : clampByte(int(total / count));
}

void UcharMat::print(bool bitsOnly, const QString& separator) const
{
    for (int y = 0; y < m_height; ++y) {
        QString line;
        const uchar* row = constData() + qsizetype(y) * m_width;
        for (int x = 0; x < m_width; ++x) {
            if (bitsOnly)
                line += row[x] ? QLatin1Char('1') : QLatin1Char('0');
            else
                line += QString::number(row[x]);
            line += separator;
        }
        // Printing is what the caller asked for: the default category's info lines, which the studio's filters
        // leave on (its debug lines are the libraries' chatter).
        qInfo().noquote() << line;
    }
}

QImage UcharMat::toImage(uchar on, uchar off) const
{
    QImage image(m_width, m_height, QImage::Format_Grayscale8);
    for (int y = 0; y < m_height; ++y) {
        const uchar* src = constData() + qsizetype(y) * m_width;
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < m_width; ++x)
            dst[x] = src[x] ? on : off;
    }
    return image;
}

QImage UcharMat::toGrayImage() const
{
    QImage image(m_width, m_height, QImage::Format_Grayscale8);
    for (int y = 0; y < m_height; ++y)
        std::copy_n(constData() + qsizetype(y) * m_width, m_width, image.scanLine(y));
    return image;
}

// The four bytes are written in the order red, green, blue, alpha, which is the memory order of
// Format_RGBA8888 on any byte order. Elements at or below the threshold keep the transparent fill.
QImage UcharMat::toTransparentBitImage(const QColor& colour, uchar threshold) const
{
    QImage image(m_width, m_height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    const uchar rgba[4] = {uchar(colour.red()), uchar(colour.green()), uchar(colour.blue()), uchar(colour.alpha())};
    for (int y = 0; y < m_height; ++y) {
        const uchar* src = constData() + qsizetype(y) * m_width;
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < m_width; ++x) {
            if (src[x] > threshold)
                std::copy_n(rgba, 4, dst + 4 * x);
        }
    }
    return image;
}

const QList<QColor>& UcharMat::heatMapPallete()
{
    // Built once, before any caller can see it, so threads may share it from the first call.
    static const QList<QColor> palette = [] {
        QList<QColor> colours;
        colours.reserve(255);
        colours.append(QColor(Qt::black));
        double s = 0.0;
        // Hue and lightness climb together: k = 0 gives hue 0 and lightness 30, while k = 253
        // gives 360 * 253 / 762 = 119 and lightness 156. With the black entry in front, value v
        // uses the colour of k = v - 1.
        for (int k = 0; k < 254; ++k) {
            const int lightness = int(30 + 0.5 * k);
            const int hue = int(std::min(359.0, std::max(0.0, 360.0 * s)));
            colours.append(QColor::fromHsl(hue, 200, lightness, 255));
            s += 1.0 / 762.0;
        }
        return colours;
    }();
    return palette;
}

// Converts the palette to plain bytes first, so that each pixel costs one table lookup instead of
// a conversion from HSL.
QImage UcharMat::toHeatMapImage() const
{
    const QList<QColor>& palette = heatMapPallete();
    // The palette stops at 254; 255 takes its last colour.
    uchar table[256][3];
    for (int v = 0; v < 256; ++v) {
        const QColor& c = palette.at(std::min<int>(v, int(palette.size()) - 1));
        table[v][0] = uchar(c.red());
        table[v][1] = uchar(c.green());
        table[v][2] = uchar(c.blue());
    }
    QImage image(m_width, m_height, QImage::Format_RGB888);
    for (int y = 0; y < m_height; ++y) {
        const uchar* src = constData() + qsizetype(y) * m_width;
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < m_width; ++x)
            std::copy_n(table[src[x]], 3, dst + 3 * x);
    }
    return image;
}

// Any nonzero element takes the colour, alpha included. It replaces the background pixel and is
// not blended with it.
QImage UcharMat::coloredImage(const QColor& colour, const QColor& background) const
{
    QImage image(m_width, m_height, QImage::Format_RGBA8888);
    image.fill(background);
    const uchar rgba[4] = {uchar(colour.red()), uchar(colour.green()), uchar(colour.blue()), uchar(colour.alpha())};
    for (int y = 0; y < m_height; ++y) {
        const uchar* src = constData() + qsizetype(y) * m_width;
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < m_width; ++x) {
            if (src[x])
                std::copy_n(rgba, 4, dst + 4 * x);
        }
    }
    return image;
}

// The format is fixed as PNG whatever the path's extension says. The result is false when the
// image cannot be saved.
bool UcharMat::saveToImage(const QString& path, uchar on, uchar off) const
{
    return toImage(on, off).save(path, "png");
}

bool UcharMat::saveToGrayImage(const QString& path) const
{
    return toGrayImage().save(path, "png");
}

// A null image has size 0 x 0 and gives an empty matrix.
UcharMat UcharMat::fromImage(QImage image)
{
    image = bytePerPixel(image);
    UcharMat result(image.width(), image.height());
    uchar* dst = result.data();
    for (int y = 0; y < result.m_height; ++y)
        std::copy_n(image.constScanLine(y), result.m_width, dst + qsizetype(y) * result.m_width);
    return result;
}

// Takes one sample from each 2 x 2 block, with no averaging. An odd last row or column is dropped,
// so 5 x 5 becomes 2 x 2.
UcharMat UcharMat::fromImageHalfsizeToGray(QImage image)
{
    // Bytes between two samples: two grey pixels of one byte, or two RGB888 pixels of three bytes.
    int step = 2;
    if (image.format() == QImage::Format_RGB888)
        step = 6;
    else if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    UcharMat result(image.width() / 2, image.height() / 2);
    if (image.width() < 2 || image.height() < 2)
        return result;
    const uchar* bits = image.constBits();
    const qsizetype line = image.bytesPerLine();
    uchar* dst = result.data();
    for (int i = 0; i < result.m_height; ++i) {
        // The + 1 picks the odd column of a grey row and the green byte of an RGB888 pixel. For j
        // = 1 that is column 3 in grey, or byte 7, the green of pixel 2, in RGB888.
        const uchar* src = bits + 2 * i * line + 1;
        for (int j = 0; j < result.m_width; ++j)
            dst[qsizetype(i) * result.m_width + j] = src[qsizetype(step) * j];
    }
    return result;
}

// Copies only the middle of the image. The result keeps the full size and its border stays 0. Each
// percentage applies to both opposite sides, hence the limit of 50: with 480 rows and 10 percent,
// top is 48 and rows 48 to 431 are copied.
UcharMat UcharMat::fromImageSkipTopBottom(QImage image, double rowPercent, double columnPercent)
{
    image = bytePerPixel(image);
    const int width = image.width();
    const int height = image.height();
    UcharMat result(width, height);
    rowPercent = std::clamp(rowPercent, 0.0, 50.0);
    columnPercent = std::clamp(columnPercent, 0.0, 50.0);
    const int top = int(rowPercent * height / 100);
    const int side = int(columnPercent * width / 100);
    if (height - top < top)
        return result;
    uchar* dst = result.data();
    for (int y = top; y < height - top; ++y) {
        const uchar* src = image.constScanLine(y);
        for (int x = side; x < width - side; ++x)
            dst[qsizetype(y) * width + x] = src[x];
    }
    return result;
}

QPair<UcharMat, UcharMat> UcharMat::horizontalHalfs() const
{
    // For an odd width the last column belongs to neither half.
    const int half = m_width / 2;
    // A width of 5 gives half = 2: columns 0 and 1 go left, 2 and 3 go right.
    UcharMat left(half, m_height);
    UcharMat right(half, m_height);
    uchar* l = left.data();
    uchar* r = right.data();
    for (int y = 0; y < m_height; ++y) {
        const uchar* src = constData() + qsizetype(y) * m_width;
        std::copy_n(src, half, l + qsizetype(y) * half);
        std::copy_n(src + half, half, r + qsizetype(y) * half);
    }
    return {left, right};
}

// The first half alone fixes the size, so joining the halves of a matrix of odd width gives one
// column less than it had.
UcharMat UcharMat::joinHorizontalHalfs(const QPair<UcharMat, UcharMat>& halves)
{
    const UcharMat& first = halves.first;
    const UcharMat& second = halves.second;
    const int w = first.m_width;
    const int h = first.m_height;
    UcharMat result(2 * w, h);
    uchar* dst = result.data();
    for (int y = 0; y < h; ++y) {
        uchar* row = dst + qsizetype(y) * 2 * w;
        std::copy_n(first.constData() + qsizetype(y) * w, w, row);
        // A second half of another size is read where it has elements, zeros elsewhere.
        for (int x = 0; x < w; ++x)
            row[w + x] = second.value(x, y);
    }
    return result;
}

// Modes 1 and 2 count only what a has above b: a = 10 and b = 30 give 0. Any other mode gives the
// absolute difference, here 20.
uchar UcharMat::singleDiff(uchar a, uchar b, int mode)
{
    if (mode == 1 || mode == 2)
        return a > b ? uchar(a - b) : uchar(0);
    return uchar(std::abs(int(a) - int(b)));
}

// The threshold affects the returned matrix only; the means and the count use the raw differences.
// With differences 0, 2 and 6 and threshold 5, the matrix holds 0, 0 and 6, while the total is 8,
// meanAll 2.67, meanChanged 4 and changed 2. Matrices of different size give zeros everywhere,
// unlike equal but empty ones, whose means are NaN.
UcharMat UcharMat::diffAbs(const UcharMat& a, const UcharMat& b, int threshold, double* meanAll,
                           double* meanChanged, qint64* changed)
{
    UcharMat result(std::min(a.m_width, b.m_width), std::min(a.m_height, b.m_height));
    if (!a.sameSize(b)) {
        if (meanAll)
            *meanAll = 0;
        if (meanChanged)
            *meanChanged = 0;
        if (changed)
            *changed = 0;
        return result;
    }
    const uchar* pa = a.constData();
    const uchar* pb = b.constData();
    uchar* dst = result.data();
    const qsizetype n = a.m_elements.size();
    qint64 total = 0;
    qint64 count = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = std::abs(int(pa[i]) - int(pb[i]));
        // A difference equal to the threshold is kept, and a threshold of 0 or less keeps them
        // all.
        dst[i] = (threshold > 0 && d < threshold) ? uchar(0) : uchar(d);
        total += d;
        if (pa[i] != pb[i])
            ++count;
    }
    // 0 / 0 is left a NaN on purpose: "no element" is not "no difference".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (meanAll)
        *meanAll = n ? double(total) / double(n) : nan;
    if (meanChanged)
        *meanChanged = count ? double(total) / double(count) : nan;
    if (changed)
        *changed = count;
    return result;
}

// Unlike diffAbs(), this compares matrices of different size over their common top left part. A
// difference equal to the threshold counts as below.
UcharMat UcharMat::diff(const UcharMat& a, const UcharMat& b, int threshold, int mode, uchar above, uchar below,
                        qint64* count)
{
    UcharMat result(std::min(a.m_width, b.m_width), std::min(a.m_height, b.m_height));
    uchar* dst = result.data();
    qint64 over = 0;
    for (int y = 0; y < result.m_height; ++y) {
        // The row start uses each matrix's own width, as the three may differ.
        const uchar* pa = a.constData() + qsizetype(y) * a.m_width;
        const uchar* pb = b.constData() + qsizetype(y) * b.m_width;
        uchar* row = dst + qsizetype(y) * result.m_width;
        for (int x = 0; x < result.m_width; ++x) {
            const bool isOver = singleDiff(pa[x], pb[x], mode) > threshold;
            row[x] = isOver ? above : below;
            over += isOver;
        }
    }
    if (count)
        *count = over;
    return result;
}

// The coefficient is the weight of a: 1 returns a, 0 returns b, and values beyond that range are
// clamped to it.
UcharMat UcharMat::sum(const UcharMat& a, const UcharMat& b, double coefficient)
{
    UcharMat result(std::min(a.m_width, b.m_width), std::min(a.m_height, b.m_height));
    if (!a.sameSize(b))
        return result;
    const double c = std::clamp(coefficient, 0.0, 1.0);
    const uchar* pa = a.constData();
    const uchar* pb = b.constData();
    uchar* dst = result.data();
    for (qsizetype i = 0, n = a.m_elements.size(); i < n; ++i)
        dst[i] = blend(pa[i], pb[i], c);
    return result;
}

// Works on a copy, so a keeps its elements. When the sizes differ, the result is that copy
// unchanged and the count is 0.
UcharMat UcharMat::logicalOperation(const UcharMat& a, const UcharMat& b, bool isOr, qint64* count, bool asMask)
{
    UcharMat result = a.copy();
    const qint64 set = result.inplaceLogicalOperation(b, isOr, asMask);
    if (count)
        *count = set;
    return result;
}

UcharMat UcharMat::logicalOr(const UcharMat& a, const UcharMat& b, qint64* count, bool asMask)
{
    return logicalOperation(a, b, true, count, asMask);
}

UcharMat UcharMat::logicalAnd(const UcharMat& a, const UcharMat& b, qint64* count, bool asMask)
{
    return logicalOperation(a, b, false, count, asMask);
}

// Returns how many elements end up nonzero. A return of 0 can also mean that the sizes differ and
// nothing was changed.
qint64 UcharMat::inplaceLogicalOperation(const UcharMat& m, bool isOr, bool asMask)
{
    if (!sameSize(m))
        return 0;
    uchar* p = data();
    const uchar* q = m.constData();
    qint64 set = 0;
    for (qsizetype i = 0, n = m_elements.size(); i < n; ++i) {
        uchar v;
        // The two forms disagree on masks with different set values: 1 and 2 are both set, so the
        // mask form of AND gives 255, but the bitwise form gives 1 & 2 = 0.
        if (asMask)
            v = (isOr ? (p[i] || q[i]) : (p[i] && q[i])) ? uchar(255) : uchar(0);
        else
            v = isOr ? uchar(p[i] | q[i]) : uchar(p[i] & q[i]);
        p[i] = v;
        set += v != 0;
    }
    return set;
}

// Adds to the elements that m selects with a nonzero value; add may be negative. Results are held
// between 0 and the maximum, so 5 - 10 gives 0. A selected element already above the maximum is
// pulled down to it: 200 with add 1 and maxValue 100 becomes 100.
void UcharMat::addMat(const UcharMat& m, int add, int maxValue)
{
    if (!sameSize(m))
        return;
    // The bytes cannot hold more than 255, whatever the caller allows.
    const int top = std::min(maxValue, 255);
    uchar* p = data();
    const uchar* q = m.constData();
    for (qsizetype i = 0, n = m_elements.size(); i < n; ++i) {
        if (q[i])
            p[i] = uchar(std::max(0, std::min(top, p[i] + add)));
    }
}

// Turns this matrix into a mask of 255 where both matrices are set and returns how many such
// elements there are. The sizes may differ: elements that m does not reach are cleared.
qint64 UcharMat::andMatThresh(const UcharMat& m)
{
    uchar* p = data();
    qint64 set = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            uchar& e = p[qsizetype(y) * m_width + x];
            e = (e && maskAt(m, x, y)) ? uchar(255) : uchar(0);
            set += e != 0;
        }
    }
    return set;
}

// Blends only where allow is nonzero. Elsewhere, including places that a smaller allow does not
// reach, a passes through unchanged.
UcharMat UcharMat::sumMaskAllow(const UcharMat& a, const UcharMat& b, const UcharMat& allow, double coefficient)
{
    UcharMat result(std::min(a.m_width, b.m_width), std::min(a.m_height, b.m_height));
    if (!a.sameSize(b))
        return result;
    const double c = std::clamp(coefficient, 0.0, 1.0);
    uchar* dst = result.data();
    for (int y = 0; y < a.m_height; ++y) {
        for (int x = 0; x < a.m_width; ++x) {
            const qsizetype i = qsizetype(y) * a.m_width + x;
            const uchar va = a.constData()[i];
            dst[i] = maskAt(allow, x, y) ? blend(va, b.constData()[i], c) : va;
        }
    }
    return result;
}

// The mask gives the weight of a for each element: 255 keeps a and 0 takes b. A value of 51 is
// 0.2, so 200 and 100 blend to 40 + 80 = 120. Where a smaller mask has no element, b is taken.
UcharMat UcharMat::sumMaskAsCoeff(const UcharMat& a, const UcharMat& b, const UcharMat& mask)
{
    UcharMat result(std::min(a.m_width, b.m_width), std::min(a.m_height, b.m_height));
    if (!a.sameSize(b))
        return result;
    uchar* dst = result.data();
    for (int y = 0; y < a.m_height; ++y) {
        for (int x = 0; x < a.m_width; ++x) {
            const qsizetype i = qsizetype(y) * a.m_width + x;
            dst[i] = blend(a.constData()[i], b.constData()[i], maskAt(mask, x, y) / 255.0);
        }
    }
    return result;
}

UcharMat UcharMat::sumMaskAsCoeffAndAllow(const UcharMat& a, const UcharMat& b, const UcharMat& mask,
                                          const UcharMat& allow)
{
    UcharMat result(std::min(a.m_width, b.m_width), std::min(a.m_height, b.m_height));
    if (!a.sameSize(b))
        return result;
    uchar* dst = result.data();
    for (int y = 0; y < a.m_height; ++y) {
        for (int x = 0; x < a.m_width; ++x) {
            const qsizetype i = qsizetype(y) * a.m_width + x;
            // A weight of 1 keeps a where blending is not allowed; the mask is not consulted
            // there.
            const double k = maskAt(allow, x, y) ? maskAt(mask, x, y) / 255.0 : 1.0;
            dst[i] = blend(a.constData()[i], b.constData()[i], k);
        }
    }
    return result;
}

UcharMat UcharMat::sumMask(const UcharMat& a, const UcharMat& b, const UcharMat& coefficient)
{
    return sumMaskAsCoeff(a, b, coefficient);
}

// Writes where m is zero, the opposite of fill(m, value), which writes where it is set.
void UcharMat::mask(const UcharMat& m, uchar value)
{
    if (!sameSize(m))
        return;
    uchar* p = data();
    const uchar* q = m.constData();
    for (qsizetype i = 0, n = m_elements.size(); i < n; ++i) {
        if (!q[i])
            p[i] = value;
    }
}

void UcharMat::fill(uchar value)
{
    // This path does not go through data(), so the remembered total has to be dropped here.
    changed();
    m_elements.fill(value);
}

// The rectangle is clipped to the matrix first, so it may lie partly or wholly outside. QRect's
// bottom() is the last row inside it, hence the <= in the loop.
void UcharMat::fillRect(const QRect& rect, uchar value)
{
    const QRect area = rect.intersected(QRect(0, 0, m_width, m_height));
    if (area.isEmpty())
        return;
    uchar* p = data();
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(p + qsizetype(y) * m_width + area.left(), area.width(), value);
}

// Lets QPainter draw a white disc on a black image of the same size, then sets the elements under
// nonzero pixels. The painter's default pen is black, so the outline disappears into the
// background and only the interior counts. Parts outside the matrix are clipped by the painter.
void UcharMat::fillCircle(int cx, int cy, int radius, uchar value)
{
    if (isEmpty())
        return;
    QImage disc(m_width, m_height, QImage::Format_Grayscale8);
    disc.fill(Qt::black);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&disc);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRect(QPoint(cx - radius, cy - radius), QPoint(cx + radius - 1, cy + radius - 1)));
    }
    uchar* p = data();
    for (int y = 0; y < m_height; ++y) {
        const uchar* src = disc.constScanLine(y);
        for (int x = 0; x < m_width; ++x) {
            if (src[x])
                p[qsizetype(y) * m_width + x] = value;
        }
    }
}

void UcharMat::fill(const UcharMat& m, uchar value)
{
    if (!sameSize(m)) {
        qCDebug(lcVideo) << "Wrong dimensions for fill";
        return;
    }
    uchar* p = data();
    const uchar* q = m.constData();
    for (qsizetype i = 0, n = m_elements.size(); i < n; ++i) {
        if (q[i])
            p[i] = value;
    }
}

// Shares m's buffer until either matrix is written, so no element is copied here.
void UcharMat::fillMat(const UcharMat& m)
{
    if (!sameSize(m))
        return;
    changed();
    m_elements = m.m_elements;
}

// Sets everything outside the rectangle. The false argument makes its edge elements count as
// inside, so they are kept. A rectangle that misses the matrix leads to all elements being set.
void UcharMat::maskInvertedRect(const QRect& rect, uchar value)
{
    uchar* p = data();
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (!rect.contains(x, y, false))
                p[qsizetype(y) * m_width + x] = value;
        }
    }
}

} // namespace OVX
