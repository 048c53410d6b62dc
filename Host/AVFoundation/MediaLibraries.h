#pragma once
// FFmpeg's libraries are loaded when a movie is first read: most runs never read one, and the codec
// libraries bring in well over a hundred shared libraries that would otherwise be mapped, relocated
// and scanned by the collector at every start. Only their headers are used at build time.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

namespace host::avfoundation
{
#define ORVAN_AVUTIL_FUNCTIONS(X)                                                                                      \
    X(av_strerror) X(av_log_set_level) X(av_malloc) X(av_free) X(av_freep) X(av_strdup) X(av_dict_get)               \
    X(av_pix_fmt_desc_get) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_channel_layout_copy)             \
    X(av_channel_layout_default) X(av_channel_layout_uninit)
#define ORVAN_SWRESAMPLE_FUNCTIONS(X)                                                                                  \
    X(swr_alloc_set_opts2) X(swr_init) X(swr_close) X(swr_free) X(swr_convert) X(swr_get_out_samples)
#define ORVAN_SWSCALE_FUNCTIONS(X) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)
#define ORVAN_AVCODEC_FUNCTIONS(X)                                                                                     \
    X(avcodec_find_decoder) X(avcodec_alloc_context3) X(avcodec_parameters_to_context) X(avcodec_open2)              \
    X(avcodec_free_context) X(avcodec_send_packet) X(avcodec_receive_frame) X(avcodec_flush_buffers)                 \
    X(avcodec_get_name) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)
#define ORVAN_AVFORMAT_FUNCTIONS(X)                                                                                    \
    X(avio_alloc_context) X(avio_context_free) X(avformat_alloc_context) X(avformat_open_input)                      \
    X(avformat_find_stream_info) X(avformat_close_input) X(av_read_frame) X(av_seek_frame)

struct MediaLibraries
{
#define ORVAN_MEDIA_MEMBER(name) decltype(&::name) name;
    ORVAN_AVUTIL_FUNCTIONS(ORVAN_MEDIA_MEMBER)
    ORVAN_SWRESAMPLE_FUNCTIONS(ORVAN_MEDIA_MEMBER)
    ORVAN_SWSCALE_FUNCTIONS(ORVAN_MEDIA_MEMBER)
    ORVAN_AVCODEC_FUNCTIONS(ORVAN_MEDIA_MEMBER)
    ORVAN_AVFORMAT_FUNCTIONS(ORVAN_MEDIA_MEMBER)
#undef ORVAN_MEDIA_MEMBER
};

// The file names of the libraries the headers above were built against, in the order they are opened.
std::vector<std::string> MediaLibraryFileNames();

// Opens `fileNames` (as MediaLibraryFileNames gives them) and resolves every function; false with the
// library or function that is missing in `reason`. Libraries opened stay loaded.
bool LoadMediaLibrariesFrom(const std::vector<std::string>& fileNames, MediaLibraries& api, std::string& reason);

// The loaded libraries, or null with the reason in `reason` when they cannot be loaded (tried once).
const MediaLibraries* LoadedMediaLibraries(std::string* reason = nullptr);
// Only after LoadedMediaLibraries has succeeded.
const MediaLibraries& Media();
}
