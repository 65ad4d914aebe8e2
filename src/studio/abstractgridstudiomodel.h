#pragma once

#include "studio/abstractstudiomodel.h"

#include <QDateTime>
#include <QString>

#include <functional>

class AbstractGridStudioSettings;

// The model level of the acquisition side: records and devices folders, new experiment folders, and the
// settings binding that copies studio keys into the class-wide defaults of the pipeline, the drivers and
// the live pages.
class AbstractGridStudioModel : public AbstractStudioModel
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit AbstractGridStudioModel(QObject* parent = nullptr);

    static AbstractGridStudioModel* Instance();

    QString devicesFolder() const { return m_devicesFolder; }
    QString recordsFolder() const { return m_recordsFolder; }
    // A new folder in the records folder named by the local time to the millisecond; returned also when it
    // could not be created.
    QString genericExperimentFolder() const;
    // The local date-time that names new experiment folders; replaceable so tests run on a stepped clock.
    void setClock(Clock clock);
    // That clock's time now, for names made beside those folders.
    QDateTime now() const { return m_clock(); }

    AbstractGridStudioSettings* gridSettings() const;

    // Binds the keys to the class-wide defaults and makes the first copies. Called once, after the settings
    // were reloaded: a second call would bind everything twice.
    void afterSettingsLoad();

signals:
    // After every copy of the processing keys; grid pages rebuild the processing of their devices on it.
    void globalDeviceSettingsChanged();

protected:
    QString m_recordsFolder;
    QString m_devicesFolder;

private:
    void copyVirtualDevices(AbstractGridStudioSettings* settings);
    void copyProcessing(AbstractGridStudioSettings* settings);
    void copyLedFeedback(AbstractGridStudioSettings* settings);
    void copyBeltFrequencies(AbstractGridStudioSettings* settings);
    void copySensorRanges(AbstractGridStudioSettings* settings);

    Clock m_clock;
};
