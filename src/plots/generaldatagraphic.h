#pragma once

#include "core/contextcall.h"
#include "records/generaldataprovider.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPen>
#include <QPointer>
#include <QString>
#include <QWidget>

class NTimer;
class QLabel;
class QMouseEvent;
class QPainter;
class QPagedPaintDevice;
class QScrollBar;

// One marker of the offline graph: the caller's kind and flag and the text beside its line.
struct GeneralDataMarker
{
    int kind = -1;
    bool flag = false;
    QString text;
};

// A recorded signal drawn from a data provider as stacked traces at a physical scale, with a
// whole-second time axis, markers, a selection band, a hover line and a scroll bar in seconds.
class GeneralDataGraphic : public QWidget
{
    Q_OBJECT
public:
    explicit GeneralDataGraphic(QWidget* parent = nullptr);
    ~GeneralDataGraphic() override;

    void setProvider(GeneralDataProvider* provider);
    GeneralDataProvider* provider() const { return m_provider; }
    void clearMarkers();
    void addMarkerForSample(int kind, int sample, QString text, bool update);
    void addMarkerForMs(int kind, int ms, QString text, bool update);
    void selectMarkerByIndex(int index);
    QMap<int, GeneralDataMarker> markers() const { return m_markers; }
    int selectedMarkerIndex() const { return m_selectedMarker; }

    void setHorizontalScale(float mmPerSecond);
    void setVerticalScale(float mmPerUnit);
    void setOffsetSeconds(float seconds);
    void timeSecondsScrollIntoView(float seconds);
    void setSelection(double fromSeconds, double toSeconds);
    void setActiveChannel(int channel);
    void setIsInverted(bool inverted);
    void setShowHoverLine_new(bool show);
    void setDisplayCentimeterGrid(bool show);
    // Screen colours, for owners that follow the theme; printing keeps the paper colours.
    void setScreenColors(QColor background, QColor grid, QColor gridHalf, QColor secondLine, QColor text,
                         QColor marker, QColor trace);

    float offsetSeconds() const { return float(m_offset); }
    double visibleSeconds() const { return m_visibleSeconds; }
    double pixelsPerMillimetre() const { return m_pxPerMm; }
    double pixelsPerSecond() const { return m_pxPerSecond; }
    QScrollBar* scrollBar() const { return m_scroll; }
    QLabel* hoverLabel() const { return m_hoverLabel; }
    NTimer* hoverTimer() const { return m_timer; }

    double pixelXtoSeconds(int x) const;
    long long pixelXtoSample(int x) const;
    int sampleToPaintedX(long long sample) const;
    QMap<long long, GeneralDataMarker> getMarkersNearPixelX(int x, int radiusPx) const;
    void whatsThere(int x, long long& sample, double& seconds, QList<float>& values,
                    QMap<long long, GeneralDataMarker>& markers, int radiusPx) const;

    void draw(QPainter& painter, int width, int height);
    // Pages of the whole record on a printer or a PDF; false when there is nothing to print or the device will
    // not start.
    bool paintForPrinter(QPagedPaintDevice& printer);
    // Pages a record of that many samples takes at this many samples per page; the last may be partial.
    static int pageCount(long long samples, long long samplesPerPage);

    // Draws on the hover overlay after the line under the cursor, at the cursor's place; it is called while
    // the overlay is painted and ends with its context object.
    using HoverPainter = std::function<void(QPainter& painter, int x, int y)>;
    void setHoverPainter(const QObject* context, HoverPainter painter);

signals:
    void markerSelected(int index);
    void onMousePressEvent(QMouseEvent* event);

public slots:
    void drawHover();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Colors
    {
        QPen spare;
        QPen marker;
        QPen secondLine;
        QPen trace;
        QPen inactive;
        QPen hover;
        QPen grid;
        QPen gridHalf;
        QPen text;
        QColor background;
    };
    static Colors screenColors();

    void layout();
    float samplingRate() const;

    QPointer<GeneralDataProvider> m_provider;
    QMap<int, GeneralDataMarker> m_markers;
    int m_scrollHeight = 16;
    int m_selectedMarker = -1;
    int m_activeChannel = -1;
    float m_horizontalScale = 10.0f;
    float m_verticalScale = 1.0f;
    // Whole seconds on the screen; a printed page starts where the one before it ended.
    double m_offset = 0;
    // Printing: the leads share the page so that the first one's peaks and the last one's troughs stay on it.
    bool m_fitLeads = false;
    double m_pxPerMm = 0;
    double m_pxPerSecond = 0;
    double m_visibleSeconds = 0;
    double m_selectionStart = 0;
    double m_selectionEnd = 0;
    bool m_inverted = false;
    bool m_centimeterGrid = false;
    bool m_hoverLine = true;

    Colors m_colors;
    Colors m_printColors;
    QPen m_selectedMarkerPen;
    QPen m_grayPen;
    QBrush m_selectionBrush;

    QScrollBar* m_scroll = nullptr;
    QLabel* m_hoverLabel = nullptr;
    ContextCall<void(QPainter&, int, int)> m_hoverPainter;
    NTimer* m_timer = nullptr;
};
