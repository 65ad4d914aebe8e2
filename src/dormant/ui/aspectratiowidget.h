/*
 * Callers set a ratio, directly or through an original width and height, and hand over the widget
 * to show; the fitting then follows each resize by itself. Results come back through signals, with
 * the getters holding the latest values.
 */
#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class NRectangle;
class QGridLayout;

// Shows one inner widget at the largest size of a given width-to-height ratio, on a dark rectangle, and reports
// that size and its scale against the original size when one is known.
class AspectRatioWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AspectRatioWidget(QWidget* parent = nullptr);
    AspectRatioWidget(double aspectRatio, QWidget* parent = nullptr);
    AspectRatioWidget(double width, double height, QWidget* parent = nullptr);

    void setAspectRatio(double ratio);
    void setAspectRatio(double width, double height);
    void setAspectRatio(QSize size);
    double getAspectRatio() const { return m_aspectRatio; }
    // QSize(-1, -1) until a width and height have been given; a bare ratio does not set it.
    QSize getOriginalSize() const { return m_originalSize; }
    // Stays 0 until a fit has been made with an original size known.
    double getCurrentScale() const { return m_currentScale; }

    void setInnerWidget(QWidget* widget);
    QWidget* innerWidget() const { return m_innerWidget; }
    void setInnerAlignment(Qt::Alignment alignment);
    void setCommonBackground(QColor color);
    void setInnerBackground(QColor color);
    NRectangle* rectangle() const { return m_rectangle; }

    // Does nothing while the widget has no area or the ratio is not above zero.
    void rebuild();

signals:
    void resized(int resizedWidth, int resizedHeight);
    void changedScale(double scale);
    // The argument is the width-to-height ratio, not the scale that changedScale() reports.
    void changedAspectRatio(double scale);
    void changedOriginalSize(double width, double height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void init();
    void applyOriginalSize(QSize size);

    double m_aspectRatio = 0.0;
    double m_currentScale = 0.0;
    bool m_hasOriginalSize = false;
    QSize m_originalSize = QSize(-1, -1);
    QWidget* m_innerWidget = nullptr;
    QGridLayout* m_rectangleLayout = nullptr;
    QGridLayout* m_contentLayout = nullptr;
    NRectangle* m_rectangle = nullptr;
};
