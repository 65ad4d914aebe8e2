/*
 * Checks that HeartRateWidget keeps its icon page and its text in step with the rate. Page 0 with
 * a "BPM" text stands for a rate above zero, page 1 with empty text for none. The last test reads
 * the icon pixels to make sure each page holds the right picture.
 */
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include "plots/heartratewidget.h"
#include "plottestutil.h"

using namespace plottest;

class TestHeartRateWidget : public QObject
{
    Q_OBJECT
private slots:
    void startsWithoutARate();
    void rates_data();
    void rates();
    void iconsAreTheHearts();
};

void TestHeartRateWidget::startsWithoutARate()
{
    HeartRateWidget w;
    QCOMPARE(w.iconStack()->currentIndex(), 1);
    QCOMPARE(w.iconStack()->count(), 2);
    QVERIFY(w.textLabel()->text().isEmpty());
}

void TestHeartRateWidget::rates_data()
{
    QTest::addColumn<float>("reported"); // what the pipeline reports; the device view truncates it
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << -1.0f << 1 << QString();
    QTest::newRow("zero") << 0.0f << 1 << QString();
    QTest::newRow("one") << 1.0f << 0 << "1 BPM";
    // The cast to int cuts the fraction off, so 72.9 shows 72 and not 73.
    QTest::newRow("72.9") << 72.9f << 0 << "72 BPM";
    QTest::newRow("180") << 180.0f << 0 << "180 BPM";
}

void TestHeartRateWidget::rates()
{
    QFETCH(float, reported);
    QFETCH(int, page);
    QFETCH(QString, text);
    HeartRateWidget w;
    // A rate is shown first, so the rows without one prove that the old text and page are really
    // taken back.
    w.setHeartRate(75);
    w.setHeartRate(int(reported));
    QCOMPARE(w.iconStack()->currentIndex(), page);
    QCOMPARE(w.textLabel()->text(), text);
}

void TestHeartRateWidget::iconsAreTheHearts()
{
    HeartRateWidget w;
    place(w, 120, 32);
    for (int page : {0, 1}) {
        auto* icon = qobject_cast<QLabel*>(w.iconStack()->widget(page));
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSize(24, 24));
        const QImage image = icon->pixmap().toImage();
        QVERIFY(!image.isNull());
        // The heart is red, the heart-off grey.
        int red = 0;
        int grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Mostly transparent pixels are left out, since the colour of a soft edge or of
                // the background says little about the heart itself.
                if (c.alpha() < 200)
                    continue;
                red += c.red() > 180 && c.green() < 100;
                grey += qAbs(c.red() - c.green()) < 10 && c.red() > 120 && c.red() < 180;
            }
        // Page 0 needs more than 100 red pixels and page 1 more than 100 mid-grey ones.
        QVERIFY(page == 0 ? red > 100 : grey > 100);
    }
}

QTEST_MAIN(TestHeartRateWidget)
#include "tst_heartratewidget.moc"
