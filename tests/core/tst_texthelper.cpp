/*
 * Pins down the text helpers of TextHelper: splitting, joining, replacing, list comparison, edit
 * distance, transliteration, time and number formatting, and the text forms of rectangles, points
 * and maps. In the table-driven tests Qt Test runs the _data slot first, and the slot of the same
 * name then fetches one row at a time. Writers with a matching reader are also checked by a round
 * trip. Number texts are expected with a dot, which is changed to the system's separator before
 * comparing, so the results do not hang on the machine's locale.
 */
#include "core/texthelper.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <cstring>

namespace {
// The values are neither sorted nor adjacent, so enumTextValues can tell declaration order from
// numeric order. Q_ENUM puts the names into the meta-object, where they can be read at run time.
class Palette : public QObject
{
    Q_OBJECT
public:
    enum Shade { Light = 3, Dark = 0, HighContrast = 7 };
    Q_ENUM(Shade)
};

// As long as the part of a text the edit distance looks at, so whatever is appended must not
// count.
const QString Ascii99 = QString(99, 'x');
}

class TestTextHelper : public QObject
{
    Q_OBJECT
private slots:
    void splitAndTrim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("expected");
        // Parts are trimmed before the empty ones are dropped, so a part of spaces disappears as
        // well.
        QTest::newRow("blank parts dropped") << "  a ; ; b  " << ";" << QStringList { "a", "b" };
        QTest::newRow("empty") << "" << ";" << QStringList {};
        QTest::newRow("blank") << " \t\n " << ";" << QStringList {};
        // The carriage returns are whitespace to the trimming, so splitting at the line feed alone
        // also handles Windows line ends.
        QTest::newRow("lines") << "x\r\n\r\n y \n" << "\n" << QStringList { "x", "y" };
        // The separator is matched as a whole: the single colon stays inside "b:c".
        QTest::newRow("long separator") << "a::b:c" << "::" << QStringList { "a", "b:c" };
        QTest::newRow("case-sensitive") << "aXbxc" << "x" << QStringList { "aXb", "c" };
    }
    void splitAndTrim()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, expected);
        QCOMPARE(TextHelper::splitAndTrim(text, separator), expected);
    }

    void trim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("expected");
        // Markers are taken off both ends; the one inside stays.
        QTest::newRow("char") << "//a/b//" << "/" << "a/b";
        QTest::newRow("marker") << "xxabcxx" << "xx" << "abc";
        // Whole markers are removed: of three x, one "xx" goes and the x left over is too short to
        // match.
        QTest::newRow("odd marker run") << "xxxabc" << "xx" << "xabc";
        QTest::newRow("only marker") << "////" << "/" << "";
        // An empty marker changes nothing; it does not fall back to trimming spaces.
        QTest::newRow("empty marker") << "  a  " << "" << "  a  ";
        QTest::newRow("case-sensitive") << "Xax" << "x" << "Xa";
    }
    void trim()
    {
        QFETCH(QString, text);
        QFETCH(QString, marker);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::trim(text, marker), expected);
        // A one-character marker also goes through the overload that takes a QChar, which must
        // give the same answer.
        if (marker.size() == 1)
            QCOMPARE(TextHelper::trim(text, marker.at(0)), expected);
    }

    void join_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrapped") << QStringList { "a", "b" } << ", " << "[" << "]" << "[a], [b]";
        // Prefix and suffix belong to the items, not to the whole, so an empty list gives an empty
        // text and not "[]".
        QTest::newRow("empty list") << QStringList {} << ", " << "[" << "]" << "";
        QTest::newRow("one item") << QStringList { "a" } << ", " << "'" << "'" << "'a'";
        // The form a file dialog filter needs: the prefix turns each extension into a pattern.
        QTest::newRow("filter") << QStringList { "edf", "bdf" } << " " << "*." << "" << "*.edf *.bdf";
    }
    void join()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, separator);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::join(list, separator, prefix, suffix), expected);
    }

    void multisplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("separators");
        QTest::addColumn<bool>("skipEmpty");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two separators") << "a,b;c" << QStringList { ",", ";" } << true << QStringList { "a", "b", "c" };
        // Without separators the text comes back whole, as the one part.
        QTest::newRow("no separators") << "a,b" << QStringList {} << true << QStringList { "a,b" };
        // Two adjacent separators enclose an empty part and a trailing one leaves an empty part
        // behind it, so "a,,b;" has four parts.
        QTest::newRow("keep empty") << "a,,b;" << QStringList { ",", ";" } << false
                                    << QStringList { "a", "", "b", "" };
        QTest::newRow("skip empty") << "a,,b;" << QStringList { ",", ";" } << true << QStringList { "a", "b" };
        QTest::newRow("condition") << "a&&b|c" << QStringList { "|", "&&" } << true << QStringList { "a", "b", "c" };
    }
    void multisplit()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, separators);
        QFETCH(bool, skipEmpty);
        QFETCH(QStringList, expected);
        const Qt::SplitBehavior behavior = skipEmpty ? TextHelper::SkipEmptyParts() : TextHelper::KeepEmptyParts();
        QCOMPARE(TextHelper::multisplit(text, separators, behavior), expected);
        // The list overload puts the parts of each text one after another into a single flat list.
        QCOMPARE(TextHelper::multisplit(QStringList { text, text }, separators, behavior), expected + expected);
    }

    void textBetween_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tags") << "<a>x</a>" << "<a>" << "</a>" << true << "x";
        // Without an end marker the answer is empty, not the rest of the text.
        QTest::newRow("no end") << "<a>x" << "<a>" << "</a>" << true << "";
        QTest::newRow("no start") << "x</a>" << "<a>" << "</a>" << true << "";
        // The end is searched for behind the start marker; otherwise equal markers would match the
        // same place and enclose nothing.
        QTest::newRow("same marker") << "a|b|c" << "|" << "|" << true << "b";
        // An end marker before the start does not count, and none follows it here.
        QTest::newRow("end before start") << "</a><a>x" << "<a>" << "</a>" << true << "";
        QTest::newRow("serial") << "Ardena (A12-003)" << "(" << ")" << true << "A12-003";
        QTest::newRow("case differs") << "<A>x</A>" << "<a>" << "</a>" << true << "";
        QTest::newRow("case ignored") << "<A>x</A>" << "<a>" << "</a>" << false << "x";
    }
    void textBetween()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::textBetween(text, start, end, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
                 expected);
    }

    void xmlTagContent()
    {
        // The closing tag differs in case, so a case-sensitive search finds the opening tag but no
        // end. The self-closing tag has no pair around a content and gives an empty text too.
        const QString xml = "<r><PatientName>Ivanov</patientname><PatientComment/></r>";
        QCOMPARE(TextHelper::XMLTagContent(xml, "PatientName", Qt::CaseInsensitive), QString("Ivanov"));
        QCOMPARE(TextHelper::XMLTagContent(xml, "PatientName", Qt::CaseSensitive), QString());
        QCOMPARE(TextHelper::XMLTagContent(xml, "PatientComment", Qt::CaseInsensitive), QString());
    }

    void replacing()
    {
        // Passes repeat until nothing is left to replace: the five spaces shrink to three, then
        // two, then one.
        QCOMPARE(TextHelper::replaceAllContinuous("a     b  c", "  ", " "), QString("a b c"));
        QCOMPARE(TextHelper::replaceAllContinuous("abc", "  ", " "), QString("abc"));
        // Arguments that could never converge get a single pass instead of a hang.
        QCOMPARE(TextHelper::replaceAllContinuous("ab", "a", "aa"), QString("aab"));
        // An empty search text matches before, between and after the characters, which gives three
        // dashes for two letters.
        QCOMPARE(TextHelper::replaceAllContinuous("ab", "", "-"), QString("-a-b-"));
        // Each search text in the list is replaced by the same new text, here without regard to
        // case.
        QCOMPARE(TextHelper::replaceAll("rec.EDF rec.bdf", { ".edf", ".bdf" }, ".ard", Qt::CaseInsensitive),
                 QString("rec.ard rec.ard"));
        QCOMPARE(TextHelper::replaceAll("rec.EDF", { ".edf" }, ".ard", Qt::CaseSensitive), QString("rec.EDF"));
        // List order matters: the second search sees the first one's result.
        QCOMPARE(TextHelper::replaceAll("ab", { "a", "bb" }, "b", Qt::CaseSensitive), QString("b"));
    }

    void stringContainsListItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("expected");
        // An empty text contains nothing, not even an empty item, while any other text contains
        // the empty item, as the next row shows.
        QTest::newRow("empty text, empty item") << "" << QStringList { "" } << true << false;
        QTest::newRow("empty item matches") << "x" << QStringList { "" } << true << true;
        QTest::newRow("empty list") << "x" << QStringList {} << true << false;
        QTest::newRow("found") << "Fp1;O2" << QStringList { "T3", "O2" } << true << true;
        QTest::newRow("case differs") << "fp1;o2" << QStringList { "O2" } << true << false;
        QTest::newRow("case ignored") << "fp1;o2" << QStringList { "O2" } << false << true;
    }
    void stringContainsListItem()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, list);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, expected);
        QCOMPARE(TextHelper::stringContainsListItem(text, list, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
                 expected);
    }

    void listComparisons_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<bool>("unordered");
        QTest::addColumn<bool>("ordered");
        QTest::newRow("swapped") << QStringList { "a", "b" } << QStringList { "b", "a" } << true << false;
        QTest::newRow("same") << QStringList { "a", "b" } << QStringList { "a", "b" } << true << true;
        // Same length and the same distinct items, yet no match: the unordered comparison counts
        // how often each item occurs.
        QTest::newRow("counts differ") << QStringList { "a", "a", "b" } << QStringList { "a", "b", "b" } << false
                                       << false;
        QTest::newRow("lengths differ") << QStringList { "a" } << QStringList { "a", "a" } << false << false;
        QTest::newRow("case") << QStringList { "a" } << QStringList { "A" } << false << false;
        QTest::newRow("both empty") << QStringList {} << QStringList {} << true << true;
    }
    void listComparisons()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(bool, unordered);
        QFETCH(bool, ordered);
        // The last argument says whether order matters; each row is checked both ways.
        QCOMPARE(TextHelper::listsMatch(a, b, false), unordered);
        QCOMPARE(TextHelper::listsMatch(a, b, true), ordered);
    }

    void listLookups()
    {
        const QStringList list { "Alpha", "beta", "BETA" };
        // The first match wins: "beta" at 1 comes before the exact "BETA" at 2.
        QCOMPARE(TextHelper::caseInsensitiveIndex(list, "BETA"), 1);
        QCOMPARE(TextHelper::caseInsensitiveIndex(list, "gamma"), -1);
        QCOMPARE(TextHelper::caseInsensitiveIndex({}, ""), -1);

        QVERIFY(TextHelper::listContainsAll(list, { "beta", "Alpha" }, Qt::CaseSensitive));
        QVERIFY(!TextHelper::listContainsAll(list, { "alpha" }, Qt::CaseSensitive));
        QVERIFY(TextHelper::listContainsAll(list, { "alpha" }, Qt::CaseInsensitive));
        // An empty list of wanted items is always contained, even in an empty list.
        QVERIFY(TextHelper::listContainsAll({}, {}, Qt::CaseSensitive));

        QCOMPARE(TextHelper::reverse({ "a", "b", "c" }), QStringList({ "c", "b", "a" }));
        QCOMPARE(TextHelper::reverse({}), QStringList());
    }

    void sortListAccordingToMajor_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("major");
        QTest::addColumn<QStringList>("ranked"); // the items with a rank, in order; the rest follow in any order
        // Items are ordered by their place in major, and those it does not name go behind: "x"
        // ends up after "a" and "c".
        QTest::newRow("absent last") << QStringList { "c", "x", "a" } << QStringList { "a", "b", "c" }
                                     << QStringList { "a", "c" };
        // "a" stands at 0 and 2 in major and the later place counts, so "b" at 1 goes first.
        QTest::newRow("last occurrence ranks") << QStringList { "a", "b" } << QStringList { "a", "b", "a" }
                                               << QStringList { "b", "a" };
        // "A" is not "a", so it has no rank and falls behind "b".
        QTest::newRow("case-sensitive") << QStringList { "A", "b" } << QStringList { "a", "b" }
                                        << QStringList { "b" };
        QTest::newRow("empty major") << QStringList { "q", "p" } << QStringList {} << QStringList {};
    }
    void sortListAccordingToMajor()
    {
        QFETCH(QStringList, list);
        QFETCH(QStringList, major);
        QFETCH(QStringList, ranked);
        const QStringList sorted = TextHelper::sortListAccordingToMajor(list, major);
        // The order of the unranked rest is left open, so just the ranked head is compared
        // exactly. The unordered comparison after it makes sure no item was lost or doubled.
        QCOMPARE(sorted.mid(0, ranked.size()), ranked);
        QVERIFY(TextHelper::listsMatch(sorted, list, false));
    }

    void randomChoices()
    {
        QCOMPARE(TextHelper::randomString({}), QString());
        QCOMPARE(TextHelper::randomString({ "only" }), QString("only"));
        const QStringList three { "a", "b", "c" };
        QSet<QString> seen;
        // With even odds, the chance that 300 draws miss one of three items is about 3 *
        // (2/3)^300, far below 1e-50, so this does not fail by luck.
        for (int i = 0; i < 300; ++i)
            seen.insert(TextHelper::randomString(three));
        QCOMPARE(seen.size(), 3);

        QStringList one { "x" };
        // Lists of one item and of none are edge cases for a shuffle: there is nothing to swap.
        TextHelper::randomizeList(one);
        QCOMPARE(one, QStringList { "x" });
        QStringList none;
        TextHelper::randomizeList(none);
        QVERIFY(none.isEmpty());

        // Every item can land first, and the items themselves are kept.
        QSet<QString> firsts;
        for (int i = 0; i < 300; ++i) {
            // A fresh copy for each round, so that every shuffle starts from a, b, c and not from
            // the result of the last one.
            QStringList list = three;
            TextHelper::randomizeList(list);
            QVERIFY(TextHelper::listsMatch(list, three, false));
            firsts.insert(list.first());
        }
        QCOMPARE(firsts.size(), 3);
    }

    void levenshtein_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("exact");
        QTest::addColumn<int>("loose");
        // Drop the "f" and add an "n": two edits, where comparing place by place would count four.
        QTest::newRow("flaw lawn") << "flaw" << "lawn" << 2 << 2;
        // Against an empty text the distance is the length of the other one.
        QTest::newRow("empty first") << "" << "abc" << 3 << 3;
        QTest::newRow("empty second") << "abcd" << "" << 4 << 4;
        QTest::newRow("both empty") << "" << "" << 0 << 0;
        // Two letters are exchanged (k for s, e for i) and a "g" is added.
        QTest::newRow("kitten sitting") << "kitten" << "sitting" << 3 << 3;
        // The texts differ from character 100 on, beyond the part that is compared, so the
        // distance is 0.
        QTest::newRow("first 99 only") << Ascii99 + "abc" << Ascii99 + "xyz" << 0 << 0;
        // The 150 letters are cut to 99; one of them matches and the other 98 are deletions.
        QTest::newRow("long against short") << QString(150, 'a') << "a" << 98 << 98;
        // The exact distance counts the capital, the comma and the exclamation mark; the loose one
        // ignores all three.
        QTest::newRow("marks and case") << "Hello, world!" << "hello world" << 3 << 0;
        QTest::newRow("dashes and questions") << "re-do?" << "redo" << 2 << 0;
        // Two spaces apart exactly. The loose form replaces each pair of spaces by one, so four
        // become two and two become one, which leaves a distance of 1.
        QTest::newRow("space runs halved") << "a    b" << "a  b" << 2 << 1;
        // Folding the case turns "Е" into "е", which is still a different letter from "ё", so the
        // loose distance stays 1.
        QTest::newRow("yo stays") << "ёж" << "Еж" << 1 << 1;
        QTest::newRow("cyrillic case") << "ПРИВЕТ" << "привет" << 6 << 0;
    }
    void levenshtein()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, exact);
        QFETCH(int, loose);
        QCOMPARE(TextHelper::LevenshteinDistance(a, b), exact);
        // Swapping the texts must not change the distance, also where one of them is cut.
        QCOMPARE(TextHelper::LevenshteinDistance(b, a), exact);
        QCOMPARE(TextHelper::LevenshteinDistanceNoMarksAndCases(a, b), loose);
    }

    void translit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pike and hedgehog") << "Щука ёж" << "Schuka ezh";
        QTest::newRow("latin and digits") << "EEG-2 Fp1 (ok)!" << "EEG-2 Fp1 (ok)!";
        // The hard and soft signs vanish, so "Съешь" becomes "Sesh", and "ё" is written as a plain
        // "e".
        QTest::newRow("pangram") << "Съешь же ещё этих мягких французских булок"
                                 << "Sesh zhe esche etih myagkih frantsuzskih bulok";
        // A capital that needs several Latin letters gets one capital and the rest small: "Щ"
        // becomes "Sch", not "SCH". The two signs in the middle leave nothing.
        QTest::newRow("capital groups") << "ЖЦЧШЩЮЯЁЪЬЫЭЙХ" << "ZhTsChShSchYuYaEYEYH";
        // The mapping cannot be undone: "е", "ё" and "э" all give "e", and "й" and "ы" both give
        // "y".
        QTest::newRow("small alphabet") << "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
                                        << "abvgdeezhziyklmnoprstufhtschshschyeyuya";
        // Letters outside the Russian alphabet pass through unchanged, including a Cyrillic one
        // such as "ї".
        QTest::newRow("other scripts kept") << "Ωmega ї" << "Ωmega ї";
        QTest::newRow("empty") << "" << "";
    }
    void translit()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::translit(text), expected);
    }

    void russianAgeSuffix_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("expected");
        // The last digit decides and the sign is ignored: a 1 takes this form, as in 21 and 101,
        // unless the number ends in 11.
        for (int age : { 1, 21, 101, -1 })
            QTest::addRow("%d", age) << age << "год";
        // Last digits 2 to 4 take this form, unless the number ends in 12 to 14.
        for (int age : { 2, 3, 4, 22, 104, -3 })
            QTest::addRow("%d", age) << age << "года";
        // The remaining endings, with the exceptions from 11 to 14. 111 and 112 show that the last
        // two digits are looked at, not just numbers below 20.
        for (int age : { 0, 5, 11, 12, 14, 111, 112, 20, -11 })
            QTest::addRow("%d", age) << age << "лет";
    }
    void russianAgeSuffix()
    {
        QFETCH(int, age);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::russianAgeSuffix(age), expected);
    }

    void timeToText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("withMs");
        QTest::addColumn<QString>("expected");
        // Seconds are cut, not rounded, so 59.9 does not turn into a full minute.
        QTest::newRow("under a minute") << 59.9 << false << "00:59";
        // 3725.5 s is one hour, two minutes and 5.5 s. The hours field appears from 3600 s on;
        // shorter times start with the minutes.
        QTest::newRow("hours with ms") << 3725.5 << true << "01:02:05.500";
        // Hours are not wrapped into days: 360000 / 3600 = 100.
        QTest::newRow("hours unwrapped") << 360000.0 << false << "100:00:00";
        QTest::newRow("fraction cut") << 2.3456 << true << "00:02.345";
        // the thousandths a time of whole ms holds, also where seconds * 1000 falls short of them
        QTest::newRow("2.3 s") << 2.3 << true << "00:02.300";
        // In binary 1.001 * 1000 is 1000.9999999999999, so plain cutting would show .000.
        QTest::newRow("1.001 s") << 1.001 << true << "00:01.001";
        QTest::newRow("4.35 s") << 4.35 << true << "00:04.350";
        QTest::newRow("59.999 s") << 59.999 << true << "00:59.999";
        QTest::newRow("an hour's last ms") << 3599.999 << true << "59:59.999";
        QTest::newRow("zero") << 0.0 << false << "00:00";
        QTest::newRow("zero with ms") << 0.0 << true << "00:00.000";
        QTest::newRow("one hour") << 3600.0 << false << "01:00:00";
        QTest::newRow("just below an hour") << 3599.5 << true << "59:59.500";
        // NaN reads as zero, since it has no digits to show and must not reach a conversion to an
        // integer.
        QTest::newRow("not a number") << qQNaN() << false << "00:00";
    }
    void timeToText()
    {
        QFETCH(double, seconds);
        QFETCH(bool, withMs);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::TimeToText(seconds, withMs), expected);
    }

    // Every whole millisecond of an hour, as a position readout shows it: its own minutes, seconds and thousandths.
    void timeToTextOfEveryMillisecondOfAnHour()
    {
        // Mismatches are counted instead of compared one by one, so a failure reports how many of
        // the 3,600,000 values are wrong together with the first expected text.
        int wrong = 0;
        QString first;
        for (qint64 ms = 0; ms < 3600000; ++ms) {
            // The expected text comes from integer arithmetic, which has no rounding of its own.
            // All the times stay below an hour, so two fields and the thousandths are enough.
            const QString want = QString::asprintf("%02lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
            if (TextHelper::TimeToText(ms / 1000.0, true) != want) {
                if (wrong++ == 0)
                    first = want;
            }
        }
        QVERIFY2(wrong == 0, qPrintable(QString("%1 wrong, the first %2").arg(wrong).arg(first)));
    }

    void dateTimeFileString()
    {
        const QDateTime t(QDate(2024, 5, 17), QTime(9, 3, 7));
        QCOMPARE(TextHelper::DateTimeFileString(t, false), QString("2024.05.17-09.03.07"));
        // The milliseconds are padded to three digits, 45 to "045", which keeps names of equal
        // length in time order.
        QCOMPARE(TextHelper::DateTimeFileString(t.addMSecs(45), true), QString("2024.05.17-09.03.07.045"));

        // An invalid date-time stands for the current time. Its value is not known in advance, so
        // it is bracketed by clock readings just before and after the call, widened by 1 ms each
        // way.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        const QString now = TextHelper::DateTimeFileString(QDateTime(), true);
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
        // The shape is checked first; the text is then parsed back to see whether it lies in the
        // bracket.
        QVERIFY(QRegularExpression(R"(^\d{4}\.\d\d\.\d\d-\d\d\.\d\d\.\d\d\.\d{3}$)").match(now).hasMatch());
        const QDateTime parsed = QDateTime::fromString(now, "yyyy.MM.dd-hh.mm.ss.zzz");
        QVERIFY(parsed >= before && parsed <= after);
    }

    void numToStr_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("trimZeros");
        QTest::addColumn<QString>("expected"); // with "." standing for the system separator
        QTest::newRow("trim half") << 2.50 << 2 << true << "2.5";
        // When all the decimals are zeros, the separator goes with them.
        QTest::newRow("trim all") << 2.0 << 2 << true << "2";
        QTest::newRow("keep zeros") << 2.0 << 2 << false << "2.00";
        QTest::newRow("general") << 0.1 << -1 << false << "0.1";
        // Decimals of -1 select the general notation with six significant digits: 1234.5678
        // becomes 1234.57, and 1234567 needs an exponent.
        QTest::newRow("general rounded") << 1234.5678 << -1 << false << "1234.57";
        QTest::newRow("exponent") << 1234567.0 << -1 << false << "1.23457e+06";
        QTest::newRow("no decimals kept") << 3.0 << 0 << true << "3";
        // Trimming stops at the separator: "10.0" loses its decimal, but the zero of the ten
        // stays.
        QTest::newRow("integer zeros stay") << 10.0 << 1 << true << "10";
        QTest::newRow("rounded fixed") << 0.14 << 1 << false << "0.1";
        QTest::newRow("negative") << -1.50 << 2 << true << "-1.5";
        QTest::newRow("zero decimals round") << 2.6 << 0 << false << "3";
        // the exact binary value's digits, a tie away from zero (Python's decimal, ROUND_HALF_UP)
        QTest::newRow("tie up") << 0.125 << 2 << false << "0.13";
        QTest::newRow("negative tie") << -0.125 << 2 << false << "-0.13";
        // A tie goes away from zero, so -2.5 gives -3 and not the even neighbour -2.
        QTest::newRow("tie to an integer") << -2.5 << 0 << false << "-3";
        // The double nearest 2.675 is slightly smaller than it, so this is no tie and goes down;
        // 0.0005 in the next row is stored slightly larger and goes up.
        QTest::newRow("just below a tie") << 2.675 << 2 << false << "2.67";
        QTest::newRow("just above a tie") << 0.0005 << 3 << false << "0.001";
        // Rounding up the decimals makes a full 1, which has to carry through both nines of the
        // integer part.
        QTest::newRow("carried to the integer") << 99.995 << 2 << false << "100.00";
        // 2^40 is 1099511627776, and the carry ends exactly there.
        QTest::newRow("carried below 2^40") << 1099511627775.9995 << 3 << false << "1099511627776.000";
        // The sign is kept even when no digit other than zero is left.
        QTest::newRow("negative below the last place") << -0.001 << 2 << false << "-0.00";
        QTest::newRow("smallest subnormal") << 5e-324 << 1 << false << "0.0";
        // Doubles of this size are a quarter apart, so the .5 is held exactly and can be printed.
        QTest::newRow("beyond 2^40") << 1234567890123456.5 << 1 << false << "1234567890123456.5";
    }

    // Fixed notation to up to three decimals is Qt's own to the digit, over values of every size and sign.
    void fixedNotationIsQts()
    {
        // A fixed start makes each run test the same values, so a failure can be repeated. It must
        // not be zero, because the shifts and XORs below would then give zero forever.
        quint64 state = 88172645463325252ull;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        // Both zeros, two subnormals, halves, and values at 2^40 and just inside it on the
        // negative side.
        QList<double> values{0.0, -0.0, 1e-310, -1e-310, 0.5, -0.5, 1099511627776.0, -1099511627775.99};
        for (int k = -4000; k <= 4000; ++k)
            values << k / 8000.0 << std::nextafter(k / 8000.0, 1.0) << double(float(k * 0.01));
        for (int i = 0; i < 20000; ++i) {
            const quint64 bits = next();
            // Shifting by 11 leaves 53 bits, which a double holds exactly. The exponent runs from
            // -100 to -11, so the values stay below 2^42 and fall on both sides of 2^40.
            values << std::ldexp(double(bits >> 11), int(bits % 90) - 100);
            // any bits at all, the large ones left to Qt
            double v;
            // Copying the bytes reads the same bits as a double, which a pointer cast may not do
            // in C++. The result can be NaN, infinite or hundreds of digits long; one in ten is
            // kept.
            std::memcpy(&v, &bits, sizeof v);
            if (i % 10 == 0)
                values << v;
        }
        // as_const keeps the loop from detaching the list, which would copy its values.
        for (double v : std::as_const(values)) {
            for (int decimals = 0; decimals <= 3; ++decimals) {
                // QString::number writes a dot in every locale, so the separator is exchanged
                // before comparing.
                const QString qt = QString::number(v, 'f', decimals).replace('.', TextHelper::numDecimalSeparator());
                QCOMPARE(TextHelper::numToStr(v, decimals, false), qt);
                QString line = QStringLiteral("x");
                // The number must be added behind the text already there, so the line starts with
                // an "x" that has to survive.
                TextHelper::appendNumber(line, v, decimals);
                QCOMPARE(line, QStringLiteral("x") + qt);
            }
        }
    }
    void numToStr()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, trimZeros);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::numToStr(value, decimals, trimZeros),
                 expected.replace('.', TextHelper::numDecimalSeparator()));
    }

    void pad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("padText");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zeros") << "7" << "0" << 3 << "007";
        // The width is a minimum: a longer text is not cut.
        QTest::newRow("already wide") << "1234" << "0" << 3 << "1234";
        // The pad text is put in once per missing character and not cut to the width: "5" lacks
        // two, so "ab" comes twice and the result is five characters long.
        QTest::newRow("pad text per missing char") << "5" << "ab" << 3 << "abab5";
        QTest::newRow("empty pad text") << "5" << "" << 3 << "5";
        QTest::newRow("exact width") << "12" << "0" << 2 << "12";
    }
    void pad()
    {
        QFETCH(QString, text);
        QFETCH(QString, padText);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(TextHelper::pad(text, padText, width), expected);
    }

    void zeroPad()
    {
        // Numbers and texts have their own overloads with the same padding.
        QCOMPARE(TextHelper::zeroPad(7, 3), QString("007"));
        QCOMPARE(TextHelper::zeroPad("1234", 3), QString("1234"));
        QCOMPARE(TextHelper::zeroPad(12, 2), QString("12"));
    }

    void rectFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("written form") << "10;20;300;200" << QRect(10, 20, 300, 200);
        // Exactly four parts make a rectangle; fewer or more give a default QRect.
        QTest::newRow("three parts") << "1;2;3" << QRect();
        QTest::newRow("five parts") << "1;2;3;4;5" << QRect();
        QTest::newRow("empty") << "" << QRect();
        // Empty parts are dropped before counting, so this is a list of four.
        QTest::newRow("empty part skipped") << "1;;2;3;4" << QRect(1, 2, 3, 4);
        // A part that is no number reads as 0 and does not reject the whole text.
        QTest::newRow("not a number reads 0") << "1;x;3;4" << QRect(1, 0, 3, 4);
        // The empty part behind the last separator is dropped too, which leaves three.
        QTest::newRow("too short") << "1;2;3;" << QRect();
        QTest::newRow("negative") << "-5;-6;7;8" << QRect(-5, -6, 7, 8);
    }
    void rectFromString()
    {
        QFETCH(QString, text);
        QFETCH(QRect, expected);
        QCOMPARE(TextHelper::QRectFromString(text), expected);
    }

    void rectToString()
    {
        // The third and fourth numbers are width and height, not the right and bottom edges.
        QCOMPARE(TextHelper::QRectToString(QRect(10, 20, 300, 200)), QString("10;20;300;200"));
        // The round trip covers negative corners and a rectangle without any size, which must not
        // be confused with a failed reading.
        for (const QRect& r : { QRect(-5, 0, 1, 1), QRect(1, 2, 30000, 40000), QRect(-100, -100, 0, 0) })
            QCOMPARE(TextHelper::QRectFromString(TextHelper::QRectToString(r)), r);
    }

    void pointsFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QPoint>>("expected");
        QTest::newRow("written form") << "1,2;3,4;" << QList<QPoint> { { 1, 2 }, { 3, 4 } };
        // A part with a wrong number of coordinates is left out, and reading goes on with the next
        // one.
        QTest::newRow("three coordinates dropped") << "1,2,3;4,5" << QList<QPoint> { { 4, 5 } };
        QTest::newRow("too short") << "1," << QList<QPoint> {};
        QTest::newRow("short part ignored") << "1,;12,13" << QList<QPoint> { { 12, 13 } };
        QTest::newRow("empty") << "" << QList<QPoint> {};
    }
    void pointsFromString()
    {
        QFETCH(QString, text);
        QFETCH(QList<QPoint>, expected);
        QCOMPARE(TextHelper::QListPointsFromString(text), expected);
    }

    void pointsToString()
    {
        const QList<QPoint> points { { 1, 2 }, { -30, 40 }, { 0, 0 } };
        // Each point ends with a semicolon, the last one included, and the reader accepts that
        // trailing one.
        QCOMPARE(TextHelper::QListPointsToString(points), QString("1,2;-30,40;0,0;"));
        QCOMPARE(TextHelper::QListPointsFromString(TextHelper::QListPointsToString(points)), points);
        QCOMPARE(TextHelper::QListPointsToString({}), QString());
    }

    void textValueMaps()
    {
        const auto map = TextHelper::ParseTextValueMap(" a = 1 ; b = 2 ;c; d=x=y ", ";", "=");
        // The text is trimmed as a whole, which takes the space before "a", but the keys keep
        // their inner spaces. "c" has no equals sign and "d=x=y" has two, so both are dropped. The
        // space sorts before the letter, which puts " b " first.
        QCOMPARE(map.keys(), QStringList({ " b ", "a " }));
        // Values, unlike keys, are trimmed.
        QCOMPARE(map.value("a ").toString(), QString("1"));
        QCOMPARE(map.value(" b ").toString(), QString("2"));
        QCOMPARE(map.value("a ").typeId(), QMetaType::QString);
        // When a key comes twice, the later value replaces the earlier one.
        QCOMPARE(TextHelper::ParseTextValueMap("k=1;k=2", ";", "=").value("k").toString(), QString("2"));
        QVERIFY(TextHelper::ParseTextValueMap("   ", ";", "=").isEmpty());

        const QMap<QString, QVariant> values { { "b", 2 }, { "a", 1 } };
        // QMap keeps its keys sorted, so "a" is written first although "b" was put in first.
        QCOMPARE(TextHelper::StringifyTextValueMap(values, ";", "="), QString("a=1;b=2;"));
        QCOMPARE(TextHelper::StringifyTextValueMap({}, ";", "="), QString());
        const auto back = TextHelper::ParseTextValueMap(TextHelper::StringifyTextValueMap(values, ";", "="), ";", "=");
        // The round trip keeps the text but not the type: the int 1 comes back as a string, hence
        // the comparison as text.
        QCOMPARE(back.value("a").toString(), QString("1"));
        QCOMPARE(back.value("b").toString(), QString("2"));
    }

    void printLikeTable()
    {
        // Rows are in key order and their values line up: "a:" gets three spaces so that its value
        // stands below or above that of "bbb: ". Lines are parted by CR LF, with none after the
        // last.
        QCOMPARE(TextHelper::printLikeTable({ { "bbb", "2" }, { "a", "1" } }, ":"), QString("a:   1\r\nbbb: 2"));
        QCOMPARE(TextHelper::printLikeTable({}, ":"), QString());
        // A separator that already ends in a space gets no further one.
        QCOMPARE(TextHelper::printLikeTable({ { "k", "v" } }, " = "), QString("k = v"));
    }

    void jsonAndBool()
    {
        const QJsonObject o { { "b", 1 }, { "a", "х" } };
        // QJsonObject sorts its keys, so "a" comes first, and the Cyrillic letter is written as
        // itself and not as an escape.
        QCOMPARE(TextHelper::toJsonString(o, QJsonDocument::Compact), QString("{\"a\":\"х\",\"b\":1}"));
        QCOMPARE(TextHelper::toJsonString(o, QJsonDocument::Indented),
                 QString("{\n    \"a\": \"х\",\n    \"b\": 1\n}\n"));
        QCOMPARE(boolify(true), QString("1"));
        QCOMPARE(boolify(false), QString("0"));
    }

    void enumTextValues()
    {
        // The names come in declaration order: Light with the value 3 stands before Dark with 0.
        QCOMPARE(TextHelper::EnumTextValues<Palette::Shade>(), QStringList({ "Light", "Dark", "HighContrast" }));
    }

    void fileNameParts()
    {
        QCOMPARE(TextHelper::FileName("/x/archive.tar.gz"), QString("archive.tar.gz"));
        // The extension is what follows the last dot, "gz" and not "tar.gz".
        QCOMPARE(TextHelper::FileExtension("/x/archive.tar.gz"), QString("gz"));
        // The dot belongs to the folder's name, so the file has no extension.
        QCOMPARE(TextHelper::FileExtension("/x.d/README"), QString());
    }
};

QTEST_GUILESS_MAIN(TestTextHelper)
#include "tst_texthelper.moc"
