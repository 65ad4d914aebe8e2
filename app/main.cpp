#include "live/ui/pagemultirizerid.h"
#include "live/ui/pagerizerid.h"
#include "receivers/vori3r6receiver.h"
#include "shell/studiocommandline.h"
#include "shell/studiopagetypes.h"
#include "shell/terminationwatch.h"
#include "shell/ui/abstractstudiomain.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/sigmoraview.h"
#include "shell/ui/terminationcloser.h"
#include "studio/htwsserver.h"
#include "studio/sigmoramodel.h"
#include "video/mediabackend.h"
#include "video/ui/pagecamera.h"
#include "viewer/ui/pageecg.h"
#include "viewer/ui/pagerhythmic.h"
#include "viewer/ui/pageviewrecord.h"
#include "widgets/messageboxprompt.h"
#include "core/apphelper.h"
#include "core/corelog.h"
#include "core/runtimefolder.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QSplashScreen>

#include <cstdio>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcApp, "sigmora.app", QtWarningMsg)

bool hasDisplay(int argc, char* argv[])
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            return true;
    }
    return false;
#else
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    return true;
#endif
}

bool asksOnlyForText(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// Pages of the libraries above the shell hand their makers to SigmoraView::registerPageType here.
void registerPages()
{
    SigmoraView::registerPageType(SG_PAGE_CAMERA, [](const QString&) { return new PageCamera(nullptr); });
    SigmoraView::registerPageType(SG_PAGE_RIZERID, [](const QString&) { return new PageRizeRiD(nullptr); });
    SigmoraView::registerPageType(SG_PAGE_MULTIRIZERID, [](const QString&) { return new PageMultiRizeRiD(nullptr); });
    SigmoraView::registerPageType(SG_PAGE_VIEWRECORD, [](const QString& path) { return new PageViewRecord(path, nullptr); });
    SigmoraView::registerPageType(SG_PAGE_ECG, [](const QString& path) { return new PageECG(path, nullptr); });
    SigmoraView::registerPageType(SG_PAGE_RHYTHMIC, [](const QString&) { return new PageRhythmic(nullptr); });
}

} // namespace

int main(int argc, char* argv[])
{
    quietToolkitLogging();
    // Before the first player or recorder, the stimulus player's among them, probes the hardware.
    MediaBackend::quietenFfmpegLog();
    RuntimeFolder::provide(QDir::tempPath());
    TerminationWatch::installHandlers();
    if (!hasDisplay(argc, argv)) {
        // Help and version need no screen; anything else says how to start here instead of failing.
        if (!asksOnlyForText(argc, argv)) {
            std::fputs("Sigmora needs a display: start it under Xvfb with "
                       "xvfb-run -a -s \"-screen 0 1920x1080x24\" sigmora\n",
                       stderr);
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    MessageBoxPrompt prompt;
    UserPrompt::install(&prompt);
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(QStringLiteral(SIGMORA_VERSION));

    StudioCommandLine commandLine;
    commandLine.process(app);
    if (commandLine.hasExclusivePort()) {
        Vori3r6Receiver::EXCLUSIVE_PORT = commandLine.exclusivePort();
        qCDebug(lcApp) << "EXCLUSIVE GRID Port:" << Vori3r6Receiver::EXCLUSIVE_PORT;
    }
    registerPages();

    QSplashScreen* splash = AbstractStudioMain::splashAndStyles(
        QStringLiteral(":/resources/images/sigmora.png"), QSize(320, 320), QRect(QPoint(0, 0), QPoint(284, 254)),
        Vori3r6Receiver::EXCLUSIVE_PORT + QLatin1Char(' '));

    auto* model = new SigmoraModel(nullptr);
    model->setVirtualDevicesSession(commandLine.virtualDevices());
    model->load(!commandLine.hasExclusivePort());
    if (!model->server() || model->server()->isStarted()) {
        auto* window = new MainWindow(nullptr);
        auto* view = new SigmoraView(nullptr);
        // A logout or Ctrl+C closes the window as its close button does, once the main loop runs.
        auto* closer = new TerminationCloser(window, window);
        QObject::connect(TerminationWatch::instance(), &TerminationWatch::terminationRequested, closer,
                         &TerminationCloser::request);
        view->load(model, window);
        // Restored quietly: a page of the last session that already holds the devices shows them instead.
        if (commandLine.virtualDevices()) {
            const QString live = view->addPage(SG_PAGE_RIZERID, true);
            if (!live.isEmpty())
                window->selectTab(live);
        }
        if (!Vori3r6Receiver::EXCLUSIVE_PORT.isEmpty())
            window->setWindowTitle(QStringLiteral("GRID ON ") + Vori3r6Receiver::EXCLUSIVE_PORT);
        if (splash)
            splash->finish(window);
        closer->mainLoopStarts();
        const int code = app.exec();
        delete splash;
        return code;
    }

    delete splash;
    const QString text = model->serverStartProblem();
    // Where no one can see a window, a message box would wait for ever.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        std::fprintf(stderr, "%s\n", qPrintable(text));
    else {
        // Told to end while the message is up, it goes as its close button would close it.
        QObject::connect(TerminationWatch::instance(), &TerminationWatch::terminationRequested,
                         [] { TerminationCloser::closePrompts(); });
        AppHelper::warningMessage(text, QString(), UserPrompt::Warning);
    }
    // A studio that could not start does not end as if it had run.
    return SigmoraModel::ServerPortsBusyExitCode;
}

