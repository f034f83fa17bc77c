#include "platform/PlatformMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace nPlatform {

// ---- Reading -----------------------------------------------------------------------

struct MovieReader {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    // The converted picture, padded as the scaler needs: it writes past the
    // end of a row in whole vector words, so it never writes to the caller's
    // memory directly.
    AVFrame* converted = nullptr;
    AVPacket* packet = nullptr;
    int streamIndex = -1;
    bool draining = false;
    int32_t framesRead = 0;
};

namespace {

// The libraries report through results here; their own messages would go to
// the standard error stream.
void QuietMovieLibraries()
{
    static std::once_flag quieted;
    std::call_once(quieted, [] { av_log_set_level(AV_LOG_QUIET); });
}

int32_t MovieStatusOfError(int error)
{
    return error == AVERROR(ENOENT) ? kMovieStatusFileNotFound : kMovieStatusBadFormat;
}

std::string MovieTagText(uint32_t tag)
{
    if (tag == 0)
        return std::string();
    std::string text;
    for (int shift = 0; shift < 32; shift += 8)
        text += static_cast<char>((tag >> shift) & 0xFF);
    return text;
}

} // namespace

MovieReader* OpenMovieReader(const std::string& path, int32_t* status)
{
    QuietMovieLibraries();
    auto* reader = new MovieReader;
    int error = avformat_open_input(&reader->format, path.c_str(), nullptr, nullptr);
    if (error >= 0)
        error = avformat_find_stream_info(reader->format, nullptr);
    const AVCodec* codec = nullptr;
    if (error >= 0) {
        error = av_find_best_stream(reader->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        reader->streamIndex = error;
    }
    if (error >= 0) {
        reader->decoder = avcodec_alloc_context3(codec);
        error = reader->decoder ? avcodec_parameters_to_context(
                                      reader->decoder, reader->format->streams[reader->streamIndex]->codecpar)
                                : AVERROR(ENOMEM);
    }
    if (error >= 0)
        error = avcodec_open2(reader->decoder, codec, nullptr);
    if (error >= 0 && (reader->decoder->width <= 0 || reader->decoder->height <= 0))
        error = AVERROR_INVALIDDATA;
    if (error >= 0) {
        reader->frame = av_frame_alloc();
        reader->packet = av_packet_alloc();
        reader->converted = av_frame_alloc();
        if (!reader->frame || !reader->packet || !reader->converted)
            error = AVERROR(ENOMEM);
    }
    if (error >= 0) {
        reader->converted->format = AV_PIX_FMT_BGRA;
        reader->converted->width = reader->decoder->width;
        reader->converted->height = reader->decoder->height;
        error = av_frame_get_buffer(reader->converted, 0);
    }
    if (error < 0) {
        if (status)
            *status = MovieStatusOfError(error);
        CloseMovieReader(reader);
        return nullptr;
    }
    if (status)
        *status = 0;
    return reader;
}

void CloseMovieReader(MovieReader* reader)
{
    if (!reader)
        return;
    sws_freeContext(reader->scaler);
    av_frame_free(&reader->frame);
    av_frame_free(&reader->converted);
    av_packet_free(&reader->packet);
    avcodec_free_context(&reader->decoder);
    avformat_close_input(&reader->format);
    delete reader;
}

int32_t MovieReaderWidth(const MovieReader* reader) { return reader->decoder->width; }

int32_t MovieReaderHeight(const MovieReader* reader) { return reader->decoder->height; }

bool ReadMovieFrame(MovieReader* reader, uint8_t* pixels, double* seconds)
{
    for (;;) {
        const int received = avcodec_receive_frame(reader->decoder, reader->frame);
        if (received == 0)
            break;
        if (received != AVERROR(EAGAIN) || reader->draining)
            return false;
        const int read = av_read_frame(reader->format, reader->packet);
        if (read < 0) {
            // The end: take the pictures the decoder still holds.
            reader->draining = true;
            avcodec_send_packet(reader->decoder, nullptr);
            continue;
        }
        if (reader->packet->stream_index == reader->streamIndex)
            avcodec_send_packet(reader->decoder, reader->packet);
        av_packet_unref(reader->packet);
    }
    const int width = reader->decoder->width;
    const int height = reader->decoder->height;
    // A picture of another size than the stream's is scaled to it.
    reader->scaler = sws_getCachedContext(reader->scaler, reader->frame->width, reader->frame->height,
                                          static_cast<AVPixelFormat>(reader->frame->format), width, height,
                                          AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!reader->scaler) {
        av_frame_unref(reader->frame);
        return false;
    }
    sws_scale(reader->scaler, reader->frame->data, reader->frame->linesize, 0, reader->frame->height,
              reader->converted->data, reader->converted->linesize);
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels + static_cast<size_t>(row) * static_cast<size_t>(width) * 4,
                    reader->converted->data[0] + static_cast<ptrdiff_t>(row) * reader->converted->linesize[0],
                    static_cast<size_t>(width) * 4);
    }
    const AVRational timeBase = reader->format->streams[reader->streamIndex]->time_base;
    const int64_t timestamp = reader->frame->best_effort_timestamp;
    if (seconds)
        *seconds = timestamp == AV_NOPTS_VALUE ? reader->framesRead / 30.0 : timestamp * av_q2d(timeBase);
    ++reader->framesRead;
    av_frame_unref(reader->frame);
    return true;
}

bool DescribeMovieFile(const std::string& path, MovieFileDescription* description)
{
    QuietMovieLibraries();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return false;
    }
    *description = MovieFileDescription();
    int videoIndex = -1;
    int soundIndex = -1;
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        const AVCodecParameters* parameters = format->streams[index]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0) {
            videoIndex = static_cast<int>(index);
            description->videoCodec = avcodec_get_name(parameters->codec_id);
            description->videoTag = MovieTagText(parameters->codec_tag);
            description->width = parameters->width;
            description->height = parameters->height;
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && soundIndex < 0) {
            soundIndex = static_cast<int>(index);
            description->soundCodec = avcodec_get_name(parameters->codec_id);
            description->soundTag = MovieTagText(parameters->codec_tag);
            description->soundRate = parameters->sample_rate;
            description->soundChannels = parameters->ch_layout.nb_channels;
        }
    }
    AVPacket* packet = av_packet_alloc();
    int64_t videoEnd = 0;
    while (packet && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == videoIndex) {
            ++description->frameCount;
            videoEnd = std::max(videoEnd, packet->pts + packet->duration);
        } else if (packet->stream_index == soundIndex) {
            const AVCodecParameters* parameters = format->streams[soundIndex]->codecpar;
            const int bytesPerFrame =
                std::max(1, parameters->ch_layout.nb_channels * av_get_bits_per_sample(parameters->codec_id) / 8);
            description->soundSamples += packet->size / bytesPerFrame;
        }
        av_packet_unref(packet);
    }
    if (videoIndex >= 0)
        description->videoSeconds = videoEnd * av_q2d(format->streams[videoIndex]->time_base);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return true;
}

// ---- Writing -----------------------------------------------------------------------

struct MovieWriter {
    AVFormatContext* format = nullptr;
    AVStream* videoStream = nullptr;
    AVCodecContext* encoder = nullptr;
    SwsContext* scaler = nullptr;
    // The caller's rows, copied upright into padded memory that the scaler
    // may read past the end of a row.
    AVFrame* source = nullptr;
    AVFrame* picture = nullptr;
    int64_t nextPts = 0;
    // Durations of the pictures sent to the encoder, by their time.
    std::map<int64_t, int64_t> durations;
    AVStream* soundStream = nullptr;
    int32_t soundBytesPerFrame = 0;
    std::vector<uint8_t> sound;
    bool headerWritten = false;
    bool failed = false;
};

namespace {

bool WriteMovieHeader(MovieWriter* writer)
{
    if (!writer->headerWritten && !writer->failed) {
        if (avformat_write_header(writer->format, nullptr) < 0)
            writer->failed = true;
        else
            writer->headerWritten = true;
    }
    return writer->headerWritten;
}

// Hands what the encoder has ready to the file.
bool DrainMovieEncoder(MovieWriter* writer)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    bool good = true;
    while (avcodec_receive_packet(writer->encoder, packet) == 0) {
        const auto found = writer->durations.find(packet->pts);
        if (found != writer->durations.end()) {
            packet->duration = found->second;
            writer->durations.erase(found);
        }
        av_packet_rescale_ts(packet, writer->encoder->time_base, writer->videoStream->time_base);
        packet->stream_index = writer->videoStream->index;
        if (av_interleaved_write_frame(writer->format, packet) < 0)
            good = false;
    }
    av_packet_free(&packet);
    return good;
}

AVPixelFormat MoviePixelFormat(int32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 32:
        return AV_PIX_FMT_BGR0;
    case 24:
        return AV_PIX_FMT_BGR24;
    case 16:
        return AV_PIX_FMT_RGB555LE;
    case 8:
        return AV_PIX_FMT_GRAY8;
    default:
        return AV_PIX_FMT_NONE;
    }
}

void FreeMovieWriter(MovieWriter* writer)
{
    if (writer->format && writer->format->pb)
        avio_closep(&writer->format->pb);
    sws_freeContext(writer->scaler);
    av_frame_free(&writer->source);
    av_frame_free(&writer->picture);
    avcodec_free_context(&writer->encoder);
    avformat_free_context(writer->format);
    delete writer;
}

} // namespace

MovieWriter* CreateMovieWriter(const std::string& path)
{
    QuietMovieLibraries();
    auto* writer = new MovieWriter;
    if (avformat_alloc_output_context2(&writer->format, nullptr, "mov", path.c_str()) < 0 || !writer->format ||
        avio_open(&writer->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        FreeMovieWriter(writer);
        return nullptr;
    }
    return writer;
}

bool AddMovieVideoTrack(MovieWriter* writer, int32_t width, int32_t height, int32_t timeScale,
                        int32_t keyFrameInterval)
{
    if (writer->videoStream || writer->headerWritten || width < 2 || height < 2 || timeScale <= 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return false;
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    if (!encoder)
        return false;
    // Four-two-zero pictures have even sides: an odd last column or row is
    // left out.
    encoder->width = std::max(2, width & ~1);
    encoder->height = std::max(2, height & ~1);
    encoder->time_base = AVRational{1, timeScale};
    encoder->gop_size = std::max(1, keyFrameInterval);
    encoder->max_b_frames = 0;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 3;
    if (writer->format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream* stream = avcodec_open2(encoder, codec, nullptr) >= 0 ? avformat_new_stream(writer->format, nullptr)
                                                                    : nullptr;
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0) {
        avcodec_free_context(&encoder);
        return false;
    }
    stream->time_base = encoder->time_base;
    writer->picture = av_frame_alloc();
    if (!writer->picture) {
        avcodec_free_context(&encoder);
        return false;
    }
    writer->picture->format = encoder->pix_fmt;
    writer->picture->width = encoder->width;
    writer->picture->height = encoder->height;
    if (av_frame_get_buffer(writer->picture, 0) < 0) {
        av_frame_free(&writer->picture);
        avcodec_free_context(&encoder);
        return false;
    }
    writer->encoder = encoder;
    writer->videoStream = stream;
    return true;
}

bool AddMovieSoundTrack(MovieWriter* writer, int32_t sampleRate, int32_t channels, int32_t bitsPerSample)
{
    if (writer->soundStream || writer->headerWritten || sampleRate <= 0 || channels <= 0 ||
        (bitsPerSample != 8 && bitsPerSample != 16))
        return false;
    AVStream* stream = avformat_new_stream(writer->format, nullptr);
    if (!stream)
        return false;
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = bitsPerSample == 8 ? AV_CODEC_ID_PCM_U8 : AV_CODEC_ID_PCM_S16BE;
    parameters->format = bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    parameters->sample_rate = sampleRate;
    av_channel_layout_default(&parameters->ch_layout, channels);
    parameters->bits_per_coded_sample = bitsPerSample;
    parameters->block_align = channels * bitsPerSample / 8;
    stream->time_base = AVRational{1, sampleRate};
    writer->soundStream = stream;
    writer->soundBytesPerFrame = channels * bitsPerSample / 8;
    return true;
}

bool WriteMovieVideoFrame(MovieWriter* writer, const uint8_t* pixels, int32_t rowBytes, int32_t bitsPerPixel,
                          int64_t duration)
{
    const AVPixelFormat sourceFormat = MoviePixelFormat(bitsPerPixel);
    if (!writer->encoder || !pixels || sourceFormat == AV_PIX_FMT_NONE || rowBytes <= 0 || writer->failed ||
        !WriteMovieHeader(writer))
        return false;
    AVCodecContext* encoder = writer->encoder;
    writer->scaler = sws_getCachedContext(writer->scaler, encoder->width, encoder->height, sourceFormat,
                                          encoder->width, encoder->height, encoder->pix_fmt, SWS_BILINEAR, nullptr,
                                          nullptr, nullptr);
    if (!writer->scaler || av_frame_make_writable(writer->picture) < 0)
        return false;
    if (!writer->source || writer->source->format != sourceFormat) {
        av_frame_free(&writer->source);
        writer->source = av_frame_alloc();
        if (!writer->source)
            return false;
        writer->source->format = sourceFormat;
        writer->source->width = encoder->width;
        writer->source->height = encoder->height;
        if (av_frame_get_buffer(writer->source, 0) < 0) {
            av_frame_free(&writer->source);
            return false;
        }
    }
    // Bottom-up rows: the caller's last row is the picture's first.
    const size_t rowLength = static_cast<size_t>(encoder->width) * static_cast<size_t>(bitsPerPixel / 8);
    if (static_cast<size_t>(rowBytes) < rowLength)
        return false;
    for (int row = 0; row < encoder->height; ++row) {
        std::memcpy(writer->source->data[0] + static_cast<ptrdiff_t>(row) * writer->source->linesize[0],
                    pixels + static_cast<ptrdiff_t>(encoder->height - 1 - row) * rowBytes, rowLength);
    }
    sws_scale(writer->scaler, writer->source->data, writer->source->linesize, 0, encoder->height,
              writer->picture->data, writer->picture->linesize);
    writer->picture->pts = writer->nextPts;
    writer->durations[writer->nextPts] = std::max<int64_t>(duration, 1);
    writer->nextPts += std::max<int64_t>(duration, 1);
    if (avcodec_send_frame(encoder, writer->picture) < 0)
        return false;
    return DrainMovieEncoder(writer);
}

bool WriteMovieSoundSamples(MovieWriter* writer, const uint8_t* bytes, size_t byteCount)
{
    if (!writer->soundStream || (!bytes && byteCount != 0))
        return false;
    writer->sound.insert(writer->sound.end(), bytes, bytes + byteCount);
    return true;
}

bool FinishMovieWriter(MovieWriter* writer, int64_t soundSampleLimit)
{
    bool good = WriteMovieHeader(writer);
    if (good && writer->encoder) {
        avcodec_send_frame(writer->encoder, nullptr);
        good = DrainMovieEncoder(writer);
    }
    if (good && writer->soundStream) {
        int64_t samples = static_cast<int64_t>(writer->sound.size()) / writer->soundBytesPerFrame;
        if (soundSampleLimit >= 0)
            samples = std::min(samples, soundSampleLimit);
        constexpr int64_t kSamplesAPacket = 4096;
        for (int64_t first = 0; first < samples && good; first += kSamplesAPacket) {
            const int64_t count = std::min(kSamplesAPacket, samples - first);
            AVPacket* packet = av_packet_alloc();
            if (!packet || av_new_packet(packet, static_cast<int>(count * writer->soundBytesPerFrame)) < 0) {
                av_packet_free(&packet);
                good = false;
                break;
            }
            std::memcpy(packet->data, writer->sound.data() + first * writer->soundBytesPerFrame,
                        static_cast<size_t>(count * writer->soundBytesPerFrame));
            packet->pts = first;
            packet->dts = first;
            packet->duration = count;
            packet->stream_index = writer->soundStream->index;
            if (av_interleaved_write_frame(writer->format, packet) < 0)
                good = false;
            av_packet_free(&packet);
        }
    }
    if (good && av_write_trailer(writer->format) < 0)
        good = false;
    FreeMovieWriter(writer);
    return good;
}

} // namespace nPlatform
