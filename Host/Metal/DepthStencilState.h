/*
 * Holds depth and stencil settings as plain data behind a numbered state object. A caller fills a
 * descriptor, Device::NewDepthStencilState copies it into a state, and from then on it can only be
 * read. The enums are unscoped, so their values convert to the numbers the log prints.
 */
#pragma once
// Depth-stencil states of the Metal layer: the descriptor they were made from, for the log and tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace host::metal
{
enum CompareFunction : uint32_t
{
    // The values count up from 0, so Less is 1 and Always is 7 in the log; reordering them would
    // change logged lines.
    kCompareFunctionNever = 0,
    kCompareFunctionLess,
    kCompareFunctionEqual,
    kCompareFunctionLessEqual,
    kCompareFunctionGreater,
    kCompareFunctionNotEqual,
    kCompareFunctionGreaterEqual,
    kCompareFunctionAlways,
};

enum StencilOperation : uint32_t
{
    kStencilOperationKeep = 0,
    kStencilOperationZero,
    kStencilOperationReplace,
    kStencilOperationIncrementClamp,
    kStencilOperationDecrementClamp,
    kStencilOperationInvert,
    kStencilOperationIncrementWrap,
    kStencilOperationDecrementWrap,
};

struct StencilDescriptor
{
    // With these defaults the test passes and the stored stencil value is kept.
    CompareFunction stencilCompareFunction = kCompareFunctionAlways;
    StencilOperation stencilFailureOperation = kStencilOperationKeep;
    StencilOperation depthFailureOperation = kStencilOperationKeep;
    StencilOperation depthStencilPassOperation = kStencilOperationKeep;
    uint32_t readMask = 0xFF;
    uint32_t writeMask = 0xFF;
    bool operator==(const StencilDescriptor&) const = default;
};

struct DepthStencilDescriptor
{
    // By default depth rejects nothing and is not written.
    CompareFunction depthCompareFunction = kCompareFunctionAlways;
    bool depthWriteEnabled = false;
    // None: that face does no stencil test.
    std::optional<StencilDescriptor> frontFaceStencil;
    std::optional<StencilDescriptor> backFaceStencil;
    std::string label;
};

class DepthStencilState : public std::enable_shared_from_this<DepthStencilState>
{
public:
    DepthStencilState(uint32_t id, DepthStencilDescriptor descriptor) : m_Id(id), m_Descriptor(std::move(descriptor)) {}
    uint32_t Id() const { return m_Id; }
    const DepthStencilDescriptor& Descriptor() const { return m_Descriptor; }

private:
    uint32_t m_Id;
    DepthStencilDescriptor m_Descriptor;
};
}
