#include "plots/signalgraphic.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/ui/offlinesignalgraphic.h"
#include "reviewtestutil.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/shelltestmain.h"
#include "studio/abstractstudiosettings.h"
#include "studio/sigmoramodel.h"
#include "viewer/rhythmicsettings.h"
#include "viewer/stepdetection.h"
#include "viewer/ui/pagerhythmic.h"
#include "widgets/npushbutton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Walking at 100 Hz in mg: a dip at every heel strike, once a second with a little wobble.
float walking(int channel, qint64 n)
{
    const double t = double(n) / 100.0;
    const double phase = t + 0.03 * std::sin(0.7 * t);
    const double d = phase - std::floor(phase) - 0.5;
    const double dip = 500.0 * std::exp(-0.5 * (d / 0.03) * (d / 0.03));
    // The third channel dips at a different point of the cycle.
    const double e = phase + 0.25 - std::floor(phase + 0.25) - 0.5;
    if (channel == 2)
        return float(1000.0 - 300.0 * std::exp(-0.5 * (e / 0.04) * (e / 0.04)));
    return float(1000.0 - dip + 20 * channel);
}

class Prompts : public StudioPrompts
{
public:
    QString answer;
    QStringList folders;
    QString openFileNameIn(QWidget*, const QString&, const QString& folder, const QString&) override
    {
        folders.append(folder);
        return answer;
    }
};

} // namespace

// The rhythmic analysis page: opening a record and its motion file, the detection settings that rerun the
// analysis, the display scales and the views it fills.
class TestPageRhythmic : public QObject
{
    Q_OBJECT

private:
    SigmoraModel* m_model = nullptr;
    Prompts* m_prompts = nullptr;
    QTemporaryDir m_dir;
    std::unique_ptr<PageRhythmic> m_page;
    QString m_walk, m_still, m_gyro;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString record(const QString& name, const QStringList& channels, int rate = 100)
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        reviewtest::writeRecord(p, channels, rate, 40, walking);
        return p;
    }

    PageRhythmic* page()
    {
        m_page = std::make_unique<PageRhythmic>();
        m_page->resize(1280, 800);
        m_page->load();
        return m_page.get();
    }

    static QList<float> channelOf(const QString& file, int channel)
    {
        EDFReader* reader = EDFReaderDepo::Instance()->reader(file, "test");
        reader->open();
        const QList<float> data = reader->getChannelDataFloat(unsigned(channel), 0, reader->samplesPerChannel);
        EDFReaderDepo::Instance()->close(file, "test");
        return data;
    }

private slots:
    void initTestCase()
    {
        m_model = new SigmoraModel();
        m_model->load(false);
        m_prompts = new Prompts();
        StudioPrompts::setInstance(m_prompts);
        m_walk = record("2024.01.05-10.20.30.123/walk.edf", {"EMG"});
        record("2024.01.05-10.20.30.123/walk-acc.bdf", {"X", "Y", "Z"});
        m_still = record("still.edf", {"EMG"});
        m_gyro = record("turn.edf", {"EMG"});
        record("turn-acc.edf", {"X", "gY", "GZ"});
    }

    void cleanupTestCase()
    {
        m_page.reset();
        StudioPrompts::setInstance(nullptr);
    }

    void pageOfItsOwn()
    {
        PageRhythmic* p = page();
        QCOMPARE(p->pageType(), QStringLiteral("PageRhythmic"));
        QVERIFY(p->isUnique());
        QVERIFY(!p->usesDevices() && !p->usesCamera());
        QCOMPARE(p->views().size(), 3);
        for (OfflineSignalGraphic* view : p->views())
            QCOMPARE(view->minimumSize(), QSize(100, 100));
        QVERIFY(!p->offsetEditor()->isEnabled());
        QVERIFY(p->views().at(0)->path().isEmpty());
        QVERIFY(!p->accScaleWidget()->isVisibleTo(p) && !p->gyroScaleWidget()->isVisibleTo(p));
        // The settings live in the studio's data folder, the working folder.
        p->settings()->setSmoothing(2);
        QVERIFY(QFileInfo::exists(QDir(m_model->appFolder()).filePath("Rhythmic.xml")));
        p->settings()->setSmoothing(1);
        QCoreApplication::sendPostedEvents();
    }

    void openingAnalysesTheMotionFile()
    {
        PageRhythmic* p = page();
        // Empty, the page says what it needs: a record with its motion file.
        QVERIFY(!p->hintLabel()->isHidden());
        QVERIFY(p->hintLabel()->text().contains("-acc.bdf"));
        QSignalSpy found(p, &PageRhythmic::rhythmicFound);
        p->openFile(m_walk);
        QCOMPARE(found.size(), 1);
        QVERIFY(p->hintLabel()->isHidden());
        QCOMPARE(p->fileLabel()->text(), QStringLiteral("2024.01.05-10.20.30/walk"));
        QCOMPARE(p->fileLabel()->toolTip(), m_walk);
        QCOMPARE(p->recordPath(), m_walk);
        QCOMPARE(p->companionPath(), path("2024.01.05-10.20.30.123/walk-acc.bdf"));
        QCOMPARE(p->views().at(0)->subPath(), p->companionPath());
        QVERIFY(p->accScaleWidget()->isVisibleTo(p));
        QVERIFY(!p->gyroScaleWidget()->isVisibleTo(p));

        // The cycle view shows the first motion channel filtered and negated, a label at every cycle.
        OfflineSignalGraphic* cycles = p->views().at(1);
        QCOMPARE(cycles->channelNames(), QStringList{"A"});
        QCOMPARE(cycles->samplingRate(), 100.0);
        const QList<float> motion = channelOf(p->companionPath(), 0);
        const StepDetection::Result expected = StepDetection::analyse(motion, motion, 100, {});
        QCOMPARE(cycles->memoryData(), QList<QList<float>>{expected.detection});
        QCOMPARE(cycles->annotations(), expected.annotations);
        QVERIFY(cycles->annotations().size() > 60);
        QCOMPARE(cycles->annotations().first().left(3), QStringLiteral("[1]"));
        // The average view: the envelopes and the average, at a tenth of the record's rate, from the bottom.
        OfflineSignalGraphic* average = p->views().at(2);
        QCOMPARE(average->channelNames(), (QStringList{"Min", "Max", "Avg"}));
        QCOMPARE(average->samplingRate(), 10.0);
        QCOMPARE(average->memoryData(), (QList<QList<float>>{expected.average.lower, expected.average.upper,
                                                             expected.average.average}));
        QCOMPARE(p->settings()->getOffset(), std::clamp(expected.bestOffset, -2.0, 2.0));

        // A record without motion file leaves both views as they were, shows no other record's motion and
        // lets the open dialog start at its own place.
        p->openFile(m_still);
        QCOMPARE(found.size(), 1);
        QVERIFY(p->companionPath().isEmpty());
        // and says which motion file it looked for
        QVERIFY(!p->hintLabel()->isHidden());
        QVERIFY2(p->hintLabel()->text().contains(QFileInfo(m_still).completeBaseName() + "-acc.bdf"),
                 qPrintable(p->hintLabel()->text()));
        QVERIFY(p->views().at(0)->subPath().isEmpty());
        QCOMPARE(p->views().at(0)->path(), m_still);
        QCOMPARE(cycles->annotations(), expected.annotations);
        QCOMPARE(average->channelNames(), (QStringList{"Min", "Max", "Avg"}));
        m_prompts->answer = m_walk;
        p->openButton()->click();
        QCOMPARE(m_prompts->folders.last(), QString());
        QCOMPARE(found.size(), 2);
        m_prompts->answer.clear();
        p->openButton()->click();
        QCOMPARE(m_prompts->folders.last(), p->companionPath());
        QCOMPARE(found.size(), 2);

        // A motion file itself, or a BDF record, is shown without overlay and not analysed.
        p->openFile(p->companionPath());
        QVERIFY(p->views().at(0)->subPath().isEmpty());
        QVERIFY(p->companionPath().isEmpty());
        const QString raw = record("raw.bdf", {"EMG"});
        record("raw-acc.bdf", {"X"});
        p->openFile(raw);
        QVERIFY(p->views().at(0)->subPath().isEmpty());
        QCOMPARE(found.size(), 2);
        p->openFile(path("absent.edf"));
        QCOMPARE(p->views().at(0)->path(), raw);
    }

    void settingsRerunTheAnalysis()
    {
        PageRhythmic* p = page();
        p->openFile(m_walk);
        QSignalSpy found(p, &PageRhythmic::rhythmicFound);
        // Filter changes are analysed after the event that made them, once per change.
        p->settings()->setHPF(0.2);
        p->settings()->setHPF(0.3);
        QCOMPARE(found.size(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(found.size(), 2);

        // By hand the offset editor is on and the stored offset shifts every label.
        p->settings()->setOffset(0);
        p->settings()->setAuto(false);
        QVERIFY(p->offsetEditor()->isEnabled());
        QCOMPARE(found.size(), 3);
        const QList<qint64> still = p->views().at(1)->annotations().keys();
        p->settings()->setOffset(0.25);
        QCOMPARE(found.size(), 4);
        QList<qint64> moved;
        for (qint64 t : still)
            moved.append(t + 250);
        QCOMPARE(p->views().at(1)->annotations().keys(), moved);
        p->settings()->setAuto(true);
        QVERIFY(!p->offsetEditor()->isEnabled());
        QCOMPARE(found.size(), 5);

        // Channel 6 of a motion file of three is its third.
        p->settings()->setChannel(6);
        QCoreApplication::sendPostedEvents();
        const QList<float> third = channelOf(p->companionPath(), 2);
        QCOMPARE(p->views().at(1)->memoryData().first(),
                 StepDetection::detectionSignal(third, 100, p->settings()->getHPF(), p->settings()->getLPF()));
        p->settings()->setChannel(1);
        p->settings()->setHPF(0.1);
        QCoreApplication::sendPostedEvents();
    }

    void motionScales()
    {
        PageRhythmic* p = page();
        AbstractStudioSettings* studio = m_model->settings();
        // Channels whose names start with a small g are gyroscopes; "GZ" counts as an accelerometer.
        p->openFile(m_gyro);
        QVERIFY(p->accScaleWidget()->isVisibleTo(p));
        QVERIFY(p->gyroScaleWidget()->isVisibleTo(p));
        SignalGraphic* overlay = p->views().at(0)->subgraphic();
        QVERIFY(overlay);
        QVERIFY(overlay->isVisibleTo(p));
        // Hidden motion data hide the overlay, not the editors of its scales.
        studio->setValue("ShowAccData", false);
        QVERIFY(!overlay->isVisibleTo(p));
        QVERIFY(p->accScaleWidget()->isVisibleTo(p) && p->gyroScaleWidget()->isVisibleTo(p));
        studio->setValue("ShowAccData", true);
        QVERIFY(overlay->isVisibleTo(p));
        p->openFile(m_walk);
        QVERIFY(!p->gyroScaleWidget()->isVisibleTo(p));
    }
};

SIGMORA_SHELL_TEST_MAIN(TestPageRhythmic)
#include "tst_pagerhythmic.moc"
