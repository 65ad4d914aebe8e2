#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// Live amplitude spectra of a device's channels: one strip of bars per shown channel, a frequency
// axis, amplitude levels, an optional rhythm legend and a read-out under the pointer. It computes
// nothing but its drawing and repaints when it is given data.
class BaseSpectrumViewerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaseSpectrumViewerWidget(QWidget* parent = nullptr);
    ~BaseSpectrumViewerWidget() override;

    int topMargin = 0;
    QColor gridLineColor = QColor(153, 153, 153);
    QColor gridSubLineColor = QColor(204, 204, 204);
    QColor levelLineColor = QColor(238, 238, 238);
    QColor backgroundColor = Qt::transparent;

    void setChannels(QList<QString> channels);
    void setFilteredChannels(QList<QString> channels);
    void setData(QList<QList<float>> data);
    QList<QList<float>> data() const { return m_data; }
    bool isDataEmpty() const { return m_data.isEmpty(); }
    void clear() { m_data.clear(); }
    void setSpectrumStep(float step);
    void setDeviceFrequency(float frequency);
    void setMaxHorizontalRange(float range);
    void setShowRhythms(bool show);
    void setAmplitude(double amplitude);
    void setAutoAmplitude(bool on);
    void setSquared(bool on);
    void setColorRhythms(bool on);
    void setTextFontSize(float size);
    void setTextColor(QColor color);
    void setLightTextColor(QColor color);

    float spectrumStep() const { return m_step; }
    float deviceFrequency() const { return m_deviceFrequency; }
    float maxHorizontalRange() const { return m_maxRange; }
    float textFontSize() const { return m_textFontSize; }
    double windowSize() const { return m_windowSize; }
    double hanningWindow() const { return m_hanning; }
    bool isSquared() const { return m_squared; }
    // Bins shown with the current settings: min(range, device frequency / 2) / step.
    int shownBinCount() const;

    // Asks for a file and saves the shown spectra there as a one-sheet workbook; a failed write is
    // reported to the user. The text argument has no effect.
    void exportFile(QString unused, bool open);
    // The table of the export written to path; false when it could not be written.
    bool writeExport(const QString& path) const;
    // Stands in for the save dialog (title, proposed name -> chosen path); the platform's when empty.
    static std::function<QString(const QString&, const QString&)> saveFileAsker;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout
    {
        float maxFrequency = 0;
        int bins = 0;
        int width = 0;
        int height = 0;
        int textHeight = 0;
        int labelWidth = 0;
        int plotLeft = 0;
        int plotWidth = 0;
        int plotHeight = 0;
        double pixelsPerBin = 0;
        int stripHeight = 0;
        int barWidth = 1;
        int maxBarHeight = 0;
        double gridStep = 1;
        double gridSpacing = 1;
        bool gridDecimal = false;
        int hzPosition = 0;
        int hzWidth = 0;
        QString unit;
        QList<QBrush> brushes;
    };

    void computeLayout();
    QList<QList<float>> workingCopy() const;
    void drawLegend(QPainter& painter);
    void drawReadout(QPainter& painter);

    float m_textFontSize = 14;
    QColor m_textColor = Qt::black;
    QColor m_lightTextColor = QColor(187, 187, 187);
    double m_windowSize = 4.0;
    double m_hanning = 20.0;
    float m_step = 0.2f;
    float m_amplitude = 50;
    bool m_autoAmplitude = true;
    bool m_squared = false;
    float m_deviceFrequency = 125;
    float m_maxRange = 60;
    bool m_showRhythms = true;
    bool m_colorRhythms = true;
    QList<QString> m_channels;
    QList<QString> m_filtered;
    QList<QList<float>> m_data;
    bool m_hovered = false;
    bool m_stale = true;
    Layout m_layout;
    QList<QList<float>> m_work;
};
