#pragma once

#include "core/connectionhelper.h"

#include <QImage>
#include <QSize>
#include <QWidget>

class QLabel;
class QSvgRenderer;

// Paints an SVG (recoloured, possibly animated) or a raster image fitted into its rectangle with
// its aspect ratio kept, dimmed while disabled.
class IconWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IconWidget(QString iconPath = QString(), QString color = QString(), QSize size = QSize(-1, -1),
                        QString replacedColor = QStringLiteral("#303030"), QWidget* parent = nullptr);

    void setIcon(QString iconPath, QString color = QString(), QString replacedColor = QStringLiteral("#303030"));
    bool isAnimated() const { return m_animated; }
    void animate(bool on) { m_animate = on; }
    void setInvertedEnabledBehavior(bool inverted);
    QSize iconSize() const { return QSize(m_iconW, m_iconH); }
    // Where the icon lands in a widget of the given size.
    QRectF targetRect(QSize widgetSize) const;

    static QLabel* PlainIconWidget(QString iconPath, QSize size, QString color = QString());

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawsLive() const;

    QImage m_cache;
    QSvgRenderer* m_renderer = nullptr;
    // the process's renderer of a still resource drawing, not the widget's own
    bool m_sharedRenderer = false;
    ConnectionHelper m_connections;
    bool m_animated = false;
    int m_iconW = 0;
    int m_iconH = 0;
    bool m_animate = true;
    bool m_inverted = false;
};
