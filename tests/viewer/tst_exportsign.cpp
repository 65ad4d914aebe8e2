#include "core/apphelper.h"
#include "core/clock.h"
#include "ecg/experiment.h"
#include "ecgreview/ecggraphic.h"
#include "ecgreview/ecgviewer.h"
#include "ecgreview/multiecgviewer.h"
#include "plots/generaldatagraphic.h"
#include "plots/signalgraphic.h"
#include "records/tdfconverter.h"
#include "review/channelexport.h"
#include "review/ui/offlinesignalgraphic.h"
#include "reviewtestutil.h"
#include "shell/shelltestmain.h"
#include "skips.h"
#include "studio/sigmoramodel.h"
#include "viewer/ui/pageecg.h"
#include "viewer/ui/pageviewrecord.h"
#include "viewertestutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// One record of another writer and everything the studio makes of it: the traces it draws, the channel export,
// the values the ECG page shows and its TDF export carry one sign, minus what MNE reads from the file (the studio
// reads records negated, as it stores its own); the TDF converted back to EDF is the file MNE read.
class TestExportSign : public QObject
{
    Q_OBJECT

private:
    ViewerPrompts* m_prompts = nullptr;
    SteppedClock m_clock;
    QTemporaryDir m_dir;
    QString m_record;
    // ECG's samples as MNE reads them, in microvolts
    QList<double> m_mne;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The first channel of each file as MNE reads it; empty where MNE is missing (then *missing is set).
    QList<QList<double>> mne(const QStringList& files, bool* missing)
    {
        QProcess p;
        p.start(QStringLiteral(SIGMORA_PYTHON),
                QStringList{SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/mnecheck.py")} + files);
        p.waitForFinished(120000);
        *missing = p.exitCode() == 3;
        const QJsonObject out = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QList<QList<double>> channels;
        for (const QString& file : files) {
            QList<double> values;
            for (const QJsonValue& v : out[file].toObject()["data"].toArray().at(0).toArray())
                values << v.toDouble();
            channels << values;
        }
        return channels;
    }

    // The largest difference of `got` from minus what MNE read, over the samples both have.
    template <typename T>
    double worstFromNegated(const QList<T>& got, qsizetype from = 0) const
    {
        double worst = got.isEmpty() ? INFINITY : 0;
        for (qsizetype i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(double(got[i]) + m_mne.value(from + i, NAN)));
        return worst;
    }

    // Column `column` of a ";" table from its row `first` on.
    static QList<double> column(const QString& file, int column, int first)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> lines = f.readAll().split('\n');
        QList<double> values;
        for (qsizetype i = first; i < lines.size(); ++i) {
            if (!lines[i].trimmed().isEmpty())
                values << lines[i].split(';').value(column).trimmed().toDouble();
        }
        return values;
    }

private slots:
    void initTestCase()
    {
        auto* model = new SigmoraModel();
        model->load(false);
        m_prompts = new ViewerPrompts();
        StudioPrompts::setInstance(m_prompts);
        AppHelper::setDesktopOpener([](const QUrl&) { return true; });
        m_record = path("sign.edf");
        QVERIFY(reviewtest::writePythonRecord(m_record, {"ECG", "Resp"}, 250, 4, 1.0));
        bool missing = false;
        m_mne = mne({m_record}, &missing).value(0);
        if (missing)
            SIGMORA_SKIP_MISSING("MNE-Python is not installed: the file was not read from outside");
        QCOMPARE(m_mne.size(), 1000);
    }
    void cleanupTestCase()
    {
        AppHelper::setDesktopOpener({});
        StudioPrompts::setInstance(nullptr);
    }

    void tracesAndChannelExport()
    {
        PageViewRecord page(m_record);
        page.setClock(&m_clock);
        page.resize(1280, 800);
        page.load();
        QCoreApplication::sendPostedEvents();
        OfflineSignalGraphic* view = page.signalViews().value(m_record);
        QVERIFY(view);
        view->graphic()->setVisibleSeconds(3, true);
        view->redrawData();
        const QList<float> drawn = view->viewedData().value(0);
        QVERIFY(drawn.size() >= 500);
        QVERIFY2(worstFromNegated(drawn) < 1e-3, qPrintable(QString::number(worstFromNegated(drawn))));

        const QString csv = path("sign.csv");
        QVERIFY(ChannelExport::write({{m_record, "sign", {"ECG", "Resp"}, 4}}, 250, ChannelExport::Bicubic, csv).written);
        const QList<double> exported = column(csv, 1, 1);
        QCOMPARE(exported.size(), 1000);
        // six significant digits
        QVERIFY2(worstFromNegated(exported) < 1e-3, qPrintable(QString::number(worstFromNegated(exported))));
    }

    void ecgPageShownValuesAndTdf()
    {
        PageECG page(m_record);
        page.load();
        ECGViewer* viewer = page.viewer()->viewer();
        GeneralDataGraphic* graph = viewer->trace()->graph();
        graph->resize(1000, 300);
        // what the trace's menu lists under the pointer, at a few places of the first window
        for (const long long at : {10LL, 63LL, 120LL, 177LL}) {
            long long sample = -1;
            double seconds = 0;
            QList<float> values;
            QMap<long long, GeneralDataMarker> near;
            graph->whatsThere(graph->sampleToPaintedX(at), sample, seconds, values, near, 4);
            QVERIFY(sample >= 0 && !values.isEmpty());
            QVERIFY2(std::abs(values[0] + m_mne[sample]) < 1e-3, qPrintable(QString::number(sample)));
        }

        const QString tdf = path("sign.tdf");
        m_prompts->saveAnswer = {tdf, "TDF"};
        viewer->exportTDF();
        QVERIFY(m_prompts->warnings.isEmpty());
        const QList<double> rows = column(tdf, 0, 2);
        QCOMPARE(rows.size(), 1000);
        // two decimals
        QVERIFY2(worstFromNegated(rows) < 0.006, qPrintable(QString::number(worstFromNegated(rows))));

        const QString back = path("back.edf");
        QVERIFY(TDFConverter::convertTDFtoEDF(tdf, back, 1.0));
        bool missing = false;
        const QList<double> again = mne({back}, &missing).value(0);
        QCOMPARE(again.size(), 1000);
        double worst = 0;
        for (qsizetype i = 0; i < again.size(); ++i)
            worst = std::max(worst, std::abs(again[i] - m_mne[i]));
        // within a step of the new record's 16 bits over its +-2000 uV and the table's two decimals
        QVERIFY2(worst < 4000.0 / 65535 + 0.006, qPrintable(QString::number(worst)));
    }
};

SIGMORA_SHELL_TEST_MAIN(TestExportSign)
#include "tst_exportsign.moc"
