#pragma once

class QMediaPlayer;
class QUrl;

// Qt Multimedia's backend: this Qt's FFmpeg one plays files and HTTP streams and drives V4L2
// cameras with the libraries the recorder uses already. It must be chosen before the first
// multimedia object is made; an explicit choice in the environment is kept.
class MediaBackend
{
public:
    MediaBackend() = delete;

    // Also quietens FFmpeg's log, as every multimedia object goes through here first.
    static void choose();
    // FFmpeg's own log goes to the video log ("sigmora.video"), quiet unless switched on: its hardware probes
    // print errors on every machine without that hardware, and its encoders their statistics.
    static void quietenFfmpegLog();

    // The player opens the file, and the lines the hardware probes print straight to stderr go to the video log.
    static void setSource(QMediaPlayer* player, const QUrl& source);
};
