/*
 * Exercises the scale editors and their lock and switch buttons against a real ScaleSettings
 * object, created fresh in each test so that the defaults hold at the start. Values travel both
 * ways: a test changes the settings and reads the widgets, or clicks a button and reads the
 * settings back. The themes are the state the tests share, so they are registered once before the
 * first test, and the test that switches them must switch back. Widgets built by the static
 * factory functions have no parent here and are deleted by hand.
 */
#include "pipeline/ui/signalscalewidget.h"
#include "scalesettings.h"
#include "settings/ui/propertylistcontrol.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The scale editors are bound by key: every value they show or emit is the setting's.
class TestScaleWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both themes are registered before one is selected, because the icon test later switches
        // between them by name.
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void scalesFollowTheirKeys()
    {
        ScaleSettings settings;
        // Counted before the editors exist, so widgets that already stand open do not disturb the
        // comparison at the end.
        const qsizetype windows = QApplication::topLevelWidgets().size();
        auto editors = std::make_unique<SignalScaleWidget>(&settings, "VisualXSeconds", "VisualYScale");
        SignalScaleWidget& widget = *editors;
        QVERIFY(widget.xEditor() && widget.yEditor());
        QCOMPARE(widget.xscale(), 30.0f);
        QCOMPARE(widget.yscale(), 10.0f);
        // The spies are attached after construction, so they count only what the three setValue
        // calls below cause. ShowAccData belongs to neither scale, hence exactly one signal each.
        // No event loop runs in between, so the signals must arrive within setValue itself.
        QSignalSpy x(&widget, &SignalScaleWidget::xscaleChanged);
        QSignalSpy y(&widget, &SignalScaleWidget::yscaleChanged);
        settings.setValue("VisualYScale", 50.0);
        settings.setValue("VisualXSeconds", 25.0);
        settings.setValue("ShowAccData", false);
        QCOMPARE(y.count(), 1);
        QCOMPARE(y.first().first().toFloat(), 50.0f);
        QCOMPARE(x.count(), 1);
        QCOMPARE(x.first().first().toFloat(), 25.0f);
        // nothing of the editors outlives them: the labels their icons stand in for are gone with them
        editors.reset();
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    // Shown, the scales leave the focus where it was: the keys a user presses on a page are not theirs.
    void scalesTakeNoFocusAsTheyShow()
    {
        ScaleSettings settings;
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* other = new QPushButton(QStringLiteral("page"), &window);
        layout->addWidget(other);
        // The window is not shown yet, but Qt already remembers this button as its focus widget.
        // The scales are added afterwards, so an editor that grabbed the focus while being built
        // or shown would replace it.
        other->setFocus();
        auto* scales = new SignalScaleWidget(&settings, "VisualXSeconds", "VisualYScale", &window);
        layout->addWidget(scales);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Delivers whatever was queued during showing, so that a delayed focus request would also
        // be noticed.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(window.focusWidget(), other);
        const double before = settings.getValue("VisualYScale").toDouble();
        QTest::keyClick(&window, Qt::Key_Up);
        QCOMPARE(settings.getValue("VisualYScale").toDouble(), before);
    }

    void missingKeysAndSettingsGiveOne()
    {
        ScaleSettings settings;
        // An empty key gives no editor at all, and asking to show it later must not create one. A
        // key the settings do not know still yields a usable scale of 1.
        SignalScaleWidget unknown(&settings, "", "NoSuchScale");
        QCOMPARE(unknown.yscale(), 1.0f);
        QVERIFY(!unknown.xEditor());
        unknown.showXsettigns(true);
        QVERIFY(!unknown.xEditor());

        // Without settings even valid keys fall back to 1, and no layout is built.
        SignalScaleWidget empty(nullptr, "VisualXSeconds", "VisualYScale");
        QCOMPARE(empty.xscale(), 1.0f);
        QCOMPARE(empty.yscale(), 1.0f);
        QVERIFY(!empty.layout());
    }

    void lockShowsTheSharedEditorOnlyWhileLocked()
    {
        ScaleSettings settings;
        SignalScaleWidget* widget = SignalScaleWidget::withLock(&settings, "LockVerticalScale", "VisualXSeconds",
                                                                "VisualYScale");
        QPushButton* lock = widget->lock();
        QVERIFY(lock);
        auto* layout = qobject_cast<QHBoxLayout*>(widget->layout());
        QCOMPARE(layout->itemAt(0)->widget(), widget->xEditor());
        QVERIFY(layout->itemAt(1)->spacerItem());
        QCOMPARE(layout->itemAt(2)->widget(), lock);
        QCOMPARE(layout->itemAt(3)->widget(), widget->yEditor());
        QVERIFY(lock->isChecked());
        // The widget is never shown, so isVisible() would be false either way; isHidden() tells
        // whether the editor itself was hidden.
        QVERIFY(!widget->yEditor()->isHidden());

        // changed elsewhere, not through the button
        settings.setLockVerticalScale(false);
        QVERIFY(!lock->isChecked());
        QVERIFY(widget->yEditor()->isHidden());

        // Locked again first, so that the first click unlocks and the second locks. The tooltip
        // names what the next press will do, not the current state.
        settings.setLockVerticalScale(true);
        QTest::mouseClick(lock, Qt::LeftButton);
        QCOMPARE(settings.getLockVerticalScale(), false);
        QCOMPARE(lock->toolTip(), QStringLiteral("Press to lock vertical scale for all graphics"));
        QTest::mouseClick(lock, Qt::LeftButton);
        QCOMPARE(settings.getLockVerticalScale(), true);
        QCOMPARE(lock->toolTip(), QStringLiteral("Press to unlock vertical scale for all graphics (individual scale)"));
        delete widget;
    }

    void lockIconFollowsStateAndTheme()
    {
        ScaleSettings settings;
        QPushButton* button = SignalScaleWidget::lockButton(":/resources/icons/arrow-up-down-lock.svg",
                                                            ":/resources/icons/arrow-up-down-unlock.svg", &settings,
                                                            "LockVerticalScale", QSize(16, 16), QSize(24, 24), "", "");
        QCOMPARE(button->size(), QSize(24, 24));
        QVERIFY(button->isCheckable());
        const QImage light = button->icon().pixmap(16, 16).toImage();
        StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
        // The icon is asked for again after the switch: the same button must deliver other pixels
        // without being rebuilt.
        const QImage dark = button->icon().pixmap(16, 16).toImage();
        // The light theme is restored before the checks, so that a failing check, which leaves the
        // function at once, does not leave later tests in the dark theme.
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        QVERIFY(!light.isNull());
        QVERIFY(light != dark);
        QCOMPARE(brightest(dark), QColor(Qt::white).rgb());
        delete button;
    }

    void motionEditorsFollowOneSwitch()
    {
        ScaleSettings settings;
        QWidget* acc = SignalScaleWidget::accScaleWidget(&settings, "VisualAccYScale", true);
        QWidget* gyro = SignalScaleWidget::accScaleWidget(&settings, "VisualGyroYScale", false);
        // Only direct children count, so a button nested inside the editor is not mistaken for the
        // switch. The third argument of accScaleWidget decides whether there is one.
        auto* accButton = acc->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(accButton);
        QVERIFY(!accButton->isFlat());
        QVERIFY(!gyro->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly));
        auto* accEditor = acc->findChild<PropertyListControl*>();
        auto* gyroEditor = gyro->findChild<PropertyListControl*>();
        QVERIFY(accButton->isChecked());
        QVERIFY(!accEditor->isHidden() && !gyroEditor->isHidden());

        settings.setShowAccData(false);
        QVERIFY(accEditor->isHidden() && gyroEditor->isHidden());
        QVERIFY(!accButton->isChecked());
        QTest::mouseClick(accButton, Qt::LeftButton);
        QCOMPARE(settings.getShowAccData(), true);
        QVERIFY(!accEditor->isHidden() && !gyroEditor->isHidden());

        // The widgets go one at a time with a change of the setting after each: the survivor must
        // still follow, and the last change must not reach a deleted widget. That last step has no
        // check of its own; it passes by not crashing.
        delete gyro;
        settings.setShowAccData(false);
        QVERIFY(accEditor->isHidden());
        delete acc;
        settings.setShowAccData(true);
    }

private:
    // Finds the brightest fully opaque pixel. Half-transparent edge pixels are skipped because
    // their colour is blended; with no opaque pixel the result is 0.
    static QRgb brightest(const QImage& image)
    {
        QRgb best = 0;
        // Starts below the lowest possible value, so that even pure black, with value 0, is taken
        // as a first candidate.
        int bestValue = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255 && c.value() > bestValue) {
                    bestValue = c.value();
                    best = c.rgb();
                }
            }
        return best;
    }
};

QTEST_MAIN(TestScaleWidget)
#include "tst_scalewidget.moc"
#include "moc_scalesettings.cpp"
