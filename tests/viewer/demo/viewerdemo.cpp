// The record viewer on an experiment with a 32-channel headset record, an EMG record, annotations and a
// video, grabbed into PNG files in the light and the dark theme. Not a test: it has no verdict.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" viewer_demo <output folder> [en-US|ru-RU] [record file]
//
// With a record file the page shows that file alone, and its File info dialog is grabbed too.

#include "core/languagecontext.h"
#include "records/edfwriter.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/subjectinfo.h"
#include "review/ui/dataexportwidget.h"
#include "review/ui/recordspectralexportdialog.h"
#include "viewer/ui/pageviewrecord.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The position in this list is the channel number that sets each signal's frequency in
// writeHeadset().
const QStringList kHeadset{"Fp1", "Fp2", "F7", "F3", "Fz", "F4", "F8", "FC5", "FC1", "FC2", "FC6", "T3", "C3", "Cz", "C4", "T4",
                           "CP5", "CP1", "CP2", "CP6", "T5", "P3", "Pz", "P4", "T6", "PO3", "PO4", "O1", "Oz", "O2", "A1", "A2"};

void writeHeadset(const QString& path, int seconds)
{
    const int rate = 250;
    EDFWriter writer(path, kHeadset, rate);
    writer.open();
    // Times are in milliseconds: 5000 and 15000 mark the span where the loop below raises alpha.
    // The last mark, at 30 s, needs a record longer than that.
    writer.addAnnotation("eyes closed", 5000);
    writer.addAnnotation("Sync 1", 10000);
    writer.addAnnotation("eyes open", 15000);
    writer.addAnnotation("photo stimulus", 30000);
    QList<float> block(kHeadset.size() * rate);
    QRandomGenerator random(7);
    for (int s = 0; s < seconds; ++s) {
        for (int c = 0; c < kHeadset.size(); ++c) {
            // Seconds 5 to 14 get an amplitude of 40 instead of 12, so the change falls exactly on
            // the two eyes annotations.
            const double alpha = (s >= 5 && s < 15) ? 40.0 : 12.0;
            for (int i = 0; i < rate; ++i) {
                const double t = s + double(i) / rate;
                // Alpha runs from 9.5 Hz on the first channel to 11.05 Hz on the last. The 21 Hz
                // part is shifted by c radians, so the channels do not coincide, and the noise
                // stays within +-5.
                block[c * rate + i] = float(alpha * std::sin(2 * M_PI * (9.5 + 0.05 * c) * t)
                                            + 8.0 * std::sin(2 * M_PI * 21.0 * t + c) + random.bounded(10.0) - 5.0);
            }
        }
        writer.writeData(rate, block.constData());
    }
    writer.close(true);
}

void writeEMG(const QString& path, int seconds)
{
    const int rate = 500;
    EDFWriter writer(path, {"EMG"}, rate);
    writer.open();
    QList<float> block(rate);
    QRandomGenerator random(11);
    for (int s = 0; s < seconds; ++s) {
        // Integer division switches the level every 4 s: seconds 0 to 3 are quiet, 4 to 7 active,
        // 8 to 11 quiet again.
        const double burst = (s / 4) % 2 ? 60.0 : 6.0;
        for (int i = 0; i < rate; ++i)
            block[i] = float(random.bounded(burst));
        writer.writeData(rate, block.constData());
    }
    writer.close(true);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("RecordViewer");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en-US");
    // An empty path selects the generated experiment; the timer steps below also branch on it.
    const QString record = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QDir().mkpath(out);

    LanguageContext::setLanguage(language);
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    auto* model = new SigmoraModel();
    model->load(false);
    SubjectInfo subject;
    // The experiment card below refers to the subject by this GUID.
    subject.setGUID(SubjectInfo::NewGuid());
    subject.setLastName("Smith");
    subject.setFirstName("Anna");
    subject.setFilepath(model->subjectsFolder() + subject.recommendedFolderName() + "/Subject.sxml");
    subject.save();
    // The subject was saved straight to its file, so the database is rebuilt after that and before
    // the page opens.
    model->database()->rebuild(true, true);

    const QString folder = model->recordsFolder() + "2026.12.15-10.00.00/";
    QDir().mkpath(folder);
    writeHeadset(folder + "Headset-32.edf", 60);
    writeEMG(folder + "Arm-EMG.edf", 60);
    // execute() waits until ffmpeg ends, so the video is complete before the page loads. It lasts
    // 40 s, 20 s less than the records.
    QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=480x360:rate=10", "-t", "40",
                                 "-pix_fmt", "yuv420p", folder + "video.mp4"});
    ExperimentInfo card(folder + "Experiment.exml");
    card.setTitle("Resting state");
    card.setSubjectGuid(subject.getGUID());
    // One record per line, the file name and its title split by a bar. The names must match the
    // files written above.
    card.setRecords("Headset-32.edf|Headset\nArm-EMG.edf|Right arm");
    card.setMedia("video.mp4");
    card.save();

    QWidget window;
    window.setWindowTitle("Record viewer");
    window.resize(1600, 1000);
    StyleHelper::setStyledBackground(&window, "--n-window-bg", QColor(0xF6F6F6));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The experiment is generated in either case, but with a record file given the page does not
    // open it.
    auto* page = new PageViewRecord(record.isEmpty() ? card.getFilepath() : record);
    layout->addWidget(page);
    page->load();
    window.move(0, 0);
    window.show();

    int step = 0;
    QTimer timer;
    // Captures main's locals by reference, which holds because app.exec() returns before they go
    // out of scope.
    QObject::connect(&timer, &QTimer::timeout, &window, [&]() {
        const QString theme = step < 2 ? "light" : "dark";
        switch (step % 2) {
        case 0:
            // 12.5 s lies inside the eyes-closed span of the headset record. A file from the
            // command line may be shorter, so it is shown from its start.
            page->setPos(record.isEmpty() ? 12.5 : 0.0);
            break;
        case 1:
            window.grab().save(out + "/" + language + "-" + theme + "-sources.png");
            page->listsTab()->setCurrentIndex(1);
            // Lets the page paint the newly chosen tab before the grab.
            QCoreApplication::processEvents();
            window.grab().save(out + "/" + language + "-" + theme + "-navigator.png");
            // Back to the first tab, or the dark sources picture would show the navigator.
            page->listsTab()->setCurrentIndex(0);
            if (!record.isEmpty()) {
                // Must be started before showFileInfo(), whose modal dialog holds up this
                // function: the shot fires inside the dialog's event loop, grabs it and closes it.
                // `theme` is captured by reference, so the call must not return before the shot
                // has fired.
                QTimer::singleShot(1000, &window, [&]() {
                    if (QWidget* dialog = QApplication::activeModalWidget()) {
                        dialog->grab().save(out + "/" + language + "-" + theme + "-fileinfo.png");
                        dialog->close();
                    }
                });
                page->showFileInfo(record);
            } else {
                DataExportWidget exporter;
                exporter.setFiles(page->proposedExperimentExportName(), page->openedDataFiles());
                exporter.resize(700, 500);
                exporter.show();
                QCoreApplication::processEvents();
                exporter.grab().save(out + "/" + language + "-" + theme + "-export.png");
                // perform() is not called here, so the picture shows the dialog before any report
                // is started.
                RecordSpectralExportDialog spectral(model->appFolder(), page->dataFiles());
                spectral.resize(900, 620);
                spectral.show();
                QCoreApplication::processEvents();
                spectral.grab().save(out + "/" + language + "-" + theme + "-spectral.png");
            }
            style->selectTheme("dark");
            break;
        }
        // Four ticks make one wait and one grab for each theme; quitting after the fourth ends
        // app.exec() below.
        if (++step == 4)
            app.quit();
    });
    timer.start(1500);
    const int result = app.exec();
    // Deleted by hand so that the page is gone before the model finishes; as a child of the window
    // it would otherwise live until main returns.
    delete page;
    model->finish();
    return result;
}
