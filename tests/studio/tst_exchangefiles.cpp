/*
 * Tests the exchange folder's HTTP command by sending real requests to a server running in this
 * same process and then looking at the disk. Short requests go through ask(), which starts curl,
 * while uploads that must pause, overlap or break off go through a Python client steered line by
 * line with step(). One model and one server serve the whole run; init() empties the folders and
 * resets the size limit between tests. As the server shares the process, heldBelow() can watch its
 * half-written files through /proc. Refusals are proved by comparing snapshots taken before and
 * after.
 */
#include "serverfixture.h"
#include "skips.h"
#include "studiotestmain.h"
#include "testfolders.h"

#include "studio/exchangefiles.h"
#include "studio/htwsserver.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/studiocommands.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Query = QList<QPair<QString, QString>>;

// `ok` is the "result" value of the reply. It stays false as well when no JSON object came back.
struct Answer
{
    bool ok = false;
    QJsonObject json;
};

// Every path below a folder with a digest of each file, links shown as links: what "untouched" means.
QStringList snapshot(const QString& folder)
{
    // Folders are listed by path alone, files with their digest, links with their target. System
    // is in the filter because Qt otherwise leaves out links whose target does not exist.
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString line = QDir(folder).relativeFilePath(info.filePath());
        // Asked before isFile(), which follows links and would record the target's content instead
        // of the link. The iterator does not enter linked folders either, so files outside are not
        // pulled in.
        if (info.isSymLink()) {
            line += " -> " + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                line += " " + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        }
        lines << line;
    }
    // The iterator promises no order, so the lines are sorted to make two snapshots comparable.
    lines.sort();
    return lines;
}

// A missing file and an empty one both give an empty array, so use QFileInfo::exists() where the
// difference matters.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the missing parent folders first, so tests can name deep paths right away.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The order of a listing does not matter to the tests, so names are compared as a set. Repeated
// names would fall together.
QSet<QString> setOf(const QJsonValue& value)
{
    QSet<QString> set;
    for (const QJsonValue& item : value.toArray())
        set.insert(item.toString());
    return set;
}

// The files this process holds open below a folder and the bytes written into them so far, whether or
// not they have a name there yet: what of an upload has come while it is still coming.
struct Held
{
    int files = 0;
    qint64 bytes = 0;
};

// Each entry in /proc/self/fd is a link to an open file. The ones whose target lies below the
// folder are counted and their present sizes added up.
Held heldBelow(const QString& folder)
{
    // The kernel shows resolved paths, so the folder is resolved too, and the closing slash keeps
    // "files2" from matching "files". The folder must exist: the canonical path of a missing one
    // is empty, which would leave "/" as the prefix.
    const QByteArray root = QFileInfo(folder).canonicalFilePath().toLocal8Bit() + '/';
    Held held;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = fds.filePath(fd).toLocal8Bit();
        char target[4096];
        // readlink() writes no closing zero byte, so the returned size has to be used.
        const ssize_t size = ::readlink(link.constData(), target, sizeof target);
        struct stat info {};
        // Sockets and pipes read as something other than a path and fail the prefix test. A
        // descriptor that was closed since the listing fails readlink() or stat() and is skipped.
        // stat() follows the link to the open file itself, so it works for a file without a name.
        if (size <= 0 || !QByteArray(target, size).startsWith(root) || ::stat(link.constData(), &info) != 0)
            continue;
        ++held.files;
        held.bytes += info.st_size;
    }
    return held;
}

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace

using serverfixture::Talk;

// The exchange folder driven as another program drives it: curl against the studio's server on
// loopback, the folder then looked at on disk.
class TestExchangeFiles : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;
    HTWSServer* server = nullptr;
    ExistingFiles* command = nullptr;
    // The base of a pair: the HTTP requests here go to this number plus 1000.
    int port = 0;
    // Ends in a slash; it is the folder the server shows under /files/.
    QString files;
    QString outside;

    // One request: the query as pairs (a null value sends the key alone) and an optional body.
    Answer ask(const Query& query, const QByteArray& body = QByteArray())
    {
        QStringList parts;
        // Null and empty differ here: QString() sends "writeFile" alone, "" sends "createFolder=".
        // Values are percent-encoded, so "../up" travels as "..%2Fup" and curl does not tidy the
        // path away.
        for (const auto& [key, value] : query)
            parts << (value.isNull() ? QString::fromLatin1(QUrl::toPercentEncoding(key))
                                     : QUrl::toPercentEncoding(key) + "=" + QUrl::toPercentEncoding(value));
        const QString url = QStringLiteral("http://127.0.0.1:%1/existingfiles?%2").arg(port + 1000).arg(parts.join('&'));
        QStringList arguments{"-s", "--max-time", "20"};
        // With a body curl sends a POST and reads the bytes from its standard input, unchanged. An
        // empty body means a plain GET, so an upload of zero bytes cannot be tested through ask().
        if (!body.isEmpty())
            arguments << "--data-binary" << "@-" << "-H" << "Content-Type: application/octet-stream";
        arguments << url;
        const serverfixture::Run run = serverfixture::run(serverfixture::curl(), arguments, body);
        Answer answer;
        answer.json = QJsonDocument::fromJson(run.out).object();
        answer.ok = answer.json.value("result").toBool();
        return answer;
    }
    QByteArray fetch(const QString& relative)
    {
        // With -f curl exits with an error on an HTTP failure, and the marker text then keeps a
        // refused file apart from an empty one.
        const serverfixture::Run run = serverfixture::run(
            serverfixture::curl(),
            {"-s", "-f", "--max-time", "10", QStringLiteral("http://127.0.0.1:%1/files/%2").arg(port + 1000).arg(relative)});
        return run.exitCode == 0 ? run.out : QByteArray("(not served)");
    }

    bool startUploads(Talk& talk)
    {
        return talk.start({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/rawclient.py"), "upload",
                           QString::number(port + 1000)});
    }
    // One line out, one JSON answer back. Waiting for the answer keeps the client and the test in
    // step.
    QJsonObject step(Talk& talk, const QByteArray& line)
    {
        talk.say(line);
        return talk.next(60000);
    }

private slots:
    // Runs once. The skips come before anything is built, so cleanupTestCase() may find no server.
    // The commands are handed over before the server starts.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("curl").isEmpty())
            SIGMORA_SKIP_MISSING("curl is not installed (make deps installs it)");
        if (!QFileInfo::exists("/proc/self/fd"))
            SIGMORA_SKIP_HERE("this system shows no process's open files in /proc");
        model = new SigmoraModel();
        model->load(false);
        files = model->httpFolder() + "files/";
        outside = model->appFolder() + "outside/";
        port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        server = new HTWSServer(port + 1000, port, model->httpFolder(), "test", this);
        command = ExchangeFiles::createCommand(this);
        server->commands = {command};
        server->updateCommandReference();
        QVERIFY(server->start());
    }

    // Only removes the exchange folder and does not make it again, so every test begins without
    // one. The sentinel outside is there to show damage beyond the folder, and the limit is reset
    // because all tests share the model's settings.
    void init()
    {
        QDir(files).removeRecursively();
        QDir(outside).removeRecursively();
        put(outside + "sentinel.txt", "keep me");
        model->sets()->resetServerFileLimitMB();
    }

    void cleanupTestCase()
    {
        if (server)
            server->stop();
    }

    void foldersAreMadeAndCleanedWithTheirRealResult()
    {
        QVERIFY(!QFileInfo::exists(files));
        // An empty name means the exchange folder itself.
        QVERIFY(ask({{"createFolder", ""}}).ok);
        QVERIFY(QFileInfo(files).isDir());
        QVERIFY(ask({{"createFolder", "a/b/c"}}).ok);
        QVERIFY(QFileInfo(files + "a/b/c").isDir());
        // Again: it is there, which is what was asked.
        QVERIFY(ask({{"createFolder", "a/b/c"}}).ok);
        // A file in the way: the folder cannot be made, and the answer says so.
        put(files + "plain", "x");
        QVERIFY(!ask({{"createFolder", "plain/sub"}}).ok);
        QVERIFY(QFileInfo(files + "plain").isFile());

        // Cleaning removes the named folder with all it holds, here "c" inside "a/b", but leaves
        // its parent.
        QVERIFY(ask({{"cleanFolder", "a/b"}}).ok);
        QVERIFY(!QFileInfo::exists(files + "a/b"));
        QVERIFY(QFileInfo(files + "a").isDir());
        // A file is not a folder to clean.
        QVERIFY(!ask({{"cleanFolder", "plain"}}).ok);
        QVERIFY(QFileInfo(files + "plain").isFile());
        // Nothing there is already clean.
        QVERIFY(ask({{"cleanFolder", "never/made"}}).ok);

        // The whole exchange folder goes, and a write makes it again.
        QVERIFY(ask({{"cleanFolder", ""}}).ok);
        QVERIFY(!QFileInfo::exists(files));
        // Only the exchange folder is removed, not the folder it lies in.
        QVERIFY(QFileInfo(model->httpFolder()).isDir());
        QVERIFY(ask({{"writeFile", QString()}, {"filename", "again.txt"}, {"filebody", "YWdhaW4="}}).ok);
        QCOMPARE(readAll(files + "again.txt"), QByteArray("again"));
    }

    void filesAreWrittenFromBase64OrTheBodyAndServed()
    {
        // Two folder levels that do not exist yet.
        const QByteArray text = "Hello, lab!\n";
        // The value of "writeFile" plays no part: "yes", "1" and the bare key are all accepted in
        // this file.
        QVERIFY(ask({{"writeFile", "yes"}, {"filename", "x/y/hello.txt"}, {"filebody", text.toBase64()}}).ok);
        QCOMPARE(readAll(files + "x/y/hello.txt"), text);
        QCOMPARE(fetch("x/y/hello.txt"), text);

        // Any bytes in the body, written unchanged, replacing what was there.
        QByteArray binary(70000, '\0');
        QRandomGenerator random(11);
        for (char& c : binary)
            c = char(random.bounded(256));
        QVERIFY(ask({{"writeFile", QString()}, {"filename", "x/y/hello.txt"}}, binary).ok);
        QCOMPARE(readAll(files + "x/y/hello.txt"), binary);
        // Far shorter than the 70000 bytes before it, so a file that was overwritten but not cut
        // off would show its old tail.
        QVERIFY(ask({{"writeFile", QString()}, {"filename", "x/y/hello.txt"}}, "short").ok);
        QCOMPARE(readAll(files + "x/y/hello.txt"), QByteArray("short"));
        QCOMPARE(fetch("x/y/hello.txt"), QByteArray("short"));

        // A name that is a folder cannot be written.
        QVERIFY(!ask({{"writeFile", QString()}, {"filename", "x/y"}, {"filebody", "aGk="}}).ok);
        QVERIFY(QFileInfo(files + "x/y").isDir());
        // Text that is not base64 writes nothing, rather than something else.
        QVERIFY(!ask({{"writeFile", QString()}, {"filename", "x/bad.txt"}, {"filebody", "not*base64!"}}).ok);
        QVERIFY(!QFileInfo::exists(files + "x/bad.txt"));

        // Without a body or "filebody" it is no write: the listing answers.
        const Answer listing = ask({{"writeFile", "1"}, {"filename", "x/none.txt"}});
        QVERIFY(listing.ok);
        QVERIFY(listing.json.contains("files"));
        QVERIFY(!QFileInfo::exists(files + "x/none.txt"));

        // Removing: a file goes; a missing file and a folder answer false.
        QVERIFY(ask({{"removeFile", "x/y/hello.txt"}}).ok);
        QVERIFY(!QFileInfo::exists(files + "x/y/hello.txt"));
        QVERIFY(!ask({{"removeFile", "x/y/hello.txt"}}).ok);
        QVERIFY(!ask({{"removeFile", "x/y"}}).ok);
        QVERIFY(QFileInfo(files + "x/y").isDir());
    }

    void sizeIsCheckedBeforeWriting()
    {
        // The limit counts in units of 1024 * 1024 bytes and includes its end: 1048576 bytes are
        // written, 1048577 are refused.
        model->sets()->setServerFileLimitMB(1);
        const QByteArray justRight(1024 * 1024, 'a');
        const QByteArray tooBig(1024 * 1024 + 1, 'b');
        QVERIFY(ask({{"writeFile", QString()}, {"filename", "fits.bin"}}, justRight).ok);
        QCOMPARE(QFileInfo(files + "fits.bin").size(), qint64(justRight.size()));
        QVERIFY(!ask({{"writeFile", QString()}, {"filename", "big.bin"}}, tooBig).ok);
        QVERIFY(!QFileInfo::exists(files + "big.bin"));
        // The same limit on the decoded size of "filebody", and a refused write keeps the old file.
        QVERIFY(!ask({{"writeFile", QString()}, {"filename", "fits.bin"}, {"filebody", tooBig.toBase64()}}).ok);
        QCOMPARE(QFileInfo(files + "fits.bin").size(), qint64(justRight.size()));
    }

    // A body that does not come whole with its head goes to disk as it comes, beside the file it replaces,
    // and takes its place once whole; two at once keep to their own files, and each is answered as a body
    // that came whole is, its connection ending with the reply.
    void largeBodiesGoToDiskAsTheyCome()
    {
        Talk up;
        QVERIFY(startUploads(up));
        put(files + "big/a.bin", "old");
        step(up, "open a /existingfiles?writeFile&filename=big/a.bin&less 12000000 length");
        step(up, "open b /existingfiles?writeFile&filename=big/b.bin&less 12000000 chunked");
        step(up, "send a 6000000");
        step(up, "send b 6000000");
        // Each upload has sent 6000000 of its 12000000 bytes. The test waits for 10000000 on disk
        // in all, less than what was sent, since some may still be in buffers. A server that kept
        // bodies in memory would not get there.
        QTRY_VERIFY_WITH_TIMEOUT(heldBelow(files).bytes >= 2 * 5000000, 20000);
        // One open file per upload. Until they are whole, the old a.bin can still be read and
        // b.bin has no name in the folder.
        QCOMPARE(heldBelow(files).files, 2);
        QCOMPARE(readAll(files + "big/a.bin"), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(files + "big/b.bin"));

        // A small request sent in one piece, while both uploads are still open, supplies the reply
        // that the streamed ones are measured against.
        const QJsonObject whole = step(up, "whole /existingfiles?writeFile&filename=small.bin&less 1000");
        QCOMPARE(whole.value("status").toInt(), 200);
        for (const char* name : {"a", "b"}) {
            const QJsonObject reply = step(up, QByteArray("finish ") + name);
            QCOMPARE(reply.value("status").toInt(), 200);
            QCOMPARE(reply.value("body").toString(), QString("{\"result\":true}"));
            QCOMPARE(reply.value("line").toString(), whole.value("line").toString());
            QStringList names = whole.value("names").toVariant().toStringList();
            // The streamed reply carries the same headers in the same order, with just
            // "Connection" added in front of "Content-Type".
            names.insert(names.indexOf("Content-Type"), "Connection");
            QCOMPARE(reply.value("names").toVariant().toStringList(), names);
            QVERIFY(reply.value("eof").toBool());
            // The client reports the digest of what it sent, so mixing up the two uploads would be
            // noticed.
            QCOMPARE(sha1(readAll(files + "big/" + name + ".bin")), reply.value("sha1").toString().toLatin1());
        }
        QCOMPARE(sha1(readAll(files + "small.bin")), whole.value("sha1").toString().toLatin1());
        QCOMPARE(heldBelow(files).files, 0);
        up.finish();
    }

    // An upload that breaks off, may not go where it asks, passes the limit or lacks the token keeps
    // nothing, and the file it would have replaced stays.
    void uploadsThatFailLeaveTheFolderAsItWas()
    {
        Talk up;
        QVERIFY(startUploads(up));
        put(files + "big/keep.bin", "old");
        // Covers the parent of the exchange folder, so a file that landed one level up would be
        // seen as well.
        const QStringList before = snapshot(model->httpFolder());

        step(up, "open c /existingfiles?writeFile&filename=big/keep.bin 8000000 length");
        step(up, "send c 3000000");
        // Makes sure the upload has reached the disk before it is cut off; otherwise there might
        // be nothing to tidy up.
        QTRY_VERIFY_WITH_TIMEOUT(heldBelow(files).bytes >= 2000000, 20000);
        step(up, "close c");
        // The server learns of the closed connection a little later, so the check is repeated for
        // up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(heldBelow(files).files, 0, 10000);
        QCOMPARE(snapshot(model->httpFolder()), before);

        step(up, "open d /existingfiles?writeFile&filename=../evil.bin 4000000 length");
        QJsonObject reply = step(up, "finish d");
        QCOMPARE(reply.value("status").toInt(), 200);
        // Compared with a JSON false, not through toBool(), so that a reply without "result" does
        // not pass.
        QCOMPARE(QJsonDocument::fromJson(reply.value("body").toString().toUtf8()).object().value("result"), QJsonValue(false));

        model->sets()->setServerFileLimitMB(1);
        // A chunked body announces no length, so the limit can only be noticed while the bytes
        // arrive: 3000000 against 1048576.
        step(up, "open e /existingfiles?writeFile&filename=big/keep.bin 3000000 chunked");
        QCOMPARE(step(up, "finish e").value("status").toInt(), 413);
        // Put back before the next case, so that the 401 below cannot be mixed up with a refusal
        // for size.
        model->sets()->resetServerFileLimitMB();

        server->access().setAccessToken("secret");
        // The client connects over loopback. Answering false makes it count as a remote one, which
        // needs the token it does not send.
        server->access().setLocalPeerTest([](const QHostAddress&) { return false; });
        step(up, "open f /existingfiles?writeFile&filename=big/keep.bin 3000000 length");
        reply = step(up, "finish f");
        // The token stays set, but with the test function taken away loopback requests pass
        // without it again, as the later tests need.
        server->access().setLocalPeerTest({});
        QCOMPARE(reply.value("status").toInt(), 401);

        QTRY_COMPARE_WITH_TIMEOUT(heldBelow(files).files, 0, 10000);
        QCOMPARE(snapshot(model->httpFolder()), before);
        up.finish();
    }

    // A listing holds files and folders with paths relative to the listed folder. Hidden files,
    // and whatever lies below a hidden folder, are left out.
    void listing()
    {
        put(files + "top.PNG", "p");
        put(files + "readme", "r");
        put(files + "shots/a.jpg", "j");
        put(files + "shots/b.JPG", "j");
        put(files + "shots/c.jpeg", "j");
        put(files + "shots/deep/d.png", "p");
        put(files + ".hidden/e.png", "h");
        put(files + "shots/.f.png", "h");

        const Answer all = ask({});
        QVERIFY(all.ok);
        QCOMPARE(setOf(all.json.value("files")),
                 (QSet<QString>{"top.PNG", "readme", "shots", "shots/a.jpg", "shots/b.JPG", "shots/c.jpeg",
                                "shots/deep", "shots/deep/d.png"}));
        QCOMPARE(setOf(ask({{"nonrecursive", QString()}}).json.value("files")),
                 (QSet<QString>{"top.PNG", "readme", "shots"}));
        // Extensions are matched without regard to letter case but as a whole, so "jpg" finds
        // b.JPG and not c.jpeg. Folders drop out, having no such extension.
        QCOMPARE(setOf(ask({{"ext", "PNG;jpg"}}).json.value("files")),
                 (QSet<QString>{"top.PNG", "shots/a.jpg", "shots/b.JPG", "shots/deep/d.png"}));
        // An empty "ext" is still a filter: it keeps the names without an extension, which takes
        // in the folders.
        QCOMPARE(setOf(ask({{"ext", ""}}).json.value("files")), (QSet<QString>{"readme", "shots", "shots/deep"}));
        // Inside a sub-folder the paths are relative to it.
        QCOMPARE(setOf(ask({{"folder", "shots"}, {"nonrecursive", QString()}}).json.value("files")),
                 (QSet<QString>{"a.jpg", "b.JPG", "c.jpeg", "deep"}));
        // A folder that is not there lists nothing.
        const Answer missing = ask({{"folder", "nowhere"}});
        QVERIFY(missing.ok);
        QCOMPARE(missing.json.value("files").toArray().size(), 0);
    }

    // Each row is one request that must fail and change nothing. Qt Test calls this before init(),
    // so rows may use the paths set in initTestCase() but must not expect any files; the links
    // they name are made in the test itself.
    void pathsThatLeadOutAreRefused_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QByteArray>("body");
        using Q = Query;
        // A null string, so "writeFile" is sent as a bare key.
        const QString n;
        QTest::newRow("create above") << Q{{"createFolder", "../up"}} << QByteArray();
        QTest::newRow("create through a parent") << Q{{"createFolder", "a/../../up"}} << QByteArray();
        // Two dots are refused wherever they stand, even in a name that would stay inside.
        QTest::newRow("two dots inside a name") << Q{{"createFolder", "a..b"}} << QByteArray();
        QTest::newRow("clean above") << Q{{"cleanFolder", ".."}} << QByteArray();
        QTest::newRow("clean absolute") << Q{{"cleanFolder", outside}} << QByteArray();
        QTest::newRow("write above") << Q{{"writeFile", n}, {"filename", "../evil.txt"}, {"filebody", "aGk="}} << QByteArray();
        QTest::newRow("write absolute") << Q{{"writeFile", n}, {"filename", outside + "evil.txt"}, {"filebody", "aGk="}}
                                        << QByteArray();
        // On Linux this would be an ordinary file name, but a drive path is refused on every
        // system.
        QTest::newRow("write a drive path") << Q{{"writeFile", n}, {"filename", "C:\\evil.txt"}, {"filebody", "aGk="}}
                                            << QByteArray();
        QTest::newRow("write body above") << Q{{"writeFile", n}, {"filename", "../evil.txt"}} << QByteArray("hi");
        QTest::newRow("remove above") << Q{{"removeFile", "../outside/sentinel.txt"}} << QByteArray();
        QTest::newRow("list above") << Q{{"folder", ".."}} << QByteArray();
        // Backslashes count as separators, so this form is caught like the one with slashes.
        QTest::newRow("list above, backslashes") << Q{{"folder", "..\\.."}} << QByteArray();
        // All path arguments are checked, even one the command would not use: "fine" must not be
        // made either.
        QTest::newRow("an unused path argument") << Q{{"createFolder", "fine"}, {"folder", "../x"}} << QByteArray();
        // The folder name is acceptable; it is the body without a "writeFile" that gets the
        // request refused.
        QTest::newRow("body with a folder only") << Q{{"createFolder", "fine"}} << QByteArray("hi");
        QTest::newRow("write through a link out") << Q{{"writeFile", n}, {"filename", "out/evil.txt"}, {"filebody", "aGk="}}
                                                  << QByteArray();
        QTest::newRow("body through a link out") << Q{{"writeFile", n}, {"filename", "out/evil.txt"}} << QByteArray("hi");
        QTest::newRow("write onto a link out") << Q{{"writeFile", n}, {"filename", "sentinel"}, {"filebody", "aGk="}}
                                               << QByteArray();
        // The link's target does not exist, so a check that looks only at existing targets would
        // miss it and the write would create a file outside.
        QTest::newRow("write a dangling link") << Q{{"writeFile", n}, {"filename", "dangling"}, {"filebody", "aGk="}}
                                               << QByteArray();
        QTest::newRow("create through a link out") << Q{{"createFolder", "out/made"}} << QByteArray();
        QTest::newRow("clean a link out") << Q{{"cleanFolder", "out"}} << QByteArray();
        QTest::newRow("remove through a link out") << Q{{"removeFile", "out/sentinel.txt"}} << QByteArray();
        QTest::newRow("list through a link out") << Q{{"folder", "out"}} << QByteArray();
    }

    void pathsThatLeadOutAreRefused()
    {
        QFETCH(Query, query);
        QFETCH(QByteArray, body);
        // Makes "a" a real folder, so that "a/../../up" really leads out and does not fail just
        // for a missing folder.
        QDir().mkpath(files + "a");
        QVERIFY(QFile::link(outside, files + "out"));
        QVERIFY(QFile::link(outside + "sentinel.txt", files + "sentinel"));
        QVERIFY(QFile::link(outside + "created-by-link.txt", files + "dangling"));
        // Taken after the links are made, so they belong to the expected state and a removed or
        // replaced link is noticed.
        const QStringList inside = snapshot(files);
        // The folder above catches names such as "../evil.txt"; the outside folder catches what
        // would go through a link.
        const QStringList beside = snapshot(outside) + snapshot(model->httpFolder());

        const Answer answer = ask(query, body);
        QVERIFY(!answer.ok);
        // A request that fell through to the listing would carry "files", so their absence shows
        // it was stopped before that.
        QVERIFY(!answer.json.contains("files"));
        QCOMPARE(snapshot(files), inside);
        QCOMPARE(snapshot(outside) + snapshot(model->httpFolder()), beside);
        QCOMPARE(readAll(outside + "sentinel.txt"), QByteArray("keep me"));
    }

    // Links as such are not forbidden; what counts is where they lead. A write through "alias"
    // lands in "real", inside the exchange folder.
    void linksThatStayInsideAreFollowed()
    {
        QDir().mkpath(files + "real");
        QVERIFY(QFile::link(files + "real", files + "alias"));
        QVERIFY(ask({{"writeFile", QString()}, {"filename", "alias/note.txt"}, {"filebody", "aGk="}}).ok);
        QCOMPARE(readAll(files + "real/note.txt"), QByteArray("hi"));
    }
};

SIGMORA_STUDIO_TEST_MAIN(TestExchangeFiles)

#include "tst_exchangefiles.moc"
