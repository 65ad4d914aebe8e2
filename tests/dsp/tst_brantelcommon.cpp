/*
 * Pins down the fixed tables and the small helpers of BrantelCommon, and the name lookup of
 * ChannelLookup, by comparing them with literal values. The tests share no state and can run in
 * any order. Only the directory test touches the disk, inside a temporary directory that is
 * removed when the test ends, and only the file name test depends on the clock.
 */
#include "dsp/brantelcommon.h"
#include "dsp/channellookup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestBrantelCommon : public QObject
{
    Q_OBJECT
private slots:
    void rhythmTable();
    void constants();
    void timeToText_data();
    void timeToText();
    void dateTimeFileString();
    void createDir();
    void channelIndexes();
};

void TestBrantelCommon::rhythmTable()
{
    // Not const, because the copy is changed further down to show that a later call still returns
    // the original table.
    QList<RhythmRef> a = BrantelCommon::StandardRhythms();
    const QList<RhythmRef> b = BrantelCommon::StandardRhythms();
    QCOMPARE(a.size(), 5);
    QCOMPARE(a, b);
    const QStringList names{"alpha", "beta", "gamma", "delta", "theta"};
    const QList<QPair<float, float>> bands{{8, 14}, {14, 35}, {35, 50}, {0.5f, 4}, {4, 8}};
    const QStringList colours{"#7C2", "#C21", "#EB0", "#657", "#28D"};
    // Each digit of the short colour form is doubled, so #7C2 means 77 CC 22, which is 119, 204,
    // 34.
    const QList<QRgb> rgb{qRgb(119, 204, 34), qRgb(204, 34, 17), qRgb(238, 187, 0), qRgb(102, 85, 119), qRgb(34, 136, 221)};
    const QStringList aliases{"\u03B1", "\u03B2", "\u03B3", "\u03B4", "\u03B8"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(a[i].name, names[i]);
        QCOMPARE(a[i].alias, aliases[i]);
        QCOMPARE(a[i].from, bands[i].first);
        QCOMPARE(a[i].to, bands[i].second);
        QCOMPARE(a[i].colorName, colours[i]);
        QCOMPARE(a[i].color.rgb(), rgb[i]);
    }
    a[0].name = "changed";
    QCOMPARE(BrantelCommon::StandardRhythms().first().name, QStringLiteral("alpha"));

    const RhythmRef empty;
    QVERIFY(!empty.color.isValid());
    QCOMPARE(empty.from, 0.f);
    QCOMPARE(empty.to, 0.f);
}

void TestBrantelCommon::constants()
{
    QCOMPARE(SMR1_NAME, QStringLiteral("smr1"));
    QCOMPARE(SMR_FUNC, QStringLiteral("10*smr1"));
    QCOMPARE(ATTENTION_FUNC, QStringLiteral("Math.min(100, 100*a_beta1/a_theta_f)"));
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(SMR_CHANNELS, (QList<QString>{"T3", "T4", "C3", "C4"}));
    QCOMPARE(ATTENTION_BETA_1_CHANNELS, (QList<QString>{"F3", "F4", "Fp1", "Fp2"}));
    QCOMPARE(CONCENTRATION_QCOLOR, QColor(0xCC, 0x33, 0x00));
    QCOMPARE(MEDITATION_QCOLOR, RHYTHM_ALPHA_QCOLOR);
    QCOMPARE(RHYTHM_MU_ALIAS, QStringLiteral("\u03BC"));
    QCOMPARE(SMR_QCOLOR, QColor(0xd2, 0x81, 0x0d));
    QCOMPARE(ATTENTION_QCOLOR, QColor(0x81, 0x1f, 0xe3));
}

void TestBrantelCommon::timeToText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << false << "00:00";
    QTest::newRow("59.999") << 59.999 << false << "00:59";
    QTest::newRow("90.5 ms") << 90.5 << true << "01:30.500";
    QTest::newRow("hour") << 3600.0 << false << "01:00:00";
    // Hours are not wrapped into days and may take three digits: 360000 / 3600 = 100.
    QTest::newRow("100 hours") << 360000.0 << false << "100:00:00";
    // The double nearest to 1.001 lies just below it, so its fraction is 0.99999... ms and is cut
    // to 000, not rounded to 001.
    QTest::newRow("1.001 truncates") << 1.001 << true << "00:01.000";
    // 3723.25 s is 1 h (3600), 2 min (120) and 3.25 s.
    QTest::newRow("hour with ms") << 3723.25 << true << "01:02:03.250";
}

void TestBrantelCommon::timeToText()
{
    QFETCH(double, seconds);
    QFETCH(bool, ms);
    QFETCH(QString, text);
    QCOMPARE(BrantelCommon::timeToText(seconds, ms), text);
}

void TestBrantelCommon::dateTimeFileString()
{
    const QDateTime t(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    QCOMPARE(BrantelCommon::dateTimeFileString(t, false), QStringLiteral("2024.01.02-03.04.05"));
    QCOMPARE(BrantelCommon::dateTimeFileString(t, true), QStringLiteral("2024.01.02-03.04.05.006"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // A null date and time stands for the present moment.
    const QString now = BrantelCommon::dateTimeFileString(QDateTime(), false);
    const QDateTime parsed = QDateTime::fromString(now, "yyyy.MM.dd-hh.mm.ss");
    QVERIFY(parsed.isValid());
    // The text holds whole seconds, so the parsed time can lie almost a second before the call.
    // The window runs from two seconds before the start to one second after the end.
    QVERIFY(parsed >= before.addSecs(-1) && parsed <= QDateTime::currentDateTime().addSecs(1));
}

void TestBrantelCommon::createDir()
{
    QTemporaryDir tmp;
    QVERIFY(BrantelCommon::CreateDirIfNotExists(tmp.path()));
    const QString deep = tmp.filePath("a/b/c");
    QVERIFY(!QDir(deep).exists());
    QVERIFY(BrantelCommon::CreateDirIfNotExists(deep));
    QVERIFY(QDir(deep).exists());
    // A plain file in the place of a parent directory makes the creation fail on every platform,
    // whatever the user's rights.
    QFile blocker(tmp.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!BrantelCommon::CreateDirIfNotExists(tmp.filePath("file/sub")));
}

void TestBrantelCommon::channelIndexes()
{
    const QList<QString> channels{"Fp1", "Fp2", "O1"};
    // Names are matched without regard to case or surrounding blanks. The unknown X and the blank
    // entry are dropped, while the order and the repeated O1 are kept, hence 2, 0, 2.
    QCOMPARE(ChannelLookup::channelIndexesFromNameString(channels, " o1 , fp1,X, ,  O1 "), (QList<int>{2, 0, 2}));
    QVERIFY(ChannelLookup::channelIndexesFromNameString({}, "O1").isEmpty());
    QVERIFY(ChannelLookup::channelIndexesFromNameString(channels, "").isEmpty());
}

// A core application is enough here, as QColor needs no window system. The moc output is included
// below because the Q_OBJECT class is declared in this source.
QTEST_GUILESS_MAIN(TestBrantelCommon)
#include "tst_brantelcommon.moc"
