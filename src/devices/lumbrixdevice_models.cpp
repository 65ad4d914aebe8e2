/*
 * Works out from a device's name whether it belongs to the family, which variants it offers, and
 * which channels and rate it delivers. The methods are static and rely on prefixes, parts of the
 * name and the fixed lists at the top, so they need no connected device. The shortened channel
 * lists are built from the full ones when the program starts, which makes their order of
 * definition matter.
 */
#include "devices/lumbrixdevice.h"

namespace {

// The 16-channel units built as one-channel ECG belts, by full name.
const QStringList TVLs = [] {
    QStringList list = {"LX2-EEG16-1033", "LX2-EEG16-1112", "LX2-EEG16-1086", "LX2-EEG16-1106", "LX2-EEG16-1107",
                        "LX2-EEG16-1108", "LX2-EEG16-1109", "LX2-EEG16-1110", "LX2-EEG16-1111"};
    // Both ends are included, so this adds ten units, 1162 to 1171, to the nine above.
    for (int unit = 1162; unit <= 1171; ++unit)
        list << QStringLiteral("LX2-EEG16-%1").arg(unit);
    return list;
}();

QStringList without(QStringList names, std::initializer_list<const char*> drop)
{
    for (const char* name : drop)
        names.removeAll(QLatin1String(name));
    return names;
}

} // namespace

const QStringList LumbrixDevice::LX_ChanNames1 = {"ECG"};
const QStringList LumbrixDevice::LX_ChanNames16 = {"Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4",
                                                   "O1",  "O2",  "T7", "T8", "Fz", "Cz", "Pz"};
const QStringList LumbrixDevice::LX_ChanNames21 = {"Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4", "O1", "O2", "F7",
                                                   "F8",  "T3",  "T4", "T5", "T6", "A1", "A2", "Fz", "Cz", "Pz"};
const QStringList LumbrixDevice::LX_ChanNames21Mini = {"C4", "A2", "F8",  "P8", "F4", "P4", "Fp2", "O2", "Cz", "Pz", "Fz",
                                                       "O1", "Fp1", "P3", "F3", "P7", "F7", "A1",  "C3", "T3", "T4"};
// These must follow the full lists: constants of one source file are initialised in order of
// definition, and an earlier line would read a list not yet built. Leaving out A1 and A2 gives 19
// names, the number ParseData returns for 21 channels once it has removed the reference and the
// dropped channel.
const QStringList LumbrixDevice::LX_ChanNames21Opt = without(LX_ChanNames21, {"A1", "A2"});
const QStringList LumbrixDevice::LX_ChanNames21MiniOpt = without(LX_ChanNames21Mini, {"A1", "A2"});

QStringList LumbrixDevice::ValidNames()
{
    static const QStringList names = {LUMBRIX_NAME, EMGKORA_NAME, ECGKORA_NAME, LUMBRIX16_NAME};
    return names;
}

bool LumbrixDevice::isLumbrixName(QString name)
{
    for (const QString& prefix : ValidNames())
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList LumbrixDevice::DeviceVariants(QString name)
{
    // Matches the names subName hands out, such as TVL-1033, which offer only the ECG form.
    if (name.contains(QLatin1String("TVL")))
        return {QStringLiteral("ECG")};
    if (name.startsWith(QLatin1String("LX2-EEG16")))
        return {QStringLiteral("EEGx16"), QStringLiteral("ECGx1")};
    if (name.startsWith(ECGKORA_NAME))
        return ECGKORA_VARS;
    if (name.startsWith(EMGKORA_NAME)) {
        bool ok = false;
        // The serial is whatever follows the last hyphen: EMG-KORA-1086 gets the gyroscope
        // variants, EMG-KORA-1085 the plain ones. Without a number there, the list is empty.
        const int serial = name.split(QLatin1Char('-')).last().toInt(&ok, 10);
        if (!ok)
            return {};
        // Sensors from serial 1086 on carry a gyroscope.
        return serial > 1085 ? EMGKORA_VARSg : EMGKORA_VARS;
    }
    if (name.contains(QLatin1String("EEG21")))
        return {QStringLiteral("Vexamo"), QStringLiteral("Mini")};
    return {QStringLiteral("ECG"), QStringLiteral("EEG")};
}

bool LumbrixDevice::isListedEcgUnit(const QString& name, Qt::CaseSensitivity cs)
{
    return TVLs.contains(name, cs);
}

QString LumbrixDevice::subName(QString name)
{
    if (isListedEcgUnit(name, Qt::CaseInsensitive))
        return QString(name).replace(QLatin1String("LX2-EEG16-"), QLatin1String("TVL-"));
    return name;
}

DeviceCapability LumbrixDevice::capabilityByDeviceName(QString name, QString variant, bool fixedRates,
                                                       const LumbrixDeviceDefaults& defaults)
{
    DeviceCapability c;
    if (name.startsWith(EMGKORA_NAME, Qt::CaseInsensitive)) {
        c.channelNames = {QStringLiteral("EMG")};
        c.samplingRate = fixedRates ? 1000 : defaults.DefaultEmgKoraFrequency;
        // Covers the envelope variants with and without motion, since they all begin with eEMG.
        // Their rate is 100 regardless of fixedRates and the defaults.
        if (variant.startsWith(EMGKORA_VAR_eEMG)) {
            c.channelNames = {QStringLiteral("eEMG")};
            c.samplingRate = 100;
        } else if (variant == EMGKORA_VAR_ECG) {
            c.channelNames = {QStringLiteral("ECG")};
        }
        c.typeName = EMGKORA_NAME;
    } else if (name.startsWith(ECGKORA_NAME, Qt::CaseInsensitive)) {
        c.channelNames = {QStringLiteral("ECG")};
        c.samplingRate = fixedRates ? 1000 : defaults.DefaultEcgKoraFrequency;
        c.typeName = ECGKORA_NAME;
    } else if (name.startsWith(LUMBRIX_NAME, Qt::CaseInsensitive)) {
        const bool wide = name.contains(QLatin1String("EEG21"));
        c.channelNames = wide ? LX_ChanNames21Opt : LX_ChanNames16;
        c.typeName = wide ? QStringLiteral("Lumbrix") : QStringLiteral("Lumbrix16");
        c.samplingRate = fixedRates ? 250 : defaults.DefaultLX2Frequency;
    }
    // A name with none of the three prefixes leaves c as it was default-constructed.
    return c;
}
