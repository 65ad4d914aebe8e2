/*
 * Writes rows with CSVWriter and checks the bytes that reach the disk. The layout test reads them
 * through od, an independent program, while others use QFile, once with the writer still open.
 * Failing conditions are set up on purpose: a file size limit and a path that cannot exist. Each
 * test has its own file name in the shared temporary folder, so their order does not matter.
 */
#include "dormant/csvwriter.h"

#include "dormanttestutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

class TestCSVWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The characters of the file as od prints them, one per entry ("\n" for a line feed).
    static QStringList characters(const QString& path)
    {
        // Splitting at white space separates the characters, but it also means that a space in the
        // file would not show up.
        return QString::fromLatin1(dormanttest::run(QStringLiteral("od"), {QStringLiteral("-An"), QStringLiteral("-c"), path}))
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }

    static QStringList chars(const char* text)
    {
        QStringList list;
        // od prints a line feed as a backslash and an n, so the expected text is turned into the
        // same two-character entry.
        for (const char* c = text; *c; ++c)
            list << (*c == '\n' ? QStringLiteral("\\n") : QString(QLatin1Char(*c)));
        return list;
    }

private slots:
    void rowsAsOdSeesThem()
    {
        // The folders in between do not exist yet; the writer has to create them.
        const QString file = m_dir.filePath("rows/deeper/values.csv");
        {
            CSVWriter writer(file);
            writer.write(QList<int>{1, 2, 3});
            // An empty list still ends its line, giving a blank row.
            writer.write(QList<int>{});
            writer.write(2.5f, 2, true);
            // The flag decides on the line end: false leaves the row open, so -7 follows on the
            // same line until writeLineEnd().
            writer.write(2.5f, 2, false);
            writer.write(-7, false);
            writer.writeLineEnd();
            writer.writeInts(3, 7, 8, 9);
            writer.writeInts(0);
            // The last argument is the number of decimals, so 0.125 is written as 0.1.
            writer.write(std::vector<float>{0.125f, -1.0f}, 1);
            writer.write(QList<float>{1.0f / 3}, 3);
            writer.write(std::vector<int>{10});
            // Text goes out as it is, with no separator or line end added.
            writer.write(QStringLiteral("free;text"));
        }
        QCOMPARE(characters(file), chars("1;2;3;\n\n2.50;\n2.50;-7;\n7;8;9;\n\n0.1;-1.0;\n0.333;\n10;\nfree;text"));
    }

    // Every call is on disk when it returns, before the writer closes.
    void writtenThrough()
    {
        const QString file = m_dir.filePath("through.csv");
        CSVWriter writer(file, true);
        writer.write(5, true);
        QFile reader(file);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QCOMPARE(reader.readAll(), QByteArray("5;\n"));
    }

    void appendsOrStartsAfresh()
    {
        const QString file = m_dir.filePath("append.csv");
        { CSVWriter(file, true).write(QList<int>{1}); }
        { CSVWriter(file, false).write(QList<int>{2}); }
        // False keeps the existing rows and true clears them first.
        QCOMPARE(characters(file), chars("1;\n2;\n"));
        { CSVWriter(file, true).write(QList<int>{3}); }
        QCOMPARE(characters(file), chars("3;\n"));
    }

    // Here the process may write no file past 512 bytes, as on a full disk: the rows that fit stay whole.
    void fullDiskLeavesWholeRows()
    {
        const QString file = m_dir.filePath("full.csv");
        CSVWriter writer(file, true);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^CSV file cannot be written:"));
        {
            // The limit holds only inside this scope, so reading the file back is not affected.
            sigmoratest::FileSizeLimit full(512);
            for (int row = 0; row < 10; ++row)
                writer.write(std::vector<int>(33, 100 + row));
        }
        QFile reader(file);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        const QByteArray bytes = reader.readAll();
        // A row is 33 numbers of three digits with a separator, 132 bytes, plus a line feed: 133.
        // Three rows take 399 bytes; a fourth would reach 532, past 512, and must leave no part
        // behind.
        QCOMPARE(bytes.size(), 3 * 133);
        QVERIFY(bytes.endsWith("102;\n"));
    }

    void unwritableFileWritesNothing()
    {
        const QString blocker = m_dir.filePath("blocker");
        // A plain file stands where a folder is needed, so opening anything below it fails
        // whatever the user's rights.
        QFile(blocker).open(QIODevice::WriteOnly);
        // Has to be announced before the writer is built, as the warning comes while it opens the
        // file.
        QTest::ignoreMessage(QtWarningMsg, "CSV file cannot be opened: \"Not a directory\"");
        CSVWriter writer(blocker + "/inside.csv");
        writer.write(QList<int>{1});
        QVERIFY(!QFile::exists(blocker + "/inside.csv"));
    }
};

QTEST_GUILESS_MAIN(TestCSVWriter)
#include "tst_csvwriter.moc"
