/*
 * Checks the form of the change log built into the program as a Qt resource. The setup slot loads
 * it once and keeps the decoded text in m_text; the test slot then splits that text into version
 * blocks at blank lines. Within a block one line index runs from the heading through the Russian
 * and the English section, so both must come in that order with nothing between or after them.
 */
#include <QFile>
#include <QRegularExpression>
#include <QVersionNumber>
#include <QtTest>

// The shipped change log is read by a strict little parser of its own here, so that an edit that
// breaks the block, section or item form fails before the About page shows a half-empty log.
class TestChangeLogText : public QObject
{
    Q_OBJECT

private:
    QString m_text;

    // On success index moves from the opening tag to the line after the closing one, so the next
    // call can go on from there. With "<ru-RU>", one item and "</ru-RU>" at 1 to 3, index goes
    // from 1 to 4. Error is written only on failure and not reset, so check it after each call.
    // Without a closing tag the rest of the block is returned as items.
    static QStringList sectionItems(const QStringList& lines, int& index, const QString& code, QString& error)
    {
        QStringList items;
        if (index >= lines.size() || lines.at(index) != "<" + code + ">") {
            error = "missing <" + code + ">";
            return items;
        }
        for (++index; index < lines.size() && lines.at(index) != "</" + code + ">"; ++index)
            items << lines.at(index);
        if (index >= lines.size())
            error = "missing </" + code + ">";
        ++index;
        return items;
    }

private slots:
    void initTestCase()
    {
        QFile file(":/Sigmora-ChangeLog.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        m_text = QString::fromUtf8(bytes);
        // Malformed UTF-8 decodes to replacement characters, which encode to other bytes, so the
        // round trip exposes it.
        QCOMPARE(m_text.toUtf8(), bytes);
        QVERIFY(!m_text.contains('\r'));
        // Must be checked on the raw text: trimmed() in the next test would hide a missing final
        // line end or extra blank lines.
        QVERIFY(m_text.endsWith(">\n"));
    }

    void blocksSectionsAndItems()
    {
        static const QRegularExpression versionLine(R"(^(\d+\.\d+\.\d+) \((\d{4}-\d{2}-\d{2})\)$)");
        // Group 1 is the platform tag with its brackets and trailing space, "[iOS] " in "- [iOS]
        // Faster start". The text may not start with "[", so an unlisted platform fails instead of
        // passing as text.
        static const QRegularExpression itemLine(R"(^[+-] (\[(macOS|Windows|Android|iOS|Linux)\] )?[^ <\[].*[^ ]$)");
        // One extra blank line leaves a block that starts with an empty line, which then fails as
        // a heading.
        const QStringList blocks = m_text.trimmed().split("\n\n");
        QVERIFY(blocks.size() >= 3);

        QVersionNumber previousVersion;
        QDate previousDate;
        for (const QString& block : blocks) {
            const QStringList lines = block.split('\n');
            const auto head = versionLine.match(lines.first());
            QVERIFY2(head.hasMatch(), qPrintable(lines.first()));
            const QVersionNumber version = QVersionNumber::fromString(head.captured(1));
            const QDate date = QDate::fromString(head.captured(2), "yyyy-MM-dd");
            // The pattern accepts 2024-02-30; only the calendar check rejects it.
            QVERIFY2(date.isValid(), qPrintable(lines.first()));
            // The first block has nothing above it. After that versions must strictly fall,
            // compared by number, so 1.10.0 belongs above 1.9.0, while two releases may share a
            // date.
            if (!previousVersion.isNull()) {
                QVERIFY2(version < previousVersion, qPrintable(lines.first() + " is not older than the block above"));
                QVERIFY(date <= previousDate);
            }
            previousVersion = version;
            previousDate = date;

            int index = 1;
            QString error;
            const QStringList russian = sectionItems(lines, index, "ru-RU", error);
            QVERIFY2(error.isEmpty(), qPrintable(lines.first() + ": " + error));
            const QStringList english = sectionItems(lines, index, "en-EN", error);
            QVERIFY2(error.isEmpty(), qPrintable(lines.first() + ": " + error));
            // Any line left after the English section fails here.
            QCOMPARE(index, lines.size());

            // The two sections translate each other item by item: same count, markers and platform tags.
            QCOMPARE(russian.size(), english.size());
            QVERIFY(!russian.isEmpty());
            for (int i = 0; i < russian.size(); ++i) {
                QVERIFY2(itemLine.match(russian.at(i)).hasMatch(), qPrintable(russian.at(i)));
                QVERIFY2(itemLine.match(english.at(i)).hasMatch(), qPrintable(english.at(i)));
                QCOMPARE(russian.at(i).left(1), english.at(i).left(1));
                QCOMPARE(itemLine.match(russian.at(i)).captured(1), itemLine.match(english.at(i)).captured(1));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestChangeLogText)
#include "tst_changelogtext.moc"
