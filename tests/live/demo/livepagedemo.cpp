// A live page on two virtual devices, grabbed into PNG files in the light and then the dark theme, so the page
// can be looked at running. Not a test: it has no verdict.
//
//   live_demo <output folder> [page type = PageRizeRiD] [view mode = 1] [devices = 1] [tools tab = 0]

#include "core/fileutilities.h"
#include "core/languagecontext.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/virtualdevicessettings.h"
#include "live/ui/pagemultirizerid.h"
#include "live/ui/pagerizerid.h"
#include "receivers/generatorreceiver.h"
#include "stimulus/ui/vezuvedomanagerwidget.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedoscript.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

// Shows one live page offscreen from any test run and photographs it twice. The arguments pick the
// page class, grid view, device use and tools tab, with defaults for those left out. A model is
// loaded first, then the page is built, configured and connected to the virtual generator. From
// there a repeating timer drives everything: its first tick saves the light picture and switches
// the theme, its second saves the dark one and ends the event loop.
int main(int argc, char** argv)
{
    // Home and data paths are redirected before the application and model exist, so nothing is
    // read from or written to the user's own folders. The temporary folder is removed when main
    // returns.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("LivePage");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString type = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("PageRizeRiD");
    const int mode = argc > 3 ? atoi(argv[3]) : 1;
    const bool withDevices = argc > 4 ? atoi(argv[4]) != 0 : true;
    // the tools tab shown; the stimulus tab gets a short script to list
    const int tab = argc > 5 ? atoi(argv[5]) : 0;
    QDir().mkpath(out);

    LanguageContext::setLanguage("en-US");
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    auto* model = new SigmoraModel();
    model->load(false);
    model->sets()->setEnableVirtualDevices(withDevices);
    // The script file is written before the page is built, so it is already on disk when
    // selectScript asks for it by its name without the extension.
    if (tab == 2) {
        const QString scripts = FileUtilities::FolderSlash(model->appFolder()) + "VezuVedo";
        QDir().mkpath(scripts);
        VezuVedoScript script(scripts + "/Attention.stim");
        for (const char* label : {"Rest", "Task", "Rest"}) {
            auto* card = new VezuVedoItemTextOrImage();
            card->setLabel(label);
            card->setText(label);
            script.addItem(card);
        }
        script.save();
    }

    // Any other type text yields a PageRizeRiD, though the file names still carry the text as
    // given.
    PageExG* page = type == QLatin1String("PageMultiRizeRiD") ? static_cast<PageExG*>(new PageMultiRizeRiD())
                                                               : new PageRizeRiD();
    page->resize(1600, 1000);
    page->load();
    page->settings()->setViewMode(AbstractGridSettings::GridView(mode));
    if (page->toolsPanel() && tab < page->toolsPanel()->count())
        page->toolsPanel()->setCurrentIndex(tab);
    if (auto* stimulus = qobject_cast<PageVezuVedoExG*>(page); stimulus && stimulus->stimulusPanel())
        stimulus->stimulusPanel()->selectScript("Attention");
    GeneratorReceiver* generator = page->generatorReceiver();
    // Rate and channel names are set before connectToDevices, so the connection is made with them
    // in place.
    if (generator)
        generator->settings()->setGeneratorSamplingRate(250);
    if (generator)
        generator->settings()->setGeneratorChannelNames("Fp1,Fp2,F3,F4,C3,C4,O1,O2");
    if (withDevices)
        generator->connectToDevices({GeneratorVirtualDevice::deviceName}, true);
    page->show();

    int shot = 0;
    QTimer grabber;
    // With the defaults the files are PageRizeRiD-light-1.png after 3 seconds and
    // PageRizeRiD-dark-1.png after 6. Switching the theme right after the first grab leaves the
    // page a whole interval to repaint.
    QObject::connect(&grabber, &QTimer::timeout, page, [&]() {
        const QString file = QString("%1/%2-%3-%4.png").arg(out, type, shot == 0 ? "light" : "dark").arg(mode);
        page->grab().save(file);
        qInfo("%s", qPrintable(file));
        if (++shot == 1)
            style->selectTheme("dark");
        else
            app.quit();
    });
    grabber.start(3000);
    const int code = app.exec();
    // The page is finished and deleted while the model still exists.
    page->finish();
    delete page;
    delete model;
    return code;
}
