#pragma once

#include "core/connectionhelper.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class DeviceProcessor;

// The small tile of one device on a scene: a head with signal quality for EEG, a level gauge for EMG, a heart
// with the beats per minute for ECG, a red disc for a device that is missing or not connected.
class MiniDeviceView : public QWidget
{
    Q_OBJECT
public:
    explicit MiniDeviceView(QWidget* parent = nullptr);
    ~MiniDeviceView() override;

    void setProcessor(DeviceProcessor* processor);
    DeviceProcessor* processor() const;
    void setDeviceName(QString name);
    QString deviceName() const { return m_name; }
    QString shortName() const { return m_shortName; }
    void setDeviceDesc(QString description);
    QString deviceDesc() const { return m_description; }
    bool valid() const;
    void setMinMaxValue(float minimum, float maximum);
    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);
    float minimumValue() const { return m_minimum; }
    float maximumValue() const { return m_maximum; }
    void setOfflineValue(double value);
    bool isOffline() const { return m_offline; }
    float level() const { return m_level; }
    QWidget* headWidget() const { return m_headWidget; }
    void resizeExtraWidget();
    // Under a head map the name (and the description) stand in lines of their own, off the glyph.
    QRect nameBox() const;
    QString shownName() const;

    // The short name of a device name: its last word, dashes counting as spaces, without parentheses.
    static QString ShortName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateLevel(const QList<QList<float>>& samples);
    static QFont textFont();
    int textLines() const;

    QPointer<DeviceProcessor> m_processor;
    ConnectionHelper m_connections;
    float m_minimum = 3.0f;
    float m_maximum = 20.0f;
    QList<float> m_history;
    float m_level = 0;
    QString m_name = QStringLiteral("1");
    bool m_offline = false;
    QString m_shortName;
    QString m_description;
    QPointer<QWidget> m_headWidget;

    static QFont m_font;
    static bool m_fontInited;
};
