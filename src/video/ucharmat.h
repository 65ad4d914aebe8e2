#pragma once

#include "video/blob.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

namespace OVX {

// A width x height matrix of bytes for masks and grey images, row-major. Copies share the element
// buffer until one of them writes, as Qt containers do. Most operations read any nonzero element as
// set; the mask-producing ones write 1 (morphology) or 255.
class UcharMat
{
public:
    UcharMat() = default;
    UcharMat(int width, int height, uchar value = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isEmpty() const { return m_elements.isEmpty(); }
    const QList<uchar>& elements() const { return m_elements; }
    const uchar* constData() const { return m_elements.constData(); }
    // Detaches and forgets the remembered total: the caller is about to write.
    uchar* data();
    // Out-of-range reads give 0; out-of-range writes do nothing.
    uchar value(int column, int row) const;
    void setValue(int column, int row, uchar value);

    UcharMat copy() const;
    bool isAllZeros() const;
    void addOne(int row, int column);
    // Computed on the first call and remembered until the elements change.
    qint64 sum() const;
    void invert();
    qint64 countNonZero() const;
    qint64 countOverThreshold(uchar threshold) const;
    // Mean of the elements above threshold, 0 when none is.
    uchar averageValue(int threshold) const;
    void print(bool bitsOnly = true, const QString& separator = QStringLiteral(" ")) const;

    QImage toImage(uchar on = 255, uchar off = 0) const;
    QImage toGrayImage() const;
    QImage toTransparentBitImage(const QColor& colour, uchar threshold = 0) const;
    QImage toHeatMapImage() const;
    QImage coloredImage(const QColor& colour, const QColor& background) const;
    bool saveToImage(const QString& path, uchar on = 255, uchar off = 0) const;
    bool saveToGrayImage(const QString& path) const;
    // The 255 colours of toHeatMapImage(): black, then dark red through light green.
    static const QList<QColor>& heatMapPallete();

    static UcharMat fromImage(QImage image);
    static UcharMat fromImageHalfsizeToGray(QImage image);
    static UcharMat fromImageSkipTopBottom(QImage image, double rowPercent, double columnPercent);

    QPair<UcharMat, UcharMat> horizontalHalfs() const;
    static UcharMat joinHorizontalHalfs(const QPair<UcharMat, UcharMat>& halves);

    static uchar singleDiff(uchar a, uchar b, int mode);
    static UcharMat diffAbs(const UcharMat& a, const UcharMat& b, int threshold, double* meanAll = nullptr,
                            double* meanChanged = nullptr, qint64* changed = nullptr);
    static UcharMat diff(const UcharMat& a, const UcharMat& b, int threshold, int mode, uchar above = 255,
                         uchar below = 0, qint64* count = nullptr);
    static UcharMat sum(const UcharMat& a, const UcharMat& b, double coefficient);
    static UcharMat logicalOperation(const UcharMat& a, const UcharMat& b, bool isOr, qint64* count = nullptr,
                                     bool asMask = false);
    static UcharMat logicalOr(const UcharMat& a, const UcharMat& b, qint64* count = nullptr, bool asMask = false);
    static UcharMat logicalAnd(const UcharMat& a, const UcharMat& b, qint64* count = nullptr, bool asMask = false);
    qint64 inplaceLogicalOperation(const UcharMat& m, bool isOr, bool asMask = false);
    void addMat(const UcharMat& m, int add, int maxValue = 255);
    qint64 andMatThresh(const UcharMat& m);
    static UcharMat sumMaskAllow(const UcharMat& a, const UcharMat& b, const UcharMat& allow, double coefficient);
    static UcharMat sumMaskAsCoeff(const UcharMat& a, const UcharMat& b, const UcharMat& mask);
    static UcharMat sumMaskAsCoeffAndAllow(const UcharMat& a, const UcharMat& b, const UcharMat& mask,
                                           const UcharMat& allow);
    // The third matrix is the blend coefficient, as in sumMaskAsCoeff().
    static UcharMat sumMask(const UcharMat& a, const UcharMat& b, const UcharMat& coefficient);
    void mask(const UcharMat& m, uchar value);

    void fill(uchar value);
    void fillRect(const QRect& rect, uchar value);
    void fillCircle(int cx, int cy, int radius, uchar value);
    void fill(const UcharMat& m, uchar value);
    void fillMat(const UcharMat& m);
    void maskInvertedRect(const QRect& rect, uchar value);

    // Morphology: new matrices of 0 and 1.
    static UcharMat ELLIPSE_3_3();
    static UcharMat ELLIPSE_5_5();
    UcharMat erode(int size) const;
    UcharMat dilate(int size) const;
    UcharMat erodeSquare(int n) const;
    UcharMat dilateSquare(int n) const;

    // Components joined through right and lower neighbours, with more than max(minSize, 0) points.
    QList<Blob> findBlobs(int minSize) const;
    static UcharMat filteredBlobMat(int width, int height, QList<Blob>& blobs, int minSize, uchar blobValue,
                                    uchar background, QPoint* medianPoint, QRect* box, int& pixelCount,
                                    bool recompute);
    void fillBlob(const Blob& blob, uchar value);
    void fillBlobs(const QList<Blob>& blobs, uchar value);
    void smartFillBlobs(const QList<Blob>& blobs, uchar value, int radius, QRect* box = nullptr,
                        qint64* count = nullptr);
    static QImage coloredBlobImage(int width, int height, const QList<Blob>& blobs, const QColor& background,
                                   const QColor& colour = Qt::transparent);
    static QImage coloredBlobImage(int width, int height, const QList<Blob>& blobs, int minSize,
                                   const QColor& colour, const QColor& smallColour);

private:
    bool sameSize(const UcharMat& other) const { return m_width == other.m_width && m_height == other.m_height; }
    bool inside(int column, int row) const { return column >= 0 && row >= 0 && column < m_width && row < m_height; }
    void changed() { m_total = -1; }

    QList<uchar> m_elements;
    int m_width = 0;
    int m_height = 0;
    mutable qint64 m_total = -1;
};

// One labelling step of the blob search for the element at (column, row): joins it with the
// current label, relabelling the whole array when two labels meet. Returns the element's label, or
// 0 for a zero element.
quint16 func_assignColor(int width, int height, int row, int column, quint16& nextLabel, quint16 colour,
                         const uchar* image, quint16* labels);

} // namespace OVX
