/*
 * Turns an image view into file bytes. Each route first passes the view through ImageInFormat,
 * which converts it only when the writer's layout differs. The writer and JPEG routes append
 * through AppendToByteArray, while the EXR route splits the pixels into float planes, lets
 * SaveEXRToMemory build the file and puts it in front of existing bytes. The output is not cleared
 * first, so bytes already there count towards the non-empty result.
 */
#include "Runtime/Image/ImageEncoders.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Image/ExrEncoder.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageWriters.h"
#include "Runtime/Image/PixelFormats.h"

namespace
{
// An owned copy of an image in another format (label Image), or the image itself when it already
// has that format.
class ImageInFormat
{
public:
    // When allocation fails, m_View stays default with null data, and callers learn of it through
    // HasPixels. A view already in the right format is borrowed, pitch included, so the caller's
    // pixels must outlive this object.
    ImageInFormat(const ImageReference& image, int32_t format) : m_Pixels(kMemImage)
    {
        if (image.format == format)
        {
            m_View = image;
            return;
        }
        const int32_t rowBytes = image.width * static_cast<int32_t>(GetPixelBytes(format));
        const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(image.height);
        if (!m_Pixels.resize_uninitialized(size))
            return;
        // Blit leaves its destination alone when it fails, so the zeroing makes such an image all
        // zero bytes instead of uninitialised memory.
        std::memset(m_Pixels.data(), 0, size);
        InitImageReference(m_View, image.width, image.height, rowBytes, format, m_Pixels.data());
        Blit(image, m_View, kBlitModeNone);
    }
    const ImageReference& View() const { return m_View; }

private:
    dynamic_array<uint8_t> m_Pixels;
    ImageReference m_View;
};

bool InList(int32_t format, std::initializer_list<int32_t> list)
{
    for (int32_t entry : list)
        if (entry == format)
            return true;
    return false;
}
}

bool EncoderFormatHasAlpha(int32_t format)
{
    return InList(format, {1, 2, 4, 5, 6, 11, 12, 13, 14, 17, 20, 25, 29, 31, 33, 46, 47, 65}) || (format >= 54 && format <= 59);
}

// Format 24 answers true here and in IsEncoderRefusedCompressedFormat, so the two tests do not
// exclude each other.
bool IsEncoderHDRFormat(int32_t format) { return InList(format, {6, 15, 16, 17, 18, 19, 20, 22, 23, 24}); }

bool IsEncoderRefusedCompressedFormat(int32_t format)
{
    return InList(format, {10, 11, 12, 64, 65}) || (format >= 24 && format <= 34) || (format >= 41 && format <= 59);
}

bool EncodeImageWithWriter(const ImageReference& image, dynamic_array<uint8_t>& output, ImageFileWriter writer)
{
    // The format before conversion decides. The same flag picks the target format and the channel
    // count handed to the writer, which must agree.
    const bool alpha = EncoderFormatHasAlpha(image.format);
    const ImageInFormat source(image, alpha ? kPixelRGBA32 : kPixelRGB24);
    const ImageReference& view = source.View();
    // Without pixels nothing is written, and the result then tells only whether the output already
    // held bytes.
    if (!view.HasPixels())
        return !output.empty();
    if (output.capacity() < 4096)
        output.reserve(4096);
    // The writer's own result is not consulted: bytes in the output are the success.
    writer(view.data, view.width, view.height, view.rowBytes, alpha ? 4 : 3, &output, AppendToByteArray);
    return !output.empty();
}

bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& output, int32_t quality)
{
    const ImageInFormat source(image, kPixelRGB24);
    const ImageReference& view = source.View();
    if (view.HasPixels())
        WriteJPEG(view.data, view.width, view.height, view.rowBytes, quality, &output, AppendToByteArray);
    return !output.empty();
}

bool EncodeImageToEXR(const ImageReference& image, dynamic_array<uint8_t>& output, uint32_t options)
{
    const bool alpha = EncoderFormatHasAlpha(image.format);
    // Float images in either of the two layouts are used as they are, which avoids a copy; others
    // are converted to the float layout that matches their alpha.
    const int32_t format = image.format == kPixelRGBAFloat || image.format == kPixelRGBFloat ? image.format
                           : alpha                                                         ? kPixelRGBAFloat
                                                                                           : kPixelRGBFloat;
    const ImageInFormat source(image, format);
    const ImageReference& view = source.View();
    if (!view.HasPixels())
        return false;
    const int32_t channelCount = alpha ? 4 : 3;
    // stride is the number of floats per source pixel, channelCount the number of planes written.
    const int32_t stride = format == kPixelRGBAFloat ? 4 : 3;
    const size_t planeSize = static_cast<size_t>(view.width) * static_cast<size_t>(view.height);

    dynamic_array<float> planes(planeSize * channelCount, kMemTempAlloc);
    dynamic_array<ExrChannelInfo> channels(size_t(channelCount), kMemTempAlloc);
    dynamic_array<int32_t> inputTypes(size_t(channelCount), kMemTempAlloc);
    dynamic_array<int32_t> outputTypes(size_t(channelCount), kMemTempAlloc);
    if (planes.size() != planeSize * channelCount || channels.size() != size_t(channelCount))
        return false;
    // File order: A, B, G, R (alphabetical); pixel floats come as R, G, B, A.
    const char* names = alpha ? "ABGR" : "BGR";
    const float* planePointers[4];
    for (int32_t c = 0; c < channelCount; ++c)
    {
        std::memset(channels[c].name, 0, sizeof(channels[c].name));
        channels[c].name[0] = names[c];
        inputTypes[c] = kExrPixelFloat;
        outputTypes[c] = (options & kExrEncodeFloat) != 0 ? kExrPixelFloat : kExrPixelHalf;
        planePointers[c] = planes.data() + planeSize * c;
    }
    // Reverses the channel order to match names: with four channels, pixel channel 0 (R) goes to
    // plane 3 and channel 3 (A) to plane 0.
    auto planeOf = [&](int32_t pixelChannel) { return planes.data() + planeSize * (channelCount - 1 - pixelChannel); };
    for (int32_t y = 0; y < view.height; ++y)
    {
        // Rows are read last to first, so the view's last row becomes the file's first.
        const auto* row = reinterpret_cast<const float*>(view.Row(view.height - 1 - y));
        for (int32_t x = 0; x < view.width; ++x)
            for (int32_t c = 0; c < channelCount; ++c)
                planeOf(c)[size_t(y) * view.width + x] = row[size_t(x) * stride + c];
    }

    ExrImageDescription description;
    description.width = view.width;
    description.height = view.height;
    description.channelCount = channelCount;
    description.channels = channels.data();
    description.inputPixelTypes = inputTypes.data();
    description.outputPixelTypes = outputTypes.data();
    description.compression = (options & kExrEncodeZIP) != 0   ? kExrCompressionZIP
                              : (options & kExrEncodeRLE) != 0 ? kExrCompressionRLE
                              : (options & kExrEncodePIZ) != 0 ? kExrCompressionPIZ
                                                               : kExrCompressionNone;
    description.planes = planePointers;
    // On success this buffer belongs to the caller and came from malloc's family, so the paths
    // after it release it with std::free.
    uint8_t* file = nullptr;
    const size_t size = SaveEXRToMemory(description, &file);
    if (size == 0)
        return false;
    const size_t before = output.size();
    if (output.capacity() < before + size)
        output.reserve(before + size);
    if (!output.resize_uninitialized(before + size))
    {
        std::free(file);
        return false;
    }
    // Existing bytes move up by size to make room at the start; memmove is needed because the two
    // ranges may overlap.
    if (before != 0)
        std::memmove(output.data() + size, output.data(), before);
    std::memcpy(output.data(), file, size);
    std::free(file);
    return !output.empty();
}
