/*
 * Checks how PatientInfo turns loose text into numeric fields and gives them back as a map of
 * strings. The setters are tested by starting from a marker value, which tells a field that was
 * overwritten from one that was left alone. The map is tested once with nothing set and once
 * filled in.
 */
#include "records/patientinfo.h"

#include <QTest>
#include <QVariant>

class TestPatientInfo : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const PatientInfo p;
        const QMap<QString, QString> m = p.stringMap();
        // QMap returns its keys sorted, so this list must stay in alphabetical order.
        QCOMPARE(m.keys(), QStringList({"Additional", "AdminCode", "Code", "DOB", "Equipment", "Gender", "Name",
                                        "RecordTime"}));
        QCOMPARE(m["Gender"], QString("Unspecified"));
        // Without a date set, both date entries are present but empty.
        QCOMPARE(m["RecordTime"], QString());
        QCOMPARE(m["DOB"], QString());
        QVariant v = QVariant::fromValue(p);
        QCOMPARE(v.value<PatientInfo>().gender, -1);
    }

    void birthDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        // the record starts at 7.7.7, which shows what a text leaves unchanged
        QTest::newRow("dotted") << "19.03.1985" << 19 << 3 << 1985;
        QTest::newRow("spaced") << "19 MAR 1985" << 19 << 3 << 1985;
        QTest::newRow("long month") << "19 march 1985" << 19 << 3 << 1985;
        // In the form with blanks an unknown month name leaves the month as it was, yet day and
        // year are still set.
        QTest::newRow("unknown month") << "19 Xyz 1985" << 19 << 7 << 1985;
        // Between dots the month is read as a number, so a name gives 0 here, unlike the form with
        // blanks.
        QTest::newRow("dotted month name") << "19.Mar.1985" << 19 << 0 << 1985;
        QTest::newRow("letters") << "a.b.c" << 0 << 0 << 0;
        // Anything that does not split into exactly three parts changes nothing.
        QTest::newRow("two parts") << "1.2" << 7 << 7 << 7;
        QTest::newRow("dashes") << "1985-03-19" << 7 << 7 << 7;
        QTest::newRow("empty") << "" << 7 << 7 << 7;
        // The second blank makes an empty fourth part, so the whole text is ignored.
        QTest::newRow("two blanks") << "19  mar 1985" << 7 << 7 << 7;
    }

    void birthDates()
    {
        QFETCH(QString, text);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        PatientInfo p;
        p.birthDay = p.birthMonth = p.birthYear = 7;
        p.setDOB(text);
        QCOMPARE(p.birthDay, day);
        QCOMPARE(p.birthMonth, month);
        QCOMPARE(p.birthYear, year);
    }

    void genders()
    {
        // Case does not matter, Russian words and initials are accepted, and so are the digits 1
        // and 0.
        const QList<QPair<QString, int>> cases = {
            {"Male", 1}, {"female", 0}, {"M", 1}, {QString::fromUtf8("Ж"), 0}, {QString::fromUtf8("мужской"), 1},
            {"1", 1},    {"0", 0},      {"X", -1}, {"", -1},                  {"2", -1}};
        for (const auto& c : cases) {
            PatientInfo p;
            // Starting from 5 shows that unknown text resets the gender to -1 rather than keeping
            // the old value, unlike setDOB, which leaves fields alone.
            p.gender = 5;
            p.setGender(c.first);
            QVERIFY2(p.gender == c.second, qPrintable(c.first));
        }
    }

    void recordTimeAndMap()
    {
        PatientInfo p;
        p.setRecordDateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123)));
        QCOMPARE(p.year, 2024);
        QCOMPARE(p.second, 58);
        QCOMPARE(p.millisecond, 123);
        p.gender = 0;
        p.birthYear = 1990;
        p.birthMonth = 1;
        p.birthDay = 2;
        p.name = "N";
        p.recordingAdditional = "not listed";
        const QMap<QString, QString> m = p.stringMap();
        QCOMPARE(m["Gender"], QString("Female"));
        // The expected text is built by the same Qt formatting, so the test does not hang on how
        // Qt spells a date.
        QCOMPARE(m["RecordTime"],
                 QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123)).toString(Qt::TextDate));
        QCOMPARE(m["DOB"], QDate(1990, 1, 2).toString(Qt::TextDate));
        QCOMPARE(m["Name"], QString("N"));
        // recordingAdditional must not reach the map under any key, "Additional" included.
        QVERIFY(!m.values().contains("not listed"));
        PatientInfo copy = p;
        QCOMPARE(copy.name, p.name);
    }
};

QTEST_GUILESS_MAIN(TestPatientInfo)
#include "tst_patientinfo.moc"
