#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPixmap>

// One shared picture that announces every replacement, so a producer can publish pictures without knowing who
// shows them. Pictures are kept implicitly shared: a producer that paints on after setImage detaches its own.
class ImageHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int height READ getHeight WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int width READ getWidth WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(QImage image READ getImage WRITE setImage NOTIFY imageChanged)
public:
    explicit ImageHolder(QObject* parent = nullptr);

    Q_INVOKABLE int getWidth() const { return m_width; }
    Q_INVOKABLE void setWidth(int width);
    Q_INVOKABLE int getHeight() const { return m_height; }
    Q_INVOKABLE void setHeight(int height);
    Q_INVOKABLE void setPixmap(QPixmap pixmap);

public slots:
    virtual void setEmptyImage(QColor color);
    virtual void setImage(QImage image);
    virtual QImage getImage() const;

signals:
    void heightChanged(int value);
    void imageChanged();
    void widthChanged(int value);

private:
    int m_height = 0;
    int m_width = 0;
    QImage m_image;
};
