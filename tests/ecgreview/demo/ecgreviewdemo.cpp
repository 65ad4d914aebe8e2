// The ECG analysis page on a day-long record, each of its views, the trace's menu and the table of a
// record's segments, grabbed into PNG files in the light and the dark theme. Not a test: it has no verdict.

#include "core/languagecontext.h"
#include "ecg/experiment.h"
#include "ecgreview/basedatasequencewidget.h"
#include "ecgreview/ecggraphic.h"
#include "ecgreview/ecgviewer.h"
#include "ecgreview/multiecgviewer.h"
#include "plots/generaldatagraphic.h"
#include "shell/ui/studioprompts.h"
#include "studio/sigmoramodel.h"
#include "viewer/ui/pageecg.h"
#include "widgets/stylehelper.h"

#include "../dayrecord.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Save dialogs answered with a file in the output folder.
class OutputPrompts : public StudioPrompts
{
public:
    // Set before each export call, because the save dialog is answered with whatever path it holds
    // at that moment.
    QString target;
    SaveTarget askSaveFileName(QWidget*, const QString&, const QString&, const QString&, const QString& filter) override
    {
        return {target, filter};
    }
};

// Written files stay where they are.
class Keep : public QObject
{
    Q_OBJECT
public slots:
    // Called by name through the URL handler, so it has to remain a slot; doing nothing here means
    // no outside program starts for a written file.
    void open(const QUrl&) {}
};

// Runs the event loop for the whole time given, even when nothing is pending, so that timers and
// queued repaints get their turn. A single pass could return before later events arrive.
void settle(int ms = 400)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the application object exists, so that paths looked up from here on fall inside
    // the temporary folder, which is removed when main returns.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("EcgReview");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en-US");
    // With a folder given here the records outlive the run, and the next run reuses them, since
    // dayrecord::write returns early once the settings file exists. The default folder is
    // temporary, so they are built anew.
    const QString records = argc > 3 ? QString::fromLocal8Bit(argv[3]) : home.path();
    QDir().mkpath(out);
    QDir().mkpath(records);

    LanguageContext::setLanguage(language);
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");
    auto* model = new SigmoraModel();
    model->load(false);

    const QString day = dayrecord::write(records + "/Holter-24h.edf");
    {
        // The inner block destroys this object before the page opens the same record.
        Experiment named(day, true);
        named.reload();
        named.setPatientName("Anna Smith");
        named.setPatientComment("day and night");
    }
    const QString segmented = dayrecord::write(records + "/Segments.edf", 900);
    {
        Experiment three(segmented, true);
        three.reload();
        three.setSegments({Experiment::Segment{"Segment 1", 0}, Experiment::Segment{"Segment 2", 300},
                           Experiment::Segment{"Segment 3", 600}});
    }

    QWidget window;
    window.resize(1600, 1000);
    StyleHelper::setStyledBackground(&window, "--n-window-bg", QColor(0xF6F6F6));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new PageECG(day);
    layout->addWidget(page);
    page->load();
    window.move(0, 0);
    window.show();
    settle(800);
    ECGViewer* viewer = page->viewer()->viewer();
    // A mean of 68 beats a minute over 86400 seconds gives about 97,900 beats, so this index
    // exists only in the day-long record; a much shorter one would not reach it.
    viewer->trace()->goToIndex(50000);

    for (const QString theme : {"light", "dark"}) {
        style->selectTheme(theme);
        settle();
        // Gives names such as en-US-light-page.png, so languages and themes can share one folder.
        const QString prefix = out + "/" + language + "-" + theme + "-";
        window.grab().save(prefix + "page.png");
        // The class name tells the files apart, so two views of one class would share a file.
        for (BaseDataSequenceWidget* view : viewer->views())
            view->grab().save(prefix + view->metaObject()->className() + ".png");
        viewer->trace()->grab().save(prefix + "trace.png");
        GeneralDataGraphic* graph = viewer->trace()->graph();
        // Peaks are kept in milliseconds and 250 is the rate the record was written with: the
        // first beat, at 600 ms, falls on sample 150.
        const qint64 at = Experiment::peakSample(viewer->experiment()->peaks()[50000], 250);
        GraphicMenu menu(QPoint(graph->sampleToPaintedX(at), 40), viewer->experiment()->getProvider(), graph,
                         viewer->trace());
        // The menu is never shown, so it must be given its size before the grab.
        menu.adjustSize();
        menu.grab().save(prefix + "menu.png");
    }
    // The report and the signal PDF of the day, as the export menu writes them.
    style->selectTheme("light");
    // The loop above ended on the dark theme.
    settle();
    Keep keep;
    QDesktopServices::setUrlHandler("file", &keep, "open");
    auto* prompts = new OutputPrompts();
    StudioPrompts::setInstance(prompts);
    prompts->target = out + "/" + language + "-report.pdf";
    viewer->exportReportPDF();
    if (language == "en-US") {
        viewer->trace()->setHorizontalScale(10);
        prompts->target = out + "/" + language + "-signal.pdf";
        viewer->exportSignalPDF();
    }
    page->openFile(segmented);
    settle(800);
    for (const QString theme : {"light", "dark"}) {
        style->selectTheme(theme);
        settle();
        window.grab().save(out + "/" + language + "-" + theme + "-segments.png");
    }

    // A record the annotation left mostly without beats: the page says so above its controls.
    const QString noisy = dayrecord::write(records + "/Noisy.edf", 600);
    {
        Experiment e(noisy, true);
        e.reload();
        // Only this stored share sets the record apart; its signal and peaks come from the same
        // generator as the others.
        e.setNoiseShare(0.89f);
    }
    page->openFile(noisy);
    settle(800);
    for (const QString theme : {"light", "dark"}) {
        style->selectTheme(theme);
        settle();
        window.grab().save(out + "/" + language + "-" + theme + "-noise.png");
    }
    // Deleting the page takes it out of its parent window, so the window does not delete it again
    // at the end of main.
    delete page;
    // The handler is a local object, so it is unregistered before it goes out of scope.
    QDesktopServices::unsetUrlHandler("file");
    StudioPrompts::setInstance(nullptr);
    model->finish();
    return 0;
}

#include "ecgreviewdemo.moc"
