/*
 * Drives the colour editor and the two-box number editor against live settings, in both
 * directions: an edit in the widget must reach the property and the file, and a change made
 * elsewhere must reach the widget. Each test creates its own EditorFixture, asks it for a
 * property's description by name and builds a view on that. Values written by a widget are
 * compared straight away, while refreshes coming from the settings are mostly waited for because
 * they arrive through the event loop. The default button is checked when the value differs from
 * the default.
 */
#include "editorfixture.h"

#include "settings/ui/colorpropertyview.h"
#include "settings/ui/dualdoublespinbox.h"

#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestColorPair : public QObject
{
    Q_OBJECT
private slots:
    void colorNameAndSwatch();
    void colorDialogWritesAndOffersAlpha();
    void checkerboardShowsThroughTransparentColor();
    void rangeBoxes();
    void rangeFromElsewhereKeepsUpperMinimum();
    void integerPointTruncates();
    void realPointAndSize();
};

void TestColorPair::colorNameAndSwatch()
{
    EditorFixture f;
    ColorPropertyView view(f.description("Line"));
    auto* swatch = qobject_cast<QPushButton*>(view.getEditor());
    QVERIFY(swatch);
    QCOMPARE(swatch->size(), QSize(20, 20));
    QCOMPARE(view.nameLabel()->text(), QString("#0000FF"));
    // The label shows the name in upper case, while the style sheet and the file use lower case.
    // An opaque colour is written without its alpha part.
    QCOMPARE(swatch->styleSheet(), QString("border: 1px solid #000000; background-color:#0000ff;"));
    QVERIFY(!view.defaultButton()->isChecked()); // "Qt::blue" is the default

    // An alpha of 128 is 0x80 and is put first, so the name grows from seven to nine characters.
    f.settings->setLine(QColor(255, 0, 0, 128));
    QTRY_COMPARE(view.nameLabel()->text(), QString("#80FF0000"));
    QCOMPARE(view.nameLabel()->text().size(), 9);
    QVERIFY(view.defaultButton()->isChecked());
    QCOMPARE(f.onDisk("Line"), QString("#80ff0000"));
}

void TestColorPair::colorDialogWritesAndOffersAlpha()
{
    EditorFixture f;
    ColorPropertyView tint(f.description("Tint"));
    tint.show();
    QTest::mouseClick(tint.getEditor(), Qt::LeftButton);
    QColorDialog* dialog = tint.dialog();
    QVERIFY(dialog && dialog->isVisible());
    // A modal dialog would block the second click on the editor further down.
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->testOption(QColorDialog::ShowAlphaChannel));
    QCOMPARE(dialog->currentColor(), QColor("#ff0000"));
    // In hex 10, 20, 30 and 40 are 0a, 14, 1e and 28; with alpha first this gives #280a141e.
    dialog->setCurrentColor(QColor(10, 20, 30, 40));
    dialog->accept();
    QCOMPARE(f.settings->getTint(), QColor(10, 20, 30, 40));
    QCOMPARE(f.onDisk("Tint"), QString("#280a141e"));
    QCOMPARE(tint.nameLabel()->text(), QString("#280A141E")); // at once, not a turn later

    // Each click opens a further dialog; without "Alpha" there is no alpha channel.
    ColorPropertyView line(f.description("Line"));
    line.show();
    QTest::mouseClick(line.getEditor(), Qt::LeftButton);
    QColorDialog* first = line.dialog();
    QTest::mouseClick(line.getEditor(), Qt::LeftButton);
    // The accessor returns the newest dialog, while the earlier one stays open, so each has to be
    // rejected separately.
    QVERIFY(line.dialog() != first);
    QVERIFY(first->isVisible());
    QVERIFY(!line.dialog()->testOption(QColorDialog::ShowAlphaChannel));
    line.dialog()->reject();
    first->reject();
    // Rejecting both dialogs leaves the property at its starting colour.
    QCOMPARE(f.settings->getLine(), QColor(Qt::blue));
}

void TestColorPair::checkerboardShowsThroughTransparentColor()
{
    EditorFixture f;
    f.settings->setLine(QColor(0, 0, 0, 0));
    ColorPropertyView view(f.description("Line"));
    view.resize(120, 24);
    view.show();
    // The grab below needs a window that has been laid out, otherwise the swatch geometry would
    // not be final.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.grab().toImage();
    const QRect swatch = view.getEditor()->geometry();
    // Inside the border: the grey top-left quarter and the white top-right quarter show through.
    const QColor topLeft = image.pixelColor(swatch.left() + 4, swatch.top() + 4);
    // The swatch is 20 pixels wide and right() is its last column, so the two samples lie at
    // columns 4 and 15, one in each half and clear of the border.
    const QColor topRight = image.pixelColor(swatch.right() - 4, swatch.top() + 4);
    QCOMPARE(topLeft, QColor(0xCC, 0xCC, 0xCC));
    QCOMPARE(topRight, QColor(Qt::white));

    f.settings->setLine(QColor(0, 128, 0));
    QTRY_COMPARE(view.nameLabel()->text(), QString("#008000"));
    const QImage opaque = view.grab().toImage();
    // An opaque colour must cover the checkerboard at the same spot that was grey before.
    QCOMPARE(opaque.pixelColor(swatch.left() + 4, swatch.top() + 4), QColor(0, 128, 0));
}

void TestColorPair::rangeBoxes()
{
    EditorFixture f;
    DualDoubleSpinBox view(f.description("Band"), DualDoubleSpinBox::DualMode_Range);
    view.show();
    QDoubleSpinBox* low = view.firstBox();
    QDoubleSpinBox* high = view.secondBox();
    QCOMPARE(low->decimals(), 3);
    QCOMPARE(high->decimals(), 3);
    QCOMPARE(low->value(), 0.32);
    QCOMPARE(high->value(), 0.9);
    // The lower value serves as the upper box's minimum, which is what keeps the range in order.
    QCOMPARE(high->minimum(), 0.32);
    QVERIFY(!view.defaultButton()->isChecked());

    // The separator and the suffix sit between and after the boxes.
    QStringList texts;
    for (QLabel* label : view.getEditor()->findChildren<QLabel*>())
        texts << label->text();
    QCOMPARE(texts, QStringList({QString(QChar(0x2014)), " Hz"}));

    // The upper end cannot go below the lower one.
    high->setValue(0.1);
    QCOMPARE(high->value(), 0.32);
    QCOMPARE(f.settings->getBand(), QPointF(0.32, 0.32));

    // Raising the lower end lifts the upper one and stores a valid range.
    high->setValue(0.9);
    // Raising the lower end to 0.95 moves the upper box's minimum along, and its 0.9 is pushed up
    // to 0.95. Both ends must be stored together.
    low->setValue(0.95);
    QCOMPARE(high->value(), 0.95);
    QCOMPARE(f.settings->getBand(), QPointF(0.95, 0.95));
    QCOMPARE(f.onDisk("Band"), QString("0.95;0.95"));
    QTRY_VERIFY(view.defaultButton()->isChecked());
}

void TestColorPair::rangeFromElsewhereKeepsUpperMinimum()
{
    EditorFixture f;
    DualDoubleSpinBox view(f.description("Band"), DualDoubleSpinBox::DualMode_Range);
    QSignalSpy saved(f.settings.get(), &OTSettings::saved);
    // A value from outside does not move the upper box's minimum, which is still 0.32. The box
    // therefore shows 0.32 for an upper end of 0.2, while the settings keep 0.2. The single save
    // counted is the one made by this setter.
    f.settings->setBand(QPointF(0.1, 0.2));
    QTRY_COMPARE(view.firstBox()->value(), 0.1);
    QCOMPARE(view.secondBox()->value(), 0.32); // its minimum from the last edit
    QCOMPARE(saved.count(), 1);               // taking the value in wrote nothing back
    QCOMPARE(f.settings->getBand(), QPointF(0.1, 0.2));
}

void TestColorPair::integerPointTruncates()
{
    EditorFixture f;
    DualDoubleSpinBox view(f.description("Corner"), DualDoubleSpinBox::DualMode_Point);
    QStringList texts;
    for (QLabel* label : view.getEditor()->findChildren<QLabel*>())
        texts << label->text();
    QCOMPARE(texts, QStringList({";"}));
    // Fractions are cut off towards zero: 2.7 becomes 2 and -2.7 becomes -2, where rounding would
    // give 3 and -3.
    view.firstBox()->setValue(2.7);
    view.secondBox()->setValue(-2.7);
    QCOMPARE(f.settings->getCorner(), QPoint(2, -2));
    QCOMPARE(f.onDisk("Corner"), QString("2;-2"));
    QTRY_VERIFY(view.defaultButton()->isChecked());
}

void TestColorPair::realPointAndSize()
{
    EditorFixture f;
    DualDoubleSpinBox point(f.description("Offset"), DualDoubleSpinBox::DualMode_PointF);
    QCOMPARE(point.firstBox()->value(), 0.5);
    QCOMPARE(point.secondBox()->value(), -1.0);
    QVERIFY(!point.defaultButton()->isChecked());
    point.show();
    point.secondBox()->setFocus();
    // The selection makes the typed text replace the old -1 instead of being inserted into it. The
    // value is stored while typing, without Return or a change of focus.
    point.secondBox()->selectAll();
    QTest::keyClicks(point.secondBox(), "1.25");
    QCOMPARE(f.settings->getOffset(), QPointF(0.5, 1.25));
    QCOMPARE(f.onDisk("Offset"), QString("0.5;1.25"));

    DualDoubleSpinBox size(f.description("Frame"), DualDoubleSpinBox::DualMode_Size);
    QCOMPARE(size.firstBox()->value(), 640.0);
    QCOMPARE(size.secondBox()->value(), 480.0);
    // The size is truncated like the integer point, so 800.9 is stored as 800, and the untouched
    // height is written along with it.
    size.firstBox()->setValue(800.9);
    QCOMPARE(f.settings->getFrame(), QSize(800, 480));
    QCOMPARE(f.onDisk("Frame"), QString("800;480"));

    // After this the view has no boxes but still exists. The change and the short wait let a
    // pending notification reach it, and the test passes if that does no harm.
    size.nullifyEditor();
    QVERIFY(!size.firstBox() && !size.secondBox());
    f.settings->setFrame(QSize(1, 1));
    QTest::qWait(10);
}

QTEST_MAIN(TestColorPair)
#include "tst_colorpair.moc"
#include "moc_editorsettings.cpp"
