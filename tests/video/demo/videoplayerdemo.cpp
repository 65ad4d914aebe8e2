// The video player in a small window, grabbed into PNG files in the light and then the dark theme: empty,
// with the first frame of a clip, after a seek, and at a wide and a tall size. Not a test: it has no verdict.
//
//   video_player_demo <output folder>

#include "core/languagecontext.h"
#include "video/ui/videoplayer.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "4",
                            "-pix_fmt", "yuv420p", clip});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        qWarning("ffmpeg could not make the clip");
        return 1;
    }

    LanguageContext::setLanguage("en-US");
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    QWidget window;
    // Themed like a page of the studio.
    window.setObjectName("page");
    window.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel("clip.mp4", &window);
    auto* player = new OVX::VideoPlayer(&window);
    auto* controls = new QHBoxLayout;
    auto* play = new QPushButton("Play", &window);
    auto* pause = new QPushButton("Pause", &window);
    auto* time = new QLabel(&window);
    controls->addWidget(play);
    controls->addWidget(pause);
    controls->addStretch();
    controls->addWidget(time);
    layout->addWidget(title);
    layout->addWidget(player, 1);
    layout->addLayout(controls);
    QObject::connect(play, &QPushButton::clicked, player, &OVX::VideoPlayer::play);
    QObject::connect(pause, &QPushButton::clicked, player, &OVX::VideoPlayer::pause);
    QObject::connect(player, &OVX::VideoPlayer::positionChanged, time, [time, player](qint64 ms) {
        time->setText(QString("%1 / %2 ms").arg(ms).arg(player->durationMs()));
    });
    window.resize(640, 480);
    window.show();

    // Steps of the tour, one every 1.5 s: each grabs the window, then changes something.
    QStringList themes = {"light", "dark"};
    QList<std::pair<QString, std::function<void()>>> steps;
    for (const QString& theme : themes) {
        steps.append({theme + "-empty", [=] { player->setSource(clip); }});
        steps.append({theme + "-first-frame", [=] { player->setPositionAndStop(2000); }});
        steps.append({theme + "-seek", [&window] { window.resize(900, 400); }});
        steps.append({theme + "-wide", [&window] { window.resize(420, 700); }});
        steps.append({theme + "-tall", [=, &window] {
                          window.resize(640, 480);
                          player->setSource(QString());
                          style->selectTheme("dark");
                      }});
    }
    int step = 0;
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, &window, [&] {
        const QString file = QString("%1/player-%2.png").arg(out, steps[step].first);
        window.grab().save(file);
        qInfo("%s", qPrintable(file));
        steps[step].second();
        if (++step == steps.size())
            app.quit();
    });
    grabber.start(1500);
    return app.exec();
}
