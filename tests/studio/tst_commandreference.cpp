/*
 * Checks how the command server turns a request text into a run of one of its commands and what it
 * answers. The tests call processAnyMessage directly, with no client connected. A command is put
 * into the server's list, updateCommandReference builds the lookup from names and aliases, and
 * only then is the command found, so that call has to follow each change of the list or of an
 * alias. The handler's return value becomes "result" in the reply, and whatever the handler
 * inserts travels along with it. Smaller tests cover the names, the aliases and the argument
 * helpers by themselves.
 */
#include "studio/htwsserver.h"
#include "studio/studiocommands.h"

#include <QSignalSpy>
#include <QTest>

// A command that records that it ran, as a page's handler would.
class Probe : public SigmoraCommand
{
    Q_OBJECT
public:
    // The handler hangs on the command itself, so it lasts as long as the command does. Inside it,
    // this->tag is needed because the bare name would mean the constructor's parameter, which has
    // been moved from.
    explicit Probe(QString tag)
        : tag(std::move(tag))
    {
        setHandler(this, [this](QJsonObject& result, QMap<QString, QString>&) {
            result.insert("by", this->tag);
            return true;
        });
    }
    // Tells two commands of the same class apart. Both answer to "probe", the class name in lower
    // case, so renaming the class means changing the requests in the tests too.
    QString tag;
};

namespace {

// Names the handler that answered through the "by" value it left in the reply. The result is empty
// when no handler put one there, for example for an unknown command. The body is empty, so the
// plain handler is the one that runs.
QString ranBy(HTWSServer& server, const QString& request)
{
    return server.processAnyMessage(request, QByteArray()).value("by").toString();
}

} // namespace

class TestCommandReference : public QObject
{
    Q_OBJECT

private slots:
    // The row's tag is the class name and the column holds what the command calls itself. The test
    // looks up the expected text by the tag, so a new row needs an entry in its map as well;
    // without one the name is compared with an empty string.
    void wireNamesAreLowerCaseClassNames_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::newRow("StartRecord") << StartRecord().name();
        QTest::newRow("StopRecord") << StopRecord().name();
        QTest::newRow("AddLogItem") << AddLogItem().name();
        QTest::newRow("AddEDFAnnotation") << AddEDFAnnotation().name();
        QTest::newRow("ControlOptions") << ControlOptions().name();
        QTest::newRow("BCIs") << BCIs().name();
        QTest::newRow("BCI") << BCI().name();
        QTest::newRow("LastSpectrum") << LastSpectrum().name();
        QTest::newRow("LastSpectrums") << LastSpectrums().name();
        QTest::newRow("GrabFilteredData") << GrabFilteredData().name();
        QTest::newRow("GrabAllFilteredData") << GrabAllFilteredData().name();
        QTest::newRow("CurrentDeviceInfo") << CurrentDeviceInfo().name();
        QTest::newRow("CurrentDevicesInfo") << CurrentDevicesInfo().name();
        QTest::newRow("ListDevices") << ListDevices().name();
        QTest::newRow("GetSettings") << GetSettings().name();
        QTest::newRow("SetSettings") << SetSettings().name();
        QTest::newRow("ExistingFiles") << ExistingFiles().name();
        QTest::newRow("StartVezuVedo") << StartVezuVedo().name();
        QTest::newRow("StopVezuVedo") << StopVezuVedo().name();
        QTest::newRow("Version") << Version().name();
        QTest::newRow("GrabRawData") << GrabRawData().name();
    }

    void wireNamesAreLowerCaseClassNames()
    {
        // Clients send these texts, so they are written out instead of being derived from the
        // class names. That matters for StartVezuVedo and StopVezuVedo, which answer to
        // "startstimpack" and "stopstimpack" and not to their class names in lower case.
        static const QMap<QString, QString> expected{
            {"StartRecord", "startrecord"}, {"StopRecord", "stoprecord"}, {"AddLogItem", "addlogitem"},
            {"AddEDFAnnotation", "addedfannotation"}, {"ControlOptions", "controloptions"}, {"BCIs", "bcis"},
            {"BCI", "bci"}, {"LastSpectrum", "lastspectrum"}, {"LastSpectrums", "lastspectrums"},
            {"GrabFilteredData", "grabfiltereddata"}, {"GrabAllFilteredData", "graballfiltereddata"},
            {"CurrentDeviceInfo", "currentdeviceinfo"}, {"CurrentDevicesInfo", "currentdevicesinfo"},
            {"ListDevices", "listdevices"}, {"GetSettings", "getsettings"}, {"SetSettings", "setsettings"},
            {"ExistingFiles", "existingfiles"}, {"StartVezuVedo", "startstimpack"}, {"StopVezuVedo", "stopstimpack"},
            {"Version", "version"}, {"GrabRawData", "grabrawdata"}};
        QFETCH(QString, wire);
        QCOMPARE(wire, expected.value(QString::fromLatin1(QTest::currentDataTag())));
    }

    // A freshly made command with nothing set: its flags are off, its descriptions are empty, and
    // category is a null pointer that callers have to check for.
    void commandBaseAnswersEmptyDescriptions()
    {
        ListDevices command;
        QVERIFY(!command.isSecret());
        QVERIFY(!command.handleClient());
        QVERIFY(!command.canSubscribe());
        QVERIFY(command.getDescription().isEmpty());
        QVERIFY(command.getArgumentDescriptions().isEmpty());
        QVERIFY(command.getReturnsDescriptions().isEmpty());
        QVERIFY(command.category() == nullptr);
    }

    void aliasesAreTrimmedAndLowerCased()
    {
        ListDevices command;
        QVERIFY(!command.hasAliases());
        command.addAlias("  Start  ");
        command.addAlias("   ");
        command.addAlias("start");
        // The blank alias is dropped, as nothing is left of it after trimming. The repeated one is
        // kept, so the list can hold the same text twice.
        QCOMPARE(command.aliases(), (QList<QString>{"start", "start"}));
        QVERIFY(command.hasAliases());
    }

    void argumentLookups()
    {
        QMap<QString, QString> args{{"A", "1"}, {"a", "2"}, {"Device", "3"}};
        QString name = "a";
        // The keys of a QMap are sorted and capitals come before small letters, so "A" is met
        // before "a". The first match that ignores case wins, even though a key with exactly the
        // asked spelling exists.
        QCOMPARE(HTWSCommand::argumentCaseInsensitive(args, name, "none"), QString("1"));
        QString missing = "zzz";
        QCOMPARE(HTWSCommand::argumentCaseInsensitive(args, missing, "none"), QString("none"));

        QString found = "untouched";
        QJsonObject result;
        // "node" is not there, so the search goes on to "device", which matches the key "Device".
        // The name handed back is the one asked for, not the spelling the client used.
        QCOMPARE(HTWSCommand::getAnyArgumentOrErrorIfNeeded({"node", "device"}, found, result, args).toString(),
                 QString("3"));
        QCOMPARE(found, QString("device"));
        QVERIFY(!result.contains("error"));

        QMap<QString, QString> none;
        found = "untouched";
        // With no match the returned value is invalid, found keeps its old content and the message
        // goes into the result, so callers have to test the value before they use the name.
        const QVariant value = HTWSCommand::getAnyArgumentOrErrorIfNeeded({"node", "device"}, found, result, none);
        QVERIFY(!value.isValid());
        QCOMPARE(found, QString("untouched"));
        QCOMPARE(result.value("error").toString(), QString("Please specify any of 'node' or 'device' as an argument"));

        // When a name is given twice, the later value replaces the earlier one.
        QCOMPARE(HTWSCommand::createArgs({{"a", "first"}, {"b", "x"}, {"a", "second"}}),
                 (QMap<QString, QString>{{"a", "second"}, {"b", "x"}}));
    }

    void anyLetterCaseReachesTheCommand()
    {
        HTWSServer server(0, 0, QString(), "test");
        BCIs command;
        bool ran = false;
        command.setHandler(this, [&ran](QJsonObject&, QMap<QString, QString>&) {
            ran = true;
            return true;
        });
        server.commands.append(&command);
        server.updateCommandReference();
        for (const char* name : {"bcis", "BCIs", "BCIS"}) {
            // Set back for each spelling, or the first run would vouch for the later ones.
            ran = false;
            QVERIFY(server.processAnyMessage(name, QByteArray()).value("result").toBool());
            QVERIFY2(ran, name);
        }
    }

    void laterCommandOfTheSameNameWins()
    {
        HTWSServer server(0, 0, QString(), "test");
        Probe first("first"), second("second");
        server.commands = {&first, &second};
        server.updateCommandReference();
        QCOMPARE(ranBy(server, "probe"), QString("second"));
        // Taking the second command out of the list and rebuilding brings the first one back, so
        // the lookup is made anew from the list and an overridden command is not lost.
        server.commands.removeOne(&second);
        server.updateCommandReference();
        QCOMPARE(ranBy(server, "probe"), QString("first"));
    }

    void aliasesNeverTakeOverNames()
    {
        HTWSServer server(0, 0, QString(), "test");
        ListDevices devices;
        GetSettings settings;
        // Makes a handler that signs the reply with the given name. The handler keeps just the
        // pointer, which is enough for the string literals passed here because they last as long
        // as the program.
        const auto by = [](const char* who) {
            return [who](QJsonObject& r, QMap<QString, QString>&) {
                r.insert("by", who);
                return true;
            };
        };
        devices.setHandler(this, by("devices"));
        settings.setHandler(this, by("settings"));
        devices.addAlias("shared");
        settings.addAlias("listdevices"); // the name of an earlier command: not taken
        settings.addAlias("shared");      // an earlier alias: not taken
        // The order of the list decides. "listdevices" and "shared" already belong to the first
        // command when the second one's aliases are looked at, so both requests go to devices.
        server.commands = {&devices, &settings};
        server.updateCommandReference();
        QCOMPARE(ranBy(server, "listdevices"), QString("devices"));
        QCOMPARE(ranBy(server, "shared"), QString("devices"));

        // A later command's own name replaces an earlier alias of that text.
        StartRecord start;
        start.setHandler(this, by("start"));
        // The reverse order of the case above: the alias belongs to the first command in the list
        // and the name to the last. The name still wins, so a name beats an alias wherever the two
        // stand.
        devices.addAlias("startrecord");
        server.commands = {&devices, &settings, &start};
        server.updateCommandReference();
        QCOMPARE(ranBy(server, "startrecord"), QString("start"));
    }

    void commandsNeedARebuildAndADeletedOneIsGone()
    {
        HTWSServer server(0, 0, QString(), "test");
        auto* command = new ListDevices;
        server.commands.append(command);
        // The command is in the list but not yet in the lookup, so the server does not know it.
        // After the rebuild it answers with success, though it has no handler.
        QJsonObject reply = server.processAnyMessage("listdevices", QByteArray());
        QVERIFY(reply.value("error").toString().startsWith("Unsupported command 'listdevices'"));
        server.updateCommandReference();
        QVERIFY(server.processAnyMessage("listdevices", QByteArray()).value("result").toBool());
        // A page that forgets to unregister leaves no dangling entry behind.
        delete command;
        // The list is not changed and no rebuild follows the deletion, so the lookup itself has to
        // notice that the command is gone.
        reply = server.processAnyMessage("listdevices", QByteArray());
        QVERIFY(!reply.value("result").toBool());
        QVERIFY(reply.value("error").toString().startsWith("Unsupported command"));
    }

    void handlersSetTheResultAndBodiesReachOnlyBodyAction()
    {
        HTWSServer server(0, 0, QString(), "test");
        SetSettings command;
        int plain = 0, withBody = 0;
        QByteArray seen;
        command.setHandler(this, [&plain](QJsonObject& r, QMap<QString, QString>&) {
            ++plain;
            r.insert("error", "refused");
            return false;
        });
        // Both handlers are set on the same command, and the body decides between them: an empty
        // one leads to the plain handler, any other to this one. The counters show that one
        // request never runs both.
        command.setBodyHandler(this, [&](QJsonObject& r, QMap<QString, QString>& args, QByteArray& body) {
            ++withBody;
            seen = body;
            r.insert("key", args.value("key"));
            return true;
        });
        server.commands.append(&command);
        server.updateCommandReference();

        // Text after the question mark becomes arguments, here key = 1. The plain handler returns
        // false, which gives a false "result", and the error it inserted reaches the client
        // unchanged.
        QJsonObject reply = server.processAnyMessage("setsettings?key=1", QByteArray());
        QCOMPARE(plain, 1);
        QCOMPARE(withBody, 0);
        QCOMPARE(reply.value("result").toBool(), false);
        QCOMPARE(reply.value("error").toString(), QString("refused"));

        reply = server.processAnyMessage("setsettings?key=2", QByteArray("{\"Language\":\"en_US\"}"));
        QCOMPARE(plain, 1);
        QCOMPARE(withBody, 1);
        QCOMPARE(seen, QByteArray("{\"Language\":\"en_US\"}"));
        QCOMPARE(reply.value("result").toBool(), true);
        QCOMPARE(reply.value("key").toString(), QString("2"));

        // A command without a body operation runs its plain one and ignores the body.
        ListDevices devices;
        int ran = 0;
        devices.setHandler(this, [&ran](QJsonObject&, QMap<QString, QString>&) {
            ++ran;
            return true;
        });
        server.commands.append(&devices);
        server.updateCommandReference();
        QVERIFY(server.processAnyMessage("listdevices", QByteArray("ignored")).value("result").toBool());
        QCOMPARE(ran, 1);
    }

    void commandWithoutHandlerSucceeds()
    {
        HTWSServer server(0, 0, QString(), "test");
        CurrentDeviceInfo command;
        server.commands.append(&command);
        server.updateCommandReference();
        QSignalSpy handled(&server, &HTWSServer::handleClient);
        const QJsonObject reply = server.processAnyMessage("{\"command\":\"currentDeviceInfo\",\"less\":0}", QByteArray());
        // The whole reply is compared, so a command without a handler adds nothing to "result",
        // neither its name nor the arguments. The name comes in mixed case from the JSON and is
        // still found.
        QCOMPARE(reply, (QJsonObject{{"result", true}}));
        QCOMPARE(handled.count(), 0);

        // A handler ends with the object that set it, as a connection would.
        int ran = 0;
        auto* owner = new QObject;
        command.setHandler(owner, [&ran](QJsonObject& r, QMap<QString, QString>&) {
            ++ran;
            r.insert("error", "refused");
            return false;
        });
        const QString request = "{\"command\":\"currentDeviceInfo\",\"less\":0}";
        QCOMPARE(server.processAnyMessage(request, QByteArray()).value("result").toBool(), false);
        // With its owner gone the handler is dropped and the command succeeds as if none had been
        // set. The counter stays at 1, which shows that the old handler was not called again.
        delete owner;
        QCOMPARE(server.processAnyMessage(request, QByteArray()), (QJsonObject{{"result", true}}));
        QCOMPARE(ran, 1);
    }

    void grabRawDataIsNeverRegistered()
    {
        // Nothing is added to the list, so this shows that a new server does not bring the command
        // along by itself, although the class exists and has a name.
        HTWSServer server(0, 0, QString(), "test");
        QJsonObject reply = server.processAnyMessage("grabrawdata", QByteArray());
        QVERIFY(!reply.value("result").toBool());
        QVERIFY(reply.value("error").toString().startsWith("Unsupported command 'grabrawdata'"));
    }
};

// Nothing here opens a window, so an application object without a GUI is enough and the test needs
// no display.
QTEST_GUILESS_MAIN(TestCommandReference)
#include "tst_commandreference.moc"
