#pragma once

#include <QImage>
#include <QPointer>
#include <QVideoSink>

class QVideoFrame;

// A plain sink that keeps the brightness plane of YUV frames as an 8-bit grey picture and hands
// every frame on to a second sink.
class CustomVideoSink : public QVideoSink
{
    Q_OBJECT
public:
    explicit CustomVideoSink(QObject* parent = nullptr);

    void setVideoSink(QVideoSink* sink);
    QVideoSink* sink() const { return m_target; }

signals:
    // Frames of other formats repeat the previous picture (a null one before the first YUV frame).
    void newImage(const QImage& image);

protected slots:
    void newFrame(const QVideoFrame& frame);

private:
    QPointer<QVideoSink> m_target;
    QImage m_image;
};
