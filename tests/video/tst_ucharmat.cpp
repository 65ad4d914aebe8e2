/*
 * Checks an 8-bit matrix against small hand-worked tables, against images whose bytes are read
 * directly, and against two outside references: Qt's painter for discs and Python's colorsys for
 * heat colours. Matrices are written as rows through matOf and read back as rows through rowsOf.
 * The matrix remembers its total, so several tests ask for sum() before a change and again after
 * it. Sizes that do not match are a recurring case: depending on the method they give zeros, an
 * untouched matrix or a result over the common area.
 */
#include "ucharmattestutil.h"
#include "video/ucharmat.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using OVX::UcharMat;
using Change = std::function<void(UcharMat&)>;

namespace {

using ucharmattest::matOf;
using ucharmattest::rowsOf;

// The sum of a matrix counted afresh, not from what the matrix remembers.
qint64 freshSum(const UcharMat& m)
{
    // Walking elements() keeps this independent of sum(), whose answer may be a remembered one.
    qint64 total = 0;
    for (uchar v : m.elements())
        total += v;
    return total;
}

} // namespace

class TestUcharMat : public QObject
{
    Q_OBJECT

private slots:
    void emptyMatrix()
    {
        const UcharMat empty;
        QCOMPARE(empty.width(), 0);
        QCOMPARE(empty.height(), 0);
        // An empty matrix counts as all zeros, and its average is 0 although there are no elements
        // to divide by.
        QVERIFY(empty.isAllZeros());
        QCOMPARE(empty.sum(), qint64(0));
        QCOMPARE(empty.averageValue(0), uchar(0));
        QCOMPARE(empty.countNonZero(), qint64(0));
        QCOMPARE(empty.countOverThreshold(0), qint64(0));
        QVERIFY(UcharMat::fromImage(QImage()).isEmpty());
        QVERIFY(empty.findBlobs(0).isEmpty());
    }

    void queries()
    {
        UcharMat m = matOf({{0, 5, 10}, {200, 255, 10}});
        QVERIFY(!m.isAllZeros());
        QCOMPARE(m.sum(), qint64(480));
        QCOMPARE(m.countNonZero(), qint64(5));
        // Strictly above: the two tens are not counted.
        QCOMPARE(m.countOverThreshold(10), qint64(2));
        // The average covers only elements strictly above the argument and drops the fraction:
        // (200 + 255) / 2 = 227.5 gives 227. With -1 all six count, 480 / 6 = 80, and with 255
        // none does, which gives 0.
        QCOMPARE(m.averageValue(10), uchar(227));
        QCOMPARE(m.averageValue(-1), uchar(80));
        QCOMPARE(m.averageValue(255), uchar(0));

        // addOne takes the row first and the column second, the opposite of value(x, y). The call
        // (1, 2) therefore raises the last element of the second row from 10 to 11.
        m.addOne(0, 0);
        m.addOne(1, 2);
        m.addOne(2, 0); // outside: row 2 of 2
        m.addOne(0, -1);
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{1, 5, 10}, {200, 255, 11}}));
        // The total was already asked for as 480, so 482 shows that it was renewed and that the
        // two calls outside the matrix added nothing.
        QCOMPARE(m.sum(), qint64(482));

        m.invert();
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{254, 250, 245}, {55, 0, 244}}));
    }

    void copiesAreIndependent()
    {
        UcharMat a = matOf({{1, 2}, {3, 4}});
        // Plain assignment has to act as a separate value too: after the 9 is written, a still
        // sums to 10 while this copy sums to 9 + 2 + 3 + 4 = 18.
        UcharMat shared = a;
        UcharMat deep = a.copy();
        shared.setValue(0, 0, 9);
        deep.fill(7);
        QCOMPARE(rowsOf(a), (QList<QList<int>>{{1, 2}, {3, 4}}));
        QCOMPARE(a.sum(), qint64(10));
        QCOMPARE(shared.sum(), qint64(18));
        QCOMPARE(deep.sum(), qint64(28));
    }

    // Every change in place forgets the remembered total.
    void inPlaceChangesForgetTheTotal_data()
    {
        QTest::addColumn<Change>("change");
        // The changes capture this matrix and the blob by value because they run in the test
        // function, after this one has returned.
        const UcharMat other = matOf({{0, 9, 0, 9}, {9, 0, 0, 9}, {0, 0, 9, 9}});
        OVX::Blob blob;
        blob.points = {{1, 1}, {2, 1}};
        QTest::newRow("addOne") << Change([](UcharMat& m) { m.addOne(1, 1); });
        QTest::newRow("invert") << Change([](UcharMat& m) { m.invert(); });
        QTest::newRow("addMat") << Change([other](UcharMat& m) { m.addMat(other, 3); });
        QTest::newRow("andMatThresh") << Change([other](UcharMat& m) { m.andMatThresh(other); });
        QTest::newRow("logical") << Change(
            [other](UcharMat& m) { m.inplaceLogicalOperation(other, true); });
        QTest::newRow("mask") << Change([other](UcharMat& m) { m.mask(other, 100); });
        QTest::newRow("maskInvertedRect") << Change(
            [](UcharMat& m) { m.maskInvertedRect(QRect(1, 1, 2, 1), 50); });
        QTest::newRow("fill") << Change([](UcharMat& m) { m.fill(uchar(1)); });
        QTest::newRow("fillRect") << Change([](UcharMat& m) { m.fillRect(QRect(0, 0, 2, 2), 77); });
        QTest::newRow("fillCircle") << Change([](UcharMat& m) { m.fillCircle(2, 1, 2, 66); });
        QTest::newRow("fill mask") << Change([other](UcharMat& m) { m.fill(other, 44); });
        QTest::newRow("fillMat") << Change([other](UcharMat& m) { m.fillMat(other); });
        QTest::newRow("fillBlob") << Change([blob](UcharMat& m) { m.fillBlob(blob, 99); });
        QTest::newRow("smartFill") << Change(
            [blob](UcharMat& m) { m.smartFillBlobs({blob}, 98, 0); });
    }

    void inPlaceChangesForgetTheTotal()
    {
        QFETCH(Change, change);
        UcharMat m = matOf({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
        // Asking for the total here makes the matrix remember 78; without this call a change that
        // failed to drop it would go unnoticed.
        QCOMPARE(m.sum(), qint64(78));
        change(m);
        // A change that happened to leave the total at 78 would prove nothing, because a stale
        // total would match as well. New rows in the data table must therefore alter the sum.
        QVERIFY(freshSum(m) != 78);
        QCOMPARE(m.sum(), freshSum(m));
    }

    void imagesFromTheMatrix()
    {
        // Five columns: the images' lines are padded, so every row must be written at its own offset.
        const UcharMat m = matOf({{0, 1, 2, 3, 250}, {10, 0, 0, 0, 11}, {255, 254, 0, 7, 0}});
        const QImage bits = m.toImage(200, 20);
        QCOMPARE(bits.format(), QImage::Format_Grayscale8);
        QCOMPARE(bits.size(), QSize(5, 3));
        const QImage grey = m.toGrayImage();
        const QColor colour(10, 20, 30, 140);
        const QImage transparent = m.toTransparentBitImage(colour, 7);
        // The loop below relies on this format: RGBA8888 stores red, green, blue and alpha in that
        // byte order, so column x starts at byte 4 * x.
        QCOMPARE(transparent.format(), QImage::Format_RGBA8888);
        const QImage coloured = m.coloredImage(colour, QColor(1, 2, 3, 4));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const int v = m.value(x, y);
                QCOMPARE(bits.constScanLine(y)[x], uchar(v ? 200 : 20));
                QCOMPARE(grey.constScanLine(y)[x], uchar(v));
                const uchar* t = transparent.constScanLine(y) + 4 * x;
                // The limit itself stays transparent: the 7 in the last row gives four zero bytes,
                // while the 10 in the second row gets the colour with its alpha of 140.
                const QList<int> tExpected = v > 7 ? QList<int>{10, 20, 30, 140} : QList<int>{0, 0, 0, 0};
                QCOMPARE((QList<int>{t[0], t[1], t[2], t[3]}), tExpected);
                const uchar* c = coloured.constScanLine(y) + 4 * x;
                const QList<int> cExpected = v ? QList<int>{10, 20, 30, 140} : QList<int>{1, 2, 3, 4};
                QCOMPARE((QList<int>{c[0], c[1], c[2], c[3]}), cExpected);
            }
        }
        // And back: the grey image reads as the matrix it came from.
        QCOMPARE(rowsOf(UcharMat::fromImage(grey)), rowsOf(m));

        QTemporaryDir dir;
        QVERIFY(m.saveToGrayImage(dir.filePath("grey.png")));
        // The loader may choose another pixel format for a grey PNG, so the picture is brought to
        // one byte per pixel before the elements are compared.
        const QImage saved = QImage(dir.filePath("grey.png")).convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(rowsOf(UcharMat::fromImage(saved)), rowsOf(m));
        QVERIFY(m.saveToImage(dir.filePath("bits.png"), 255, 0));
        QVERIFY(!m.saveToImage(dir.filePath("missing/folder/bits.png")));
    }

    // Qt's HSL against Python's colorsys, a conversion we did not write.
    void heatPaletteAgreesWithColorsys()
    {
        const QList<QColor>& palette = UcharMat::heatMapPallete();
        QCOMPARE(palette.size(), 255);
        QCOMPARE(palette.first(), QColor(Qt::black));

        // The script rebuilds the 254 colours that follow black. For k = 0 the hue is 0 and the
        // lightness 30, about (54, 6, 6); for k = 253 the hue is int(119.5) = 119 and the
        // lightness int(156.5) = 156, a light green.
        const char* script = R"(
import colorsys
s = 0.0
for k in range(254):
    lightness = int(30 + 0.5 * k)
    hue = int(min(359, max(0, 360 * s)))
    r, g, b = colorsys.hls_to_rgb(hue / 360.0, lightness / 255.0, 200 / 255.0)
    print(round(r * 255), round(g * 255), round(b * 255))
    s += 1.0 / 762
)";
        QProcess python;
        python.start(SIGMORA_PYTHON, {"-c", script});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        // Without trimming, the newline after the last line would add an empty item to the list.
        const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 254);
        for (int k = 0; k < 254; ++k) {
            const QList<QByteArray> rgb = lines[k].split(' ');
            // Line k of the script belongs to entry k + 1, as the black at entry 0 is not
            // computed.
            const QColor& c = palette.at(k + 1);
            const int expected[3] = {rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()};
            const int got[3] = {c.red(), c.green(), c.blue()};
            for (int i = 0; i < 3; ++i) {
                // One step of difference per channel is accepted, since the two sides may round
                // differently.
                if (std::abs(expected[i] - got[i]) > 1)
                    QFAIL(qPrintable(QString("entry %1: %2 %3 %4 against %5")
                                         .arg(k + 1).arg(got[0]).arg(got[1]).arg(got[2]).arg(QString(lines[k]))));
            }
        }

        // Dark red first, light green last; 255 takes the last colour.
        const QImage heat = matOf({{0, 1, 254, 255}}).toHeatMapImage();
        QCOMPARE(heat.format(), QImage::Format_RGB888);
        QCOMPARE(heat.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(heat.pixel(1, 0), palette.at(1).rgb());
        QVERIFY(palette.at(1).red() > 3 * palette.at(1).green());
        QVERIFY(palette.at(254).green() > palette.at(254).red());
        QCOMPARE(heat.pixel(2, 0), palette.at(254).rgb());
        // The palette has 255 entries, so 255 would index one past its end; it shares entry 254
        // instead.
        QCOMPARE(heat.pixel(3, 0), palette.at(254).rgb());
    }

    void imagesIntoTheMatrix()
    {
        // Grey: every second pixel of every second row, starting at column 1.
        QImage grey(7, 5, QImage::Format_Grayscale8);
        // Each pixel holds 10 * y + x, so a value in the result tells which pixel it was taken
        // from.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                grey.scanLine(y)[x] = uchar(10 * y + x);
        // Both halves are rounded down, so 7 by 5 gives 3 by 2. Rows 0 and 2 are read, which is
        // why the second row starts at 10 * 2 + 1 = 21, and row 4 is dropped.
        QCOMPARE(rowsOf(UcharMat::fromImageHalfsizeToGray(grey)),
                 (QList<QList<int>>{{1, 3, 5}, {21, 23, 25}}));

        // RGB888: the green of every second pixel from column 0.
        QImage rgb(4, 4, QImage::Format_RGB888);
        // Red and blue are constant, so a value read from the wrong channel would show up as 200
        // or 100.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                rgb.setPixelColor(x, y, QColor(200, 10 * y + x, 100));
        QCOMPARE(rowsOf(UcharMat::fromImageHalfsizeToGray(rgb)), (QList<QList<int>>{{0, 2}, {20, 22}}));

        // Any other format is made grey first.
        QImage argb(4, 2, QImage::Format_ARGB32);
        argb.fill(QColor(90, 90, 90));
        QCOMPARE(rowsOf(UcharMat::fromImageHalfsizeToGray(argb)), (QList<QList<int>>{{90, 90}}));
        QCOMPARE(UcharMat::fromImageHalfsizeToGray(QImage(1, 9, QImage::Format_Grayscale8)).width(), 0);

        // One bit per pixel would be read past its rows; it is read as grey.
        QImage mono(10, 2, QImage::Format_Mono);
        mono.fill(0);
        // Pixel 9 lies in the second byte of its row. Index 1 is white in the default colour
        // table, so exactly one element must be non-zero.
        mono.setPixel(9, 1, 1);
        const UcharMat fromMono = UcharMat::fromImage(mono);
        QCOMPARE(fromMono.width(), 10);
        QCOMPARE(fromMono.countNonZero(), qint64(1));
    }

    void skipTopBottom_data()
    {
        QTest::addColumn<double>("rows");
        QTest::addColumn<double>("columns");
        QTest::addColumn<QRect>("copied");
        QTest::newRow("none") << 0.0 << 0.0 << QRect(0, 0, 10, 8);
        // Both figures are percentages taken from each side: 25 % of 8 rows is 2 at the top and 2
        // at the bottom, 20 % of 10 columns is 2 left and 2 right, which leaves 6 by 4.
        QTest::newRow("margins") << 25.0 << 20.0 << QRect(2, 2, 6, 4);
        QTest::newRow("negative") << -5.0 << -1.0 << QRect(0, 0, 10, 8);
        // 60 % counts as 50 %: an even height keeps no row.
        QTest::newRow("over half") << 60.0 << 0.0 << QRect();
    }

    void skipTopBottom()
    {
        QFETCH(double, rows);
        QFETCH(double, columns);
        QFETCH(QRect, copied);
        QImage image(10, 8, QImage::Format_Grayscale8);
        // Pixel values start at 1, so a 0 in the matrix can only mean a skipped position; the
        // largest, 1 + 70 + 9 = 80, fits a byte.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                image.scanLine(y)[x] = uchar(1 + 10 * y + x);
        const UcharMat m = UcharMat::fromImageSkipTopBottom(image, rows, columns);
        // The matrix keeps the full size of the image; skipped margins read as zeros rather than
        // being cut off.
        QCOMPARE(m.width(), 10);
        QCOMPARE(m.height(), 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                QCOMPARE(int(m.value(x, y)), copied.contains(x, y) ? 1 + 10 * y + x : 0);
    }

    void halves()
    {
        const UcharMat m = matOf({{1, 2, 3, 4}, {5, 6, 7, 8}});
        const auto [left, right] = m.horizontalHalfs();
        QCOMPARE(rowsOf(left), (QList<QList<int>>{{1, 2}, {5, 6}}));
        QCOMPARE(rowsOf(right), (QList<QList<int>>{{3, 4}, {7, 8}}));
        QCOMPARE(rowsOf(UcharMat::joinHorizontalHalfs({left, right})), rowsOf(m));
        // An odd width leaves its last column out of both halves.
        const auto odd = matOf({{1, 2, 3, 4, 5}}).horizontalHalfs();
        QCOMPARE(rowsOf(odd.first), (QList<QList<int>>{{1, 2}}));
        QCOMPARE(rowsOf(odd.second), (QList<QList<int>>{{3, 4}}));
        // A smaller second half reads as zeros where it has no elements.
        QCOMPARE(rowsOf(UcharMat::joinHorizontalHalfs({left, matOf({{9}})})),
                 (QList<QList<int>>{{1, 2, 9, 0}, {5, 6, 0, 0}}));
    }

    void differences()
    {
        const UcharMat a = matOf({{10, 20}, {30, 40}});
        const UcharMat b = matOf({{12, 20}, {25, 0}});
        double meanAll = 0, meanChanged = 0;
        qint64 changed = 0;
        // The differences are 2, 0, 5 and 40. The threshold clears the 2 and keeps the 5 that
        // equals it, but the statistics ignore it: the sum 47 includes the 2, and three elements
        // count as changed.
        QCOMPARE(rowsOf(UcharMat::diffAbs(a, b, 5, &meanAll, &meanChanged, &changed)),
                 (QList<QList<int>>{{0, 0}, {5, 40}}));
        QCOMPARE(meanAll, 47 / 4.0);
        QCOMPARE(meanChanged, 47 / 3.0);
        QCOMPARE(changed, qint64(3));
        QCOMPARE(rowsOf(UcharMat::diffAbs(a, b, 0)), (QList<QList<int>>{{2, 0}, {5, 40}}));

        // Identical: no change, and the mean over changed elements is 0 / 0.
        QVERIFY(UcharMat::diffAbs(a, a, 0, &meanAll, &meanChanged, &changed).isAllZeros());
        QCOMPARE(meanAll, 0.0);
        QVERIFY(std::isnan(meanChanged));
        QCOMPARE(changed, qint64(0));
        UcharMat::diffAbs(UcharMat(), UcharMat(), 0, &meanAll, &meanChanged, &changed);
        QVERIFY(std::isnan(meanAll));
        QVERIFY(std::isnan(meanChanged));

        // Other sizes: zeros of the common size.
        const UcharMat wide = matOf({{50, 60, 70}});
        // Both means still hold NaN from the call above, so the zeros below prove that a size
        // mismatch writes them as well.
        const UcharMat d = UcharMat::diffAbs(a, wide, 0, &meanAll, &meanChanged, &changed);
        QCOMPARE(rowsOf(d), (QList<QList<int>>{{0, 0}}));
        QCOMPARE(meanAll, 0.0);
        QCOMPARE(meanChanged, 0.0);
        QCOMPARE(changed, qint64(0));

        // diff: mode 1 keeps only a above b; other modes the absolute difference.
        QCOMPARE(UcharMat::singleDiff(10, 30, 1), uchar(0));
        QCOMPARE(UcharMat::singleDiff(30, 10, 2), uchar(20));
        QCOMPARE(UcharMat::singleDiff(10, 30, 0), uchar(20));
        qint64 count = -1;
        // In mode 1 the differences are 0, 0, 5 and 40. The two above 4 become 9, the others 1,
        // and count tells how many became 9.
        QCOMPARE(rowsOf(UcharMat::diff(a, b, 4, 1, 9, 1, &count)), (QList<QList<int>>{{1, 1}, {9, 9}}));
        QCOMPARE(count, qint64(2));
        // Over the common area, both read at the same column and row.
        QCOMPARE(rowsOf(UcharMat::diff(a, wide, 25, 0, 9, 1, &count)), (QList<QList<int>>{{9, 9}}));
        QCOMPARE(count, qint64(2));
    }

    void blends()
    {
        const UcharMat a = matOf({{200, 100}, {0, 255}});
        const UcharMat b = matOf({{100, 200}, {255, 255}});
        // The weight belongs to the first matrix: 0.25 * 200 + 0.75 * 100 = 125, and 0.75 * 255 =
        // 191.25 is cut to 191. Weights outside 0 to 1 are clamped, so 7 gives a and -1 gives b.
        QCOMPARE(rowsOf(UcharMat::sum(a, b, 0.25)), (QList<QList<int>>{{125, 175}, {191, 255}}));
        QCOMPARE(rowsOf(UcharMat::sum(a, b, 7)), rowsOf(a));
        QCOMPARE(rowsOf(UcharMat::sum(a, b, -1)), rowsOf(b));
        QCOMPARE(rowsOf(UcharMat::sum(a, matOf({{1, 2, 3}}), 0.5)), (QList<QList<int>>{{0, 0}}));

        const UcharMat allow = matOf({{1, 0}, {0, 1}});
        // Where allow is 0 the element of a stays as it is; elsewhere the blend applies, as in
        // (200 + 100) / 2 = 150.
        QCOMPARE(rowsOf(UcharMat::sumMaskAllow(a, b, allow, 0.5)), (QList<QList<int>>{{150, 100}, {0, 255}}));
        // The 51 stands for a weight of 0.2, so that element becomes 0.2 * 0 + 0.8 * 255 = 204.
        const UcharMat mask = matOf({{255, 0}, {51, 102}});
        // k = mask / 255: 255 keeps a, 0 takes b.
        QCOMPARE(rowsOf(UcharMat::sumMaskAsCoeff(a, b, mask)), (QList<QList<int>>{{200, 200}, {204, 255}}));
        QCOMPARE(rowsOf(UcharMat::sumMask(a, b, mask)), rowsOf(UcharMat::sumMaskAsCoeff(a, b, mask)));
        QCOMPARE(rowsOf(UcharMat::sumMaskAsCoeffAndAllow(a, b, mask, allow)),
                 (QList<QList<int>>{{200, 100}, {0, 255}}));
        QVERIFY(UcharMat::sumMaskAsCoeff(a, matOf({{1}}), mask).isAllZeros());
    }

    void logical()
    {
        const UcharMat a = matOf({{0x0F, 0, 3}, {0, 0, 0x30}});
        const UcharMat b = matOf({{0xF0, 0, 2}, {7, 0, 0x10}});
        // Starts at a value that no count can have, so an output left unwritten would fail the
        // first comparison.
        qint64 count = -1;
        QCOMPARE(rowsOf(UcharMat::logicalOr(a, b, &count)), (QList<QList<int>>{{0xFF, 0, 3}, {7, 0, 0x30}}));
        QCOMPARE(count, qint64(4));
        // Bitwise AND can clear an element both sides have set; as a mask it cannot.
        QCOMPARE(rowsOf(UcharMat::logicalAnd(a, b, &count)), (QList<QList<int>>{{0, 0, 2}, {0, 0, 0x10}}));
        QCOMPARE(count, qint64(2));
        // As masks, 0x0F and 0xF0 are both simply set although they share no bit, so three
        // elements count instead of two, and each is written as 255.
        QCOMPARE(rowsOf(UcharMat::logicalAnd(a, b, &count, true)), (QList<QList<int>>{{255, 0, 255}, {0, 0, 255}}));
        QCOMPARE(count, qint64(3));
        QCOMPARE(rowsOf(UcharMat::logicalOr(a, b, &count, true)), (QList<QList<int>>{{255, 0, 255}, {255, 0, 255}}));
        QCOMPARE(count, qint64(4));
        // Other sizes: a copy of a, nothing counted.
        QCOMPARE(rowsOf(UcharMat::logicalOr(a, matOf({{1}}), &count)), rowsOf(a));
        QCOMPARE(count, qint64(0));

        UcharMat m = a;
        // The first flag false selects AND, the second asks for masks, and the return value is the
        // number of set elements. Since m was assigned from a, the next check makes sure that a
        // did not change with it.
        QCOMPARE(m.inplaceLogicalOperation(b, false, true), qint64(3));
        QCOMPARE(rowsOf(a), (QList<QList<int>>{{0x0F, 0, 3}, {0, 0, 0x30}}));
        QCOMPARE(m.inplaceLogicalOperation(matOf({{1}}), true), qint64(0));

        m = a;
        QCOMPARE(m.andMatThresh(b), qint64(3));
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{255, 0, 255}, {0, 0, 255}}));
    }

    void masksAndSums()
    {
        UcharMat m = matOf({{250, 10, 0}, {100, 5, 7}});
        const UcharMat where = matOf({{1, 1, 0}, {0, 1, 1}});
        // Only elements with a non-zero mask move, and the results stay within a byte: 250 + 10
        // stops at 255, and further down 15 - 16 stops at 0. The 100 lies under a zero and is left
        // alone.
        m.addMat(where, 10);
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{255, 20, 0}, {100, 15, 17}}));
        m.addMat(where, -16, 240);
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{239, 4, 0}, {100, 0, 1}}));
        // A limit above a byte still stops at 255.
        m.addMat(where, 100, 1000);
        QCOMPARE(m.value(0, 0), uchar(255));

        // mask writes where the mask is zero, the reverse of fill with a mask, which writes where
        // it is not.
        m.mask(where, 42);
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{255, 104, 42}, {42, 100, 101}}));
        // If this 1 by 1 mask were applied, its zero would turn the first element into 1; a mask
        // of another size changes nothing.
        m.mask(matOf({{0}}), 1);
        QCOMPARE(m.value(0, 0), uchar(255));
    }

    void fills()
    {
        UcharMat m(5, 4);
        // A QRect built from two points includes both corners. Clipping to 5 by 4 leaves columns 3
        // to 4 and rows 2 to 3 here, and only the first element for the next call.
        m.fillRect(QRect(QPoint(3, 2), QPoint(9, 9)), 7);
        m.fillRect(QRect(QPoint(-2, -2), QPoint(0, 0)), 8);
        m.fillRect(QRect(5, 0, 3, 3), 9); // starts right of the matrix
        m.fillRect(QRect(), 9);
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{8, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 7, 7}, {0, 0, 0, 7, 7}}));

        // Elements outside the rectangle are overwritten. Of the four sevens only the one at
        // column 3, row 2 lies inside and survives.
        m.maskInvertedRect(QRect(1, 1, 3, 2), 3);
        QCOMPARE(rowsOf(m), (QList<QList<int>>{{3, 3, 3, 3, 3}, {3, 0, 0, 0, 3}, {3, 0, 0, 7, 3}, {3, 3, 3, 3, 3}}));

        const UcharMat where = matOf({{1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}});
        m.fill(where, 6);
        QCOMPARE(m.value(0, 0), uchar(6));
        QCOMPARE(m.value(4, 3), uchar(6));
        const UcharMat before = m.copy();
        m.fill(matOf({{1}}), 1);
        QCOMPARE(rowsOf(m), rowsOf(before));

        m.fillMat(where);
        QCOMPARE(rowsOf(m), rowsOf(where));
        m.fillMat(matOf({{5}}));
        QCOMPARE(rowsOf(m), rowsOf(where));
    }

    // The disc is the one Qt's painter draws with a white brush and its default pen.
    void fillCircleFollowsThePainter()
    {
        UcharMat m(12, 10, 1);
        // Centre (5, 4) and radius 3 match the painter's rectangle below: it starts at (5 - 3, 4 -
        // 3) and its sides are 2 * 3.
        m.fillCircle(5, 4, 3, 200);
        QImage disc(12, 10, QImage::Format_Grayscale8);
        disc.fill(Qt::black);
        {
            // The default pen is black like the background, so outline pixels count as outside the
            // disc. The braces end the painter before the image is read.
            QPainter painter(&disc);
            painter.setBrush(Qt::white);
            painter.drawEllipse(QRect(2, 1, 6, 6));
        }
        int set = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool inDisc = disc.pixelColor(x, y).value() > 0;
                QCOMPARE(int(m.value(x, y)), inDisc ? 200 : 1);
                set += inDisc;
                if (!QRect(2, 1, 6, 6).contains(x, y))
                    QCOMPARE(int(m.value(x, y)), 1);
            }
        }
        // Without a minimum, an empty disc on both sides would pass the loop.
        QVERIFY(set >= 9);
        QCOMPARE(m.value(4, 3), uchar(200));
    }

    void print()
    {
        const UcharMat m = matOf({{0, 7}, {255, 0}});
        // Expected messages have to be registered before print runs, and the test fails if one
        // does not arrive. The separator follows the last element of a row too.
        QTest::ignoreMessage(QtInfoMsg, "0,1,");
        QTest::ignoreMessage(QtInfoMsg, "1,0,");
        m.print(true, ",");
        QTest::ignoreMessage(QtInfoMsg, "0 7 ");
        QTest::ignoreMessage(QtInfoMsg, "255 0 ");
        m.print(false, " ");
    }
};

QTEST_MAIN(TestUcharMat)
#include "tst_ucharmat.moc"
