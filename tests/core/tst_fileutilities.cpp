/*
 * Checks the FileUtilities functions for paths, listings, copying, removal, sizes, file suffixes
 * and base64, mostly against real files in a QTemporaryDir of the test's own. Qt Test runs the
 * private slots; a slot whose name ends in _data fills a table, and the slot of the same name
 * without that ending runs once per row. The link tests share Canaries, which puts files outside
 * the tree being worked on and later tells whether they changed. Tests that alter the current
 * directory or HOME put the old value back before they check results, because a failing check
 * returns at once. The test for the root folder does its work in a forked child, which reports
 * back through its exit status.
 */
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "skips.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// Makes a file together with its missing parent folders, and truncates one that is already there.
// A failed QVERIFY2 marks the running test as failed but returns only from this helper, so the
// caller carries on.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    // Opening a file for writing does not create its folders, so they have to come first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// Gives an empty array both for an empty file and for one that cannot be opened, so callers
// compare with content that is not empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files outside the tree under test, with links to them from inside it; none of them may change.
struct Canaries
{
    QString file, folder, folderFile;

    // The root should be an absolute path: the paths built here also become link targets, and a
    // relative target would be resolved from the folder holding the link.
    explicit Canaries(const QString& root)
        : file(root + "/outside/canary.txt"), folder(root + "/outside/dir"), folderFile(root + "/outside/dir/inner.txt")
    {
        writeFile(file, "canary");
        writeFile(folderFile, "inner");
        // Set after the content is written, as the file is read-only from here on. The unusual
        // mode lets intact() notice a permission change that went through a link, even when the
        // content survived.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    }
    // Makes the given folder if needed and puts two links in it, one to the outside file and one
    // to the outside folder.
    void plantLinks(const QString& folder) const
    {
        QDir().mkpath(folder);
        QVERIFY(QFile::link(file, folder + "/to-file"));
        // The parameter hides the member of the same name, so this-> is needed to link to the
        // outside folder and not to the folder being filled.
        QVERIFY(QFile::link(this->folder, folder + "/to-folder"));
    }
    // True only if both contents and the permissions of the outside file are as the constructor
    // left them.
    bool intact() const
    {
        // QFile::permissions also reports flags for the user running the test. The mask drops
        // those, leaving the owner, group and other bits that can be compared with a fixed value.
        const QFile::Permissions mode = QFile::permissions(file)
            & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
               | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        return readFile(file) == "canary" && readFile(folderFile) == "inner"
            && mode == (QFile::ReadOwner | QFile::ReadGroup);
    }
};
}

class TestFileUtilities : public QObject
{
    Q_OBJECT
private slots:
    void folderSlash_data()
    {
        // Backslashes count as slashes, and pairs of slashes are halved in one pass instead of
        // runs being collapsed. Three slashes are one pair and one left over, giving two; four are
        // two pairs, also giving two.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows") << "C:\\data\\\\x" << "C:/data/x/";
        QTest::newRow("already slashed") << "a/b/" << "a/b/";
        // Adding a slash here would turn an empty path into the root folder.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("absolute") << "/home/lab" << "/home/lab/";
        QTest::newRow("three slashes") << "a///b" << "a//b/";
        QTest::newRow("four slashes") << "a////b" << "a//b/";
        QTest::newRow("trailing backslash") << "a\\" << "a/";
    }
    void folderSlash()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(FileUtilities::FolderSlash(path), expected);
    }

    void createIfNotExists()
    {
        QTemporaryDir tmp;
        const QString nested = tmp.path() + "/a/b/c";
        QVERIFY(FileUtilities::createIfNotExists(nested));
        QVERIFY(QFileInfo(nested).isDir());
        QVERIFY(FileUtilities::createIfNotExists(nested + "/")); // already there
        writeFile(tmp.path() + "/file");
        // A regular file stands where a parent folder would be needed, so the folder cannot be
        // made.
        QVERIFY(!FileUtilities::createIfNotExists(tmp.path() + "/file/sub"));
    }

    // A folder that cannot be made says why, in the system's words: to the caller, or to the console.
    void aFolderThatCannotBeMadeSaysWhy()
    {
        QTemporaryDir tmp;
        writeFile(tmp.path() + "/file");
        // A path below a regular file fails with ENOTDIR whatever rights the user has, so the
        // expected reason does not depend on who runs the test.
        const QString below = tmp.path() + "/file/sub";
        const QString reason = QString("the folder %1 could not be made: %2").arg(below, QString::fromLocal8Bit(strerror(ENOTDIR)));
        // makeFolder returns the reason on failure and an empty string on success, while
        // createIfNotExists returns a bool and sends the reason to the console.
        QCOMPARE(FileUtilities::makeFolder(below), reason);
        QCOMPARE(FileUtilities::makeFolder(tmp.path() + "/a/b"), QString());
        QVERIFY(QFileInfo(tmp.path() + "/a/b").isDir());

        QStringList console;
        // Each console entry loses its first 13 characters, so that only the text after that
        // prefix is compared.
        const QMetaObject::Connection heard = connect(GlobalConsole::Instance(), &GlobalConsole::newEntry, this,
                                                      [&console](const QString& entry) { console << entry.mid(13); });
        QVERIFY(!FileUtilities::createIfNotExists(below));
        QVERIFY(FileUtilities::createIfNotExists(tmp.path() + "/a/c"));
        // The lambda refers to the local list, and the console object outlives it, so the
        // connection must not last beyond this method.
        disconnect(heard);
        // The entry is the same reason with its first letter in capitals. Comparing the whole list
        // also shows that the successful call wrote nothing.
        QCOMPARE(console, QStringList{"T" + reason.mid(1)});
    }

    void filesOfType()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        writeFile(root + "/rec.edf");
        writeFile(root + "/Alpha.EDF");
        writeFile(root + "/notes.txt");
        writeFile(root + "/b.txt");
        writeFile(root + "/sub/x.txt");
        writeFile(root + "/sub/deeper/y.txt");
        writeFile(root + "/A/z.txt");
        // A hidden file and a visible file in a hidden folder: neither may turn up in the listings
        // below, not even when no type is given.
        writeFile(root + "/.hidden.txt");
        writeFile(root + "/.secret/w.txt");

        const QStringList edf { root + "/Alpha.EDF", root + "/rec.edf" };
        // The type may be written bare, with a dot or as a wildcard, in either case, and matches
        // suffixes in either case. The third argument turns on subfolders, the fourth gives full
        // paths instead of paths relative to the root.
        for (const char* type : { "EDF", "*.edf", ".edf", "edf" })
            QCOMPARE(FileUtilities::getFilesOfType(root, type, false, true), edf);

        // Own matches first, then each subfolder by name ignoring case, depth first.
        QCOMPARE(FileUtilities::getFilesOfType(root, "txt", true, false),
                 QStringList({ "b.txt", "notes.txt", "A/z.txt", "sub/x.txt", "sub/deeper/y.txt" }));
        // The slash already at the end of the root must not be doubled in the results.
        QCOMPARE(FileUtilities::getFilesOfType(root + "/", "txt", true, true).last(), root + "/sub/deeper/y.txt");
        // Several types give one list sorted by name, not one group per type: b.txt and notes.txt
        // come between the two EDF files.
        QCOMPARE(FileUtilities::getFilesOfTypes(root, { "edf", "txt" }, false, false),
                 QStringList({ "Alpha.EDF", "b.txt", "notes.txt", "rec.edf" }));

        // No type lists every entry, folders included, but never "." and "..".
        QCOMPARE(FileUtilities::getFilesOfType(root, "", false, false),
                 QStringList({ "A", "Alpha.EDF", "b.txt", "notes.txt", "rec.edf", "sub" }));
        // An empty list of types also lists everything. The folder "deeper" appears as an entry of
        // its parent, and its own content follows after all of the parent's entries.
        QCOMPARE(FileUtilities::getFilesOfTypes(root + "/sub", {}, true, false),
                 QStringList({ "deeper", "x.txt", "deeper/y.txt" }));

        QVERIFY(FileUtilities::getFilesOfType(root + "/missing", "txt", true, true).isEmpty());
    }

    void linkedFoldersAreNotEntered()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        writeFile(root + "/a/c/f.txt");
        QVERIFY(QFile::link(root, root + "/a/c/loop"));
        QCOMPARE(FileUtilities::getFilesOfType(root, "txt", true, false), QStringList({ "a/c/f.txt" }));
        // The link is still listed as a subfolder; it just is not descended into.
        QCOMPARE(FileUtilities::GetSubfolders(root, false, true), QStringList({ "a/", "a/c/", "a/c/loop/" }));
    }

    void subfolders()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QDir().mkpath(root + "/b");
        QDir().mkpath(root + "/a/c");
        QDir().mkpath(root + "/.git/objects");
        writeFile(root + "/file.txt");

        // The second argument chooses full paths, the third goes below the first level. Each name
        // ends in a slash, a folder comes before its own subfolders, and hidden folders such as
        // .git are left out along with their content.
        QCOMPARE(FileUtilities::GetSubfolders(root, false, true), QStringList({ "a/", "a/c/", "b/" }));
        QCOMPARE(FileUtilities::GetSubfolders(root, false, false), QStringList({ "a/", "b/" }));
        QCOMPARE(FileUtilities::GetSubfolders(root, true, true),
                 QStringList({ root + "/a/", root + "/a/c/", root + "/b/" }));
        QVERIFY(FileUtilities::GetSubfolders(root + "/missing", true, true).isEmpty());
    }

    void copyFolderStructure()
    {
        QTemporaryDir tmp;
        const QString src = tmp.path() + "/src";
        const QString dst = tmp.path() + "/dst";
        writeFile(src + "/card.exml", "card");
        writeFile(src + "/video/cam.mp4", "video");
        QDir().mkpath(src + "/empty/inner");
        // The same name exists at the destination with other content, which shows that copying
        // fills gaps and does not overwrite.
        writeFile(dst + "/card.exml", "kept");

        FileUtilities::CopyFolderStructure(src, dst, true);
        QCOMPARE(readFile(dst + "/card.exml"), QByteArray("kept"));
        QCOMPARE(readFile(dst + "/video/cam.mp4"), QByteArray("video"));
        // Folders without any files in them are copied too.
        QVERIFY(QFileInfo(dst + "/empty/inner").isDir());

        const QString bare = tmp.path() + "/bare";
        // With false only the folders are recreated. The backslash at the end of the source has to
        // be taken as a separator, not as part of the folder's name.
        FileUtilities::CopyFolderStructure(src + "\\", bare, false);
        QCOMPARE(FileUtilities::GetSubfolders(bare, false, true),
                 QStringList({ "empty/", "empty/inner/", "video/" }));
        // Both source files have a dot in their names and none of the folders do, so an entry with
        // a dot would be a copied file. The listing uses relative paths, so a dot in the temporary
        // folder's own path cannot count.
        QVERIFY(FileUtilities::getFilesOfType(bare, "", true, false).filter(".").isEmpty());

        const QString fromNothing = tmp.path() + "/fromNothing";
        // A missing source still leaves the destination folder made, with nothing in it.
        FileUtilities::CopyFolderStructure(tmp.path() + "/missing", fromNothing, true);
        QVERIFY(QFileInfo(fromNothing).isDir());
        QVERIFY(QDir(fromNothing).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void nameParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("withSuffix");
        QTest::addColumn<QString>("withoutSuffix");
        QTest::addColumn<QString>("type");
        // Only the part after the last dot is the type, so "archive.tar.gz" splits into
        // "archive.tar" and "gz".
        QTest::newRow("double suffix") << "/x/archive.tar.gz" << "archive.tar.gz" << "archive.tar" << "gz";
        QTest::newRow("no suffix") << "/x.d/README" << "README" << "README" << "";
        // Nothing follows the dot, so there is no type to cut off and the dot stays in both forms
        // of the name.
        QTest::newRow("trailing dot") << "notes." << "notes." << "notes." << "";
        QTest::newRow("windows-style name") << "rec 01.EDF" << "rec 01.EDF" << "rec 01" << "EDF";
    }
    void nameParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, withSuffix);
        QFETCH(QString, withoutSuffix);
        QFETCH(QString, type);
        QCOMPARE(FileUtilities::filename(path, true), withSuffix);
        QCOMPARE(FileUtilities::filename(path, false), withoutSuffix);
        QCOMPARE(FileUtilities::filetype(path), type);
    }

    void replaceFileSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        // The folder is called csv as well; only the end of the file name may change.
        QTest::newRow("csv to txt") << "/data/csv/file.csv" << "txt" << "/data/csv/file.txt";
        // Without a suffix to replace the result is an empty string, not the path with the new
        // suffix added. A dot in a folder's name, as in the last row, does not count as one.
        QTest::newRow("no suffix") << "/data/file" << "txt" << "";
        QTest::newRow("last suffix only") << "rec.edf.bak" << "ard" << "rec.edf.ard";
        QTest::newRow("dot in folder") << "/a.b/file" << "txt" << "";
    }
    void replaceFileSuffix()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(FileUtilities::replaceFileSuffix(path, suffix), expected);
    }

    // A name accepted in a save dialog gets the extension of the filter it was chosen with, unless it ends in one
    // that the dialog's filters name: a dot inside a name is no extension.
    void withFilterSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected");
        const QString sheets = "Spreadsheet (*.xlsx);;CSV (*.csv)";
        // With no filter selected the first one decides; the next row shows that a selected filter
        // takes precedence.
        QTest::newRow("first filter") << "/d/108-RR" << sheets << "" << "/d/108-RR.xlsx";
        QTest::newRow("chosen filter") << "/d/108-RR" << sheets << "CSV (*.csv)" << "/d/108-RR.csv";
        // The text after the last dot is "00-RR-ALL", which no filter names, so it is part of the
        // name and .xlsx is added after it.
        QTest::newRow("date-time name") << "/d/2024.05.01-10.00.00-RR-ALL" << "Spreadsheet (*.xlsx)" << ""
                                        << "/d/2024.05.01-10.00.00-RR-ALL.xlsx";
        QTest::newRow("date-time only") << "/d/2024.05.01-10.00.00" << "*.pdf" << "" << "/d/2024.05.01-10.00.00.pdf";
        QTest::newRow("has it") << "/d/rec.xlsx" << sheets << "" << "/d/rec.xlsx";
        QTest::newRow("has it in capitals") << "/d/rec.XLSX" << sheets << "" << "/d/rec.XLSX";
        QTest::newRow("has another") << "/d/rec.csv" << sheets << "" << "/d/rec.csv";
        // The name already ends in an extension of some filter in the list, so it is kept even
        // though the CSV filter was the one selected.
        QTest::newRow("another filter's") << "/d/rec.xlsx" << sheets << "CSV (*.csv)" << "/d/rec.xlsx";
        QTest::newRow("initial and dot") << "/d/Smith J.R" << sheets << "" << "/d/Smith J.R.xlsx";
        QTest::newRow("version") << "/d/run.v2" << sheets << "" << "/d/run.v2.xlsx";
        QTest::newRow("decimal") << "/d/ECG 12.5mm" << "*.pdf" << "" << "/d/ECG 12.5mm.pdf";
        QTest::newRow("not offered") << "/d/pack.7z" << "Zip-archive (*.zip)" << "" << "/d/pack.7z.zip";
        QTest::newRow("dotted folder") << "/d/x.edf/report" << "XLSX (*.xlsx)" << "" << "/d/x.edf/report.xlsx";
        // The dot already typed is used for the extension; otherwise the name would end in
        // "..pdf".
        QTest::newRow("trailing dot") << "/d/out." << "*.pdf" << "" << "/d/out.pdf";
        QTest::newRow("first of patterns") << "/d/pic" << "Images (*.png *.jpg)" << "" << "/d/pic.png";
        // The wildcards here name no particular extension, so there is nothing to add.
        QTest::newRow("any file") << "/d/any" << "All files (*)" << "" << "/d/any";
        QTest::newRow("any suffix") << "/d/any" << "*.*" << "" << "/d/any";
        QTest::newRow("no filter") << "/d/any" << "" << "" << "/d/any";
        // An empty path has to stay empty, or a cancelled dialog would come back as a file called
        // ".xlsx".
        QTest::newRow("cancelled") << "" << sheets << "" << "";
    }
    void withFilterSuffix()
    {
        QFETCH(QString, path);
        QFETCH(QString, filter);
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        QCOMPARE(FileUtilities::withFilterSuffix(path, filter, selected), expected);
    }

    void acceptableFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("colon") << "a:b" << false;
        QTest::newRow("bar") << "a|b" << true;
        QTest::newRow("plain") << "Subject 1 (rest)" << true;
        QTest::newRow("cyrillic") << "Иванов" << true;
        // Only forbidden characters are looked for, so an empty name passes and callers that need
        // a name have to check for that themselves.
        QTest::newRow("empty") << "" << true;
        // One row per refused character, each placed between two letters, for example "a?b".
        for (const char* c : { "/", "\\", "*", "?", "<", ">", "\"" })
            QTest::addRow("refuses %s", c) << QString("a%1b").arg(c) << false;
    }
    void acceptableFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(FileUtilities::acceptableFileName(name), accepted);
    }

    void filesizeNice_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << 2 << "0 B";
        QTest::newRow("1023") << qint64(1023) << 2 << "1023 B";
        // A size moves to the next unit only when it is more than 1024 of the current one. 1024
        // therefore stays in bytes, while 1025 / 1024 is about 1.001 and prints as 1.00 KB. The
        // same holds at 1 MiB, which is exactly 1024.00 KB.
        QTest::newRow("1024 stays bytes") << qint64(1024) << 2 << "1024 B";
        QTest::newRow("1025") << qint64(1025) << 2 << "1.00 KB";
        QTest::newRow("1536") << qint64(1536) << 2 << "1.50 KB";
        // 1536 / 1024 is 1.5, which without decimals is rounded to 2. Sizes in bytes never show
        // decimals, whatever number is asked for.
        QTest::newRow("1536 no decimals") << qint64(1536) << 0 << "2 KB";
        QTest::newRow("1 MiB stays KB") << qint64(1048576) << 2 << "1024.00 KB";
        QTest::newRow("1 MiB + 1") << qint64(1048577) << 2 << "1.00 MB";
        // The first factor is a qint64 so that the whole product is computed in 64 bits; 3 GiB
        // does not fit in a 32-bit int.
        QTest::newRow("3 GiB") << qint64(3) * 1024 * 1024 * 1024 + 1 << 1 << "3.0 GB";
        QTest::newRow("5 TiB") << qint64(5) * 1024 * 1024 * 1024 * 1024 << 2 << "5.00 TB";
        // TB is the largest unit, so the number simply grows beyond 1024.
        QTest::newRow("past TB") << qint64(2048) * 1024 * 1024 * 1024 * 1024 << 0 << "2048 TB";
    }
    void filesizeNice()
    {
        QFETCH(qint64, size);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(FileUtilities::filesizeNice(size, decimals), expected);
    }

    void sizesOnDisk()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path();
        writeFile(root + "/a.bin", QByteArray(1536, 'a'));
        writeFile(root + "/sub/b.bin", QByteArray(100, 'b'));
        writeFile(root + "/sub/deeper/c.bin", QByteArray(10, 'c'));
        // The hidden files have sizes that would stand out in the sums below: dirsize leaves them
        // out and counts 1536 + 100 + 10 = 1646 bytes.
        writeFile(root + "/.hidden", QByteArray(5000, 'h'));
        writeFile(root + "/hiddenonly/.h", QByteArray(7, 'h'));

        QCOMPARE(FileUtilities::filesize(root + "/a.bin"), qint64(1536));
        QCOMPARE(FileUtilities::filesize(root + "/missing"), qint64(0));
        QCOMPARE(FileUtilities::filesizeNice(root + "/a.bin"), QString("1.50 KB"));
        // For a missing file the text form is empty, not "0 B", though filesize gives 0 for it.
        // That keeps a missing file apart from an empty one.
        QCOMPARE(FileUtilities::filesizeNice(root + "/missing"), QString());
        QCOMPARE(FileUtilities::dirsize(root), qint64(1536 + 100 + 10));
        QCOMPARE(FileUtilities::dirsize(root + "/hiddenonly"), qint64(0));
        QCOMPARE(FileUtilities::dirsize(root + "/missing"), qint64(0));
    }

    void base64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("hi") << "Hi" << "SGk=";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("utf-8") << "ёж" << "0ZHQtg==";
        // This row's encoding contains both "+" and "/", the two symbols of the standard alphabet
        // that also need escaping in the percent-encoded form.
        QTest::newRow("plus and slash") << "~~~ÿþ" << "fn5+w7/Dvg==";
    }
    void base64()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(FileUtilities::base64_encode(text), encoded);
        // The text and byte overloads have to agree: text is encoded as its UTF-8 bytes, and
        // decoding into a string reads them as UTF-8 again.
        QCOMPARE(FileUtilities::base64_encode(text.toUtf8()), encoded);
        QCOMPARE(FileUtilities::base64_decode(encoded), text);
        QCOMPARE(FileUtilities::base64_decode(encoded.toLatin1()), text.toUtf8());
        QCOMPARE(FileUtilities::base64_decode_as_bytes(encoded), text.toUtf8());
        QString percent = encoded;
        // The escapes consist of a percent sign, digits and letters, so no replacement touches
        // what an earlier one put in.
        percent.replace("+", "%2B").replace("=", "%3D").replace("/", "%2F");
        QCOMPARE(FileUtilities::base64_decodeFromPercentEncoding(percent), text);
        QCOMPARE(FileUtilities::base64_decodeFromPercentEncoding(percent.toUtf8()), text);
    }

    void base64Leniency()
    {
        QCOMPARE(FileUtilities::base64_decodeFromPercentEncoding(QString("SGk%3D")), QString("Hi"));
        // Characters outside the base64 alphabet, here a line break, an exclamation mark and a
        // space, are skipped, and the padding at the end may be missing.
        QCOMPARE(FileUtilities::base64_decode_as_bytes("SG\nk="), QByteArray("Hi"));
        QCOMPARE(FileUtilities::base64_decode_as_bytes("S!G k"), QByteArray("Hi"));
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end. 0xfe and 0xff never occur in UTF-8, so this passes only if the bytes are not
        // converted to text on the way.
        const QByteArray binary("\x00\x01\xfe\xff", 4);
        QCOMPARE(FileUtilities::base64_decode_as_bytes(FileUtilities::base64_encode(binary)), binary);
    }

    void removeFile()
    {
        QTemporaryDir tmp;
        QVERIFY(!FileUtilities::removeFile(tmp.path() + "/missing"));

        const QString locked = tmp.path() + "/locked.edf";
        writeFile(locked);
        // A file its owner may not write to still has to be removable.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner));
        QVERIFY(FileUtilities::removeFile(locked));
        QVERIFY(!QFileInfo::exists(locked));

        const QString folder = tmp.path() + "/folder";
        QDir().mkpath(folder);
        // A folder is refused even when it is empty.
        QVERIFY(!FileUtilities::removeFile(folder));
        QVERIFY(QFileInfo(folder).isDir());
        // The execute bit is what allows a folder to be entered, so a refused call must leave the
        // folder's permissions usable as well.
        QVERIFY(QFileInfo(folder).isExecutable());
    }

    void clearFolder()
    {
        QTemporaryDir tmp;
        const QString missing = tmp.path() + "/missing";
        // A missing folder is reported as a failure and is not created by the attempt.
        QVERIFY(!FileUtilities::clearFolder(missing, false));
        QVERIFY(!QFileInfo::exists(missing));

        const QString work = tmp.path() + "/work";
        writeFile(work + "/fw.bin");
        writeFile(work + "/sub/.hidden");
        // With false the folder itself stays and its content goes, hidden files and subfolders
        // included; with true the folder goes as well.
        QVERIFY(FileUtilities::clearFolder(work, false));
        QVERIFY(QFileInfo(work).isDir());
        QVERIFY(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

        QVERIFY(FileUtilities::clearFolder(work + "/", true));
        QVERIFY(!QFileInfo::exists(work));
        writeFile(tmp.path() + "/plain.txt");
        QVERIFY(!FileUtilities::clearFolder(tmp.path() + "/plain.txt", true));
        QVERIFY(QFileInfo::exists(tmp.path() + "/plain.txt"));
    }

    void clearFolderRefusesCurrentDirectory()
    {
        QTemporaryDir tmp;
        writeFile(tmp.path() + "/keep.txt");
        const QString previous = QDir::currentPath();
        // An empty path can easily be resolved to the current directory, so the test moves into
        // its own temporary folder first: a wrong result would then wipe only that.
        QVERIFY(QDir::setCurrent(tmp.path()));
        const bool cleared = FileUtilities::clearFolder("", false) || FileUtilities::clearFolder(" ", true);
        // Put back before the checks, since a failing one would leave the process in a folder that
        // QTemporaryDir is about to delete.
        QDir::setCurrent(previous);
        QVERIFY(!cleared);
        QVERIFY(QFileInfo::exists(tmp.path() + "/keep.txt"));
    }

    // Links inside a cleared folder go; what they point to stays. A link given as the folder is
    // itself what is removed.
    void clearFolderNeverFollowsLinks()
    {
        QTemporaryDir tmp;
        const Canaries canaries(tmp.path());
        const QString work = tmp.path() + "/work";
        writeFile(work + "/fw.bin");
        canaries.plantLinks(work);
        canaries.plantLinks(work + "/sub");
        QVERIFY(FileUtilities::clearFolder(work, false));
        // QDir::System is needed for broken links to be counted; without it a leftover one would
        // go unnoticed and the folder would pass as empty.
        QVERIFY(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QVERIFY(canaries.intact());

        // A slash at the end makes the system resolve a link to its target, so both spellings are
        // tried: the link has to go and the target has to stay in either case.
        for (const QString& given : {QString("/link"), QString("/link/")}) {
            const QString link = tmp.path() + "/link";
            QVERIFY(QFile::link(canaries.folder, link));
            QVERIFY(FileUtilities::clearFolder(tmp.path() + given, true));
            // exists() looks at a link's target and is false for a broken link too, so isSymLink()
            // is needed to tell that the link itself is gone.
            QVERIFY(!QFileInfo(link).isSymLink() && !QFileInfo::exists(link));
            QVERIFY(canaries.intact());
        }
        const QString kept = tmp.path() + "/kept";
        QVERIFY(QFile::link(canaries.folder, kept));
        // Asked to keep the folder, the call leaves a real folder in place of the link, and the
        // link's target keeps its content.
        QVERIFY(FileUtilities::clearFolder(kept, false));
        QVERIFY(!QFileInfo(kept).isSymLink() && QFileInfo(kept).isDir());
        QVERIFY(canaries.intact());
    }

    // ".." used to be removed through a path that then stopped resolving, and reported false.
    void clearFolderReportsWhatHappened()
    {
        QTemporaryDir tmp;
        writeFile(tmp.path() + "/keep.txt");
        writeFile(tmp.path() + "/a/file.txt");
        QDir().mkpath(tmp.path() + "/a/b");
        const QString previous = QDir::currentPath();
        // From here ".." means a, and clearing a also deletes a/b, the current directory that the
        // relative path starts from. The path therefore has to be resolved before anything is
        // removed.
        QVERIFY(QDir::setCurrent(tmp.path() + "/a/b"));
        const bool cleared = FileUtilities::clearFolder("..", false);
        QDir::setCurrent(previous);
        QVERIFY(cleared);
        QVERIFY(QFileInfo(tmp.path() + "/a").isDir());
        QVERIFY(QDir(tmp.path() + "/a").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        // This file lies one level above the cleared folder and would be lost if ".." were
        // resolved once too often.
        QVERIFY(QFileInfo::exists(tmp.path() + "/keep.txt"));

        // Dotted forms name the folder they resolve to.
        writeFile(tmp.path() + "/c/d/x.txt");
        // The path runs through d but names c, so c goes with all it holds.
        QVERIFY(FileUtilities::clearFolder(tmp.path() + "/c/d/..", true));
        QVERIFY(!QFileInfo::exists(tmp.path() + "/c"));
        QVERIFY(QFileInfo::exists(tmp.path() + "/keep.txt"));
    }

    // The home folder and the folders above it are refused however they are written.
    void clearFolderRefusesHome()
    {
        QTemporaryDir tmp;
        const QString home = tmp.path() + "/top/home";
        writeFile(home + "/notes.txt");
        QDir().mkpath(home + "/sub");
        QVERIFY(QFile::link(home, tmp.path() + "/home-link"));
        const QByteArray previous = qgetenv("HOME");
        qputenv("HOME", home.toUtf8());
        // The forms cover extra slashes, dots, a way through a subfolder and back, the folder
        // above home, and a link that resolves to home.
        const QStringList forms{home, home + "/", home + "/.", home + "//", home + "/sub/..", home + "/./sub/../",
                                tmp.path() + "/top", tmp.path() + "/top/home/../", tmp.path() + "/home-link/."};
        QStringList cleared;
        for (const QString& form : forms) {
            // Wrongly accepted forms are collected instead of checked on the spot, so that HOME is
            // put back first and a failure shows the forms concerned.
            if (FileUtilities::clearFolder(form, false) || FileUtilities::clearFolder(form, true))
                cleared << form;
        }
        qputenv("HOME", previous);
        QCOMPARE(cleared, QStringList());
        QCOMPARE(readFile(home + "/notes.txt"), QByteArray("x"));
        QVERIFY(QFileInfo(home + "/sub").isDir());
    }

    // The root written as "/.", "/./", "/..", "///" or "/tmp/.." is refused. Tried inside a
    // throwaway root (chroot in a child process), so that a failure wipes only that tree.
    void clearFolderRefusesRoot()
    {
        // chroot is reserved for privileged users, so the test is skipped for others.
        if (geteuid() != 0)
            SIGMORA_SKIP_HERE("changing the root folder needs root");
        QTemporaryDir tmp;
        const QString jail = tmp.path();
        writeFile(jail + "/canary.txt", "root");
        // This also creates /tmp inside the new root, which the forms going through /tmp need in
        // order to resolve.
        writeFile(jail + "/tmp/t.txt", "tmp");
        const QStringList forms{"/", "/.", "/./", "/..", "///", "/tmp/..", "/tmp/../tmp/.."};
        // chroot cannot simply be undone, so only a child process changes its root and the test
        // process keeps its own.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // chroot leaves the current directory where it was, outside the new root, hence the
            // chdir. Exit status 2 means the setup failed, 1 that some form was accepted, 0 that
            // all were refused.
            if (chroot(QFile::encodeName(jail).constData()) != 0 || chdir("/") != 0)
                _exit(2);
            int refused = 0;
            for (const QString& form : forms)
                refused += FileUtilities::clearFolder(form, false) ? 0 : 1;
            // _exit skips destructors and exit handlers. A normal return would let the child's
            // copy of QTemporaryDir delete the folder the parent still has to look at, and would
            // run the remaining tests a second time.
            _exit(refused == int(forms.size()) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The exit status has a meaning only if the child ended normally; one killed by a signal
        // fails here.
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2)
            SIGMORA_SKIP_HERE("chroot is not permitted here");
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readFile(jail + "/canary.txt"), QByteArray("root"));
        QCOMPARE(readFile(jail + "/tmp/t.txt"), QByteArray("tmp"));
    }

    void removeFileLeavesLinkTargetsAlone()
    {
        QTemporaryDir tmp;
        const Canaries canaries(tmp.path());
        canaries.plantLinks(tmp.path() + "/in");
        QVERIFY(FileUtilities::removeFile(tmp.path() + "/in/to-file"));
        // A link to a folder is removed like a file, although a real folder is refused.
        QVERIFY(FileUtilities::removeFile(tmp.path() + "/in/to-folder"));
        QVERIFY(QDir(tmp.path() + "/in").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
        QVERIFY(canaries.intact());
        // A dangling link is removed like any other.
        QVERIFY(QFile::link(tmp.path() + "/gone", tmp.path() + "/in/dangling"));
        QVERIFY(FileUtilities::removeFile(tmp.path() + "/in/dangling"));
        // exists() would be false for this link before the removal as well, so only isSymLink()
        // shows that it is gone.
        QVERIFY(!QFileInfo(tmp.path() + "/in/dangling").isSymLink());
    }

    void copyFolderStructureCopiesLinksAsLinks()
    {
        QTemporaryDir tmp;
        const Canaries canaries(tmp.path());
        const QString src = tmp.path() + "/src";
        const QString dst = tmp.path() + "/dst";
        writeFile(src + "/card.exml", "card");
        canaries.plantLinks(src);
        canaries.plantLinks(src + "/video");
        QVERIFY(QFile::link("card.exml", src + "/same-card"));
        // The target is relative to the folder of the link: two levels up from src/video is the
        // temporary folder. The copy in dst/video lies just as deep, so the same text leads to the
        // same file.
        QVERIFY(QFile::link("../../outside/canary.txt", src + "/video/relative-out"));

        FileUtilities::CopyFolderStructure(src, dst, true);
        QCOMPARE(readFile(dst + "/card.exml"), QByteArray("card"));
        for (const char* link : {"/to-file", "/to-folder", "/video/to-file", "/video/to-folder", "/same-card",
                                 "/video/relative-out"})
            QVERIFY2(QFileInfo(dst + link).isSymLink(), link);
        // Links keep pointing where they did; one inside the source points into the copy.
        QCOMPARE(QFileInfo(dst + "/to-file").symLinkTarget(), canaries.file);
        QCOMPARE(QFileInfo(dst + "/video/relative-out").symLinkTarget(), canaries.file);
        // This target is a bare file name, which resolves next to the link, so in the copy it
        // means the copied card.exml.
        QCOMPARE(QFileInfo(dst + "/same-card").symLinkTarget(), dst + "/card.exml");
        // The inner file can be seen through a link, so its presence is acceptable only while
        // to-folder is a link and not a copied folder.
        QVERIFY(!QFileInfo::exists(dst + "/to-folder/inner.txt") || QFileInfo(dst + "/to-folder").isSymLink());
        QVERIFY(canaries.intact());
        // Copying again leaves what is there.
        FileUtilities::CopyFolderStructure(src, dst, true);
        // On the second run the links already exist, and they must neither be replaced by files
        // nor written through to their targets.
        QVERIFY(QFileInfo(dst + "/to-file").isSymLink());
        QVERIFY(canaries.intact());
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFileUtilities)
#include "tst_fileutilities.moc"
