#pragma once

#include "core/connectionhelper.h"
#include "dormant/imageholder.h"

#include <QImage>
#include <QWidget>

class QPainter;

// Draws the holder's current picture scaled to fit and aligned, and repaints when the holder announces a new
// one while the viewer is shown and viewing.
class ImageHolderViewer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(ImageHolder* imageHolder READ getImageHolder WRITE setImageHolder NOTIFY imageHolderChanged)
    Q_PROPERTY(bool isViewing READ getIsViewing WRITE setIsViewing NOTIFY isViewingChanged)
public:
    explicit ImageHolderViewer(QWidget* parent = nullptr);
    ~ImageHolderViewer() override;

    void setImageHolder(ImageHolder* holder);
    ImageHolder* getImageHolder() const { return m_holder; }
    void setIsViewing(bool viewing);
    bool getIsViewing() const { return m_viewing; }
    void setImageAlignment(Qt::Alignment alignment);
    Qt::Alignment imageAlignment() const { return m_alignment; }
    bool isConnected() const { return m_connections.count() > 0; }

    // Where a picture of that size is drawn in the viewer's current size; empty when nothing is drawn.
    QRect targetRect(QSize imageSize) const;
    // How many times a picture was scaled for drawing.
    int scaleCount() const { return m_scaleCount; }

public slots:
    void holderImageChanged();

signals:
    void imageHolderChanged(ImageHolder* value);
    void redrawn(QPainter* p, int x, int y, int w, int h);
    void isViewingChanged(bool value);

protected slots:
    void reconnectToImageHolder(bool reconnect = true);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ImageHolder* m_holder = nullptr;
    bool m_viewing = true;
    bool m_shown = false;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    ConnectionHelper m_connections;
    // The last picture as drawn: a repaint of the same picture at the same size does not scale again.
    QImage m_scaled;
    qint64 m_scaledKey = 0;
    QSize m_scaledFor;
    int m_scaleCount = 0;
};
