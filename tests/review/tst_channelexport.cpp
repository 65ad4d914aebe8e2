#include "records/edfreaderdepo.h"
#include "records/othercases.h"
#include "core/texthelper.h"
#include "review/channelexport.h"
#include "review/ui/dataexportwidget.h"
#include "reviewtestutil.h"
#include "shell/ui/studioprompts.h"
#include "skips.h"
#include "studio/abstractstudiosettings.h"
#include "studio/sigmoramodel.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the export's questions and keeps its messages.
class Prompts : public StudioPrompts
{
public:
    QStringList warnings;
    QStringList questions;
    bool answer = true;
    // What the save dialog will return. Unlike the other members it is not reset between tests, so
    // a test that opens the dialog sets it first.
    SaveTarget target;
    void warning(const QString& text, const QString&) override { warnings << text; }
    bool confirm(const QString& text, const QString&, const QString&) override
    {
        // The question is recorded before it is answered, so a test can tell a refusal from a
        // question that was never put.
        questions << text;
        return answer;
    }
    SaveTarget askSaveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return target;
    }
};

// The table as Python's csv module reads it.
QJsonObject readCsv(const QString& path)
{
    // Opening with newline='' leaves line ends to the csv module. Every cell arrives in the JSON
    // as a string, so numbers are converted from text by the tests, and an empty cell stays
    // distinguishable from a zero.
    const QString code = QStringLiteral(
        "import csv, json, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], newline=''), delimiter=';'))\n"
        "print(json.dumps({'header': rows[0], 'rows': rows[1:]}))\n");
    return QJsonDocument::fromJson(reviewtest::python({"-c", code, path}).toUtf8()).object();
}

QList<qint64> column0(const QJsonObject& table, int count)
{
    QList<qint64> times;
    const QJsonArray rows = table.value("rows").toArray();
    // Bounded by the rows as well: a table that is too short gives a shorter list, which then
    // fails the comparison.
    for (int i = 0; i < count && i < rows.size(); ++i)
        times << rows.at(i).toArray().at(0).toString().toLongLong();
    return times;
}

// The file as MNE-Python reads it; empty when MNE is not installed.
QJsonObject mneRead(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/mnecheck.py"), path});
    p.waitForFinished(120000);
    // Exit code 3 gives the empty object without a message, which the caller takes as the reason
    // to skip.
    if (p.exitCode() == 3)
        return {};
    const QJsonObject all = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    // The script's output is keyed by file path; when this path is not in it, the script's error
    // text goes to the test log.
    if (!all.contains(path))
        qWarning().noquote() << p.readAllStandardError();
    return all.value(path).toObject();
}

ChannelExport::File file(const QString& path, const QStringList& channels, double duration)
{
    // The base name becomes the prefix of the file's column titles: slow.edf with channel Fp1
    // gives the column "slow-Fp1".
    return {path, QFileInfo(path).completeBaseName(), channels, duration};
}

} // namespace

// The channel export writes every row with its own time and only the samples the records hold.
class TestChannelExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SigmoraModel* m_model = nullptr;
    Prompts* m_prompts = nullptr;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        m_model = new SigmoraModel();
        m_model->load(false);
        m_prompts = new Prompts();
        // Installed before any widget exists, so that no test can stop at a real message box
        // waiting for a click.
        StudioPrompts::setInstance(m_prompts);
        m_model->settings()->setExportBehavior(AbstractStudioSettings::OnExportDoNothing);
    }
    void cleanupTestCase() { StudioPrompts::setInstance(nullptr); }
    // Qt Test calls this before each test function and each data row, so the counts of questions
    // and warnings in a test start from zero.
    void init()
    {
        m_prompts->warnings.clear();
        m_prompts->questions.clear();
        m_prompts->answer = true;
    }

    void timesAreTruncated_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<QList<qint64>>("times");
        QTest::newRow("500 Hz") << 500 << QList<qint64>{0, 2, 4, 6};
        // At 300 Hz a row lasts 3.33 ms. Row 5 lies at 16.67 ms and must read 16, not 17, while
        // row 3 falls on 10 exactly; adding up truncated steps would give 9 there.
        QTest::newRow("300 Hz") << 300 << QList<qint64>{0, 3, 6, 10, 13, 16, 20};
    }
    void timesAreTruncated()
    {
        QFETCH(int, rate);
        QFETCH(QList<qint64>, times);
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(ChannelExport::rowTime(i, rate), times.at(i));
    }

    // The table's numbers read as the studio's other ";" tables write them: six significant digits.
    void numbersAsTheStudioWritesThem()
    {
        // The values reach the edges of the format: negative zero, a number with seven digits,
        // very small ones, and 99999.95, which has to be rounded at its sixth digit. The expected
        // text comes from the helper itself, so the two cannot drift apart unnoticed.
        for (double v : {0.0, -0.0, 1.0, -12.5, 123456.0, 1234567.0, 0.000123456789, 1e-7, 3.14159265, -2000.0, 99999.95})
            QCOMPARE(ChannelExport::numberText(v), TextHelper::numToStr(v, -1, false).toUtf8());
    }

    // Files at 250 and 500 Hz meet at 500 rows a second; the 250 Hz file is resampled second by second.
    void mixedRatesAgainstNumpy()
    {
        const QString a = path("slow.edf");
        const QString b = path("fast.bdf");
        // Annotations are passed to the Python writer as onset in seconds, a colon and the text,
        // with "|" between them.
        QVERIFY(reviewtest::writePythonRecord(a, {"Fp1", "O2"}, 250, 3, 1.0, "0.01:first|0.5:second"));
        QVERIFY(reviewtest::writePythonRecord(b, {"X"}, 500, 3, 1.0, "1.5:ignored"));
        const QString target = path("mixed.csv");
        // Three seconds at 500 rows a second make 1500 rows, 2 ms apart, so the last one is at
        // 2998 ms.
        const auto result = ChannelExport::write({file(a, {"Fp1", "O2"}, 3), file(b, {"X"}, 3)}, 500,
                                                 ChannelExport::Bilinear, target);
        QVERIFY(result.written);
        QCOMPARE(result.rows, 1500);
        const QJsonObject table = readCsv(target);
        // The time comes first, then one column per channel in the order of the files, then onset
        // and text of the annotations. The empty last title comes from a separator that also ends
        // the line.
        QCOMPARE(table.value("header").toArray().toVariantList(),
                 (QVariantList{"T, ms", "slow-Fp1", "slow-O2", "fast-X", "ANN(T, ms)", "ANN", ""}));
        const QJsonArray rows = table.value("rows").toArray();
        QCOMPARE(rows.size(), 1500);
        QCOMPARE(column0(table, 4), (QList<qint64>{0, 2, 4, 6}));
        QCOMPARE(rows.last().toArray().at(0).toString(), QStringLiteral("2998"));

        const QJsonArray x = reviewtest::readPython(b).value("signals").toObject().value("X").toArray();
        const QJsonArray fp1 = reviewtest::readPython(a).value("signals").toObject().value("Fp1").toArray();
        // The step is odd, so the rows checked alternate between even and odd and both kinds are
        // sampled along the whole table.
        for (int i = 0; i < 1500; i += 53) {
            const QJsonArray row = rows.at(i).toArray();
            // The studio reads every writer's samples with the sign its own files are stored with.
            QVERIFY(std::abs(row.at(3).toString().toDouble() + x.at(i).toDouble()) < 0.01);
            // Only even rows fall on a sample of the 250 Hz file: row 106 is at 212 ms, and so is
            // its sample 53. Odd rows hold interpolated values, which are not compared here.
            if (i % 2 == 0)
                QVERIFY(std::abs(row.at(1).toString().toDouble() + fp1.at(i / 2).toDouble()) < 0.01);
        }
        // Only the first file's annotations, each in the row before the first one that reaches it.
        QStringList texts;
        for (const QJsonValue& row : rows) {
            if (!row.toArray().at(5).toString().isEmpty())
                texts << row.toArray().at(0).toString() + "=" + row.toArray().at(4).toString() + ":"
                             + row.toArray().at(5).toString();
        }
        // An onset equal to a row's time goes one row up: 10 ms stands in the row of 8, 500 ms in
        // the row of 498. The second file's mark at 1.5 s must not appear.
        QCOMPARE(texts, (QStringList{"8=10:first", "498=500:second"}));
    }

    // Another writer's signals at 1 to 512 Hz, and an EDF+D with gaps: every column on the file's time axis,
    // the rows of a gap empty, against numpy's interpolation of each signal's own samples.
    void otherWritersOnTheirTimeAxis_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rate");
        QTest::newRow("1 to 512 Hz") << "mixed" << 512;
        QTest::newRow("EDF+D") << "gaps" << 128;
    }
    void otherWritersOnTheirTimeAxis()
    {
        QFETCH(QString, name);
        QFETCH(int, rate);
        QString error;
        // The result is keyed by case name; an empty entry means the case could not be written,
        // and the test then fails with the writer's message.
        const QJsonObject c = othercases::write(m_dir.path(), {name}, &error)[name].toObject();
        QVERIFY2(!c.isEmpty(), qPrintable(error));
        const QString record = path(c["file"].toString());
        QStringList channels;
        for (const QJsonValue& label : c["labels"].toArray())
            channels << label.toString();
        const QJsonObject axis = c["axis"].toObject();
        const QString target = path(name + ".csv");
        // The duration is given as 0, yet the table must be as long as the file's own axis, so the
        // row count may not depend on the caller's figure.
        const auto result = ChannelExport::write({file(record, channels, 0)}, rate, ChannelExport::Bilinear, target);
        QVERIFY(result.written);
        QCOMPARE(result.rows, qint64(axis["samples"].toInt()));
        const QJsonObject table = readCsv(target);
        const QJsonArray rows = table.value("rows").toArray();
        QCOMPARE(rows.size(), axis["samples"].toInt());
        QCOMPARE(rows.last().toArray().at(0).toString().toLongLong(), ChannelExport::rowTime(rows.size() - 1, rate));
        for (int k = 0; k < axis["linear"].toArray().size(); ++k) {
            // The reference holds one list per channel in the order of the labels, so list k
            // belongs to table column 1 + k, after the time.
            const QList<double> want = othercases::numbers(axis["linear"].toArray()[k]);
            QList<double> got;
            for (const QJsonValue& row : rows) {
                const QString cell = row.toArray().at(1 + k).toString();
                // An empty cell would convert to 0 and pass for a real sample. As NaN it still
                // marks a gap, and the list keeps one entry per row.
                got << (cell.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : cell.toDouble());
            }
            // six significant digits
            QVERIFY2(othercases::worstNegated(want, got) < 0.06, qPrintable(channels.at(k)));
        }
        // the annotations of the file, each in the row before the first that reaches it
        QStringList texts;
        for (const QJsonValue& row : rows) {
            // The annotation columns follow the time and all channels: onset at 1 + channel count,
            // text one further.
            if (!row.toArray().at(1 + channels.size() + 1).toString().isEmpty())
                texts << row.toArray().at(1 + channels.size()).toString();
        }
        QStringList want;
        // Onsets are given in seconds; rounding keeps a product that falls just under a whole
        // millisecond from losing one. The lists are compared whole, so a missing, extra or
        // reordered annotation fails.
        for (const QJsonValue& a : c["annotations"].toArray())
            want << QString::number(qint64(std::llround(a.toArray().at(0).toDouble() * 1000)));
        QCOMPARE(texts, want);
    }

    // With the records' seconds cut by 0.5 s records, the last half second keeps its times and its samples.
    void partialLastSecond()
    {
        const QString a = path("half.edf");
        QVERIFY(reviewtest::writePythonRecord(a, {"C3"}, 200, 5, 0.5));
        const QString target = path("half.txt");
        // Five records of 0.5 s hold 2.5 s, but the caller says 2. All 500 rows are expected, and
        // the loop below checks those from 400 on, at 2000 to 2495 ms, which lie beyond the whole
        // seconds.
        const auto result = ChannelExport::write({file(a, {"C3"}, 2)}, 200, ChannelExport::Bicubic, target);
        QVERIFY(result.written);
        const QJsonObject table = readCsv(target);
        const QJsonArray rows = table.value("rows").toArray();
        QCOMPARE(rows.size(), 500);
        const QJsonArray c3 = reviewtest::readPython(a).value("signals").toObject().value("C3").toArray();
        for (int i = 400; i < 500; ++i) {
            QCOMPARE(rows.at(i).toArray().at(0).toString().toLongLong(), qint64(i * 5));
            QVERIFY(std::abs(rows.at(i).toArray().at(1).toString().toDouble() + c3.at(i).toDouble()) < 0.01);
        }
    }

    void annotationRows()
    {
        const QString a = path("marks.edf");
        QVERIFY(reviewtest::writeRecord(a, {"A"}, 250, 2, {},
                                        {{0, "zero"}, {8, "eight"}, {10, "ten"}, {11, "eleven"}, {5000, "late"}}));
        const QString target = path("marks.csv");
        QVERIFY(ChannelExport::write({file(a, {"A"}, 2)}, 250, ChannelExport::Bicubic, target).written);
        const QJsonArray rows = readCsv(target).value("rows").toArray();
        // Rows are 4 ms apart. The mark at 0 has no row before it and stays in the first, while
        // the one at 8 ms goes to the row of 4 ms.
        QCOMPARE(rows.at(0).toArray().at(3).toString(), QStringLiteral("zero"));
        QCOMPARE(rows.at(1).toArray().at(3).toString(), QStringLiteral("eight"));
        // 10 and 11 ms fall in the row of 8 ms: both stay, each with its onset.
        QCOMPARE(rows.at(2).toArray().at(2).toString(), QStringLiteral("10 | 11"));
        QCOMPARE(rows.at(2).toArray().at(3).toString(), QStringLiteral("ten | eleven"));
        // The last row is at 1996 ms, so a mark at 5000 ms has no row and is left out instead of
        // being put at the end.
        for (const QJsonValue& row : rows)
            QVERIFY(row.toArray().at(3).toString() != QLatin1String("late"));
    }

    // Annotations that share an onset or a row, as sleep scorers write them: every one of the file's reaches the
    // table at the onset the file holds, as MNE reads it, those of one row together in its cells, and the rows'
    // times and samples stay those of the rate.
    void everyAnnotationAtItsOwnOnset()
    {
        const QString a = path("collide.edf");
        // Four texts share onset 0 and two pairs share 1 s and 2 s; 2.0005 s lies between whole
        // milliseconds, so an onset rounded to milliseconds would show.
        QVERIFY(reviewtest::writePythonRecord(a, {"C3"}, 250, 3, 1.0,
                                              "0:Lights off|0:Eyes closed|0:Sleep stage W|0:Montage A|1:Arousal|"
                                              "1:Snore|2:Lights on|2:Sleep stage N1|2.0005:Spindle|2.001:K complex"));
        const QJsonObject mne = mneRead(a);
        if (mne.isEmpty())
            SIGMORA_SKIP_MISSING("MNE-Python is not installed: the file's annotations cannot be read");
        const QString target = path("collide.csv");
        QVERIFY(ChannelExport::write({file(a, {"C3"}, 3)}, 250, ChannelExport::Bicubic, target).written);
        const QJsonArray rows = readCsv(target).value("rows").toArray();
        QCOMPARE(rows.size(), 750);
        // Three seconds at 250 Hz are 750 rows of 4 ms. Colliding annotations may neither add a
        // row nor shift a time.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i).toArray().at(0).toString().toLongLong(), qint64(i) * 4);
        const QJsonArray c3 = reviewtest::readPython(a).value("signals").toObject().value("C3").toArray();
        for (int i = 0; i < rows.size(); i += 37)
            QVERIFY(std::abs(rows.at(i).toArray().at(1).toString().toDouble() + c3.at(i).toDouble()) < 0.01);

        // each row before the first one that reaches the onset
        const QString point = TextHelper::numDecimalSeparator();
        QStringList cells;
        QList<std::pair<double, QString>> got;
        for (const QJsonValue& value : rows) {
            const QJsonArray row = value.toArray();
            if (row.at(3).toString().isEmpty())
                continue;
            cells << row.at(0).toString() + "=" + row.at(2).toString() + ":" + row.at(3).toString();
            const QStringList texts = row.at(3).toString().split(ChannelExport::markSeparator());
            QStringList onsets = row.at(2).toString().split(ChannelExport::markSeparator());
            // Texts with a common onset have it written once: "0" stands for all four texts of the
            // first row. Repeating it gives each text its onset; with "2000.5 | 2001" the counts
            // already agree and nothing is added.
            while (onsets.size() < texts.size())
                onsets << onsets.first();
            for (int k = 0; k < texts.size(); ++k)
                got.append({QString(onsets.at(k)).replace(point, ".").toDouble(), texts.at(k)});
        }
        // 1000 ms is reached by the row of that time, so it stands in the row of 996. 2000.5 and
        // 2001 are first reached by the row of 2004 and share the row of 2000.
        QCOMPARE(cells, (QStringList{"0=0:Lights off | Eyes closed | Sleep stage W | Montage A",
                                     "996=1000:Arousal | Snore", "1996=2000:Lights on | Sleep stage N1",
                                     "2000=2000" + point + "5 | 2001:Spindle | K complex"}));
        const QJsonArray annotations = mne.value("annotations").toArray();
        QCOMPARE(got.size(), annotations.size());
        for (int k = 0; k < got.size(); ++k) {
            const QJsonArray want = annotations.at(k).toArray();
            QCOMPARE(got.at(k).second, want.at(2).toString());
            // The tolerance is a millionth of a millisecond, so the half millisecond of the
            // Spindle mark has to survive the export.
            QVERIFY2(std::abs(got.at(k).first - want.at(0).toDouble() * 1000) < 1e-6, qPrintable(got.at(k).second));
        }
    }

    // A target that cannot be written is reported, and nothing is left half-written.
    void failureIsReported()
    {
        const QString a = path("keep.edf");
        QVERIFY(reviewtest::writeRecord(a, {"A"}, 100, 1));
        QFile blocker(path("plain-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A regular file stands where the path needs a folder, so neither the folder nor the table
        // can be created, whatever rights the user has.
        const QString target = path("plain-file/sub/table.csv");
        QVERIFY(!ChannelExport::write({file(a, {"A"}, 1)}, 100, ChannelExport::Bicubic, target).written);
        QVERIFY(!QFileInfo::exists(target));
        // The failed export must also give back the reader it opened; one left in the depot would
        // keep the record open.
        QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(a));
    }

    void widgetOffersOnlyExportableFiles()
    {
        const QString good = path("good.edf");
        QVERIFY(reviewtest::writeRecord(good, {"A", "B"}, 250, 2));
        DataExportWidget widget;
        widget.setFiles("Exp", {path("missing.edf")});
        QVERIFY(widget.files().isEmpty());
        // With no file to take a rate from, the box shows 10; once a record is accepted further
        // down, it shows that record's 250.
        QCOMPARE(widget.rateBox()->value(), 10);
        QVERIFY(!widget.exportButton()->isEnabled());
        bool none = false;
        // The table mixes kinds of widgets; the cast gives null for those that are not labels, and
        // these are passed over.
        for (QWidget* w : widget.tableWidgets())
            none = none || (qobject_cast<QLabel*>(w) && qobject_cast<QLabel*>(w)->text() == "No files for export");
        QVERIFY(none);

        // Not where the last export went, which may be another subject's folder: a record outside the studio's
        // folders has its export proposed in the documents folder, one inside them beside itself.
        m_model->settings()->setTextValue("LastDataExportFilter", "TXT (*.txt)");
        const QString other = path("other subject");
        // The folder really exists, so it cannot be passed over merely because it is missing.
        QVERIFY(QDir().mkpath(other));
        m_model->settings()->setLastDataExportPath(other);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        widget.setFiles("Exp", {good, path("missing.edf")});
        QCOMPARE(widget.files().size(), 1);
        QCOMPARE(widget.rateBox()->value(), 250);
        QCOMPARE(widget.exportPath(), documents + "/Exp.txt");
        QVERIFY(widget.exportButton()->isEnabled());
        const QString experiment = m_model->recordsFolder() + "2024.05.08-10.00.00/";
        QVERIFY(QDir().mkpath(experiment));
        QVERIFY(reviewtest::writeRecord(experiment + "kept.edf", {"A"}, 250, 2));
        widget.setFiles("Kept", {experiment + "kept.edf"});
        QCOMPARE(widget.exportPath(), experiment + "Kept.txt");
        // The stored filter decides the proposed suffix. It is cleared because the next test
        // expects a .csv name.
        m_model->settings()->setTextValue("LastDataExportFilter", QString());
    }

    // A deep target shows its file name at the dialog's least width, the folder cut in its middle, with the
    // whole path in the tool tip; a wide dialog shows it all.
    void targetShowsItsFileName()
    {
        const QString folder =
            m_model->recordsFolder() + "Ivanova Anna 1990.01.01/2024.05.01-10.00.00 Resting state, eyes closed";
        QVERIFY(QDir().mkpath(folder));
        const QString good = folder + "/deep.edf";
        QVERIFY(reviewtest::writeRecord(good, {"A"}, 100, 1));
        DataExportWidget widget;
        widget.setFiles("2024.05.01-10.00.00 Resting state", {good});
        const QString target = folder + "/2024.05.01-10.00.00 Resting state.csv";
        QCOMPARE(widget.exportPath(), target);
        widget.resize(widget.minimumSize());
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QPushButton* button = widget.pathButton();
        QCOMPARE(button->toolTip(), target);
        const QFontMetrics metrics(button->font());
        // Polled, because the text may still be uncut at the moment the window is first exposed.
        QTRY_VERIFY2(button->text().contains("…"), qPrintable(button->text()));
        QVERIFY2(button->text().endsWith("/2024.05.01-10.00.00 Resting state.csv"), qPrintable(button->text()));
        QVERIFY(button->text().startsWith(folder.left(5)));
        QVERIFY(metrics.horizontalAdvance(button->text()) <= button->width());
        QVERIFY(button->x() + button->width() <= widget.width());

        // The button gets the width of the full path in its own font, with 200 pixels more for
        // what surrounds it.
        widget.resize(metrics.horizontalAdvance(target) + 200, widget.height());
        QTRY_COMPARE(button->text(), target);
    }

    void widgetAsksBeforeReplacing()
    {
        const QString good = path("ask.edf");
        QVERIFY(reviewtest::writeRecord(good, {"A"}, 100, 2));
        // With this off, a successful export leaves the dialog open, so closing is not emitted and
        // the same widget can export again. It is switched on again at the end.
        m_model->settings()->setCloseExportDialogOnSuccess(false);
        DataExportWidget widget;
        widget.setFiles("Ask", {good});
        const QString target = path("ask.csv");
        m_prompts->target = {target, "CSV (*.csv)"};
        widget.choosePath();
        QCOMPARE(widget.exportPath(), target);
        QSignalSpy closing(&widget, &DataExportWidget::closing);
        // The first export finds no file at the target and asks nothing. The second finds the
        // table just written, asks, and stops at the answer no.
        QVERIFY(widget.performExport());
        QVERIFY(m_prompts->questions.isEmpty());
        QCOMPARE(closing.count(), 0);
        QCOMPARE(m_model->settings()->getLastDataExportPath(), m_dir.path());
        m_prompts->answer = false;
        QVERIFY(!widget.performExport());
        QCOMPARE(m_prompts->questions, QStringList{"Replace existing file?"});

        // On Linux this file exists but cannot be replaced. The prompt would still answer no, so
        // the warning expected here shows that the export got past the question and failed at the
        // write.
        widget.setExportPath("/proc/version", true);
        QVERIFY(!widget.performExport());
        QCOMPARE(m_prompts->warnings.size(), 1);
        QVERIFY(m_prompts->warnings.first().startsWith("Cannot save file\r\n"));
        m_model->settings()->setCloseExportDialogOnSuccess(true);
    }
};

// The widget tests need a full application object, not only the core one.
QTEST_MAIN(TestChannelExport)
#include "tst_channelexport.moc"
