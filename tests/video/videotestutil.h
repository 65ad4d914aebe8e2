#pragma once

// Shared by the video tests: what ffprobe and ffmpeg, readers we did not write, find in a file.

#include "skips.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace videotest {

inline bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

struct Probe
{
    bool ok = false;
    QString formatName;
    double duration = 0;
    // The first video stream.
    QString codec;
    int width = 0;
    int height = 0;
    int frames = 0;
    QString frameRate;
    double streamDuration = 0;
    // The first sound stream, when there is one.
    QString audioCodec;
    int sampleRate = 0;
    int channels = 0;
    double audioDuration = 0;
    QString error;
};

// Frames are counted by decoding the whole file.
inline Probe probe(const QString& path)
{
    Probe result;
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-count_frames", "-show_entries",
             "format=format_name,duration:stream=codec_type,codec_name,width,height,nb_read_frames,avg_frame_rate,"
             "duration,sample_rate,channels",
             "-of", "json", path});
    p.waitForFinished(60000);
    result.error = QString::fromUtf8(p.readAllStandardError());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return result;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonObject format = root.value("format").toObject();
    result.formatName = format.value("format_name").toString();
    result.duration = format.value("duration").toString().toDouble();
    bool video = false;
    bool audio = false;
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject s = value.toObject();
        if (s.value("codec_type").toString() == "video" && !video) {
            video = true;
            result.codec = s.value("codec_name").toString();
            result.width = s.value("width").toInt();
            result.height = s.value("height").toInt();
            result.frames = s.value("nb_read_frames").toString().toInt();
            result.frameRate = s.value("avg_frame_rate").toString();
            result.streamDuration = s.value("duration").toString().toDouble();
        } else if (s.value("codec_type").toString() == "audio" && !audio) {
            audio = true;
            result.audioCodec = s.value("codec_name").toString();
            result.sampleRate = s.value("sample_rate").toString().toInt();
            result.channels = s.value("channels").toInt();
            result.audioDuration = s.value("duration").toString().toDouble();
        }
    }
    result.ok = video;
    return result;
}

// Frames per second from ffprobe's "num/den".
inline double rateOf(const QString& fraction)
{
    const QStringList parts = fraction.split('/');
    if (parts.size() != 2 || parts[1].toDouble() == 0)
        return 0;
    return parts[0].toDouble() / parts[1].toDouble();
}

// Every frame of the file as ffmpeg decodes it, in one run of the program.
inline QList<QImage> decodedFrames(const QString& path, QSize size)
{
    QList<QImage> frames;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    p.waitForFinished(60000);
    const QByteArray bytes = p.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    for (qsizetype at = 0; frameBytes > 0 && at + frameBytes <= bytes.size(); at += frameBytes) {
        QImage frame(reinterpret_cast<const uchar*>(bytes.constData() + at), size.width(), size.height(),
                     size.width() * 3, QImage::Format_RGB888);
        frames.append(frame.copy());
    }
    return frames;
}

// The grey at the centre of every frame the file holds, as ffmpeg decodes it (none repeated or left out to
// keep a rate).
inline QList<int> centreGreys(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-vf", "crop=2:2:iw/2-1:ih/2-1", "-fps_mode",
                                       "passthrough", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    p.waitForFinished(120000);
    QList<int> greys;
    const QByteArray bytes = p.readAllStandardOutput();
    for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
        greys << quint8(bytes.at(at));
    return greys;
}

// A test clip made by ffmpeg itself: its test source at the size, rate and length given.
inline bool makeClip(const QString& path, int width, int height, int rate, double seconds)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {"-v", "error", "-y", "-f", "lavfi", "-i",
             QStringLiteral("testsrc=size=%1x%2:rate=%3").arg(width).arg(height).arg(rate), "-t",
             QString::number(seconds), "-pix_fmt", "yuv420p", path});
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace videotest

#define VIDEO_REQUIRE_FFMPEG()                                                                                         \
    if (!videotest::haveFfmpeg())                                                                                      \
    SIGMORA_SKIP_MISSING("ffmpeg and ffprobe are not installed (make deps installs them)")
