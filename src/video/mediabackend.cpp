/*
 * Selects the multimedia backend through the environment and sends FFmpeg's messages to the video
 * log, by a process-wide log callback and, while a source is being set, by a diversion of stderr.
 */
#include "video/mediabackend.h"

#include "core/stderrdiversion.h"
#include "video/videolog.h"

#include <QByteArray>
#include <QMediaPlayer>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <cstdarg>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Up to FFmpeg's informational lines; its debugging ones would flood even a switched-on log.
void ffmpegLine(void* context, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_INFO || !lcVideo().isDebugEnabled())
        return;
    char line[1024];
    int printPrefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof(line), &printPrefix);
    qCDebug(lcVideo).noquote() << "FFmpeg:" << QString::fromUtf8(line).trimmed();
}

} // namespace

void MediaBackend::choose()
{
    quietenFfmpegLog();
    // A variable that is set but empty counts as no choice and is overwritten.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
}

void MediaBackend::quietenFfmpegLog()
{
    // The static initialiser installs the callback once, however often this is called.
    static const bool logged = (av_log_set_callback(&ffmpegLine), true);
    Q_UNUSED(logged);
}

void MediaBackend::setSource(QMediaPlayer* player, const QUrl& source)
{
    // Lives until the function returns, so it covers the whole of setSource().
    const StderrDiversion probes(lcVideo(), StderrDiversion::mediaProbeLines());
    player->setSource(source);
}
