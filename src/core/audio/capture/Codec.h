#pragma once

#include <cstddef>
#include <cstdint>

// What recording and import need from FFmpeg. Its libraries and their
// dependencies are large and only a recording or an import uses them, so they
// live in a module of their own (libostrel-codec.so), which CodecModule loads
// the first time one starts; nothing here names an FFmpeg type. The objects are
// made by the module and deleted through their virtual destructors.
//
// The calls return 0, `again`, `ended`, or another (negative) code whose text
// Api::errorText gives.
namespace Codec {

inline constexpr int again = 1; // the encoder wants its packets taken first, or has none yet
inline constexpr int ended = 2; // flushed and drained; the file has no more audio

// AAC-LC, mono, planar float, with its own presentation clock.
class AacEncoder
{
public:
    virtual ~AacEncoder() = default;
    // One frame of 1..frameSamples samples; null and 0 flush the encoder.
    virtual int send(const float *mono, int samples) = 0;
    // The next packet; its bytes stay valid until the next call.
    virtual int receive(const unsigned char **data, int *size) = 0;
    virtual std::int64_t bitRate() const = 0;
};

// Interleaved float at any rate and channel count to mono float at one rate,
// the channels averaged.
class MonoConverter
{
public:
    virtual ~MonoConverter() = default;
    // The most samples converting `frames` more frames can give.
    virtual int capacity(int frames) = 0;
    // Samples written to `out`, or a negative code; null and 0 drain the filter.
    virtual int convert(const float *interleaved, int frames, float *out, int capacity) = 0;
};

struct DecodedFrames
{
    const float *interleaved = nullptr; // valid until the next call to next()
    int frames = 0;
    int channels = 0;
    int rate = 0;
};

// The best audio stream of a file, frame by frame as interleaved float.
class FileDecoder
{
public:
    virtual ~FileDecoder() = default;
    // 0 with `frames` filled, `ended`, or a negative code.
    virtual int next(DecodedFrames *frames) = 0;
};

// The table the module's entry point returns. Every maker returns null when it
// cannot make its object.
struct Api
{
    int version;
    AacEncoder *(*makeAacEncoder)(int sampleRate, int bitRate, int frameSamples);
    MonoConverter *(*makeMonoConverter)(int channels, int inRate, int outRate);
    FileDecoder *(*openFile)(const char *path);
    void (*errorText)(int code, char *text, std::size_t size);
};

inline constexpr int apiVersion = 1;
inline constexpr char entryPoint[] = "ostrel_codec_api";
using EntryPoint = const Api *(*)();

} // namespace Codec
