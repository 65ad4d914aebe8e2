#include "core/apphelper.h"
#include "core/clock.h"
#include "core/corelog.h"
#include "core/globalconsole.h"
#include "core/languagecontext.h"
#include "core/texthelper.h"
#include "filesizelimit.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/signalscalewidget.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "plots/signalgraphic.h"
#include "records/edfreaderdepo.h"
#include "review/ui/dataexportwidget.h"
#include "review/recordspectralexportsettings.h"
#include "review/ui/offlinesignalgraphic.h"
#include "review/ui/recordspectralexportdialog.h"
#include "reviewtestutil.h"
#include "shell/shelltestmain.h"
#include "studio/abstractstudiosettings.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/subjectinfo.h"
#include "video/ui/videoplayer.h"
#include "videotestutil.h"
#include "viewer/pageviewrecordsettings.h"
#include "viewer/ui/annotationnavigator.h"
#include "viewer/ui/pageviewrecord.h"
#include "viewertestutil.h"
#include "widgets/directjumpslider.h"
#include "widgets/imagewidget.h"
#include "widgets/lineeditadapter.h"
#include "widgets/menubutton.h"
#include "widgets/npushbutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/spanlabel.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            texts << "-";
        else
            texts << action->text();
    }
    return texts;
}

QStringList buttonTexts(const QMap<NPushButton*, QString>& buttons, const QStringList& order)
{
    QStringList texts;
    for (const QString& path : order) {
        for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
            if (it.value() == path)
                texts << it.key()->text();
        }
    }
    return texts;
}

// Bytes the process's reads have returned, from the kernel's count; -1 where there is none.
long long bytesRead()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

QStringList navigatorRows(const AnnotationNavigator* navigator)
{
    QStringList rows;
    const QAbstractItemModel* model = navigator->view()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString() + " " + model->index(r, 1).data().toString();
    return rows;
}

// The widgets polished a second time: a style change reaching a widget already polished.
class RepolishCounter : public QObject
{
public:
    QStringList again;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::StyleChange && widget && widget->testAttribute(Qt::WA_WState_Polished))
            again << QString::fromLatin1(object->metaObject()->className()) + "#" + object->objectName();
        return false;
    }
};

// Takes the URLs the viewer hands to the desktop, in place of the program that would open them.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

// The record viewer page: what an experiment card or a single file opens into, playback on one time
// axis, the sources, the menus and the file operations behind them.
class TestPageViewRecord : public QObject
{
    Q_OBJECT

private:
    SigmoraModel* m_model = nullptr;
    ViewerPrompts* m_prompts = nullptr;
    UrlCatcher m_urls;
    SteppedClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<PageViewRecord> m_page;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    void pump()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    PageViewRecord* open(const QString& file)
    {
        m_page = std::make_unique<PageViewRecord>(file);
        m_page->setClock(&m_clock);
        m_page->resize(1280, 800);
        m_page->load();
        pump();
        return m_page.get();
    }
    QString experiment(const QString& name, const QString& records, const QString& media = QString(),
                       const QString& title = QString(), const QString& guid = QString())
    {
        const QString folder = m_model->recordsFolder() + name;
        QDir().mkpath(folder);
        ExperimentInfo card(folder + "/Experiment.exml");
        card.setRecords(records);
        card.setMedia(media);
        card.setTitle(title);
        card.setSubjectGuid(guid);
        card.save();
        return card.getFilepath();
    }
    QString playTo(PageViewRecord* page, int maxTicks)
    {
        int ticks = 0;
        while (page->isPlaying() && ticks++ < maxTicks) {
            m_clock.advanceMs(40);
            page->tick();
        }
        return QString::number(ticks);
    }

private slots:
    void initTestCase()
    {
        // Qt Multimedia's hardware probes report in the default category, which the studio keeps quiet.
        quietToolkitLogging();
        m_model = new SigmoraModel();
        m_model->load(false);
        m_prompts = new ViewerPrompts();
        StudioPrompts::setInstance(m_prompts);
        AppHelper::setDesktopOpener([this](const QUrl& url) {
            m_urls.open(url);
            return true;
        });
        m_model->settings()->setExportBehavior(AbstractStudioSettings::OnExportOpenFile);
    }
    void cleanupTestCase()
    {
        m_page.reset();
        AppHelper::setDesktopOpener({});
        StudioPrompts::setInstance(nullptr);
    }
    void init()
    {
        m_prompts->warnings.clear();
        m_prompts->dialogs.clear();
        m_prompts->onDialog = {};
        m_urls.urls.clear();
    }
    void cleanup()
    {
        m_page.reset();
        pump();
    }

    // Records of two writers and rates and a video open on one axis as long as the longest source.
    void experimentOpensOnOneAxis()
    {
        VIDEO_REQUIRE_FFMPEG();
        const QString card = experiment("2024.05.01-10.00.00", "b.edf|B\nA.edf|A\nraw.bdf\nmissing.edf", "clip.mp4\nnone.png");
        const QString folder = QFileInfo(card).absolutePath() + "/";
        QVERIFY(reviewtest::writeRecord(folder + "A.edf", {"EMG1", "ECG"}, 250, 6));
        QVERIFY(reviewtest::writePythonRecord(folder + "b.edf", {"Fp1", "O2"}, 500, 8, 1.0, "1.0:eyes open|1.05:eyes closed"));
        QVERIFY(reviewtest::writeRecord(folder + "raw.bdf", {"X"}, 1000, 12));
        QVERIFY(videotest::makeClip(folder + "clip.mp4", 64, 48, 5, 4.0));

        PageViewRecord* page = open(card);
        QCOMPARE(page->title(), QStringLiteral("2024.05.01-10.00.00"));
        QCOMPARE(page->tooltip(), card);
        QCOMPARE(page->tabId(), "PageViewRecord(" + card + ")");
        QCOMPARE(page->dataFiles(), (QStringList{folder + "A.edf", folder + "b.edf", folder + "raw.bdf"}));
        QCOMPARE(buttonTexts(page->sourceButtons(), page->dataFiles()), (QStringList{"A|A", "b|B", "raw.bdf"}));
        QCOMPARE(page->mediaFiles(), QStringList{folder + "clip.mp4"});
        QCOMPARE(page->durationSeconds(), 12.0);
        QCOMPARE(page->slider()->maximum(), 12000);
        QCOMPARE(page->durationLabel()->text(), QStringLiteral("00:12"));
        QCOMPARE(page->groupHeaders().size(), 2);
        for (QPushButton* header : page->groupHeaders())
            QVERIFY(header->isVisibleTo(page));
        QVERIFY(page->mediaPanel()->isVisibleTo(page));
        // the splitter holds the lists, the grid and the media, in that order, and nothing else
        QSplitter* splitter = page->splitter();
        QCOMPARE(splitter->count(), 3);
        QCOMPARE(splitter->widget(0), page->findChild<QTabWidget*>("normalTabWidget"));
        QVERIFY(qobject_cast<GridViewWidget*>(splitter->widget(1)));
        QCOMPARE(splitter->widget(2), page->mediaPanel());
        // Only the first record's annotations, the burst thinned to its last mark.
        QCOMPARE(page->annotations().keys(), QList<qint64>{1050});

        // The video loads and stretches nothing past 12 s. It follows the axis: "Play" waits until it shows the
        // frame at the position, then the clock moves the views, and the video's own reports move nothing.
        OVX::VideoPlayer* video = page->videos().first();
        QTRY_VERIFY(video->durationMs() > 0);
        QCOMPARE(page->durationSeconds(), 12.0);
        page->setPos(2);
        page->playButton()->click();
        QVERIFY(page->isPlaying());
        QTRY_VERIFY(video->hasLanded());
        QVERIFY(std::abs(video->decodedStartMs() - 2000) < 200);
        m_clock.advanceMs(40);
        page->tick();
        QCOMPARE(page->slider()->value(), 2040);
        for (OfflineSignalGraphic* view : page->signalViews())
            QCOMPARE(view->positionSeconds(), 2.0);
        QMetaObject::invokeMethod(video, "positionChanged", Q_ARG(qint64, 7500));
        pump();
        QCOMPARE(page->slider()->value(), 2040);
        QMetaObject::invokeMethod(video, "videoFinished");
        QVERIFY(!page->isPlaying());
        QVERIFY(page->playButton()->isVisibleTo(page));
    }

    void playbackFollowsTheClock()
    {
        const QString file = path("ten.edf");
        QVERIFY(reviewtest::writeRecord(file, {"C3"}, 100, 10));
        PageViewRecord* page = open(file);
        QCOMPARE(page->title(), QStringLiteral("ten.edf"));
        QCOMPARE(page->durationSeconds(), 10.0);
        page->play();
        QVERIFY(!page->isPlaying());
        page->playButton()->click();
        QVERIFY(page->isPlaying());
        QVERIFY(!page->playButton()->isVisibleTo(page));
        // A late tick makes up for the time it missed.
        m_clock.advanceMs(1000);
        page->tick();
        QCOMPARE(page->slider()->value(), 1000);
        playTo(page, 1000);
        QVERIFY(!page->isPlaying());
        QCOMPARE(page->slider()->value(), 10000);
        QCOMPARE(page->signalViews().first()->cursorPositionSeconds(), 10.0);
        page->playButton()->click();
        m_clock.advanceMs(40);
        page->tick();
        QVERIFY(!page->isPlaying());

        // A jump while playing keeps playing from there; the hidden page stops.
        page->setPos(2);
        page->playButton()->click();
        emit page->slider()->sliderJump(5000);
        QVERIFY(page->isPlaying());
        QCOMPARE(page->slider()->value(), 5000);
        page->show();
        page->hide();
        QVERIFY(!page->isPlaying());
        page->pauseButton()->click();

        page->setPos(9.5);
        page->forwardButton()->click();
        QCOMPARE(page->positionSeconds(), 10.0);
        QVERIFY(!page->forwardButton()->isEnabled());
        page->setPos(0.4);
        page->backButton()->click();
        QCOMPARE(page->positionSeconds(), 0.0);
        QVERIFY(!page->backButton()->isEnabled());
        page->advanceStep(3);
        QCOMPARE(page->positionSeconds(), 3.0);
        QCOMPARE(page->positionLabel()->text(), QStringLiteral("00:03.000"));

        // The same path again: refused without force, rebuilt from 0 with it.
        QVERIFY(!page->setPath(file, false));
        QCOMPARE(page->positionSeconds(), 3.0);
        QVERIFY(page->setPath(file, true));
        QCOMPARE(page->positionSeconds(), 0.0);
        // the view it dropped, once deleted, leaves the record's reader to the new one
        pump();
        QVERIFY(EDFReaderDepo::Instance()->openedFiles().contains(file));
        OfflineSignalGraphic* view = page->signalViews().first();
        view->graphic()->setVisibleSeconds(10, true);
        view->redrawData();
        QVERIFY(!view->viewedData().first().isEmpty());
        QVERIFY(!page->setPath(path("nothing.edf"), true));
        QVERIFY(!page->setPath(QString(), true));
    }

    // One record open in two pages, the user closing one of them: the other still holds the record and draws it.
    void aRecordInTwoPagesOutlivesEitherPage()
    {
        const QString file = path("twice-open.edf");
        QVERIFY(reviewtest::writeRecord(file, {"C3"}, 100, 10));
        auto other = std::make_unique<PageViewRecord>(file);
        other->setClock(&m_clock);
        other->load();
        PageViewRecord* page = open(file);
        other.reset();
        pump();
        QVERIFY(EDFReaderDepo::Instance()->openedFiles().contains(file));
        OfflineSignalGraphic* view = page->signalViews().first();
        view->graphic()->setVisibleSeconds(10, true);
        page->setPos(3);
        view->redrawData();
        QVERIFY(!view->viewedData().first().isEmpty());
    }

    // The hand on the slider: a press on the handle and a drag carry the traces along with the readout, playing
    // pauses while the hand holds the handle and goes on when it lets go, and keys move the traces as well.
    void theTracesFollowTheSlider()
    {
        const QString file = path("ten-minutes.edf");
        QVERIFY(reviewtest::writeRecord(file, {"C3"}, 10, 600));
        PageViewRecord* page = open(file);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        DirectJumpSlider* slider = page->slider();
        OfflineSignalGraphic* view = page->signalViews().first();
        auto send = [slider](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, slider->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              buttons, Qt::NoModifier);
            QApplication::sendEvent(slider, &event);
        };
        auto handle = [slider]() {
            QStyleOptionSlider option;
            option.initFrom(slider);
            option.orientation = slider->orientation();
            option.minimum = slider->minimum();
            option.maximum = slider->maximum();
            option.sliderPosition = slider->sliderPosition();
            option.sliderValue = slider->value();
            option.subControls = QStyle::SC_All;
            return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        };
        auto followed = [&]() {
            return view->cursorPositionSeconds() == slider->value() / 1000.0
                   && page->positionLabel()->text() == TextHelper::TimeToText(slider->value() / 1000.0, true);
        };

        page->setPos(3);
        page->playButton()->click();
        QVERIFY(page->isPlaying());
        const QPoint grab = handle().center();
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        QVERIFY(slider->isSliderDown());
        QVERIFY(!page->isPlaying());
        QVERIFY(followed());
        int last = slider->value();
        for (int dx : {150, 400, 250}) {
            send(QEvent::MouseMove, grab + QPoint(dx, 0), Qt::LeftButton);
            QVERIFY(slider->value() != last);
            last = slider->value();
            QVERIFY2(followed(), qPrintable(QString("%1 ms on the slider, the traces at %2 s")
                                                .arg(slider->value()).arg(view->cursorPositionSeconds())));
            QVERIFY(!page->isPlaying());
        }
        send(QEvent::MouseButtonRelease, grab + QPoint(250, 0), Qt::NoButton);
        QVERIFY(!slider->isSliderDown());
        QVERIFY(page->isPlaying());
        QVERIFY(followed());

        page->pauseButton()->click();
        slider->setFocus();
        for (int key : {Qt::Key_PageUp, Qt::Key_Right, Qt::Key_End}) {
            last = slider->value();
            QTest::keyClick(slider, Qt::Key(key));
            QVERIFY(slider->value() != last);
            QVERIFY(followed());
        }
    }

    // The slider's keys page through the record by what the traces show: an arrow a tenth of the window, PageUp
    // and PageDown a window, Home and End the ends; the traces and the time text follow.
    void theKeysPageThroughTheRecord()
    {
        const QString file = path("keys.edf");
        QVERIFY(reviewtest::writeRecord(file, {"C3"}, 10, 600));
        PageViewRecord* page = open(file);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        DirectJumpSlider* slider = page->slider();
        OfflineSignalGraphic* view = page->signalViews().first();
        const double window = view->visibleSeconds();
        QVERIFY2(window > 2 && window < 600, qPrintable(QString::number(window)));
        const int pageMs = int(std::lround(window * 1000));
        const int stepMs = pageMs / 10;
        slider->setFocus();
        const struct
        {
            Qt::Key key;
            int expectedMs;
        } keys[] = {{Qt::Key_Right, stepMs},          {Qt::Key_Right, 2 * stepMs}, {Qt::Key_Left, stepMs},
                    {Qt::Key_PageUp, stepMs + pageMs}, {Qt::Key_PageDown, stepMs},  {Qt::Key_End, 600000},
                    {Qt::Key_Home, 0}};
        for (const auto& k : keys) {
            QTest::keyClick(slider, k.key);
            QCOMPARE(slider->value(), k.expectedMs);
            QCOMPARE(view->cursorPositionSeconds(), k.expectedMs / 1000.0);
            QCOMPARE(page->positionLabel()->text(), TextHelper::TimeToText(k.expectedMs / 1000.0, true));
        }
    }

    void singleFilesOpenOnTheirOwn()
    {
        VIDEO_REQUIRE_FFMPEG();
        const QString clip = path("solo.MP4");
        QVERIFY(videotest::makeClip(clip, 64, 48, 5, 2.0));
        PageViewRecord* page = open(clip);
        QCOMPARE(page->videos().size(), 1);
        QVERIFY(page->dataFiles().isEmpty());
        QVERIFY(!page->grid()->isVisibleTo(page));
        QTRY_COMPARE(page->durationSeconds(), 2.0);

        const QString picture = path("photo.png");
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        page = open(picture);
        QCOMPARE(page->images().size(), 1);
        QCOMPARE(page->images().first()->image().size(), QSize(32, 24));
        QCOMPARE(page->title(), QStringLiteral("photo.png"));
        QVERIFY(page->groupHeaders().isEmpty());
    }

    // A record's name is shown as it stands over its plot and in its row of the sources: an "&" is not taken for
    // a button's shortcut mark, nor "<x>" for a tag.
    void aNameIsShownAsItStands()
    {
        const QString file = path("a&b <x>.edf");
        QVERIFY(reviewtest::writeRecord(file, {"C3"}, 100, 10));
        PageViewRecord* page = open(file);
        QCOMPARE(buttonTexts(page->sourceButtons(), page->dataFiles()), QStringList{"a&&b <x>"});
        auto* title = qobject_cast<SpanLabel*>(page->signalViews().value(file)->titleLabel());
        QVERIFY(title && title->laysOutRuns());
        QCOMPARE(title->accessibleName(), QStringLiteral("a&b <x> 00:10"));
    }

    // The name and length over a record's plot stand on a plate of the plot's ground, and the length's grey
    // reads on the dark ground too (at least 4.5:1; #777 on #222 was about 3.5:1).
    void titleReadsOnEitherGround()
    {
        const QString file = path("titled.edf");
        QVERIFY(reviewtest::writeRecord(file, {"C3"}, 100, 10));
        StyleHelper::Instance()->addThemeFile(":/themes/dark.css", "dark");
        StyleHelper::Instance()->addThemeFile(":/themes/light.css", "light");
        for (const char* theme : {"light", "dark"}) {
            StyleHelper::Instance()->selectTheme(theme);
            PageViewRecord* page = open(file);
            OfflineSignalGraphic* view = page->signalViews().value(file);
            QVERIFY(view);
            const QColor ground = StyleHelper::ThemeColor("--n-bg", Qt::white);
            const QLabel* title = view->titleLabel();
            QVERIFY(title->autoFillBackground());
            QCOMPARE(title->palette().color(QPalette::Window), ground);
            // the empty title at the left lays no plate over the first channel's name
            QVERIFY(view->firstTitleLabel()->isHidden());
            const QRegularExpressionMatch grey =
                QRegularExpression("color: (#[0-9a-f]{6})\">00:10<").match(title->text());
            QVERIFY2(grey.hasMatch(), qPrintable(title->text()));
            const double contrast = StyleHelper::ContrastRatio(QColor(grey.captured(1)), ground);
            QVERIFY2(contrast >= (QLatin1String(theme) == "dark" ? 4.5 : 4.4),
                     qPrintable(QString("%1 on %2: %3").arg(grey.captured(1), ground.name()).arg(contrast)));
        }
        StyleHelper::Instance()->selectTheme("light");
    }

    void motionFileAndItsScales()
    {
        const QString rec = path("move.edf");
        QVERIFY(reviewtest::writeRecord(rec, {"EMG"}, 100, 3));
        QVERIFY(reviewtest::writeRecord(path("move-acc.bdf"), {"X", "Y", "Z", "gX", "gY", "gZ"}, 50, 3));
        AbstractStudioSettings* settings = m_model->settings();
        settings->setValue("VisualAccYScale", 40.0);
        settings->setValue("VisualGyroYScale", 2.0);
        settings->setValue("ShowAccData", true);
        // a record without motion data makes no motion scales; the next one with them has them in the top bar,
        // after the signal scale, the accelerometer's first
        const QString still = path("still.edf");
        QVERIFY(reviewtest::writeRecord(still, {"EMG"}, 100, 3));
        PageViewRecord* page = open(still);
        QVERIFY(!page->accScaleWidget() && !page->gyroScaleWidget());
        QVERIFY(page->setPath(rec, true));
        pump();
        QCOMPARE(page->openedDataFiles(), (QStringList{rec, path("move-acc.bdf")}));
        QVERIFY(page->accScaleWidget() && page->gyroScaleWidget());
        const QLayout* top = page->accScaleWidget()->parentWidget()->layout();
        const int acc = top->indexOf(page->accScaleWidget());
        QCOMPARE(top->indexOf(page->gyroScaleWidget()), acc + 1);
        QVERIFY(qobject_cast<SignalScaleWidget*>(top->itemAt(acc - 1)->widget()));
        SignalGraphic* sub = page->signalViews().first()->subgraphic();
        QVERIFY(sub);
        QCOMPARE(sub->channelVisualScale(0), 0.04);
        QCOMPARE(sub->channelVisualScale(5), 0.002);
        QVERIFY(page->accScaleWidget()->isVisibleTo(page) && page->gyroScaleWidget()->isVisibleTo(page));
        QVERIFY(sub->isVisibleTo(page));
        settings->setValue("ShowAccData", false);
        QVERIFY(!sub->isVisibleTo(page));
        settings->setValue("ShowAccData", true);
        // An EMG record offers the EMG options.
        QVERIFY(page->settingsButton()->isVisibleTo(page));
    }

    // The parts of the top bar only some opens show are made as one first shows them, in their places: a plain
    // record makes none; a page opened empty has its "Open" button until a record opens; an experiment of an EMG
    // record with a scene has its title and pencil at the left, then the views of the scene, then the EMG options
    // right before the scales, and its view buttons switch between the signals and the scene.
    void barPartsAreMadeAsTheyFirstShow()
    {
        const QString plain = path("plain.edf");
        QVERIFY(reviewtest::writeRecord(plain, {"C3"}, 100, 2));
        PageViewRecord* page = open(plain);
        const QList<QWidget*> parts{page->openButton(), page->titleEdit(), page->pencilButton(),
                                    page->signalsViewButton(), page->sceneViewButton(), page->settingsButton()};
        QVERIFY(std::all_of(parts.cbegin(), parts.cend(), [](QWidget* part) { return !part; }));

        PageViewRecord empty{QString()};
        empty.load();
        QVERIFY(empty.openButton() && !empty.openButton()->isHidden());
        QVERIFY(empty.setPath(plain, true));
        QVERIFY(empty.openButton()->isHidden());

        const QString card = experiment("2024.05.06-10.00.00", "Arm-EMG.edf");
        const QString folder = QFileInfo(card).absolutePath() + "/";
        QVERIFY(reviewtest::writeRecord(folder + "Arm-EMG.edf", {"EMG"}, 100, 2));
        VisualSetup scene(path("scene.xml"));
        auto* item = new VisualDeviceItem();
        item->setTitle("Arm-EMG");
        scene.deviceItems->addItem(item);
        QVERIFY(scene.saveAs(folder + "Scene.xml"));
        page = open(card);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        auto* scale = page->findChild<SignalScaleWidget*>();
        const QList<QWidget*> inOrder{page->titleEdit(), page->pencilButton(), page->signalsViewButton(),
                                      page->sceneViewButton(), page->settingsButton(), scale};
        for (qsizetype i = 0; i < inOrder.size(); ++i) {
            QVERIFY2(inOrder.at(i) && inOrder.at(i)->isVisible(), qPrintable(QString::number(i)));
            if (i > 0)
                QVERIFY2(inOrder.at(i - 1)->geometry().right() < inOrder.at(i)->x(), qPrintable(QString::number(i)));
        }
        auto* stack = qobject_cast<QStackedWidget*>(page->splitter()->parentWidget());
        QVERIFY(stack);
        page->sceneViewButton()->click();
        QVERIFY(stack->currentWidget() != page->splitter());
        QVERIFY(page->sceneViewButton()->isChecked() && !page->signalsViewButton()->isChecked());
        page->signalsViewButton()->click();
        QCOMPARE(stack->currentWidget(), page->splitter());
    }

    void emgMeansAndSceneLevels()
    {
        PageViewRecordSettings* settings = PageViewRecord::ViewRecordSettings();
        settings->setVisualEmgLowerLimit(3);
        settings->setVisualEmgUpperLimit(25);
        QCOMPARE(settings->emgLevel(14), 0.5);
        QCOMPARE(settings->emgLevel(2), 0.0);
        QCOMPARE(settings->emgLevel(40), 1.0);
        settings->setVisualEmgLowerLimit(600);
        QCOMPARE(settings->getVisualEmgLowerLimit(), 500.0);
        settings->setVisualEmgLowerLimit(3);

        const QString rec = path("Arm-EMG.edf");
        QVERIFY(reviewtest::writeRecord(rec, {"EMG"}, 100, 4, [](int, qint64 n) { return n < 100 ? 2.f : 10.f; }));
        settings->setEMGShowViewedAverage(true);
        settings->setEMGShowTotalAverage(false);
        PageViewRecord* page = open(rec);
        OfflineSignalGraphic* view = page->signalViews().first();
        view->graphic()->setVisibleSeconds(2, true);
        page->setPos(2);
        view->redrawData();
        QVERIFY2(view->firstTitleLabel()->text().startsWith(QStringLiteral("Δ=")), qPrintable(view->firstTitleLabel()->text()));
        QVERIFY(view->firstTitleLabel()->text().endsWith(QStringLiteral("uV")));
        settings->setEMGShowTotalAverage(true);
        view->redrawData();
        QVERIFY(view->firstTitleLabel()->text().contains(QStringLiteral(" <span style=\"color: #F09\">ΔΣ=")));
        settings->setEMGShowTotalAverage(false);
    }

    void visibilityOfSources()
    {
        const QString card = experiment("2024.05.02-10.00.00", "one.edf\ntwo.edf");
        const QString folder = QFileInfo(card).absolutePath() + "/";
        QVERIFY(reviewtest::writeRecord(folder + "one.edf", {"A"}, 100, 2));
        QVERIFY(reviewtest::writeRecord(folder + "two.edf", {"A"}, 100, 2));
        PageViewRecord* page = open(card);
        // Records only: no visible header, no media panel.
        QVERIFY(!page->groupHeaders().first()->isVisibleTo(page));
        QVERIFY(!page->mediaPanel()->isVisibleTo(page));
        page->showOnlySource(folder + "two.edf");
        QCOMPARE(page->grid()->shownNames(), QStringList{folder + "two.edf"});
        page->hideSource(folder + "one.edf");
        QCOMPARE(page->grid()->shownNames(), QStringList{folder + "two.edf"});
        page->showSourcesExcept("elsewhere.edf");
        QCOMPARE(page->grid()->shownNames().size(), 2);
        // A double click on a name shows that record alone.
        for (auto it = page->sourceButtons().cbegin(); it != page->sourceButtons().cend(); ++it) {
            if (it.value() == folder + "one.edf")
                emit it.key()->doubleClicked();
        }
        QCOMPARE(page->grid()->shownNames(), QStringList{folder + "one.edf"});
        // A click on a box reaches the grid after the box has changed.
        for (auto it = page->sourceCheckBoxes().cbegin(); it != page->sourceCheckBoxes().cend(); ++it) {
            if (it.value() == folder + "two.edf")
                it.key()->click();
        }
        QCOMPARE(page->grid()->shownNames().size(), 1);
        pump();
        QCOMPARE(page->grid()->shownNames().size(), 2);
    }

    // The fault mended: a single file's page offers no removal, which would take the whole folder with it.
    void menusFollowWhatIsOpen()
    {
        const QString rec = path("menu.edf");
        QVERIFY(reviewtest::writeRecord(rec, {"A"}, 100, 2));
        PageViewRecord* page = open(rec);
        QMenu menu;
        QVERIFY(page->populateMenu(&menu));
        QStringList texts = actionTexts(&menu);
        QVERIFY(!texts.contains("Remove record"));
        QVERIFY(texts.contains("Отчёт") && texts.contains("Export to spreadsheet"));
        QVERIFY(texts.contains("Отчёт по спектральным показателям"));
        QCOMPARE(texts.count("Download file"), 1);
        QVERIFY(!texts.contains("Download all as .zip"));
        std::unique_ptr<QMenu> source(page->createMenuForRecord(rec));
        QCOMPARE(actionTexts(source.get()), (QStringList{"Open EDF in separate tab", "-", "Rename", "-", "File info"}));

        QVERIFY(reviewtest::writeRecord(path("menu-acc.bdf"), {"X"}, 50, 2));
        QFile::copy(rec, path("menu.bdf"));
        QVERIFY(page->setPath(rec, true));
        QMenu second;
        page->populateMenu(&second);
        texts = actionTexts(&second);
        QVERIFY(texts.contains("Download all as .zip"));
        QMenu* files = nullptr;
        for (QAction* action : second.actions())
            if (action->menu())
                files = action->menu();
        QVERIFY(files);
        QCOMPARE(actionTexts(files), (QStringList{"menu.edf", "menu-acc.bdf"}));
        source.reset(page->createMenuForRecord(rec));
        QVERIFY(actionTexts(source.get()).contains("Open original BDF in separate tab"));

        const QString card = experiment("2024.05.03-10.00.00", "a.edf");
        QVERIFY(reviewtest::writeRecord(QFileInfo(card).absolutePath() + "/a.edf", {"A"}, 100, 2));
        page = open(card);
        QMenu third;
        page->populateMenu(&third);
        QVERIFY(actionTexts(&third).contains("Remove record"));
        QMenu none;
        PageViewRecord empty;
        QVERIFY(empty.populateMenu(&none));
        QVERIFY(none.actions().isEmpty());
        QVERIFY(!empty.populateMenu(nullptr));
    }

    void renameSetsTheTitleOfEveryMatchingEntry()
    {
        const QString card = experiment("2024.05.04-10.00.00", "A.edf|old|x\nA1.edf\n\nB.edf|keep");
        const QString folder = QFileInfo(card).absolutePath() + "/";
        for (const char* name : {"A.edf", "A1.edf", "B.edf"})
            QVERIFY(reviewtest::writeRecord(folder + name, {"A"}, 100, 1));
        PageViewRecord* page = open(card);
        m_prompts->textAnswer = QStringLiteral("new title");
        page->renameRecord(folder + "A.edf");
        QCOMPARE(m_prompts->lastProposed, QStringLiteral("old"));
        ExperimentInfo reread(card);
        reread.reload();
        QCOMPARE(reread.getRecords(), QStringLiteral("A.edf|new title|x\nA1.edf|new title\nB.edf|keep"));
        QVERIFY(buttonTexts(page->sourceButtons(), page->dataFiles()).contains("A|new title|x"));
        m_prompts->textAnswer.reset();
        page->renameRecord(folder + "A.edf");
        reread.reload();
        QCOMPARE(reread.getRecords(), QStringLiteral("A.edf|new title|x\nA1.edf|new title\nB.edf|keep"));
    }

    void exportNamesAndTitles()
    {
        SubjectInfo subject;
        subject.setGUID(SubjectInfo::NewGuid());
        subject.setLastName("Ivanova");
        subject.setFirstName("Anna");
        subject.setFilepath(m_model->subjectsFolder() + subject.recommendedFolderName() + "/Subject.sxml");
        subject.save();
        m_model->database()->rebuild(true, true);
        const QString card = experiment("2024.05.05-10.00.00", "a.edf", QString(), QString(), subject.getGUID());
        QVERIFY(reviewtest::writeRecord(QFileInfo(card).absolutePath() + "/a.edf", {"A"}, 100, 1));
        PageViewRecord* page = open(card);
        QCOMPARE(page->proposedExperimentExportName(), QStringLiteral("Ivanova Anna-2024.05.05-10.00.00"));
        QVERIFY(page->subjectButton());
        QCOMPARE(page->subjectButton()->text(), QStringLiteral("Ivanova Anna"));

        // The title edit stores the trimmed title.
        page->pencilButton()->click();
        page->titleEdit()->setText("  Rest  ");
        emit page->titleEdit()->editingFinished();
        ExperimentInfo reread(card);
        reread.reload();
        QCOMPARE(reread.getTitle(), QStringLiteral("Rest"));
        QCOMPARE(page->proposedExperimentExportName(), QStringLiteral("Ivanova Anna-Rest-2024.05.05-10.00.00"));

        page = open(path("ten.edf"));
        QCOMPARE(page->proposedExperimentExportName(), QStringLiteral("ten.edf"));
    }

    // A card that cannot be saved (a full disk; here a file-size limit) says why; the title field stays open
    // with what was typed and saves it once there is room, and a record's title is asked again with it. The
    // card, in the file and in the page, keeps what it had meanwhile.
    void aCardThatCannotBeSavedSaysWhyAndKeepsWhatWasTyped()
    {
        const QString card = experiment("2024.05.07-10.00.00", "a.edf|old");
        const QString folder = QFileInfo(card).absolutePath() + "/";
        QVERIFY(reviewtest::writeRecord(folder + "a.edf", {"A"}, 100, 1));
        PageViewRecord* page = open(card);
        const QString tooLarge = QString::fromLocal8Bit(strerror(EFBIG));
        ExperimentInfo reread(card);

        page->pencilButton()->click();
        page->titleEdit()->setText("Rest");
        {
            sigmoratest::FileSizeLimit full(10);
            emit page->titleEdit()->editingFinished();
        }
        QCOMPARE(m_prompts->warnings.size(), 1);
        QVERIFY2(m_prompts->warnings.first().startsWith("The experiment card could not be saved: ")
                     && m_prompts->warnings.first().contains(tooLarge),
                 qPrintable(m_prompts->warnings.first()));
        QVERIFY(page->titleEdit()->isEnabled());
        QCOMPARE(page->titleEdit()->text(), QStringLiteral("Rest"));
        reread.reload();
        QCOMPARE(reread.getTitle(), QString());
        QCOMPARE(page->proposedExperimentExportName(), QStringLiteral("2024.05.07-10.00.00"));
        emit page->titleEdit()->editingFinished();
        QVERIFY(!page->titleEdit()->isEnabled());
        reread.reload();
        QCOMPARE(reread.getTitle(), QStringLiteral("Rest"));

        m_prompts->proposals.clear();
        m_prompts->textAnswers = {QStringLiteral("new title"), std::nullopt};
        {
            sigmoratest::FileSizeLimit full(10);
            page->renameRecord(folder + "a.edf");
        }
        QCOMPARE(m_prompts->proposals, QStringList({"old", "new title"}));
        QCOMPARE(m_prompts->warnings.size(), 2);
        QVERIFY(m_prompts->warnings.last().contains(tooLarge));
        reread.reload();
        QCOMPARE(reread.getRecords(), QStringLiteral("a.edf|old"));
        QVERIFY(buttonTexts(page->sourceButtons(), page->dataFiles()).contains("a|old"));
    }

    // Copies refuse the record itself and say when they fail; the zip holds the folder.
    void downloadsAndArchive()
    {
        const QString card = experiment("2024.05.06-10.00.00", "d.edf");
        const QString folder = QFileInfo(card).absolutePath() + "/";
        QVERIFY(reviewtest::writeRecord(folder + "d.edf", {"A"}, 100, 3));
        const qint64 size = QFileInfo(folder + "d.edf").size();
        PageViewRecord* page = open(card);
        m_prompts->saveAnswer = {folder + "d.edf", QString()};
        QVERIFY(!page->downloadFile(folder + "d.edf"));
        QCOMPARE(QFileInfo(folder + "d.edf").size(), size);
        QCOMPARE(m_prompts->warnings.size(), 1);
        QVERIFY(m_prompts->warnings.first().startsWith("Cannot save file"));
        m_prompts->saveAnswer = {path("copy.edf"), QString()};
        GlobalConsole::ClearText();
        QVERIFY(page->downloadFile(folder + "d.edf"));
        // the dialog starts beside the record, not in the working folder, and the console says where the copy went
        QCOMPARE(m_prompts->lastProposed, folder + QStringLiteral("2024.05.06-10.00.00-d.edf"));
        QCOMPARE(QProcess::execute("cmp", {folder + "d.edf", path("copy.edf")}), 0);
        QVERIFY(GlobalConsole::currentText().contains(QDir::toNativeSeparators(path("copy.edf"))));

        m_prompts->saveAnswer = {path("all.zip"), QString()};
        QVERIFY(page->downloadAllAsZip());
        QCOMPARE(m_prompts->lastProposed, folder + QStringLiteral("2024.05.06-10.00.00.zip"));
        QVERIFY(GlobalConsole::currentText().contains(QDir::toNativeSeparators(path("all.zip"))));
        QProcess unzip;
        unzip.start("unzip", {"-l", path("all.zip")});
        unzip.waitForFinished();
        const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY(listing.contains("d.edf") && listing.contains("Experiment.exml"));
    }

    // The report is written, or said not to be, and only a written one is shown.
    void reportIsCheckedBeforeItIsShown()
    {
        const QString card = experiment("2024.05.07-10.00.00", "Arm-EMG.edf");
        const QString folder = QFileInfo(card).absolutePath() + "/";
        QVERIFY(reviewtest::writeRecord(folder + "Arm-EMG.edf", {"EMG"}, 100, 12));
        PageViewRecord* page = open(card);
        QFile blocker(path("report-blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_prompts->saveAnswer = {path("report-blocker/r.xlsx"), QString()};
        QVERIFY(!page->runReport(5));
        QCOMPARE(m_prompts->warnings.size(), 1);
        QVERIFY(m_urls.urls.isEmpty());
        m_prompts->saveAnswer = {path("report.xlsx"), QString()};
        QVERIFY(page->runReport(5));
        QVERIFY(m_prompts->lastProposed.endsWith("/Report-2024.05.07-10.00.00.xlsx"));
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(path("report.xlsx"))});

        // Its dialog is titled with what it is and says in a line what it writes, in either language.
        QStringList labels;
        m_prompts->onDialog = [&labels](QDialog* dialog) {
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
            return 0;
        };
        page->generateReport();
        const QString title = m_prompts->dialogs.last();
        QCOMPARE(LanguageContext::translate("PageViewRecord", title, "en-US"), QStringLiteral("Report"));
        QCOMPARE(LanguageContext::translate("PageViewRecord", title, "ru-RU"), QStringLiteral("Отчёт"));
        QVERIFY2(labels.size() == 2 && labels.first().startsWith("An XLSX workbook"), qPrintable(labels.join('|')));
        QVERIFY(LanguageContext::translate("PageViewRecord", labels.first(), "ru-RU").startsWith("Книга XLSX"));
        m_prompts->dialogs.clear();

        // The export dialog gets the page's files under the proposed name.
        m_prompts->onDialog = [](QDialog* dialog) {
            auto* widget = dialog->findChild<DataExportWidget*>();
            return widget && widget->files().size() == 1 && widget->exportPath().endsWith("2024.05.07-10.00.00.csv") ? 1 : 0;
        };
        page->exportData();
        QCOMPARE(m_prompts->dialogs, QStringList{"Export to spreadsheet"});

        // The spectral report's dialog gets the records alone, windows of the shortest one.
        int windows = -1;
        m_prompts->onDialog = [&windows](QDialog* dialog) {
            if (auto* spectral = qobject_cast<RecordSpectralExportDialog*>(dialog)) {
                spectral->settings()->setBetweenAnnotations(false);
                spectral->settings()->setDataWindowSeconds(5);
                windows = int(spectral->periods().size());
            }
            return 0;
        };
        page->spectralReport();
        QCOMPARE(m_prompts->dialogs.last(), QStringLiteral("Отчёт по спектральным показателям"));
        QCOMPARE(windows, 3);
    }

    // The navigator lists the first record's annotations in time order, a burst thinned to its last mark and the
    // sync marks left out; a click on a row's time or text moves the position there.
    void navigatorListsAndMovesToAnnotations()
    {
        const QString rec = path("marks.edf");
        QVERIFY(reviewtest::writePythonRecord(rec, {"Fp1"}, 100, 80, 1.0,
                                              "1.0:eyes open|1.05:eyes closed|2.5:Sync 3|75.5:look <here>"));
        PageViewRecord* page = open(rec);
        AnnotationNavigator* navigator = page->navigatorList();
        QCOMPARE(navigatorRows(navigator), (QStringList{"00:01 eyes closed", "01:15 look <here>"}));
        QVERIFY(!navigator->placeholder()->isVisibleTo(navigator));
        QCOMPARE(page->listsTab()->currentWidget(), navigator);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QListView* view = navigator->view();
        // on the row's time, then on its text
        auto at = [view, navigator](int row, bool time) {
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            return QPoint(time ? navigator->timeColumnWidth() / 2 : rect.right() - 10, rect.center().y());
        };
        for (bool time : {false, true}) {
            page->setPos(0);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(1, time));
            QCOMPARE(page->positionSeconds(), 75.5);
        }
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(0, false));
        QCOMPARE(page->positionSeconds(), 1.05);

        QVERIFY(reviewtest::writeRecord(path("unmarked.edf"), {"C3"}, 100, 2));
        page = open(path("unmarked.edf"));
        QCOMPARE(page->navigatorList()->count(), 0);
        QVERIFY(page->navigatorList()->placeholder()->isVisibleTo(page->navigatorList()));
        QCOMPARE(page->navigatorList()->placeholder()->text(), QStringLiteral("No annotations"));
    }

    // The navigator's rows show what the style draws for a table's items padded 6 px either side, a column of
    // times and one of texts: times on the right in the link colour, texts on the left, a text too long for its
    // column elided, in the light and the dark theme.
    void navigatorRowsLookAsTheStyleDraws()
    {
        // the studio's sheets, which give the list its bare look
        StyleHelper::Instance()->addStudioStyles();
        for (const char* theme : {"light", "dark"}) {
            StyleHelper::Instance()->selectTheme(theme);
            AnnotationNavigator navigator;
            navigator.resize(190, 160);
            navigator.setAnnotations({{1000, "eyes open"},
                                      {75500, "look <here>, then a text far too long for the navigator's column"},
                                      {3725000, QString::fromUtf8("артефакт — движение")}});
            navigator.show();
            QVERIFY(QTest::qWaitForWindowExposed(&navigator));
            QListView* view = navigator.view();
            // no frame of the lists' own
            QCOMPARE(view->frameWidth(), 0);
            QCOMPARE(view->visualRect(navigator.model()->index(1, 0)).height(), navigator.rowHeight());
            const QImage ours = view->viewport()->grab().toImage();
            // the table the style draws, in the list's place, columns and rows fitted as the list's
            QTableView table(&navigator);
            table.setModel(navigator.model());
            table.setStyleSheet("QTableView { border: 0; background: transparent; }"
                                " QTableView::item { padding: 0 6px; border: 0; }");
            table.setShowGrid(false);
            table.setWordWrap(false);
            table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            table.horizontalHeader()->hide();
            table.verticalHeader()->hide();
            table.verticalHeader()->setMinimumSectionSize(1);
            table.verticalHeader()->setDefaultSectionSize(navigator.rowHeight());
            table.horizontalHeader()->setStretchLastSection(true);
            table.setColumnWidth(0, navigator.timeColumnWidth());
            table.setGeometry(view->geometry());
            view->hide();
            table.show();
            const QImage theirs = table.viewport()->grab().toImage();
            QCOMPARE(ours.size(), theirs.size());
            QVERIFY2(ours == theirs, theme);
            // the rows are drawn at all: the texts' colours stand out of the ground
            const QRgb ground = ours.pixel(ours.width() - 1, ours.height() - 1);
            int inked = 0;
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    inked += ours.pixel(x, y) != ground;
            QVERIFY2(inked > 200, qPrintable(QString("%1: %2 pixels drawn").arg(theme).arg(inked)));
        }
        StyleHelper::Instance()->selectTheme("light");
    }

    // With the studio's sheets a page's parts are polished once as it opens and shows: a part polished and then
    // moved (a tab's page into its tab widget, a grid's filler out of it) was polished again, with all it holds.
    void anOpenPolishesEachPartOnce()
    {
        StyleHelper::Instance()->addStudioStyles();
        StyleHelper::Instance()->selectTheme("light");
        const QString rec = path("polished.edf");
        QVERIFY(reviewtest::writeRecord(rec, {"C3", "C4"}, 100, 20, {},
                                        {{1000, QStringLiteral("start")}, {19000, QStringLiteral("end")}}));
        RepolishCounter counter;
        qApp->installEventFilter(&counter);
        PageViewRecord* page = open(rec);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        pump();
        qApp->removeEventFilter(&counter);
        QCOMPARE(page->navigatorList()->count(), 2);
        QVERIFY2(counter.again.isEmpty(), qPrintable(counter.again.join(QStringLiteral(", "))));
        // the views' EMG line in its green
        QCOMPARE(page->signalViews().first()->firstTitleLabel()->palette().color(QPalette::WindowText).name(),
                 QStringLiteral("#99ff33"));

        // and polished as the sheets say: the sources' list, named after its panel was polished, takes the
        // theme's ground in the dark theme too
        StyleHelper::Instance()->selectTheme("dark");
        page = open(rec);
        page->listsTab()->setCurrentWidget(page->sourcesList());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QWidget* panel = page->sourcesList()->getScrollArea()->widget();
        const QImage ground = panel->grab().toImage();
        const QColor wanted = StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::black);
        QCOMPARE(QColor(ground.pixel(ground.width() - 2, ground.height() - 2)).name(), wanted.name());
        StyleHelper::Instance()->selectTheme("light");
    }

    // A page to be seen is polished whole while its record is read, not as it is shown after the read, when the
    // read had not ended and the page's thread read the rest of it; a page restored behind another tab is
    // polished once that tab shows.
    void aPageIsPolishedWhileItsRecordIsRead()
    {
        const QString rec = path("polished-ahead.edf");
        QVERIFY(reviewtest::writeRecord(rec, {"C3", "C4"}, 100, 20, {}, {{1000, QStringLiteral("start")}}));
        const auto unpolished = [](const QWidget& page) {
            QStringList parts;
            for (const QWidget* part : page.findChildren<QWidget*>()) {
                if (!part->isWindow() && !part->testAttribute(Qt::WA_WState_Polished))
                    parts << QString::fromLatin1(part->metaObject()->className()) + "#" + part->objectName();
            }
            return parts;
        };
        PageViewRecord seen(rec);
        seen.load();
        QCOMPARE(seen.signalViews().size(), 1);
        QVERIFY2(unpolished(seen).isEmpty(), qPrintable(unpolished(seen).join(QStringLiteral(", "))));
        PageViewRecord behind(rec);
        behind.hide();
        behind.load();
        QCOMPARE(behind.signalViews().size(), 1);
        QVERIFY(!behind.signalViews().first()->testAttribute(Qt::WA_WState_Polished));
        seen.finish();
        behind.finish();
        pump();
    }

    // Thousands of annotations are rows of one list, not widgets of their own: the page holds as many widgets
    // with 3,000 of them as with 3.
    void manyAnnotationsMakeNoWidgets()
    {
        auto widgets = [this](int marks) {
            QList<std::pair<int, QString>> annotations;
            for (int i = 0; i < marks; ++i)
                annotations.append({i * 1000, QStringLiteral("mark %1").arg(i)});
            const QString rec = path(QStringLiteral("marks-%1.edf").arg(marks));
            if (!reviewtest::writeRecord(rec, {"C3"}, 10, marks + 1, {}, annotations))
                return qsizetype(-1);
            PageViewRecord* page = open(rec);
            if (page->navigatorList()->count() != marks)
                return qsizetype(-2);
            return page->findChildren<QWidget*>().size();
        };
        const qsizetype few = widgets(3);
        QVERIFY(few > 0);
        QCOMPARE(widgets(3000), few);
    }

    // The page opens each record once: the reader that found the record's kind is the one its view keeps, so the
    // open reads about the file's size, not twice it.
    void aRecordIsReadOnce()
    {
        const QString rec = path("read-once.edf");
        QVERIFY(reviewtest::writeRecord(rec, {"C3", "C4", "O1", "O2"}, 250, 600, {},
                                        {{1000, QStringLiteral("start")}, {599000, QStringLiteral("end")}}));
        const long long size = QFileInfo(rec).size();
        const long long before = bytesRead();
        QVERIFY(before >= 0);
        open(rec);
        const long long read = bytesRead() - before;
        QVERIFY2(read < size * 3 / 2, qPrintable(QString("%1 bytes read for a file of %2").arg(read).arg(size)));
    }

    void fileInfoListsTheAnnotations()
    {
        const QString rec = path("info.edf");
        QVERIFY(reviewtest::writePythonRecord(rec, {"Fp1"}, 100, 3, 1.0, "0.5:Sync 1|1.5:look <here>"));
        PageViewRecord* page = open(rec);
        QStringList shown;
        m_prompts->onDialog = [&shown](QDialog* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                shown << label->text();
            return 0;
        };
        page->showFileInfo(rec);
        QCOMPARE(m_prompts->dialogs, QStringList{"File info: info.edf"});
        const QString all = shown.join("\n");
        QVERIFY(all.contains("00:01.500</span> look &lt;here&gt;"));
        QVERIFY(!all.contains("Sync"));
        QVERIFY(all.contains("Fp1"));
        QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(rec) || page->dataFiles().contains(rec));
    }
};

SIGMORA_SHELL_TEST_MAIN(TestPageViewRecord)
#include "tst_pageviewrecord.moc"
