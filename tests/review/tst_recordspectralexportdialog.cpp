/*
 * Checks the export dialog without showing it or running a report. The tests write small records
 * into a temporary folder, build the dialog on them and work through its settings object: a setter
 * is called, then the periods, preview, create button or column boxes are read back at once. The
 * settings live in an XML file in the dialog's folder, so a value saved there beforehand is in
 * force when the dialog opens. The clamping test uses the settings class alone.
 */
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/recordspectralexportsettings.h"
#include "review/ui/recordspectralexportdialog.h"
#include "reviewtestutil.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The spectral report's dialog: its settings, the record kinds, the ARD columns offered and the periods
// it cuts the records into.
class TestRecordSpectralExportDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Annotation times are whole milliseconds, while periods come back in seconds: 1050 here is
    // 1.05 there. A rate of 10 Hz will do, since these tests look at lengths, names and marks and
    // not at the signal.
    QString record(const QString& name, const QStringList& channels, int seconds,
                   const QList<std::pair<int, QString>>& annotations = {})
    {
        const QString p = path(name);
        reviewtest::writeRecord(p, channels, 10, seconds, {}, annotations);
        return p;
    }
    // Makes the folder first, as the settings file is saved in it. The unique pointer lets a test
    // destroy the dialog early and look at what it leaves behind.
    std::unique_ptr<RecordSpectralExportDialog> dialog(const QStringList& records, const QString& folder)
    {
        QDir().mkpath(folder);
        return std::make_unique<RecordSpectralExportDialog>(folder, records);
    }
    QList<std::pair<double, double>> spans(const RecordSpectralExportDialog& d) const
    {
        QList<std::pair<double, double>> list;
        for (const JPeriod& p : d.periods())
            list.append({p.start, p.end});
        return list;
    }

private slots:
    void periodsBetweenAnnotations()
    {
        const QString syncOnly = record("sync.edf", {"Fp1"}, 10, {{500, "Sync 1"}});
        const QString marked = record("marked.edf", {"Fp1"}, 10,
                                      {{1000, "a"}, {1050, "b"}, {1250, "c"}, {3000, "Sync 2"}, {5000, "d"}});
        // The marks at 1.0 and 1.05 s lie within the default glue and close one period at the
        // later of them; 1.05 to 1.25 s is too far to join. Both Sync marks cut nothing, and a
        // period bears the name of the mark that ends it.
        auto d = dialog({syncOnly, marked}, path("one"));
        QVERIFY(d->betweenAnnotations());
        QCOMPARE(spans(*d), (QList<std::pair<double, double>>{{0, 1.05}, {1.05, 1.25}, {1.25, 5}}));
        QCOMPARE(d->periods().at(0).name, QStringLiteral("b"));
        QCOMPARE(d->periods().at(2).name, QStringLiteral("d"));
        QVERIFY(d->preview()->text().contains(": 3</b>"));
        QVERIFY(d->createButton()->isEnabled());
        // A wider glue joins the first three marks.
        d->settings()->setAnnotationIntervalGlueMs(300);
        QCOMPARE(spans(*d), (QList<std::pair<double, double>>{{0, 1.25}, {1.25, 5}}));
        // The setters have written the file by themselves; nothing here asks for a save.
        QVERIFY(QFileInfo::exists(path("one/RecordSpectralExport.xml")));
    }

    // Annotations that share an onset close their period there, not at the 1 ms steps a reader's map keys
    // them by; of one moment's annotations the last names the period.
    void periodsEndAtTheAnnotationsOwnOnsets()
    {
        const QString shared = path("shared.edf");
        QVERIFY(reviewtest::writePythonRecord(shared, {"Fp1"}, 100, 6, 1.0,
                                              "0:a|0:b|0:c|0:d|3.5:e|3.5:f|4.5:g|4.5:h"));
        auto d = dialog({shared}, path("shared"));
        QCOMPARE(spans(*d), (QList<std::pair<double, double>>{{0, 3.5}, {3.5, 4.5}}));
        QCOMPARE(d->periods().at(0).name, QStringLiteral("f"));
        QCOMPARE(d->periods().at(1).name, QStringLiteral("h"));
        // Without glue too: annotations of one moment are no stretch of the record between them.
        d->settings()->setAnnotationIntervalGlueMs(0);
        QCOMPARE(spans(*d), (QList<std::pair<double, double>>{{0, 3.5}, {3.5, 4.5}}));
        QCOMPARE(d->periods().at(0).name, QStringLiteral("f"));
    }

    void periodsInWindows()
    {
        const QString longer = record("long.edf", {"O1"}, 300);
        const QString shorter = record("short.edf", {"O1"}, 125);
        auto d = dialog({longer, shorter}, path("two"));
        d->settings()->setBetweenAnnotations(false);
        // Windows run to the end of the shortest record, and the last is cut short there: 120 to
        // 125 s with the default of 60 s.
        QCOMPARE(d->minDuration(), 125.0);
        QCOMPARE(spans(*d), (QList<std::pair<double, double>>{{0, 60}, {60, 120}, {120, 125}}));
        d->settings()->setDataWindowSeconds(125);
        QCOMPARE(spans(*d), (QList<std::pair<double, double>>{{0, 125}}));
        // Neither record has annotations, so this mode finds nothing to cut at.
        d->settings()->setBetweenAnnotations(true);
        QVERIFY(d->periods().isEmpty());
        QVERIFY(d->preview()->text().contains("give no periods"));
        QVERIFY(!d->createButton()->isEnabled());
    }

    void settingsAreClamped()
    {
        RecordSpectralExportSettings settings(path("clamp.xml"));
        settings.setDataWindowSeconds(0);
        QCOMPARE(settings.getDataWindowSeconds(), 0.1);
        settings.setAnnotationIntervalGlueMs(5000);
        QCOMPARE(settings.getAnnotationIntervalGlueMs(), 1000);
        settings.setDecimals(9);
        QCOMPARE(settings.getDecimals(), 5);
        // A second object on the same file reads 1000, so the clamped value was saved and not the
        // 5000 asked for.
        RecordSpectralExportSettings reread(path("clamp.xml"));
        reread.reload();
        QCOMPARE(reread.getAnnotationIntervalGlueMs(), 1000);
    }

    void kindsAndLetters()
    {
        // An ECG channel decides the kind even beside an EEG channel. Names are matched by case,
        // so fp1 gives an empty kind.
        QCOMPARE(RecordSpectralExportDialog::recordKind({"Fp1", "ECG"}), QStringLiteral("ECG"));
        QCOMPARE(RecordSpectralExportDialog::recordKind({"EMG"}), QStringLiteral("EMG"));
        QCOMPARE(RecordSpectralExportDialog::recordKind({"O1"}), QStringLiteral("EEG"));
        QVERIFY(RecordSpectralExportDialog::recordKind({"fp1"}).isEmpty());
        QCOMPARE(RecordSpectralExportDialog::channelLetter("T10"), QStringLiteral("T"));
        QCOMPARE(RecordSpectralExportDialog::channelLetter("Fp1"), QStringLiteral("Fp"));
        QCOMPARE(RecordSpectralExportDialog::m_rhythms.size(), 5);
        QCOMPARE(RecordSpectralExportDialog::m_indexes.size(), 9);

        const QString ecg = record("heart.edf", {"Fp1", "ECG"}, 3);
        auto d = dialog({ecg}, path("kinds"));
        QCOMPARE(d->readers().first()->objectName(), QStringLiteral("ECG"));
    }

    void ardColumnsOffered()
    {
        const QString rec = record("Headset.bdf", {"Fp1"}, 3);
        QFile table(path("Headset.ard"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        // Of the eight names four are offered; timestamp, Fp1_alpha_, smr1 and Q_x are left out.
        table.write("timestamp;Fp1_alpha_;Meditation;meditation_level;concentration;smr;smr1;Q_x;\n1;2;3;4;5;6;7;8;\n");
        table.close();
        // Has to be saved before the dialog is built, which then ticks both columns that contain
        // the word, whatever their case.
        RecordSpectralExportSettings preset(path("ard/RecordSpectralExport.xml"));
        preset.setARDIndexes("meditation");
        auto d = dialog({rec}, path("ard"));
        QCOMPARE(d->ardHeaders(), (QStringList{"Meditation", "meditation_level", "concentration", "smr"}));
        QCOMPARE(d->ardBoxes().size(), 4);
        QVERIFY(d->ardBoxes().at(0)->isChecked() && d->ardBoxes().at(1)->isChecked());
        QVERIFY(!d->ardBoxes().at(2)->isChecked());
        d->ardBoxes().at(2)->setChecked(true);
        // The stored word stays as it was written and is not replaced by the two columns it
        // matches; the ticked column is added after it.
        QCOMPARE(d->settings()->getARDIndexes(), QStringLiteral("meditation;concentration"));
        // The dialog is not shown, so isVisible() would be false either way; isVisibleTo() tells
        // whether the section would appear with it.
        QVERIFY(!d->ardSection()->isVisibleTo(d.get()));
        d->settings()->setExportARDValues(true);
        QVERIFY(d->ardSection()->isVisibleTo(d.get()));

        // The dialog lets go of its readers.
        d.reset();
        QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(rec));

        // Another program's upper-case name: the columns are offered from the table the report reads.
        const QString upper = record("LAB.EDF", {"Fp1"}, 3);
        QFile upperTable(path("LAB.ard"));
        QVERIFY(upperTable.open(QIODevice::WriteOnly));
        upperTable.write("timestamp;smr;\n1;2;\n");
        upperTable.close();
        auto u = dialog({upper}, path("ard"));
        QCOMPARE(u->ardHeaders(), QStringList{"smr"});
    }
};

QTEST_MAIN(TestRecordSpectralExportDialog)
#include "tst_recordspectralexportdialog.moc"
