#pragma once

#include "settings/otsettings.h"

// The orientation of one camera, kept in a file named after the camera.
class CameraSettings : public OTSettings
{
    Q_OBJECT
public:
    enum CameraRotation { Rotate0 = 0, Rotate90 = 1, Rotate180 = 2, Rotate270 = 3 };
    Q_ENUM(CameraRotation)
    enum CameraFlip { FlipNone = 0, FlipX = 1, FlipY = 2, FlipXY = 3 };
    Q_ENUM(CameraFlip)

private:
    Q_PROPERTY(CameraRotation Rotation READ getRotation WRITE setRotation RESET resetRotation NOTIFY changedRotation)
    Q_CLASSINFO("RotationEditable", "true")
    Q_CLASSINFO("RotationDefault", "CameraSettings::CameraRotation::Rotate0")

    Q_PROPERTY(CameraFlip Flip READ getFlip WRITE setFlip RESET resetFlip NOTIFY changedFlip)
    Q_CLASSINFO("FlipEditable", "true")
    Q_CLASSINFO("FlipDefault", "CameraSettings::CameraFlip::FlipNone")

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

    static QString pathFor(const QString& cameraName);

    CameraRotation getRotation() const { return m_Rotation; }
    void setRotation(CameraRotation value);
    void resetRotation() { setRotation(Rotate0); }
    CameraFlip getFlip() const { return m_Flip; }
    void setFlip(CameraFlip value);
    void resetFlip() { setFlip(FlipNone); }

signals:
    void changedRotation(CameraRotation value);
    void changedFlip(CameraFlip value);

private:
    CameraRotation m_Rotation = Rotate0;
    CameraFlip m_Flip = FlipNone;
};
