// The view-mode buttons: order, corners, the check that follows the setting, and theme colours.

#include "pipelineui/viewtestmain.h"

#include "pipeline/ui/pagegridviewmodewidget.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>

namespace {

using GV = AbstractGridSettings;

// Reads the buttons from the layout, so the tests see the order on screen and not the key order of
// the widget's map. An item that holds no button stays in the list as a null pointer, so a stray
// spacer would change the count. Without a layout the list is empty.
QList<QPushButton*> laidOut(PageGridViewModeWidget& widget)
{
    QList<QPushButton*> buttons;
    QLayout* layout = widget.layout();
    for (int i = 0; layout && i < layout->count(); ++i)
        buttons << qobject_cast<QPushButton*>(layout->itemAt(i)->widget());
    return buttons;
}

// The colour of the most saturated pixel of the icon, as the button would paint it.
QColor accent(QPushButton* button)
{
    const QImage image = button->icon().pixmap(24, 24).toImage();
    QColor best;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The first opaque pixel is taken whatever its saturation, and later ones must be
            // strictly more saturated. An icon without an opaque pixel gives an invalid colour,
            // which the caller has to check.
            if (c.alpha() > 200 && (!best.isValid() || c.hsvSaturation() > best.hsvSaturation()))
                best = c;
        }
    return best;
}

// Edge smoothing shifts a channel by a few steps.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

} // namespace

class TestViewModeSwitch : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowTheModeOrderWhateverTheGivenOrder()
    {
        // The braces matter: with QString() in their place this line would declare a function
        // instead of an object.
        AbstractGridSettings settings(QString{});
        // The modes are given out of order on purpose: the row must still read single device, all
        // devices, visual layout.
        PageGridViewModeWidget widget(&settings, {GV::AllDevicesSignals, GV::SingleDeviceSignal, GV::VisualLayout});
        const QList<QPushButton*> buttons = laidOut(widget);
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons.at(0), widget.buttons().value(GV::SingleDeviceSignal));
        QCOMPARE(buttons.at(1), widget.buttons().value(GV::AllDevicesSignals));
        QCOMPARE(buttons.at(0)->toolTip(), QString("View single device"));
        QCOMPARE(buttons.at(2)->toolTip(), QString("View visual layout"));
        QVERIFY(buttons.at(0)->styleSheet().contains("border-top-left-radius: 4px"));
        QCOMPARE(buttons.at(1)->styleSheet(), QString("QPushButton { border-radius: 0; }"));
        QVERIFY(buttons.at(2)->styleSheet().contains("border-top-right-radius: 4px"));
        for (QPushButton* button : buttons) {
            QCOMPARE(button->size(), QSize(36, 36));
            QVERIFY(button->isCheckable());
        }
        QCOMPARE(widget.layout()->spacing(), 0);
    }

    void aSingleModeRoundsOnlyItsLeftCorners()
    {
        AbstractGridSettings settings(QString{});
        PageGridViewModeWidget widget(&settings, {GV::Coherency});
        const QList<QPushButton*> buttons = laidOut(widget);
        QCOMPARE(buttons.size(), 1);
        QVERIFY(buttons.at(0)->styleSheet().contains("border-top-left-radius"));
        QVERIFY(!buttons.at(0)->styleSheet().contains("right-radius"));
        QCOMPARE(buttons.at(0)->toolTip(), QString("View coherency"));
    }

    void theCheckFollowsTheSettingFromAnywhere()
    {
        AbstractGridSettings settings(QString{});
        PageGridViewModeWidget widget(&settings, {GV::SingleDeviceSignal, GV::AllDevicesSignals, GV::VisualLayout});
        auto buttons = widget.buttons();
        // Nothing has been clicked or set yet, so this is the mode that new settings start with.
        QVERIFY(buttons.value(GV::AllDevicesSignals)->isChecked());
        QVERIFY(!buttons.value(GV::SingleDeviceSignal)->isChecked());

        buttons.value(GV::VisualLayout)->click();
        QCOMPARE(settings.getViewMode(), GV::VisualLayout);
        QVERIFY(buttons.value(GV::VisualLayout)->isChecked());
        QVERIFY(!buttons.value(GV::AllDevicesSignals)->isChecked());

        // clicking the checked button keeps it checked
        buttons.value(GV::VisualLayout)->click();
        // A click toggles a checkable button, so without a countermeasure this second click would
        // leave the row with nothing checked.
        QVERIFY(buttons.value(GV::VisualLayout)->isChecked());

        settings.setViewMode(GV::SingleDeviceSignal);
        QVERIFY(buttons.value(GV::SingleDeviceSignal)->isChecked());
        QVERIFY(!buttons.value(GV::VisualLayout)->isChecked());

        // This mode has no button in the row, so the old check must go and none replaces it. An
        // exclusive button group would refuse to uncheck its last button.
        settings.setViewMode(GV::Coherency);
        for (QPushButton* button : buttons)
            QVERIFY(!button->isChecked());
    }

    void withoutSettingsTheRowStaysEmpty()
    {
        PageGridViewModeWidget widget(nullptr, {GV::SingleDeviceSignal});
        QVERIFY(widget.buttons().isEmpty());
        QVERIFY(!widget.layout());
    }

    void aThemeChangeRecoloursTheLinkParts()
    {
        AbstractGridSettings settings(QString{});
        PageGridViewModeWidget widget(&settings, {GV::SingleDeviceSignal});
        QPushButton* button = widget.buttons().first();
        const QColor light = accent(button);
        StyleHelper::Instance()->selectTheme("dark");
        const QColor dark = accent(button);
        // The light theme returns before the first check, because a failing QVERIFY leaves the
        // function at once and would keep the dark theme selected. It also lets the icon be read a
        // third time, to show that the change works in both directions.
        StyleHelper::Instance()->selectTheme("light");
        QVERIFY(light.isValid());
        QVERIFY2(near(light, QColor(StyleHelper::ThemeValue("--n-link-text", "#159"))), qPrintable(light.name()));
        QVERIFY(near(accent(button), light));
        QVERIFY(!near(dark, light));
    }
};

// The macro's main selects the light theme before the tests run; the colour test takes its first
// reading on that basis.
SIGMORA_VIEW_TEST_MAIN(TestViewModeSwitch)
#include "tst_viewmodeswitch.moc"
