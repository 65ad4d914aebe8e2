/*
 * Keeps the rotation and flip of a camera as two settings keys from one table, CAMERA_KEYS. The
 * class expands the table for properties, accessors, signals and members, and the source does so
 * for the definitions. The enumerations come first because those expansions use them.
 */
#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define CAMERA_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                                 \
    KEY_TEXT(CameraRotation, Rotation, Rotate0, "CameraSettings::CameraRotation::Rotate0")                             \
    KEY_TEXT(CameraFlip, Flip, FlipNone, "CameraSettings::CameraFlip::FlipNone")
// clang-format on

// The orientation of one camera, kept in a file named after the camera.
class CameraSettings : public OTSettings
{
    Q_OBJECT
public:
    // The value counts quarter turns, so the angle is the value times 90: Rotate270 is 3.
    enum CameraRotation { Rotate0 = 0, Rotate90 = 1, Rotate180 = 2, Rotate270 = 3 };
    Q_ENUM(CameraRotation)
    enum CameraFlip { FlipNone = 0, FlipX = 1, FlipY = 2, FlipXY = 3 };
    // The values combine as bits: FlipXY (3) is FlipX (1) and FlipY (2) together.
    Q_ENUM(CameraFlip)

private:
    SETTINGS_KEY_PROPERTIES(CAMERA_KEYS)

public:
    static const QString ROTATION;
    static const QString ROTATE_0;
    static const QString ROTATE_90;
    static const QString ROTATE_180;
    static const QString ROTATE_270;
    static const QString FLIP;
    static const QString FLIP_NONE;
    static const QString FLIP_X;
    static const QString FLIP_Y;
    static const QString FLIP_XY;

    explicit CameraSettings(QString cameraName, QObject* parent = nullptr);

    // Static, so the path can be found without creating a settings object.
    static QString pathFor(const QString& cameraName);

    SETTINGS_KEY_INTERFACE(CAMERA_KEYS)

signals:
    SETTINGS_KEY_SIGNALS(CAMERA_KEYS)

private:
    SETTINGS_KEY_MEMBERS(CAMERA_KEYS)
};
