/*
 * Checks MultiECGViewer against generated records in a temporary folder. The tests build
 * experiments from those records, hand them over with an optional map of selected segment indices,
 * and read back the current page, the table cells or the inner viewer. An empty map entry means
 * the whole record, so the page depends on how many segments are selected in total, not on how
 * many files there are. The viewer owns what it is given: the tests never delete an experiment,
 * and use one after a later setExperiments() only if it was handed over again.
 */
#include "ecg/experiment.h"
#include "ecgreview/basedatasequencewidget.h"
#include "ecgreview/ecgviewer.h"
#include "ecgreview/multiecgviewer.h"
#include "ecgreviewtestutil.h"
#include "pipelineui/viewtestmain.h"

#include <QHeaderView>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace ecgreviewtest;

// The multi-experiment viewer: which page shows, the summary table, and the order in which it lets go of
// the experiments it owns.
class TestMultiEcgViewer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A fresh experiment of a record with `segments` segments, 30 intervals apart.
    Experiment* experiment(const QString& name, int segments = 1)
    {
        // The record is written once per name and reused by later calls, so one name can serve
        // with different segment counts while the Experiment object is new each time. A different
        // signal needs a different name.
        const QString path = m_dir.filePath(name);
        if (!QFileInfo::exists(path))
            writeEcg(path, 250, beats(0.5, 0.8, 100), 81);
        auto* e = new Experiment(path, false);
        e->reload();
        QList<Experiment::Segment> list;
        // Offsets are interval indices counted from 0: three segments start at intervals 0, 30 and
        // 60.
        for (int i = 0; i < segments; ++i)
            list.append(Experiment::Segment{QString("Segment %1").arg(i + 1), 30 * i});
        e->setSegments(list);
        return e;
    }

    QStringList rowLabels(QTableWidget* t)
    {
        // Relies on a header item in every row, the blank separator included, since
        // verticalHeaderItem() returns null where none was set.
        QStringList labels;
        for (int r = 0; r < t->rowCount(); ++r)
            labels << t->verticalHeaderItem(r)->text();
        return labels;
    }

private slots:
    void pageFollowsTheExperimentsAndSegments()
    {
        MultiECGViewer multi;
        multi.setExperiments({}, {});
        QCOMPARE(multi.stack()->currentWidget(), multi.placeholder());

        Experiment* one = experiment("one.edf");
        multi.setExperiments({one}, {});
        QCOMPARE(multi.stack()->currentWidget(), multi.viewer());
        QCOMPARE(multi.viewer()->experiment(), one);
        QCOMPARE(one->currentSegment(), 0);
        QVERIFY(one->getAutoSave());

        // Three segments exist but only index 1 is selected, so there is a single thing to show
        // and the viewer page stays.
        Experiment* three = experiment("rec.edf", 3);
        multi.setExperiments({three}, {{three, {1}}});
        QCOMPARE(multi.stack()->currentWidget(), multi.viewer());
        QCOMPARE(three->currentSegment(), 1);

        // A new object is needed here, because the previous one has already been given auto-save
        // and a current segment by the step before.
        three = experiment("rec.edf", 3);
        multi.setExperiments({three}, {});
        QCOMPARE(multi.stack()->currentWidget(), multi.tablePage());
        // Seven rows: three segments, a blank separator, then mean, variance and deviation. On
        // this page the inner viewer holds no experiment and auto-save is off.
        QCOMPARE(rowLabels(multi.table()), QStringList({"rec [S1]", "rec [S2]", "rec [S3]", " ", "M", "D", "σ"}));
        QVERIFY(!multi.viewer()->experiment());
        QVERIFY(!three->getAutoSave());

        three = experiment("rec.edf", 3);
        // The selection {2, 0, 2} has a duplicate and is out of order; the table shows each
        // segment once, in record order, hence S1 and S3.
        multi.setExperiments({three}, {{three, {2, 0, 2}}});
        QCOMPARE(rowLabels(multi.table()).mid(0, 2), QStringList({"rec [S1]", "rec [S3]"}));
        QCOMPARE(three->currentSegment(), 2);

        Experiment* a = experiment("a.edf");
        Experiment* b = experiment("b.edf");
        multi.setExperiments({a, b}, {});
        QCOMPARE(rowLabels(multi.table()), QStringList({"a", "b", " ", "M", "D", "σ"}));
        // records outside the studio's folders: their exports are proposed in the documents folder
        const QString folder = documents();
        QCOMPARE(multi.proposedExportName("-RR"), folder + "a_b-RR");

        multi.setExperiments({}, {});
        QCOMPARE(multi.stack()->currentWidget(), multi.placeholder());
        QCOMPARE(multi.table()->rowCount(), 0);
    }

    void tableValuesAndSummaryRows()
    {
        MultiECGViewer multi;
        Experiment* e = experiment("values.edf", 2);
        multi.setExperiments({e}, {{e, {1, 0}}});
        QTableWidget* t = multi.table();
        const int columns = t->columnCount();
        QCOMPARE(t->horizontalHeaderItem(columns - 3)->text(), QString("Time"));
        QCOMPARE(t->horizontalHeaderItem(columns - 2)->text(), QString("Subject"));
        QCOMPARE(t->horizontalHeaderItem(0)->toolTip().isEmpty(), false);
        // The second row's values are the experiment's own numbers for segment 2, as the index table shows them.
        e->setCurrentSegment(1);
        e->recalc(TarvelleCommon::BPM);
        for (int c = 0; c < e->results().stats.size(); ++c) {
            const Stat& s = e->results().stats[c];
            QCOMPARE(t->horizontalHeaderItem(c)->text(), s.name);
            const int decimals = MultiECGViewer::shortValues.contains(s.name) ? 0 : 2;
            // An index that is not finite is expected in the table as zero, "0.00" or "0"
            // depending on its decimals.
            const double v = std::isfinite(s.value) ? double(s.value) : 0.0;
            QCOMPARE(t->item(1, c)->text(), QString::number(v, 'f', decimals));
            QVERIFY(!(t->item(1, c)->flags() & Qt::ItemIsEditable));
        }
        // Segment 2 starts 30 intervals in; its window runs to the record's last interval.
        const int last = int(e->peaks().last() / 1000);
        QCOMPARE(t->item(1, columns - 3)->text(), QString("00:%1 - 01:%2")
                                                      .arg(int(e->rrTimeSeconds(30)), 2, 10, QChar('0'))
                                                      .arg(last - 60, 2, 10, QChar('0')));
        // Summary rows: mean, variance (n - 1) and deviation of the two rows, checked by hand for heart rate.
        const double a = t->item(0, 0)->text().toDouble();
        const double b = t->item(1, 0)->text().toDouble();
        const double mean = (a + b) / 2;
        // With two rows n - 1 is 1, so the sum of squares already is the variance: 75 and 77 give
        // mean 76, variance 2 and deviation 1.41. The tolerances allow for a and b being read back
        // from rounded text.
        const double variance = (a - mean) * (a - mean) + (b - mean) * (b - mean);
        QVERIFY(std::fabs(t->item(3, 0)->text().toDouble() - mean) <= 0.006);
        QVERIFY(std::fabs(t->item(4, 0)->text().toDouble() - variance) <= 0.006 + variance * 1e-3);
        QVERIFY(std::fabs(t->item(5, 0)->text().toDouble() - std::sqrt(variance)) <= 0.006);
        QCOMPARE(t->verticalHeaderItem(3)->toolTip(), QString("Mean (average)"));
        QVERIFY(t->item(2, 0)->text().isEmpty());
        QVERIFY(t->item(3, columns - 1)->text().isEmpty());
    }

    void singleRowSummaryAndEntries()
    {
        MultiECGViewer multi;
        Experiment* a = experiment("single1.edf");
        Experiment* b = experiment("single2.edf");
        multi.setExperiments({a, b}, {});
        QTableWidget* t = multi.table();
        QCOMPARE(t->item(3, 1)->text(), QString::number((t->item(0, 1)->text().toDouble() + t->item(1, 1)->text().toDouble()) / 2, 'f', 2));

        const QString path = m_dir.filePath("entries.edf");
        writeEcg(path, 250, beats(0.5, 0.8, 30), 25);
        multi.setExperimentsFromEDFs({path + " [S1]", path + " [S1]", path});
        QCOMPARE(multi.experiments().size(), 1);
        QCOMPARE(multi.segments().first(), QList<int>({1, 0}));
        // One segment only: the viewer page, with the selection's first index as it stands.
        QCOMPARE(multi.stack()->currentWidget(), multi.tablePage());
        // Row 0 is the data, row 1 the separator and rows 2 to 4 the summary. With one value the
        // mean repeats it and the variance is 0.00, where dividing by n - 1 would divide by zero.
        QCOMPARE(multi.table()->rowCount(), 1 + 4);
        QCOMPARE(multi.table()->item(2, 0)->text(), multi.table()->item(0, 0)->text());
        QCOMPARE(multi.table()->item(3, 0)->text(), QString("0.00"));
    }

    void oldExperimentsGoOnlyOnceNothingLooksAtThem()
    {
        MultiECGViewer multi;
        Experiment* old = experiment("old.edf");
        multi.setExperiments({old}, {});
        // The panel must exist beforehand, or finding it gone during the destruction would prove
        // nothing.
        QVERIFY(multi.viewer()->propertyPanel());
        bool checked = false;
        bool detached = false;
        // The signal comes from the QObject destructor, when the Experiment part is already gone,
        // so the slot looks at the viewer and not at the old object. It captures locals by
        // reference and therefore relies on the old experiment dying inside the next
        // setExperiments() call.
        connect(old, &QObject::destroyed, this, [&]() {
            checked = true;
            detached = !multi.viewer()->experiment() && !multi.viewer()->propertyPanel();
            for (BaseDataSequenceWidget* view : multi.viewer()->views())
                detached = detached && !view->experiment();
        });
        Experiment* next = experiment("next.edf");
        multi.setExperiments({next}, {});
        // Without this flag a slot that never ran would go unnoticed. The test runs no event loop
        // in between, so the deletion has to happen within the call itself.
        QVERIFY(checked);
        QVERIFY(detached);
        QCOMPARE(multi.viewer()->experiment(), next);
        // Handed over again, an experiment stays alive.
        multi.setExperiments({next}, {});
        QCOMPARE(multi.viewer()->experiment(), next);
        QCOMPARE(next->edfPath(), m_dir.filePath("next.edf"));
    }
};

// The Q_OBJECT class is defined in a source file, so its moc code is included below, where the
// full class is visible.
SIGMORA_VIEW_TEST_MAIN(TestMultiEcgViewer)
#include "tst_multiecgviewer.moc"
