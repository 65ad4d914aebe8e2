#include "core/stderrdiversion.h"
#include "stderrcapture.h"

#include <QLoggingCategory>
#include <QTest>

#include <cstdio>

namespace {

Q_LOGGING_CATEGORY(lcDiverted, "test.diverted", QtWarningMsg)

QStringList logged;

void keep(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "test.diverted")
        logged << text;
}

} // namespace

// What a library prints straight to stderr while a diversion lives: the lines it names go to the log, the
// others come back on stderr as they were, in their order, and nothing comes back where nothing was printed.
class TestStderrDiversion : public QObject
{
    Q_OBJECT

private slots:
    void namedLinesGoToTheLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("test.diverted.debug=true"));
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        StderrCapture capture;
        {
            const StderrDiversion diversion(lcDiverted(), {"Failed to open", "noise"});
            std::fputs("first line\nFailed to open VDPAU backend x.so\n\nnoise, and more\nlast", stderr);
        }
        {
            const StderrDiversion nothing(lcDiverted(), {"noise"});
        }
        const QByteArray printed = capture.take();
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(printed, QByteArray("first line\n\nlast\n"));
        QCOMPARE(logged, (QStringList{"Failed to open VDPAU backend x.so", "noise, and more"}));
    }
};

QTEST_GUILESS_MAIN(TestStderrDiversion)
#include "tst_stderrdiversion.moc"
