/*
 * Supplies the shared group names, units and descriptions for the grid studio settings, and sets
 * up the settings object itself. The constructor restricts the file to its owner, registers the
 * enum types and waits for the reloaded signal. From the first reload on, deriveHttpPort keeps the
 * second server port 1000 above the first. The setters of the keys come from the macro at the end,
 * which expands the key list for this class.
 */
#include "studio/abstractgridstudiosettings.h"

#include <QCoreApplication>

namespace {

// Looks the text up in the "Generic" translation context; Qt returns the text itself when there is
// no translation.
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

} // namespace

// The literals are lookup keys as well as fallbacks: without a translation this one reads
// "2.Devices", number included. Changing a literal therefore means changing the translation entry
// too.
const QString AbstractGridStudioSettings::tr_devices = generic("2.Devices");
const QString AbstractGridStudioSettings::tr_Filters = generic("Filters");
const QString AbstractGridStudioSettings::tr_EEGFilters = generic("4.EEGFilters");
const QString AbstractGridStudioSettings::tr_EMGFilters = generic("5.EMGFilters");
const QString AbstractGridStudioSettings::tr_ECGFilters = generic("6.ECGFilters");
const QString AbstractGridStudioSettings::tr_PPGFilters = generic("6.PPGFilters");
const QString AbstractGridStudioSettings::tr_GSRFilters = generic("6.PPGFilters");
const QString AbstractGridStudioSettings::tr_RespFilters = generic("6.PPGFilters");
const QString AbstractGridStudioSettings::tr_BSF_SequenceDescription = generic("BSF_SequenceDescription");
const QString AbstractGridStudioSettings::tr_VisualAccYScaleDesc = generic("VisualAccYScaleDescription");
const QString AbstractGridStudioSettings::tr_VisualGyroYScaleDesc = generic("VisualGyroYScaleDescription");
const QString AbstractGridStudioSettings::tr_mm_per_g = generic("mm/g");
const QString AbstractGridStudioSettings::tr_m_g = generic("m-g");
const QString AbstractGridStudioSettings::tr_mm_per_dps = generic("mm/dps");
const QString AbstractGridStudioSettings::tr_dps = generic("dps");
const QString AbstractGridStudioSettings::tr_uvmm = generic("uV/mm");
const QString AbstractGridStudioSettings::tr_uv = generic("uV");
const QString AbstractGridStudioSettings::tr_mms = generic("mm/s");
// Here the literal is a short identifier standing for a longer text, so the wording is changed in
// the translations and not here.
const QString AbstractGridStudioSettings::tr_RodentVLFDesc = generic("RodentVLFDescription");
const QString AbstractGridStudioSettings::tr_RodentLFDesc = generic("RodentLFDescription");
const QString AbstractGridStudioSettings::tr_RodentHFDesc = generic("RodentHFDescription");
const QString AbstractGridStudioSettings::tr_RodentUHFDesc = generic("RodentUHFDescription");
const QString AbstractGridStudioSettings::tr_RodentTPDesc = generic("RodentTPDescription");
const QString AbstractGridStudioSettings::tr_HumanVLFDesc = generic("HumanVLFDescription");
const QString AbstractGridStudioSettings::tr_HumanLFDesc = generic("HumanLFDescription");
const QString AbstractGridStudioSettings::tr_HumanHFDesc = generic("HumanHFDescription");
const QString AbstractGridStudioSettings::tr_HumanUHFDesc = generic("HumanUHFDescription");
const QString AbstractGridStudioSettings::tr_HumanTPDesc = generic("HumanTPDescription");

AbstractGridStudioSettings::AbstractGridStudioSettings(QString path, QObject* parent)
    : AbstractStudioSettings(path, parent)
{
    // the server's access token is kept here
    setOwnerOnly(true);
    // Makes the enum types known to Qt's meta-type system, which handles such values in a QVariant
    // or a queued signal. A second settings object may repeat this, since a type registered again
    // keeps its id.
    qRegisterMetaType<LumbrixDeviceDefaults::LX2_Frequency>();
    qRegisterMetaType<LumbrixDeviceDefaults::EmgKora_Frequency>();
    qRegisterMetaType<LumbrixDeviceDefaults::EcgKora_Frequency>();
    qRegisterMetaType<LumbrixDeviceDefaults::ExG_Accelerometer>();
    qRegisterMetaType<LumbrixDeviceDefaults::ExG_Gyro>();
    qRegisterMetaType<TarvelleCommon::DimensionRR>();
    qRegisterMetaType<TarvelleCommon::ExportListNameFormat>();
    qRegisterMetaType<TarvelleCommon::ECGProcessingTemplate>();
    // Until the first reload no derivation runs, so a port change before that does not move the
    // second port.
    connect(this, &OTSettings::reloaded, this, &AbstractGridStudioSettings::deriveHttpPort);
}

// The HTTP port follows the WebSocket port from the first reload on; one connection does for any number of
// reloads, since the derivation gives the same result however often it runs.
void AbstractGridStudioSettings::deriveHttpPort()
{
    if (!m_portDerivation)
        m_portDerivation = connect(this, &AbstractGridStudioSettings::changedServerPort, this,
                                   [this](int port) { setServerPort2(port + 1000); });
    // Needed beside the connection, which sees only later changes: a loaded port of 8080 gives
    // 9080 at once. Whatever was stored for the second port is replaced.
    setServerPort2(getServerPort() + 1000);
}

// The setters and the label texts of the keys.
#define SETTINGS_KEY_CLASS AbstractGridStudioSettings
// The macro takes the class name from SETTINGS_KEY_CLASS, so that name must be defined before this
// line and is removed after it.
SETTINGS_KEY_DEFINITIONS(STUDIO_GRID_KEYS)
#undef SETTINGS_KEY_CLASS
