#pragma once

#include "core/connectionhelper.h"
#include "widgets/spanlabel.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class EDFReader;
class NTimer;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollBar;
class SignalGraphic;
class VisualMontageSelectorButton;

// A recorded multi-channel signal shown one window at a time, from a shared record reader or from
// channels held in memory. Only the visible window is read, and a burst of redraw requests (scrolling,
// playback, scale changes) gives one redraw 100 ms after the first of them.
class OfflineSignalGraphic : public QWidget
{
    Q_OBJECT
public:
    explicit OfflineSignalGraphic(bool withScroll = false, QWidget* parent = nullptr);
    ~OfflineSignalGraphic() override;

    void openFile(QString path, QString owner);
    // The motion file of a record, drawn over the plot for the same window.
    void openSubFile(QString path, QString owner, double offsetSeconds);
    void openData(QList<QString> names, double samplingRate, QList<QList<float>> channels,
                  QMap<qint64, QString> annotations);

    SignalGraphic* graphic() const { return m_graphic; }
    SignalGraphic* subgraphic() const { return m_subgraphic; }
    QScrollBar* scrollBar() const { return m_scroll; }
    QString path() const { return m_path; }
    QString subPath() const { return m_subPath; }
    QString title() const { return m_title; }
    QLabel* firstTitleLabel() const { return m_firstTitle; }
    QLabel* titleLabel() const { return m_titleLabel; }
    // Over the plot of a file that opened without a signal to draw: why it stays empty. Hidden otherwise.
    QLabel* noticeLabel() const { return m_notice; }
    VisualMontageSelectorButton* montageButton() const { return m_montage; }
    QList<QString> channelNames() const { return m_names; }
    QMap<qint64, QString> annotations() const { return m_annotations; }
    bool isEMGMode() const { return m_emgMode; }
    bool redrawPending() const;

    double positionSeconds() const { return m_position; }
    double cursorPositionSeconds() const;
    // The seconds the plot's width shows at its scale.
    double visibleSeconds() const;
    int durationSeconds() const { return m_duration; }
    void setDurationSeconds(double seconds);
    double samplingRate() const { return m_rate; }

    void setSecondsInMM(double mmPerSecond);
    void setMmPerUv(double value, bool unused = false);
    void setMmPerAcc(double value, bool visible);
    void setExtraRulerValues(QMap<QString, double> values);
    void setAntialiasing(bool on);
    void setShowEMGFilled(bool filled, float lineThickness);
    void manageEMGView();
    void setTitle(QString title);
    void setFirstTitle(QString title);
    void addWidgetTopRight(QWidget* widget, int index = -1);

    // Motion overlays of the views drawn at `accScale` mm/g and `gyroScale` mm/dps (channels whose name
    // starts with "g" are gyroscopes), shown or hidden, with their ruler entries; answers which kinds were seen.
    struct MotionKinds
    {
        bool accelerometer = false;
        bool gyroscope = false;
    };
    static MotionKinds applyMotionScales(const QList<OfflineSignalGraphic*>& views, bool show, double accScale,
                                         double gyroScale);

    // The window of the last redraw; a file's times without data are NaN there.
    QList<QList<float>> viewedData() const { return m_viewed; }
    // The channels given to openData, whole; empty while a file is shown.
    QList<QList<float>> memoryData() const { return m_memory; }
    QList<QList<float>> allData();

public slots:
    void startRedrawData();
    void redrawData();
    void setPositionSeconds(double seconds);
    void rebuildScroll();

signals:
    void durationChanged(int durationSeconds);
    void onRedraw();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyChannels();
    void releaseReader();
    void releaseSubReader();
    QString heldAs(const QString& owner) const;
    static quint64 nextSerial();
    void linkColours(SignalGraphic* graphic);

    SignalGraphic* m_graphic = nullptr;
    SignalGraphic* m_subgraphic = nullptr;
    QScrollBar* m_scroll = nullptr;
    EDFReader* m_reader = nullptr;
    EDFReader* m_subReader = nullptr;
    QString m_owner;
    QString m_subOwner;
    const quint64 m_serial = nextSerial();
    QString m_path;
    QString m_subPath;
    double m_subOffset = 1.0;
    double m_position = 0;
    int m_duration = 0;
    double m_rate = 0;
    QList<QString> m_names;
    QString m_title;
    QMap<qint64, QString> m_annotations;
    QList<qint64> m_annotationTimes;
    NTimer* m_redrawTimer = nullptr;
    QGridLayout* m_layout = nullptr;
    QHBoxLayout* m_topRight = nullptr;
    SpanLabel* m_titleLabel = nullptr;
    SpanLabel* m_firstTitle = nullptr;
    QLabel* m_notice = nullptr;
    VisualMontageSelectorButton* m_montage = nullptr;
    bool m_antialiasing = false;
    bool m_emgFilled = true;
    double m_emgLineThickness = 1.0;
    bool m_emgMode = false;
    QList<QList<float>> m_viewed;
    QList<QList<float>> m_memory;
    bool m_hasMemory = false;
    ConnectionHelper m_connections;
};
