/*
 * Exports spectra from a BaseSpectrumViewerWidget to .xlsx files and reads them back through
 * openpyxl in a Python child process, so the workbook is judged by an independent reader. Tests
 * reach the export by two routes: exportFile, which gets its path from the static saveFileAsker
 * callback, and writeExport, which takes a path and reports success. The callback is shared by all
 * widgets, so each test that sets it puts it back to nullptr. Every test writes into its own
 * temporary folder.
 */
#include "dsp/ui/basespectrumviewerwidget.h"
#include "skips.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Every cell of the first sheet as openpyxl reads it: numbers as numbers, text as text, null when empty.
QJsonObject readWorkbook(const QString& path, QString* error)
{
    // iter_rows yields rows of equal length, so a column that ends early is padded with None,
    // which arrives here as a JSON null. The short spectrum test relies on that.
    const QString script = QStringLiteral(
        "import sys, json, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb.worksheets[0]\n"
        "rows = [[c.value for c in row] for row in ws.iter_rows()]\n"
        "print(json.dumps({'sheets': wb.sheetnames, 'rows': rows}))\n");
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), {QStringLiteral("-c"), script, path});
    p.waitForFinished(60000);
    if (p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object ends as an empty QJsonObject, which is why callers test
    // isEmpty before they look at cells.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

bool haveOpenpyxl()
{
    // execute returns a negative number when Python cannot start or crashes, so those cases count
    // as not installed too.
    return QProcess::execute(QStringLiteral(SIGMORA_PYTHON), {QStringLiteral("-c"), QStringLiteral("import openpyxl")})
           == 0;
}
} // namespace

class TestSpectrumExport : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, so the check guards every one of them.
    void init()
    {
        if (!haveOpenpyxl())
            SIGMORA_SKIP_MISSING("python3-openpyxl is not installed");
    }
    void twoChannelsOfThreeHundredBins();
    void squaredValuesAreExported();
    void shortSpectrumStillHoldsTheAcquisitionBlock();
    void cancelAndFailure();
};

void TestSpectrumExport::twoChannelsOfThreeHundredBins()
{
    QTemporaryDir dir;
    BaseSpectrumViewerWidget w;
    w.setChannels({"Fp1", "Fp2"});
    // 60 Hz in steps of 0.2 Hz makes 300 shown bins. Half of the 250 Hz device rate is 125 Hz and
    // does not cut them.
    w.setSpectrumStep(0.2f);
    w.setMaxHorizontalRange(60);
    w.setDeviceFrequency(250);
    QList<float> a;
    QList<float> b;
    // 20 values more than the shown bins; the row count below proves that they are left out.
    for (int k = 0; k < 320; k++)
        a << k * 0.5f;
    for (int k = 0; k < 250; k++) // shorter than the shown bins: the rest reads 0
        b << 3.0f;
    w.setData({a, b});
    const QString path = dir.filePath("spectrum.xlsx");
    QString proposed;
    BaseSpectrumViewerWidget::saveFileAsker = [&](const QString&, const QString& name) {
        proposed = name;
        return path;
    };
    w.exportFile(QString(), false);
    // Reset ahead of the checks: a failing QVERIFY returns at once, and the callback would keep
    // references to locals that are gone.
    BaseSpectrumViewerWidget::saveFileAsker = nullptr;
    // a time-stamped name in a folder that is there, never a bare name the working folder would take
    const QFileInfo proposedFile(proposed);
    QVERIFY(QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}\\.xlsx$")
                .match(proposedFile.fileName())
                .hasMatch());
    QVERIFY2(proposedFile.isAbsolute() && proposedFile.dir().exists(), qPrintable(proposed));

    QString error;
    const QJsonObject book = readWorkbook(path, &error);
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    QCOMPARE(book["sheets"].toArray(), QJsonArray({"Spectrum"}));
    const QJsonArray rows = book["rows"].toArray();
    QCOMPARE(rows.size(), 301);
    // One empty column separates the channels from the acquisition block, whose labels and values
    // share the fifth column here.
    QCOMPARE(rows[0].toArray(), QJsonArray({"Frequency", "Fp1", "Fp2", QJsonValue(), "Frequency, Hz"}));
    // Each block value sits one row below its label, at rows 0 and 1, 3 and 4, 6 and 7.
    QCOMPARE(rows[1].toArray()[4].toDouble(), 250.0);
    QCOMPARE(rows[3].toArray()[4].toString(), QString("Window size, s"));
    QCOMPARE(rows[4].toArray()[4].toDouble(), 4.0);
    QCOMPARE(rows[6].toArray()[4].toString(), QString("Hanning window, %"));
    QCOMPARE(rows[7].toArray()[4].toDouble(), 20.0);
    for (int k = 0; k < 300; k++) {
        const QJsonArray row = rows[k + 1].toArray();
        QVERIFY(row[0].isDouble() && row[1].isDouble() && row[2].isDouble());
        // The step is a float and 0.2 has no exact binary form, so frequencies need a tolerance.
        // The amplitudes are exact in float.
        QVERIFY(qAbs(row[0].toDouble() - k * 0.2) < 1e-4);
        QCOMPARE(row[1].toDouble(), k * 0.5);
        QCOMPARE(row[2].toDouble(), k < 250 ? 3.0 : 0.0);
    }
    // The last bin is number 299, and 299 * 0.2 = 59.8: the range end of 60 Hz itself is not a
    // row.
    QVERIFY(qAbs(rows[300].toArray()[0].toDouble() - 59.8) < 1e-4);

    // A name typed without an extension is the workbook the filter shows, not a file of no kind.
    BaseSpectrumViewerWidget::saveFileAsker = [&](const QString&, const QString&) { return dir.filePath("typed"); };
    w.exportFile(QString(), false);
    BaseSpectrumViewerWidget::saveFileAsker = nullptr;
    QVERIFY(!QFileInfo::exists(dir.filePath("typed")));
    QVERIFY2(!readWorkbook(dir.filePath("typed.xlsx"), &error).isEmpty(), qPrintable(error));
}

void TestSpectrumExport::squaredValuesAreExported()
{
    QTemporaryDir dir;
    BaseSpectrumViewerWidget w;
    w.setChannels({"C3"});
    w.setDeviceFrequency(250);
    w.setSquared(true);
    w.setData({QList<float>(300, 3.0f)});
    QVERIFY(w.writeExport(dir.filePath("s.xlsx")));
    QString error;
    const QJsonArray rows = readWorkbook(dir.filePath("s.xlsx"), &error)["rows"].toArray();
    // Row 10 is bin 9 below the header; 3 squared gives 9.
    QCOMPARE(rows[10].toArray()[1].toDouble(), 9.0);
}

void TestSpectrumExport::shortSpectrumStillHoldsTheAcquisitionBlock()
{
    QTemporaryDir dir;
    BaseSpectrumViewerWidget w;
    w.setChannels({"A"});
    w.setSpectrumStep(1.0f);
    w.setMaxHorizontalRange(3);
    w.setDeviceFrequency(250);
    w.setData({{1, 2, 3, 4}});
    // 3 Hz at 1 Hz per bin shows three bins, so the fourth value must not reach the sheet.
    QCOMPARE(w.shownBinCount(), 3);
    QVERIFY(w.writeExport(dir.filePath("short.xlsx")));
    QString error;
    const QJsonArray rows = readWorkbook(dir.filePath("short.xlsx"), &error)["rows"].toArray();
    QCOMPARE(rows.size(), 8); // header and the seven rows the acquisition block needs
    QCOMPARE(rows[3].toArray()[1].toDouble(), 3.0);
    // Row 4 exists only for the block, so its frequency cell is empty rather than 0.
    QVERIFY(rows[4].toArray()[0].isNull());
    // With one channel the block moves to the fourth column, index 3.
    QCOMPARE(rows[7].toArray()[3].toDouble(), 20.0);
}

void TestSpectrumExport::cancelAndFailure()
{
    QTemporaryDir dir;
    BaseSpectrumViewerWidget w;
    w.setChannels({"A"});
    w.setDeviceFrequency(250);
    w.setData({QList<float>(300, 1.0f)});
    int asked = 0;
    // Answers with no path, as a cancelled dialog would, and counts how often it was asked.
    BaseSpectrumViewerWidget::saveFileAsker = [&](const QString&, const QString&) {
        asked++;
        return QString();
    };
    w.exportFile(QString(), true);
    QCOMPARE(asked, 1);
    QVERIFY(QDir(dir.path()).isEmpty());
    w.setData({});
    w.exportFile(QString(), true); // no data for the channels: not even asked
    QCOMPARE(asked, 1);
    BaseSpectrumViewerWidget::saveFileAsker = nullptr;
    // A missing folder is not created; the failure comes back as false.
    QVERIFY(!w.writeExport(dir.filePath("no/such/folder/s.xlsx")));
}

QTEST_MAIN(TestSpectrumExport)
#include "tst_spectrumexport.moc"
