#include "skips.h"
#include "ucharmattestutil.h"
#include "video/ucharmat.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>

using OVX::Blob;
using OVX::Pnt;
using OVX::UcharMat;

namespace {

using ucharmattest::matOf;
using ucharmattest::rowsOf;

QList<QPoint> pointsOf(const Blob& blob)
{
    QList<QPoint> points;
    for (const Pnt& p : blob.points)
        points << QPoint(p.x, p.y);
    return points;
}

Blob blobOf(const QList<QPoint>& points)
{
    Blob blob;
    for (const QPoint& p : points)
        blob.points.append({p.x(), p.y()});
    return blob;
}

UcharMat randomMask(int width, int height, int percentSet, quint32 seed)
{
    QRandomGenerator random(seed);
    UcharMat m(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.setValue(x, y, random.bounded(100) < percentSet ? uchar(1 + random.bounded(255)) : uchar(0));
    return m;
}

} // namespace

class TestBlobs : public QObject
{
    Q_OBJECT

private slots:
    // Components against scipy.ndimage.label with its default (4-connected) structure, all masks in one run.
    void blobsAgreeWithScipy()
    {
        struct Case
        {
            int width;
            int height;
            int percent;
        };
        const QList<Case> cases = {{40, 30, 30}, {41, 29, 50}, {64, 48, 65}, {7, 120, 55}, {320, 240, 58}};
        QList<UcharMat> masks;
        QByteArray input;
        for (qsizetype i = 0; i < cases.size(); ++i) {
            masks << randomMask(cases[i].width, cases[i].height, cases[i].percent, quint32(i + 1));
            input += QByteArray::number(cases[i].width) + ' ' + QByteArray::number(cases[i].height) + ' ';
            for (uchar v : masks.last().elements())
                input += v ? '1' : '0';
            input += '\n';
        }
        const char* script = R"(
import sys
try:
    import numpy as np
    from scipy import ndimage
except ImportError:
    print("missing"); sys.exit(0)
for line in sys.stdin:
    w, h, bits = line.split()
    a = (np.frombuffer(bits.encode(), dtype=np.uint8) - ord("0")).reshape(int(h), int(w))
    labels, n = ndimage.label(a)
    print(n)
    print(" ".join(map(str, labels.ravel())))
)";
        QProcess python;
        python.start(SIGMORA_PYTHON, {"-c", script});
        QVERIFY(python.waitForStarted());
        python.write(input);
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
        if (lines.first() == "missing")
            SIGMORA_SKIP_MISSING("numpy or scipy is not installed for /usr/bin/python3 (make deps installs them)");
        QCOMPARE(lines.size(), 2 * cases.size());

        for (qsizetype i = 0; i < cases.size(); ++i) {
            const UcharMat& m = masks[i];
            const int width = m.width();
            const int count = lines.at(2 * i).toInt();
            const QList<QByteArray> labels = lines.at(2 * i + 1).split(' ');
            QCOMPARE(labels.size(), qsizetype(width) * m.height());

            const QList<Blob> blobs = m.findBlobs(0);
            QCOMPARE(blobs.size(), count);
            QSet<int> seen;
            qsizetype points = 0;
            for (const Blob& blob : blobs) {
                const Pnt first = blob.points.first();
                const int label = labels.at(qsizetype(first.y) * width + first.x).toInt();
                QVERIFY(label > 0);
                QVERIFY2(!seen.contains(label), "two blobs share one component");
                seen.insert(label);
                for (const Pnt& p : blob.points)
                    QCOMPARE(labels.at(qsizetype(p.y) * width + p.x).toInt(), label);
                points += blob.points.size();
            }
            // Every set element is in exactly one blob.
            QCOMPARE(points, m.countNonZero());
        }
    }

    void searchRules()
    {
        // Diagonal neighbours do not connect.
        QCOMPARE(matOf({{1, 0}, {0, 1}}).findBlobs(0).size(), 2);

        // A U joins when its bottom is met; the merged blob is named after the right-hand arm, so the
        // single element between the arms, labelled before it, comes first.
        const UcharMat u = matOf({{1, 0, 1, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1}});
        const QList<Blob> blobs = u.findBlobs(0);
        QCOMPARE(blobs.size(), 2);
        QCOMPARE(pointsOf(blobs[0]), (QList<QPoint>{{2, 0}}));
        // Points come row by row, left to right.
        QCOMPARE(pointsOf(blobs[1]), (QList<QPoint>{{0, 0}, {4, 0}, {0, 1}, {4, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2},
                                                    {4, 2}}));
        QCOMPARE(blobs[1].left, 0);
        QCOMPARE(blobs[1].centre, QPoint());

        // Only blobs with more points than minSize; zero or negative keeps every one.
        const UcharMat sizes = matOf({{1, 0, 1, 1, 0, 1, 1, 1}});
        QCOMPARE(sizes.findBlobs(0).size(), 3);
        QCOMPARE(sizes.findBlobs(-4).size(), 3);
        QCOMPARE(sizes.findBlobs(1).size(), 2);
        QCOMPARE(sizes.findBlobs(2).size(), 1);
        QCOMPARE(sizes.findBlobs(3).size(), 0);
    }

    // A noisy mask with more than 65535 separate elements: none may be merged into another.
    void manyBlobsStaySeparate()
    {
        UcharMat m(600, 480);
        for (int y = 0; y < 480; y += 2)
            for (int x = 0; x < 600; x += 2)
                m.setValue(x, y, 1);
        const QList<Blob> blobs = m.findBlobs(0);
        QCOMPARE(blobs.size(), 300 * 240);
        QVERIFY(std::all_of(blobs.cbegin(), blobs.cend(), [](const Blob& b) { return b.points.size() == 1; }));
    }

    void assignColorStep()
    {
        // Two labelled elements meet: every element of the current label takes the neighbour's.
        const uchar image[4] = {1, 1, 1, 0};
        quint16 labels[4] = {1, 2, 1, 0};
        quint16 next = 2;
        QCOMPARE(OVX::func_assignColor(2, 2, 0, 1, next, 1, image, labels), quint16(2));
        QCOMPARE((QList<quint16>{labels[0], labels[1], labels[2], labels[3]}), (QList<quint16>{2, 2, 2, 0}));
        // A zero element gives 0; an unlabelled one takes the colour, or a new label without one.
        QCOMPARE(OVX::func_assignColor(2, 2, 1, 1, next, 2, image, labels), quint16(0));
        quint16 fresh[4] = {0, 0, 0, 0};
        QCOMPARE(OVX::func_assignColor(2, 2, 0, 0, next, 0, image, fresh), quint16(3));
        QCOMPARE(next, quint16(3));
        QCOMPARE(OVX::func_assignColor(2, 2, 0, 1, next, 3, image, fresh), quint16(3));
        // A counter at its end wraps to 0 and gives no label.
        quint16 full = 65535;
        QCOMPARE(OVX::func_assignColor(2, 2, 1, 0, full, 0, image, fresh), quint16(0));
        QCOMPARE(full, quint16(0));
    }

    void morphology()
    {
        // The centre cell is not looked at: a lone element sets its neighbours but not itself.
        UcharMat single(5, 5);
        single.setValue(2, 2, 9);
        QCOMPARE(rowsOf(single.dilate(3)), (QList<QList<int>>{{0, 0, 0, 0, 0},
                                                              {0, 0, 1, 0, 0},
                                                              {0, 1, 0, 1, 0},
                                                              {0, 0, 1, 0, 0},
                                                              {0, 0, 0, 0, 0}}));
        QCOMPARE(single.dilate(5).countNonZero(), qint64(12));
        QCOMPARE(single.dilate(5).value(2, 2), uchar(0));

        UcharMat pair(5, 5);
        pair.setValue(1, 2, 1);
        pair.setValue(2, 2, 1);
        QCOMPARE(rowsOf(pair.dilate(3)), (QList<QList<int>>{{0, 0, 0, 0, 0},
                                                            {0, 1, 1, 0, 0},
                                                            {1, 1, 1, 1, 0},
                                                            {0, 1, 1, 0, 0},
                                                            {0, 0, 0, 0, 0}}));

        // Erosion: a kernel cell outside the matrix clears the element.
        const UcharMat ones(7, 7, 5);
        QCOMPARE(ones.erode(3).countNonZero(), qint64(25));
        QCOMPARE(ones.erode(3).value(0, 3), uchar(0));
        QCOMPARE(ones.erode(3).value(1, 1), uchar(1));
        QCOMPARE(ones.erode(4).countNonZero(), qint64(9));
        UcharMat holed = ones;
        holed.setValue(3, 3, 0);
        QCOMPARE(rowsOf(holed.erode(3)), (QList<QList<int>>{{0, 0, 0, 0, 0, 0, 0},
                                                            {0, 1, 1, 1, 1, 1, 0},
                                                            {0, 1, 1, 0, 1, 1, 0},
                                                            {0, 1, 0, 0, 0, 1, 0},
                                                            {0, 1, 1, 0, 1, 1, 0},
                                                            {0, 1, 1, 1, 1, 1, 0},
                                                            {0, 0, 0, 0, 0, 0, 0}}));
    }

    void squareWindows()
    {
        // The window hangs from its top-left corner; the last column and row stay 0.
        UcharMat m(4, 4, 1);
        m.setValue(1, 1, 0);
        QCOMPARE(rowsOf(m.erodeSquare(2)), (QList<QList<int>>{{0, 0, 1, 0}, {0, 0, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}}));
        // Past the right edge the window runs on into the next row.
        UcharMat wrap(4, 4, 1);
        wrap.setValue(0, 2, 0);
        QCOMPARE(wrap.erodeSquare(3).value(2, 0), uchar(0));
        QCOMPARE(wrap.erodeSquare(3).value(1, 0), uchar(1));

        UcharMat dot(10, 10);
        dot.setValue(4, 4, 1);
        QVERIFY(dot.dilateSquare(1).isAllZeros());
        const UcharMat grown = dot.dilateSquare(4);
        QCOMPARE(grown.countNonZero(), qint64(16));
        QCOMPARE(grown.value(2, 2), uchar(1));
        QCOMPARE(grown.value(5, 5), uchar(1));
        QCOMPARE(grown.value(6, 6), uchar(0));
        // Elements nearer than n to the right or lower edge are not looked at.
        UcharMat edge(10, 10);
        edge.setValue(6, 2, 1);
        QVERIFY(edge.dilateSquare(4).isAllZeros());
        QVERIFY(edge.dilateSquare(-3).isAllZeros());
    }

    void filterWithoutMedian()
    {
        QList<Blob> blobs = {blobOf({{1, 1}, {2, 1}, {2, 2}}), blobOf({{5, 0}}), blobOf({{0, 3}, {4, 3}})};
        int pixels = -1;
        const UcharMat m = UcharMat::filteredBlobMat(6, 4, blobs, 2, 9, 1, nullptr, nullptr, pixels, true);
        QCOMPARE(pixels, 0);
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{1, 1, 1, 1, 1, 1}, {1, 9, 9, 1, 1, 1}, {1, 1, 9, 1, 1, 1},
                                               {9, 1, 1, 1, 9, 1}}));
        // Every blob stays; those painted get their boxes.
        QCOMPARE(blobs.size(), 3);
        QCOMPARE((QList<int>{blobs[0].left, blobs[0].right, blobs[0].top, blobs[0].bottom}), (QList<int>{1, 2, 1, 2}));
        QCOMPARE((QList<int>{blobs[1].left, blobs[1].right}), (QList<int>{0, 0}));
        QCOMPARE((QList<int>{blobs[2].left, blobs[2].right, blobs[2].top, blobs[2].bottom}), (QList<int>{0, 4, 3, 3}));

        // A point whose index falls outside is reported and skipped.
        QList<Blob> outside = {blobOf({{0, 9}, {1, 0}})};
        const UcharMat o = UcharMat::filteredBlobMat(6, 4, outside, 0, 9, 0, nullptr, nullptr, pixels, false);
        QCOMPARE(o.countNonZero(), qint64(1));
    }

    void filterWithMedian()
    {
        // An 8 x 8 square and a two-point blob far from it: 66 pixels.
        QList<QPoint> square;
        for (int y = 10; y < 18; ++y)
            for (int x = 10; x < 18; ++x)
                square << QPoint(x, y);
        QList<Blob> blobs = {blobOf(square), blobOf({{29, 0}, {29, 1}}), blobOf({{0, 29}})};
        QPoint median;
        QRect box;
        int pixels = 0;
        const UcharMat m = UcharMat::filteredBlobMat(30, 30, blobs, 2, 255, 0, &median, &box, pixels, true);
        QCOMPARE(pixels, 66);
        QCOMPARE(m.countNonZero(), qint64(66));
        // Eighth 8, half 33, end 48 of the running column and row sums.
        QCOMPARE(median, QPoint(14, 13));
        QCOMPARE(box, QRect(QPoint(10, 10), QPoint(14, 14)));
        // The far blob's centre lies 19 from the median, beyond 30 / 3; the small one is dropped too.
        QCOMPARE(blobs.size(), 1);
        QCOMPARE(blobs[0].centre, QPoint(13, 13));
        QCOMPARE((QList<int>{blobs[0].left, blobs[0].right, blobs[0].top, blobs[0].bottom}),
                 (QList<int>{10, 17, 10, 17}));
    }

    void filterMedianStopsAtSixEighths()
    {
        // 15 pixels in a row: the column scan stops at the sum 6, before the half (7) is met.
        QList<QPoint> line;
        for (int x = 0; x < 15; ++x)
            line << QPoint(x, 10);
        QList<Blob> blobs = {blobOf(line)};
        QPoint median(99, 99);
        QRect box(1, 2, 3, 4);
        int pixels = 0;
        UcharMat::filteredBlobMat(20, 20, blobs, 0, 1, 0, &median, &box, pixels, false);
        QCOMPARE(pixels, 15);
        QCOMPARE(median, QPoint(-1, 10));
        // The first column reaches the eighth: no box.
        QCOMPARE(box, QRect(1, 2, 3, 4));

        // Nothing counted: neither is written.
        QList<Blob> none;
        UcharMat::filteredBlobMat(20, 20, none, 0, 1, 0, &median, &box, pixels, true);
        QCOMPARE(pixels, 0);
        QCOMPARE(median, QPoint(-1, 10));
    }

    void fillsAroundPoints()
    {
        UcharMat m(10, 10);
        QRect box(5, 5, 5, 5);
        qint64 count = -1;
        m.smartFillBlobs({}, 1, 2, &box, &count);
        QCOMPARE((QList<int>{box.left(), box.top(), box.right(), box.bottom()}), (QList<int>{-1, -1, -1, -1}));
        QCOMPARE(count, qint64(0));

        // Radius 2 around (5, 5): columns and rows 3 to 6.
        m.smartFillBlobs({blobOf({{5, 5}, {20, 20}})}, 7, 2, &box, &count);
        QCOMPARE(count, qint64(16));
        QCOMPARE(box, QRect(QPoint(3, 3), QPoint(6, 6)));
        QCOMPARE(m.value(3, 3), uchar(7));
        QCOMPARE(m.value(7, 7), uchar(0));
        // Already set elements are not counted again; at the edge the square stops short of the last column.
        m.smartFillBlobs({blobOf({{6, 6}, {9, 9}})}, 7, 2, &box, &count);
        QCOMPARE(count, qint64(7 + 3));
        QCOMPARE(box, QRect(QPoint(4, 4), QPoint(8, 8)));
        QCOMPARE(m.value(9, 9), uchar(0));

        UcharMat n(4, 4);
        n.smartFillBlobs({blobOf({{1, 2}, {1, 2}, {3, 0}})}, 5, 0, &box, &count);
        QCOMPARE(count, qint64(3));
        QCOMPARE(box, QRect(QPoint(1, 0), QPoint(3, 2)));
        QCOMPARE(n.countNonZero(), qint64(2));

        UcharMat f(3, 3);
        f.fillBlobs({blobOf({{0, 0}, {5, 5}}), blobOf({{2, 2}, {-1, 0}})}, 4);
        QCOMPARE(rowsOf(f), (QList<QList<int>>{{4, 0, 0}, {0, 0, 0}, {0, 0, 4}}));
    }

    void blobImages()
    {
        const QList<Blob> blobs = {blobOf({{0, 0}, {1, 0}}), blobOf({{3, 2}, {7, 7}})};
        const QImage solid = UcharMat::coloredBlobImage(4, 3, blobs, QColor(Qt::white));
        QCOMPARE(solid.format(), QImage::Format_RGB888);
        // Blob i of n takes the hue i * 360 / (n + 1).
        QCOMPARE(solid.pixel(0, 0), QColor::fromHsl(0, 90, 90).rgb());
        QCOMPARE(solid.pixel(3, 2), QColor::fromHsl(120, 90, 90).rgb());
        QCOMPARE(solid.pixel(2, 0), qRgb(255, 255, 255));

        const QImage see = UcharMat::coloredBlobImage(4, 3, blobs, QColor(0, 0, 0, 0), QColor(10, 20, 30, 255));
        QCOMPARE(see.format(), QImage::Format_RGBA8888);
        const uchar* p = see.constScanLine(0);
        QCOMPARE((QList<int>{p[0], p[1], p[2], p[3]}), (QList<int>{10, 20, 30, 128}));
        QCOMPARE(see.constScanLine(1)[3], uchar(0));

        const QImage sized = UcharMat::coloredBlobImage(4, 3, {blobOf({{0, 0}}), blobOf({{1, 1}, {2, 1}})}, 2,
                                                        QColor(1, 2, 3, 200), QColor(9, 8, 7, 50));
        QCOMPARE(sized.pixelColor(0, 0), QColor(9, 8, 7, 50));
        QCOMPARE(sized.pixelColor(2, 1), QColor(1, 2, 3, 200));
        QCOMPARE(sized.pixelColor(3, 2).alpha(), 0);
    }
};

QTEST_MAIN(TestBlobs)
#include "tst_blobs.moc"
