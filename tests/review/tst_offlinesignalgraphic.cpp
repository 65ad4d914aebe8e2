#include "fixtures.h"
#include "plots/signalgraphic.h"
#include "records/edfreaderdepo.h"
#include "review/ui/offlinesignalgraphic.h"
#include "reviewtestutil.h"
#include "widgets/stylehelper.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The offline view draws exactly the window it shows, from the shared reader or from memory.
class TestOfflineSignalGraphic : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // 1000 samples per channel at 100 Hz; sample n of channel c holds n + 1000 c.
    QString hundredHz()
    {
        const QString p = path("hundred.edf");
        if (!QFileInfo::exists(p))
            reviewtest::writeRecord(p, {"A", "B"}, 100, 10, [](int c, qint64 n) { return float(n + 1000 * c); });
        return p;
    }

private slots:
    void windowStopsBeforeTheLastSample()
    {
        OfflineSignalGraphic view;
        QSignalSpy durations(&view, &OfflineSignalGraphic::durationChanged);
        view.openFile(hundredHz(), "page");
        QCOMPARE(durations.count(), 1);
        QCOMPARE(durations.first().first().toInt(), 10);
        QCOMPARE(view.durationSeconds(), 10);
        QCOMPARE(view.samplingRate(), 100.0);
        view.graphic()->setVisibleSeconds(10, true);
        QCOMPARE(view.graphic()->visibleSeconds(), 10.0);

        view.setPositionSeconds(5.6);
        QCOMPARE(view.positionSeconds(), 5.0);
        view.redrawData();
        const QList<QList<float>> window = view.viewedData();
        QCOMPARE(window.size(), 2);
        QCOMPARE(window.at(0).size(), 499);
        // 16-bit samples over the writer's range: a few hundredths of a microvolt apart.
        QVERIFY(std::abs(window.at(0).first() - 500.f) < 0.1f);
        QVERIFY(std::abs(window.at(0).last() - 998.f) < 0.1f);
        QVERIFY(std::abs(window.at(1).first() - 1500.f) < 0.1f);

        view.setPositionSeconds(10);
        view.redrawData();
        QCOMPARE(view.viewedData().size(), 2);
        QVERIFY(view.viewedData().at(0).isEmpty());
        QCOMPARE(view.allData().at(1).size(), 100);
    }

    void refusedFilesLeaveNothingToShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "none.edf";
        QTest::newRow("not a record") << "text.edf";
        QTest::newRow("another suffix") << "hundred.txt";
    }
    void refusedFilesLeaveNothingToShow()
    {
        QFETCH(QString, name);
        QFile::copy(hundredHz(), path("hundred.txt"));
        QFile text(path("text.edf"));
        text.open(QIODevice::WriteOnly);
        text.write("not an EDF header");
        text.close();
        OfflineSignalGraphic view;
        QSignalSpy durations(&view, &OfflineSignalGraphic::durationChanged);
        view.openFile(path(name), "page");
        QVERIFY(view.path().isEmpty());
        QCOMPARE(durations.count(), 0);
        QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(path(name)));
    }

    // A record named in capitals, as clinical recorders name theirs, shows as any other.
    void upperCaseSuffixShows()
    {
        QFile::copy(hundredHz(), path("UPPER.EDF"));
        OfflineSignalGraphic view;
        view.openFile(path("UPPER.EDF"), "page");
        QCOMPARE(view.path(), path("UPPER.EDF"));
        QCOMPARE(view.durationSeconds(), 10);
        view.graphic()->setVisibleSeconds(10, true);
        view.redrawData();
        QCOMPARE(view.viewedData().at(1).size(), 999);
        QVERIFY(std::abs(view.viewedData().at(1).first() - 1000.f) < 0.1f);
    }

    // The view lets go of every reader it took: a replaced file, the companion and, at the end, its own.
    void readersAreReleased()
    {
        const QString second = path("second.edf");
        const QString motion = path("second-acc.bdf");
        reviewtest::writeRecord(second, {"C"}, 50, 3);
        reviewtest::writeRecord(motion, {"X", "gX"}, 50, 3);
        auto view = std::make_unique<OfflineSignalGraphic>();
        view->openFile(hundredHz(), "page");
        view->openFile(second, "page");
        view->openSubFile(motion, "page", 1.0);
        QVERIFY(view->subgraphic());
        QCOMPARE(view->subgraphic()->channels(), (QList<QString>{"X", "gX"}));
        const QStringList open = EDFReaderDepo::Instance()->openedFiles();
        QVERIFY(!open.contains(hundredHz()));
        QVERIFY(open.contains(second) && open.contains(motion));
        view.reset();
        QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(second));
        QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(motion));
    }

    // Two views of one file for one owner, as a page opening its record again holds the old view until it is
    // deleted: the one let go leaves the reader, and its motion file's, to the one still showing them.
    void viewsOfOneFileHoldItApart()
    {
        const QString record = path("twice.edf");
        const QString motion = path("twice-acc.bdf");
        reviewtest::writeRecord(record, {"C"}, 50, 3);
        reviewtest::writeRecord(motion, {"X"}, 50, 3);
        auto old = std::make_unique<OfflineSignalGraphic>();
        old->openFile(record, "page");
        old->openSubFile(motion, "page", 1.0);
        OfflineSignalGraphic shown;
        shown.openFile(record, "page");
        shown.openSubFile(motion, "page", 1.0);
        old.reset();
        QVERIFY(EDFReaderDepo::Instance()->openedFiles().contains(record));
        QVERIFY(EDFReaderDepo::Instance()->openedFiles().contains(motion));
        shown.graphic()->setVisibleSeconds(3, true);
        shown.redrawData();
        QVERIFY(!shown.viewedData().isEmpty() && !shown.viewedData().first().isEmpty());
    }

    // The next record takes its motion file's overlay with it; a new theme draws the window again, since
    // new colours wipe the traces.
    void nextRecordAndTheme()
    {
        const QString first = path("walk.edf");
        const QString motion = path("walk-acc.bdf");
        reviewtest::writeRecord(first, {"C"}, 50, 3);
        reviewtest::writeRecord(motion, {"X"}, 50, 3);
        OfflineSignalGraphic view;
        view.openFile(first, "page");
        view.openSubFile(motion, "page", 1.0);
        QVERIFY(EDFReaderDepo::Instance()->openedFiles().contains(motion));
        view.openFile(hundredHz(), "page");
        QVERIFY(view.subPath().isEmpty());
        QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(motion));

        QSignalSpy redraws(&view, &OfflineSignalGraphic::onRedraw);
        QVERIFY(redraws.wait(2000));
        QVERIFY(!view.redrawPending());
        StyleHelper::Instance()->addThemeFile(":/themes/dark.css", "dark");
        StyleHelper::Instance()->selectTheme("dark");
        QVERIFY(view.redrawPending());
    }

    void positionAndScroll()
    {
        OfflineSignalGraphic view(true);
        view.graphic()->setVisibleSeconds(10, true);
        view.setDurationSeconds(8);
        QCOMPARE(view.scrollBar()->maximum(), 0);
        QVERIFY(!view.scrollBar()->isEnabled());
        view.setDurationSeconds(60);
        QCOMPARE(view.scrollBar()->maximum(), 50);
        QCOMPARE(view.scrollBar()->pageStep(), 10);
        QVERIFY(view.scrollBar()->isEnabled());
        view.setPositionSeconds(12.7);
        QCOMPARE(view.scrollBar()->value(), 12);
        view.scrollBar()->setValue(0);
        view.setPositionSeconds(7.3);
        QCOMPARE(view.scrollBar()->value(), 0);
        QCOMPARE(view.cursorPositionSeconds(), 7.3);
    }

    // A view just shown reads its window from the events posted with the show, before its first paint: the
    // redraw timer is never let run here.
    void shownViewReadsItsWindowAtOnce()
    {
        OfflineSignalGraphic view;
        view.openFile(hundredHz(), "page");
        view.resize(800, 300);
        QSignalSpy redraws(&view, &OfflineSignalGraphic::onRedraw);
        view.show();
        QCOMPARE(redraws.count(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(redraws.count(), 1);
        QVERIFY(!view.redrawPending());
        QVERIFY(!view.viewedData().isEmpty());
        QVERIFY(!view.viewedData().first().isEmpty());
        // shown twice more before the events are sent: it reads once more, the second show's request finding
        // the first one served
        view.hide();
        view.show();
        view.hide();
        view.show();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(redraws.count(), 2);
    }

    // Many requests, one redraw: the timer is started once and not pushed back by later requests.
    void redrawRequestsCoalesce()
    {
        OfflineSignalGraphic view;
        view.openFile(hundredHz(), "page");
        QSignalSpy redraws(&view, &OfflineSignalGraphic::onRedraw);
        QVERIFY(view.redrawPending());
        for (int i = 0; i < 5; ++i)
            view.setPositionSeconds(i);
        QVERIFY(view.redrawPending());
        QVERIFY(redraws.wait(2000));
        QCoreApplication::processEvents();
        QCOMPARE(redraws.count(), 1);
        QVERIFY(!view.redrawPending());
    }

    void emgAndMemory()
    {
        OfflineSignalGraphic view;
        view.openData({"emg right"}, 10, {QList<float>(25, 3.f)}, {{100, "Sync 1"}, {200, "sync 2"}});
        QVERIFY(view.isEMGMode());
        QCOMPARE(view.durationSeconds(), 3);
        QCOMPARE(view.annotations().size(), 2);
        view.graphic()->setVisibleSeconds(10, true);
        view.setPositionSeconds(2);
        view.redrawData();
        QCOMPARE(view.viewedData().at(0).size(), 5);

        view.openData({"EMG1", "EMG2"}, 10, {QList<float>(5), QList<float>(5)}, {});
        QVERIFY(!view.isEMGMode());

        QSignalSpy durations(&view, &OfflineSignalGraphic::durationChanged);
        view.openData({"A", "B"}, 10, {QList<float>(5), QList<float>(5), QList<float>(5)}, {});
        QCOMPARE(durations.count(), 0);
        view.redrawData();
        QVERIFY(view.viewedData().isEmpty());
    }

    // A single EMG channel is drawn as bars from the bottom without its name; the next record of the same view
    // is drawn in rows with every name again.
    void nextRecordAfterAnEmgOneShowsItsNames()
    {
        OfflineSignalGraphic view;
        view.graphic()->resize(400, 300);
        view.openData({"emg right"}, 10, {QList<float>(25, 3.f)}, {});
        QVERIFY(view.isEMGMode());
        QVERIFY(view.graphic()->headerBoxes().isEmpty());
        view.openData({"A", "B"}, 10, {QList<float>(25), QList<float>(25)}, {});
        QVERIFY(!view.isEMGMode());
        QCOMPARE(view.graphic()->headerBoxes().size(), 2);
        QCOMPARE(view.graphic()->rowBaselines().size(), 2);
        QVERIFY(view.graphic()->rowBaselines().at(0) < view.graphic()->rowBaselines().at(1));
    }

    // A record of another writer opens with its annotations at their onsets.
    void independentWriterWithAnnotations()
    {
        const QString p = path("python.edf");
        QVERIFY(reviewtest::writePythonRecord(p, {"Fp1", "O2"}, 250, 8, 0.5, "0.25:start|1.1:Sync 1|1.3:eyes closed"));
        const QJsonObject reference = reviewtest::readPython(p);
        OfflineSignalGraphic view;
        view.openFile(p, "page");
        QCOMPARE(view.path(), p);
        QCOMPARE(view.durationSeconds(), 4);
        QCOMPARE(view.channelNames(), (QList<QString>{"Fp1", "O2"}));
        QMap<qint64, QString> expected;
        for (const QJsonValue& a : reference.value("annotations").toArray())
            expected.insert(a.toArray().at(0).toInteger(), a.toArray().at(1).toString());
        QCOMPARE(view.annotations(), expected);
        QCOMPARE(expected.keys(), (QList<qint64>{250, 1100, 1300}));
        view.graphic()->setVisibleSeconds(2, true);
        view.setPositionSeconds(1);
        view.redrawData();
        const QJsonArray o2 = reference.value("signals").toObject().value("O2").toArray();
        const QList<float> shown = view.viewedData().at(1);
        QCOMPARE(shown.size(), 500);
        // The studio shows other writers' samples with the sign its own files are stored with.
        for (int i = 0; i < shown.size(); i += 37)
            QVERIFY2(std::abs(shown.at(i) + float(o2.at(250 + i).toDouble())) < 0.1f, qPrintable(QString::number(i)));
    }

    void fixturesOpen()
    {
        SIGMORA_SKIP_WITHOUT_FIXTURES();
        const QDir dir(sigmoratest::fixturesDir() + "/records");
        const QStringList files = dir.entryList({"*.edf", "*.bdf"}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            OfflineSignalGraphic view;
            view.openFile(dir.filePath(name), "fixtures");
            QVERIFY2(view.path() == dir.filePath(name), qPrintable(name));
            // A file of annotations alone still shows them.
            if (view.channelNames().isEmpty()) {
                QVERIFY2(!view.annotations().isEmpty(), qPrintable(name));
                continue;
            }
            QVERIFY2(view.durationSeconds() > 0, qPrintable(name));
            view.graphic()->setVisibleSeconds(5, true);
            view.redrawData();
            QVERIFY2(!view.viewedData().isEmpty() && !view.viewedData().first().isEmpty(), qPrintable(name));
        }
    }
};

QTEST_MAIN(TestOfflineSignalGraphic)
#include "tst_offlinesignalgraphic.moc"
