// The rhythmic analysis page on a walk (an EMG record with its motion file), and the spectral report's
// dialog while it computes, grabbed into PNG files in the light and the dark theme. Not a test: it has no
// verdict.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" rhythmic_demo <output folder> [en-US|ru-RU]

#include "core/languagecontext.h"
#include "records/edfwriter.h"
#include "review/recordspectralexportsettings.h"
#include "review/ui/recordspectralexportdialog.h"
#include "shell/ui/studioprompts.h"
#include "studio/sigmoramodel.h"
#include "viewer/ui/pagerhythmic.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// `value` is asked for one sample at a time, with the channel number and the time in seconds from
// the record's start. The time runs on from one block to the next, so a periodic signal has no
// seam between seconds.
void write(const QString& path, const QStringList& labels, int rate, int seconds,
           const std::function<double(int, double)>& value)
{
    EDFWriter writer(path, labels, rate);
    writer.open();
    // One second of all channels, each channel's samples together: with 3 channels at 100 Hz,
    // channel 2 starts at index 200.
    QList<float> block(labels.size() * rate);
    for (int s = 0; s < seconds; ++s) {
        for (int c = 0; c < labels.size(); ++c) {
            for (int i = 0; i < rate; ++i)
                block[c * rate + i] = float(value(c, s + double(i) / rate));
        }
        writer.writeData(rate, block.constData());
    }
    writer.close(true);
}

// Steps of about 1.1 s: a dip at each heel strike on X, a sway on Y, the body's lift on Z.
double walking(int channel, double t)
{
    // Counts steps; the slow sine varies their length between about 1.08 and 1.12 s.
    const double phase = t / 1.1 + 0.04 * std::sin(0.5 * t);
    // Runs from -0.5 to 0.5 within a step, so the dip below is centred on the middle of the step;
    // the first comes at about 0.54 s.
    const double d = phase - std::floor(phase) - 0.5;
    // A Gaussian with a sigma of 0.03 of a step, about 33 ms: 450 at its centre, about 273 at d =
    // 0.03.
    const double dip = 450.0 * std::exp(-0.5 * (d / 0.03) * (d / 0.03));
    switch (channel) {
    case 0: return -1000.0 + 120.0 * std::sin(2 * M_PI * phase) - dip;
    // Half the step frequency, so the sway changes sign from one step to the next, while the lift
    // on Z repeats with every step.
    case 1: return 80.0 * std::sin(M_PI * phase);
    default: return 60.0 * std::cos(2 * M_PI * phase);
    }
}

class DemoPrompts : public StudioPrompts
{
public:
    QString target;
    // Returns what `target` holds at the moment of the call, so the path must be set before each
    // perform().
    SaveTarget askSaveFileName(QWidget*, const QString&, const QString&, const QString& filter, const QString&) override
    {
        return {target, filter};
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the application and the model exist, so that folders derived from these variables
    // lie in the temporary directory.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("Rhythmic");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en-US");
    QDir().mkpath(out);

    LanguageContext::setLanguage(language);
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    auto* model = new SigmoraModel();
    model->load(false);
    auto* prompts = new DemoPrompts;
    StudioPrompts::setInstance(prompts);
    const QString folder = model->recordsFolder() + "2026.12.15-10.00.00.000/";
    QDir().mkpath(folder);
    // The fixed seed repeats the noise on every run. The EMG and headset records draw from this
    // one generator, so the order of the calls matters too.
    QRandomGenerator random(5);
    write(folder + "Leg-EMG.edf", {"EMG"}, 500, 120, [&](int, double t) {
        const double phase = t / 1.1 - std::floor(t / 1.1);
        // Bursts within +-20 for the first 35% of each 1.1 s step, then +-2.5.
        return (phase < 0.35 ? 40.0 : 5.0) * (random.generateDouble() - 0.5);
    });
    write(folder + "Leg-EMG-acc.bdf", {"X", "Y", "Z"}, 100, 120, walking);
    // The running picture below is taken about 300 ms after perform(), so this record must be long
    // enough to keep the report computing until then.
    write(folder + "Headset.edf", {"Fp1", "Fp2", "C3", "C4", "O1", "O2"}, 250, 1800, [&](int c, double t) {
        return 20.0 * std::sin(2 * M_PI * (10 + 0.1 * c) * t) + 10.0 * (random.generateDouble() - 0.5);
    });

    // Amplitudes of 1.5, 3, 4.5 and 6 at 25 Hz.
    write(folder + "Faint.edf", {"Fp1", "Fp2", "O1", "O2"}, 250, 60,
          [](int c, double t) { return (1 + c) * 1.5 * std::sin(2 * M_PI * 25 * t); });
    write(folder + "Labelled.edf", {"EEG Fp1-Ref", "EEG O1-Ref"}, 250, 60,
          [](int c, double t) { return 20.0 * std::sin(2 * M_PI * (10 + c) * t); });

    QWidget window;
    window.setWindowTitle("Rhythmic analysis");
    window.resize(1600, 1000);
    StyleHelper::setStyledBackground(&window, "--n-window-bg", QColor(0xF6F6F6));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new PageRhythmic();
    layout->addWidget(page);
    page->load();
    page->openFile(folder + "Leg-EMG.edf");
    window.move(0, 0);
    window.show();

    int step = 0;
    QTimer timer;
    // Ticks 0 and 2 only give the page time to draw; ticks 1 and 3 grab, in light and then in
    // dark.
    QObject::connect(&timer, &QTimer::timeout, &window, [&]() {
        const QString theme = step < 2 ? "light" : "dark";
        if (step % 2 == 1) {
            window.grab().save(out + "/" + language + "-" + theme + "-rhythmic.png");
            RecordSpectralExportDialog spectral(model->appFolder(), {folder + "Headset.edf"});
            spectral.settings()->setBetweenAnnotations(false);
            spectral.settings()->setDataWindowSeconds(10);
            spectral.resize(900, 620);
            spectral.show();
            prompts->target = out + "/" + language + "-" + theme + "-report.xlsx";
            spectral.perform();
            // Processing events by hand lets the dialog paint and show progress while the report
            // computes.
            for (int i = 0; i < 30; ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(10);
            }
            spectral.grab().save(out + "/" + language + "-" + theme + "-spectral-running.png");
            spectral.cancel();
            QEventLoop wait;
            QObject::connect(&spectral, &RecordSpectralExportDialog::reportFinished, &wait, &QEventLoop::quit);
            // A report that has already ended would not signal again, and the loop would never
            // quit.
            if (spectral.isRunning())
                wait.exec();
            spectral.grab().save(out + "/" + language + "-" + theme + "-spectral.png");

            // A generator's faint record, all artifact, beside one whose channel names make it no EEG record:
            // after the run the dialog lists what gave no values.
            RecordSpectralExportDialog notes(model->appFolder(), {folder + "Faint.edf", folder + "Labelled.edf"});
            notes.settings()->setBetweenAnnotations(false);
            notes.settings()->setDataWindowSeconds(20);
            notes.settings()->setRemoveArtifacts(true);
            notes.resize(900, 620);
            notes.show();
            prompts->target = out + "/" + language + "-" + theme + "-notes.xlsx";
            QEventLoop done;
            QObject::connect(&notes, &RecordSpectralExportDialog::reportFinished, &done, &QEventLoop::quit);
            notes.perform();
            if (notes.isRunning())
                done.exec();
            notes.grab().save(out + "/" + language + "-" + theme + "-spectral-notes.png");
            // Comes after the last light picture; the next tick leaves the page 1.5 s to repaint.
            style->selectTheme("dark");
        }
        if (++step == 4)
            app.quit();
    });
    timer.start(1500);
    const int result = app.exec();
    // The window would otherwise delete the page only when main returns, after the model has
    // finished.
    delete page;
    model->finish();
    return result;
}
