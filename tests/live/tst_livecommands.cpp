// The live page's remote commands, driven as another program drives them: curl against the studio's server on
// loopback with a loaded page of devices behind it, each reply read as JSON.

#include "livefakes.h"
#include "skips.h"
#include "testfolders.h"
#include "answeringprompt.h"
#include "pipelineui/viewtestmain.h"
#include "filesizelimit.h"
#include "studio/serverfixture.h"

#include "core/clock.h"
#include "core/globalconsole.h"
#include "dsp/custombcialgorithm.h"
#include "live/jsonseries.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "studio/abstractdatabasedstudiosettings.h"
#include "studio/experimentinfo.h"
#include "studio/htwscommand.h"
#include "studio/htwsserver.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QUrl>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Query = QList<QPair<QString, QString>>;

// The single-subject page with its recording state open to the test, for the commands that need a recording
// without starting one.
class ProbePage : public PageRizeRiD
{
public:
    using PageRizeRiD::PageRizeRiD;
    using PageExG::onSyncTick;
    // With a card the page counts as recording without opening any file; with null it is idle
    // again. The page keeps the pointer as given, so call it with null before the card goes out of
    // scope.
    void fakeRecording(ExperimentInfo* card)
    {
        // Both fields change together: the flag is true exactly when there is a card, so a command
        // that finds the page recording also finds a card to write to.
        m_recording = card != nullptr;
        m_experiment = card;
    }
};

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty, the same as an empty one, so the tests look for
    // expected text in the result rather than for success.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The reply without the server's envelope: what the command itself put in.
QStringList ownKeys(QJsonObject reply)
{
    // The reply comes in by value, so the caller's object keeps these keys. What remains is sorted
    // by name, as QJsonObject returns its keys, and expected lists must be in that order.
    for (const char* key : {"result", "time", "command"})
        reply.remove(QLatin1String(key));
    return reply.keys();
}

QList<QList<float>> block(int channels, int samples, float value)
{
    // Every sample of every channel has the same value. The sample count over the device's rate
    // gives the seconds of signal: 250 samples at 250 Hz are one second, 25 are a tenth.
    return QList<QList<float>>(channels, QList<float>(samples, value));
}

QByteArray runPython(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), arguments);
    // Waits at most a minute. If Python does not start or the script fails, the output is empty or
    // cut short, and the callers' JSON parse then gives an empty object rather than an error of
    // its own.
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// The card's fields as Python's XML parser reads them.
QJsonObject cardFields(const QString& path)
{
    // With -c the path arrives as sys.argv[1]. An element without text has None in Python; the "or
    // ''" sends it as an empty string, so every child of the root appears as a key with a text
    // value.
    return QJsonDocument::fromJson(runPython({"-c",
                                              "import sys, json, xml.etree.ElementTree as E\n"
                                              "root = E.parse(sys.argv[1]).getroot()\n"
                                              "print(json.dumps({c.tag: (c.text or '') for c in root}))",
                                              path}))
        .object();
}

// A record file as the independent reader sees it.
QJsonObject edfCheck(const QString& path)
{
    return QJsonDocument::fromJson(runPython({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), path})).object();
}

// Onset in seconds of every annotation text of a record.
QMap<QString, double> annotationOnsets(const QJsonObject& record)
{
    QMap<QString, double> onsets;
    // The reader nests its annotations four deep: record, annotation signal, timed list, texts.
    // Empty texts, such as those EDF+ uses to keep a record's time, are left out. A text that
    // occurs twice keeps the onset read last.
    for (const QJsonValue& perRecord : record.value("tals").toArray())
        for (const QJsonValue& perSignal : perRecord.toArray())
            for (const QJsonValue& tal : perSignal.toArray())
                for (const QJsonValue& text : tal.toObject().value("texts").toArray())
                    if (!text.toString().isEmpty())
                        onsets.insert(text.toString(), tal.toObject().value("onset").toString().toDouble());
    return onsets;
}

} // namespace

// One model and one server serve all the tests. Each test makes its own page, hands its commands
// to the server with serve(), asks over the loopback and closes with page.finish(); settings it
// changes on the model stay for the tests after it unless it puts them back.
class TestLiveCommands : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;
    // Made in initTestCase and null until then, which cleanupTestCase relies on when the set-up
    // ends early.
    HTWSServer* server = nullptr;
    // The WebSocket port; HTTP listens 1000 above it. Both must be free, hence the search for a
    // pair.
    int port = 0;

    // The query as pairs; a null value sends the key alone.
    QString url(const QString& command, const Query& query) const
    {
        // Keys and values are percent-encoded one by one, so an "&", "=" or NUL inside a text
        // reaches the server as part of that text and does not start another argument.
        QStringList parts;
        // A null and an empty value differ: {"noextras", QString()} becomes "noextras",
        // {"noextras", ""} becomes "noextras=".
        for (const auto& [key, value] : query)
            parts << (value.isNull() ? QString::fromLatin1(QUrl::toPercentEncoding(key))
                                     : QUrl::toPercentEncoding(key) + "=" + QUrl::toPercentEncoding(value));
        // The command and the query go in through one two-argument arg() call, which fills both
        // places in a single pass. Chained calls would take an escape in the query, such as the
        // "%20" of a blank, for a place marker and overwrite it.
        return QStringLiteral("http://127.0.0.1:%1/%2?%3").arg(port + 1000).arg(command, parts.join('&'));
    }

    // One request, with an optional body.
    QJsonObject ask(const QString& command, const Query& query = {}, const QByteArray& body = QByteArray())
    {
        // The time limit turns a request that is never answered into an empty reply after 20
        // seconds instead of a test that hangs.
        QStringList arguments{"-s", "--max-time", "20"};
        // Only a body makes this a POST: curl reads it from its standard input and sends the bytes
        // unchanged. The explicit type replaces the form type curl would otherwise declare. An
        // empty body leaves a plain GET.
        if (!body.isEmpty())
            arguments << "--data-binary" << "@-" << "-H" << "Content-Type: application/octet-stream";
        arguments << url(command, query);
        const serverfixture::Run run = serverfixture::run(serverfixture::curl(), arguments, body);
        // Output that is not a JSON object, or none at all, becomes an empty object, in which
        // every value reads as its default.
        return QJsonDocument::fromJson(run.out).object();
    }

    // Several requests in one curl run, one compact reply a line.
    QList<QJsonObject> askAll(const QList<QPair<QString, Query>>& requests)
    {
        // The -w option makes curl print a line break after each transfer, which is what separates
        // the replies. This works only while a reply has no line break of its own.
        QStringList arguments{"-s", "--max-time", "20", "-w", "\n"};
        // curl fetches the addresses in the order given, so reply i answers request i.
        for (const auto& [command, query] : requests)
            arguments << url(command, query);
        const serverfixture::Run run = serverfixture::run(serverfixture::curl(), arguments);
        QList<QJsonObject> replies;
        for (const QByteArray& line : run.out.split('\n')) {
            // A request without a reply leaves a blank line, which is dropped and shifts the later
            // replies up by one. Callers therefore compare the number of replies with the number
            // of requests before they index.
            if (!line.trimmed().isEmpty())
                replies << QJsonDocument::fromJson(line).object();
        }
        return replies;
    }

    // Call it after page.load() and before the test's first request; until then the server still
    // has the commands of the page served before.
    void serve(AbstractPage& page)
    {
        // The reference is rebuilt after the list is replaced, so that it describes this page's
        // commands and not the previous ones.
        server->commands = page.commands();
        server->updateCommandReference();
    }

    // An empty records folder, no subject chosen: each recording is the only folder there.
    void emptyRecordsFolder()
    {
        // This deletes everything under the records folder, so the model must point at a folder
        // that belongs to the tests, and no recording may be running.
        QDir(model->recordsFolder()).removeRecursively();
        QDir().mkpath(model->recordsFolder());
        model->databasedSettings()->setSelectedSubject(QString());
    }

    // Meaningful only after emptyRecordsFolder() and a successful start, when exactly one folder
    // is there: it takes the first by name. With none, value(0) is an empty text and the result is
    // the records folder itself.
    QString recordingFolder() const
    {
        return model->recordsFolder()
               + QDir(model->recordsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0) + "/";
    }

    // A page on a stepped clock, served, with one cap of one channel at 250 Hz.
    struct OneCap
    {
        // The order of the members matters twice. The tests unpack them with a structured binding,
        // which goes by position, not by name. And they are destroyed from the last to the first,
        // so the clock outlives the page that was given a pointer to it.
        AnsweringPrompt prompt;
        SteppedClock clock;
        ProbePage page;
        FakeReceiver fake{true};
        FakeDevice cap{"Cap", {"O1"}, 250};
    };

    // The clock is set before load(), so the page runs on it from the start. The receiver joins
    // the page before the cap joins the receiver, and settle() comes before serve(), so the device
    // is in place when the first request arrives.
    void attach(OneCap& one)
    {
        one.page.setClock(&one.clock);
        one.page.load();
        one.page.addReceiver(&one.fake);
        one.fake.add(&one.cap);
        settle();
        serve(one.page);
    }

private slots:
    void initTestCase()
    {
        // Without curl no request can be made, so this is checked before the model and the server
        // are created.
        if (QStandardPaths::findExecutable("curl").isEmpty())
            SIGMORA_SKIP_MISSING("curl is not installed (make deps installs it)");
        model = new SigmoraModel();
        model->load(false);
        // Virtual devices are switched off so that a page has only the fake devices a test adds;
        // the tests rely on this when they expect no device, or a given one at node 0.
        model->sets()->setEnableVirtualDevices(false);
        port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        // The constructor takes the HTTP port first and the WebSocket port second, 1000 apart as
        // in url().
        server = new HTWSServer(port + 1000, port, model->httpFolder(), "test", this);
        QVERIFY(server->start());
    }

    void cleanupTestCase()
    {
        // The server is null when the set-up ended before making it, and deleting a null model
        // does nothing. The server stops first, so no request arrives while the model is being
        // deleted.
        if (server)
            server->stop();
        delete model;
    }

    void seriesKeepTwoDecimalsCutTowardZero_data()
    {
        // The values are chosen so that rounding would give another result: 12.3456 would become
        // 12.35 and 0.019 would become 0.02. The negative rows also tell cutting from rounding
        // down, which would turn -1.239 into -1.24.
        QTest::addColumn<float>("value");
        QTest::addColumn<double>("sent");
        QTest::newRow("positive") << 12.3456f << 12.34;
        QTest::newRow("negative") << -1.239f << -1.23;
        QTest::newRow("small positive") << 0.019f << 0.01;
        QTest::newRow("small negative") << -0.019f << -0.01;
        QTest::newRow("zero") << 0.0f << 0.0;
    }
    void seriesKeepTwoDecimalsCutTowardZero()
    {
        QFETCH(float, value);
        QFETCH(double, sent);
        // The second, empty channel must stay in the result as an empty array; if it were dropped,
        // the channels after it would move to another index.
        const QJsonArray array = serializeVectorVectorFloat({{value}, {}});
        QCOMPARE(array.size(), 2);
        QCOMPARE(array.at(0).toArray().at(0).toDouble(), sent);
        QVERIFY(array.at(1).toArray().isEmpty());
    }

    void indicesRoundDown_data()
    {
        // Here the negative rows make the difference from the series above: -1.231 times 100 is
        // -123.1, whose floor is -124, so -1.24 is sent where cutting gives -1.23. In the same way
        // -0.011 becomes -0.02.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("sent");
        QTest::newRow("positive") << 12.349 << 12.34;
        QTest::newRow("negative") << -1.231 << -1.24;
        QTest::newRow("small positive") << 0.019 << 0.01;
        QTest::newRow("small negative") << -0.011 << -0.02;
    }
    void indicesRoundDown()
    {
        QFETCH(double, value);
        QFETCH(double, sent);
        QCOMPARE(floorToHundredths(value).toDouble(), sent);
    }

    void valuesBeyondAnIntegerGoOutAsNull()
    {
        // JSON has no number for NaN or infinity. The finite values are too large once scaled to
        // hundredths: 3e7 times 100 is 3e9, past the 2147483647 a 32-bit integer holds.
        const QJsonArray array = serializeVectorFloat(
            {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e7f, -3e7f});
        for (const QJsonValue& value : array)
            QVERIFY(value.isNull());
        QVERIFY(floorToHundredths(std::numeric_limits<double>::quiet_NaN()).isNull());
        // The index path has the same rule for a finite double far outside the integer range.
        QVERIFY(floorToHundredths(1e300).isNull());
    }

    void thePageOffersItsCommandsByTheirNames()
    {
        PageRizeRiD page;
        page.load();
        QStringList names;
        // Names are compared in lower case, so the spelling a command uses for itself does not
        // matter here.
        for (HTWSCommand* command : page.commands())
            names << command->name().toLower();
        const QStringList expected{"startrecord", "stoprecord", "addlogitem", "addedfannotation", "controloptions",
                                   "bcis", "bci", "lastspectrum", "lastspectrums", "grabfiltereddata",
                                   "graballfiltereddata", "currentdeviceinfo", "currentdevicesinfo", "listdevices",
                                   "getsettings", "setsettings", "existingfiles"};
        // Only the presence of each name is checked; the page may offer further commands without
        // failing this test.
        for (const QString& name : expected)
            QVERIFY2(names.contains(name), qPrintable(name));
        page.finish();
    }

    void aPageWithoutDevicesAnswersEmpty()
    {
        PageRizeRiD page;
        page.load();
        serve(page);
        struct Case
        {
            // The three fields are the command sent, the one key its reply may have beside the
            // envelope, and the result it must report.
            const char* command;
            const char* key; // empty: no key of its own
            bool result;
        };
        // Commands that list devices answer false with an empty list, and those for a single
        // device answer false with no key of their own. Filtered data of all devices and the
        // control options answer true, although their lists are empty too.
        const Case cases[] = {
            {"bcis", "results", false},        {"lastspectrums", "devices", false},
            {"currentdevicesinfo", "devices", false}, {"listdevices", "devices", false},
            {"graballfiltereddata", "data", true}, {"controloptions", "controls", true},
            {"bci", "", false},                {"lastspectrum", "", false},
            {"grabfiltereddata", "", false},   {"currentdeviceinfo", "", false},
            {"stoprecord", "", false},
        };
        // The requests are built in the order of the cases, so index i names the same command in
        // cases and in replies.
        QList<QPair<QString, Query>> requests;
        for (const Case& c : cases)
            requests.append({QString(c.command), Query()});
        const QList<QJsonObject> replies = askAll(requests);
        QCOMPARE(replies.size(), requests.size());
        for (qsizetype i = 0; i < replies.size(); ++i) {
            const Case& c = cases[i];
            const QJsonObject& reply = replies.at(i);
            // The key is checked first because a missing "result" also reads as false and would
            // pass for a refusal.
            QVERIFY2(reply.contains("result"), c.command);
            QCOMPARE(reply.value("result").toBool(), c.result);
            if (*c.key) {
                // The whole key list is compared, so an additional key fails as well as a missing
                // one.
                QCOMPARE(ownKeys(reply), QStringList{c.key});
                QVERIFY2(reply.value(c.key).isArray() && reply.value(c.key).toArray().isEmpty(), c.command);
            } else {
                QVERIFY2(ownKeys(reply).isEmpty(), c.command);
            }
        }
        // a start that fails still says how long it took
        const QJsonObject start = ask("startrecord");
        QCOMPARE(start.value("result").toBool(), false);
        QVERIFY(start.value("preparationMs").isDouble());
        // The default of -1 makes a missing or non-numeric duration fail, while zero milliseconds
        // is accepted.
        QVERIFY(start.value("preparationMs").toInt(-1) >= 0);
        page.finish();
    }

    void theNodeArgumentAddressesOneDevice()
    {
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice eeg("Alpha", {"O1", "O2", "Fp1"}, 250);
        FakeDevice ecg("Beta", {"ECG"}, 500);
        // Only Alpha gets a battery level, a user name and a title. Beta stays without them, so
        // that the replies can be checked for how they show a value that is not there.
        eeg.setBatteryLevel(77);
        fake.add(&eeg);
        fake.add(&ecg);
        settle();
        // Both devices must have their processors before these are indexed below. Their position
        // is the node number: Alpha 0, Beta 1.
        QCOMPARE(page.processors().size(), 2);
        page.processors().at(0)->setUserName("Ada Lovelace");
        page.processors().at(0)->deviceSettings()->setTitle("Left hand");
        serve(page);

        const struct
        {
            // Text that is no number, an empty text and 4294967296, which is 2 to the power of 32
            // and too large for 32 bits, address node 0 as a missing argument does. The values -1
            // and 2 are read as numbers but lie outside nodes 0 and 1, so they are refused.
            const char* node; // null: no "node" argument
            const char* device; // null: refused
        } cases[] = {
            {nullptr, "Alpha"}, {"0", "Alpha"}, {"1", "Beta"}, {"abc", "Alpha"}, {"", "Alpha"},
            {"4294967296", "Alpha"}, {"-1", nullptr}, {"2", nullptr},
        };
        // The device name is checked where i modulo the number of commands is 0, so
        // currentdeviceinfo, the command whose reply holds a "device" object, must stay first in
        // this list.
        const QStringList commands{"currentdeviceinfo", "bci", "lastspectrum", "grabfiltereddata"};
        QList<QPair<QString, Query>> requests;
        // The commands run fastest: each case contributes one request per command before the next
        // case begins, which the division below undoes.
        for (const auto& c : cases) {
            for (const QString& command : commands)
                requests.append({command, c.node ? Query{{"node", c.node}} : Query()});
        }
        const QList<QJsonObject> replies = askAll(requests);
        QCOMPARE(replies.size(), requests.size());
        for (qsizetype i = 0; i < replies.size(); ++i) {
            // With four commands, reply 9 belongs to case 9 / 4 = 2, node "1", and to command 9 %
            // 4 = 1, "bci".
            const auto& c = cases[i / commands.size()];
            const QJsonObject& reply = replies.at(i);
            const QString label = requests.at(i).first + QString(" node=%1").arg(c.node ? c.node : "(none)");
            QVERIFY2(reply.value("result").toBool() == (c.device != nullptr), qPrintable(label));
            // A refused node must leave no data behind: the reply has only the server's envelope.
            if (!c.device)
                QVERIFY2(ownKeys(reply).isEmpty(), qPrintable(label));
            else if (i % commands.size() == 0)
                QCOMPARE(reply.value("device").toObject().value("name").toString(), QString(c.device));
        }
        // the key itself is spelt exactly
        QCOMPARE(ask("currentdeviceinfo", {{"Node", "1"}}).value("device").toObject().value("name").toString(),
                 QString("Alpha"));

        const QJsonObject alpha = ask("currentdeviceinfo").value("device").toObject();
        QCOMPARE(alpha.value("serialNumber").toString(), QString("Alpha"));
        // The fake device gives no model, and the key is still sent, with an empty text. User name
        // and title behave differently: without a value their keys are absent.
        QVERIFY(alpha.value("model").isString() && alpha.value("model").toString().isEmpty());
        QCOMPARE(alpha.value("battery").toInt(), 77);
        QCOMPARE(alpha.value("channels").toArray(), QJsonArray({"O1", "O2", "Fp1"}));
        QCOMPARE(alpha.value("currentChannelsNames").toArray(), QJsonArray({"O1", "O2", "Fp1"}));
        QCOMPARE(alpha.value("preferredChannelCount").toInt(), 3);
        QCOMPARE(alpha.value("maxChannels").toInt(), 3);
        QCOMPARE(alpha.value("currentChannels").toInt(), 3);
        QCOMPARE(alpha.value("frequency").toDouble(), 250.0);
        QCOMPARE(alpha.value("currentFrequency").toDouble(), 250.0);
        QCOMPARE(alpha.value("userName").toString(), QString("Ada Lovelace"));
        QCOMPARE(alpha.value("title").toString(), QString("Left hand"));
        QVERIFY(alpha.value("quality").isArray());

        // no subject, no title: neither key; the battery not reported yet
        const QJsonObject devices = ask("listdevices");
        QCOMPARE(devices.value("result").toBool(), true);
        // The two commands are two names for one answer, so the lists must be equal in every
        // field.
        QCOMPARE(ask("currentdevicesinfo").value("devices"), devices.value("devices"));
        const QJsonArray list = devices.value("devices").toArray();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).toObject().value("node").toInt(), 0);
        const QJsonObject beta = list.at(1).toObject();
        QCOMPARE(beta.value("node").toInt(), 1);
        QCOMPARE(beta.value("name").toString(), QString("Beta"));
        // The value -1 stands for a battery level not known yet, which keeps it apart from an
        // empty battery at 0.
        QCOMPARE(beta.value("battery").toInt(), -1);
        QCOMPARE(beta.value("frequency").toDouble(), 500.0);
        QVERIFY(!beta.contains("userName"));
        QVERIFY(!beta.contains("title"));
        page.finish();
    }

    void indicesAndSpectraFollowTheKindOfDevice()
    {
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice eeg("Alpha", {"O1", "O2", "Fp1"}, 250);
        FakeDevice ecg("Beta", {"ECG"}, 500);
        fake.add(&eeg);
        fake.add(&ecg);
        settle();
        serve(page);
        DeviceProcessor* alpha = page.processors().at(0);
        QVERIFY(alpha->isEEG());
        QVERIFY(!page.processors().at(1)->isEEG());

        // no index value yet: both levels read 0
        const QJsonObject bci = ask("bci");
        QCOMPARE(bci.value("result").toBool(), true);
        // The default of -1 separates a level that is really 0 from a missing key, which would
        // otherwise read as 0 as well.
        QCOMPARE(bci.value("meditation").toDouble(-1), 0.0);
        QCOMPARE(bci.value("concentration").toDouble(-1), 0.0);
        // A device that is not EEG is still a valid node: the result is true and only the two
        // levels are absent.
        const QJsonObject ecgIndices = ask("bci", {{"node", "1"}});
        QCOMPARE(ecgIndices.value("result").toBool(), true);
        QVERIFY(!ecgIndices.contains("meditation") && !ecgIndices.contains("concentration"));

        const QJsonArray results = ask("bcis").value("results").toArray();
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(1).toObject().value("node").toInt(), 1);
        QVERIFY(results.at(0).toObject().contains("meditation"));

        const QJsonObject spectrum = ask("lastspectrum");
        QCOMPARE(spectrum.value("result").toBool(), true);
        // One spectrum for each of Alpha's three channels.
        QCOMPARE(spectrum.value("spectrum").toArray().size(), 3);
        QCOMPARE(spectrum.value("sn").toString(), QString("Alpha"));
        QCOMPARE(spectrum.value("deviceFrequencyHz").toDouble(), 250.0);
        // the spectrum settings of the studio settings, untouched: 4 s, 0.2 s and 20 %
        QCOMPARE(spectrum.value("windowSeconds").toDouble(), 4.0);
        // The setting is a float, and widened to double 0.2f is about 0.200000003. Compared with
        // the double 0.2 it would fail, since QCOMPARE allows doubles a far smaller difference.
        QCOMPARE(spectrum.value("windowStepSeconds").toDouble(), double(0.2f));
        QCOMPARE(spectrum.value("hanningPercent").toDouble(), 20.0);
        QVERIFY(spectrum.value("frequencyStepHz").isDouble());
        // The presence of the key counts, not its value: sent alone or with an empty value it
        // leaves only the spectrum.
        QCOMPARE(ownKeys(ask("lastspectrum", {{"noextras", QString()}})), QStringList{"spectrum"});
        QCOMPARE(ownKeys(ask("lastspectrum", {{"noextras", ""}})), QStringList{"spectrum"});
        // Spelt with capitals the argument is not recognised, so the full set of seven keys comes
        // back: the spectrum, the serial number and the five numbers checked above.
        QCOMPARE(ownKeys(ask("lastspectrum", {{"NoExtras", "1"}})).size(), 7);
        const QJsonObject ecgSpectrum = ask("lastspectrum", {{"node", "1"}});
        QCOMPARE(ecgSpectrum.value("result").toBool(), true);
        // The ECG device answers true without a spectrum, and the extras are left out with it.
        QVERIFY(ownKeys(ecgSpectrum).isEmpty());

        const QJsonArray spectra = ask("lastspectrums", {{"noextras", "x"}}).value("devices").toArray();
        QCOMPARE(spectra.size(), 2);
        QCOMPARE(spectra.at(0).toObject().keys(), (QStringList{"node", "spectrum"}));
        // The device without a spectrum keeps its entry with its node number, so a client can
        // still match entries to devices.
        QCOMPARE(spectra.at(1).toObject().keys(), QStringList{"node"});

        // the controls of the first EEG device: the two levels first, then its shown user indices
        const QJsonObject controls = ask("controloptions");
        QCOMPARE(controls.value("result").toBool(), true);
        const QJsonArray items = controls.value("controls").toArray();
        int shown = 0;
        // Counted from the processor itself, because which user indices are shown comes from their
        // own settings. The reply must have one control for each shown index after the two fixed
        // levels.
        for (CustomBCIAlgorithm* index : alpha->getCustomAlgoritms())
            shown += index->visibleToControl() ? 1 : 0;
        QCOMPARE(items.size(), 2 + shown);
        QCOMPARE(items.at(0).toObject(),
                 QJsonObject({{"type", "proportional"}, {"name", "meditation"}, {"color", "#3C0"}}));
        QCOMPARE(items.at(1).toObject(),
                 QJsonObject({{"type", "proportional"}, {"name", "concentration"}, {"color", "#C30"}}));
        page.finish();
    }

    void grabsReturnOnlyTheSamplesSinceTheLastGrab()
    {
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice eeg("Alpha", {"O1", "O2"}, 250);
        FakeDevice ecg("Beta", {"ECG"}, 500);
        fake.add(&eeg);
        fake.add(&ecg);
        settle();
        serve(page);

        // Two blocks of 25 and 15 samples arrive before the first grab, which must return them
        // joined: 40 in each channel.
        eeg.emitSample(block(2, 25, 10.0f));
        eeg.emitSample(block(2, 15, 10.0f));
        ecg.emitSample(block(1, 50, 100.0f));
        settle();
        // Gives the number of samples in each channel, so one compare checks both the channel
        // count and the lengths.
        auto lengths = [](const QJsonValue& channels) {
            QList<int> sizes;
            for (const QJsonValue& channel : channels.toArray())
                sizes << int(channel.toArray().size());
            return sizes;
        };
        const QJsonObject first = ask("grabfiltereddata");
        QCOMPARE(first.value("result").toBool(), true);
        QCOMPARE(lengths(first.value("data")), (QList<int>{40, 40}));
        for (const QJsonValue& value : first.value("data").toArray().at(0).toArray())
            QVERIFY(value.isDouble());
        // A grab with nothing new still has one array for each channel, only empty.
        QCOMPARE(lengths(ask("grabfiltereddata").value("data")), (QList<int>{0, 0}));

        // Alpha has been grabbed up to here and gets 5 new samples, while Beta's 50 were never
        // fetched. Each device has its own reading position, so the common grab returns 5 for one
        // and 50 for the other.
        eeg.emitSample(block(2, 5, 10.0f));
        settle();
        const QJsonObject all = ask("graballfiltereddata");
        QCOMPARE(all.value("result").toBool(), true);
        const QJsonArray data = all.value("data").toArray();
        QCOMPARE(data.size(), 2);
        QCOMPARE(lengths(data.at(0)), (QList<int>{5, 5}));
        QCOMPARE(lengths(data.at(1)), QList<int>{50});
        // The common grab moves the same position as the single one, so nothing is left for Beta.
        QCOMPARE(lengths(ask("grabfiltereddata", {{"node", "1"}}).value("data")), QList<int>{0});
        page.finish();
    }

    void logLinesAndAnnotationsNeedARecording()
    {
        // the page's sync marks every 5 s would add lines of their own to the log read below
        model->sets()->setSyncAnnotation(false);
        // Runs on every way out of the test, since a failed compare returns at once and the tests
        // after this one use the same settings.
        const auto syncBack = qScopeGuard([this] { model->sets()->setSyncAnnotation(true); });
        ProbePage page;
        page.load();
        serve(page);
        // the page deletes the card it records into: a failed compare leaves early, so it lets go of ours first
        const auto stopRecording = qScopeGuard([&page] { page.fakeRecording(nullptr); });
        for (const char* command : {"addlogitem", "addedfannotation"}) {
            const QJsonObject reply = ask(command, {{"text", "Eyes closed"}});
            QCOMPARE(reply.value("result").toBool(), false);
            QCOMPARE(reply.value("error").toString(), QString("Start record first"));
        }

        const QString folder = model->appFolder() + "commandexperiment/";
        // A log left from an earlier run would add to the lines counted below, so the folder
        // starts empty.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ExperimentInfo card(folder + "Experiment.exml");
        page.fakeRecording(&card);
        QCOMPARE(ask("addlogitem", {{"text", "Eyes closed"}}).value("result").toBool(), true);
        // The argument's name is case-sensitive: "Text" counts as missing, and the reply says
        // which argument to provide.
        const QJsonObject missing = ask("addlogitem", {{"Text", "Wrong key"}});
        QCOMPARE(missing.value("result").toBool(), false);
        QCOMPARE(missing.value("error").toString(), QString("Provide `text` argument"));
        QCOMPARE(ask("addedfannotation", {{"text", "Stimulus A"}}).value("result").toBool(), true);
        const QJsonObject bare = ask("addedfannotation");
        QCOMPARE(bare.value("result").toBool(), false);
        // An annotation without text is refused with the result alone; unlike addlogitem the reply
        // gives no reason.
        QVERIFY(ownKeys(bare).isEmpty());
        const QStringList lines = QString::fromUtf8(readAll(folder + "Experiment.log")).split("\r\n", Qt::SkipEmptyParts);
        // The annotation is written to the log as well as the log item, and the two refused
        // requests left no line, so exactly two remain.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith("\tEyes closed"));
        QVERIFY(lines.at(1).endsWith("\tStimulus A"));

        // a log that cannot be written is not reported as written
        page.fakeRecording(nullptr);
        const QString blocked = model->appFolder() + "blockedexperiment/";
        QDir(blocked).removeRecursively();
        // A folder stands where the log file should be, so opening it for writing fails whatever
        // rights the user running the tests has.
        QDir().mkpath(blocked + "Experiment.log");
        ExperimentInfo unwritable(blocked + "Experiment.exml");
        page.fakeRecording(&unwritable);
        const QJsonObject failed = ask("addlogitem", {{"text", "Lost?"}});
        QCOMPARE(failed.value("result").toBool(), false);
        QVERIFY(failed.contains("error"));
        // The page has to let go of this card while it still exists.
        page.fakeRecording(nullptr);
        page.finish();
        QDir(folder).removeRecursively();
        QDir(blocked).removeRecursively();
    }

    void settingsAreReadAndChangedByName()
    {
        SigmoraSettings* sets = model->sets();
        // The checks below expect the defaults, 512 and true, whatever was stored before this
        // test.
        sets->resetServerFileLimitMB();
        sets->resetSyncAnnotation();
        PageRizeRiD page;
        page.load();
        serve(page);

        // The name of a setting is found regardless of case, but the argument that carries it must
        // be spelt "key": the request with "Key" is among the refused ones below.
        const QJsonObject sync = ask("getsettings", {{"key", "syncannotation"}});
        QCOMPARE(sync.value("result").toBool(), true);
        // The value keeps its type in the reply, a boolean here and a number for the limit, rather
        // than being sent as text.
        QCOMPARE(sync.value("value"), QJsonValue(true));
        QCOMPARE(ask("getsettings", {{"key", "ServerFileLimitMB"}}).value("value"), QJsonValue(512));
        for (const Query& refused : {Query{}, Query{{"Key", "SyncAnnotation"}}, Query{{"key", "NoSuchKey"}}}) {
            const QJsonObject reply = ask("getsettings", refused);
            QCOMPARE(reply.value("result").toBool(), false);
            QVERIFY(ownKeys(reply).isEmpty());
        }

        QCOMPARE(ask("setsettings", {{"key", "serverfilelimitmb"}, {"value", "64"}}).value("result").toBool(), true);
        // The setting is read from the model and not through getsettings, so the check does not
        // depend on the command's own answer.
        QCOMPARE(sets->getServerFileLimitMB(), 64);
        // the body wins over a value argument
        QCOMPARE(ask("setsettings", {{"key", "ServerFileLimitMB"}, {"value", "1"}}, "128").value("result").toBool(),
                 true);
        QCOMPARE(sets->getServerFileLimitMB(), 128);
        QCOMPARE(ask("setsettings", {{"key", "SyncAnnotation"}, {"value", "false"}}).value("result").toBool(), true);
        QCOMPARE(sets->getSyncAnnotation(), false);
        for (const Query& refused : {Query{{"key", "ServerFileLimitMB"}}, Query{{"value", "3"}},
                                     Query{{"key", "NoSuchKey"}, {"value", "3"}},
                                     Query{{"key", "ServerFileLimitMB"}, {"value", "many"}}})
            QCOMPARE(ask("setsettings", refused).value("result").toBool(), false);
        // None of the refused requests may have changed the value, in particular not the one whose
        // text is no number.
        QCOMPARE(sets->getServerFileLimitMB(), 128);

        // the server's access stays with the user
        sets->setServerAccessToken("s3cret-token");
        const QJsonObject token = ask("getsettings", {{"key", "ServerAccessToken"}});
        QCOMPARE(token.value("result").toBool(), false);
        // The whole reply is searched, not just a "value" key, so the token may not appear in an
        // error text either.
        QVERIFY(!QJsonDocument(token).toJson().contains("s3cret"));
        // Remembered so that the compare further down shows the refused change had no effect.
        const QString listen = sets->getServerListenAddress();
        QCOMPARE(ask("setsettings", {{"key", "ServerListenAddress"}, {"value", "any"}}).value("result").toBool(), false);
        QCOMPARE(ask("setsettings", {{"key", "serveraccesstoken"}}, "known").value("result").toBool(), false);
        QCOMPARE(ask("setsettings", {{"key", "ServerAllowedOrigins"}, {"value", "http://evil"}}).value("result").toBool(),
                 false);
        // These limits of the server are refused although 16384 is a proper number: the refusal
        // depends on the name of the setting, not on the value.
        for (const char* bound : {"ServerIdleTimeoutSeconds", "ServerMaxConnections", "ServerBodyLimitMB", "ServerQueueLimitMB"})
            QCOMPARE(ask("setsettings", {{"key", bound}, {"value", "16384"}}).value("result").toBool(), false);
        QCOMPARE(sets->getServerMaxConnections(), 256);
        // and so do the keys that sign the messages to the belts and sensors
        for (const char* key : {"LumbrixKey", "ExGKoraKey"}) {
            const QJsonObject read = ask("getsettings", {{"key", key}});
            QCOMPARE(read.value("result").toBool(), false);
            QVERIFY(!QJsonDocument(read).toJson().contains("0921F9CD"));
            QCOMPARE(ask("setsettings", {{"key", key}, {"value", "000102030405060708090a0b0c0d0e0f"}}).value("result").toBool(),
                     false);
        }
        QCOMPARE(sets->getLumbrixKey(), QString(LumbrixDeviceDefaults::DefaultKeyLumbrix));
        // nor may a program point the update check at an address of its own
        QCOMPARE(ask("setsettings", {{"key", "UpdateServiceAddress"}, {"value", "http://evil"}}).value("result").toBool(),
                 false);
        QVERIFY(sets->getUpdateServiceAddress().isEmpty());
        QCOMPARE(sets->getServerListenAddress(), listen);
        QCOMPARE(sets->getServerAccessToken(), QString("s3cret-token"));
        QVERIFY(sets->getServerAllowedOrigins().isEmpty());

        // Puts back the two settings this test changed through the server, for the tests that
        // follow.
        sets->resetServerFileLimitMB();
        sets->resetSyncAnnotation();
        page.finish();
    }

    // Start, annotate, six seconds of signal with a sync tick, stop: all over the server, the folder then read
    // with Python's XML parser and the independent record reader.
    void aScriptedExperimentLeavesAFolderThatOthersRead()
    {
        emptyRecordsFolder();
        SteppedClock clock;
        ProbePage page;
        page.setClock(&clock);
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice cap("Cap", {"O1", "O2"}, 250);
        FakeDevice belt("Belt", {"ECG"}, 250);
        fake.add(&cap);
        fake.add(&belt);
        settle();
        serve(page);

        const QJsonObject start = ask("startrecord");
        QCOMPARE(start.value("result").toBool(), true);
        QVERIFY(start.value("preparationMs").toInt(-1) >= 0);
        // A second start during a recording is refused. It also must not create a folder, which
        // the count of one below confirms.
        QCOMPARE(ask("startrecord").value("result").toBool(), false);
        const QStringList folders = QDir(model->recordsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        const QString folder = model->recordsFolder() + folders.first() + "/";

        // Sent before the clock has moved and before any signal, so its onset in the files must be
        // 0.
        QCOMPARE(ask("addedfannotation", {{"text", "Eyes open"}}).value("result").toBool(), true);
        QCOMPARE(ask("addlogitem", {{"text", "Operator note"}}).value("result").toBool(), true);
        for (int second = 0; second < 6; ++second) {
            // Both devices get 250 samples in each round, one second at 250 Hz, before the clock
            // moves by the same second; signal and clock stay in step.
            cap.emitSample(block(2, 250, 5.0f));
            belt.emitSample(block(1, 250, 5.0f));
            settle();
            clock.advanceMs(1000);
            // When second is 4 the clock has already been advanced for that round and stands at
            // 5000 ms, so the tick makes the mark "Sync5.0" with an onset of 5.0 s.
            if (second == 4)
                page.onSyncTick();
        }
        QCOMPARE(ask("stoprecord").value("result").toBool(), true);
        // With nothing left to stop, the command answers false.
        QCOMPARE(ask("stoprecord").value("result").toBool(), false);
        settle();

        const QStringList entries = QDir(folder).entryList(QDir::Files);
        for (const char* file : {"Experiment.exml", "Experiment.log", "Cap.edf", "Belt.edf", "Scene.xml"})
            QVERIFY2(entries.contains(file), file);
        // The card lists the records in the order of the devices, one file name to a line.
        QCOMPARE(cardFields(folder + "Experiment.exml").value("Records").toString(), QString("Cap.edf\nBelt.edf"));
        const QString log = QString::fromUtf8(readAll(folder + "Experiment.log"));
        QVERIFY2(log.contains("\tEyes open\r\n"), qPrintable(log));
        QVERIFY2(log.contains("\tOperator note\r\n"), qPrintable(log));
        QVERIFY2(log.contains("\tSync5.0\r\n"), qPrintable(log));

        for (const char* name : {"Cap", "Belt"}) {
            const QJsonObject record = edfCheck(folder + name + ".edf");
            QVERIFY2(!record.isEmpty(), name);
            // six whole seconds, the header's count agreeing with the file's size
            QCOMPARE(record.value("records_in_size").toInt(), 6);
            QCOMPARE(record.value("records_field").toString().trimmed().toInt(), 6);
            // No bytes are left over after the last whole record.
            QCOMPARE(record.value("size_remainder").toInt(), 0);
            QVERIFY2(record.value("recording").toString().contains(name), name);
            QVERIFY2(record.value("recording").toString().contains(qAppName()), name);
            // Presence is checked before the onset, because the value of a missing key is 0.0,
            // which is the very onset expected.
            const QMap<QString, double> onsets = annotationOnsets(record);
            QVERIFY2(onsets.contains("Eyes open"), qPrintable(QStringList(onsets.keys()).join('|')));
            // timed on the page's clock from the start of the file
            QCOMPARE(onsets.value("Eyes open"), 0.0);
            QCOMPARE(onsets.value("Sync5.0", -1), 5.0);
        }
        page.finish();
    }

    // An annotation reaches the record files whole or the reply says why not: the limit counts the bytes of
    // the text as the file keeps it (Cyrillic is transliterated, emoji stay four bytes), and a NUL would cut it.
    void annotationsAreKeptWholeOrRefused()
    {
        emptyRecordsFolder();
        ProbePage page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice cap("Cap", {"O1"}, 250);
        fake.add(&cap);
        settle();
        serve(page);
        QCOMPARE(ask("startrecord").value("result").toBool(), true);
        const QString folder = recordingFolder();

        const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");
        // The length sent and the length kept differ: 86 of these letters are 172 bytes in the
        // request but 258 in the file, past the limit of 256, while 85 make 255 and fit.
        const QString shcha = QString::fromUtf8("\xd1\x89"); // two bytes sent, "sch" in the file
        struct Case { QString text; bool kept; };
        // The texts lie on both sides of 256 bytes: 256 and 257 letters, then 64 and 65 emoji of
        // four bytes each, which make 256 and 260.
        const QList<Case> cases{{QString(256, 'a'), true},
                                {QString(257, 'b'), false},
                                {smile.repeated(64), true},
                                {smile.repeated(65), false},
                                {shcha.repeated(85), true},
                                {shcha.repeated(86), false},
                                {QString("before") + QChar(0) + "after", false},
                                // what a record's time-keeping looks like: no reader would show it
                                {QString(""), false}};
        for (const Case& c : cases) {
            const QJsonObject reply = ask("addedfannotation", {{"text", c.text}});
            QVERIFY2(reply.value("result").toBool() == c.kept, qPrintable(c.text.left(8)));
            // A reason comes with a refusal and only then.
            QCOMPARE(reply.contains("error"), !c.kept);
        }
        // Two seconds of signal follow the annotations, so the file has records to carry them.
        cap.emitSample(block(1, 250, 5.0f));
        cap.emitSample(block(1, 250, 5.0f));
        settle();
        QCOMPARE(ask("stoprecord").value("result").toBool(), true);
        settle();

        QStringList kept;
        const QJsonObject record = edfCheck(folder + "Cap.edf");
        for (const QString& text : annotationOnsets(record).keys())
            if (!text.startsWith("Sync"))
                kept << text;
        const QStringList expected{QString(256, 'a'), smile.repeated(64), QString("sch").repeated(85)};
        // Compared as sets because the map returns its keys sorted by text, not in the order they
        // were sent.
        QCOMPARE(QSet<QString>(kept.begin(), kept.end()), QSet<QString>(expected.begin(), expected.end()));
        // the log holds what the files hold, nothing refused
        const QString log = QString::fromUtf8(readAll(folder + "Experiment.log"));
        QVERIFY(log.contains(QString(256, 'a')) && !log.contains(QString(257, 'b')) && !log.contains("before"));
        page.finish();
    }

    // A disk that fills while recording (here a file-size limit): the recording ends as a stop ends it, the
    // user is told, every command that needs the recording answers false with the reason, the card has the
    // seconds the file holds, and every annotation answered true is in the file at its onset.
    void aFullDiskEndsTheRecordingAndSaysWhy()
    {
        emptyRecordsFolder();
        OneCap one;
        // The names are bound to the members of OneCap by position and refer to the originals, so
        // advancing clock here moves the clock the page uses.
        auto& [prompt, clock, page, fake, cap] = one;
        attach(one);
        QCOMPARE(ask("startrecord").value("result").toBool(), true);
        const QString folder = recordingFolder();

        // one channel at 250 Hz: a header of 4 signals and records of 500 sample bytes and two annotation
        // signals of 336; the fourth record finds no room
        QMap<QString, qint64> accepted;
        QList<QJsonObject> refusals;
        {
            // The header takes 4 x 256 = 1024 bytes and three records of 1172 take 3516; with 100
            // to spare the limit is 4640. A fourth record would end at 5712. The limit belongs to
            // this block, because the new recording at the end needs room to write.
            sigmoratest::FileSizeLimit full(256 * 4 + 3 * (500 + 672) + 100);
            for (int second = 0; second < 6; ++second) {
                // Ten annotations a second, 100 ms apart on the stepped clock: mark 23 is sent in
                // second 2 with k = 3 and must have its onset at 2300000 microseconds.
                for (int k = 0; k < 10; ++k) {
                    const QString text = QString("Mark %1").arg(second * 10 + k);
                    const QJsonObject reply = ask("addedfannotation", {{"text", text}});
                    if (reply.value("result").toBool())
                        accepted.insert(text, second * 1000000LL + k * 100000LL);
                    else
                        refusals << reply;
                    clock.advanceMs(100);
                }
                // The signal of a second comes after its annotations, so a record that finds no
                // room is noticed only after that second's ten marks were answered. settle() lets
                // the page act on it before the next request.
                cap.emitSample(block(1, 250, 5.0f));
                settle();
            }
        }
        QVERIFY(!page.isRecording());
        // Seconds 0 to 2 fill the three records that fit. The fourth fails at the end of second 3,
        // whose ten marks were already accepted, which makes 40; the 20 marks of seconds 4 and 5
        // are refused.
        QCOMPARE(accepted.size(), 40);
        QCOMPARE(refusals.size(), 20);
        // A write beyond the file-size limit fails with EFBIG. Its text is taken from the system,
        // so the compare holds in whatever language the system reports errors.
        const QString tooLarge = QString::fromLocal8Bit(strerror(EFBIG));
        for (const QJsonObject& reply : std::as_const(refusals)) {
            const QString error = reply.value("error").toString();
            QVERIFY2(error.startsWith("The recording stopped: ") && error.contains(tooLarge), qPrintable(error));
        }
        // The recording has already ended by itself, so even the stop answers false, and it gives
        // the same reason as the others.
        for (const char* command : {"stoprecord", "addlogitem"}) {
            const QJsonObject reply = ask(command, {{"text", "After"}});
            QCOMPARE(reply.value("result").toBool(), false);
            QVERIFY2(reply.value("error").toString().contains(tooLarge), command);
        }
        // Twenty requests were refused, but the user gets a single message.
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY2(prompt.messages.first().startsWith("The recording stopped: ") && prompt.messages.first().contains(tooLarge),
                 qPrintable(prompt.messages.first()));
        QVERIFY(GlobalConsole::currentText().contains(prompt.messages.first()));

        QCOMPARE(cardFields(folder + "Experiment.exml").value("Duration").toString().toDouble(), 3.0);
        const QJsonObject record = edfCheck(folder + "Cap.edf");
        QCOMPARE(record.value("records_field").toString().trimmed(), QString("3"));
        QCOMPARE(record.value("size_remainder").toInt(), 0);
        QMap<QString, qint64> inFile;
        const QMap<QString, double> onsets = annotationOnsets(record);
        for (auto it = onsets.cbegin(); it != onsets.cend(); ++it)
            if (it.key().startsWith("Mark "))
                inFile.insert(it.key(), std::llround(it.value() * 1e6));
        // Marks 30 to 39 were accepted at 3.0 to 3.9 s, after the three seconds of signal the file
        // holds, and must be there too. Onsets are rounded to whole microseconds so that the two
        // maps can be compared exactly.
        QCOMPARE(inFile, accepted);

        // a new recording starts afresh
        QCOMPARE(ask("startrecord").value("result").toBool(), true);
        QCOMPARE(ask("addedfannotation", {{"text", "Again"}}).value("result").toBool(), true);
        cap.emitSample(block(1, 250, 5.0f));
        settle();
        // The stop answers true again, so the reason of the earlier failure no longer applies to
        // the new recording.
        const QJsonObject stop = ask("stoprecord");
        QVERIFY2(stop.value("result").toBool(), qPrintable(stop.value("error").toString()));
        settle();
        page.finish();
    }

    // The records folder deleted while recording: the next annotation is answered false with the reason, the
    // recording ends as a stop ends it, and no message says that anything was saved or kept there.
    void aDeletedFolderEndsTheRecordingAndSaysSo()
    {
        emptyRecordsFolder();
        OneCap one;
        auto& [prompt, clock, page, fake, cap] = one;
        attach(one);
        QCOMPARE(ask("startrecord").value("result").toBool(), true);
        const QString folder = recordingFolder();
        QCOMPARE(ask("addedfannotation", {{"text", "Kept"}}).value("result").toBool(), true);
        cap.emitSample(block(1, 250, 5.0f));
        settle();
        // Emptied here so that the console checks below see only what is written from the deletion
        // on.
        GlobalConsole::ClearText();

        // On Linux files can be removed while a program has them open, and writes to them go on
        // succeeding, so the deletion does not show up as a write error.
        QVERIFY(QDir(folder).removeRecursively());
        // No signal is sent after the deletion, so it is this annotation that has to bring the
        // loss to light.
        const QJsonObject reply = ask("addedfannotation", {{"text", "Lost"}});
        QCOMPARE(reply.value("result").toBool(), false);
        const QString error = reply.value("error").toString();
        QVERIFY2(error.startsWith("The recording stopped: ") && error.contains("Cap.edf was deleted while recording"),
                 qPrintable(error));
        settle();
        QVERIFY(!page.isRecording());
        // Later requests get the same reason word for word, not merely that no recording is
        // running.
        QCOMPARE(ask("addedfannotation", {{"text", "Later"}}).value("error").toString(), error);
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY2(prompt.messages.first().contains("was deleted while recording"), qPrintable(prompt.messages.first()));
        const QString console = GlobalConsole::currentText();
        QVERIFY2(console.contains("no longer exists") && !console.contains("Recording saved to")
                     && !console.contains("journal keeps"),
                 qPrintable(console));
        // Ending the recording must not create the folder again, for instance by writing the card
        // into it.
        QVERIFY(!QFileInfo::exists(folder));
        page.finish();
    }

    // An experiment card that cannot be saved at the stop (a folder stands where it should be written) is told
    // of, in the console and in a message.
    void aCardThatCannotBeSavedIsTold()
    {
        emptyRecordsFolder();
        OneCap one;
        auto& [prompt, clock, page, fake, cap] = one;
        attach(one);
        QCOMPARE(ask("startrecord").value("result").toBool(), true);
        // The start itself gave no message, so the one counted after the stop comes from the stop.
        QVERIFY(prompt.messages.isEmpty());
        const QString folder = recordingFolder();
        // The card already exists from the start of the recording and has to go before a folder
        // can take its name. Saving it at the stop then fails.
        QVERIFY(QFile::remove(folder + "Experiment.exml"));
        QVERIFY(QDir().mkpath(folder + "Experiment.exml"));
        cap.emitSample(block(1, 250, 5.0f));
        clock.advanceMs(1000);
        settle();
        // The stop still answers true: the recording has ended, and only the card is lost.
        QCOMPARE(ask("stoprecord").value("result").toBool(), true);
        settle();
        QCOMPARE(prompt.messages.size(), 1);
        // The fixed beginning is 40 characters long, so a size over 42 requires that an actual
        // reason follows it.
        QVERIFY2(prompt.messages.first().startsWith("The experiment card could not be saved: ")
                     && prompt.messages.first().size() > 42,
                 qPrintable(prompt.messages.first()));
        QVERIFY(GlobalConsole::currentText().contains(prompt.messages.first()));
        page.finish();
    }

    void aWebSocketClientGetsTheSameAnswers()
    {
        // Checked in this test alone, because the others need only curl.
        if (QProcess::execute(SIGMORA_PYTHON, {"-c", "import websockets"}) != 0)
            SIGMORA_SKIP_MISSING("Python's websockets is not installed (make deps installs it)");
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice eeg("Alpha", {"O1", "O2"}, 250);
        FakeDevice ecg("Beta", {"ECG"}, 500);
        fake.add(&eeg);
        fake.add(&ecg);
        settle();
        serve(page);
        // One connection carries all the messages, and each reply is awaited before the next
        // message is sent, so the printed lines are in the order of the arguments. Parsing and
        // printing the JSON again puts each reply on one line, and the 15 seconds bound the whole
        // exchange.
        const char* script = "import asyncio, json, sys, websockets\n"
                             "async def main():\n"
                             "    async with websockets.connect('ws://127.0.0.1:' + sys.argv[1] + '/', ping_interval=None) as ws:\n"
                             "        for m in sys.argv[2:]:\n"
                             "            await ws.send(m)\n"
                             "            print(json.dumps(json.loads(await ws.recv())), flush=True)\n"
                             "asyncio.run(asyncio.wait_for(main(), 15))\n";
        // This client uses the WebSocket port itself, not the HTTP port 1000 above it. The
        // messages show both accepted forms: a JSON object with the command and its arguments, and
        // the bare name of a command.
        const serverfixture::Run run = serverfixture::run(
            SIGMORA_PYTHON, {"-c", script, QString::number(port), R"({"command":"currentdeviceinfo","node":"1"})",
                             R"({"command":"addedfannotation","text":"x"})", "bcis"});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        const QJsonObject device = QJsonDocument::fromJson(lines.at(0)).object();
        QCOMPARE(device.value("result").toBool(), true);
        QCOMPARE(device.value("device").toObject().value("name").toString(), QString("Beta"));
        const QJsonObject annotation = QJsonDocument::fromJson(lines.at(1)).object();
        QCOMPARE(annotation.value("result").toBool(), false);
        // The same reason as over HTTP, since no recording is running here.
        QCOMPARE(annotation.value("error").toString(), QString("Start record first"));
        QCOMPARE(QJsonDocument::fromJson(lines.at(2)).object().value("results").toArray().size(), 2);
        page.finish();
    }

    void theFileCommandWorksOnTheExchangeFolder()
    {
        PageRizeRiD page;
        page.load();
        serve(page);
        const QString files = model->httpFolder() + "files/";
        // Removed first, so the command has to create the exchange folder and both levels of
        // "plans/today" itself.
        QDir(files).removeRecursively();
        QCOMPARE(ask("existingfiles", {{"createFolder", "plans/today"}}).value("result").toBool(), true);
        QVERIFY(QFileInfo(files + "plans/today").isDir());
        // The path would lead out of the exchange folder to its parent. It must be refused, and
        // the next check confirms that nothing was created there.
        QCOMPARE(ask("existingfiles", {{"createFolder", "../escape"}}).value("result").toBool(), false);
        QVERIFY(!QFileInfo::exists(model->httpFolder() + "escape"));
        page.finish();
        QDir(files).removeRecursively();
    }
};

SIGMORA_VIEW_TEST_MAIN(TestLiveCommands)
#include "moc_devicefakes.cpp"
#include "tst_livecommands.moc"
