#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "core/texthelper.h"
#include "core/updatetimer.h"
#include "plots/signalgraphic.h"
#include "plottestutil.h"
#include "widgets/stylehelper.h"

using namespace plottest;

namespace {
const QColor rulerColour("#ff3300");
const QColor annotationColour("#cc3300");
const QColor cursorColour("#00ccff");

QString local(QString text)
{
    return text.replace(".", TextHelper::numDecimalSeparator());
}

void mouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// Presses at one point, drags to another with the button held and lets the ruler timer's work run.
void drag(SignalGraphic& g, QPoint from, QPoint to)
{
    mouse(g, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(g, QEvent::MouseMove, to, Qt::LeftButton);
    QVERIFY(g.rulerTimer()->isPending());
    g.rulerTimer()->cancel();
    g.updateRuler();
}

// A live plot at 96 dpi, 30 mm/s, 250 Hz and 4 µV per mm.
void setUp(SignalGraphic& g, int w = 800, int h = 400)
{
    place(g, w, h);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setMmPerUv(4);
    g.setChannels(QStringList{"A", "B"});
}

// Whether a label's box holds its text just as the text alone reads on the white ground: nothing under it
// shows through, and nothing of it is missing.
QString differsFromTextAlone(const QImage& image, const QRect& box, const QString& text)
{
    QImage alone(box.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setPen(annotationColour);
    painter.drawText(QRect(QPoint(0, 0), box.size()), Qt::AlignLeft, text);
    painter.end();
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (pixel(image, box.left() + x, box.top() + y) != alone.pixelColor(x, y))
                return QString("%1 at (%2, %3)").arg(text).arg(box.left() + x).arg(box.top() + y);
    return QString();
}

QSize rulerBoxSize(const QString& text)
{
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(text) + 4, metrics.height() + 2);
}
} // namespace

class TestSignalGraphicRuler : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void amplitudeAndExtraValues();
    void timeReadout_data();
    void timeReadout();
    void boxPlacement_data();
    void boxPlacement();
    void rulerLifetime();
    void wheelSignal();
    void valueDisplay();
    void annotationsAtTheSweep();
    void labelsSideBySideKeepAGap();
    void annotationsReadOnADarkGround();
    void labelsJustAfterTheWrapStayWhole();
    void liveLabelsStandOnAPlate();
    void aLabelTheSweepComesBackToGoesWhole();
    void timeStampedAnnotations();
    void timedLabelsStayInTheTopBand_data();
    void timedLabelsStayInTheTopBand();
    void marksAtTheEdgesAreSeen_data();
    void marksAtTheEdgesAreSeen();
    void offlineCursorIsSeen();
    void pauseShowsTheSnapshot();
};

void TestSignalGraphicRuler::texts_data()
{
    QTest::addColumn<bool>("microvolts");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("125 uV") << true << 125 << "125 uV";
    QTest::newRow("999 uV") << true << 999 << "999 uV";
    QTest::newRow("1000 uV") << true << 1000 << local("1.00 mV");
    QTest::newRow("-1500 uV") << true << -1500 << local("-1.50 mV");
    QTest::newRow("0 uV") << true << 0 << "0 uV";
    QTest::newRow("880 ms") << false << 880 << "880 ms";
    QTest::newRow("1000 ms") << false << 1000 << "1000 ms";
    QTest::newRow("1001 ms") << false << 1001 << local("1.00s");
    QTest::newRow("1500 ms") << false << 1500 << local("1.50s");
    QTest::newRow("60000 ms") << false << 60000 << local("60.00s");
    QTest::newRow("65000 ms") << false << 65000 << "1m5s";
    QTest::newRow("3725000 ms") << false << 3725000 << "62m5s";
}

void TestSignalGraphicRuler::texts()
{
    QFETCH(bool, microvolts);
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(microvolts ? SignalGraphic::uVText(value) : SignalGraphic::msText(value), text);
}

void TestSignalGraphicRuler::amplitudeAndExtraValues()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g);
    g.setExtraRulerValues({{"g", 0.5}});
    g.rulerTimer()->cancel();
    // 40 px at 0.945 px per µV is 42.3 µV; 0.5 g per mm over 10.58 mm is 5.3 g.
    drag(g, QPoint(100, 50), QPoint(100, 90));
    QCOMPARE(g.rulerText(), QString("42 uV; 5 g"));
    const QSize box = rulerBoxSize("42 uV; 5 g");
    QCOMPARE(g.rulerBox(), QRect(QPoint(100, 90 - box.height()), box));
    const QImage image = grabImage(g);
    QVERIFY(columnHasColor(image, 100, rulerColour, 55, 85)); // the vertical line
    QVERIFY(countColor(image, rulerColour, g.rulerBox()) > 20); // the text
}

void TestSignalGraphicRuler::timeReadout_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<QString>("text");
    QTest::newRow("2 px either way: nothing") << 2 << -2 << QString();
    QTest::newRow("3 px across: 6 samples") << 3 << 0 << "24 ms";
    QTest::newRow("100 px across: 220 samples") << 100 << 0 << "880 ms";
    QTest::newRow("100 px back") << -100 << 2 << "880 ms";
    QTest::newRow("both") << 100 << 40 << "42 uV; 880 ms";
}

void TestSignalGraphicRuler::timeReadout()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(QString, text);
    Screen96 screen;
    SignalGraphic g;
    setUp(g);
    drag(g, QPoint(300, 100), QPoint(300 + dx, 100 + dy));
    QCOMPARE(g.rulerText(), text);
    if (text.isEmpty())
        QCOMPARE(countColor(grabImage(g), rulerColour), 0);
}

void TestSignalGraphicRuler::boxPlacement_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("corner"); // which ends the box takes: x and y
    QTest::newRow("down and right") << QPoint(100, 50) << QPoint(200, 90) << "max x, max y - E";
    QTest::newRow("down and left") << QPoint(400, 50) << QPoint(300, 90) << "min x - C, max y - E";
    QTest::newRow("down and left at the edge") << QPoint(60, 50) << QPoint(10, 90) << "max x, min y";
    QTest::newRow("up and left") << QPoint(300, 200) << QPoint(200, 100) << "min x, min y - E";
    QTest::newRow("up and right") << QPoint(200, 200) << QPoint(300, 100) << "min x, min y - E";
}

void TestSignalGraphicRuler::boxPlacement()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, corner);
    Screen96 screen;
    SignalGraphic g;
    setUp(g);
    drag(g, from, to);
    const QSize box = rulerBoxSize(g.rulerText());
    const int c = box.width();
    const int e = box.height();
    const int minX = std::min(from.x(), to.x());
    const int maxX = std::max(from.x(), to.x());
    const int minY = std::min(from.y(), to.y());
    const int maxY = std::max(from.y(), to.y());
    QPoint expected;
    if (corner == "max x, max y - E")
        expected = QPoint(maxX, maxY - e);
    else if (corner == "min x - C, max y - E")
        expected = QPoint(minX - c, maxY - e);
    else if (corner == "max x, min y")
        expected = QPoint(maxX, minY);
    else
        expected = QPoint(minX, minY - e);
    QCOMPARE(g.rulerBox(), QRect(expected, box));
}

void TestSignalGraphicRuler::rulerLifetime()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g);
    // Moves without a held button start nothing on a live plot.
    g.rulerTimer()->cancel();
    mouse(g, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
    QVERIFY(!g.rulerTimer()->isPending());

    drag(g, QPoint(100, 50), QPoint(200, 50));
    mouse(g, QEvent::MouseButtonRelease, QPoint(200, 50), Qt::NoButton);
    // After release the picture stays until the next ruler update.
    QVERIFY(countColor(grabImage(g), rulerColour) > 0);
    g.updateRuler();
    QVERIFY(g.rulerText().isEmpty());
    QCOMPARE(countColor(grabImage(g), rulerColour), 0);

    // Offline plots follow every move (their views track the mouse).
    g.setOfflineMode(true);
    g.setMouseTracking(true);
    mouse(g, QEvent::MouseMove, QPoint(20, 20), Qt::NoButton);
    QVERIFY(g.rulerTimer()->isPending());
}

void TestSignalGraphicRuler::wheelSignal()
{
    SignalGraphic g;
    place(g, 300, 200);
    QSignalSpy spy(&g, &SignalGraphic::onWheelEvent);
    QWheelEvent event(QPointF(10, 10), QPointF(g.mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(30, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&g, &event);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), -90);
    QCOMPARE(spy.first().at(1).toBool(), false);
    QCOMPARE(spy.first().at(2).toBool(), false);
}

void TestSignalGraphicRuler::valueDisplay()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g);
    g.showValueForChannel("B");
    g.showValueForChannel("B");
    g.showValueForChannel("nothing");
    g.appendData({{1, 1}, {10, 20, 33}});
    g.updateRuler();
    const int y = int(g.rowBaselines().at(1));
    QFont font;
    font.setPixelSize(32);
    font.setBold(true);
    const QImage image = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The mean of the samples not yet drawn, in black at the row's baseline.
    QVERIFY(showsText(image, "21 uV", 32, QPoint(2, y + QFontMetrics(font).ascent()), Qt::black, true));
    // New channels forget the list.
    g.setChannels(QStringList{"A", "B"});
    g.updateRuler();
    QCOMPARE(countColor(grabImage(g), Qt::black), 0);
}

void TestSignalGraphicRuler::annotationsAtTheSweep()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 800, 300);
    g.appendData(constantBlock(2, 1000, 0));
    g.grab();
    const double x = g.sweepPosition();
    g.addAnnotation("Stimulus", -1);
    g.addAnnotation("Eyes closed", -1);
    const QList<QRect> labels = g.placedAnnotationLabels();
    QCOMPARE(labels.size(), 2);
    const QFontMetrics metrics{QFont()};
    const int f = metrics.height();
    QCOMPARE(labels.at(0), QRect(QPoint(int(x - metrics.horizontalAdvance("Stimulus") - 4), 5),
                                 QSize(metrics.horizontalAdvance("Stimulus"), f)));
    QCOMPARE(labels.at(1).top(), 5 + f); // stacked below the first
    const QImage image = grabImage(g);
    QVERIFY(columnHasColor(image, int(x - 2), annotationColour, 100, 290));
    // Many at one place (200 a second come to the same pixel): the stack ends at the bottom of the plot.
    for (int i = 0; i < 2000; ++i)
        g.addAnnotation("Mark", -1);
    const QList<QRect> stacked = g.placedAnnotationLabels();
    QCOMPARE(stacked.size(), (300 - 5 + f - 1) / f);
    QVERIFY(stacked.last().top() < 300);

    // A wrap of the sweep forgets the placed labels; the next one starts at the top again.
    g.appendData(constantBlock(2, 1000, 0));
    g.grab();
    QVERIFY(g.placedAnnotationLabels().isEmpty());
    g.addOnlineAnnotation("Again");
    QCOMPARE(g.placedAnnotationLabels().first().top(), 5);

    // Under a header laid over the plot's top the first row starts lower, and the stack below it.
    g.setLabelTop(34);
    g.addAnnotation("Stimulus", -1);
    g.addAnnotation("Eyes closed", -1);
    QCOMPARE(g.placedAnnotationLabels().size(), 3);
    QCOMPARE(g.placedAnnotationLabels().at(1).top(), 34);
    QCOMPARE(g.placedAnnotationLabels().at(2).top(), 34 + f);
}

// Two labels in one row never touch: "Eyes closed" and "Sync2.5" a label's width apart must not read as one word.
void TestSignalGraphicRuler::labelsSideBySideKeepAGap()
{
    Screen96 screen;
    for (int ms = 0; ms <= 1500; ms += 20) {
        SignalGraphic g;
        setUp(g, 800, 300);
        g.grab();
        g.addAnnotation("Eyes closed", 1000);
        g.addAnnotation("Sync2.5", 1000 + ms);
        const QList<QRect> labels = g.placedAnnotationLabels();
        QCOMPARE(labels.size(), 2);
        if (labels.at(0).top() == labels.at(1).top()) {
            const QRect& left = labels.at(0).left() < labels.at(1).left() ? labels.at(0) : labels.at(1);
            const QRect& right = labels.at(0).left() < labels.at(1).left() ? labels.at(1) : labels.at(0);
            QVERIFY2(right.left() - left.right() > 3, qPrintable(QString::number(ms)));
        }
    }
}

// On the dark theme's ground the labels are lifted until they read as text; on white they keep their colour.
void TestSignalGraphicRuler::annotationsReadOnADarkGround()
{
    Screen96 screen;
    for (const QColor ground : {QColor(Qt::white), QColor("#222")}) {
        SignalGraphic g;
        setUp(g, 800, 300);
        g.setColorValue(SignalGraphic::Background, ground);
        g.appendData(constantBlock(2, 1000, 0));
        g.grab();
        const int x = int(g.sweepPosition() - 2);
        g.addAnnotation("Stimulus", -1);
        const QColor line = pixel(grabImage(g), x, 200);
        if (ground == Qt::white)
            QCOMPARE(line, annotationColour);
        else
            QVERIFY2(StyleHelper::ContrastRatio(line, ground) >= 4.5, qPrintable(line.name()));
    }
}

// Just after the sweep wrapped a label has no room left of its line: it stands whole right of it, below the
// channel name there, and keeps its text while the sweep passes under it.
void TestSignalGraphicRuler::labelsJustAfterTheWrapStayWhole()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 800, 300);
    double last = 0;
    for (int i = 0; i < 2000 && g.sweepPosition() >= last; ++i) {
        last = g.sweepPosition();
        g.appendData(constantBlock(2, 2, 0));
        g.grab();
    }
    const double x = g.sweepPosition();
    QVERIFY2(x < last && x < 8, qPrintable(QString::number(x)));
    const QRect name = g.headerBoxes().first();
    g.setLabelTop(name.top());
    g.addAnnotation("Stimulus", -1);
    const QRect label = g.placedAnnotationLabels().last();
    QVERIFY2(label.left() >= int(x) - 2, qPrintable(QString::number(label.left())));
    QVERIFY(!label.intersects(name));
    QVERIFY(label.top() >= name.top());
    for (int i = 0; i < 200 && g.sweepPosition() < label.right() + 40; ++i) {
        g.appendData(constantBlock(2, 10, 0));
        g.grab();
    }
    QVERIFY(g.sweepPosition() > label.right() + 20);
    const QString erased = differsFromTextAlone(grabImage(g), label, "Stimulus");
    QVERIFY2(erased.isEmpty(), qPrintable(erased));
}

// A label at the sweep stands on a plate of the ground, left of its line over the traces drawn before it, or
// right of it just after the wrap over those the sweep draws under it: no trace runs through the letters.
void TestSignalGraphicRuler::liveLabelsStandOnAPlate()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 800, 300);
    g.setDrawingStyle(SignalGraphicChannel::FilledBars);
    // bars from the first row's baseline up to the plot's top, under every label
    g.appendData(constantBlock(2, 1000, 5000));
    g.grab();
    g.addAnnotation("Stimulus", -1);
    const QRect left = g.placedAnnotationLabels().last();
    QVERIFY(pixel(grabImage(g), left.left() - 4, left.center().y()) != Qt::white); // the bars reach it
    QString fault = differsFromTextAlone(grabImage(g), left, "Stimulus");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    double last = g.sweepPosition();
    for (int i = 0; i < 2000 && g.sweepPosition() >= last; ++i) {
        last = g.sweepPosition();
        g.appendData(constantBlock(2, 2, 5000));
        g.grab();
    }
    QVERIFY(g.sweepPosition() < 8);
    g.addAnnotation("Eyes closed", -1);
    const QRect ahead = g.placedAnnotationLabels().last();
    QVERIFY(ahead.left() >= int(g.sweepPosition()) - 2);
    for (int i = 0; i < 200 && g.sweepPosition() < ahead.right() + 40; ++i) {
        g.appendData(constantBlock(2, 10, 5000));
        g.grab();
    }
    QVERIFY(pixel(grabImage(g), ahead.right() + 4, ahead.center().y()) != Qt::white);
    fault = differsFromTextAlone(grabImage(g), ahead, "Eyes closed");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The sweep coming back to a label of its last pass takes the whole label at once, not letter by letter: no
// tail of it is left to read on its own, while its line still stands ahead of the sweep.
void TestSignalGraphicRuler::aLabelTheSweepComesBackToGoesWhole()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 800, 300);
    g.appendData(constantBlock(2, 1000, 0));
    g.grab();
    g.addAnnotation("Face cross", -1);
    const QRect label = g.placedAnnotationLabels().last();
    const int line = int(g.sweepPosition() - 2);
    double last = g.sweepPosition();
    bool wrapped = false;
    for (int i = 0; i < 4000 && !(wrapped && g.sweepPosition() > label.left() + label.width() / 3); ++i) {
        last = g.sweepPosition();
        g.appendData(constantBlock(2, 2, 0));
        g.grab();
        wrapped = wrapped || g.sweepPosition() < last;
    }
    QVERIFY(wrapped);
    const int sweep = int(g.sweepPosition());
    QVERIFY(sweep < label.right() - 10);
    const QImage image = grabImage(g);
    const QRect ahead(QPoint(sweep + 4, label.top()), label.bottomRight());
    // the label's ink is reddish, the grid grey, the ground white
    int ink = 0;
    for (int y = ahead.top(); y <= ahead.bottom(); ++y)
        for (int x = ahead.left(); x <= ahead.right(); ++x)
            ink += pixel(image, x, y).red() - pixel(image, x, y).blue() > 40;
    QCOMPARE(ink, 0);
    QVERIFY(columnHasColor(image, line, annotationColour, 100, 290));
}

void TestSignalGraphicRuler::timeStampedAnnotations()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 600, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setOfflineMode(true);
    g.setChannels(QStringList{"A"});
    g.resize(600, 301); // visible seconds 5.2917: the window ends at 5291 ms
    const double pxPerMs = 30 * 0.1 * (96 / 2.54) / 1000;
    g.addAnnotationsOffline({{1000, "one"}, {5291, "end"}, {5292, "past"}});
    g.setData({QList<float>(100, 0)}, 0, true);
    QImage image = grabImage(g);
    auto lineAt = [&](double ms) {
        const int x = int(ms * pxPerMs - 2);
        return columnHasColor(image, x, annotationColour, 60, 290) ||
               columnHasColor(image, x - 1, annotationColour, 60, 290);
    };
    QVERIFY(lineAt(1000));
    QVERIFY(lineAt(5291));
    QCOMPARE(countColor(image, annotationColour, QRect(598, 60, 2, 230)), 0); // 5292 would be at 598

    // From second 2 on, the annotation at 1 s lies before the window.
    g.setData({QList<float>(100, 0)}, 2, true);
    image = grabImage(g);
    QCOMPARE(countColor(image, annotationColour, QRect(0, 60, 600, 230)) > 0, true); // 5291 → x 372
    QVERIFY(columnHasColor(image, int((5291 - 2000) * pxPerMs - 2), annotationColour, 60, 290) ||
            columnHasColor(image, int((5291 - 2000) * pxPerMs - 3), annotationColour, 60, 290));
    QCOMPARE(countColor(image, annotationColour, QRect(0, 60, 20, 230)), 0);
}

void TestSignalGraphicRuler::timedLabelsStayInTheTopBand_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("height");
    QTest::newRow("19 channels of a clinical EEG") << 19 << 700;
    QTest::newRow("64 channels on a 1080 px screen") << 64 << 980;
    QTest::newRow("3 channels") << 3 << 400;
}

// The labels of a window, two of them at the start of the record (the reader keys a second one of the same
// onset 1 ms later), stay in the band at the top: whole, clear of the channel names and of the seconds at
// the bottom, the second one a line below the first, none over a trace further down.
void TestSignalGraphicRuler::timedLabelsStayInTheTopBand()
{
    QFETCH(int, channels);
    QFETCH(int, height);
    Screen96 screen;
    SignalGraphic g;
    place(g, 900, height);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setOfflineMode(true);
    g.setChannelDrawingBase(SignalGraphic::Rows);
    g.setChannels(names(channels, "EEG "));
    g.setLabelTop(24);
    g.addAnnotationsOffline({{0, "Recording start"}, {1, "Eyes open"}, {2500, "Blink"}});
    g.setData(constantBlock(channels, 1000, 0), 0, true);
    const QImage image = grabImage(g);
    const QList<QRect> labels = g.timedAnnotationLabels();
    QCOMPARE(labels.size(), 3);
    const int line = QFontMetrics(g.font()).height();
    QCOMPARE(labels.at(1).top(), labels.at(0).top() + line);
    for (const QRect& label : labels) {
        QVERIFY2(label.top() >= 24 && label.bottom() < 24 + 3 * line,
                 qPrintable(QString("a label from %1 to %2").arg(label.top()).arg(label.bottom())));
        for (const QRect& name : g.headerBoxes())
            QVERIFY(!label.intersects(name));
        for (const QRect& second : g.timeLabelBoxes())
            QVERIFY(!label.intersects(second));
        int ink = 0; // the text is smoothed: its pixels lie between the colour and the ground
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                ink += image.pixelColor(x, y).red() - image.pixelColor(x, y).green() > 80;
        QVERIFY2(ink > 10, qPrintable(QString::number(ink)));
    }
}

void TestSignalGraphicRuler::marksAtTheEdgesAreSeen_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("leftOfLine");
    QTest::newRow("at 0 s") << false << 0 << "Recording start" << false;
    QTest::newRow("10 ms in") << false << 10 << "Eyes open" << false;
    QTest::newRow("mid-window") << false << 2500 << "Blink" << false;
    QTest::newRow("near the right edge") << false << 5000 << "Photic 10 Hz" << true;
    QTest::newRow("at the window's end") << false << 5291 << "Photic 10 Hz" << true;
    QTest::newRow("live, at the sweep's start") << true << -1 << "Stimulus" << false;
}

// Every annotation's line is seen, and its label stands whole beside it: right of it as a rule, left of it where
// the plot's right edge would cut it.
void TestSignalGraphicRuler::marksAtTheEdgesAreSeen()
{
    QFETCH(bool, live);
    QFETCH(int, ms);
    QFETCH(QString, text);
    QFETCH(bool, leftOfLine);
    Screen96 screen;
    SignalGraphic g;
    place(g, 600, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setOfflineMode(!live);
    g.setChannels(QStringList{"A"});
    g.resize(600, 301); // visible seconds 5.2917: the window ends at 5291 ms
    QRect label;
    if (live) {
        g.grab();
        g.addAnnotation(text, ms);
        label = g.placedAnnotationLabels().value(0);
    } else {
        g.addAnnotationsOffline({{ms, text}});
        g.setData({QList<float>(100, 0)}, 0, true);
        g.grab();
        label = g.timedAnnotationLabels().value(0);
    }
    const QImage image = grabImage(g);
    // The moment's x, 30 mm/s at 96 dpi; its line stands up to 3 px left of it, inside the plot.
    const double x = live ? 0 : ms * 30 * 0.1 * (96 / 2.54) / 1000;
    QList<int> lineColumns;
    for (int c = std::max(0, int(x) - 3); c <= std::min(int(x), image.width() - 1); ++c)
        if (columnHasColor(image, c, annotationColour, label.bottom() + 2, 140))
            lineColumns << c;
    QVERIFY2(!lineColumns.isEmpty(), "no line");

    QVERIFY2(image.rect().contains(label), qPrintable(QString("label from %1 to %2").arg(label.left()).arg(label.right())));
    QCOMPARE(label.width(), QFontMetrics(g.font()).horizontalAdvance(text));
    if (leftOfLine)
        QVERIFY(label.right() + 1 < lineColumns.first());
    else
        QVERIFY(label.left() - 1 > lineColumns.last());
    int ink = 0; // smoothed text: its pixels lie between the colour and the ground
    for (int yy = label.top(); yy <= label.bottom(); ++yy)
        for (int xx = label.left(); xx <= label.right(); ++xx)
            ink += image.pixelColor(xx, yy).red() - image.pixelColor(xx, yy).green() > 80;
    QVERIFY2(ink > 10, qPrintable(QString::number(ink)));
    // Nothing past the label's own box: the text is not cut by the plate of another or the widget's edge.
    const QRect right(label.right() + 2, label.top(), 3, label.height());
    if (!leftOfLine && right.right() < image.width())
        QCOMPARE(countColor(image, annotationColour, right), 0);
}

void TestSignalGraphicRuler::offlineCursorIsSeen()
{
    Screen96 screen;
    for (bool transparent : {false, true}) {
        SignalGraphic g;
        place(g, 600, 300);
        g.setSecondsInMM(30);
        g.setFrequency(250);
        g.setOfflineMode(true);
        g.setTransparentMode(transparent);
        g.setChannels(QStringList{"A"});
        g.setData({QList<float>(500, 0)}, 0, true);
        QCOMPARE(countColor(grabImage(g), cursorColour), 0);

        g.setCursorPosition(-3);
        QCOMPARE(g.cursorPositionSeconds(), 0.0);
        g.setCursorPosition(2.0);
        QCOMPARE(g.cursorPositionSeconds(), 2.0);
        // 2 s at 113.4 px per second.
        const QImage image = grabImage(g);
        QVERIFY2(columnHasColor(image, 226, cursorColour, 50, 250), transparent ? "transparent" : "opaque");
        QCOMPARE(countColor(image, cursorColour, QRect(230, 0, 370, 300)), 0);
        // The headers stay where they were.
        QCOMPARE(pixel(image, 5, int(g.rowBaselines().at(0)) - 1), QColor("#333333"));
    }
}

void TestSignalGraphicRuler::pauseShowsTheSnapshot()
{
    Screen96 screen;
    SignalGraphic g;
    setUp(g, 600, 300);
    g.appendData(constantBlock(2, 200, 0));
    const QImage before = grabImage(g);
    g.pause(true);
    g.appendData(constantBlock(2, 200, 0));
    QCOMPARE(grabImage(g), before);
    QCOMPARE(g.bufferedSamples(0), 0); // the sweep went on underneath
    g.resize(601, 300);
    QVERIFY(!g.isPaused());
}

QTEST_MAIN(TestSignalGraphicRuler)
#include "tst_signalgraphicruler.moc"
