// The live page's layout and its device views: panels and tabs kept in the settings, widgets that follow the
// devices and the recording, sub-view buttons, the single-device view, columns, shared splitters, the editor.

#include "livefakes.h"
#include "pipelineui/viewtestmain.h"

#include "devices/generatorvirtualdevice.h"
#include "dsp/ui/custommatheditor.h"
#include "live/ui/pagemultirizerid.h"
#include "live/ui/pagerizerid.h"
#include "live/ui/scrollablehbox.h"
#include "pipeline/ui/annotationswidget.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/recorderwidget.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "receivers/generatorreceiver.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The single-subject page with two tabs of its own, so the remembered tab can reach past the stimulus tab.
class TabbedPage : public PageRizeRiD
{
public:
    // The page puts these behind its two built-in tabs, so "Third" lands on index 2, where the
    // plain page has its stimuli, and "Fourth" on index 3. Each call makes new labels without a
    // parent.
    QList<TabRef> rightPanelWidgets() override
    {
        return {TabRef("Third", new QLabel("third"), QString(), "third tab"),
                TabRef("Fourth", new QLabel("fourth"), ":/icons/filmstrip.svg", "fourth tab")};
    }
};

// A page that offers no scene mode.
class SceneLessPage : public PageRizeRiD
{
public:
    // VisualLayout is missing from this list, and that alone is what makes the page skip its scene
    // view.
    QList<AbstractGridSettings::GridView> viewModes() override
    {
        return {AbstractGridSettings::SingleDeviceSignal, AbstractGridSettings::AllDevicesSignals};
    }
    // Counts the calls in place of loading a scene. The test expects the counter to stay at 0, so
    // a page that asks for a scene it does not offer is noticed.
    bool onVisualSetupLoad() override
    {
        ++sceneLoads;
        return true;
    }
    int sceneLoads = 0;
};

// Whether the icon has a pixel close to the colour, which tells the theme it was drawn for.
bool iconHasColour(const QIcon& icon, QColor colour)
{
    // The icon is rendered at a fixed 24 by 24, so the answer does not depend on the size of the
    // button or tab that carries it.
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Alpha above 200 skips the half-transparent pixels at the edges of a shape, whose
            // colour is unreliable. Each channel may be off by up to 39: for #303030, which is 48
            // per channel, values from 9 to 87 match, and for white those from 216 up. One
            // matching pixel is enough, so a negated check means that no pixel of the icon comes
            // near the colour.
            if (pixel.alpha() > 200 && qAbs(pixel.red() - colour.red()) < 40 && qAbs(pixel.green() - colour.green()) < 40
                && qAbs(pixel.blue() - colour.blue()) < 40)
                return true;
        }
    }
    return false;
}

} // namespace

// Every test builds its own page, but all of them share the model, the settings files in its
// folder and the StyleHelper singleton. Whatever a test leaves in one of these reaches the next
// one unless init() resets it. A slot whose name ends in _data supplies the rows for the test of
// the same name, which then runs once per row.
class TestLiveLayout : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;

    // Takes the files of the single and the group page, since tests here load both.
    // QFile::remove() only returns false for a file that does not exist, so a clean folder needs
    // no special case. The model has to exist, because it names the folder.
    void removePageFiles()
    {
        for (const char* file : {"PageRizeRiD.xml", "VisualPageRizeRiD.xml", "PageMultiRizeRiD.xml",
                                 "VisualPageMultiRizeRiD.xml"})
            QFile::remove(model->appFolder() + file);
    }

    // Opens the file the single-subject page uses, so a test can prepare it before a page loads or
    // read what a page wrote. The caller owns the object; the tests hold it in a unique_ptr.
    AbstractGridSettings* storedSettings() { return new AbstractGridSettings(model->appFolder() + "PageRizeRiD.xml"); }

private slots:
    // Runs once, before the first init(), which already needs the model. A registered metatype
    // lets a DeviceView pointer travel in queued signals and in the argument lists of a
    // QSignalSpy.
    void initTestCase()
    {
        qRegisterMetaType<DeviceView*>();
        model = new SigmoraModel();
        model->load(false);
    }

    // Runs before every test and again before every data row. Without the files each page begins
    // as on a first start, and with virtual devices off the tests can count views from their fake
    // devices alone. The theme is reset here too, so a test that stopped halfway in the dark theme
    // does not colour the next one.
    void init()
    {
        removePageFiles();
        model->sets()->setEnableVirtualDevices(false);
        StyleHelper::Instance()->selectTheme("light");
    }

    // The files go first, because their path is asked from the model.
    void cleanupTestCase()
    {
        removePageFiles();
        delete model;
    }

    void aFirstStartOpensBothPanelsOnTheCameraWithSignalsOnly()
    {
        PageRizeRiD page;
        page.resize(1400, 900);
        page.load();
        // This page is never shown, so isVisible() would be false for all its children. isHidden()
        // tells only whether a widget was hidden explicitly, and that can be checked without a
        // window.
        QVERIFY(!page.devicesPanel()->isHidden());
        QVERIFY(!page.toolsPanel()->isHidden());
        QCOMPARE(page.toolsPanel()->objectName(), QString("normalTabWidget"));
        QCOMPARE(page.toolsPanel()->count(), 3);
        QCOMPARE(page.toolsPanel()->tabText(0), QString("Video"));
        QCOMPARE(page.toolsPanel()->tabText(1), QString("Annotations"));
        QCOMPARE(page.toolsPanel()->tabText(2), QString("Stimuli"));
        QCOMPARE(page.toolsPanel()->currentIndex(), 0);
        QCOMPARE(page.activeSubViews(), QStringList{"Signals"});
        // The keys come sorted by name, so this checks which buttons exist and not their order in
        // the toolbar.
        QCOMPARE(page.subViewButtons().keys(), (QStringList{"Algs", "Quality", "Rhythms", "Signals", "Spectrum"}));
        for (auto it = page.subViewButtons().cbegin(); it != page.subViewButtons().cend(); ++it) {
            QVERIFY(!it.value()->isHidden());
            QCOMPARE(it.value()->isChecked(), it.key() == "Signals");
        }
        QCOMPARE(page.subViewButtons().value("Quality")->toolTip(), QString("Signal quality"));
        QCOMPARE(page.subViewButtons().value("Algs")->toolTip(), QString("Algorithms"));
        QCOMPARE(page.experimentTitle()->placeholderText(), QString("Experiment title"));
        QPushButton* left = page.devicesPanelToggle();
        QVERIFY(left);
        QVERIFY(left->isChecked());
        QCOMPARE(left->toolTip(), QString("Hide devices panel"));
        // nothing is written back that was not changed
        QCOMPARE(page.settings()->getDeviceViewModes(), QString("Signals"));
        QCOMPARE(page.settings()->getLastRightTab(), QString());
    }

    // On a wide window the signal gets most of the width; the panels keep theirs as the window grows.
    void theSignalTakesMostOfTheWidth()
    {
        PageRizeRiD page;
        page.resize(1920, 1000);
        page.load();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* splitter = page.findChild<QSplitter*>();
        QVERIFY(splitter);
        QCOMPARE(splitter->count(), 3);
        // The three parts are the devices panel, the signal area and the tools panel, in that
        // order. At 1920 pixels the middle one must get at least 1152.
        const QList<int> sizes = splitter->sizes();
        QVERIFY2(sizes.at(1) >= 1920 * 6 / 10, qPrintable(QString::number(sizes.at(1))));
        QVERIFY(sizes.at(0) <= 300 && sizes.at(2) <= 400);
        page.resize(2400, 1000);
        // The window grows by 480 pixels, and all of them must go to the middle. The splitter is
        // laid out by events that follow the resize, so the first comparison retries; by then the
        // tools panel has its final width as well.
        QTRY_COMPARE(splitter->sizes().at(0), sizes.at(0));
        QCOMPARE(splitter->sizes().at(2), sizes.at(2));
    }

    // The stored names are keys of their own and not the captions: "Labels" stands for index 1 and
    // "VezuVedo" for index 2, whatever tab a page puts there. They are matched with their case, so
    // "labels" falls back to the first tab. So does "Fourth", which is the caption of a tab that
    // has no key.
    void theRememberedToolsTab_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("labels") << "Labels" << 1;
        QTest::newRow("stimuli") << "VezuVedo" << 2;
        QTest::newRow("camera") << "Camera" << 0;
        QTest::newRow("other case") << "labels" << 0;
        QTest::newRow("unknown") << "Fourth" << 0;
    }

    void theRememberedToolsTab()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        {
            // The inner block destroys this object before the page is built, so the page finds the
            // value in the file and no second writer is left open beside it.
            std::unique_ptr<AbstractGridSettings> sets(storedSettings());
            sets->setLastRightTab(stored);
        }
        TabbedPage page;
        page.load();
        QCOMPARE(page.toolsPanel()->count(), 4);
        QCOMPARE(page.toolsPanel()->currentIndex(), selected);
        QCOMPARE(page.toolsPanel()->tabToolTip(3), QString("fourth tab"));
        QCOMPARE(page.toolsPanel()->iconSize(), QSize(20, 20));
    }

    void choosingAToolsTabStoresItsName()
    {
        TabbedPage page;
        page.load();
        // The page opens on index 0, and a tab widget reports a change only when the index really
        // changes. The steps therefore start at 1 and come back to 0 last, so each of them is a
        // change. Index 3 has no key and stores an empty name.
        const QList<QPair<int, QString>> steps{{1, "Labels"}, {2, "VezuVedo"}, {3, ""}, {0, "Camera"}};
        for (const auto& [index, name] : steps) {
            page.toolsPanel()->setCurrentIndex(index);
            QCOMPARE(page.settings()->getLastRightTab(), name);
        }
        // "Camera" is stored at this point, so an empty name in the file proves that the tab
        // without a key overwrote it and did not merely leave it alone.
        page.toolsPanel()->setCurrentIndex(3);
        std::unique_ptr<AbstractGridSettings> sets(storedSettings());
        sets->reload();
        QCOMPARE(sets->getLastRightTab(), QString());
    }

    void aClosedPanelStaysClosedOnTheNextStart()
    {
        {
            PageRizeRiD page;
            page.load();
            QPushButton* left = page.devicesPanelToggle();
            QPushButton* right = page.toolsPanelToggle();
            QVERIFY(left && right);
            QVERIFY(page.toolbar()->isAncestorOf(left) && page.toolbar()->isAncestorOf(right));
            QCOMPARE(left->size(), QSize(14, 20));
            // The click returns before the panel is touched. Checks on the panel or on the
            // settings have to come after settle(), which lets the event loop run.
            left->click();
            // the panel follows in the next turn of the event loop
            QVERIFY(!page.devicesPanel()->isHidden());
            settle();
            QVERIFY(page.devicesPanel()->isHidden());
            QVERIFY(!page.settings()->getLeftWidgetOpen());
            QVERIFY(page.settings()->getRightWidgetOpen());
            QCOMPARE(left->toolTip(), QString("Show devices panel"));
            right->click();
            settle();
            QVERIFY(page.toolsPanel()->isHidden());
            QCOMPARE(right->toolTip(), QString("Show tools panel"));
        }
        // The first page is gone by now, so the closed panels can only come from the settings
        // file. Reopening one must work from this state too, where the panel was never open in
        // this page.
        PageRizeRiD again;
        again.load();
        QVERIFY(again.devicesPanel()->isHidden());
        QVERIFY(again.toolsPanel()->isHidden());
        QPushButton* left = again.devicesPanelToggle();
        QVERIFY(!left->isChecked());
        QCOMPARE(left->toolTip(), QString("Show devices panel"));
        left->click();
        settle();
        QVERIFY(!again.devicesPanel()->isHidden());
        QVERIFY(again.settings()->getLeftWidgetOpen());
    }

    // Neither selectTheme() call is followed by settle(): the icons have to be redrawn before it
    // returns. The way back to the light theme is checked as well, so an icon that only ever turns
    // white would fail.
    void themeChangesRecolourTheToggles()
    {
        PageRizeRiD page;
        page.load();
        QPushButton* left = page.devicesPanelToggle();
        QVERIFY(iconHasColour(left->icon(), QColor("#303030")));
        QVERIFY(!iconHasColour(left->icon(), Qt::white));
        StyleHelper::Instance()->selectTheme("dark");
        QVERIFY(iconHasColour(left->icon(), Qt::white));
        QVERIFY(iconHasColour(page.toolsPanel()->tabIcon(0), Qt::white));
        StyleHelper::Instance()->selectTheme("light");
        QVERIFY(!iconHasColour(page.toolsPanel()->tabIcon(0), Qt::white));
    }

    // A maximised window on a small or scaled screen, both panels open: the toolbar folds instead of scrolling,
    // so no control lies past its edge (the tools panel's toggle least of all), and every field is as wide as
    // its value.
    void theToolbarFitsASmallScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("theme");
        QTest::newRow("1366 light") << 1366 << "light";
        QTest::newRow("1280 light") << 1280 << "light";
        QTest::newRow("1280 dark") << 1280 << "dark";
        // A screen of 1920 pixels at a scale of 2 leaves 960 logical pixels, and widgets are laid
        // out in those. This is the narrowest row.
        QTest::newRow("1920 at 2x") << 960 << "light";
    }

    void theToolbarFitsASmallScreen()
    {
        QFETCH(int, width);
        QFETCH(QString, theme);
        StyleHelper::Instance()->selectTheme(theme);
        PageRizeRiD page;
        page.resize(width, 700);
        page.load();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        settle();
        ScrollableHBox* toolbar = page.toolbar();
        // A scroll bar with a maximum of 0 has nowhere to go, so the content is no wider than its
        // viewport.
        QCOMPARE(toolbar->scrollArea()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(toolbar->rightButton()->isHidden());
        const QRect strip = toolbar->rect();
        QWidget* content = toolbar->scrollArea()->widget();
        const QList<QWidget*> controls = content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(controls.contains(page.toolsPanelToggle()));
        for (QWidget* control : controls) {
            if (control->isHidden())
                continue;
            // A control's own position is relative to the scrolled content. It is mapped into the
            // toolbar's coordinates, so that a control pushed past the edge shows up as a box
            // outside the strip.
            const QRect box(control->mapTo(toolbar, QPoint(0, 0)), control->size());
            QVERIFY2(strip.contains(box), qPrintable(control->metaObject()->className()));
        }
        const QList<QAbstractSpinBox*> fields = content->findChildren<QAbstractSpinBox*>();
        // Without this the loop below would pass on a toolbar that has no fields at all.
        QVERIFY(fields.size() >= 2);
        for (QAbstractSpinBox* field : fields) {
            // isVisible() also covers a field whose parent is hidden, which isHidden() would not
            // tell. It can be used because the page is shown here.
            if (!field->isVisible())
                continue;
            QVERIFY2(field->width() >= field->sizeHint().width(), qPrintable(field->text()));
            const QLineEdit* edit = field->findChild<QLineEdit*>();
            // The size hint covers the whole field, while this measures the room left for the text
            // inside the line edit. A field could meet the first check and still cut off its value
            // if its buttons or padding took too much.
            QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->contentsRect().width(),
                     qPrintable(field->text()));
        }
    }

    // The tools panel's tabs from the keyboard: a tab clicked or tabbed to holds the focus and shows it with a
    // border of the theme's focus colour, as a push button does; arrows move to the next tab, and Ctrl+Tab does
    // from anywhere in the panel, so a quick annotation needs no mouse.
    void theToolsTabsSwitchFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("focus");
        QTest::newRow("light") << "light" << QColor("#115599");
        QTest::newRow("dark") << "dark" << QColor("#77AACC");
    }

    void theToolsTabsSwitchFromTheKeyboard()
    {
        QFETCH(QString, theme);
        QFETCH(QColor, focus);
        StyleHelper::Instance()->selectTheme(theme);
        PageRizeRiD page;
        // the studio's sheet, as its window gives it to every page
        QFile sheet(":/themes/ot.theme.css");
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        // The theme has to be chosen before this line, because the colours are put into the
        // sheet's text here, once, for the theme in use.
        page.setStyleSheet(StyleHelper::Instance()->replaceThemeColors(QString::fromUtf8(sheet.readAll())));
        page.resize(1280, 700);
        page.load();
        page.show();
        // Waits for an active window and not just an exposed one, since a widget gets the keyboard
        // focus only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTabWidget* tools = page.toolsPanel();
        QTabBar* bar = tools->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QTRY_VERIFY(bar->hasFocus());
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(tools->currentIndex(), 1);
        const QImage image = bar->grab().toImage();
        const QRect tab = bar->tabRect(1);
        int border = 0;
        // Counts the pixels of the focus colour in the row just above the tab's last one; each
        // match adds 1. More than half of the tab's width must match, so a tab 100 pixels wide
        // needs at least 51, and a few pixels of an icon or a letter cannot pass for a border.
        for (int x = tab.left(); x <= tab.right(); ++x)
            border += image.pixelColor(x, tab.bottom() - 1) == focus;
        QVERIFY2(border > tab.width() / 2, qPrintable(QString::number(border)));
        // no border on a tab bar without the focus
        auto* button = tools->currentWidget()->findChild<QPushButton*>();
        QVERIFY(button);
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        const QImage unfocused = bar->grab().toImage();
        for (int x = tab.left(); x <= tab.right(); ++x)
            QVERIFY(unfocused.pixelColor(x, tab.bottom() - 1) != focus);
        // The key goes to a button inside the page and not to the tab bar, which shows that the
        // shortcut works from within the panel. It moves from index 1 to 2.
        QTest::keyClick(button, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tools->currentIndex(), 2);

        // while recording, Tab goes from the tabs to the annotation buttons and the editor's button, and only
        // to stops that show the focus: the list around the buttons is none
        tools->setCurrentIndex(1);
        auto* annotations = qobject_cast<AnnotationsWidget*>(tools->currentWidget());
        QVERIFY(annotations);
        // Takes the place of a running recording. The buttons are disabled before it, and Tab
        // passes over disabled widgets.
        annotations->enableUsage(true);
        bar->setFocus();
        QTRY_VERIFY(bar->hasFocus());
        int buttons = 0;
        for (int i = 0; i < 4; ++i) {
            // The focus is read anew in each round, because a key press has to go to the widget
            // that holds the focus at that moment. Each of the four stops must be a button, and at
            // least three of them must lie in the annotations tab, so the last may already be
            // outside it.
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            QVERIFY2(qobject_cast<QAbstractButton*>(next), next->metaObject()->className());
            buttons += annotations->isAncestorOf(next);
        }
        QVERIFY(buttons >= 3);
        StyleHelper::Instance()->selectTheme("light");
    }

    void aPageWithoutTheSceneModeHasNoSceneView()
    {
        SceneLessPage page;
        page.load();
        QVERIFY(!page.visualSetupWidget());
        QCOMPARE(page.sceneLoads, 0);
        QVERIFY(!page.modeWidgets().contains(AbstractGridSettings::VisualLayout));

        // The counterpart with the default modes: it shows that the checks above fail for a page
        // that has the scene mode, so they do not pass for a trivial reason.
        PageRizeRiD full;
        full.load();
        QVERIFY(full.visualSetupWidget());
        QCOMPARE(full.modeWidgets().value(AbstractGridSettings::VisualLayout), full.visualSetupWidget());
    }

    void theRecorderWaitsForADeviceAndTheAnnotationsForARecording()
    {
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        QVERIFY(page.devicesActivatedWidgets().contains(page.recorder()));
        QVERIFY(!page.recorder()->devicesActive());
        auto* annotations = qobject_cast<AnnotationsWidget*>(page.toolsPanel()->widget(1));
        QVERIFY(annotations);
        QVERIFY(page.recordingActivatedWidgets().contains(annotations));
        QVERIFY(!annotations->list()->isEnabled());

        FakeDevice device("Alpha", {"Fp1"});
        fake.add(&device);
        settle();
        // The page takes up a device in a later turn of the event loop, so the recorder changes
        // only after settle(), both when the device comes and when it goes.
        QVERIFY(page.recorder()->devicesActive());
        fake.drop(&device);
        settle();
        QVERIFY(!page.recorder()->devicesActive());
    }

    // Names that are unknown or repeated are dropped, and the rest keep the order of their first
    // appearance. Case matters, so "spectrum" is unknown and only "Quality" is left of that row.
    // When nothing remains, as for "Bogus;;", the signals are shown and written.
    void storedSubViewsAreCleaned_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QString>("written");
        QTest::newRow("twice and unknown") << "Spectrum;Bogus;Spectrum" << QStringList{"Spectrum"} << "Spectrum";
        QTest::newRow("stored order") << "Algs;Signals" << QStringList{"Algs", "Signals"} << "Algs;Signals";
        QTest::newRow("case counts") << "spectrum;Quality" << QStringList{"Quality"} << "Quality";
        QTest::newRow("nothing left") << "Bogus;;" << QStringList{"Signals"} << "Signals";
    }

    void storedSubViewsAreCleaned()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, active);
        QFETCH(QString, written);
        {
            std::unique_ptr<AbstractGridSettings> sets(storedSettings());
            sets->setDeviceViewModes(stored);
        }
        PageRizeRiD page;
        page.load();
        QCOMPARE(page.activeSubViews(), active);
        for (auto it = page.subViewButtons().cbegin(); it != page.subViewButtons().cend(); ++it)
            QCOMPARE(it.value()->isChecked(), active.contains(it.key()));
        // The cleaned list must reach the file through load() alone, as no button is clicked. A
        // separate settings object reads it back, so the page's own copy cannot hide a missing
        // write.
        std::unique_ptr<AbstractGridSettings> sets(storedSettings());
        sets->reload();
        QCOMPARE(sets->getDeviceViewModes(), written);
    }

    void subViewButtonsChooseWhatEveryViewShows()
    {
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice alpha("Alpha", {"Fp1"});
        FakeDevice beta("Beta", {"Fp2"});
        fake.add(&alpha);
        fake.add(&beta);
        settle();
        QCOMPARE(page.deviceViews().size(), 2);
        const auto buttons = page.subViewButtons();

        buttons.value("Spectrum")->click();
        buttons.value("Algs")->click();
        // A newly checked sub-view goes to the end, so the list keeps the order of the clicks and
        // not that of the names. The views and the stored setting follow the same order.
        QCOMPARE(page.activeSubViews(), (QStringList{"Signals", "Spectrum", "Algs"}));
        for (DeviceView* view : page.deviceViews())
            QCOMPARE(view->shownViews(), (QList<QString>{"Signals", "Spectrum", "Algs"}));
        buttons.value("Signals")->click();
        QCOMPARE(page.activeSubViews(), (QStringList{"Spectrum", "Algs"}));
        {
            std::unique_ptr<AbstractGridSettings> sets(storedSettings());
            sets->reload();
            QCOMPARE(sets->getDeviceViewModes(), QString("Spectrum;Algs"));
        }

        // the last one unchecked brings the signals back
        buttons.value("Spectrum")->click();
        buttons.value("Algs")->click();
        QCOMPARE(page.activeSubViews(), QStringList{"Signals"});
        QVERIFY(buttons.value("Signals")->isChecked());
        QVERIFY(!buttons.value("Algs")->isChecked());
        for (DeviceView* view : page.deviceViews())
            QCOMPARE(view->shownViews(), QList<QString>{"Signals"});

        // a view made later starts with the page's choice
        buttons.value("Quality")->click();
        FakeDevice gamma("Gamma", {"Fp1"});
        fake.add(&gamma);
        settle();
        QCOMPARE(page.deviceViewByName("Gamma")->shownViews(), (QList<QString>{"Signals", "Quality"}));
    }

    // A panel shown later gets its share of the width, not the few pixels it had while hidden.
    void aPanelShownLaterGetsItsShare()
    {
        PageRizeRiD page;
        page.resize(1920, 1000);
        page.load();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice alpha("Alpha", {"Fp1", "Fp2"});
        fake.add(&alpha);
        settle();
        DeviceView* view = page.deviceViewByName("Alpha");
        QVERIFY(view);
        QTRY_VERIFY(view->splitter()->width() > 800);
        page.subViewButtons().value("Spectrum")->click();
        page.subViewButtons().value("Rhythms")->click();
        QSplitter* splitter = view->splitter();
        QList<int> shown;
        // The splitter also holds the sub-views that are switched off. They are skipped, so the
        // three sizes belong to signals, spectrum and rhythms.
        for (int i = 0; i < splitter->count(); ++i)
            if (!splitter->widget(i)->isHidden())
                shown << splitter->sizes().at(i);
        QCOMPARE(shown.size(), 3);
        // by the weights 100, 50 and 50 of the splitter's width
        QVERIFY2(shown.at(1) >= splitter->width() / 5 && shown.at(2) >= splitter->width() / 5,
                 qPrintable(QString("%1 %2 %3").arg(shown.at(0)).arg(shown.at(1)).arg(shown.at(2))));
        QVERIFY(shown.at(0) > shown.at(1));
    }

    void theSingleViewFollowsTheSelectorAndTheDevices()
    {
        PageRizeRiD page;
        page.load();
        // The mode is set before there is any device, so the page has to cope with an empty single
        // view first and fill it when a device arrives.
        page.settings()->setViewMode(AbstractGridSettings::SingleDeviceSignal);
        QVERIFY(page.deviceSelector()->isHidden());
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice beta("Beta", {"Fp2"});
        fake.add(&beta);
        settle();
        // the first view is made hidden and shown by the grid
        DeviceView* betaView = page.deviceViewByName("Beta");
        QVERIFY(betaView);
        QCOMPARE(page.grid()->widgets().keys(), QStringList{"Beta"});
        QVERIFY(!betaView->isHidden());
        QVERIFY(!page.deviceSelector()->isHidden());

        FakeDevice alpha("Alpha", {"Fp1"});
        fake.add(&alpha);
        settle();
        QStringList entries;
        for (int i = 0; i < page.deviceSelector()->count(); ++i)
            entries << page.deviceSelector()->itemText(i);
        // The entries are sorted by name, though Beta came first. Alpha thus takes index 0 and
        // pushes the shown device to index 1, so the selection has to follow the device and not
        // the index.
        QCOMPARE(entries, (QStringList{"Alpha", "Beta"}));
        // the device already shown stays shown
        QCOMPARE(page.singleViewDevice(), betaView);
        QCOMPARE(page.deviceSelector()->currentText(), QString("Beta"));

        page.deviceSelector()->setCurrentIndex(0);
        QCOMPARE(page.singleViewDevice(), page.deviceViewByName("Alpha"));
        QCOMPARE(page.grid()->widgets().keys(), QStringList{"Alpha"});

        // the shown device goes: the first one left takes its place
        fake.drop(&alpha);
        settle();
        QCOMPARE(page.singleViewDevice(), betaView);
        QCOMPARE(page.grid()->widgets().keys(), QStringList{"Beta"});
        QCOMPARE(page.deviceSelector()->count(), 1);

        page.settings()->setViewMode(AbstractGridSettings::AllDevicesSignals);
        QVERIFY(!page.singleViewDevice());
        QVERIFY(page.deviceSelector()->isHidden());

        // Now the last device goes while all devices are shown. Entering the single view
        // afterwards must leave the selector empty and hidden and the grid without widgets.
        fake.drop(&beta);
        settle();
        page.settings()->setViewMode(AbstractGridSettings::SingleDeviceSignal);
        QCOMPARE(page.deviceSelector()->count(), 0);
        QVERIFY(page.deviceSelector()->isHidden());
        QVERIFY(page.grid()->widgets().isEmpty());
    }

    void aDeviceThatGoesAndComesBackInOneTurnGetsOneView()
    {
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        QSignalSpy created(&page, &AbstractGridPage::deviceViewCreated);
        FakeDevice alpha("Alpha", {"Fp1"});
        // No events run between these three calls, so the page handles them together. Taking each
        // one up by itself could make two views for one device or leave a view on a processor that
        // is gone.
        fake.add(&alpha);
        fake.drop(&alpha);
        fake.add(&alpha);
        settle(8);
        QCOMPARE(page.processors().size(), 1);
        QCOMPARE(created.count(), 1);
        QCOMPARE(page.deviceViewByName("Alpha")->deviceProcessor(), page.processors().first());
    }

    void theGridTakesTwoColumnsWhenViewsGetLow()
    {
        PageRizeRiD page;
        page.resize(1400, 1000);
        page.load();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        QList<FakeDevice*> devices;
        for (const char* name : {"A", "B", "C", "D"}) {
            devices << new FakeDevice(name, {"Fp1"}, 250, this);
            fake.add(devices.last());
        }
        settle(8);
        QCOMPARE(page.deviceViews().size(), 4);
        // The layout is decided by the height each view would get in a single column, with 150
        // pixels as the limit. A grid 900 high gives four views 225 each and stays in one column.
        // On a page 500 high it is at most 125, so the views are split two and two.
        QVERIFY(page.grid()->height() / 4 > 150);
        QCOMPARE(page.grid()->rightColumn()->count(), 0);

        page.resize(1400, 500);
        settle();
        QVERIFY(page.grid()->height() / 4 <= 150);
        QCOMPARE(page.grid()->rightColumn()->count(), 2);
        QCOMPARE(page.grid()->leftColumn()->count(), 2);

        page.resize(1400, 1000);
        settle();
        QCOMPARE(page.grid()->rightColumn()->count(), 0);
        // The page is finished first, since the devices are deleted by hand on the next line while
        // the page still exists.
        page.finish();
        qDeleteAll(devices);
    }

    void movingOneSplitterMovesEveryOther()
    {
        {
            std::unique_ptr<AbstractGridSettings> sets(storedSettings());
            sets->setDeviceViewModes("Signals;Spectrum");
        }
        PageRizeRiD page;
        page.resize(1400, 1000);
        page.load();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice alpha("Alpha", {"Fp1"});
        FakeDevice beta("Beta", {"Fp2"});
        FakeDevice gamma("Gamma", {"Fp2"});
        fake.add(&alpha);
        fake.add(&beta);
        fake.add(&gamma);
        settle(8);
        DeviceView* a = page.deviceViewByName("Alpha");
        DeviceView* b = page.deviceViewByName("Beta");
        DeviceView* c = page.deviceViewByName("Gamma");
        QVERIFY(a && b && c);

        const QList<int> before = a->splitterSizes();
        QList<int> moved = before;
        // Half of the second size moves to the first, and the second is reduced by the same
        // rounded amount, so the sum stays the same for odd sizes too. From 600 and 301 this makes
        // 750 and 151.
        moved[0] = before[0] + before[1] / 2;
        moved[1] = before[1] - before[1] / 2;
        QSignalSpy echoes(b, &DeviceView::splitterResized);
        a->splitter()->setSizes(moved);
        // QSplitter sends splitterMoved only when a handle is dragged and not after setSizes().
        // The signal is sent by hand, with the new position and the handle's index, as a drag
        // would do.
        emit a->splitter()->splitterMoved(moved[0], 1);
        settle();
        // If the first view had not moved, the comparison below would pass with every view still
        // at its old sizes.
        QVERIFY(a->splitterSizes() != before);
        // the views differ by a pixel in height at most, which the splitters share out
        for (DeviceView* other : {b, c}) {
            const QList<int> sizes = other->splitterSizes();
            QCOMPARE(sizes.size(), moved.size());
            for (int i = 0; i < sizes.size(); ++i)
                QVERIFY2(qAbs(sizes[i] - a->splitterSizes()[i]) <= 1, qPrintable(other->deviceName()));
        }
        // Beta has been resized by the page and must not report that as a move of its own, or the
        // views would keep passing sizes back and forth.
        QCOMPARE(echoes.count(), 0);
        QCOMPARE(page.getVisibleSplitterSize(), a->splitterSizes());
        page.finish();
    }

    void theGroupPagePutsASubjectButtonInEveryHeader()
    {
        PageMultiRizeRiD group;
        group.load();
        FakeReceiver fake(true);
        group.addReceiver(&fake);
        FakeDevice alpha("Alpha", {"Fp1"});
        fake.add(&alpha);
        settle();
        DeviceView* view = group.deviceViewByName("Alpha");
        QVERIFY(view);
        auto* button = view->findChild<QPushButton*>("subjectButton");
        QVERIFY(button);
        QVERIFY(button->isFlat());
        // The button is the last item in the box before the label, which puts it right beside the
        // device's name.
        QCOMPARE(view->headerBoxBeforeLabel()->indexOf(button), view->headerBoxBeforeLabel()->count() - 1);
        QCOMPARE(view->headerLabel()->contextMenuPolicy(), Qt::CustomContextMenu);
        group.finish();

        // The single-subject page is built with a receiver and a device of its own, to show that
        // the button belongs to the group page and not to every device view.
        PageRizeRiD single;
        single.load();
        FakeReceiver other(true);
        single.addReceiver(&other);
        FakeDevice beta("Beta", {"Fp1"});
        other.add(&beta);
        settle();
        QVERIFY(!single.deviceViewByName("Beta")->findChild<QPushButton*>("subjectButton"));
    }

    void oneAlgorithmEditorServesEveryPage()
    {
        AbstractGridStudioSettings* studio = model->gridSettings();
        QVERIFY(studio);
        auto page = std::make_unique<PageRizeRiD>();
        page->load();
        QPushButton* algs = page->subViewButtons().value("Algs");
        QCOMPARE(algs->contextMenuPolicy(), Qt::CustomContextMenu);
        // The editor is shared by all pages through a static accessor and exists only once
        // somebody opens it. This check needs every earlier test to have left none behind.
        QVERIFY(!PageExG::algorithmEditor());
        // Stands for a right click on the button. The menu is looked up straight afterwards, so
        // the handler has to return while the menu is still open; one that blocked until the menu
        // closed would never get there.
        emit algs->customContextMenuRequested(QPoint(4, 4));
        auto* menu = page->findChild<QMenu*>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QString("Algorithm editor"));
        QVERIFY(!menu->actions().first()->icon().isNull());
        menu->actions().first()->trigger();
        menu->close();

        CustomMathEditor* editor = PageExG::algorithmEditor();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->windowTitle(), QString("Algorithm editor"));
        QCOMPARE(editor->size(), QSize(600, 400));
        QVERIFY(editor->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(editor->algsText(), studio->getEEGCustomMath());

        // a second page shares it
        PageRizeRiD second;
        second.load();
        second.openAlgorithmEditor();
        QCOMPARE(PageExG::algorithmEditor(), editor);

        // an edit reaches the studio setting
        QSignalSpy stored(studio, &AbstractGridStudioSettings::changedEEGCustomMath);
        editor->addRhythm();
        // One edit may store the text more than once, so only a lower bound is checked. What
        // counts is that the setting ends up equal to the editor's text.
        QVERIFY(stored.count() >= 1);
        QCOMPARE(studio->getEEGCustomMath(), editor->algsText());
        QVERIFY(!studio->getEEGCustomMath().isEmpty());

        // the page that made it takes it along when it closes
        QPointer<CustomMathEditor> guard(editor);
        page->finish();
        QVERIFY(!PageExG::algorithmEditor());
        // The shared pointer is cleared at once, but the editor itself is deleted later by the
        // event loop. The QPointer turns null only then, which is why this turn is needed before
        // it is checked.
        settle();
        QVERIFY(!guard);
        // The setting belongs to the model, which outlives this test, and init() does not reset
        // it. Without this line the added rhythm would stay for whatever uses the model next.
        studio->setEEGCustomMath(QString());
        second.finish();
    }
};

// The test class is declared in a source file and not in a header, so its generated meta-object
// code has to be included below, after the class is complete.
SIGMORA_VIEW_TEST_MAIN(TestLiveLayout)
#include "moc_devicefakes.cpp"
#include "tst_livelayout.moc"
