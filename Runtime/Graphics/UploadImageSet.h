#pragma once
// One set of images an asynchronous texture load hands to the device: `imageCount` images of
// `imageSize` bytes each, every image a mip chain. The data belongs to the load's read buffer.
#include <cstdint>

struct UploadImageSet
{
    uint8_t* data = nullptr;
    uint64_t imageSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    int32_t format = 0;
    int32_t mipCount = 0;
};
