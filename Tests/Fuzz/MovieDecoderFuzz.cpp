// Movies of the host's media layer: the input as a file's bytes, probed, then every video frame
// and a bounded amount of each audio track decoded. Damaged input must fail cleanly.
#include <cstdint>
#include <string>
#include <vector>

#include "Host/AVFoundation/MovieDecoder.h"

using namespace host::avfoundation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::shared_ptr<MovieByteSource> source = MakeMemoryByteSource(std::vector<uint8_t>(data, data + size));
    MovieInfo info;
    std::string error;
    if (!ProbeMovie(source, info, error))
        return 0;
    for (const MovieTrackInfo& track : info.tracks)
    {
        if (track.kind == MovieTrackKind::Video)
        {
            std::unique_ptr<MovieVideoDecoder> decoder = MovieVideoDecoder::Open(source, track.trackID, {}, error);
            DecodedVideoFrame frame;
            for (int n = 0; decoder != nullptr && n < 64 && decoder->Next(frame, error); ++n)
            {
            }
            if (decoder != nullptr)
                decoder->Seek(0.5, error);
        }
        else
        {
            std::unique_ptr<MovieAudioDecoder> decoder = MovieAudioDecoder::Open(source, track.trackID, 48000, error);
            if (decoder == nullptr || decoder->ChannelCount() > 8)
                continue;
            std::vector<std::vector<float>> channels(decoder->ChannelCount(), std::vector<float>(1024));
            std::vector<float*> pointers;
            for (std::vector<float>& c : channels)
                pointers.push_back(c.data());
            double start = 0;
            for (int n = 0; n < 64 && decoder->Read(pointers.data(), 1024, start, error) > 0; ++n)
            {
            }
        }
    }
    return 0;
}
