#include "dsp/ui/baserhythmsviewer.h"
#include "dsp/ui/batterywidget.h"

#include "dsp/brantelcommon.h"

#include "painting.h"

#include <QToolTip>
#include <QtTest>

using painting::grab;

namespace {
const QColor background(20, 20, 20);

// Repaints counted at the event that paints.
class CountingBattery : public BatteryWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        paints++;
        BatteryWidget::paintEvent(e);
    }
};

struct Rows
{
    int L, colW, rowH, availH;
};

Rows rowsOf(const QList<QString>& names, int width, int height, int filtered, int maxWidth = 500)
{
    const QFontMetrics fm(painting::fixedFont());
    int maxName = 0;
    for (const QString& n : names)
        maxName = std::max(maxName, fm.horizontalAdvance(n));
    const int L = maxName + 2;
    const int availH = height - fm.height() - 2;
    return {L, (std::min(width, maxWidth) - L) / 5, availH / filtered, availH};
}

void prepare(BaseRhythmsViewer& v, const QList<QString>& channels, int width, int height)
{
    v.setFont(painting::fixedFont());
    v.backgroundColor = background;
    v.gridLineColor = QColor(255, 0, 255);
    v.gridSubLineColor = QColor(0, 255, 255);
    v.subTextColor = QColor(255, 255, 0);
    v.setChannels(channels);
    v.resize(width, height);
}

bool columnHas(const QImage& image, int x0, int x1, int y0, int y1, const QColor& c)
{
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (image.pixelColor(x, y) == c)
                return true;
    return false;
}
} // namespace

class TestRhythmBars : public QObject
{
    Q_OBJECT
private slots:
    void backgroundOnlyWithoutMatchingData();
    void barsAndPercentages();
    void longNamesDropThePercentages();
    void narrowColumnsDropThePercentages();
    void drawingStopsAtTheMaximumWidth();
    void batteryLevels_data();
    void batteryLevels();
    void batteryRepaintsOnlyOnChange();
};

void TestRhythmBars::backgroundOnlyWithoutMatchingData()
{
    BaseRhythmsViewer v;
    prepare(v, {"Fp1", "Fp2"}, 300, 150);
    QVERIFY(painting::allPixels(grab(v), background)); // setChannels empties the data
    v.setData({{{"alpha", 50}}});
    QVERIFY(painting::allPixels(grab(v), background));
    v.setData({{{"alpha", 50}}, {{"beta", 20}}});
    QVERIFY(!painting::allPixels(grab(v), background));
    QCOMPARE(v.rhythms().size(), 2);
    v.setFilteredChannels({});
    QVERIFY(painting::allPixels(grab(v), background));
    v.clear();
    QVERIFY(v.isRhythmsEmpty());
}

void TestRhythmBars::barsAndPercentages()
{
    const QList<QString> channels {"Fp1", "Fp2"};
    BaseRhythmsViewer v;
    prepare(v, channels, 400, 200);
    v.setFilteredChannels({"Fp2"});
    v.setData({{{"alpha", 90}}, {{"delta", 37.9f}, {"alpha", 100}, {"beta", 0}}});
    const QImage image = grab(v);
    const Rows r = rowsOf(channels, 400, 200, 1);
    const int yB = r.rowH - 1;
    // The numbers have a band of one text line at the row's top; the bars share out the rest:
    // 37.9 counts as 37, a bar of 37 * (rowH - 1 - band) / 100 pixels above the base line.
    const int band = QFontMetrics(painting::fixedFont()).height();
    const int bh = 37 * (r.rowH - 1 - band) / 100;
    const int x0 = r.L;
    QCOMPARE(image.pixelColor(x0 + 3, yB - 1), RHYTHM_DELTA_QCOLOR);
    QCOMPARE(image.pixelColor(x0 + 3, yB - bh), RHYTHM_DELTA_QCOLOR);
    QVERIFY(image.pixelColor(x0 + 3, yB - bh - 1) != RHYTHM_DELTA_QCOLOR);
    // alpha full up to the band and not into it, so its "100%" stands clear of it
    QCOMPARE(image.pixelColor(x0 + 2 * r.colW + 3, band + 1), RHYTHM_ALPHA_QCOLOR);
    QVERIFY(!columnHas(image, x0 + 2 * r.colW + 1, x0 + 3 * r.colW, 0, band, RHYTHM_ALPHA_QCOLOR));
    QVERIFY(!columnHas(image, x0 + 2 * r.colW + 1, x0 + 3 * r.colW, band, yB, QColor(255, 255, 0)));
    // theta missing (0), columns edged in the grid colours
    QVERIFY(!columnHas(image, x0 + r.colW + 1, x0 + 2 * r.colW, 0, yB, RHYTHM_THETA_QCOLOR));
    QCOMPARE(image.pixelColor(x0, yB - 5), QColor(255, 0, 255));
    QCOMPARE(image.pixelColor(x0 + r.colW, yB - 5), QColor(0, 255, 255));
    // the percent texts are there, in the sub-text colour, in every column (0% too)
    for (int j = 0; j < 5; j++)
        QVERIFY2(columnHas(image, x0 + j * r.colW + 1, x0 + (j + 1) * r.colW, 0, yB, QColor(255, 255, 0)),
                 qPrintable(QString::number(j)));
    // captions along the bottom in the text colour
    QVERIFY(columnHas(image, x0, x0 + 5 * r.colW, r.availH, 200, Qt::black));
}

void TestRhythmBars::longNamesDropThePercentages()
{
    const QList<QString> channels {"AVeryLongChannelNameIndeed"};
    BaseRhythmsViewer v;
    prepare(v, channels, 400, 120);
    v.setData({{{"delta", 40}, {"theta", 40}}});
    const Rows r = rowsOf(channels, 400, 120, 1);
    QVERIFY(r.colW < r.L);
    const QImage image = grab(v);
    QVERIFY(!columnHas(image, r.L, 400, 0, r.rowH, QColor(255, 255, 0)));
    QCOMPARE(image.pixelColor(r.L + 3, r.rowH - 3), RHYTHM_DELTA_QCOLOR);
}

// Columns too narrow for "100%" drop the numbers instead of writing them over each other; an ellipsis under
// the names says so, and the tool tip gives them.
void TestRhythmBars::narrowColumnsDropThePercentages()
{
    const QList<QString> channels {"O1"};
    BaseRhythmsViewer v;
    const int narrow = rowsOf(channels, 1000, 120, 1).L + 5 * (QFontMetrics(painting::fixedFont()).horizontalAdvance("100%") - 2);
    prepare(v, channels, narrow, 120);
    v.setData({{{"delta", 10}, {"theta", 20}, {"alpha", 30}, {"beta", 100}, {"gamma", 40}}});
    const QImage image = grab(v);
    const Rows r = rowsOf(channels, narrow, 120, 1);
    QVERIFY(!columnHas(image, 0, narrow, 0, r.availH, QColor(255, 255, 0)));
    QCOMPARE(image.pixelColor(r.L + 3 * r.colW + 3, 3), RHYTHM_BETA_QCOLOR);
    int sign = 0;
    for (int y = r.availH; y < 120; y++)
        for (int x = 0; x < r.L; x++)
            sign += image.pixelColor(x, y).red() > 120 && image.pixelColor(x, y).blue() < 80;
    QVERIFY(sign > 0);
    const QString shares = QString::fromUtf8("O1: δ 10% θ 20% α 30% β 100% γ 40%");
    QCOMPARE(v.hiddenShares(), shares);
    v.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), v.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&v, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(shares), qPrintable(QToolTip::text()));

    // with room again the shares stand in their columns, and neither sign nor tool tip is left
    v.resize(400, 120);
    const QImage wide = grab(v);
    QVERIFY(!columnHas(wide, 0, rowsOf(channels, 400, 120, 1).L, r.availH, 120, QColor(255, 255, 0)));
    QCOMPARE(v.hiddenShares(), QString());
}

void TestRhythmBars::drawingStopsAtTheMaximumWidth()
{
    const QList<QString> channels {"O1"};
    BaseRhythmsViewer v;
    prepare(v, channels, 800, 120);
    v.setMaximumGraphicsWidth(300);
    QCOMPARE(v.maximumGraphicsWidth(), 300);
    v.setData({{{"delta", 100}, {"theta", 100}, {"alpha", 100}, {"beta", 100}, {"gamma", 100}}});
    const Rows r = rowsOf(channels, 800, 120, 1, 300);
    const QImage image = grab(v);
    QCOMPARE(image.pixelColor(r.L + 4 * r.colW + 3, r.rowH - 10), RHYTHM_GAMMA_QCOLOR);
    for (int y = 0; y < 120; y++)
        for (int x = 301; x < 800; x++)
            QCOMPARE(image.pixelColor(x, y), background);
}

void TestRhythmBars::batteryLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("fill");
    QTest::newRow("empty") << 0 << 0 << 2;
    QTest::newRow("14") << 14 << 14 << 2;
    QTest::newRow("50") << 50 << 50 << 10;
    QTest::newRow("full") << 100 << 100 << 21;
    QTest::newRow("over") << 150 << 100 << 21;
}

void TestRhythmBars::batteryLevels()
{
    QFETCH(int, level);
    QFETCH(int, stored);
    QFETCH(int, fill);
    BatteryWidget b;
    QCOMPARE(b.size(), QSize(32, 16));
    b.setBatteryLevel(level);
    QCOMPARE(b.batteryLevel(), stored);
    const QImage image = grab(b);
    // the fill runs from x = 5 in the one fill colour of every level; the text sits over its middle,
    // so the fill is measured along its bottom row
    // antialiased edges: a pixel counts as filled when it is mostly the fill colour RGB (0, 204, 255)
    auto filled = [](const QColor& c) { return c.red() < 128 && c.green() > 128 && c.blue() > 200; };
    int last = -1;
    for (int x = 0; x < 32; x++)
        if (filled(image.pixelColor(x, 12)))
            last = x;
    QVERIFY2(last >= 5 + fill - 2 && last <= 5 + fill, qPrintable(QString::number(last)));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void TestRhythmBars::batteryRepaintsOnlyOnChange()
{
    CountingBattery b;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QTRY_VERIFY(b.paints > 0);
    const int before = b.paints;
    b.setBatteryLevel(60);
    b.setBatteryLevel(60);
    QTRY_COMPARE(b.paints, before + 1);
    QCoreApplication::processEvents();
    QCOMPARE(b.paints, before + 1);

    b.setBatteryLevel(-1);
    const QImage hidden = grab(b);
    QVERIFY(painting::allPixels(hidden, Qt::transparent));
    b.setText("R");
    QVERIFY(!painting::allPixels(grab(b), Qt::transparent)); // only the caption
}

QTEST_MAIN(TestRhythmBars)
#include "tst_rhythmbars.moc"
