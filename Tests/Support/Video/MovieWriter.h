#pragma once
// Writes small movies for tests and the sample data with FFmpeg's own encoders (MPEG-4 Part 2
// video, AAC audio, an MPEG-4 file), single-threaded and bit-exact, so the same settings give the
// same bytes every time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_video
{
struct MovieSpec
{
    int32_t width = 64;
    int32_t height = 32;
    int32_t framesPerSecond = 10;
    int32_t frameCount = 20;
    // Without it the movie holds its audio tracks only (still frameCount / framesPerSecond long).
    bool withVideo = true;
    // Paints frame n into a BGRA image of width × height with `stride` bytes per row.
    std::function<void(int32_t frame, uint8_t* bgra, int32_t stride)> paint;
    // Audio: channels × sample rate; no audio track when either is 0. Track k (from 0) holds one
    // sine of (k + 1) × `toneHz` at `toneAmplitude` on every channel.
    int32_t audioTrackCount = 1;
    int32_t audioChannels = 1;
    int32_t audioSampleRate = 44100;
    double toneHz = 440.0;
    double toneAmplitude = 0.5;
    // The video quantiser (2 is near lossless for flat images).
    int32_t quantizer = 2;
};

// The frame painting used when `paint` is empty: blue = 8 × frame (the frame number within the
// codec's error), green = 4 × x, red = 8 × y.
void PaintFrameNumber(int32_t frame, int32_t width, int32_t height, uint8_t* bgra, int32_t stride);
// The frame number the painting above codes in a blue level.
int32_t FrameNumberFromBlue(uint8_t blue);

// The movie's bytes; empty with the reason in `error` on a failure.
std::vector<uint8_t> WriteMovie(const MovieSpec& spec, std::string& error);
}
