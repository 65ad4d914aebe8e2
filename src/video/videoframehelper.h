#pragma once

#include <QImage>
#include <QVideoFrame>

// Pictures turned into video frames, as the sources that draw their own frames hand them to a sink.
class VideoFrameHelper
{
public:
    VideoFrameHelper() = delete;

    // A frame in the picture's pixel layout (converted to RGB32 when video frames have none);
    // an invalid frame for a null picture.
    static QVideoFrame fromImage(const QImage& image);
};
