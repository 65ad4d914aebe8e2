#pragma once

#include "studio/abstractstudiomodel.h"

#include "core/clock.h"

#include <QDateTime>
#include <QString>

class AbstractGridStudioSettings;

// The model level of the acquisition side: records and devices folders, new experiment folders, and the
// settings binding that copies studio keys into the class-wide defaults of the pipeline, the drivers and
// the live pages.
class AbstractGridStudioModel : public AbstractStudioModel
{
    Q_OBJECT
public:
    explicit AbstractGridStudioModel(QObject* parent = nullptr);

    static AbstractGridStudioModel* Instance();

    QString devicesFolder() const { return m_devicesFolder; }
    QString recordsFolder() const { return m_recordsFolder; }
    // A new folder in the records folder named by the local time to the millisecond; returned also when it
    // could not be created.
    QString genericExperimentFolder() const;
    // Its wall time names new experiment folders; tests hand a stepped clock. Not owned.
    void setClock(Clock* clock);
    Clock* clock() const { return m_clock; }
    // That clock's time now, for names made beside those folders.
    QDateTime now() const { return m_clock->now(); }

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

    Clock* m_clock = Clock::system();
};
