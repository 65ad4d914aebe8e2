/*
 * Each corpus file becomes one row, whose bytes go through the fuzz input's own read function; a
 * row passes when that read returns with no EDFlib file left open.
 */
#include "../fuzz/edfinput.h"
#include "fuzzcorpus.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Replays the fuzzer's seed files and every input that once crashed it.
class TestFuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data() { addFuzzCorpusRows(QStringLiteral("records")); }

    void replay()
    {
        QFETCH(QString, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        edfinput::readBytes(dir.filePath("input.edf"), f.readAll());
        qInstallMessageHandler(nullptr);
        // The count covers the whole process, so a handle leaked here would fail the later rows
        // too.
        QCOMPARE(edflib_get_number_of_open_files(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
