/*
 * Derives a camera's settings file from the camera's name and defines the texts and key code for
 * its rotation and flip. The constructor works out the path first, because the base class needs
 * it, and then registers the two enumerations as meta types.
 */
#include "video/camerasettings.h"

#include <QMetaType>
#include <QStandardPaths>

// ROTATION and FLIP repeat the key names, the other texts the enumerator names, letter for letter,
// so a rename has to be made in both places.
const QString CameraSettings::ROTATION = QStringLiteral("Rotation");
const QString CameraSettings::ROTATE_0 = QStringLiteral("Rotate0");
const QString CameraSettings::ROTATE_90 = QStringLiteral("Rotate90");
const QString CameraSettings::ROTATE_180 = QStringLiteral("Rotate180");
const QString CameraSettings::ROTATE_270 = QStringLiteral("Rotate270");
const QString CameraSettings::FLIP = QStringLiteral("Flip");
const QString CameraSettings::FLIP_NONE = QStringLiteral("FlipNone");
const QString CameraSettings::FLIP_X = QStringLiteral("FlipX");
const QString CameraSettings::FLIP_Y = QStringLiteral("FlipY");
const QString CameraSettings::FLIP_XY = QStringLiteral("FlipXY");

CameraSettings::CameraSettings(QString cameraName, QObject* parent)
    : OTSettings(pathFor(cameraName), true, parent, OTSettings::XML)
{
    // A static local is initialised once, with the first camera. The comma operator runs both
    // registrations before true is stored.
    static const bool registered = (qRegisterMetaType<CameraRotation>("CameraSettings::CameraRotation"),
                                    qRegisterMetaType<CameraFlip>("CameraSettings::CameraFlip"), true);
    Q_UNUSED(registered);
}

QString CameraSettings::pathFor(const QString& cameraName)
{
    // Camera names come from drivers and may hold separators: they must not lead out of the folder.
    QString name = cameraName;
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            c = u'_';
    }
    // Name and suffix join without a separator: "Cam:1" ends up as "Cam_1Settings.xml".
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Orvanta/Quennel/Cameras/") + name + QStringLiteral("Settings.xml");
}

#define SETTINGS_KEY_CLASS CameraSettings
SETTINGS_KEY_DEFINITIONS(CAMERA_KEYS)

#undef SETTINGS_KEY_CLASS
