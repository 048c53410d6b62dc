// The client's render-state objects: one record per distinct description, handed out at once;
// the real object is made by the worker (or at once when the client does not serialise).
#include "Runtime/GfxDevice/Threaded/ClientStateRecords.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
template<typename Map>
void DeleteStateRecords(Map& map)
{
    for (auto& entry : map)
        ORVAN_DELETE(entry.second, kMemGfxThread);
    map.clear();
}
}

ClientStateRecords::~ClientStateRecords()
{
    DeleteStateRecords(blend);
    DeleteStateRecords(depth);
    DeleteStateRecords(stencil);
    DeleteStateRecords(raster);
}

template<typename Record, typename Map, typename Key, typename Description, typename Make>
Record* GfxDeviceClient::FindOrMakeStateRecord(Map& map, const Key& key, const Description& description, uint32_t command, Make make)
{
    Record* record = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_StateRecords->lock);
        auto found = map.find(key);
        if (found != map.end())
            return found->second;
        record = ORVAN_NEW(Record, kMemGfxThread);
        record->sourceState = description;
        map.emplace(key, record);
    }
    if (IsSerializing())
    {
        gfxstream::WriteId(Stream(), command);
        gfxstream::WritePointer(Stream(), record);
        Submit();
    }
    else
    {
        record->real = make(*m_RealDevice);
    }
    return record;
}

DeviceBlendState* GfxDeviceClient::MakeBlendStateObject(const GfxBlendState& state)
{
    return FindOrMakeStateRecord<ClientBlendState>(m_StateRecords->blend, StateKey<uint32_t, 17>(state), state, kGfxCmd_MakeBlendStateObject,
        [&](GfxDevice& device) { return device.MakeBlendStateObject(state); });
}

DeviceDepthState* GfxDeviceClient::MakeDepthStateObject(const GfxDepthState& state)
{
    return FindOrMakeStateRecord<ClientDepthState>(m_StateRecords->depth, StateKey<uint16_t, 1>(state), state, kGfxCmd_MakeDepthStateObject,
        [&](GfxDevice& device) { return device.MakeDepthStateObject(state); });
}

DeviceStencilState* GfxDeviceClient::MakeStencilStateObject(const GfxStencilState& state)
{
    return FindOrMakeStateRecord<ClientStencilState>(m_StateRecords->stencil, StateKey<uint32_t, 3>(state), state, kGfxCmd_MakeStencilStateObject,
        [&](GfxDevice& device) { return device.MakeStencilStateObject(state); });
}

DeviceRasterState* GfxDeviceClient::MakeRasterStateObject(const GfxRasterState& state)
{
    return FindOrMakeStateRecord<ClientRasterState>(m_StateRecords->raster, StateKey<uint64_t, 2>(state), state, kGfxCmd_MakeRasterStateObject,
        [&](GfxDevice& device) { return device.MakeRasterStateObject(state); });
}

void GfxDeviceClient::ApplyBlendState(const DeviceBlendState* state)
{
    if (!IsSerializing())
    {
        m_RealDevice->ApplyBlendState(RealState(state));
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_ApplyBlendState);
    gfxstream::WritePointer(Stream(), state);
}

void GfxDeviceClient::ApplyDepthState(const DeviceDepthState* state)
{
    if (!IsSerializing())
    {
        m_RealDevice->ApplyDepthState(RealState(state));
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_ApplyDepthState);
    gfxstream::WritePointer(Stream(), state);
}

void GfxDeviceClient::ApplyStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (!IsSerializing())
    {
        m_RealDevice->ApplyStencilState(RealState(state), stencilRef);
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_ApplyStencilState);
    gfxstream::WritePointer(Stream(), state);
    gfxstream::Write<uint32_t>(Stream(), static_cast<uint32_t>(stencilRef));
}

void GfxDeviceClient::ApplyRasterState(const DeviceRasterState* state)
{
    if (!IsSerializing())
    {
        m_RealDevice->ApplyRasterState(RealState(state));
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_ApplyRasterState);
    gfxstream::WritePointer(Stream(), state);
}
