#pragma once

#include "core/connectionhelper.h"
#include "plots/signalgraphicchannel.h"
#include "records/montagechannel.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPen>
#include <QImage>
#include <QLine>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class UpdateTimer;

// The multi-channel signal plot: one trace per channel on a millimetre grid, at a paper speed in
// mm per second and a sensitivity in µV per mm. Live plots sweep from left to right and draw only
// the newly arrived samples; offline plots redraw their window from the left edge.
// The plot owns its channel objects, also those handed to setChannels, and deletes replaced ones.
class SignalGraphic : public QWidget
{
    Q_OBJECT
public:
    enum ChannelDrawingBase { Rows = 0, GridRows = 1, BottomTopGrid = 2, Bottom = 3 };
    Q_ENUM(ChannelDrawingBase)
    enum GraphicColor { GridTime = 0, GridTimeText = 1, Text = 2, GridLine = 3, GridSubLine = 4, Background = 5,
                        Annotation = 6 };
    Q_ENUM(GraphicColor)

    static const QPen StandardPenECG;
    static const QList<QPen> StandardPensXYZ;
    static const QList<QPen> StandardPens;

    explicit SignalGraphic(QWidget* parent = nullptr);
    ~SignalGraphic() override;

    void setChannels(QList<QString> names);
    void setChannels(QList<SignalGraphicChannel*> channels);
    QList<QString> channels() const { return m_channelNames; }
    int channelIndex(const QString& name) const;
    SignalGraphicChannel* channel(const QString& name) const;
    QList<QString> displayedNames() const { return m_displayedNames; }

    void setFrequency(double samplesPerSecond);
    void setSecondsInMM(double mmPerSecond);
    void setMmPerUv(double uvPerMm);
    void setChannelVisualScale(int index, double scale);
    double channelVisualScale(int index) const;
    void setLineThickness(float width);
    void setDrawingStyle(SignalGraphicChannel::DrawingStyle style);
    void setChannelPen(int index, QColor color, int width);
    QPen channelPen(int index) const;
    void setChannelDrawingBase(ChannelDrawingBase base);
    void setShowHeaders(bool show);
    void setTransparentMode(bool transparent);
    void setReferenceTimeMode(bool on);
    void setAntialiasing(bool on);
    void setOfflineMode(bool offline);
    void setColorValue(GraphicColor slot, QColor color);
    QColor colorValue(GraphicColor slot) const;
    void setVisualMontage(QList<MontageChannel> montage);
    QList<MontageChannel> visualMontage() const { return m_montage; }

    void appendData(QList<QList<float>> block);
    void setData(QList<QList<float>> window, int startSecond, bool force);
    void clearData();
    void clear();
    void reset();

    double visibleSeconds() const { return m_visibleSeconds; }
    int visibleSamples() const { return m_visibleSamples; }

    // Measuring ruler, value display, cursor and annotations.
    void setCursorPosition(double seconds);
    double cursorPositionSeconds() const { return m_cursorPosition; }
    void addAnnotation(const QString& text, long long ms);
    void addOnlineAnnotation(QString text);
    void addAnnotationsOffline(QMap<long long, QString> annotations);
    // The first row of annotation labels starts this far down, so that a header laid over the plot's
    // top stays readable; 5 by default.
    void setLabelTop(int top);
    int labelTop() const { return m_labelTop; }
    void setExtraRulerValues(QMap<QString, double> values);
    void showValueForChannel(QString name);
    void redrawOverlay();
    void updateRuler();
    void redrawBackground();

    void setRawMode(bool on);
    void setStickyRuler(bool on);
    void pause(bool on);
    bool isPaused() const { return m_paused; }
    void setStartSecond(int second);
    int startSecond() const { return m_startSecond; }
    void setFixedXRangeMode(bool on, int divisions);
    void setFixedYRangeMode(bool on, double minimum, double maximum, QString unit, double labelFactor,
                            int decimals);
    void setVisibleSeconds(double seconds, bool force);

    static QString uVText(int microvolts);
    static QString msText(int milliseconds);

    QPixmap transparentPixmap(QSize size) const;
    QPixmap filledPixmap(QSize size, QColor color) const;
    // a layer of this size as the pool keeps it, its pixels unset
    QPixmap layerPixmap(QSize size, bool* clear = nullptr) const;
    // A layer of the size in pixels, from those of closed plots where one fits.
    QImage layerImage(QSize pixels, double ratio, bool clear) const;
    static double DevicePixelRatio();

    // What the drawing stands on, for the views that follow the plot and for tests.
    double pixelsPerMillimetre() const { return m_pxPerMm; }
    double pixelsPerSample() const { return m_pxPerSample; }
    double pixelsPerMicrovolt() const
    {
        ensureLayers();
        return m_pxPerUv;
    }
    int minimumBatch() const { return m_minBatch; }
    double sweepPosition() const { return m_sweepPosition; }
    QList<double> rowBaselines() const
    {
        ensureLayers();
        return m_baselines;
    }
    // Where each channel name stands, in widget coordinates.
    QList<QRect> headerBoxes() const
    {
        ensureLayers();
        QList<QRect> boxes;
        for (const HeaderLabel& label : m_headerLabels)
            boxes.append(label.box);
        return boxes;
    }
    // Where each time label stands, on its plate over the traces.
    QList<QRect> timeLabelBoxes() const
    {
        ensureLayers();
        QList<QRect> boxes;
        for (const HeaderLabel& label : m_timeLabels)
            boxes.append(label.box);
        return boxes;
    }
    // A colour as this plot shows it: on a dark ground, colours chosen for paper are lifted until they
    // stand out by the given contrast (StyleHelper::ReadableColor against the plot's own ground).
    QColor shownColor(QColor color, double contrast) const;
    int bufferedSamples(int channel) const;
    int montageBufferedSamples(int channel) const;
    QList<QRect> placedAnnotationLabels() const { return m_placedLabels; }
    // Where the last paint put the labels of the time-stamped annotations.
    QList<QRect> timedAnnotationLabels() const { return m_timedLabels; }
    // The readout of the last ruler drawing and its box; empty while no ruler is shown.
    QString rulerText() const { return m_rulerText; }
    QRect rulerBox() const { return m_rulerBox; }
    UpdateTimer* repaintTimer() const { return m_repaintTimer; }
    UpdateTimer* rulerTimer() const { return m_rulerTimer; }

signals:
    void onWheelEvent(int delta, bool ctrl, bool alt);
    void onResized();
    void visibleSecondsChanged(double seconds);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Paints the layers that a clear or a change of the background left outdated.
    void ensureLayers() const;
    void paintLayers();
    void recalculateScale();
    void appendMontageSamples(const QList<QList<float>>& block);
    void trimToLimit(QList<float>& buffer) const;
    void deleteDroppedChannels(const QList<SignalGraphicChannel*>& kept);
    QString secondLabel(int second) const;
    // A line of the grid and the pen slot it is drawn with.
    struct GridStroke
    {
        int slot;
        QLine line;
    };
    void drawFixedVerticalGrid(QPainter& background, int w, int h);
    // The grid's lines at whole pixels, in the order they are drawn: the divisions across, along, and the seconds.
    QList<GridStroke> gridStrokes(int w, int h) const;
    void drawTimeMarks(QPainter& overlay, int w, int h);
    void drawFixedYRange(QPainter& background, QPainter& overlay, int w, int h);
    void layoutRows(QPainter& overlay, int w, int h);
    void drawHeader(QPainter& overlay, const QString& text, double y, int x = 3);
    void addTimeLabel(const QPainter& overlay, QPoint baseline, const QString& text);
    void drawHeaderLabels(QPainter& painter) const;
    void sweep();
    // Erases the strip the coming samples take and returns the regions it erased.
    QList<QRect> eraseAhead(QPainter& painter, int stripWidth);
    void restoreOverlay(QPainter& painter, const QList<QRect>& dirty);
    void drawTimedAnnotations(QPainter& painter, int h);
    int annotationLine(double x) const;
    QRect besideLine(QSize size, double x) const;
    QRect clearOfOthers(QRect label, const QList<QRect>& placed, int step) const;
    QRect besideNames(QRect label, const QList<QRect>& placed, int step) const;
    void redrawAheadLabels(QPainter& painter);
    void drawLiveLabel(QPainter& painter, const QRect& box, const QString& text) const;
    void forgetPlacedLabels();
    void eraseLabelsSweptOver(QPainter& painter, QList<QRect>& dirty);
    QPen annotationPen() const;
    // Hands the layers to the next plot of their size.
    void releaseLayers();
    // Clears what was drawn into the overlay.
    void wipeOverlay();
    void copyLayer(QPainter& painter, const QPixmap& source, QRect region);
    void drawRuler(QPainter& painter);

    // Scale.
    double m_pxPerMm = 1;
    double m_pxPerCm = 10;
    double m_secondsInMM = 1.0;
    double m_frequency = 1.0;
    double m_pxPerSample = 1.0;
    double m_pxPerUv = 1.0;
    int m_minBatch = 1;
    int m_visibleSamples = 1;
    double m_visibleSeconds = 0;

    // Channels, buffers and montage.
    QList<SignalGraphicChannel*> m_channels;
    QList<QString> m_channelNames;
    QList<QString> m_displayedNames;
    QList<QList<float>> m_buffers;
    QList<MontageChannel> m_montage;
    QList<QList<float>> m_montageBuffers;

    // Display switches.
    ChannelDrawingBase m_drawingBase = GridRows;
    bool m_showHeaders = true;
    bool m_transparent = false;
    bool m_offline = false;
    bool m_referenceTime = false;
    bool m_antialiasing = false;
    bool m_rawMode = true;
    bool m_stickyRuler = true;
    int m_startSecond = 0;
    double m_cursorPosition = 0;
    bool m_cursorShown = false;
    bool m_fixedX = false;
    int m_fixedXDivisions = 10;
    double m_fixedStep = 0;
    bool m_fixedY = false;
    double m_fixedYMin = 0;
    double m_fixedYMax = 0;
    double m_fixedYFactor = 1.0;
    QString m_fixedYUnit;
    int m_fixedYDecimals = 0;

    // Colour slots; Background is a plain colour, the others are pens.
    QPen m_pens[7];
    QColor m_background = Qt::white;
    // Lifted colours by the colour given, for the current ground.
    mutable QHash<quint64, QColor> m_shownColors;

    // Layers and the sweep.
    // an image, so that the grid's lines are written in place; none for an opaque offline plot, whose ground is
    // painted into the picture
    QImage m_backgroundLayer;
    QPixmap m_overlayLayer;
    // where the overlay may hold what was drawn into it (the names' ticks and the range's labels at the left, an
    // annotation anywhere): the rest of it is clear
    QRect m_overlayDrawn;
    // an image, so that the traces' pixel columns are filled in place
    QImage m_signalLayer;
    QPixmap m_rulerLayer;
    bool m_rulerShown = false;
    QImage m_pauseLayer;
    bool m_wipeLayers = false;
    bool m_layersOutdated = false;
    // The channel names and where they stand, painted over the traces.
    struct HeaderLabel
    {
        QRect box;
        QPoint baseline;
        QString text;
    };
    QList<HeaderLabel> m_headerLabels;
    QList<HeaderLabel> m_timeLabels;
    // The channel names' font, made smaller where the rows are lower than its lines.
    QFont m_headerFont;
    QList<double> m_baselines;
    QList<double> m_lastHeights;
    double m_sweepPosition = 0;
    bool m_paused = false;

    // Ruler, value display and annotations.
    bool m_buttonHeld = false;
    QPoint m_pressPoint;
    QPoint m_mousePoint;
    QMap<QString, double> m_extraRulerValues;
    QList<QString> m_valueList;
    QList<QRect> m_placedLabels;
    // Labels of the pass before, still on the picture ahead of the sweep.
    QList<QRect> m_passedLabels;
    QList<QRect> m_timedLabels;
    // Labels right of their line, which the sweep has not passed yet.
    QList<HeaderLabel> m_aheadLabels;
    int m_labelTop = 5;
    QMap<long long, QString> m_timedAnnotations;
    QString m_rulerText;
    QRect m_rulerBox;

    ConnectionHelper m_connections;
    UpdateTimer* m_rulerTimer = nullptr;
    UpdateTimer* m_repaintTimer = nullptr;
};
