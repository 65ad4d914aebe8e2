/*
 * Tests the spectral report from its parts up to the dialog that runs it. Synthetic records with
 * known tones go into a temporary folder, a report is computed from readers, periods and options,
 * and its rows or the written workbook are compared with fixed values or with a Python script that
 * computes the same cells from the same files. The static helpers for headers, heart rate,
 * rounding and beat times are checked alone. initTestCase writes the shared records and replaces
 * the file prompt and the desktop opener, so the dialog tests run unattended; they wait on
 * reportFinished, as the dialog works in the background.
 */
#include "core/apphelper.h"
#include "core/languagecontext.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "records/edfwriter.h"
#include "records/othercases.h"
#include "review/recordspectralexportsettings.h"
#include "review/spectralreport.h"
#include "review/spectralreportard.h"
#include "review/ui/recordspectralexportdialog.h"
#include "reviewtestutil.h"
#include "shell/ui/studioprompts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPointF>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>

// Lets periods travel in a QVariant, which the QList<JPeriod> column of numpyReference_data needs.
Q_DECLARE_METATYPE(JPeriod)

namespace {

// The generators turn a sample number into time with this rate, and record() writes at it by
// default. A record written at another rate would have its tones shifted, so
// calcSpecialBelowFiveHz brings its own generator.
constexpr int kRate = 250;

// 50 uV at 10 Hz on O1; O2 half of it with a 21 Hz tone.
float sine(int channel, qint64 n)
{
    // Divided as doubles: whole-number division would give whole seconds, at which both tones are
    // zero.
    const double t = double(n) / kRate;
    if (channel == 0)
        return float(50.0 * std::sin(2 * std::numbers::pi * 10 * t));
    return float(25.0 * std::sin(2 * std::numbers::pi * 10 * t) + 10.0 * std::sin(2 * std::numbers::pi * 21 * t));
}

// A generator's tone of a few microvolts at 25 Hz, far too faint for EEG.
float faintTone(int channel, qint64 n)
{
    // The amplitude is 2 on the first channel and 4 on the second. The artifact search takes such
    // a channel for artifact nearly to its end, which the notes tests rely on.
    return float((channel + 1) * 2.0 * std::sin(2 * std::numbers::pi * 25 * double(n) / kRate));
}

// EEG-like: 1/f noise as tones from 0.5 to 45 Hz at random phases, with alpha bursts of 3 s every 8 s that
// are strongest over the back of the head.
class EegLike
{
public:
    // Draws 90 phases for each channel up front from a fixed seed, so a sample depends on its
    // channel and number alone and a rerun writes the same signal. A channel index passed later
    // must be below the count given here.
    explicit EegLike(int channels)
    {
        std::mt19937 random(36);
        std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
        for (int c = 0; c < channels; ++c) {
            QList<double> list;
            for (int k = 1; k <= 90; ++k)
                list.append(phase(random));
            m_phases.append(list);
        }
    }
    float operator()(int channel, qint64 n) const
    {
        const double t = double(n) / kRate;
        double v = 0;
        for (int k = 1; k <= 90; ++k) {
            const double f = 0.5 * k;
            // The amplitude falls with the root of the frequency, so the power falls as 1/f: 4 at
            // 1 Hz, 2 at 4 Hz, 1 at 16 Hz.
            v += 4.0 / std::sqrt(f) * std::sin(2 * std::numbers::pi * f * t + m_phases[channel][k - 1]);
        }
        // The burst is on from 0 to 3 s, 8 to 11 s and so on. The channel number stands for the
        // place on the head, so callers put their frontal channels at 0 and 1 and the others from
        // 2 up.
        const double gate = std::fmod(t, 8.0) < 3.0 ? 1.0 : 0.0;
        v += gate * (channel >= 2 ? 20.0 : 6.0) * std::sin(2 * std::numbers::pi * 10.2 * t);
        return float(v);
    }

private:
    QList<QList<double>> m_phases;
};

// Answers the dialog's questions without a window. A test sets target beforehand, an empty one
// meaning that no file was chosen, and afterwards reads what name and filter were proposed and
// which warnings were raised.
class Prompts : public StudioPrompts
{
public:
    QString target;
    QStringList warnings;
    SaveTarget askSaveFileName(QWidget*, const QString&, const QString& proposed, const QString& filter,
                               const QString&) override
    {
        proposedPath = proposed;
        proposedFilter = filter;
        return {target, filter};
    }
    void warning(const QString& text, const QString&) override { warnings.append(text); }
    QString proposedPath;
    QString proposedFilter;
};

} // namespace

// Keeps the addresses the dialog wants to open on the desktop, so a test can tell that a finished
// report was opened and a failed one was not.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// The spectral values report: the index table's period means and their recomputation, the workbook's
// columns and rows, heart rate and band cells against numpy, and the dialog's run off the GUI thread.
class TestSpectralReport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Created in initTestCase and installed for the whole run, so a target or a warning left by
    // one test is still there in the next; the dialog tests set or clear what they look at.
    Prompts* m_prompts = nullptr;
    UrlSink m_urls;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes the file when there is none by that name yet and otherwise returns the existing one,
    // whatever the other arguments say. Two tests may share a name, as with labelled.edf, provided
    // they ask for the same content.
    QString record(const QString& name, const QStringList& channels, int seconds,
                   const std::function<float(int, qint64)>& value, int rate = kRate,
                   const QList<std::pair<int, QString>>& annotations = {})
    {
        const QString p = path(name);
        if (!QFileInfo::exists(p))
            reviewtest::writeRecord(p, channels, rate, seconds, value, annotations);
        return p;
    }

    // Readers come from the shared depot under an owner name. Callers do not delete them; a test
    // that has to let go of one calls close() on the depot with the same path and owner.
    EDFReader* open(const QString& p, const QString& owner = QStringLiteral("test"))
    {
        EDFReader* reader = EDFReaderDepo::Instance()->reader(p, owner);
        reader->open();
        return reader;
    }

    static void writeText(const QString& p, const QByteArray& text)
    {
        // The file is flushed and closed when it goes out of scope, so the text can be read as
        // soon as the helper returns. A failed check leaves this helper but not the test that
        // called it.
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    static SpectralReportOptions plain()
    {
        // The options under which a report can be held against the reference: the five rhythms and
        // nine indexes on, no artifact removal, and decimals of -1, which finish() takes as no
        // rounding.
        SpectralReportOptions o;
        o.rhythms = QList<bool>(5, true);
        o.indexes = QList<bool>(9, true);
        o.removeArtifacts = false;
        o.decimals = -1;
        return o;
    }

    // The workbook as openpyxl reads it beside the numpy computation of the same report.
    static QJsonObject numpyReport(const QString& workbook, const QList<SpectralReportRecord>& records,
                                   const QList<JPeriod>& periods, bool between, const SpectralReportOptions& o)
    {
        // Neither removeArtifacts nor decimals is passed on, so the reference answers for reports
        // made with the first off and the second at -1. A caller with other options may use the
        // cells read from the workbook but not the reference values.
        QJsonArray recs, spans, rhythms, indexes, ard;
        for (const SpectralReportRecord& r : records)
            recs.append(QJsonObject{{"path", r.path}, {"kind", r.kind}});
        for (const JPeriod& p : periods)
            spans.append(QJsonArray{p.start, p.end, p.name});
        for (bool b : o.rhythms)
            rhythms.append(b);
        for (bool b : o.indexes)
            indexes.append(b);
        for (const QString& c : o.ardColumns)
            ard.append(c);
        const QJsonObject input{{"workbook", workbook}, {"between", between}, {"join", o.joinChannels},
                                {"rhythms", rhythms}, {"indexes", indexes}, {"records", recs},
                                {"periods", spans}, {"ard", ard}};
        QProcess p;
        p.start(QStringLiteral(SIGMORA_PYTHON), {reviewtest::script(QStringLiteral("spectral_reference.py"))});
        p.waitForStarted();
        p.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
        // Marks the end of the input; a script that reads its input to the end would otherwise sit
        // there until the limit of five minutes below.
        p.closeWriteChannel();
        p.waitForFinished(300000);
        const QJsonObject out = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        // Output that is no JSON object also ends up empty here, so a script that failed shows its
        // own error text and the caller sees an empty answer.
        if (out.isEmpty())
            qWarning().noquote() << p.readAllStandardError();
        return out;
    }

    // Header row and every data cell against the reference; numbers within 1e-4 relative and stored as numbers.
    static void compareCells(const QJsonObject& out)
    {
        // A failed check ends this helper and is recorded against the running test, but the caller
        // carries on with its next line.
        QVERIFY2(!out.isEmpty(), "no answer from the numpy reference");
        const QJsonArray cells = out.value("cells").toArray();
        const QJsonArray types = out.value("types").toArray();
        const QJsonArray reference = out.value("reference").toArray();
        // The sheet has two rows above its header, for patient and equipment, which the reference
        // lacks. Row r of the reference is therefore row r + 2 of the cells.
        QCOMPARE(cells.size(), reference.size() + 2);
        QCOMPARE(cells.at(2).toArray().toVariantList(), reference.at(0).toArray().toVariantList());
        for (qsizetype r = 1; r < reference.size(); ++r) {
            const QJsonArray got = cells.at(r + 2).toArray();
            const QJsonArray want = reference.at(r).toArray();
            QCOMPARE(got.size(), want.size());
            for (qsizetype c = 0; c < want.size(); ++c) {
                // Counts rows as a spreadsheet shows them, from 1: the first data row has r = 1,
                // index 3 in the cells, and is reported as row 4.
                const QString where = QStringLiteral("row %1, %2").arg(r + 3).arg(reference.at(0).toArray().at(c).toString());
                // Texts such as period names must match exactly.
                if (want.at(c).isString()) {
                    QCOMPARE(got.at(c).toString(), want.at(c).toString());
                    continue;
                }
                QVERIFY2(types.at(r + 2).toArray().at(c).toString() == QLatin1String("n"), qPrintable(where));
                const double a = got.at(c).toDouble(), b = want.at(c).toDouble();
                // The relative part allows 0.005 on a value of 50; the absolute part is there for
                // a reference of 0, where the relative part vanishes.
                QVERIFY2(std::abs(a - b) <= 1e-4 * std::abs(b) + 1e-9,
                         qPrintable(where + QStringLiteral(": %1 against %2").arg(a, 0, 'g', 12).arg(b, 0, 'g', 12)));
            }
        }
    }

    // The shared records are written by initTestCase, which runs before the data functions, so
    // numpyReference_data can already put their paths into its rows.
    QString m_sine, m_eeg, m_heart, m_repeated, m_long;

    // Pairs paths and kinds by position, so the second list must be at least as long as the first.
    // An empty kind marks a record that takes no part in the report.
    QList<SpectralReportRecord> records(const QStringList& paths, const QStringList& kinds)
    {
        QList<SpectralReportRecord> list;
        for (qsizetype i = 0; i < paths.size(); ++i)
            list.append({paths.at(i), open(paths.at(i)), kinds.at(i)});
        return list;
    }

    // Takes the row from a given column on; a start of 3 skips the period's start, end and
    // duration in a report without period names.
    static QList<double> numbers(const QList<QVariant>& row, qsizetype from)
    {
        QList<double> list;
        for (qsizetype i = from; i < row.size(); ++i)
            list.append(row.at(i).toDouble());
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Both hooks are replaced before the first dialog is built: a real file prompt would block
        // the run, and a written report would be opened in another program.
        m_prompts = new Prompts;
        StudioPrompts::setInstance(m_prompts);
        AppHelper::setDesktopOpener([this](const QUrl& url) {
            m_urls.open(url);
            return true;
        });

        m_sine = record("sine.edf", {"O1", "O2"}, 60, sine);
        const EegLike eeg(6);
        m_eeg = record("eeg.edf", {"Fp1", "Fp2", "O1", "O2", "T3", "C3"}, 64, eeg);
        // The index table of the EEG record: attention recorded, smr recorded as zeros.
        QByteArray table = "timestamp;alpha_O1;smr;attention;\n";
        // 128 rows half a second apart cover the 64 s of the record. Decimals are written with a
        // comma, and attention alternates between 40.5 and 60, so its mean over an even number of
        // rows is 50.25.
        for (int i = 0; i < 128; ++i)
            table += QByteArray::number(1700000000000LL + 500LL * i) + ";1,5;0;" + (i % 2 ? "60" : "40,5") + ";\n";
        writeText(path("eeg.ard"), table);
        m_heart = record("heart.edf", {"ECG"}, 60, [](int, qint64 n) { return float(n % 250 < 10 ? 800 : 0); });
        QByteArray beats = "<HRV>\n<RRData>\n";
        // The samples pulse once a second, but these peaks lie 0.75 to 0.85 s apart. The report
        // takes the heart rate from this list, so it comes out between 70 and 80 and not at the 60
        // of the samples.
        for (double t = 0.7; t < 60; t += 0.8 + 0.05 * std::sin(t))
            beats += QByteArray::number(t * 1000, 'f', 1) + "\n";
        writeText(m_heart + ".settings", beats + "</RRData>\n</HRV>\n");
        // The two channels named O1 carry different signals, so cells taken from the wrong one
        // would differ from the reference.
        m_repeated = record("repeated.edf", {"O1", "O1", "O2"}, 30,
                            [eeg](int c, qint64 n) { return c == 0 ? sine(0, n) : eeg(c, n); });
    }

    void cleanupTestCase()
    {
        // The opener holds a pointer to this object and both hooks outlive the tests, so they are
        // taken out while the object still exists.
        AppHelper::setDesktopOpener({});
        StudioPrompts::setInstance(nullptr);
    }

    void ardColumnsAndTablePath()
    {
        // The result keeps the order of the table's columns and not that of the chosen names.
        QCOMPARE(SpectralReportArd::columns({"meditation", "smr", "attention"}, true, "attention;smr"),
                 (QStringList{"smr", "attention"}));
        // A chosen name takes every column that contains it, in any case.
        QCOMPARE(SpectralReportArd::columns({"Meditation", "meditation_level", "smr"}, true, " meditation ;"),
                 (QStringList{"Meditation", "meditation_level"}));
        // With the switch off nothing is taken, even if a chosen name matches.
        QVERIFY(SpectralReportArd::columns({"smr"}, false, "smr").isEmpty());
        QVERIFY(SpectralReportArd::columns({}, true, "smr").isEmpty());
        // The last extension is replaced whatever its case, and the new one is in lower case.
        QCOMPARE(SpectralReportArd::tablePath("/data/Rec.EDF"), QStringLiteral("/data/Rec.ard"));
        QCOMPARE(SpectralReportArd::tablePath("/data/x.bdf"), QStringLiteral("/data/x.ard"));
    }

    void ardPeriodMeans()
    {
        writeText(path("means.ard"), "timestamp;meditation;concentration;\n1000;10;12,5;\n1500;20;x;\n"
                                     "2000;30;7,5;\n2500;40;1;\n1200;99;99;\n");
        // The first period takes the rows at 0.5 and 1 s: (20 + 30) / 2 = 25 and (0 + 7.5) / 2 =
        // 3.75. Its start is included and its end is not. The column the table does not have still
        // yields a 0, so the values keep the order and number of the names asked for.
        SpectralReportArd ard(path("means.edf"), {"meditation", "concentration", "absent"});
        QVERIFY(ard.isRead());
        // Time counts from the first row: 0, 0.5, 1, 1.5 s; reading stops at the first row at or past the end,
        // so the late row at 0.2 s never counts; a value that is no number counts as 0.
        QCOMPARE(ard.values(nullptr, {0.5, 1.5, {}}), (QList<double>{25, 3.75, 0}));
        // The rows at 0 and 0.5 s: (10 + 20) / 2 = 15 and (12.5 + 0) / 2 = 6.25.
        QCOMPARE(ard.values(nullptr, {0, 0.6, {}}), (QList<double>{15, 6.25, 0}));

        writeText(path("short.ard"), "timestamp;meditation;\n1000;10;\n");
        // A table with a single row gives 0, although its value of 10 lies inside the period.
        QCOMPARE(SpectralReportArd(path("short.edf"), {"meditation"}).values(nullptr, {0, 100, {}}), QList<double>{0});
        SpectralReportArd missing(path("missing.edf"), {"meditation"});
        QVERIFY(!missing.isRead());
        // Without a table there is still one 0 for each name asked for, so a report's columns stay
        // aligned.
        QCOMPARE(missing.values(nullptr, {0, 100, {}}), QList<double>{0});
    }

    void ardRecomputationWithoutItsChannels()
    {
        // "smr" and "attention" recorded as zeros in a record without their channels: 0, as is a period
        // shorter than one 4 s window.
        const QString rec = record("occipital.edf", {"O1"}, 20, sine);
        writeText(path("occipital.ard"), "timestamp;smr;attention;\n0;0;0;\n500;0;0;\n1000;0;0;\n");
        SpectralReportArd ard(rec, {"smr", "attention"});
        EDFReader* reader = open(rec);
        QCOMPARE(ard.values(reader, {0, 20, {}}), (QList<double>{0, 0}));
        JRange band;
        band.name = "smr";
        band.from = 12.5;
        band.to = 15;
        // 3.5 s long, half a second short of the 4 s window, so there is no value at all rather
        // than a 0.
        JPeriod brief{1, 4.5, {}};
        QVERIFY(SpectralReportArd::calcSpecial(reader, &brief, &band, {"O1"}, 4.0, 0.2, 0, 100).isEmpty());
    }

    // The test tone repeats every 4 samples, which at 4 Hz is 1 Hz and the middle of the band
    // asked for. The window is 4 s long, the step 0.2 s, and the last two arguments bound the
    // values to 0 to 100.
    void calcSpecialBelowFiveHz()
    {
        // At 4 Hz a 0.2 s step is 0.8 of a sample: the window moves one sample at a time through samples
        // 0 to 79, 64 windows of 16 samples, instead of never moving.
        const QString rec = record("slow.edf", {"T3", "C3"}, 20,
                                   [](int, qint64 n) { return float(40 * std::sin(2 * std::numbers::pi * n / 4.0)); }, 4);
        EDFReader* reader = open(rec);
        // The counts below hold for this rate alone, so it is checked that the file kept it.
        QCOMPARE(reader->samplingRate, 4.0f);
        JPeriod period{0, 20, {}};
        JRange band;
        band.name = "slow";
        band.from = 0.5;
        band.to = 1.5;
        const QList<double> values = SpectralReportArd::calcSpecial(reader, &period, &band, {"T3"}, 4.0, 0.2, 0, 100);
        // 20 s at 4 Hz are 80 samples; less the 16 of one window that leaves 64 starting points,
        // one sample apart.
        QCOMPARE(values.size(), 64);
        for (double v : values)
            QVERIFY(v > 0 && v <= 100);
        // No chosen channel in the record: every window is 0; none named: all channels.
        QCOMPARE(SpectralReportArd::calcSpecial(reader, &period, &band, {"C4"}, 4.0, 0.2, 0, 100), QList<double>(64, 0.0));
        // Both channels carry the same signal, as the generator ignores the channel number, so
        // taking both gives the same values as T3 alone.
        QCOMPARE(SpectralReportArd::calcSpecial(reader, &period, &band, {}, 4.0, 0.2, 0, 100), values);
    }

    // Another writer's EEG at 512 and 256 Hz behind a channel of 1 Hz: the sine of each is found at its own
    // frequency, 10 Hz in Fp1's alpha and 3 Hz in O2's delta within one bin of the 8192-point spectrum, and its
    // band holds most of the channel's share.
    void ratesOfTheirOwn()
    {
        QString error;
        const QJsonObject c = othercases::write(m_dir.path(), {"mixed"}, &error)["mixed"].toObject();
        QVERIFY2(!c.isEmpty(), qPrintable(error));
        const QString rec = path(c["file"].toString());
        SpectralReport report({{rec, open(rec), "EEG"}}, {{0, 10, {}}}, false, plain());
        QVERIFY(report.compute());
        const XLSXHelper::Rows rows = report.dataRows();
        QCOMPARE(rows.size(), 4);
        const QList<QVariant> names = rows.at(2);
        // Looks a column up by its header in the one data row. A header that is not there yields 0
        // instead of an error, which is why the name is checked before its value is used.
        const auto cell = [&](const QString& header) { return rows.at(3).value(names.indexOf(header)).toDouble(); };
        QVERIFY(names.contains("EEG Fp1_α_dom"));
        // 512 Hz over 8192 points makes 0.0625 Hz, the finest step by which a dominant frequency
        // can be told apart here.
        const double bin = 512.0 / 8192;
        QVERIFY2(std::abs(cell("EEG Fp1_α_dom") - 10) <= bin, qPrintable(QString::number(cell("EEG Fp1_α_dom"))));
        QVERIFY2(std::abs(cell("EEG O2_δ_dom") - 3) <= bin, qPrintable(QString::number(cell("EEG O2_δ_dom"))));
        // A factor of five leaves room for leakage between bands, yet fails if the channel were
        // analysed at another channel's rate and its tone landed in another band.
        for (const char* band : {"β", "θ", "δ", "γ"})
            QVERIFY(cell("EEG Fp1_α_%") > 5 * cell(QString("EEG Fp1_%1_%").arg(band)));
        for (const char* band : {"α", "β", "θ", "γ"})
            QVERIFY(cell("EEG O2_δ_%") > 5 * cell(QString("EEG O2_%1_%").arg(band)));
        // notesNameThePeriodsWithoutSamples writes this case into the same folder again, so the
        // reader is given back first. The report still points to it and must not be used after
        // this.
        EDFReaderDepo::Instance()->close(rec, QStringLiteral("test"));
    }

    void headers_data()
    {
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<bool>("join");
        QTest::addColumn<QList<bool>>("rhythms");
        QTest::addColumn<QList<bool>>("indexes");
        QTest::addColumn<QStringList>("expected");
        // The flags stand in the order of the columns: alpha, beta, theta, delta, gamma for the
        // rhythms. Among the nine indexes, 0 is PI, 3 is the percentage and 4 the dominant
        // frequency.
        const QList<bool> alpha{true, false, false, false, false};
        QList<bool> pi(9, false);
        pi[0] = true;
        QList<bool> piPercent = pi;
        piPercent[3] = true;
        // Columns run by channel, then rhythm, then index, so both indexes of alpha come before
        // the first of beta.
        QTest::newRow("channel") << QStringList{"O1"} << false << QList<bool>{true, true, false, false, false}
                                 << piPercent << QStringList{"O1_α_PI", "O1_α_%", "O1_β_PI", "O1_β_%"};
        // Joined channels share the letters before their number: F3 and F4 become F, while Fp1 and
        // Fp2 stay a group of their own although they begin with F too.
        QTest::newRow("joined") << QStringList{"F3", "F4", "Fp1", "Fp2"} << true << alpha << pi
                                << QStringList{"F_α_PI", "Fp_α_PI"};
        // The second channel of the same name gets a number, so its columns can be told from those
        // of the first.
        QTest::newRow("repeated names") << QStringList{"O1", "O1", "O2"} << false << alpha << pi
                                        << QStringList{"O1_α_PI", "O1 (2)_α_PI", "O2_α_PI"};
        QList<bool> dom(9, false);
        dom[4] = true;
        QTest::newRow("theta before delta") << QStringList{"Cz"} << false << QList<bool>(5, true) << dom
                                            << QStringList{"Cz_α_dom", "Cz_β_dom", "Cz_θ_dom", "Cz_δ_dom", "Cz_γ_dom"};
        QTest::newRow("no rhythm") << QStringList{"O1"} << false << QList<bool>(5, false) << pi << QStringList{};
    }

    void headers()
    {
        QFETCH(QStringList, channels);
        // The headers depend on the channel names and these three options alone, so no record is
        // needed.
        SpectralReportOptions o;
        QFETCH(bool, join);
        o.joinChannels = join;
        QFETCH(QList<bool>, rhythms);
        QFETCH(QList<bool>, indexes);
        o.rhythms = rhythms;
        o.indexes = indexes;
        QTEST(SpectralReport::eegHeaders(channels, o), "expected");
    }

    void headerRowsAndBlocks()
    {
        // Writes through EDFWriter directly, because the patient and equipment names end up in the
        // rows above the header. The signal is a constant, three blocks of one second each.
        auto withPatient = [this](const QString& name, const QStringList& channels, const QString& patient,
                                  const QString& equipment) {
            EDFWriter writer(path(name), channels, kRate);
            writer.open();
            PatientInfo info;
            info.name = patient;
            info.equipment = equipment;
            writer.setPatientInfo(info);
            QList<float> block(qsizetype(channels.size()) * kRate, 1.0f);
            for (int s = 0; s < 3; ++s)
                writer.writeData(kRate, block.constData());
            writer.close(true);
            return path(name);
        };
        const QString ecg = withPatient("petrov.edf", {"ECG"}, "Petrov", QString());
        const QString emg = withPatient("muscle.edf", {"EMG"}, "Sidorov", "Belt");
        const QString eeg = withPatient("ivanova.edf", {"O1", "O2"}, "Ivanova", "Headset21");
        SpectralReportOptions o;
        o.rhythms = {true, false, false, false, false};
        o.indexes = QList<bool>(9, false);
        o.indexes[0] = true;
        o.removeArtifacts = false;
        // The EMG record is there to show that it gets no columns: its patient and equipment
        // appear in neither row. With period names there are four fixed columns, then one for the
        // heart rate and one for each EEG channel, seven in all.
        SpectralReport report(records({ecg, emg, eeg}, {"ECG", "EMG", "EEG"}), {{0, 2, "a"}}, true, o);
        QVERIFY(report.compute());
        const XLSXHelper::Rows rows = report.dataRows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(2), (QList<QVariant>{"Название", "Начало, c", "Конец, с", "Длительность, с", "ЧСС, уд./мин",
                                              "O1_α_PI", "O2_α_PI"}));
        // A record's name stands over the first column of its block and the block's other columns
        // stay empty.
        QCOMPARE(rows.at(0), (QList<QVariant>{"", "", "", "", "Petrov", "Ivanova", ""}));
        QCOMPARE(rows.at(1), (QList<QVariant>{"", "", "", "", "", "Headset21", ""}));
        QCOMPARE(rows.at(3).size(), 7);
        QCOMPARE(rows.at(3).mid(0, 4), (QList<QVariant>{"a", 0.0, 2.0, 2.0}));
        // Without names the fixed columns are three.
        SpectralReport windows(records({eeg}, {"EEG"}), {{0, 2, {}}}, false, o);
        // Reports on windows have no name column, so the first block starts at the fourth column
        // and not at the fifth.
        QVERIFY(windows.compute());
        QCOMPARE(windows.dataRows().at(0), (QList<QVariant>{"", "", "", "Ivanova", ""}));
        QCOMPARE(SpectralReport::defaultPath("/data/exp"), QStringLiteral("/data/exp/SpectralReport.xlsx"));
    }

    void heartRate_data()
    {
        QTest::addColumn<QList<double>>("beats");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("rate");
        const QList<double> even{1.0, 1.8, 2.6, 3.4};
        // Beats 0.8 s apart make 60 / 0.8 = 75. The rows after this one pin down which gaps count:
        // 0.5 s does, 0.4 s and 2 s do not, and a period left without a valid gap has a rate of 0.
        QTest::newRow("all inside") << even << 1.0 << 3.4 << 75.0;
        QTest::newRow("first outside") << even << 1.5 << 3.4 << 75.0;
        QTest::newRow("2 s apart") << QList<double>{1, 3, 5} << 0.0 << 10.0 << 0.0;
        QTest::newRow("0.4 s apart") << QList<double>{0.5, 0.9, 1.3} << 0.0 << 10.0 << 0.0;
        QTest::newRow("peak at 0 opens none") << QList<double>{0, 0.8, 1.6} << 0.0 << 2.0 << 75.0;
        // The gaps are 0.5, 2 and 0.75 s. The middle one is dropped, the others average 0.625 s,
        // and 60 / 0.625 = 96; averaging the two rates of 120 and 80 would give 100 instead.
        QTest::newRow("long gap skipped") << QList<double>{1, 1.5, 3.5, 4.25} << 0.0 << 10.0 << 96.0;
        QTest::newRow("none") << QList<double>{} << 0.0 << 10.0 << 0.0;
    }

    void heartRate()
    {
        QFETCH(QList<double>, beats);
        QFETCH(double, start);
        QFETCH(double, end);
        QTEST(SpectralReport::heartRate(beats, {start, end, {}}), "rate");
    }

    void finishing_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // Halves go away from zero on both sides. 1.25, 2.25 and 2.5 are exact in binary, so these
        // are true halves and not values a little to one side.
        QTest::newRow("-1.25 to 1") << -1.25 << 1 << -1.3;
        QTest::newRow("2.25 to 1") << 2.25 << 1 << 2.3;
        QTest::newRow("2.5 to 0") << 2.5 << 0 << 3.0;
        QTest::newRow("-2.5 to 0") << -2.5 << 0 << -3.0;
        QTest::newRow("kept") << 2.25 << -1 << 2.25;
        // What is no finite number becomes 0 even when rounding is off, so that no such value
        // reaches a cell.
        QTest::newRow("nan") << std::nan("") << -1 << 0.0;
        QTest::newRow("infinite") << HUGE_VAL << 2 << 0.0;
        // Beyond a double's fractions there is nothing to round, and scaling must not make it infinite.
        QTest::newRow("largest finite") << std::numeric_limits<double>::max() << 5 << std::numeric_limits<double>::max();
        QTest::newRow("large negative") << -1e300 << 2 << -1e300;
        // From 2^53 on neighbouring doubles are 2 apart, so the value has no fraction, and
        // multiplying by 100 and dividing again could land on a neighbour.
        QTest::newRow("2^53 + 2") << 9007199254740994.0 << 2 << 9007199254740994.0;
    }

    void finishing()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QTEST(SpectralReport::finish(value, decimals), "expected");
    }

    void beatTimesFromSettings()
    {
        // Milliseconds become seconds, tags are found in any case and blank lines are skipped. A
        // line that is no number is kept as 0.0, and a peak at 0 opens no interval in heartRate().
        writeText(path("b1.edf.settings"), "<HRV><rrdata>\n1000\n 1800.5 \nabc\n\n2600\n</RRDATA></HRV>");
        QCOMPARE(SpectralReport::beatTimes(path("b1.edf")), (QList<double>{1.0, 1.8005, 0.0, 2.6}));
        writeText(path("b2.edf.settings"), "<RRData></RRData>");
        QVERIFY(SpectralReport::beatTimes(path("b2.edf")).isEmpty());
        // No settings file at all gives the same empty list as an empty block.
        QVERIFY(SpectralReport::beatTimes(path("b3.edf")).isEmpty());
    }

    void numpyReference_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QList<JPeriod>>("periods");
        QTest::addColumn<bool>("between");
        QTest::addColumn<bool>("join");
        QTest::addColumn<QStringList>("ard");
        // The last window overlaps the third and runs 10 s past the 60 s of the sine record, so it
        // is computed from the part that exists.
        const QList<JPeriod> windows{{0, 20, {}}, {20, 40, {}}, {40, 60, {}}, {50, 70, {}}};
        // The inner borders are uneven on purpose of coverage: 31.25 s at 250 Hz is sample 7812.5,
        // so report and reference must agree on how a border between two samples is placed.
        const QList<JPeriod> named{{0, 7.5, "rest"}, {7.5, 31.25, "task"}, {31.25, 64, "end"}};
        QTest::newRow("10 Hz sine") << QStringList{m_sine} << QStringList{"EEG"} << windows << false << false
                                    << QStringList{};
        QTest::newRow("EEG-like with index table") << QStringList{m_eeg} << QStringList{"EEG"} << named << true
                                                   << false << QStringList{"alpha_O1", "smr", "attention"};
        QTest::newRow("EEG-like joined") << QStringList{m_eeg} << QStringList{"EEG"} << named << true << true
                                         << QStringList{};
        QTest::newRow("ECG then EEG") << QStringList{m_heart, m_sine} << QStringList{"ECG", "EEG"} << windows
                                      << false << false << QStringList{};
        QTest::newRow("repeated names") << QStringList{m_repeated} << QStringList{"EEG"} << QList<JPeriod>{{0, 30, {}}}
                                        << false << false << QStringList{};
    }

    void numpyReference()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, kinds);
        QFETCH(QList<JPeriod>, periods);
        QFETCH(bool, between);
        QFETCH(bool, join);
        QFETCH(QStringList, ard);
        SpectralReportOptions o = plain();
        o.joinChannels = join;
        o.ardColumns = ard;
        // The reference gets this same list, and with it the same order of records, which decides
        // the order of the column blocks.
        const QList<SpectralReportRecord> list = records(paths, kinds);
        SpectralReport report(list, periods, between, o);
        QVERIFY(report.compute());
        // Named after the data row, so that one row's workbook does not overwrite another's.
        const QString workbook = path(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
        QVERIFY(report.write(workbook));
        const QJsonObject out = numpyReport(workbook, list, periods, between, o);
        compareCells(out);
        QCOMPARE(out.value("sheets").toArray().toVariantList(), (QVariantList{"Данные", "Определения"}));
        const QJsonArray definitions = out.value("definitions").toArray();
        // A title and five rhythms, a blank row, a title and nine indexes: 1 + 5 + 1 + 1 + 9 = 17.
        // The first index is at 8, so row 13 is the sixth of them and row 16 the last.
        QCOMPARE(definitions.size(), 17);
        QCOMPARE(definitions.at(0).toArray().toVariantList(), (QVariantList{"Ритмы:", ""}));
        QCOMPARE(definitions.at(6).toArray().toVariantList(), (QVariantList{"", ""}));
        QCOMPARE(definitions.at(7).toArray().toVariantList(), (QVariantList{"ЭЭГ индексы:", ""}));
        QCOMPARE(definitions.at(13).toArray().toVariantList(),
                 (QVariantList{"avg", "Среднее, мкВ -  Среднее значение спектра"}));
        QCOMPARE(definitions.at(16).toArray().at(0).toString(), QStringLiteral("ampMax"));
    }

    void artifactsOnlyInTheirPeriod()
    {
        // Three minutes of EEG with a 1.5 mV swing from 100 to 102 s.
        const EegLike eeg(1);
        const QString rec = record("artifact.edf", {"O1"}, 180, [eeg](int c, qint64 n) {
            const double t = double(n) / kRate;
            return eeg(c, n) + float(t >= 100 && t < 102 ? 1500.0 * std::sin(2 * std::numbers::pi * 1.5 * t) : 0.0);
        });
        EDFReader* reader = open(rec);
        JSpectrumAnalyzer analyser;
        // The search is run alone first, over the whole channel, to show that it finds the swing
        // and nothing farther than 2 s from it. The comparison of the outer periods below depends
        // on that.
        const QList<JPeriod> spans = analyser.calcEEGArtifacts(reader->getChannelData(0, 0, reader->samplesPerChannel), kRate);
        QVERIFY(!spans.isEmpty());
        for (const JPeriod& span : spans)
            QVERIFY2(span.start >= 98 && span.end <= 104, qPrintable(QStringLiteral("%1 to %2").arg(span.start).arg(span.end)));

        const QList<JPeriod> periods{{0, 60, {}}, {60, 120, {}}, {120, 180, {}}};
        SpectralReportOptions o = plain();
        // Both reports share one record and the same periods and differ in artifact removal alone,
        // so a difference in their cells comes from it.
        SpectralReport kept(records({rec}, {"EEG"}), periods, false, o);
        o.removeArtifacts = true;
        SpectralReport removed(records({rec}, {"EEG"}), periods, false, o);
        // One more than the three periods while artifacts are removed; the callback then receives
        // the number of steps done, from 1 up to this total.
        QCOMPARE(removed.steps(), 4);
        QList<int> progress;
        QVERIFY(kept.compute());
        QVERIFY(removed.compute([&progress](int done) { progress.append(done); }));
        QCOMPARE(progress, (QList<int>{1, 2, 3, 4}));
        // Rows 3 and 5 are the first and third periods, after three rows of headings. Their cells
        // must be equal to those without removal, since no artifact lies in them.
        QCOMPARE(numbers(removed.dataRows().at(3), 3), numbers(kept.dataRows().at(3), 3));
        QCOMPARE(numbers(removed.dataRows().at(5), 3), numbers(kept.dataRows().at(5), 3));
        // The swing's delta power is gone from the period that holds it.
        const qsizetype deltaPower = 3 + 3 * 9 + 1;
        // Column 31: three fixed columns, then alpha, beta and theta with nine indexes each, then
        // the second index of delta. Row 4 is the middle period.
        QVERIFY(removed.dataRows().at(4).at(deltaPower).toDouble() < 0.1 * kept.dataRows().at(4).at(deltaPower).toDouble());
    }

    // What gave no values is said in the workbook, record by record and period by period: a record whose channels
    // are all artifact, one that no channel name makes an EEG record, an ECG record without R peaks and a period
    // past a record's end. openpyxl reads the sheets.
    void notesSayWhatGaveNoValues()
    {
        // A generator's faint tone outside the alpha band: every second of it is taken for artifact (but the
        // last half second, past the last window's middle).
        const QString faint = record("faint.edf", {"O1", "O2"}, 40, faintTone);
        const QString labelled = record("labelled.edf", {"EEG Fp1-Ref", "EEG O1-Ref"}, 40, sine);
        const QString ecg = record("bare-ecg.edf", {"ECG"}, 40, [](int, qint64 n) { return float(n % 250 < 10 ? 800 : 0); });
        const QString shorter = record("shorter.edf", {"Fp1"}, 15, EegLike(1));
        // The second period ends at 39 s and not at 40, because the last half second of the faint
        // record is not marked; a period reaching into it would keep some samples and get no note.
        const QList<JPeriod> periods{{0, 20, {}}, {20, 39, {}}};
        SpectralReportOptions o = plain();
        o.removeArtifacts = true;
        // The empty kind goes with the labelled record, whose channel names match none of those
        // looked for.
        SpectralReport report(records({faint, labelled, ecg, shorter}, {"EEG", "", "ECG", "EEG"}), periods, false, o);
        QVERIFY(report.compute());
        const QString workbook = path("notes.xlsx");
        QVERIFY(report.write(workbook));
        // The notes sheet exists only when there is something to say, so the script returns an
        // empty list without it instead of failing.
        const QString code = QStringLiteral(
            "import json, sys, openpyxl\n"
            "wb = openpyxl.load_workbook(sys.argv[1])\n"
            "rows = lambda ws: [[c.value for c in r] for r in ws.iter_rows()]\n"
            "print(json.dumps({'sheets': wb.sheetnames, 'data': rows(wb['Данные']),\n"
            "                  'notes': rows(wb['Примечания']) if 'Примечания' in wb.sheetnames else []}))\n");
        const QJsonObject book = QJsonDocument::fromJson(reviewtest::python({"-c", code, workbook}).toUtf8()).object();
        QCOMPARE(book.value("sheets").toArray().toVariantList(), (QVariantList{"Данные", "Определения", "Примечания"}));
        // The faint record's cells are all 0, which only the notes explain.
        const QJsonArray data = book.value("data").toArray();
        const QJsonArray names = data.at(2).toArray();
        // Two channels, five rhythms and nine indexes make 90 columns. The faint record comes
        // first in the list, so they start right after the three fixed ones.
        const qsizetype faintColumns = 2 * 5 * 9;
        QCOMPARE(names.at(3).toString(), QStringLiteral("O1_α_PI"));
        for (int r = 3; r < 5; ++r) {
            for (qsizetype c = 3; c < 3 + faintColumns; ++c)
                QCOMPARE(data.at(r).toArray().at(c).toDouble(), 0.0);
        }
        QStringList notes;
        // Joins each sheet row into one line of text, so that the sheet can be compared whole, its
        // heading row included.
        for (const QJsonValue& row : book.value("notes").toArray()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray())
                cells.append(cell.toString());
            notes.append(cells.join(QStringLiteral(" | ")));
        }
        // Notes follow the order of the records. A reason that holds for both periods is given
        // once as every period; otherwise the period is named by its number, counted from 1, and
        // its times.
        QCOMPARE(notes, (QStringList{
            "Record | Periods | Why there are no values",
            "faint.edf | every period | Every channel is artifact throughout the period, so its cells are 0 (with "
            "\"Remove artifacts\" off the period is analysed as it is)",
            "labelled.edf | every period | No channel is named \"O1\" or \"Fp1\" (EEG) or \"ECG\": the record takes "
            "no part in the report",
            "bare-ecg.edf | every period | No R peaks: the record's HRV settings file is missing or holds none, so the "
            "heart rate is 0",
            "shorter.edf | 2 (00:20.000 → 00:39.000) | The period holds no samples of the record, so its cells are 0"}));
        // One less than the lines above, as the heading belongs to the sheet and not to the notes.
        QCOMPARE(report.notes().size(), 4);

        // A report where everything gave values has no notes sheet.
        SpectralReport clean(records({m_sine}, {"EEG"}), periods, false, plain());
        QVERIFY(clean.compute());
        QVERIFY(clean.notes().isEmpty());
        QCOMPARE(clean.sheets().size(), 2);
    }

    // A period holds no samples exactly when no data record of the file reaches into it, whatever the rates of
    // its signals: by the record onsets the independent writer put into the file. Only those periods are noted.
    void notesNameThePeriodsWithoutSamples_data()
    {
        // A point holds a period, x its start and y its end in seconds. Of the mixed periods only
        // 10 to 12 s is empty: the last record runs from 9 to 10 s, so 9.5 to 11 s still holds
        // half a second. With gaps, 10.5 to 13, 25 to 31 and 40 to 41 s are empty; two of these
        // touch a data record at a border without sharing time with it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<QPointF>>("periods");
        // 1, 8, 256 and 512 Hz in ten records of 1 s
        QTest::newRow("mixed rates") << "mixed" << QList<QPointF>{{1, 3}, {3, 5.5}, {9.5, 11}, {10, 12}};
        // records at 0..9, 15..24 and 31..39 s
        QTest::newRow("EDF+D") << "gaps"
                               << QList<QPointF>{{10.5, 13}, {30, 32.5}, {9.5, 10.5}, {25, 31}, {24.5, 25.5}, {40, 41}};
    }
    void notesNameThePeriodsWithoutSamples()
    {
        QFETCH(QString, name);
        QFETCH(QList<QPointF>, periods);
        QString error;
        const QJsonObject c = othercases::write(m_dir.path(), {name}, &error)[name].toObject();
        QVERIFY2(!c.isEmpty(), qPrintable(error));
        const QString rec = path(c["file"].toString());
        const double duration = c["record_duration"].toDouble();
        QList<JPeriod> list;
        QStringList empty;
        for (const QPointF& p : periods) {
            list.append({p.x(), p.y(), {}});
            bool held = false;
            // Two stretches share time when each begins before the other ends. Both comparisons
            // are strict, so a record ending at 25 s does not count for a period starting there.
            for (const QJsonValue& onset : c["record_onsets"].toArray())
                held = held || (onset.toDouble() < p.y() && onset.toDouble() + duration > p.x());
            // periodText() takes the period's place in the list from 0, hence the size less one
            // after the append.
            if (!held)
                empty << SpectralReport::periodText(list.last(), int(list.size() - 1));
        }
        // Guards the test itself: with no empty period, or with nothing but empty ones, the
        // comparison below would show little.
        QVERIFY(!empty.isEmpty() && empty.size() < periods.size());
        SpectralReportOptions o = plain();
        // One rhythm and one index will do, since the notes are what is compared.
        o.rhythms = {true, false, false, false, false};
        o.indexes = {true, false, false, false, false, false, false, false, false};
        SpectralReport report({{rec, open(rec), "EEG"}}, list, false, o);
        QVERIFY(report.compute());
        QStringList noted;
        for (const SpectralReportNote& n : report.notes())
            noted << n.record + " | " + n.periods + " | " + n.reason;
        // The empty periods share a reason, so they must come as one note with the periods joined
        // by commas and not as a note apiece.
        QCOMPARE(noted, QStringList{c["file"].toString() + " | " + empty.join(", ")
                                    + " | The period holds no samples of the record, so its cells are 0"});
        // Given back under the owner name that open() used; neither the report nor the reader is
        // used after this.
        EDFReaderDepo::Instance()->close(rec, QStringLiteral("test"));
    }

    // With joined channels a channel that was artifact all through the period is left out of its group's mean
    // instead of counting as zeros: the group's cells are those of its other channel, as numpy computes them.
    void joinedGroupLeavesOutArtifactChannels()
    {
        const EegLike eeg(4);
        // The second channel uses the generator's channel 3 for its stronger alpha bursts.
        const QString rec = record("half-faint.edf", {"O1", "O2"}, 40, [eeg](int c, qint64 n) {
            return c == 0 ? faintTone(0, n) : eeg(3, n);
        });
        const QList<JPeriod> periods{{0, 20, {}}, {20, 39, {}}};
        SpectralReportOptions o = plain();
        o.removeArtifacts = true;
        o.joinChannels = true;
        // O1 and O2 fall into one group, of which O1 is artifact in both periods. Counting it as
        // zeros would halve the group's cells.
        SpectralReport joined(records({rec}, {"EEG"}), periods, false, o);
        QVERIFY(joined.compute());
        QCOMPARE(joined.notes().size(), 1);
        QCOMPARE(joined.notes().first().reason,
                 QStringLiteral("Channels O1 are artifact throughout the period and give no values"));

        // The reference: every cell of O2 alone, computed by numpy from the samples.
        const QString workbook = path("half-faint.xlsx");
        // The reference script is handed a workbook along with the records, so a plain one is
        // written for it; its cells are not looked at here. Joining is off, so that O2 has columns
        // of its own.
        SpectralReport plainReport(records({rec}, {"EEG"}), periods, false, plain());
        QVERIFY(plainReport.compute());
        QVERIFY(plainReport.write(workbook));
        const QJsonObject out = numpyReport(workbook, records({rec}, {"EEG"}), periods, false, plain());
        QVERIFY2(!out.isEmpty(), "no answer from the numpy reference");
        const QJsonArray reference = out.value("reference").toArray();
        const QJsonArray header = reference.at(0).toArray();
        for (int p = 0; p < periods.size(); ++p) {
            const QList<QVariant> row = joined.dataRows().at(3 + p);
            const QJsonArray want = reference.at(1 + p).toArray();
            // Walks along the joined row while the loop passes over the reference's columns. Both
            // list rhythms and indexes in the same order, so the next O2 column belongs to the
            // next cell of the group.
            qsizetype k = 3;
            for (qsizetype c = 0; c < header.size(); ++c) {
                if (!header.at(c).toString().startsWith(QLatin1String("O2_")))
                    continue;
                const double a = row.at(k++).toDouble(), b = want.at(c).toDouble();
                QVERIFY2(std::abs(a - b) <= 1e-4 * std::abs(b) + 1e-9,
                         qPrintable(header.at(c).toString() + QStringLiteral(": %1 against %2").arg(a).arg(b)));
            }
            // The joined row has been used up, so it holds the columns of one group and no others.
            QCOMPARE(k, row.size());
        }
    }

    // An annotation at the very start closes no period; the dialog names the records that take no part
    // before it runs, and after a run everything that gave no values.
    void dialogSaysWhatGivesNoValues()
    {
        QDir().mkpath(path("notes"));
        const QString annotated = record("start-mark.edf", {"O1", "O2"}, 40, faintTone, kRate,
                                         {{0, "start"}, {15000, "eyes closed"}, {30000, "eyes open"}});
        const QString labelled = record("labelled.edf", {"EEG Fp1-Ref", "EEG O1-Ref"}, 40, sine);
        RecordSpectralExportDialog dialog(path("notes"), {annotated, labelled});
        // The marks at 0, 15 and 30 s give two periods, 0 to 15 and 15 to 30 s. The 10 s after the
        // last mark belong to none.
        dialog.settings()->setBetweenAnnotations(true);
        dialog.settings()->setRemoveArtifacts(true);
        QCOMPARE(dialog.periods().size(), 2);
        QCOMPARE(dialog.periods().first().start, 0.0);
        QCOMPARE(dialog.periods().first().end, 15.0);
        // That a record takes no part follows from its channel names, so it is known before a run;
        // artifacts are found by computing.
        QCOMPARE(dialog.notes().size(), 1);
        QCOMPARE(dialog.notes().first().record, QStringLiteral("labelled.edf"));
        QVERIFY(dialog.notesView()->isVisibleTo(&dialog));
        QVERIFY(dialog.notesView()->toPlainText().contains(QStringLiteral("No values")));
        QVERIFY(dialog.notesView()->toPlainText().contains(QStringLiteral("labelled.edf")));

        m_prompts->target = path("notes/report.xlsx");
        // Watches the signal before the run starts, so that its end cannot be missed.
        QSignalSpy finished(&dialog, &RecordSpectralExportDialog::reportFinished);
        dialog.perform();
        QVERIFY(finished.wait(120000));
        // The notes follow the order of the records, so the one the run added comes before the one
        // that was there already.
        QCOMPARE(dialog.notes().size(), 2);
        QCOMPARE(dialog.notes().first().record, QStringLiteral("start-mark.edf"));
        QVERIFY(dialog.notes().first().reason.startsWith(QStringLiteral("Every channel is artifact")));
        QVERIFY(dialog.notesView()->toPlainText().contains(QStringLiteral("Every channel is artifact")));
        // Other periods: the run's notes no longer speak of them.
        dialog.settings()->setBetweenAnnotations(false);
        // The note on the labelled record is left, as it does not depend on the periods.
        QCOMPARE(dialog.notes().size(), 1);
    }

    // The choice of averaging symmetric channels reads right in English ("symmeric" it said) and as the design
    // has it in Russian.
    void dialogNamesTheJoinedChannels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("English") << "en-US" << "Average over symmetric channels";
        QTest::newRow("Russian") << "ru-RU" << QString::fromUtf8("Среднее по симм. каналам");
    }
    void dialogNamesTheJoinedChannels()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        // Has to come before the dialog is built, as the labels take their text then.
        QCOMPARE(LanguageContext::setLanguage(language), language);
        QDir().mkpath(path("labels"));
        RecordSpectralExportDialog dialog(path("labels"), {m_sine});
        // Switched back before the check below can leave the function, so that a failure does not
        // carry Russian over into later tests. The labels already made keep their language.
        LanguageContext::setLanguage("en-US");
        QStringList texts;
        for (QLabel* shown : dialog.findChildren<QLabel*>())
            texts << shown->text();
        QVERIFY2(texts.contains(label), qPrintable(texts.join(" | ")));
    }

    void cancelledComputation()
    {
        SpectralReportOptions o = plain();
        o.removeArtifacts = true;
        SpectralReport report(records({m_eeg}, {"EEG"}), {{0, 10, {}}, {10, 20, {}}}, false, o);
        // Set from within the first progress call. The computation must notice it before it
        // reports another step, and then return false.
        std::atomic_bool stop = false;
        int calls = 0;
        QVERIFY(!report.compute([&](int) { ++calls; stop = true; }, &stop));
        QCOMPARE(calls, 1);
    }

    void dialogCreatesTheReportOffTheGuiThread()
    {
        QDir().mkpath(path("dialog"));
        // The records last 64 and 60 s, so windows of 20 s up to the shorter end make three
        // periods.
        RecordSpectralExportDialog dialog(path("dialog"), {m_eeg, m_sine});
        RecordSpectralExportSettings* s = dialog.settings();
        // The settings this test depends on are set here and not left to their defaults; with
        // decimals at -1 the workbook can be held against the reference.
        s->setBetweenAnnotations(false);
        s->setDataWindowSeconds(20);
        s->setRemoveArtifacts(false);
        s->setDecimals(-1);
        s->setDelta(true);
        s->setDominant(true);
        s->setMaxAmplitude(true);
        QCOMPARE(dialog.periods().size(), 3);
        m_prompts->target = path("dialog/report.xlsx");
        m_urls.urls.clear();
        QSignalSpy finished(&dialog, &RecordSpectralExportDialog::reportFinished);
        // records outside the studio's folders (there is no studio here) have their reports proposed in the
        // documents folder
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        // Goes through the button as a user would. The prompt is answered at once, so the proposed
        // path and filter can be read as soon as click() returns.
        dialog.createButton()->click();
        QCOMPARE(m_prompts->proposedPath, documents + QStringLiteral("/SpectralReport.xlsx"));
        QCOMPARE(m_prompts->proposedFilter, QStringLiteral("*.xlsx"));
        // The run has started, but its end is reported through the event loop, which first turns
        // in wait() below. Until then the dialog must show itself as busy.
        QVERIFY(dialog.isRunning());
        QVERIFY(dialog.progressBar()->isVisibleTo(&dialog));
        QVERIFY(dialog.cancelButton()->isVisibleTo(&dialog));
        QVERIFY(!dialog.createButton()->isEnabled());
        QVERIFY(finished.wait(120000));
        // The signal carries the path and the outcome, and the opener must have received that same
        // file once.
        QCOMPARE(finished.first().at(0).toString(), m_prompts->target);
        QCOMPARE(finished.first().at(1).value<RecordSpectralExportDialog::Outcome>(), RecordSpectralExportDialog::Written);
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(m_prompts->target)});
        QVERIFY(!dialog.progressBar()->isVisibleTo(&dialog));
        QVERIFY(dialog.createButton()->isEnabled());
        QCOMPARE(dialog.progressBar()->value(), dialog.progressBar()->maximum());

        // The numbers are those of the report computed in one go.
        QList<SpectralReportRecord> list;
        // Built from the dialog's own readers, whose object name holds the record's kind, so the
        // reference works on the records in the order the dialog used.
        for (EDFReader* reader : dialog.readers())
            list.append({reader->path, reader, reader->objectName()});
        const SpectralReportOptions o = SpectralReportOptions::fromSettings(*s, dialog.ardHeaders());
        const QJsonObject first = numpyReport(m_prompts->target, list, dialog.periods(), false, o);
        compareCells(first);

        // Decimals are read at every run.
        s->setDecimals(1);
        // Another file, so that the first workbook is not overwritten.
        m_prompts->target = path("dialog/rounded.xlsx");
        dialog.perform();
        QVERIFY(finished.wait(120000));
        const QJsonArray a = first.value("cells").toArray();
        // Called here to read the cells back; the reference is not rounded and is left aside.
        const QJsonArray b = numpyReport(m_prompts->target, list, dialog.periods(), false, o).value("cells").toArray();
        QCOMPARE(b.size(), a.size());
        // Starts below the three heading rows and right of the three fixed columns. Rounding the
        // first run's cells must give the second run's, which ties the dialog's setting to
        // finish().
        for (qsizetype r = 3; r < a.size(); ++r) {
            for (qsizetype c = 3; c < a.at(r).toArray().size(); ++c)
                QCOMPARE(b.at(r).toArray().at(c).toDouble(), SpectralReport::finish(a.at(r).toArray().at(c).toDouble(), 1));
        }
    }

    void dialogRunStopsOrSaysItFailed()
    {
        QDir().mkpath(path("stop"));
        // Ten minutes of eight channels with artifact removal on keep the run busy long enough for
        // the cancel to reach it.
        const QString rec = record("long.edf", {"Fp1", "Fp2", "F3", "F4", "C3", "C4", "O1", "O2"}, 600, sine);
        RecordSpectralExportDialog dialog(path("stop"), {rec});
        dialog.settings()->setBetweenAnnotations(false);
        dialog.settings()->setRemoveArtifacts(true);
        QSignalSpy finished(&dialog, &RecordSpectralExportDialog::reportFinished);
        m_urls.urls.clear();

        // No file chosen: nothing runs.
        m_prompts->target.clear();
        dialog.perform();
        QVERIFY(!dialog.isRunning());

        m_prompts->target = path("stop/stopped.xlsx");
        dialog.perform();
        // Pressed straight after the start, so the run has to end as Cancelled and leave no file
        // at the chosen path.
        dialog.cancelButton()->click();
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.last().at(1).value<RecordSpectralExportDialog::Outcome>(), RecordSpectralExportDialog::Cancelled);
        QVERIFY(!QFileInfo::exists(m_prompts->target));
        QVERIFY(dialog.createButton()->isEnabled());

        // A path that cannot be written, here a folder: said so, and nothing at the path is opened.
        dialog.settings()->setRemoveArtifacts(false);
        m_prompts->target = path("stop/taken.xlsx");
        // A folder now has the name of the file, so the workbook cannot be written there on
        // whatever system the test runs.
        QDir().mkpath(m_prompts->target);
        m_prompts->warnings.clear();
        dialog.perform();
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.last().at(1).value<RecordSpectralExportDialog::Outcome>(), RecordSpectralExportDialog::NotWritten);
        QCOMPARE(m_prompts->warnings, QStringList{QStringLiteral("Cannot save file\r\n") + m_prompts->target});
        QVERIFY(m_urls.urls.isEmpty());

        // Closed while it runs: the run is stopped and waited for before the readers go.
        m_prompts->target = path("stop/closed.xlsx");
        // Opens on the folder the first dialog used and finds its saved settings, with annotations
        // off; the record has none, so in the other mode there would be no periods to run.
        auto closing = std::make_unique<RecordSpectralExportDialog>(path("stop"), QStringList{rec});
        closing->settings()->setRemoveArtifacts(true);
        closing->perform();
        QVERIFY(closing->isRunning());
        // Destroying the dialog must return only after the run has ended, since the run works on
        // readers the dialog gives up. No file may be left by it.
        closing.reset();
        QVERIFY(!QFileInfo::exists(m_prompts->target));
    }
};

// The dialogs are widgets and need the QApplication this macro creates.
QTEST_MAIN(TestSpectralReport)
#include "tst_spectralreport.moc"
