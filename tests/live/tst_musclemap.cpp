// The single-subject page's muscle map: the regions under a point, naming a device after the muscle it is
// dropped on, the silhouette as the default scene, and the EMG range in the toolbar.

#include "livefakes.h"
#include "pipelineui/viewtestmain.h"
#include "wcagcontrast.h"

#include "live/ui/pagerizerid.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "settings/ui/propertylistcontrol.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include "widgets/stylehelper.h"

#include <QFile>
#include <QImage>

#include <cmath>

namespace {

using sigmoratest::wcagContrast;

} // namespace

// The tests that need a page build their own over the one shared model, drive it through its
// settings, its scene widget's signals or a fake receiver, and end with finish(). A page keeps its
// state in files under the model's folder, so these are removed before each test; otherwise a
// scene changed in one test would be the starting scene of the next.
class TestMuscleMap : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;

    void removePageFiles()
    {
        // The names are appended as they stand, so appFolder() has to end with its separator. A
        // file that is not there only makes remove() return false, which is ignored.
        for (const char* file : {"PageRizeRiD.xml", "VisualPageRizeRiD.xml"})
            QFile::remove(model->appFolder() + file);
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        model->sets()->setEnableVirtualDevices(false);
    }

    void init()
    {
        removePageFiles();
    }

    void cleanupTestCase()
    {
        removePageFiles();
        delete model;
    }

    void pointsFindTheirMuscle_data()
    {
        // Points are fractions of the picture's width and height: (0.215, 0.28) on a 690-pixel
        // scene is about pixel (148, 193).
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("front right chest") << QPointF(0.215, 0.28) << "R-chest" << "R-грудь";
        // The trailing blank belongs to the name. Regions are keyed by name in a QMap, so the
        // front forearm needs a key that differs from the back one's "L-forearm"; with equal keys
        // one would replace the other and the count of 28 would drop.
        QTest::newRow("front left forearm") << QPointF(0.39, 0.42) << "L-forearm " << "L-предплеч. ";
        QTest::newRow("back left forearm") << QPointF(0.62, 0.41) << "L-forearm" << "L-предплеч.";
        // where regions overlap the name that sorts first wins, so the language decides
        QTest::newRow("left neck over trapezoid") << QPointF(0.7115, 0.177) << "L-neck" << "L-трапеция";
        QTest::newRow("right wide under triceps") << QPointF(0.819, 0.278) << "R-triceps" << "R-трицепс";
        QTest::newRow("between the bodies") << QPointF(0.5, 0.5) << "" << "";
        // Coordinates beyond 0 to 1 give an empty name too; they are not moved to the nearest
        // edge.
        QTest::newRow("outside the picture") << QPointF(-1, 2) << "" << "";
    }

    void pointsFindTheirMuscle()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // This lookup comes before the language changes, because the static polys keeps the names
        // it was first filled with and the last check expects the English ones there.
        QCOMPARE(PageRizeRiD::testPointPosition(point), english);
        QCOMPARE(PageRizeRiD::muscleRegions().size(), 28);
        LanguageContext::setLanguage("ru-RU");
        const QMap<QString, QPolygonF> named = PageRizeRiD::muscleRegions();
        // English is restored before the comparison, since a failing QCOMPARE returns at once and
        // would leave the later rows and tests running in Russian.
        LanguageContext::setLanguage("en-US");
        QCOMPARE(PageRizeRiD::regionAt(named, point), russian);
        // the names of the first call stay
        QCOMPARE(PageRizeRiD::polys.size(), 28);
        QVERIFY(PageRizeRiD::polys.contains("R-chest"));
    }

    void aDroppedTileIsNamedAfterItsMuscle()
    {
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice device("Myo 7", {"EMG1"});
        fake.add(&device);
        // The page may react to a new device on a later turn of the event loop, so its processor
        // and its tile are looked up only after this.
        settle();
        DeviceProcessor* processor = page.deviceProcessorByName("Myo 7");
        QVERIFY(processor && processor->deviceSettings());
        VisualDeviceItem* item = page.visualSetup()->deviceItemByTitle("Myo 7");
        QVERIFY(item);

        // Emitting the widget's signal stands in for a drag with the mouse. The signal names the
        // device, not the muscle, so the same "Myo 7" still finds the tile after it has been
        // renamed.
        emit page.visualSetupWidget()->deviceRepositioned("Myo 7", QPointF(0.215, 0.28));
        QCOMPARE(processor->deviceSettings()->getTitle(), QString("R-chest"));
        QCOMPARE(item->getDesc(), QString("R-chest"));
        // No region holds this point, so the drop has to clear the title; "R-chest" must not stay
        // from the drop before.
        emit page.visualSetupWidget()->deviceRepositioned("Myo 7", QPointF(0.5, 0.5));
        QCOMPARE(processor->deviceSettings()->getTitle(), QString());
        QCOMPARE(item->getDesc(), QString());
        // a device the page does not know changes nothing
        emit page.visualSetupWidget()->deviceRepositioned("Elsewhere", QPointF(0.215, 0.28));
        QCOMPARE(item->getDesc(), QString());
        page.finish();
    }

    void aNewSceneGetsTheSilhouetteAndAStoredOneKeepsItsPicture()
    {
        {
            // init() has removed the stored files, so this page shows the default scene. The block
            // destroys it before the second page loads, which leaves storage as the only way for
            // the changed values to reach that one.
            PageRizeRiD page;
            page.load();
            QCOMPARE(page.visualSetup()->getBackgroundImage(), QString(":/resources/images/emg-silhouette.png"));
            const QImage silhouette(page.visualSetup()->getBackgroundImage());
            QCOMPARE(silhouette.size(), QSize(960, 960));
            QVERIFY(silhouette.hasAlphaChannel());
            // The side letters beside the hands (R at the front's right, L and R at the back) stand at least 3 %
            // of the picture high, so that they still read where the scene shows it at half its size.
            for (const double left : {0.05, 0.53, 0.87}) {
                const QRect area(int(left * 960), int(0.51 * 960), int(0.08 * 960), int(0.08 * 960));
                // The bounds start crossed over: with no opaque pixel in the area, top stays 564
                // and bottom 489, the height comes out as -74 and the check fails.
                int top = area.bottom();
                int bottom = area.top();
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (silhouette.pixelColor(x, y).alpha() > 128) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                // 3 % of 960 is 28.8, so a letter passes from 29 rows upwards.
                QVERIFY2(bottom - top + 1 >= 0.03 * 960, qPrintable(QString("a side letter %1 px high at x %2")
                                                                         .arg(bottom - top + 1).arg(left)));
            }
            // No such picture is made; only the stored path is compared.
            page.visualSetup()->setBackgroundImage(model->appFolder() + "lab.png");
            page.visualSetup()->setSubtitleColor(QColor(1, 2, 3));
            page.finish();
        }
        PageRizeRiD again;
        again.load();
        QCOMPARE(again.visualSetup()->getBackgroundImage(), model->appFolder() + "lab.png");
        QCOMPARE(again.visualSetup()->getSubtitleColor(), QColor(1, 2, 3));
        again.finish();
    }

    // On the page's ground of either theme (the central area's, #363636 and #E6E6E6) every muscle's outline
    // stands out at least 3:1, as a graphic must, at the size a 1280-pixel window gives the scene.
    void muscleOutlinesStandOutOnEitherTheme_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("ground");
        QTest::newRow("dark") << "dark" << QColor(0x363636);
        QTest::newRow("light") << "light" << QColor(0xE6E6E6);
    }

    void muscleOutlinesStandOutOnEitherTheme()
    {
        QFETCH(QString, theme);
        QFETCH(QColor, ground);
        StyleHelper::Instance()->selectTheme(theme);
        PageRizeRiD page;
        page.load();
        VisualSetupWidget* scene = page.visualSetupWidget();
        QVERIFY(scene);
        // The side has to match the factor 690 that turns the regions' fractions into pixels
        // below.
        scene->resize(690, 690);
        QImage image(scene->size(), QImage::Format_RGB32);
        image.fill(ground);
        // Without DrawChildren the child widgets are left out, so what is measured is the scene's
        // own painting over the ground.
        scene->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const QMap<QString, QPolygonF> regions = PageRizeRiD::muscleRegions();
        QVERIFY(regions.size() > 20);
        for (auto it = regions.cbegin(); it != regions.cend(); ++it) {
            const QPolygonF& region = it.value();
            for (int corner = 0; corner < region.size(); ++corner) {
                // the best contrast within two pixels of the middle of each side
                const QPointF middle = (region.at(corner) + region.at((corner + 1) % region.size())) / 2 * 690;
                // 1 is the contrast of two equal colours and the lowest there is; an outline that
                // was not drawn keeps it and fails.
                double best = 1;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        best = std::max(best, wcagContrast(image.pixelColor(int(middle.x()) + dx, int(middle.y()) + dy),
                                                       ground));
                QVERIFY2(best >= 3, qPrintable(QString("%1, side %2: %3:1").arg(it.key()).arg(corner).arg(best)));
            }
        }
        page.finish();
        // The style helper is one shared instance, so the tests that follow would otherwise
        // inherit this row's theme.
        StyleHelper::Instance()->selectTheme("light");
    }

    void theRangeEditorsShowOnlyWithAnEMGDevice()
    {
        PageRizeRiD page;
        page.load();
        page.settings()->setViewMode(AbstractGridSettings::VisualLayout);
        const QList<QWidget*> widgets = page.emgLimitWidgets();
        QCOMPARE(widgets.size(), 4);
        QCOMPARE(qobject_cast<PropertyListControl*>(widgets[1])->name(), QString("VisualEmgLowerLimit"));
        QCOMPARE(qobject_cast<PropertyListControl*>(widgets[3])->name(), QString("VisualEmgUpperLimit"));
        // isHidden() reads the widget's own hidden flag. isVisible() would be false throughout
        // here, because the page itself is never shown.
        const auto allHidden = [&](bool hidden) {
            return std::all_of(widgets.cbegin(), widgets.cend(), [hidden](QWidget* w) { return w->isHidden() == hidden; });
        };
        QVERIFY(allHidden(true));

        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice eeg("Head", {"Fp1", "O1"});
        fake.add(&eeg);
        settle();
        QVERIFY(allHidden(true));
        FakeDevice emg("Arm", {"EMG1"});
        fake.add(&emg);
        settle();
        QVERIFY(allHidden(false));
        // and only in the visual layout
        page.settings()->setViewMode(AbstractGridSettings::AllDevicesSignals);
        QVERIFY(allHidden(true));
        page.settings()->setViewMode(AbstractGridSettings::VisualLayout);
        QVERIFY(allHidden(false));
        fake.drop(&emg);
        settle();
        QVERIFY(allHidden(true));
        page.settings()->setViewMode(AbstractGridSettings::AllDevicesSignals);
        // Returning to the visual layout must not bring the editors back by itself: the EMG device
        // has gone, and both conditions have to hold.
        page.settings()->setViewMode(AbstractGridSettings::VisualLayout);
        QVERIFY(allHidden(true));
        page.finish();
    }

    // Each setter changes the settings at once, but the page passes the pair on to the processing
    // defaults only while lower < upper. Until then the defaults keep the last valid pair, and the
    // lower limit's editor carries a tooltip.
    void theRangeReachesTheProcessingOnlyWhenLowerIsBelowUpper()
    {
        PageRizeRiD page;
        page.load();
        // the page's defaults are in force from the start
        QCOMPARE(page.processingDefaults().EMG_MIN, 3.0);
        QCOMPARE(page.processingDefaults().EMG_MAX, 25.0);
        AbstractGridSettings* sets = page.settings();
        sets->setVisualEmgLowerLimit(5);
        QCOMPARE(page.processingDefaults().EMG_MIN, 5.0);
        sets->setVisualEmgUpperLimit(40);
        QCOMPARE(page.processingDefaults().EMG_MAX, 40.0);
        QVERIFY(page.emgLimitsValid());

        // equal and inverted ranges would divide the LED level by zero or turn it round
        sets->setVisualEmgLowerLimit(40);
        // 40 to 40 is refused as a pair, so the processing still runs with 5 to 40.
        QVERIFY(!page.emgLimitsValid());
        QCOMPARE(page.processingDefaults().EMG_MIN, 5.0);
        QVERIFY(!page.emgLimitWidgets()[1]->toolTip().isEmpty());
        sets->setVisualEmgUpperLimit(10);
        QCOMPARE(page.processingDefaults().EMG_MAX, 40.0);
        QVERIFY(!page.emgLimitsValid());
        // mended, the pair applies at once
        sets->setVisualEmgUpperLimit(60);
        QVERIFY(page.emgLimitsValid());
        // The lower limit of 40 was refused two steps earlier and only now comes into force, so a
        // change of one limit has to apply both.
        QCOMPARE(page.processingDefaults().EMG_MIN, 40.0);
        QCOMPARE(page.processingDefaults().EMG_MAX, 60.0);
        QVERIFY(page.emgLimitWidgets()[1]->toolTip().isEmpty());
        page.finish();
    }
};

SIGMORA_VIEW_TEST_MAIN(TestMuscleMap)
#include "moc_devicefakes.cpp"
#include "tst_musclemap.moc"
