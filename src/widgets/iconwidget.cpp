/*
 * Loads an icon and paints it scaled to fit the widget. setIcon() fills the renderer, an image at
 * the drawing's own size and the natural size; paintEvent() then renders the SVG live or scales
 * that image, as drawsLive() decides. Still drawings from the resources go into a process-wide
 * table keyed by path and colours, where later widgets find them. A renderer is thus either the
 * widget's own child or shared, and m_sharedRenderer must say which before it is replaced.
 */
#include "widgets/iconwidget.h"

#include "widgets/mediahelper.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

namespace {

// A still SVG of the resources, read, recoloured and drawn at its own size once for the process: every icon
// widget of it paints through the one renderer, which a still drawing leaves as it was.
struct LoadedSvg
{
    // Turns null when the application object that owns the renderer is destroyed; the static table
    // outlives it, and setIcon() then loads the drawing anew.
    QPointer<QSvgRenderer> renderer;
    QImage image;
};

QHash<QString, LoadedSvg>& loadedSvgs()
{
    static QHash<QString, LoadedSvg> loaded;
    return loaded;
}

// Gives a null image for a drawing without a size, as after a failed load; painting skips it.
QImage drawnAtOwnSize(QSvgRenderer* renderer)
{
    const QSize natural = renderer->defaultSize();
    if (natural.width() <= 0 || natural.height() <= 0)
        return QImage();
    QImage image(natural, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer->render(&painter);
    return image;
}

} // namespace

IconWidget::IconWidget(QString iconPath, QString color, QSize size, QString replacedColor, QWidget* parent)
    : QWidget(parent)
{
    setIcon(iconPath, color, replacedColor);
    if (size.width() > 0 && size.height() > 0)
        setFixedSize(size);
}

void IconWidget::setIcon(QString iconPath, QString color, QString replacedColor)
{
    m_connections.clear();
    // A shared renderer is left alone, since other widgets may be painting through it.
    if (m_renderer && !m_sharedRenderer)
        m_renderer->deleteLater();
    m_renderer = nullptr;
    m_sharedRenderer = false;
    m_cache = QImage();
    m_animated = false;
    // A zero size makes paintEvent() draw nothing until an icon has loaded.
    m_iconW = m_iconH = 0;
    // No path yet (a themed icon is set on the first theme call): nothing to read.
    if (iconPath.isEmpty()) {
        update();
        return;
    }
    if (iconPath.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        // resources do not change while the process runs; files on the disk may
        const bool resource = iconPath.startsWith(QStringLiteral(":/"));
        // The line breaks keep path and colours apart in the key. Without a new colour nothing is
        // replaced, so replacedColor is left out and such widgets share one entry.
        const QString key = iconPath + QLatin1Char('\n') + color + QLatin1Char('\n')
                            + (color.isEmpty() ? QString() : replacedColor);
        const auto found = resource ? loadedSvgs().constFind(key) : loadedSvgs().cend();
        if (found != loadedSvgs().cend() && found->renderer) {
            m_renderer = found->renderer;
            m_sharedRenderer = true;
            m_cache = found->image;
        } else {
            m_renderer = new QSvgRenderer(this);
            if (!color.isEmpty())
                m_renderer->load(MediaHelper::recolorSVG(iconPath, color, replacedColor).toUtf8());
            else
                m_renderer->load(iconPath);
            m_cache = drawnAtOwnSize(m_renderer);
            // An animated renderer moves through its frames and repaints its widget, so it stays
            // private to that widget.
            if (resource && !m_renderer->animated() && QCoreApplication::instance()) {
                // The new parent keeps the renderer alive after this widget is gone, while others
                // still hold a plain pointer to it.
                m_renderer->setParent(QCoreApplication::instance());
                m_sharedRenderer = true;
                loadedSvgs().insert(key, LoadedSvg{m_renderer, m_cache});
            }
        }
        m_animated = m_renderer->animated();
        const QSize natural = m_renderer->defaultSize();
        m_iconW = qMax(0, natural.width());
        m_iconH = qMax(0, natural.height());
        if (m_animated)
            m_connections << connect(m_renderer, &QSvgRenderer::repaintNeeded, this, [this]() {
                // While the still image is on screen a new frame changes nothing visible, so the
                // repaint is saved.
                if (drawsLive())
                    update();
            }, Qt::QueuedConnection);
    } else {
        m_cache = QImage(iconPath);
        m_iconW = m_cache.width();
        m_iconH = m_cache.height();
    }
    update();
}

void IconWidget::setInvertedEnabledBehavior(bool inverted)
{
    m_inverted = inverted;
    update();
}

// Normally true while enabled; with the inverted behaviour, true while disabled. A raster image
// has no renderer and is never live.
bool IconWidget::drawsLive() const
{
    return m_animate && m_renderer && isEnabled() != m_inverted;
}

// A 20x20 icon in a 100x40 widget: 2.5 >= 1, so the height decides, scale is 40 / 20 = 2, dx is
// (100 - 40) / 2 = 30 and the result is 40x40 at (30, 0). In a 40x100 widget the width decides and
// dy is 30.
QRectF IconWidget::targetRect(QSize widgetSize) const
{
    const double W = widgetSize.width(), H = widgetSize.height();
    const double iw = m_iconW, ih = m_iconH;
    double scale = 1, dx = 0, dy = 0;
    if (H > 0 && iw > 0 && ih > 0) {
        if (W / H >= iw / ih) {
            scale = H / ih;
            dx = int((W - H * iw / ih) * 0.5);
        } else {
            scale = W / iw;
            dy = int((H - W * ih / iw) * 0.5);
        }
    }
    return QRectF(dx, dy, iw * scale, ih * scale);
}

void IconWidget::paintEvent(QPaintEvent*)
{
    if (m_iconW == 0 || m_iconH == 0)
        return;
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF target = targetRect(size());
    if (drawsLive()) {
        m_renderer->render(&painter, target);
    } else if (!m_cache.isNull()) {
        const QImage scaled = m_cache.scaled(int(target.width()), int(target.height()),
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(QPointF(target.x(), target.y()), scaled);
    }
}

// The label has no parent, so the caller takes ownership. The colour "none" keeps the file's own
// colours, another text replaces #303030 with it, and an empty one takes the white icon from
// StyleHelper.
QLabel* IconWidget::PlainIconWidget(QString iconPath, QSize size, QString color)
{
    auto* label = new QLabel();
    label->setFixedSize(size);
    if (color == QLatin1String("none")) {
        label->setPixmap(QPixmap::fromImage(QImage(iconPath).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else if (!color.isEmpty()) {
        label->setPixmap(QPixmap::fromImage(MediaHelper::svgColored(iconPath, color, QStringLiteral("#303030"))
                                                .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        label->setPixmap(StyleHelper::ColoredIcon(iconPath, QStringLiteral("#FFF"), QStringLiteral("#303030"))
                             .pixmap(size));
    }
    return label;
}
