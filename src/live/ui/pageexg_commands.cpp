/*
 * Answers the commands that other programs send to the live page. Each command gets a handler that
 * reads its string arguments, works on the page's recording, processors or the studio settings,
 * writes its reply into a JSON object and returns whether it succeeded. Devices are addressed by
 * their position in m_processors, and commands that list devices give the same position back. The
 * single-device and the all-devices commands share the fill methods, so both describe a device
 * alike. Handlers look at the page's state when they run, but the studio settings object is taken
 * once, when the commands are created.
 */
#include "live/ui/pageexg.h"

#include "devices/abstractdevice.h"
#include "dsp/custombcialgorithm.h"
#include "live/jsonseries.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "settings/abstractmetadescription.h"
#include "settings/abstractmetadescriptor.h"
#include "studio/abstractgridstudiomodel.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/exchangefiles.h"
#include "studio/experimentinfo.h"
#include "studio/studiocommands.h"

#include <QJsonArray>
#include <QPointer>

namespace {

using Args = QMap<QString, QString>;

// Used for arguments and replies alike: a node number read from a list can be sent back to address
// that device, as long as m_processors has not changed in between.
const QString kNode = QStringLiteral("node");
const QString kText = QStringLiteral("text");
const QString kKey = QStringLiteral("key");
const QString kValue = QStringLiteral("value");
const QString kNoExtras = QStringLiteral("noextras");
const QString kError = QStringLiteral("error");

// The server's own access keys stay with the user: a program that may talk to the studio from this computer
// must not read the token that guards it from the network, nor open it to the network, nor lift the bounds
// that keep its clients from taking the studio's descriptors and memory, nor point the update check elsewhere.
// Nor does it read or change the keys that sign the messages to the belts and sensors.
const QStringList kUnreadableKeys{QStringLiteral("ServerAccessToken"), QStringLiteral("LumbrixKey"),
                                  QStringLiteral("ExGKoraKey")};
// Holds every unreadable key as well as those that may be read but not changed. A new key that
// must stay hidden belongs in both lists, because reading and writing each check only their own.
const QStringList kUnwritableKeys{QStringLiteral("ServerAccessToken"),    QStringLiteral("ServerListenAddress"),
                                  QStringLiteral("ServerAllowedOrigins"), QStringLiteral("ServerIdleTimeoutSeconds"),
                                  QStringLiteral("ServerMaxConnections"), QStringLiteral("ServerBodyLimitMB"),
                                  QStringLiteral("ServerQueueLimitMB"),   QStringLiteral("LumbrixKey"),
                                  QStringLiteral("ExGKoraKey"),           QStringLiteral("UpdateServiceAddress")};

// Absent, or not a decimal 32-bit integer, is the first device.
int nodeIndex(const Args& args)
{
    const auto it = args.constFind(kNode);
    if (it == args.cend())
        return 0;
    bool ok = false;
    // "2" gives 2, while "abc" and "4294967296" fail to parse and give 0. "-1" does parse and is
    // returned as it is; addressedProcessor turns it into null.
    const int node = it.value().toInt(&ok, 10);
    return ok ? node : 0;
}

// The editable property the key names, whatever its capitals; empty when there is none.
QString editablePropertyName(OTSettings* settings, const QString& key)
{
    // No settings object looks the same to the callers as an unknown key: both give an empty name.
    if (!settings)
        return QString();
    // The result is the name as the description spells it, not as the caller typed it, so the key
    // lists and the settings lookups work with one spelling.
    for (AbstractMetaDescription* description : settings->metaDescriptor()->descriptions) {
        if (description->editable && description->name.compare(key, Qt::CaseInsensitive) == 0)
            return description->name;
    }
    return QString();
}

bool listed(const QStringList& keys, const QString& name)
{
    return keys.contains(name, Qt::CaseInsensitive);
}

// Creates a command for the page, gives it its handler and appends it to the list. The command is
// returned for callers that have more to set, as SetSettings does with its body handler.
template<typename Command, typename Handler>
Command* makeCommand(PageExG* page, QList<HTWSCommand*>& commands, Handler handler)
{
    auto* command = new Command(page);
    command->setHandler(page, handler);
    commands << command;
    return command;
}

} // namespace

// Every call appends a full set to m_commands, so it is meant to run once for a page.
void PageExG::createCommands()
{
    createRecordCommands();
    createIndexCommands();
    createDataCommands();
    createSettingsCommands();
    m_commands << ExchangeFiles::createCommand(this);
}

// The processor a "node" argument addresses, or null.
DeviceProcessor* PageExG::addressedProcessor(const QMap<QString, QString>& args) const
{
    const int node = nodeIndex(args);
    // With two processors, nodes 0 and 1 are found, while 2 and -1 give null. With none, even the
    // default node 0 gives null, which is how the single-device commands fail when nothing is
    // connected.
    if (node < 0 || node >= m_processors.size())
        return nullptr;
    return m_processors.at(node);
}

void PageExG::createRecordCommands()
{
    makeCommand<StartRecord>(this, m_commands, [this](QJsonObject& result, Args&) {
        // Read before the start, so that the reported time covers the whole of startRecord. It is
        // reported for a failed start too.
        const qint64 started = now();
        const bool ok = startRecord();
        result.insert(QStringLiteral("preparationMs"), now() - started);
        return ok;
    });

    // A recording whose files stopped taking samples is over: what depends on it says why.
    auto refused = [this](QJsonObject& result) {
        // Returns true when the command must be refused, with the error already in the reply. The
        // failure is tested first, since a recording ended by a failed write would otherwise be
        // answered with a request to start one. AddEDFAnnotation also calls it after its write, to
        // explain a recording that ended meanwhile.
        if (!m_recordFailure.isEmpty())
            result.insert(kError, QStringLiteral("The recording stopped: ") + m_recordFailure);
        else if (!m_recording)
            result.insert(kError, QStringLiteral("Start record first"));
        else
            return false;
        return true;
    };

    makeCommand<StopRecord>(this, m_commands, [this](QJsonObject& result, Args&) {
        // Called before the failure is looked at, because closing the files can itself set
        // m_recordFailure.
        const bool stopped = stopRecord();
        // the files had stopped by themselves, or their close could not store everything
        if (!m_recordFailure.isEmpty()) {
            // The stop's own result only picks the wording; with a failure text the command fails
            // either way.
            result.insert(kError, (stopped ? QStringLiteral("The recording did not store everything: ")
                                           : QStringLiteral("The recording stopped: "))
                                      + m_recordFailure);
            return false;
        }
        return stopped;
    });

    makeCommand<AddLogItem>(this, m_commands, [this, refused](QJsonObject& result, Args& args) {
        if (refused(result))
            return false;
        // Tested separately from the recording state, because the pointer is used below.
        if (!m_experiment) {
            result.insert(kError, QStringLiteral("Start record first"));
            return false;
        }
        const auto it = args.constFind(kText);
        if (it == args.cend()) {
            result.insert(kError, QStringLiteral("Provide `text` argument"));
            return false;
        }
        // a line that did not reach the log is not reported as written
        const bool ok = m_experiment->addLog(it.value(), QString(), -1);
        if (!ok)
            result.insert(kError, QStringLiteral("Unable to write the experiment log: ") + m_experiment->lastLogError());
        return ok;
    });

    makeCommand<AddEDFAnnotation>(this, m_commands, [this, refused](QJsonObject& result, Args& args) {
        if (refused(result))
            return false;
        const auto it = args.constFind(kText);
        if (it == args.cend())
            return false;
        // an empty text is what every record's time-keeping looks like, and readers show none
        if (it.value().isEmpty()) {
            result.insert(kError, QStringLiteral("The annotation is empty"));
            return false;
        }
        // refused whole rather than cut or lost in the files while the reply says it was kept
        QString refusal;
        // The two -1 values are the defaults, written out only to reach the last argument. With a
        // refusal string given, the reason comes back there instead of going to the console.
        const bool ok = addAnnotation(it.value(), true, -1, -1, &refusal);
        // A refusal means that neither the files nor the log took the text.
        if (!refusal.isEmpty()) {
            result.insert(kError, refusal);
            return false;
        }
        // the recording may have ended on this very annotation
        if (!ok && !refused(result))
            result.insert(kError, QStringLiteral("The annotation was not written into every record file"));
        return ok;
    });
}

void PageExG::createIndexCommands()
{
    makeCommand<ControlOptions>(this, m_commands, [this](QJsonObject& result, Args&) {
        QJsonArray controls;
        for (DeviceProcessor* processor : std::as_const(m_processors)) {
            // Devices without EEG are passed over; the two built-in indices are offered for EEG
            // devices only.
            if (!processor || !processor->isEEG())
                continue;
            auto control = [](const QString& name, const QString& color) {
                return QJsonObject{{QStringLiteral("type"), QStringLiteral("proportional")},
                                   {QStringLiteral("name"), name},
                                   {QStringLiteral("color"), color}};
            };
            controls.append(control(QStringLiteral("meditation"), QStringLiteral("#3C0")));
            controls.append(control(QStringLiteral("concentration"), QStringLiteral("#C30")));
            // Custom indices follow the built-in ones, and only those marked as visible to
            // control.
            for (CustomBCIAlgorithm* index : processor->getCustomAlgoritms()) {
                if (index && index->visibleToControl())
                    controls.append(control(index->name(), index->color()));
            }
            // One device is described: with a non-EEG device followed by two EEG ones, the list
            // comes from the second and the third is not reached. Without an EEG device the list
            // is empty and the command still succeeds.
            break;
        }
        result.insert(QStringLiteral("controls"), controls);
        return true;
    });

    makeCommand<BCIs>(this, m_commands, [this](QJsonObject& result, Args&) {
        QJsonArray results;
        for (int node = 0; node < m_processors.size(); ++node) {
            // The number goes in first, so a device that fillBCI leaves untouched still has an
            // entry and the array position equals the node.
            QJsonObject item{{kNode, node}};
            fillBCI(item, m_processors.at(node));
            results.append(item);
        }
        result.insert(QStringLiteral("results"), results);
        // Without devices the reply holds an empty list and the command fails.
        return !m_processors.isEmpty();
    });

    makeCommand<BCI>(this, m_commands, [this](QJsonObject& result, Args& args) {
        DeviceProcessor* processor = addressedProcessor(args);
        if (processor)
            fillBCI(result, processor);
        return processor != nullptr;
    });

    makeCommand<LastSpectrum>(this, m_commands, [this](QJsonObject& result, Args& args) {
        DeviceProcessor* processor = addressedProcessor(args);
        if (processor)
            fillSpectrum(result, processor, args);
        return processor != nullptr;
    });

    makeCommand<LastSpectrums>(this, m_commands, [this](QJsonObject& result, Args& args) {
        QJsonArray devices;
        for (int node = 0; node < m_processors.size(); ++node) {
            QJsonObject item{{kNode, node}};
            // The arguments are passed on, so "noextras" applies to every device. A device without
            // EEG gets an entry with its node number alone.
            fillSpectrum(item, m_processors.at(node), args);
            devices.append(item);
        }
        result.insert(QStringLiteral("devices"), devices);
        return !m_processors.isEmpty();
    });
}

void PageExG::createDataCommands()
{
    makeCommand<GrabFilteredData>(this, m_commands, [this](QJsonObject& result, Args& args) {
        DeviceProcessor* processor = addressedProcessor(args);
        if (processor)
            result.insert(QStringLiteral("data"), serializeVectorVectorFloat(processor->grabFilteredData()));
        return processor != nullptr;
    });

    makeCommand<GrabAllFilteredData>(this, m_commands, [this](QJsonObject& result, Args&) {
        QJsonArray data;
        // A null processor gives an empty array rather than being skipped, which keeps each
        // position in the reply equal to its node.
        for (DeviceProcessor* processor : std::as_const(m_processors))
            data.append(processor ? serializeVectorVectorFloat(processor->grabFilteredData()) : QJsonArray());
        result.insert(QStringLiteral("data"), data);
        // An empty list counts as success here, unlike in BCIs and LastSpectrums.
        return true;
    });

    makeCommand<CurrentDeviceInfo>(this, m_commands, [this](QJsonObject& result, Args& args) {
        DeviceProcessor* processor = addressedProcessor(args);
        if (processor)
            result.insert(QStringLiteral("device"), fillDeviceInfo(processor));
        return processor != nullptr;
    });

    auto devicesInfo = [this](QJsonObject& result, Args&) {
        QJsonArray devices;
        for (int node = 0; node < m_processors.size(); ++node) {
            // A processor without a device gives an empty object, so its entry holds only the node
            // added next.
            QJsonObject item = fillDeviceInfo(m_processors.at(node));
            item.insert(kNode, node);
            devices.append(item);
        }
        result.insert(QStringLiteral("devices"), devices);
        return !m_processors.isEmpty();
    };
    // Both commands take a copy of the same handler, so their replies have the same form.
    makeCommand<CurrentDevicesInfo>(this, m_commands, devicesInfo);
    makeCommand<ListDevices>(this, m_commands, devicesInfo);
}

void PageExG::createSettingsCommands()
{
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    // the settings object of this moment, as the page found it
    const QPointer<AbstractGridStudioSettings> studio = model ? model->gridSettings() : nullptr;

    // The captured QPointer becomes null when the settings object is destroyed. The name lookup
    // then comes back empty and the handler returns before it uses the pointer.
    makeCommand<GetSettings>(this, m_commands, [studio](QJsonObject& result, Args& args) {
        const auto it = args.constFind(kKey);
        if (it == args.cend())
            return false;
        const QString name = editablePropertyName(studio, it.value());
        // Checked on the resolved name, not on the caller's text. An unknown key, one that is not
        // editable and a listed one all fail alike, with no error text.
        if (name.isEmpty() || listed(kUnreadableKeys, name))
            return false;
        // A stored number or boolean stays one in the reply, although SetSettings takes its value
        // as text.
        result.insert(kValue, QJsonValue::fromVariant(studio->getValue(name, QVariant())));
        return true;
    });

    // Shared by both forms of SetSettings, so the name lookup and the list of unwritable keys
    // apply however the value arrives.
    auto setSetting = [studio](const Args& args, const QString& text) {
        const auto it = args.constFind(kKey);
        if (it == args.cend())
            return false;
        const QString name = editablePropertyName(studio, it.value());
        if (name.isEmpty() || listed(kUnwritableKeys, name))
            return false;
        return studio->setTextValue(name, text);
    };
    SetSettings* setSettings = makeCommand<SetSettings>(this, m_commands, [setSetting](QJsonObject&, Args& args) {
        const auto value = args.constFind(kValue);
        // The end check must stay on the left: it keeps a missing "value" from being dereferenced.
        return value != args.cend() && setSetting(args, value.value());
    });
    // Here the value is the request body, read as UTF-8, and only the key comes from the
    // arguments. An empty body is passed on as an empty text.
    setSettings->setBodyHandler(this, [setSetting](QJsonObject&, Args& args, QByteArray& body) {
        return setSetting(args, QString::fromUtf8(body));
    });
}

void PageExG::fillBCI(QJsonObject& object, DeviceProcessor* processor)
{
    // A null processor leaves the object as the caller made it, which the BCIs list relies on.
    if (!processor)
        return;
    if (processor->isEEG()) {
        const MetaIndexResult meditation = processor->meditation();
        const MetaIndexResult concentration = processor->concentration();
        // An index that is not valid is sent as 0.0, so both keys are present for every EEG
        // device.
        object.insert(QStringLiteral("meditation"), meditation.valid ? double(meditation.result) : 0.0);
        object.insert(QStringLiteral("concentration"), concentration.valid ? double(concentration.result) : 0.0);
    }
    for (CustomBCIAlgorithm* index : processor->getCustomAlgoritms()) {
        if (!index || !index->visibleToControl())
            continue;
        const QString name = index->name();
        // A custom index with no result stored under its name is left out of the reply, unlike the
        // two built-in ones.
        const auto value = processor->customResults.constFind(name);
        if (value != processor->customResults.cend())
            object.insert(name, floorToHundredths(value.value()));
    }
}

void PageExG::fillSpectrum(QJsonObject& object, DeviceProcessor* processor, QMap<QString, QString>& arguments)
{
    // The object stays untouched here, yet LastSpectrum still succeeds for a device without EEG,
    // because it only asks whether the processor exists.
    if (!processor || !processor->isEEG())
        return;
    object.insert(QStringLiteral("spectrum"), serializeVectorVectorFloat(processor->getLastSpectrum()));
    // Only the presence of the argument counts: "noextras" set to "0" drops the extras as well.
    if (arguments.contains(kNoExtras))
        return;
    object.insert(QStringLiteral("frequencyStepHz"), processor->getSpectrumStepHz());
    object.insert(QStringLiteral("windowSeconds"), processor->getSpectrumWindowSeconds());
    object.insert(QStringLiteral("windowStepSeconds"), processor->getSpectrumWindowStepSeconds());
    object.insert(QStringLiteral("hanningPercent"), processor->getSpectrumHanningPercent());
    object.insert(QStringLiteral("deviceFrequencyHz"), processor->getSamplingRateHz());
    // The processor can outlive its device; the spectrum is then sent without "sn".
    if (AbstractDevice* device = processor->device())
        object.insert(QStringLiteral("sn"), device->name());
}

QJsonObject PageExG::fillDeviceInfo(DeviceProcessor* processor)
{
    QJsonObject info;
    AbstractDevice* device = processor ? processor->device() : nullptr;
    // Null processors and missing devices both give an empty object, and the callers add it to
    // their replies as it is.
    if (!device)
        return info;
    // Several reply keys carry one value, so each is read once and the copies agree: a device with
    // 8 channels reports 8 as "preferredChannelCount", "maxChannels" and "currentChannels".
    const QString name = device->name();
    const int channels = device->channelCount();
    const QJsonArray channelNames = QJsonArray::fromStringList(device->channelNames());
    const double rate = double(device->samplingRate());
    info.insert(QStringLiteral("name"), name);
    info.insert(QStringLiteral("serialNumber"), name);
    info.insert(QStringLiteral("model"), QString(""));
    info.insert(QStringLiteral("preferredChannelCount"), channels);
    info.insert(QStringLiteral("maxChannels"), channels);
    info.insert(QStringLiteral("battery"), device->batteryLevel());
    info.insert(QStringLiteral("channels"), channelNames);
    info.insert(QStringLiteral("currentChannelsNames"), channelNames);
    info.insert(QStringLiteral("frequency"), rate);
    info.insert(QStringLiteral("currentFrequency"), rate);
    info.insert(QStringLiteral("currentChannels"), channels);
    // "userName" and "title" appear only when they have text, so a client must treat them as
    // optional.
    if (!processor->userName().isEmpty())
        info.insert(QStringLiteral("userName"), processor->userName());
    if (DeviceSettings* settings = processor->deviceSettings(); settings && !settings->getTitle().isEmpty())
        info.insert(QStringLiteral("title"), settings->getTitle());
    QJsonArray quality;
    for (int value : processor->signalQuality())
        quality.append(value);
    // Inserted even when there are no quality values, as an empty array.
    info.insert(QStringLiteral("quality"), quality);
    return info;
}
