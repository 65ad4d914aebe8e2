#include "othercases.h"
#include "records/edfreader.h"
#include "records/edfwriter.h"
#include "recordtestutil.h"
#include "skips.h"

#include <QTemporaryDir>
#include <QTest>

using namespace recordtest;

// Other writers' files whose signals run at several rates or whose data records have gaps: each signal keeps its
// own time base, and on the record's one time axis every signal stands at its own times, checked against the
// format's scaling and numpy's interpolation of the samples (othercases.py) and against MNE.
class TestTimeline : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QJsonObject m_cases;
    QJsonObject m_mne;

    QString file(const QString& name) const { return m_dir.filePath(m_cases[name].toObject()["file"].toString()); }

private slots:
    void initTestCase()
    {
        QString error;
        m_cases = othercases::write(m_dir.path(), {}, &error);
        QVERIFY2(!m_cases.isEmpty(), qPrintable(error));
        bool missing = false;
        m_mne = runScript("mnecheck.py", {file("mixed"), file("stamps")}, &missing, &error);
        if (missing)
            SIGMORA_NOTE_MISSING("MNE-Python is not installed: the comparisons with MNE are left out");
        else
            QVERIFY2(!m_mne.isEmpty(), qPrintable(error));
    }

    void signalsOnTheirOwnTimeBase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("1 to 512 Hz") << "mixed";
        QTest::newRow("EDF+D with gaps") << "gaps";
    }

    void signalsOnTheirOwnTimeBase()
    {
        QFETCH(QString, name);
        const QJsonObject expected = m_cases[name].toObject();
        EDFReader r(file(name));
        QVERIFY2(r.open(), qPrintable(r.lastError()));
        QVERIFY(!r.isUniform());
        const QJsonArray rates = expected["rates"].toArray();
        const QJsonArray physical = expected["physical"].toArray();
        QCOMPARE(r.channelCount, rates.size());
        for (int c = 0; c < r.channelCount; ++c) {
            QCOMPARE(r.channelRate(c), rates[c].toDouble());
            const QList<double> want = othercases::numbers(physical[c]);
            QCOMPARE(r.channelSamples(c), qint64(want.size()));
            QVERIFY(othercases::worstNegated(want, r.getChannelData(unsigned(c), 0, want.size())) < 1e-9);
        }

        // The axis at the highest rate, as long as the last record reaches.
        const QJsonObject axis = expected["axis"].toObject();
        QCOMPARE(r.timelineRate(), axis["rate"].toDouble());
        QCOMPARE(r.timelineSamples(), qint64(axis["samples"].toInt()));
        QCOMPARE(r.timelineSeconds(), std::floor(axis["samples"].toDouble() / axis["rate"].toDouble()));
        const float gap = std::numeric_limits<float>::quiet_NaN();
        const qint64 total = r.timelineSamples();
        for (int c = 0; c < axis["cubic"].toArray().size(); ++c) {
            const QList<double> cubic = othercases::numbers(axis["cubic"].toArray()[c]);
            const QList<double> linear = othercases::numbers(axis["linear"].toArray()[c]);
            const QList<float> gotCubic = r.getTimelineDataFloat(unsigned(c), 0, total, 0, SignalInterpolation::Bicubic, gap);
            const QList<float> gotLinear = r.getTimelineDataFloat(unsigned(c), 0, total, 0, SignalInterpolation::Bilinear, gap);
            QVERIFY2(othercases::worstNegated(cubic, gotCubic) < 1e-3, qPrintable(QString("channel %1").arg(c)));
            QVERIFY2(othercases::worstNegated(linear, gotLinear) < 1e-3, qPrintable(QString("channel %1").arg(c)));
            // a window anywhere gives what the whole axis gives there
            const QList<float> window = r.getTimelineDataFloat(unsigned(c), total / 3, 777, 0, SignalInterpolation::Bicubic, gap);
            QVERIFY(othercases::worstNegated(cubic.mid(total / 3, 777), window) < 1e-3);
        }
        // past the end the gap value stands
        QCOMPARE(r.getTimelineData(0, total - 1, 3, 0, SignalInterpolation::Bicubic, 7.0).mid(1), (QList<double>{7.0, 7.0}));
    }

    void gapsAreWhereNoRecordIs()
    {
        EDFReader r(file("gaps"));
        QVERIFY(r.open());
        QVERIFY(r.discontinuous);
        // records at 0..9, 15..24 and 31..39 s
        QCOMPARE(r.gaps(), (QList<std::pair<double, double>>{{10.0, 15.0}, {25.0, 31.0}}));
        QCOMPARE(r.timelineSeconds(), 40.0);
        // the samples as stored stay laid end to end: 29 s of them
        QCOMPARE(r.samplesPerChannel, qint64(29 * 128));
        QCOMPARE(r.durationSeconds, 29.0);
        // an axis at another rate: the gaps at the same times, each record's samples at their onsets
        const QList<double> at256 = r.getTimelineData(0, 0, 40 * 256, 256, SignalInterpolation::Bilinear, -1e9);
        QCOMPARE(at256.size(), 40 * 256);
        QVERIFY(at256.at(10 * 256 - 1) != -1e9);
        QCOMPARE(at256.at(10 * 256), -1e9);
        QCOMPARE(at256.at(15 * 256 - 1), -1e9);
        const QList<double> own = r.getChannelData(0, 10 * 128, 1);
        QCOMPARE(at256.at(15 * 256), own.first());
        QCOMPARE(r.getTimelineData(0, 31 * 256, 1, 256).first(), r.getChannelData(0, 20 * 128, 1).first());
    }

    // A file of one rate whose records follow each other is its own axis: the same numbers as before.
    void uniformRecordReadsAsItStands()
    {
        const QString path = m_dir.filePath("uniform.edf");
        {
            EDFWriter w(path, QList<QString>{"Fp1", "O2"}, 250);
            QList<QList<float>> block(2);
            for (int k = 0; k < 750; ++k) {
                block[0] << float(std::sin(k * 0.1) * 80);
                block[1] << float(k % 17);
            }
            for (int s = 0; s < 3; ++s)
                w.writeData({block[0].mid(s * 250, 250), block[1].mid(s * 250, 250)});
            QVERIFY(w.close(true));
        }
        EDFReader r(path);
        QVERIFY(r.open());
        QVERIFY(r.isUniform());
        QCOMPARE(r.timelineRate(), double(r.samplingRate));
        QCOMPARE(r.timelineSamples(), r.samplesPerChannel);
        QCOMPARE(r.timelineSeconds(), r.durationSeconds);
        QVERIFY(r.gaps().isEmpty());
        for (unsigned c = 0; c < 2; ++c) {
            QCOMPARE(r.getTimelineDataFloat(c, 17, 600), r.getChannelDataFloat(c, 17, 600));
            QCOMPARE(r.getTimelineData(c, 0, r.samplesPerChannel), r.getChannelData(c, 0, r.samplesPerChannel));
        }
    }

    // Empty texts are the time stamps of the records, not annotations; annotations of one onset are all kept.
    void annotationsAsMneFindsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("stamps and shared onsets") << "stamps";
        QTest::newRow("1 to 512 Hz") << "mixed";
        QTest::newRow("EDF+D") << "gaps";
    }

    void annotationsAsMneFindsThem()
    {
        QFETCH(QString, name);
        EDFReader r(file(name));
        QVERIFY(r.open());
        QList<QJsonArray> wanted;
        for (const QJsonValue& a : m_cases[name].toObject()["annotations"].toArray())
            wanted << a.toArray();
        QCOMPARE(r.annotations.size(), wanted.size());
        for (int k = 0; k < wanted.size(); ++k) {
            QCOMPARE(r.annotations[k].onset, qint64(std::llround(wanted[k][0].toDouble() * 1e7)));
            QCOMPARE(QString::fromUtf8(r.annotations[k].text), wanted[k][2].toString());
        }
        QCOMPARE(r.getAnnotations().size(), wanted.size());
        if (m_mne.isEmpty() || !m_mne.contains(file(name)))
            return;
        const QJsonArray mne = m_mne[file(name)].toObject()["annotations"].toArray();
        QCOMPARE(mne.size(), wanted.size());
        for (int k = 0; k < mne.size(); ++k) {
            QCOMPARE(mne[k].toArray()[0].toDouble(), wanted[k][0].toDouble());
            QCOMPARE(mne[k].toArray()[2].toString(), wanted[k][2].toString());
        }
        // MNE reads the rates of the signals as they stand in the header
        if (name == "mixed")
            QCOMPARE(m_mne[file(name)].toObject()["sfreq"].toDouble(), r.timelineRate());
    }
};

QTEST_GUILESS_MAIN(TestTimeline)
#include "tst_timeline.moc"
