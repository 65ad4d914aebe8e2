/*
 * Checks how firmware archives are unpacked and how their images are flashed to one serial port
 * after another. The archive tests build zip files with zip or Python and open them in a
 * FirmwareArchive of their own. The flashing tests share the one archive that initTestCase() opens
 * and pass its image paths to a VoruReroFlasher. The tool which that starts takes its behaviour
 * per port from one environment variable and logs its arguments to the file named by another. Both
 * variables must therefore be set before run(), and init() resets them for each test.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "devices/devicetimer.h"
#include "receivers/firmwarearchive.h"
#include "receivers/vorureroflasher.h"
#include "skips.h"

namespace {

using F = FirmwareArchive;

// Writes the files (name to content) into the folder and zips them there with Info-ZIP's zip, folders kept.
QString makeArchive(const QString& folder, const QMap<QString, QByteArray>& files, const QString& name = "fw.gnf")
{
    QDir dir(folder);
    QStringList names;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Creates the target folder itself as well as any folder within a name such as
        // "fw/n.ino.bin"; open() creates no folders and would fail without this.
        dir.mkpath(QFileInfo(dir.filePath(it.key())).path());
        QFile file(dir.filePath(it.key()));
        // A short write counts as a failure too. The caller then gets an empty path instead of an
        // archive with a cut image.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return {};
        names << it.key();
    }
    QProcess zip;
    // With the folder as working directory the names passed to zip stay relative, so an entry is
    // called "n.ino.bin" and sits at the archive's top level.
    zip.setWorkingDirectory(folder);
    zip.start("zip", QStringList{"-q", name} + names);
    // waitForFinished() also returns false when zip never started, so that case ends here as well
    // as a timeout and a bad exit code.
    if (!zip.waitForFinished(30000) || zip.exitCode() != 0)
        return {};
    return dir.filePath(name);
}

// Only boot_app0.bin goes without the prefix. The map sorts by file name, so the order written
// here is not the order in which the files are zipped.
QMap<QString, QByteArray> fourImages(const QString& prefix)
{
    return {{prefix + ".ino.bootloader.bin", "boot"},
            {prefix + ".ino.partitions.bin", "part"},
            {"boot_app0.bin", "app0"},
            {prefix + ".ino.bin", "application"}};
}

// images() is a map keyed by image type, so the names come out in the order of the FirmType
// values: bootloader, partitions, boot_app0, application. The expected lists in the tests rely on
// that order, not on the order of the archive's entries.
QStringList imageNames(const FirmwareArchive& archive)
{
    QStringList out;
    for (const QString& path : archive.images())
        out << QFileInfo(path).fileName();
    return out;
}

// Each line of the log is one start of the tool, a JSON array of its arguments. A log that does
// not exist yet gives an empty list, which lets a test poll this function until the first call
// appears.
QList<QStringList> loggedCalls(const QString& log)
{
    QList<QStringList> calls;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList call;
        for (const QJsonValue& value : QJsonDocument::fromJson(line).array())
            call << value.toString();
        calls << call;
    }
    return calls;
}

} // namespace

class TestVoruReroFlasher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void toolArguments();
    void progressLabel_data();
    void progressLabel();
    void archiveFindsTheFourImages_data();
    void archiveFindsTheFourImages();
    void archiveUnpacksOnlyTopLevelImages();
    void hostileArchives_data();
    void hostileArchives();
    void archiveThatDoesNotRead();
    void flashesEveryPortWithTheRetryOnAChipMismatch();
    void failedPortsAreNamed();
    void silentToolIsGivenUpAfterThirtySeconds();

private:
    // Shared by all tests for the whole run, so file and folder names in it carry the test's name
    // or data tag to keep them apart.
    QTemporaryDir m_dir;
    QString m_log;
    // Opened once and not reopened by any test. The unpacked files live only as long as this
    // object, so the paths from images() must not be used beyond it.
    FirmwareArchive m_archive;
};

void TestVoruReroFlasher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // makeArchive() depends on zip, so this is settled before the first archive is made.
    if (QStandardPaths::findExecutable("zip").isEmpty())
        SIGMORA_SKIP_MISSING("zip is not installed (tools/deps.sh)");
    const QString tool = VoruReroFlasher::defaultToolPath();
    QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
    const QString archive = makeArchive(m_dir.filePath("images"), fourImages("node"));
    QVERIFY(m_archive.open(archive));
    QVERIFY(m_archive.isValid());
}

void TestVoruReroFlasher::init()
{
    // A log path of its own for each test function keeps the call counts of one test out of the
    // next. Data rows of the same function would share the file.
    m_log = m_dir.filePath(QString("calls-%1.jsonl").arg(QTest::currentTestFunction()));
    qputenv("ESPTOOL_STANDIN_LOG", m_log.toLocal8Bit());
    // Without this the plan of one test would still steer the tool in the following ones.
    qunsetenv("ESPTOOL_STANDIN_PLAN");
}

void TestVoruReroFlasher::cleanup()
{
    // Runs even when a test has returned early on a failed check, so the stepped timer cannot stay
    // installed for later tests.
    SteppedDeviceTimer::install(false);
}

// Covers both argument forms. With false the commands are dashed and the flash settings stay at
// "keep"; with true the commands have underscores and mode, frequency and size are given outright.
// The blanks in the port and file names show that each one stays a single argument, neither split
// nor quoted.
void TestVoruReroFlasher::toolArguments()
{
    const QMap<F::FirmType, QString> images = {{F::Application, "/t/a b.ino.bin"},
                                               {F::Bootloader, "/t/a b.ino.bootloader.bin"},
                                               {F::BootApp, "/t/boot_app0.bin"},
                                               {F::Partitions, "/t/a b.ino.partitions.bin"}};
    // Each offset must go with the image of its type: the map above starts with the application,
    // yet its path has to follow 0x10000 at the end. Both forms share this tail.
    const QStringList tail = {"0x0",    "/t/a b.ino.bootloader.bin", "0x8000",  "/t/a b.ino.partitions.bin",
                              "0xe000", "/t/boot_app0.bin",          "0x10000", "/t/a b.ino.bin"};
    QCOMPARE(VoruReroFlasher::toolArguments("/dev/tty USB0", images, false),
             QStringList({"--chip", "esp32s3", "--port", "/dev/tty USB0", "--baud", "921600", "--before",
                          "default-reset", "--after", "hard-reset", "write-flash", "-z", "--flash-mode", "keep",
                          "--flash_freq", "keep", "--flash_size", "keep"})
                 + tail);
    QCOMPARE(VoruReroFlasher::toolArguments("/dev/tty USB0", images, true),
             QStringList({"--chip", "esp32s3", "--port", "/dev/tty USB0", "--baud", "921600", "--before",
                          "default_reset", "--after", "hard_reset", "write_flash", "-z", "--flash_mode", "dio",
                          "--flash_freq", "80m", "--flash_size", "4MB"})
                 + tail);
}

// Rows for the two styles of progress line. The old one keeps its "(5 %)" directly behind the
// count, as in "1/3(5 %)"; the new one has its "12.3%" put in parentheses after a blank, as in
// "1/3 (12.3%)".
void TestVoruReroFlasher::progressLabel_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("start") << 1 << 3 << "" << "1/3";
    QTest::newRow("old style") << 1 << 3 << "Writing at 0x10000... (5 %)" << "1/3(5 %)";
    // The blanks in front and the line ending behind must not keep the line from being recognised.
    QTest::newRow("old style, blanks") << 2 << 3 << "  Writing at 0x10000... (42 %)\r\n" << "2/3(42 %)";
    // At 100 % the percentage is dropped and the plain count remains, in the new style as well.
    QTest::newRow("old style done") << 1 << 2 << "Writing at 0x8000... (100 %)" << "1/2";
    QTest::newRow("new style") << 1 << 3 << "Writing at 0x10000 [==>   ] 12.3% 2048/16384 bytes" << "1/3 (12.3%)";
    QTest::newRow("new style done") << 1 << 2 << "Writing at 0x10000 [======] 100.0% 16384/16384 bytes" << "1/2";
    // A percentage alone is not enough: the text has to begin with "Writing at", in exactly that
    // case, as the last row shows.
    QTest::newRow("not writing") << 2 << 2 << "Wrote 16384 bytes (5 %)" << "2/2";
    QTest::newRow("writing, no percentage") << 1 << 1 << "Writing at 0x10000..." << "1/1";
    QTest::newRow("lower case") << 1 << 1 << "writing at 0x10000... (5 %)" << "1/1";
}

void TestVoruReroFlasher::progressLabel()
{
    QFETCH(int, k);
    QFETCH(int, total);
    QFETCH(QString, text);
    QFETCH(QString, label);
    QCOMPARE(VoruReroFlasher::progressLabel(k, total, text), label);
}

void TestVoruReroFlasher::archiveFindsTheFourImages_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("found");
    const QStringList four = {"n.ino.bootloader.bin", "n.ino.partitions.bin", "boot_app0.bin", "n.ino.bin"};
    QTest::newRow("common prefix") << four << true << four;
    // The prefixes need not agree and may be missing altogether, as in "ino.partitions.bin" and
    // ".ino.bin". Files that fit no image type are passed over.
    QTest::newRow("other prefixes")
        << QStringList{"x.ino.bootloader.bin", "ino.partitions.bin", "my_boot_app0.bin", ".ino.bin", "readme.txt",
                       "other.bin"}
        << true << QStringList{"x.ino.bootloader.bin", "ino.partitions.bin", "my_boot_app0.bin", ".ino.bin"};
    // Only one application is kept, here b.ino.bin. It is listed before a.ino.bin, but the map in
    // the test sorts the names, so it is the later of the two when zipped.
    QTest::newRow("two applications")
        << QStringList{"a.ino.bootloader.bin", "a.ino.partitions.bin", "boot_app0.bin", "b.ino.bin", "a.ino.bin"}
        << true << QStringList{"a.ino.bootloader.bin", "a.ino.partitions.bin", "boot_app0.bin", "b.ino.bin"};
    QTest::newRow("in a folder")
        << QStringList{"fw/n.ino.bootloader.bin", "fw/n.ino.partitions.bin", "fw/boot_app0.bin", "fw/n.ino.bin"}
        << false << QStringList{};
    // An incomplete set still lists the images it has; only isValid() tells that one is missing.
    QTest::newRow("one in a folder")
        << QStringList{"n.ino.bootloader.bin", "fw/n.ino.partitions.bin", "boot_app0.bin", "n.ino.bin"} << false
        << QStringList{"n.ino.bootloader.bin", "boot_app0.bin", "n.ino.bin"};
    QTest::newRow("case matters")
        << QStringList{"n.INO.bootloader.bin", "n.ino.partitions.bin", "boot_app0.bin", "n.ino.bin"} << false
        << QStringList{"n.ino.partitions.bin", "boot_app0.bin", "n.ino.bin"};
}

void TestVoruReroFlasher::archiveFindsTheFourImages()
{
    QFETCH(QStringList, names);
    QFETCH(bool, valid);
    QFETCH(QStringList, found);
    QMap<QString, QByteArray> files;
    // Each file holds its own name, so reading an image back below shows that the right entry was
    // unpacked under that name.
    for (const QString& name : names)
        files.insert(name, name.toUtf8());
    const QString folder = m_dir.filePath(QString("find-%1").arg(QTest::currentDataTag()));
    const QString path = makeArchive(folder, files);
    QVERIFY(!path.isEmpty());
    FirmwareArchive archive;
    // open() succeeds for the incomplete sets too: it tells whether the archive reads, isValid()
    // whether all four images are there.
    QVERIFY2(archive.open(path), qPrintable(archive.errorString()));
    QCOMPARE(archive.path(), path);
    QCOMPARE(archive.isValid(), valid);
    QCOMPARE(imageNames(archive), found);
    for (const QString& image : archive.images()) {
        QCOMPARE(QFileInfo(image).path(), archive.folder());
        QFile file(image);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QFileInfo(image).fileName().toUtf8());
    }
}

// Entries named to land outside the unpack folder, or anywhere but its top, are not written at all.
void TestVoruReroFlasher::archiveUnpacksOnlyTopLevelImages()
{
    // Two folders deep on purpose: unpacked relative to this folder, "../../up.ino.bin" would land
    // in "hostile" and "sub/../../x.ino.bin" in "hostile/a", where the listings below would show
    // them.
    const QString work = m_dir.filePath("hostile/a/b");
    QVERIFY(QDir().mkpath(work));
    const QString path = m_dir.filePath("hostile/a/b/evil.gnf");
    // The four backslashes shrink to two in the Python source and to one in the entry's name. The
    // process id makes the absolute path unique, so a file left by another run cannot upset the
    // check for it.
    const QString script = QString(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
        "for n in ['../../up.ino.bin', '/tmp/sigmora-abs-%1.ino.bin', 'sub/../../x.ino.bin', '..\\\\win.ino.bin',\n"
        "          'C:evil.ino.bin', 'deep/boot_app0.bin']:\n"
        "    z.writestr(n, b'evil')\n"
        "for n in ['n.ino.bootloader.bin', 'n.ino.partitions.bin', 'boot_app0.bin', 'n.ino.bin']:\n"
        "    z.writestr(n, n.encode())\n"
        "z.close()\n").arg(QCoreApplication::applicationPid());
    QCOMPARE(QProcess::execute(SIGMORA_PYTHON, {"-c", script, path}), 0);

    // Kept outside the block so that the folder can still be looked for after the archive object
    // is gone.
    QString folder;
    {
        FirmwareArchive archive;
        QVERIFY2(archive.open(path), qPrintable(archive.errorString()));
        QVERIFY(archive.isValid());
        folder = archive.folder();
        QVERIFY(folder.startsWith(QDir::tempPath()));
        // The exact listing, hidden entries included, shows that nothing but the four images was
        // written, under whatever changed name.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"boot_app0.bin", "n.ino.bin", "n.ino.bootloader.bin", "n.ino.partitions.bin"}));
        // Two entries end in boot_app0.bin. The one at the top holds its own name, 13 bytes, while
        // the one in "deep" holds the 4 bytes "evil", so the size tells which was unpacked.
        QCOMPARE(QFile(archive.images().value(F::BootApp)).size(), qint64(QByteArray("boot_app0.bin").size()));
        QCOMPARE(QDir(m_dir.filePath("hostile")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"a"}));
        QCOMPARE(QDir(m_dir.filePath("hostile/a")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"b"}));
        QVERIFY(!QFile::exists(QString("/tmp/sigmora-abs-%1.ino.bin").arg(QCoreApplication::applicationPid())));
        QVERIFY(!QFile::exists(QDir(folder).filePath("../up.ino.bin")));
    }
    // The unpacked images go with the archive object.
    QVERIFY(!QDir(folder).exists());
}

// Archives built to fill the disk or to lie about their entries: only the four images are unpacked, each
// within the room the flash has for it and no further than the archive declares, or the archive is refused
// with the reason.
void TestVoruReroFlasher::hostileArchives_data()
{
    // Each script is Python run with the archive's path as its argument. The reason is a part of
    // the error text and is empty where the archive has to open.
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("reason");
    // The four small images, and a helper that rewrites an entry's declared size in both its headers.
    const QString four = "import sys, struct, zipfile\n"
                         "def images(z, skip=()):\n"
                         "    for n in ['n.ino.bootloader.bin', 'n.ino.partitions.bin', 'boot_app0.bin', 'n.ino.bin']:\n"
                         "        if n not in skip:\n"
                         "            z.writestr(n, n.encode())\n"
                         "def declare(path, name, size):\n"
                         "    data = bytearray(open(path, 'rb').read())\n"
                         "    struct.pack_into('<I', data, zipfile.ZipFile(path).getinfo(name).header_offset + 22, size)\n"
                         "    at = data.find(b'PK\\x01\\x02')\n"
                         "    while data[at + 46:at + 46 + len(name)] != name.encode():\n"
                         "        at = data.find(b'PK\\x01\\x02', at + 4)\n"
                         "    struct.pack_into('<I', data, at + 24, size)\n"
                         "    open(path, 'wb').write(data)\n"
                         "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    // 48 entries of 2 MiB make 96 MiB unpacked, though the zeros compress to very little. All but
    // one application have to be left out, and the total checked in the test shows it.
    QTest::newRow("many large entries")
        << four + "for i in range(24):\n"
                  "    z.writestr('junk%02d.bin' % i, bytes(2 << 20))\n"
                  "    z.writestr('app%02d.ino.bin' % i, bytes(2 << 20))\n"
                  "images(z, ['n.ino.bin'])\n"
                  "z.close()\n"
        << true << QString();
    // The first three sizes are the gaps between the flash offsets: 0x8000 - 0 for the bootloader,
    // 0xe000 - 0x8000 = 0x6000 for the partitions and 0x10000 - 0xe000 = 0x2000 for boot_app0. An
    // image that fills its gap exactly is still accepted.
    QTest::newRow("images filling their room")
        << four + "z.writestr('n.ino.bootloader.bin', bytes(0x8000))\n"
                  "z.writestr('n.ino.partitions.bin', bytes(0x6000))\n"
                  "z.writestr('boot_app0.bin', bytes(0x2000))\n"
                  "z.writestr('n.ino.bin', bytes(4 << 20))\n"
                  "z.close()\n"
        << true << QString();
    // One byte more than the row above allows: 0x8001 is 32769 against a limit of 32768.
    QTest::newRow("bootloader over its room")
        << four + "z.writestr('n.ino.bootloader.bin', bytes(0x8001))\n"
                  "images(z, ['n.ino.bootloader.bin'])\n"
                  "z.close()\n"
        << false << "n.ino.bootloader.bin is larger than the 32768 bytes";
    QTest::newRow("boot_app0 over its room")
        << four + "z.writestr('boot_app0.bin', bytes(0x2001))\n"
                  "images(z, ['boot_app0.bin'])\n"
                  "z.close()\n"
        << false << "boot_app0.bin is larger than the 8192 bytes";
    // The entry really holds 9 bytes, its own name. Only the declared size, 33554433, is one over
    // the limit, so the declaration alone must be enough to refuse it.
    QTest::newRow("application declared past the largest flash")
        << four + "images(z)\n"
                  "z.close()\n"
                  "declare(sys.argv[1], 'n.ino.bin', (32 << 20) + 1)\n"
        << false << "n.ino.bin is larger than the 33554432 bytes";
    // 1 MiB of data behind a declared 1000 bytes. Both sizes are within the application's room, so
    // it is the mismatch that has to be noticed.
    QTest::newRow("inflates past its declared size")
        << four + "images(z, ['n.ino.bin'])\n"
                  "z.writestr('n.ino.bin', bytes(1 << 20))\n"
                  "z.close()\n"
                  "declare(sys.argv[1], 'n.ino.bin', 1000)\n"
        << false << "n.ino.bin does not match its size and checksum";
    // The opposite case: 1000 bytes where 3000 are declared, again below the limit of 24576 for
    // the partitions.
    QTest::newRow("ends before its declared size")
        << four + "images(z, ['n.ino.partitions.bin'])\n"
                  "z.writestr('n.ino.partitions.bin', bytes(1000))\n"
                  "z.close()\n"
                  "declare(sys.argv[1], 'n.ino.partitions.bin', 3000)\n"
        << false << "n.ino.partitions.bin does not match its size and checksum";
}

void TestVoruReroFlasher::hostileArchives()
{
    QFETCH(QString, script);
    QFETCH(bool, opens);
    QFETCH(QString, reason);
    // The unpack folder under a temporary folder of the test's own, to see all that was written.
    QTemporaryDir temp(m_dir.filePath("tmp-XXXXXX"));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // QDir::tempPath() follows TMPDIR on Unix, so this has to be set before open() creates its
    // unpack folder.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const QString path = m_dir.filePath(QString("hostile-%1.gnf").arg(QTest::currentDataTag()).replace(' ', '-'));
    QCOMPARE(QProcess::execute(SIGMORA_PYTHON, {"-c", script, path}), 0);
    FirmwareArchive archive;
    const bool opened = archive.open(path);
    // Put back before the first check of the result, since a failed check returns from the
    // function at once.
    qputenv("TMPDIR", oldTemp);
    QVERIFY2(opened == opens, qPrintable(archive.errorString()));
    if (!opens) {
        QVERIFY2(archive.errorString().contains(reason), qPrintable(archive.errorString()));
        QVERIFY(archive.errorString().contains(path));
        // A refused archive must look as if none were open, so that a caller cannot go on with
        // part of its images.
        QVERIFY(archive.folder().isEmpty());
        QVERIFY(archive.images().isEmpty());
        // Nothing of the refused archive stays behind.
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QVERIFY(archive.isValid());
    QVERIFY(archive.folder().startsWith(temp.path()));
    const QStringList written = QDir(archive.folder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(written.size(), 4);
    qint64 total = 0;
    for (const QString& image : archive.images()) {
        QVERIFY(written.contains(QFileInfo(image).fileName()));
        // key() looks the image's type up by its path, so each file is held to the limit of its
        // own type.
        QVERIFY(QFileInfo(image).size() <= F::imageLimit(archive.images().key(image)));
        total += QFileInfo(image).size();
    }
    // The sum of all four limits used above: 0x8000 + 0x6000 + 0x2000 = 0x10000, and 4 MiB for the
    // application. The row that fills its room reaches it exactly.
    QVERIFY2(total <= 0x10000 + (4 << 20), qPrintable(QString::number(total)));
    // Of the many applications, the last in a folder's order.
    if (QString(QTest::currentDataTag()) == "many large entries")
        QCOMPARE(QFileInfo(archive.images().value(F::Application)).fileName(), QString("app23.ino.bin"));
}

void TestVoruReroFlasher::archiveThatDoesNotRead()
{
    // One object takes all the failing opens in turn, so each of them also has to cope with what
    // the one before left.
    FirmwareArchive archive;
    QVERIFY(!archive.open(m_dir.filePath("missing.gnf")));
    QVERIFY(!archive.errorString().isEmpty());

    QFile text(m_dir.filePath("text.gnf"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a zip archive at all");
    text.close();
    QVERIFY(!archive.open(text.fileName()));
    QVERIFY(archive.errorString().contains("text.gnf"));

    // A cut archive: its directory is gone, so nothing reads.
    QFile whole(m_archive.path());
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(m_dir.filePath("cut.gnf"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.readAll().left(int(whole.size() / 2)));
    cut.close();
    QVERIFY(!archive.open(cut.fileName()));
    QVERIFY(!archive.isValid());
    QVERIFY(archive.folder().isEmpty());

    // An image whose bytes no longer match their checksum is refused, and so is an archive without entries.
    const QString damaged = m_dir.filePath("damaged.gnf");
    const QString empty = m_dir.filePath("empty.gnf");
    // Entries are stored uncompressed by default, so the 100 bytes can be found and replaced in
    // the file. The length stays the same and the headers still fit; only the recorded checksum is
    // now that of the old bytes.
    const QString script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('n.ino.bin', b'A' * 100)\n"
        "data = open(sys.argv[1], 'rb').read().replace(b'A' * 100, b'B' * 100)\n"
        "open(sys.argv[1], 'wb').write(data)\n"
        "zipfile.ZipFile(sys.argv[2], 'w').close()\n";
    QCOMPARE(QProcess::execute(SIGMORA_PYTHON, {"-c", script, damaged, empty}), 0);
    QVERIFY(!archive.open(damaged));
    QVERIFY(archive.errorString().contains("damaged"));
    QVERIFY(!archive.open(empty));
    QVERIFY(archive.errorString().contains("empty.gnf"));
    QVERIFY(!archive.isValid());
}

void TestVoruReroFlasher::flashesEveryPortWithTheRetryOnAChipMismatch()
{
    // The part before "=" is matched to the port, the part after it is what the tool does there; a
    // port not named is flashed normally.
    qputenv("ESPTOOL_STANDIN_PLAN", "ttyUSB1=mismatch");
    VoruReroFlasher flasher;
    QSignalSpy progress(&flasher, &VoruReroFlasher::progress);
    QSignalSpy ports(&flasher, &VoruReroFlasher::portFinished);
    QSignalSpy finished(&flasher, &VoruReroFlasher::finished);
    // run() only starts the work and returns. The signals arrive while finished.wait() below runs
    // the event loop, so the second run() is sure to meet a busy flasher.
    flasher.run({"/dev/ttyUSB0", "/dev/ttyUSB1"}, m_archive.images());
    QVERIFY(flasher.isRunning());
    // A second start while one runs is ignored.
    flasher.run({"/dev/ttyUSB9"}, m_archive.images());
    QVERIFY(finished.wait(30000));
    QVERIFY(!flasher.isRunning());
    // finished carries the list of failed ports, so an empty list means success. The mismatch on
    // ttyUSB1 does not count, since its retry worked.
    QCOMPARE(finished.first().first().toStringList(), QStringList());
    QCOMPARE(ports.size(), 2);
    QCOMPARE(ports.at(0), QVariantList({"/dev/ttyUSB0", true, QString()}));
    QCOMPARE(ports.at(1), QVariantList({"/dev/ttyUSB1", true, QString()}));

    const QList<QStringList> calls = loggedCalls(m_log);
    // One call for ttyUSB0 and two for ttyUSB1. The third has the older argument form, and the
    // ignored run() for ttyUSB9 left no call.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.at(0), VoruReroFlasher::toolArguments("/dev/ttyUSB0", m_archive.images(), false));
    QCOMPARE(calls.at(1), VoruReroFlasher::toolArguments("/dev/ttyUSB1", m_archive.images(), false));
    QCOMPARE(calls.at(2), VoruReroFlasher::toolArguments("/dev/ttyUSB1", m_archive.images(), true));
    QCOMPARE(calls.at(2).at(10), QString("write_flash"));

    QStringList labels;
    // Repeats in a row are folded into one, since the same label may be reported several times.
    for (const QList<QVariant>& args : progress)
        if (labels.isEmpty() || labels.last() != args.first().toString())
            labels << args.first().toString();
    // The new tool's percentages, one cut between two reads, then the older tool's on the retried port.
    QCOMPARE(labels.first(), QString("1/2"));
    for (const char* label : {"1/2 (12.3%)", "1/2 (50.0%)", "2/2", "2/2(5 %)", "2/2(50 %)"})
        QVERIFY2(labels.contains(label), qPrintable(labels.join(" | ")));
    // indexOf() finds the first occurrence, so this shows that the first port's progress came
    // before the second port was begun.
    QVERIFY(labels.indexOf("1/2 (50.0%)") < labels.indexOf("2/2"));
    for (const QString& label : labels)
        QVERIFY2(!label.contains("100"), qPrintable(label));
    QCOMPARE(labels.last(), QString("2/2"));
}

void TestVoruReroFlasher::failedPortsAreNamed()
{
    qputenv("ESPTOOL_STANDIN_PLAN", "bad=fail,gone=crash,other=wrongchip");
    VoruReroFlasher flasher;
    QSignalSpy finished(&flasher, &VoruReroFlasher::finished);
    // Four ports but five calls of the tool: one each for bad, gone and good, and two for other.
    flasher.run({"bad", "gone", "good", "other"}, m_archive.images());
    QVERIFY(finished.wait(30000));
    const QStringList failed = finished.first().first().toStringList();
    QCOMPARE(failed.size(), 3);
    QVERIFY2(failed.at(0).startsWith("bad: ") && failed.at(0).contains("code 2"), qPrintable(failed.at(0)));
    QVERIFY2(failed.at(1).startsWith("gone: ") && failed.at(1).contains("crashed"), qPrintable(failed.at(1)));
    QVERIFY2(failed.at(2).startsWith("other: ") && failed.at(2).contains("code 2"), qPrintable(failed.at(2)));
    // The chip is tried twice, once in each argument form; the good port in the middle is still flashed.
    QCOMPARE(loggedCalls(m_log).size(), 5);

    // Missing images make the tool fail, and a tool that is not there fails every port at once.
    QMap<F::FirmType, QString> gone = m_archive.images();
    // insert() replaces the path stored for this type. The new one names a file that was never
    // made, and the tool answers with code 3.
    gone.insert(F::BootApp, m_dir.filePath("nothing.bin"));
    flasher.run({"good"}, gone);
    QVERIFY(finished.wait(30000));
    QVERIFY(finished.last().first().toStringList().first().contains("code 3"));

    flasher.setToolPath(m_dir.filePath("vorurero/esptool.exe"));
    flasher.run({"a", "b"}, m_archive.images());
    // A tool that cannot start may have finished the run before run() returns. Waiting then would
    // miss the signal and time out, so the count is looked at first: two runs came before, this is
    // the third.
    if (finished.size() < 3)
        QVERIFY(finished.wait(30000));
    const QStringList missing = finished.last().first().toStringList();
    QCOMPARE(missing.size(), 2);
    QVERIFY2(missing.at(0).startsWith("a: ") && missing.at(0).contains("does not start"), qPrintable(missing.at(0)));
    QVERIFY(missing.at(1).startsWith("b: "));
}

void TestVoruReroFlasher::silentToolIsGivenUpAfterThirtySeconds()
{
    // Installed before the flasher exists, so that its silence timer runs on the stepped clock and
    // the test need not wait out the real limit.
    SteppedDeviceTimer::install(true);
    qputenv("ESPTOOL_STANDIN_PLAN", "quiet=silent");
    VoruReroFlasher flasher;
    QSignalSpy ports(&flasher, &VoruReroFlasher::portFinished);
    QSignalSpy finished(&flasher, &VoruReroFlasher::finished);
    flasher.run({"quiet", "loud"}, m_archive.images());
    // The tool must have logged its start before the clock is moved, otherwise the time would pass
    // before there is a silent tool to give up.
    QTRY_COMPARE(loggedCalls(m_log).size(), 1);
    // One millisecond short of the limit nothing may happen yet; the single step that follows
    // reaches it.
    SteppedDeviceTimer::advance(VoruReroFlasher::SilenceLimitMs - 1);
    QVERIFY(ports.isEmpty());
    SteppedDeviceTimer::advance(1);
    // No event loop runs between the step and this check, so the port has to be reported within
    // advance() itself.
    QCOMPARE(ports.size(), 1);
    QCOMPARE(ports.first().at(0).toString(), QString("quiet"));
    QCOMPARE(ports.first().at(1).toBool(), false);
    QVERIFY(ports.first().at(2).toString().contains("30"));
    // The next port follows; it talks, so the clock standing still does not matter.
    QVERIFY(finished.wait(30000));
    // Only quiet is in the list: giving up on one port neither ends the run nor marks the next one
    // as failed.
    QCOMPARE(finished.first().first().toStringList().size(), 1);
    QCOMPARE(ports.last().at(1).toBool(), true);
}

QTEST_GUILESS_MAIN(TestVoruReroFlasher)
#include "tst_vorureroflasher.moc"
