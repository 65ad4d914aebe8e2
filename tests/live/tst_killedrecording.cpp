// A studio killed with SIGKILL in the middle of a recording: its record file still opens in the independent
// reader with every whole second and every annotation written before the last of them, the card is there, and
// the next start finishes the experiment with every annotation the page accepted, also when they came faster
// than the records carry them or the kill came while the stop closed the files. A studio told to end with
// SIGTERM finishes it as a stop does.

#include "records/edflib.h"
#include "records/edfreader.h"
#include "studio/serverfixture.h"

#include <QCoreApplication>
#include "mnereader.h"
#include "skips.h"
#include "testfolders.h"
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <memory>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

QJsonObject python(const QStringList& arguments)
{
    QProcess process;
    process.start(SIGMORA_PYTHON, arguments);
    process.waitForFinished(60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The record as the independent reader sees it.
QJsonObject edfCheck(const QString& path)
{
    return python({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), path});
}

// The record as MNE reads it; *missing when MNE is not installed.
QJsonObject mneRead(const QString& path, bool* missing)
{
    return sigmoratest::MneReader::read(path, missing);
}

// Onset in microseconds of every annotation text the independent reader finds.
QMap<QString, qint64> noteOnsets(const QJsonObject& record)
{
    QMap<QString, qint64> onsets;
    for (const QJsonValue& perRecord : record.value("tals").toArray())
        for (const QJsonValue& perSignal : perRecord.toArray())
            for (const QJsonValue& tal : perSignal.toArray())
                for (const QJsonValue& text : tal.toObject().value("texts").toArray())
                    if (text.toString().startsWith("Mark "))
                        onsets.insert(text.toString(), std::llround(tal.toObject().value("onset").toString().toDouble() * 1e6));
    return onsets;
}

// The stepped helper puts annotation n at n x 5 ms.
qint64 markOnsetUs(const QString& text)
{
    return text.mid(5).toLongLong() * 5000;
}

// Every annotation the helper was told was accepted is in the record at its onset, for the independent reader
// (what it found is `record`) and, within the whole seconds the file holds, for MNE; and no other.
void checkMarks(const QString& path, const QJsonObject& record, int accepted, int seconds)
{
    const QMap<QString, qint64> onsets = noteOnsets(record);
    for (int n = 0; n < accepted; ++n)
        QVERIFY2(onsets.value(QString("Mark %1").arg(n), -1) == n * 5000LL, qPrintable(QString("Mark %1").arg(n)));
    for (auto it = onsets.cbegin(); it != onsets.cend(); ++it)
        QCOMPARE(it.value(), markOnsetUs(it.key()));

    bool missing = false;
    const QJsonObject mne = mneRead(path, &missing);
    if (missing) {
        SIGMORA_NOTE_MISSING("MNE-Python is not installed: the record is not read with it");
        return;
    }
    QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(mne.value("error").toString()));
    const QJsonArray data = mne.value("data").toArray();
    QCOMPARE(qint64(data.first().toArray().size()), qint64(seconds) * qint64(mne.value("sfreq").toDouble()));
    QMap<QString, qint64> seen;
    for (const QJsonValue& a : mne.value("annotations").toArray())
        seen.insert(a.toArray()[2].toString(), std::llround(a.toArray()[0].toDouble() * 1e6));
    for (int n = 0; n < accepted && n * 5 < seconds * 1000; ++n)
        QVERIFY2(seen.value(QString("Mark %1").arg(n), -1) == n * 5000LL, qPrintable(QString("Mark %1 in MNE").arg(n)));
}

// The fields of an XML file's root as Python's parser reads them.
QJsonObject xmlFields(const QString& path)
{
    return python({"-c",
                   "import sys, json, xml.etree.ElementTree as E\n"
                   "root = E.parse(sys.argv[1]).getroot()\n"
                   "print(json.dumps({'root': root.tag, **{c.tag: (c.text or '') for c in root}}))",
                   path});
}

struct Helper
{
    QProcess process;
    QString folder;
    int seconds = 0;
    int accepted = 0;
    QByteArray pending;

    bool start(const QString& home, const QStringList& mode = {})
    {
        process.setProgram(SIGMORA_RECORD_HELPER);
        process.setArguments(QStringList{home} + mode);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start();
        return process.waitForStarted(10000);
    }
    // Reads its lines until one starts with the prefix (naming its folder on the way); that line, or a null
    // text when it stopped talking.
    QString lineStarting(const QString& prefix)
    {
        for (;;) {
            while (pending.contains('\n')) {
                const int end = int(pending.indexOf('\n'));
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                if (line.startsWith("folder "))
                    folder = line.mid(7);
                if (line.startsWith(prefix))
                    return line;
            }
            if (!process.waitForReadyRead(30000))
                return QString();
            pending += process.readAllStandardOutput();
        }
    }
    // Reads its lines until it has finished the given second (and named its folder).
    bool waitFor(int second)
    {
        while (seconds < second || folder.isEmpty()) {
            if (!process.waitForReadyRead(30000))
                return false;
            pending += process.readAllStandardOutput();
            while (pending.contains('\n')) {
                const int end = int(pending.indexOf('\n'));
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                if (line.startsWith("folder ")) {
                    folder = line.mid(7);
                } else if (line.startsWith("second ")) {
                    seconds = line.section(' ', 1, 1).toInt();
                    accepted = line.section(' ', 3, 3).toInt();
                }
            }
        }
        return true;
    }
};

// Reads the folder's inotify events until one names the file; false after the time-out.
bool waitForCreation(int watch, const QString& name, int timeoutMs)
{
    alignas(inotify_event) char buffer[4096];
    pollfd fd{watch, POLLIN, 0};
    while (poll(&fd, 1, timeoutMs) > 0) {
        const ssize_t n = read(watch, buffer, sizeof(buffer));
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len && QString::fromUtf8(event->name) == name)
                return true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// One text the byte table sent and what the studio answered.
struct Sent
{
    qint64 onsetUs = 0;
    QString stored; // as the record keeps it; null where only the tag is known
    QString tag;
    bool result = false;
};

// Sends the byte table to the helper's server; what it sent, each at the onset given.
QList<Sent> sendTable(int port, const QString& tag, qint64 onsetUs, QString* error)
{
    QProcess client;
    client.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/annotationtable.py"), QString::number(port), tag});
    client.waitForFinished(180000);
    *error = QString::fromUtf8(client.readAllStandardError());
    QList<Sent> sent;
    for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.isEmpty())
            sent.append({onsetUs, o.value("stored").isNull() ? QString() : o.value("stored").toString(),
                         o.value("tag").toString(), o.value("result").toBool()});
    }
    return sent;
}

using Found = QList<QPair<qint64, QString>>;

// What each reader gives: onset in microseconds and text, the page's own "Sync" marks left out, sorted.
Found sortedWithoutSync(Found found)
{
    found.erase(std::remove_if(found.begin(), found.end(), [](const auto& a) { return a.second.startsWith("Sync"); }),
                found.end());
    std::sort(found.begin(), found.end());
    return found;
}

Found byEdfReader(const QString& path, QString* error)
{
    EDFReader reader(path);
    if (!reader.open()) {
        *error = reader.lastError();
        return {};
    }
    Found found;
    for (const edf_annotation_struct& a : reader.annotations)
        found.append({a.onset / 10, QString::fromUtf8(a.text)});
    return sortedWithoutSync(found);
}

Found byStrictOpen(const QString& path, QString* error)
{
    const auto header = std::make_unique<edf_hdr_struct>();
    if (edfopen_file_readonly(QFile::encodeName(path).constData(), header.get(), EDFLIB_READ_ALL_ANNOTATIONS) != 0) {
        *error = QString::fromUtf8(header->error_text);
        return {};
    }
    Found found;
    edf_annotation_struct a;
    for (int n = 0; edf_get_annotation(header->handle, n, &a) == 0; ++n)
        found.append({a.onset / 10, QString::fromUtf8(a.text)});
    edfclose_file(header->handle);
    return sortedWithoutSync(found);
}

Found byStructReader(const QJsonObject& record)
{
    Found found;
    for (const QJsonValue& perRecord : record.value("tals").toArray())
        for (const QJsonValue& perSignal : perRecord.toArray())
            for (const QJsonValue& tal : perSignal.toArray())
                for (const QJsonValue& text : tal.toObject().value("texts").toArray())
                    if (!text.toString().isEmpty())
                        found.append({std::llround(tal.toObject().value("onset").toString().toDouble() * 1e6), text.toString()});
    return sortedWithoutSync(found);
}

} // namespace

class TestKilledRecording : public QObject
{
    Q_OBJECT

private slots:
    // Every text the command API answers true is read back at its onset by EDFReader, the strict open, the
    // struct reader and MNE, after a stop and after a kill, one before the first whole second too: each
    // character U+0000..U+00FF alone and between others, the longest texts, broken UTF-8 over HTTP.
    void everyTextAnsweredTrueIsReadBack_data()
    {
        QTest::addColumn<bool>("kill");
        QTest::addColumn<int>("laterBlocks");
        QTest::newRow("stopped at 0.3 s") << false << 0;
        QTest::newRow("killed at 0.3 s") << true << 0;
        QTest::newRow("stopped at 2.5 s") << false << 22;
        QTest::newRow("killed at 2.5 s") << true << 22;
    }
    void everyTextAnsweredTrueIsReadBack()
    {
        QFETCH(bool, kill);
        QFETCH(int, laterBlocks);
        // asked once for all rows: a python start costs what a row's own reading does
        static const bool websockets = QProcess::execute(SIGMORA_PYTHON, {"-c", "import websockets"}) == 0;
        if (!websockets)
            SIGMORA_SKIP_MISSING("Python's websockets is not installed (make deps installs it)");
        const int port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        QTemporaryDir home;
        Helper helper;
        QVERIFY(helper.start(home.path(), {"serve", QString::number(port)}));
        QVERIFY2(!helper.lineStarting("serving").isNull(), "the helper does not serve");
        const QString folder = helper.folder;
        QVERIFY(!folder.isEmpty());

        QList<Sent> sent;
        QString error;
        helper.process.write("blocks 3\n");
        QCOMPARE(helper.lineStarting("at "), QString("at 300"));
        sent += sendTable(port, "ha", 300000, &error);
        QVERIFY2(sent.size() > 500, qPrintable(error));
        if (laterBlocks > 0) {
            helper.process.write(QByteArray("blocks ") + QByteArray::number(laterBlocks) + "\n");
            QCOMPARE(helper.lineStarting("at "), QString("at %1").arg((3 + laterBlocks) * 100));
            sent += sendTable(port, "hb", (3 + laterBlocks) * 100000LL, &error);
        }
        if (kill) {
            helper.process.kill();
            QVERIFY(helper.process.waitForFinished(10000));
            Helper next;
            QVERIFY(next.start(home.path(), {"start"}));
            QVERIFY(next.process.waitForFinished(60000));
            QCOMPARE(next.process.exitCode(), 0);
            const QString console = QString::fromUtf8(next.process.readAllStandardOutput());
            QVERIFY2(console.contains(QString("The experiment %1 was interrupted").arg(QDir(folder).dirName())),
                     qPrintable(console));
            QVERIFY2(console.contains("Cap 7.edf of " + QDir(folder).dirName() + " lacked the second it was killed in"),
                     qPrintable(console));
        } else {
            helper.process.write("stop\n");
            QCOMPARE(helper.lineStarting("stopped"), QString("stopped 1"));
            helper.process.closeWriteChannel();
            QVERIFY(helper.process.waitForFinished(30000));
        }

        // answered true exactly where the rules keep the text: a NUL, a blank and a text past 256 bytes are
        // refused
        Found expected;
        QList<Sent> tagged;
        for (const Sent& s : std::as_const(sent)) {
            if (!s.tag.isEmpty())
                tagged.append(s);
            else if (s.result && !s.stored.isNull())
                expected.append({s.onsetUs, s.stored});
            else
                QVERIFY2(!s.result && s.stored.isNull(), qPrintable(QString("answered %1: %2").arg(s.result).arg(s.stored)));
        }
        std::sort(expected.begin(), expected.end());

        const QString record = folder + "Cap 7.edf";
        const Found ours = byEdfReader(record, &error);
        QVERIFY2(!ours.isEmpty(), qPrintable(error));
        const Found strict = byStrictOpen(record, &error);
        QVERIFY2(!strict.isEmpty(), qPrintable(error));
        const QJsonObject info = edfCheck(record);
        QVERIFY(!info.isEmpty());
        QCOMPARE(info.value("records_field").toString().trimmed().toInt(), laterBlocks > 0 ? 3 : 1);
        const Found theirs = byStructReader(info);
        QCOMPARE(strict, ours);
        QCOMPARE(theirs, ours);
        bool missing = false;
        const QJsonObject mne = mneRead(record, &missing);
        Found seen;
        if (missing) {
            SIGMORA_NOTE_MISSING("MNE-Python is not installed: the record is not read with it");
        } else {
            QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(mne.value("error").toString()));
            for (const QJsonValue& a : mne.value("annotations").toArray())
                seen.append({std::llround(a.toArray()[0].toDouble() * 1e6), a.toArray()[2].toString()});
            seen = sortedWithoutSync(seen);
            QCOMPARE(seen, ours);
        }

        // the texts whose bytes are known as the file keeps them; each tagged one answered true once, with
        // nothing the rules refuse, and none answered false
        Found known;
        for (const auto& a : ours) {
            const bool isTagged = std::any_of(tagged.cbegin(), tagged.cend(), [&](const Sent& s) { return a.second.startsWith(s.tag); });
            if (!isTagged)
                known.append(a);
        }
        QCOMPARE(known, expected);
        for (const Sent& s : std::as_const(tagged)) {
            const qsizetype n = std::count_if(ours.cbegin(), ours.cend(), [&](const auto& a) {
                return a.first == s.onsetUs && a.second.startsWith(s.tag);
            });
            QVERIFY2(n == (s.result ? 1 : 0), qPrintable(s.tag));
        }
    }

    void everyWholeSecondSurvivesAKill()
    {
        QTemporaryDir home;
        Helper helper;
        QVERIFY(helper.start(home.path()));
        QVERIFY2(helper.waitFor(4), "the helper stopped talking");
        // SIGKILL: no handler, no close, whatever the helper is writing at this moment
        helper.process.kill();
        QVERIFY(helper.process.waitForFinished(10000));
        QCOMPARE(helper.process.exitStatus(), QProcess::CrashExit);

        const QString folder = helper.folder;
        QVERIFY(!folder.isEmpty());
        QVERIFY(QFileInfo::exists(folder + "Experiment.exml"));
        QJsonObject record = edfCheck(folder + "Cap 7.edf");
        QVERIFY(!record.isEmpty());
        const int records = record.value("records_in_size").toInt();
        QVERIFY2(records >= helper.seconds, qPrintable(QString("%1 records for %2 seconds").arg(records).arg(helper.seconds)));
        QCOMPARE(record.value("records_field").toString().trimmed(), QString("-1"));

        QStringList notes;
        for (const QJsonValue& perRecord : record.value("tals").toArray())
            for (const QJsonValue& perSignal : perRecord.toArray())
                for (const QJsonValue& tal : perSignal.toArray())
                    for (const QJsonValue& text : tal.toObject().value("texts").toArray())
                        if (!text.toString().isEmpty())
                            notes << text.toString();
        // an annotation goes out with the record after it, so every one before the last whole record is there
        for (int i = 1; i < records; ++i)
            QVERIFY2(notes.contains(QString("Mark %1").arg(i)), qPrintable(notes.join('|')));
        const QJsonArray samples = record.value("signals").toArray();
        QVERIFY(samples.size() >= 4);

        // The next start finishes it: the count its whole records make, the card's duration from them.
        Helper next;
        QVERIFY(next.start(home.path(), {"start"}));
        QVERIFY(next.process.waitForFinished(30000));
        QCOMPARE(next.process.exitCode(), 0);
        const QString console = QString::fromUtf8(next.process.readAllStandardOutput());
        QVERIFY2(console.contains(QString("The experiment %1 was interrupted").arg(QDir(folder).dirName())),
                 qPrintable(console));
        record = edfCheck(folder + "Cap 7.edf");
        const int kept = record.value("records_in_size").toInt();
        QVERIFY(kept >= records);
        QCOMPARE(record.value("records_field").toString().trimmed(), QString::number(kept));
        QCOMPARE(record.value("size_remainder").toInt(), 0);
        QCOMPARE(xmlFields(folder + "Experiment.exml").value("Duration").toString().toDouble(), double(kept));
        QVERIFY(!QFileInfo::exists(folder + "Experiment.lock"));

        // and a start after that finds nothing more to do
        Helper third;
        QVERIFY(third.start(home.path(), {"start"}));
        QVERIFY(third.process.waitForFinished(30000));
        QVERIFY(!third.process.readAllStandardOutput().contains("interrupted"));
    }

    // Killed while 200 annotations a second come, more than the records carry as they go out: the next start
    // places from the journal the ones the file lacks, so every whole second and every annotation the page
    // accepted is in the file at its onset.
    void aKillAtTwoHundredAnnotationsASecondLosesNone()
    {
        QTemporaryDir home;
        Helper helper;
        QVERIFY(helper.start(home.path(), {"fast"}));
        QVERIFY2(helper.waitFor(8), "the helper stopped talking");
        helper.process.kill();
        QVERIFY(helper.process.waitForFinished(10000));
        QCOMPARE(helper.accepted, helper.seconds * 200);

        const QString folder = helper.folder;
        const QString record = folder + "Cap 7.edf";
        // the file itself holds only what its records could carry
        QVERIFY(noteOnsets(edfCheck(record)).size() < helper.accepted);

        Helper next;
        QVERIFY(next.start(home.path(), {"start"}));
        QVERIFY(next.process.waitForFinished(60000));
        QCOMPARE(next.process.exitCode(), 0);
        const QString console = QString::fromUtf8(next.process.readAllStandardOutput());
        QVERIFY2(console.contains(QString("The experiment %1 was interrupted").arg(QDir(folder).dirName())), qPrintable(console));
        QVERIFY2(console.contains("kept in the journal of Cap 7.edf"), qPrintable(console));

        const QJsonObject info = edfCheck(record);
        const int whole = info.value("records_in_size").toInt();
        QVERIFY(whole >= helper.seconds);
        QCOMPARE(info.value("records_field").toString().trimmed(), QString::number(whole));
        checkMarks(record, info, helper.accepted, whole);
        QCOMPARE(xmlFields(folder + "Experiment.exml").value("Duration").toString().toDouble(), double(whole));
        for (const char* left : {"Experiment.lock", "Cap 7.edf.journal", "Cap 7.edf.tmp"})
            QVERIFY2(!QFileInfo::exists(folder + left), left);
    }

    // Killed while the stop closes the files and the close writes its copy with wider annotation signals:
    // the card does not say the experiment is finished yet, and the next start takes the copy when it is
    // whole or removes it and places the journal's annotations again; the card then gets its duration.
    void aKillWhileTheCloseWritesItsCopyLosesNone()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QTemporaryDir home;
            Helper helper;
            QVERIFY(helper.start(home.path(), {"stop", "60"}));
            QVERIFY2(helper.waitFor(0), "the helper named no folder");
            const QString folder = helper.folder;
            const int watch = inotify_init1(IN_CLOEXEC);
            QVERIFY(watch >= 0);
            QVERIFY(inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE) >= 0);
            helper.process.write("go\n");
            QVERIFY(helper.process.waitForBytesWritten(10000));
            const bool seen = waitForCreation(watch, "Cap 7.edf.tmp", 120000);
            helper.process.kill();
            ::close(watch);
            QVERIFY2(seen, "the close made no copy");
            QVERIFY(helper.process.waitForFinished(10000));
            if (!QFileInfo::exists(folder + "Cap 7.edf.tmp")) {
                qInfo("The kill came after the copy had taken the file's place; once more");
                continue;
            }
            // the files were being finished: the card does not say the experiment is
            QCOMPARE(xmlFields(folder + "Experiment.exml").value("Duration").toString().toDouble(), 0.0);
            QVERIFY(QFileInfo::exists(folder + "Experiment.lock"));

            Helper next;
            QVERIFY(next.start(home.path(), {"start"}));
            QVERIFY(next.process.waitForFinished(60000));
            QCOMPARE(next.process.exitCode(), 0);
            const QString console = QString::fromUtf8(next.process.readAllStandardOutput());
            QVERIFY2(console.contains(QString("The experiment %1 was interrupted").arg(QDir(folder).dirName())),
                     qPrintable(console));
            QVERIFY2(console.contains("kept in the journal of Cap 7.edf") || console.contains("was taken from the copy"),
                     qPrintable(console));

            const QString record = folder + "Cap 7.edf";
            const QJsonObject info = edfCheck(record);
            QCOMPARE(info.value("records_in_size").toInt(), 60);
            QCOMPARE(info.value("records_field").toString().trimmed(), QString("60"));
            QCOMPARE(info.value("size_remainder").toInt(), 0);
            checkMarks(record, info, 12000, 60);
            QCOMPARE(xmlFields(folder + "Experiment.exml").value("Duration").toString().toDouble(), 60.0);
            for (const char* left : {"Experiment.lock", "Cap 7.edf.journal", "Cap 7.edf.tmp"})
                QVERIFY2(!QFileInfo::exists(folder + left), left);
            return;
        }
        QFAIL("The kill never came while the close wrote its copy");
    }

    // SIGTERM closes the studio's window as its close button does: the recording stops and the experiment is
    // finished, card duration and scene included.
    void aTerminatedRecordingIsFinished()
    {
        QTemporaryDir home;
        Helper helper;
        QVERIFY(helper.start(home.path(), {"window"}));
        QVERIFY2(helper.waitFor(6), "the helper stopped talking");
        ::kill(pid_t(helper.process.processId()), SIGTERM);
        QVERIFY(helper.process.waitForFinished(30000));
        QCOMPARE(helper.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.process.exitCode(), 0);

        const QString folder = helper.folder;
        const QJsonObject card = xmlFields(folder + "Experiment.exml");
        QVERIFY2(card.value("Duration").toString().toDouble() > 0, qPrintable(card.value("Duration").toString()));
        QCOMPARE(card.value("Records").toString(), QString("Cap 7.edf"));
        QVERIFY(QFileInfo::exists(folder + "Scene.xml"));
        QVERIFY(!xmlFields(folder + "Scene.xml").value("root").toString().isEmpty());
        const QJsonObject record = edfCheck(folder + "Cap 7.edf");
        const int records = record.value("records_in_size").toInt();
        QVERIFY(records >= helper.seconds);
        QCOMPARE(record.value("records_field").toString().trimmed(), QString::number(records));
        QCOMPARE(record.value("size_remainder").toInt(), 0);
        QVERIFY(!QFileInfo::exists(folder + "Experiment.lock"));
    }
};

QTEST_GUILESS_MAIN(TestKilledRecording)
#include "tst_killedrecording.moc"
