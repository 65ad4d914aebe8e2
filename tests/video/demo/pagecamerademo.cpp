// The camera page on a simulated camera, grabbed into PNG files in the light and then the dark theme:
// idle, recording, and idle again with the file box after a photo. Not a test: it has no verdict.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" video_pagecamera_demo <output folder>

#include "core/languagecontext.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"
#include "studio/sigmoradatabase.h"
#include "simulators/video/simulatedvideoinputs.h"
#include "video/ui/pagecamera.h"
#include "video/ui/videowidget.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The screen as X shows it: the camera picture is drawn by a native video window, which a widget grab
// leaves out.
void grabScreen(const QString& file)
{
    QProcess::execute("/usr/bin/python3",
                      {"-c",
                       "import os, sys\nfrom PIL import ImageGrab\n"
                       "ImageGrab.grab(xdisplay=os.environ['DISPLAY']).save(sys.argv[1])",
                       file});
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("CameraPage");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    LanguageContext::setLanguage("en-US");
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    SimulatedVideoInputs inputs;
    inputs.addCamera("sim-1", "Simulated camera", SimulatedVideoInputs::defaultFormats());
    VideoInputs::setInstance(&inputs);

    auto* model = new SigmoraModel();
    model->load(false);
    SubjectInfo subject;
    subject.setGUID(SubjectInfo::NewGuid());
    subject.setLastName("Smith");
    subject.setFirstName("Anna");
    subject.setFilepath(model->subjectsFolder() + subject.recommendedFolderName() + "/Subject.sxml");
    subject.save();
    model->database()->rebuild(true, true);
    model->databasedSettings()->setSelectedSubject(subject.getGUID());

    QWidget window;
    window.setWindowTitle("Camera page");
    window.resize(1280, 800);
    StyleHelper::setStyledBackground(&window, "--n-window-bg", QColor(0xF6F6F6));
    auto* layout = new QVBoxLayout(&window);
    auto* page = new PageCamera();
    layout->addWidget(page);
    page->load();
    page->cameraView()->checkSource();
    window.move(0, 0);
    window.show();

    int step = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&]() {
        const QString theme = step < 3 ? "light" : "dark";
        switch (step % 3) {
        case 0:
            grabScreen(out + "/" + theme + "-idle.png");
            page->record();
            break;
        case 1:
            grabScreen(out + "/" + theme + "-recording.png");
            page->stop();
            page->capturePhoto();
            break;
        case 2:
            grabScreen(out + "/" + theme + "-file.png");
            style->selectTheme("dark");
            break;
        }
        if (++step == 6)
            app.quit();
    });
    timer.start(2500);
    const int result = app.exec();
    delete page;
    model->finish();
    VideoInputs::setInstance(nullptr);
    return result;
}
