/*
 * Paints the coherency table into an image and checks single pixels, so that geometry and colours
 * are tested without a screen grab. Each paint test sets names or values, renders through grab and
 * probes points inside or outside the cells; a pixel nobody painted keeps alpha 0. The placeholder
 * and the CSV recording are checked through the view's own calls instead.
 */
#include "pipeline/ui/coherencytableview.h"
#include "viewtestmain.h"

#include <QImage>
#include <QTemporaryDir>

// The coherency table as painted: a square of tinted cells with the names as headers.
class TestCoherencyView : public QObject
{
    Q_OBJECT

private slots:
    void oneDeviceAsksForMore()
    {
        CoherencyTableView view;
        view.resize(200, 100);
        view.setDeviceNames({"A"});
        const QImage image = grab(view);
        int gray = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                gray += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        // The prompt is tested only as some painted pixels, since its glyphs depend on the font.
        QVERIFY(gray > 0);
        QCOMPARE(image.pixelColor(3, 3).alpha(), 0);
        // with one device connected it asks for a second, not for devices as if there were none
        QCOMPARE(view.placeholderText(), QString("Coherency compares two devices or more: connect one more"));
        view.setDeviceNames({});
        QCOMPARE(view.placeholderText(), QString("Please connect devices"));
        view.setDeviceNames({"A", "B"});
        QVERIFY(view.placeholderText().isEmpty());
    }

    void cellsAreTintedByTheirValue()
    {
        CoherencyTableView view;
        view.resize(302, 302);
        // The two matrices are two tables shown one at a time. The first has 100 from A to B and 0
        // from B to A, which tells rows from columns; its diagonal is 100 too, yet must stay
        // unpainted.
        view.setCoherency({"A", "B"}, {{100, 100}, {0, 100}}, {{0, 50}, {50, 0}});
        // three rows and columns of 100 pixels, 2 pixels apart; the corner and the diagonal stay empty
        QImage image = grab(view);
        QCOMPARE(image.pixelColor(50, 50).alpha(), 0);
        QCOMPARE(image.pixelColor(150, 150).alpha(), 0);
        QCOMPARE(image.pixelColor(150, 10), QColor(0x999999));
        QCOMPARE(image.pixelColor(10, 150), QColor(0x999999));
        // x picks the column and y the row: (210, 110) is row A, column B with value 100, so it
        // has the full colour, while (110, 210) is row B, column A with 0, so it is black.
        QCOMPARE(image.pixelColor(210, 110), QColor(0x33CC00));
        QCOMPARE(image.pixelColor(110, 210), QColor(Qt::black));

        // The second table holds 50 for the same cell.
        view.setTableIndex(1);
        view.setColor(QColor(0x0000FF));
        image = grab(view);
        const QColor half = image.pixelColor(210, 110);
        QCOMPARE(half.red(), 0);
        QCOMPARE(half.green(), 0);
        // Half of 255 is 127.5, so either rounding is accepted.
        QVERIFY(std::abs(half.blue() - 127) <= 1);
    }

    void aWideWindowKeepsTheTableSquareAndCentred()
    {
        CoherencyTableView view;
        view.resize(900, 300);
        view.setCoherency({"A", "B"}, {{0, 100}, {100, 0}}, {});
        const QImage image = grab(view);
        QCOMPARE(image.pixelColor(100, 10).alpha(), 0);
        // The square is as high as the window, 300, so its left edge is at (900 - 300) / 2 = 300;
        // the probes add that to their place in the table.
        QCOMPARE(image.pixelColor(300 + 150, 10), QColor(0x999999));
        QCOMPARE(image.pixelColor(300 + 210, 110), QColor(0x33CC00));
        QCOMPARE(image.pixelColor(800, 150).alpha(), 0);
    }

    void recordsWhileTheTableFits()
    {
        QTemporaryDir dir;
        CoherencyTableView view;
        // Names are set before recording starts, and the header line checked below is built from
        // them.
        view.setCoherency({"A", "B"}, {{0, 37.9}, {37.9, 0}}, {{0, 12}, {12, 0}});
        QVERIFY(view.startRecord(dir.filePath("coherency.csv")));
        // Set while recording, these are the numbers expected in the first data line, not the
        // earlier 37.9 and 12.
        view.setCoherency({"A", "B"}, {{0, 40}, {40, 0}}, {{0, 10}, {10, 0}});
        view.stopRecord();
        QFile file(dir.filePath("coherency.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.size() >= 5);
        QVERIFY(lines.at(3).startsWith("ms;A 1<->2;B 1<->2;"));
        // Splitting at the line feed leaves the carriage return, so this also checks the CRLF line
        // end.
        QVERIFY(lines.at(4).endsWith(";40;10;\r"));
        QVERIFY(!view.startRecord(dir.filePath("missing/folder/x.csv")));
    }

private:
    // Rendering with DrawChildren alone leaves out the window background, so what the view does
    // not paint stays transparent as filled.
    static QImage grab(QWidget& widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

SIGMORA_VIEW_TEST_MAIN(TestCoherencyView)
#include "tst_coherencyview.moc"
