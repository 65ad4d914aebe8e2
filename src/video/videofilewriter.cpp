/*
 * Encodes pictures and optional sound through FFmpeg into a fragmented MP4. open() sets up the
 * muxer, the encoders and the file in a fixed order and writes the header; writeFrame() and
 * writeAudio() then fill one reusable frame each and pass it to encode(), which drains packets
 * into the muxer. close() flushes the encoders and writes the trailer. All state lives in Private,
 * where a failure sets a flag that stops further writing until the next open(). Timestamps are
 * plain counters, of pictures and of samples, so a picture lasts longer only by being repeated.
 */
#include "video/videofilewriter.h"

#include "video/mediabackend.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

QString averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

// QImage formats that the scaler reads as they are; everything else is converted to RGB32 first.
AVPixelFormat pixelFormatOf(QImage::Format format)
{
    // QImage stores its 32-bit RGB formats as native integers, 0xAARRGGBB, so their bytes lie as
    // B, G, R, A on a little-endian machine and the other way round on a big-endian one. The
    // RGB888 and RGBA8888 families are defined byte by byte and need no such case. Alpha has no
    // place in the 4:2:0 output.
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        return AV_PIX_FMT_BGRA;
#else
        return AV_PIX_FMT_ARGB;
#endif
    case QImage::Format_RGB888:
        return AV_PIX_FMT_RGB24;
    case QImage::Format_BGR888:
        return AV_PIX_FMT_BGR24;
    case QImage::Format_Grayscale8:
        return AV_PIX_FMT_GRAY8;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return AV_PIX_FMT_RGBA;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// x264 constant-rate factors and MPEG-4 quantisers for the five quality steps.
constexpr int kCrf[5] = {35, 30, 26, 22, 18};
constexpr int kQscale[5] = {16, 10, 6, 4, 2};

} // namespace

struct VideoFileWriter::Private
{
    Options options;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVFrame* picture = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Timestamp of the next picture in units of one frame, and so also the number of pictures
    // submitted.
    qint64 videoPts = 0;
    // Samples per channel in the blocks already sent; audioFill counts those still waiting in the
    // current block.
    qint64 audioPts = 0;
    int audioFill = 0;
    // The cacheKey of the image whose pixels picture holds, meaningful only while converted is
    // true.
    qint64 convertedKey = 0;
    bool converted = false;
    bool headerWritten = false;
    // Left alone by release(), so that close() can still report it afterwards; open() clears it.
    bool failed = false;
    QString error;
    QString encoderName;
    QSize size;

    // Returns false so that callers can fail and return in one statement. A code of 0 means that
    // FFmpeg gave no reason, and the text stands alone. Each call replaces the previous error,
    // which is why close() checks failed before it calls this.
    bool fail(const QString& what, int code = 0)
    {
        failed = true;
        error = code ? what + QStringLiteral(": ") + averror(code) : what;
        return false;
    }

    // Sends one frame, or null to flush, and writes out every packet the encoder has ready. One
    // frame may give no packet or several, so the loop runs until the encoder wants more input
    // (EAGAIN) or is fully flushed (EOF). After a null frame the encoder takes no more frames.
    bool encode(AVCodecContext* context, AVStream* stream, AVFrame* frame)
    {
        int result = avcodec_send_frame(context, frame);
        if (result < 0)
            return fail(QStringLiteral("Cannot encode"), result);
        for (;;) {
            result = avcodec_receive_packet(context, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return fail(QStringLiteral("Cannot encode"), result);
            // The muxer may replace the stream's time base when the header is written. With an
            // encoder base of 1/12 and a stream base of 1/12288, timestamp 3 becomes 3072;
            // unscaled, the file would play at the wrong speed.
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so it can be reused in the
            // next round without an unref.
            result = av_interleaved_write_frame(format, packet);
            if (result < 0)
                return fail(QStringLiteral("Cannot write"), result);
        }
    }

    bool openVideo()
    {
        const AVCodec* codec = nullptr;
        // Both Auto and H264 try libx264 first and fall back to MPEG-4 when the library was built
        // without it, so asking for H264 is a preference and not a guarantee.
        if (options.codec != Codec::MPEG4)
            codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec)
            return fail(QStringLiteral("No video encoder"));
        encoderName = QString::fromLatin1(codec->name);
        const bool h264 = codec->id == AV_CODEC_ID_H264;

        video = avcodec_alloc_context3(codec);
        if (!video)
            return fail(QStringLiteral("Out of memory"));
        // One tick of the time base is one picture: 12.0 becomes 12/1 with a base of 1/12, so
        // timestamp 24 is second 2. Fractional rates become a close fraction with terms up to
        // 65535.
        const AVRational rate = av_d2q(options.frameRate, 65535);
        const int quality = std::clamp(options.quality, 0, 4);
        video->width = size.width();
        video->height = size.height();
        video->framerate = rate;
        video->time_base = av_inv_q(rate);
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // Key frames are counted in pictures: 12 per second times 2.0 seconds gives 24. At least
        // 1, because the rounded product can be 0 for very low rates or intervals.
        video->gop_size = std::max(1, int(std::lround(options.frameRate * options.keyFrameSeconds)));
        video->max_b_frames = 0;
        video->thread_count = std::max(1, options.encoderThreads);
        if (h264) {
            av_opt_set(video->priv_data, "preset", "veryfast", 0);
            // No look-ahead: every picture leaves the encoder at once, so a fragment closes on time.
            av_opt_set(video->priv_data, "tune", "zerolatency", 0);
            av_opt_set_int(video->priv_data, "crf", kCrf[quality], 0);
        } else {
            // Fixed-quantiser mode, with the quantiser given in FFmpeg's lambda units: quality 1
            // picks 10, which is 10 * 118 = 1180. writeFrame() repeats the value on every picture.
            video->flags |= AV_CODEC_FLAG_QSCALE;
            video->global_quality = FF_QP2LAMBDA * kQscale[quality];
        }
        // MP4 keeps the codec setup in its header instead of in the key frames. The flag has to be
        // set before avcodec_open2, which produces that setup data.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int result = avcodec_open2(video, codec, nullptr);
        if (result < 0)
            return fail(QStringLiteral("Cannot open the video encoder"), result);

        videoStream = avformat_new_stream(format, nullptr);
        if (!videoStream)
            return fail(QStringLiteral("Out of memory"));
        // Has to follow avcodec_open2, since the setup data for the header exists only from then
        // on.
        avcodec_parameters_from_context(videoStream->codecpar, video);
        videoStream->time_base = video->time_base;
        videoStream->avg_frame_rate = rate;

        picture = av_frame_alloc();
        if (!picture)
            return fail(QStringLiteral("Out of memory"));
        picture->format = video->pix_fmt;
        picture->width = video->width;
        picture->height = video->height;
        result = av_frame_get_buffer(picture, 0);
        if (result < 0)
            return fail(QStringLiteral("Out of memory"), result);
        return true;
    }

    bool openAudio()
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return fail(QStringLiteral("No sound encoder"));
        audio = avcodec_alloc_context3(codec);
        if (!audio)
            return fail(QStringLiteral("Out of memory"));
        // Planar float: each channel has its own plane, which is why writeAudio() separates the
        // interleaved input.
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = options.audioSampleRate;
        av_channel_layout_default(&audio->ch_layout, options.audioChannels);
        // 64 kbit/s a channel up to 192 kbit/s in all: mono 64000, stereo 128000, three channels
        // or more 192000.
        audio->bit_rate = std::min(64000 * options.audioChannels, 192000);
        audio->time_base = AVRational{1, options.audioSampleRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int result = avcodec_open2(audio, codec, nullptr);
        if (result < 0)
            return fail(QStringLiteral("Cannot open the sound encoder"), result);
        audioStream = avformat_new_stream(format, nullptr);
        if (!audioStream)
            return fail(QStringLiteral("Out of memory"));
        avcodec_parameters_from_context(audioStream->codecpar, audio);
        audioStream->time_base = audio->time_base;

        sound = av_frame_alloc();
        if (!sound)
            return fail(QStringLiteral("Out of memory"));
        sound->format = audio->sample_fmt;
        // The encoder takes blocks of a fixed size, and writeAudio() collects exactly this many
        // samples per channel before sending.
        sound->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
        sound->sample_rate = audio->sample_rate;
        av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
        result = av_frame_get_buffer(sound, 0);
        if (result < 0)
            return fail(QStringLiteral("Out of memory"), result);
        return true;
    }

    // Sends the current block and starts an empty one. Timestamps count samples, so at 48000 Hz
    // the second block of 1024 starts at 1024, about 21 ms. The counters move on even if encoding
    // fails.
    bool sendSound()
    {
        sound->pts = audioPts;
        audioPts += sound->nb_samples;
        audioFill = 0;
        return encode(audio, audioStream, sound);
    }

    // Frees everything open() may have made, in whatever state it stopped; the FFmpeg free
    // functions accept null. The file is closed first because avformat_free_context does not do
    // it. The streams belong to the format context, so their pointers are only cleared.
    void release()
    {
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
        format = nullptr;
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        scaler = nullptr;
        videoStream = nullptr;
        audioStream = nullptr;
        headerWritten = false;
        converted = false;
    }
};

VideoFileWriter::VideoFileWriter()
    : d(std::make_unique<Private>())
{
    // Failures come back as error texts; FFmpeg's own lines go to the video log.
    MediaBackend::quietenFfmpegLog();
}

VideoFileWriter::~VideoFileWriter()
{
    close();
}

bool VideoFileWriter::open(const Options& options)
{
    if (isOpen())
        close();
    d->options = options;
    d->failed = false;
    d->error.clear();
    d->encoderName.clear();
    d->videoPts = 0;
    d->audioPts = 0;
    d->audioFill = 0;
    // Clears the lowest bit: 641x481 becomes 640x480, while a side of 1 becomes 0 and is refused
    // below.
    d->size = QSize(options.size.width() & ~1, options.size.height() & ~1);

    if (options.path.isEmpty())
        return d->fail(QStringLiteral("No file name"));
    if (d->size.width() < 2 || d->size.height() < 2)
        return d->fail(QStringLiteral("No picture size"));
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(options.frameRate > 0.0 && options.frameRate <= 1000.0))
        return d->fail(QStringLiteral("Frame rate out of range"));
    const bool withSound = options.audioSampleRate > 0 && options.audioChannels > 0;
    // An AVFrame's data array has eight plane pointers, and planar sound uses one for each
    // channel.
    if (withSound && options.audioChannels > 8)
        return d->fail(QStringLiteral("Too many sound channels"));

    const QByteArray path = options.path.toUtf8();
    int result = avformat_alloc_output_context2(&d->format, nullptr, "mp4", path.constData());
    if (result < 0 || !d->format) {
        d->release();
        return d->fail(QStringLiteral("Cannot create the file"), result);
    }
    d->packet = av_packet_alloc();
    if (!d->packet || !d->openVideo() || (withSound && !d->openAudio())) {
        d->release();
        return false;
    }
    // Opened only after the encoders work, so an existing file of that name is not truncated when
    // one of them cannot be set up.
    result = avio_open(&d->format->pb, path.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        d->release();
        return d->fail(QStringLiteral("Cannot create ") + options.path, result);
    }
    // Every packet reaches the disk as it is muxed; fragments need no index at the end.
    d->format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    AVDictionary* muxerOptions = nullptr;
    // Starts a fragment at each video key frame, writes a header without samples up front, and
    // counts data offsets from the fragment itself. That is what makes a file without its end
    // readable.
    av_dict_set(&muxerOptions, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    result = avformat_write_header(d->format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (result < 0) {
        d->release();
        return d->fail(QStringLiteral("Cannot write ") + options.path, result);
    }
    d->headerWritten = true;
    return true;
}

// Converts the image into picture if it is not there already, then encodes it repeat times. A null
// image is refused without marking the writer failed, so later pictures can still follow; a repeat
// of 0 or less writes nothing and succeeds.
bool VideoFileWriter::writeFrame(const QImage& image, int repeat)
{
    if (!isOpen() || d->failed)
        return false;
    if (image.isNull())
        return false;
    if (repeat <= 0)
        return true;

    // QImage gives a new cacheKey when its pixels are changed, so an equal key means that picture
    // already holds this image and scaling can be skipped.
    if (!d->converted || image.cacheKey() != d->convertedKey) {
        QImage source = image;
        AVPixelFormat sourceFormat = pixelFormatOf(source.format());
        if (sourceFormat == AV_PIX_FMT_NONE) {
            source = image.convertToFormat(QImage::Format_RGB32);
            sourceFormat = pixelFormatOf(source.format());
        }
        const bool sameSize = source.size() == d->size;
        // Returns the same scaler while sizes and formats stay, otherwise replaces it. With equal
        // sizes only the colours are converted, so no interpolation is needed.
        d->scaler = sws_getCachedContext(d->scaler, source.width(), source.height(), sourceFormat, d->size.width(),
                                         d->size.height(), AV_PIX_FMT_YUV420P,
                                         sameSize ? SWS_POINT : SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!d->scaler)
            return d->fail(QStringLiteral("Cannot convert the picture"));
        // The encoder may still hold the previous picture; this copies it away when it does.
        const int result = av_frame_make_writable(d->picture);
        if (result < 0)
            return d->fail(QStringLiteral("Out of memory"), result);
        const uint8_t* planes[1] = {source.constBits()};
        const int strides[1] = {int(source.bytesPerLine())};
        sws_scale(d->scaler, planes, strides, 0, source.height(), d->picture->data, d->picture->linesize);
        d->convertedKey = image.cacheKey();
        d->converted = true;
    }
    for (int i = 0; i < repeat; i++) {
        // Each repeat gets its own timestamp: with 10 pictures written, a repeat of 3 uses 10, 11
        // and 12.
        d->picture->pts = d->videoPts++;
        if (d->video->flags & AV_CODEC_FLAG_QSCALE)
            d->picture->quality = d->video->global_quality;
        if (!d->encode(d->video, d->videoStream, d->picture))
            return false;
    }
    return true;
}

// Splits interleaved samples into the planes of the current block and sends it whenever it is
// full. Calls need not match the block size: with blocks of 1024, a call with 1500 sends one and
// leaves 476 waiting. Returns false if the file was opened without sound.
bool VideoFileWriter::writeAudio(const float* samples, int frameCount)
{
    if (!isOpen() || d->failed || !d->audio)
        return false;
    const int channels = d->options.audioChannels;
    for (int i = 0; i < frameCount; i++) {
        // The encoder may still hold the block sent before, so the buffer is made writable before
        // the first sample of a new one goes in.
        if (d->audioFill == 0) {
            const int result = av_frame_make_writable(d->sound);
            if (result < 0)
                return d->fail(QStringLiteral("Out of memory"), result);
        }
        for (int c = 0; c < channels; c++)
            reinterpret_cast<float*>(d->sound->data[c])[d->audioFill] =
                std::clamp(samples[i * channels + c], -1.0f, 1.0f);
        if (++d->audioFill == d->sound->nb_samples && !d->sendSound())
            return false;
    }
    return true;
}

// Finishes the file and frees everything; on a writer already closed it only repeats the last
// result. After an earlier failure the flush and the trailer are skipped, but the file is still
// closed. Path, size, counters and error text stay readable until the next open().
bool VideoFileWriter::close()
{
    if (!d->format)
        return !d->failed;
    if (d->headerWritten && !d->failed) {
        if (d->audio && d->audioFill > 0) {
            // The last block is padded with silence: shorter than one block of 1024 samples.
            for (int c = 0; c < d->options.audioChannels; c++)
                std::fill_n(reinterpret_cast<float*>(d->sound->data[c]) + d->audioFill,
                            d->sound->nb_samples - d->audioFill, 0.0f);
            d->sendSound();
        }
        // A null frame makes the encoder give up the packets it still holds; this has to come
        // before the trailer, which ends the file.
        if (!d->failed)
            d->encode(d->video, d->videoStream, nullptr);
        if (d->audio && !d->failed)
            d->encode(d->audio, d->audioStream, nullptr);
        const int result = av_write_trailer(d->format);
        if (result < 0 && !d->failed)
            d->fail(QStringLiteral("Cannot finish ") + d->options.path, result);
    }
    // Closed here and not left to release(), because buffered data may fail to reach the disk only
    // now and release() ignores the result. avio_closep clears the pointer, so release() does not
    // close it again.
    if (d->format->pb) {
        const int result = avio_closep(&d->format->pb);
        if (result < 0 && !d->failed)
            d->fail(QStringLiteral("Cannot write ") + d->options.path, result);
    }
    d->release();
    return !d->failed;
}

bool VideoFileWriter::isOpen() const
{
    return d->format && d->headerWritten;
}

QString VideoFileWriter::errorString() const
{
    return d->error;
}

QString VideoFileWriter::path() const
{
    return d->options.path;
}

QSize VideoFileWriter::frameSize() const
{
    return d->size;
}

double VideoFileWriter::frameRate() const
{
    return d->options.frameRate;
}

qint64 VideoFileWriter::framesWritten() const
{
    return d->videoPts;
}

qint64 VideoFileWriter::audioFramesWritten() const
{
    // Counts per channel, including samples not yet encoded. Padding counts once close() has sent
    // it: 1500 samples in blocks of 1024 read as 1500 before and 2048 after.
    return d->audioPts + d->audioFill;
}

QString VideoFileWriter::videoEncoderName() const
{
    return d->encoderName;
}

bool VideoFileWriter::hasH264Encoder()
{
    return avcodec_find_encoder_by_name("libx264") != nullptr;
}

bool VideoFileWriter::hasAacEncoder()
{
    return avcodec_find_encoder(AV_CODEC_ID_AAC) != nullptr;
}

bool VideoFileWriter::hasMp3Encoder()
{
    return avcodec_find_encoder(AV_CODEC_ID_MP3) != nullptr;
}
