#pragma once

#include <QImage>
#include <QWidget>

// Paints one image fitted into its rectangle, centred, aspect ratio kept.
class ImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImageWidget(QWidget* parent = nullptr);

    void setImage(QImage image);
    QImage image() const { return m_image; }
    void setTransformationMode(Qt::TransformationMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    Qt::TransformationMode m_mode = Qt::FastTransformation;
};
