#pragma once

#include <QImage>
#include <QVideoFrame>

// Pictures turned into video frames, as the sources that draw their own frames hand them to a sink, and
// decoded frames turned into pictures.
class VideoFrameHelper
{
public:
    VideoFrameHelper() = delete;

    // A frame in the picture's pixel layout (converted to RGB32 when video frames have none);
    // an invalid frame for a null picture.
    static QVideoFrame fromImage(const QImage& image);

    // The frame as an RGB32 picture (a picture layout is copied as it is), converted on the processor by
    // FFmpeg's scaler on the calling thread; QVideoFrame::toImage may set up a GPU context for it, which on a
    // machine without one (a virtual machine, a remote desktop) takes longer than a frame lasts. Null when
    // the frame cannot be read.
    static QImage toImage(const QVideoFrame& frame);
};
