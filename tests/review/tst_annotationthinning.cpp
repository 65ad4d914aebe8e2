/*
 * Checks the thinning of annotations held as a map from milliseconds to text. A table of cases
 * drives the map form, a second test the list form, where several texts may share an onset, and a
 * third the removal of sync marks. The calls take plain values, so no record or window is needed.
 */
#include "review/annotationthinning.h"

#include <QTest>

using Marks = QMap<qint64, QString>;
// The alias keeps the comma between the template arguments out of the macro, which takes a single
// argument.
Q_DECLARE_METATYPE(Marks)

// Of every run of annotations within the gap only the last stays.
class TestAnnotationThinning : public QObject
{
    Q_OBJECT

private slots:
    void runsKeepTheirLastMember_data()
    {
        QTest::addColumn<Marks>("map");
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<QList<qint64>>("kept");
        const Marks four{{1000, "a"}, {1050, "b"}, {1250, "c"}, {5000, "d"}};
        QTest::newRow("burst and isolated") << four << qint64(100) << QList<qint64>{1050, 1250, 5000};
        // The gap is inclusive: marks exactly 100 ms apart still form a run, so 0 is dropped.
        QTest::newRow("exactly the gap apart") << Marks{{0, "a"}, {100, "b"}} << qint64(100) << QList<qint64>{100};
        QTest::newRow("gap of zero keeps all") << four << qint64(0) << QList<qint64>{1000, 1050, 1250, 5000};
        QTest::newRow("single") << Marks{{7, "x"}} << qint64(100) << QList<qint64>{7};
        QTest::newRow("empty") << Marks{} << qint64(100) << QList<qint64>{};
        // Distance counts between neighbours, not to the mark that survives: each step is 90 ms,
        // so 0, 90 and 180 all go, though 0 lies 270 ms from the last.
        QTest::newRow("chain thinned link by link")
            << Marks{{0, "a"}, {90, "b"}, {180, "c"}, {270, "d"}} << qint64(100) << QList<qint64>{270};
    }
    void runsKeepTheirLastMember()
    {
        QFETCH(Marks, map);
        QFETCH(qint64, gap);
        QFETCH(QList<qint64>, kept);
        const Marks before = map;
        const Marks result = AnnotationThinning::reduceMap(map, gap);
        QCOMPARE(result.keys(), kept);
        for (qint64 key : kept)
            QCOMPARE(result.value(key), map.value(key));
        QCOMPARE(map, before);
    }

    // Annotations of one onset are one moment, not a burst: all of them stay, keyed one ms apart as the
    // record reader keys them; runs of onsets are thinned as before.
    void annotationsOfAnOnsetStay()
    {
        using List = QList<std::pair<qint64, QString>>;
        const List sleep{{1000, "Lights off"}, {1000, "Eyes closed"}, {1000, "W"}, {3000, "Arousal"},
                         {3000, "Snore"}, {5500, "Lights on"}};
        QCOMPARE(AnnotationThinning::reduceOnsets(sleep, 100),
                 (Marks{{1000, "Lights off"}, {1001, "Eyes closed"}, {1002, "W"}, {3000, "Arousal"}, {3001, "Snore"},
                        {5500, "Lights on"}}));
        // 1000 goes because 1050 follows within 100 ms; b and c share 1050, so both stay and c is
        // keyed 1051.
        const List burst{{1000, "a"}, {1050, "b"}, {1050, "c"}, {1250, "d"}, {5000, "e"}};
        QCOMPARE(AnnotationThinning::reduceOnsets(burst, 100),
                 (Marks{{1050, "b"}, {1051, "c"}, {1250, "d"}, {5000, "e"}}));
        QCOMPARE(AnnotationThinning::reduceOnsets({}, 100), Marks{});
    }

    void syncMarksAreCaseSensitive()
    {
        // Key 2 stays for its small s, key 3 because the word does not begin the text.
        const Marks map{{1, "Sync 5000"}, {2, "sync lower"}, {3, "eyes Sync"}};
        QCOMPARE(AnnotationThinning::withoutSyncMarks(map).keys(), (QList<qint64>{2, 3}));
    }
};

QTEST_GUILESS_MAIN(TestAnnotationThinning)
#include "tst_annotationthinning.moc"
