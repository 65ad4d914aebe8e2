// The file tree over a small folder of records, in the theme and language asked for, grabbed to a PNG:
//   dormantui_filetree_demo light|dark en-US|ru-RU out.png

#include "core/languagecontext.h"
#include "dormant/ui/nfiletreemodel.h"
#include "dormant/ui/ntreewidget.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

// Fills a temporary folder with empty record files, points a file tree model and its widget at it,
// and saves a picture of the result. Language and theme are set before the widget is built. The
// grab runs inside the event loop, which the same timer callback then ends; fewer than three
// arguments give exit code 2.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    LanguageContext::setLanguage(QString::fromLocal8Bit(argv[2]));
    // The style sheets and themes as the studio's start loads them.
    StyleHelper::Instance()->addStudioStyles();
    StyleHelper::Instance()->selectTheme(QString::fromLocal8Bit(argv[1]));

    QTemporaryDir dir;
    // The trailing slash stays in root, so relative names can be appended directly, here and in
    // the item ids below.
    const QString root = dir.filePath(QStringLiteral("Records/"));
    for (const char* name : {"Subject 1/2024.06.01-09.00.00.edf", "Subject 1/2024.06.01-09.00.00.edf.settings",
                             "Subject 1/2024.06.02-10.30.00.bdf", "Subject 2/Session/2024.07.11-14.05.00.edf",
                             "Subject 2/Video/video.mp4", "Subject 2/Video/record.edf", "Calibration.edf"}) {
        QDir().mkpath(QFileInfo(root + name).absolutePath());
        // The temporary QFile closes at the end of the statement and leaves an empty file behind.
        QFile(root + name).open(QIODevice::WriteOnly);
    }
    NFileTreeModel model(root, {{QStringLiteral("edf"), QString(), QStringLiteral(":/icons/plus.svg")},
                                {QStringLiteral("bdf"), QString(), QStringLiteral(":/icons/delete.svg")}});
    model.setFileFolderInterpretations({{{QStringLiteral("mp4"), QStringLiteral("edf")}, QString(),
                                         QStringLiteral(":/icons/folder-open.svg")}});
    model.setCanCreateFolders(true);
    NTreeWidget widget;
    widget.resize(420, 300);
    widget.setModel(&model);
    model.attachWidget(&widget);
    model.rebuild();
    widget.expand(root + QStringLiteral("Subject 1"));
    widget.expand(root + QStringLiteral("Subject 2"));
    widget.selectOne(root + QStringLiteral("Subject 2/Session"));
    widget.setMinimumSectionSize(0, 340);
    widget.show();
    const QString out = QString::fromLocal8Bit(argv[3]);
    // The delay gives the event loop time to lay out and paint the tree. The captured locals live
    // until exec() returns, so references to them are enough.
    QTimer::singleShot(300, &app, [&] {
        widget.grab().save(out);
        app.quit();
    });
    return app.exec();
}
