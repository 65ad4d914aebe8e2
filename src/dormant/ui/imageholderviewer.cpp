/*
 * Paints a holder's picture scaled to fit with its proportions kept. Setting a holder or showing
 * the widget renews the connection to the holder, and hiding drops it, so a hidden viewer asks for
 * no repaints. A new picture only schedules a repaint: paintEvent fetches it from the holder, asks
 * targetRect where it goes and scales it if the kept copy does not match.
 */
#include "dormant/ui/imageholderviewer.h"

#include "dormant/ui/dormantuilog.h"

#include <QPainter>

#include <exception>

ImageHolderViewer::ImageHolderViewer(QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
{
}

ImageHolderViewer::~ImageHolderViewer()
{
    m_connections.clear();
    m_holder = nullptr;
}

void ImageHolderViewer::setImageHolder(ImageHolder* holder)
{
    m_connections.clear();
    m_holder = holder;
    emit imageHolderChanged(holder);
    reconnectToImageHolder(true);
}

void ImageHolderViewer::setIsViewing(bool viewing)
{
    m_viewing = viewing;
    emit isViewingChanged(viewing);
}

void ImageHolderViewer::setImageAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ImageHolderViewer::reconnectToImageHolder(bool reconnect)
{
    // Dropped first on every path, so repeated calls do not stack up connections.
    m_connections.clear();
    if (!reconnect || !m_holder || !m_shown || !m_viewing)
        return;
    m_connections << connect(m_holder, &ImageHolder::imageChanged, this, &ImageHolderViewer::holderImageChanged);
    // The picture may have changed while nothing was connected.
    update();
}

void ImageHolderViewer::holderImageChanged()
{
    update();
}

void ImageHolderViewer::showEvent(QShowEvent*)
{
    m_shown = true;
    reconnectToImageHolder(true);
}

void ImageHolderViewer::hideEvent(QHideEvent*)
{
    m_shown = false;
    m_connections.clear();
}

QRect ImageHolderViewer::targetRect(QSize imageSize) const
{
    const int W = width();
    const int H = height();
    const int iw = imageSize.width();
    const int ih = imageSize.height();
    if (W <= 0 || H <= 0 || iw <= 0 || ih <= 0)
        return {};
    // The tighter side sets the scale. A 320x240 picture in a 400x400 viewer has 1.0 < 1.33, so s
    // = 400 / 320 = 1.25 and it is drawn 400x300, centred at (0, 50).
    const double s = double(W) / H < double(iw) / ih ? double(W) / iw : double(H) / ih;
    const int sw = int(iw * s);
    const int sh = int(ih * s);
    int x = (W - sw) / 2;
    int y = (H - sh) / 2;
    // The centred offset is half the free room, so doubling it reaches the far edge: 50 becomes
    // 100 in the example above.
    if (m_alignment & Qt::AlignLeft)
        x = 0;
    else if (m_alignment & Qt::AlignRight)
        x *= 2;
    if (m_alignment & Qt::AlignTop)
        y = 0;
    else if (m_alignment & Qt::AlignBottom)
        y *= 2;
    // Rounding down can leave nothing of a thin picture: 1000x1 in 100x100 has a height of
    // int(0.1) = 0.
    if (sw <= 0 || sh <= 0)
        return {};
    return QRect(x, y, sw, sh);
}

void ImageHolderViewer::paintEvent(QPaintEvent*)
{
    if (width() == 0 && height() == 0)
        return;
    QPainter painter(this);
    // Source mode replaces pixels instead of blending, so the transparent fill erases what was
    // there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QImage image;
    if (m_holder) {
        image = m_holder->getImage();
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            return;
    } else {
        image = QImage(320, 240, QImage::Format_RGB888);
        image.fill(Qt::black);
    }
    const QRect target = targetRect(image.size());
    if (target.isEmpty())
        return;
    try {
        if (m_scaledKey != image.cacheKey() || m_scaledFor != target.size()) {
            if (image.size() == target.size()) {
                m_scaled = image;
            } else {
                m_scaled = image.scaled(target.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
                ++m_scaleCount;
            }
            m_scaledKey = image.cacheKey();
            m_scaledFor = target.size();
        }
        painter.drawImage(target.topLeft(), m_scaled);
        // The painter is still open on this widget and ends with this method, so a listener must
        // draw during the signal.
        emit redrawn(&painter, target.x(), target.y(), target.width(), target.height());
    } catch (const std::exception&) {
        qCDebug(lcDormantUi) << "Error in imageholderviewer";
    }
}
