#pragma once

// Qt Multimedia's backend: this Qt's FFmpeg one plays files and HTTP streams and drives V4L2
// cameras with the libraries the recorder uses already. It must be chosen before the first
// multimedia object is made; an explicit choice in the environment is kept.
class MediaBackend
{
public:
    MediaBackend() = delete;

    static void choose();
};
