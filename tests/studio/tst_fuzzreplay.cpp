#include "../fuzz/requestinput.h"
#include "fuzzcorpus.h"

#include <QDir>
#include <QTest>

// Replays the request fuzzer's seed files and every input that once broke it.
class TestFuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data() { addFuzzCorpusRows(QStringLiteral("studio")); }

    void replay()
    {
        QFETCH(QString, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(requestinput::feed(f.readAll()));
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
