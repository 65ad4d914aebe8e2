// Starts the studio model as the program does: load with the server, and end with the message and a
// non-zero exit code when the server's ports are taken. Prints the two ports when it started.

#include "studio/htwsserver.h"
#include "studio/sigmoramodel.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("SigmoraTest"));
    QGuiApplication::setApplicationName(QStringLiteral("StartupProbe"));
    SigmoraModel model;
    model.load(true);
    const QString problem = model.serverStartProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return SigmoraModel::ServerPortsBusyExitCode;
    }
    std::printf("started %d %d\n", model.server()->portWebSocket(), model.server()->portHTTP());
    model.finish();
    return 0;
}
