#pragma once
// The start of every call on a kit object: the owner's lock, the trace and injected failures, and
// the object itself, or ERR_INVALID_HANDLE when it has ended.
#include <cmath>

#include "Kits/AudioKit/KitCalls.h"

namespace audiokit::detail
{
inline ChannelData* LiveData(ChannelHandle* h) { return h->data; }
inline GroupData* LiveData(GroupHandle* h) { return h->data; }
inline SoundData* LiveData(SoundHandle* h) { return h->data; }
inline UnitData* LiveData(UnitHandle* h) { return h->data.load(); }
inline ConnectionData* LiveData(ConnectionHandle* h) { return h->data; }

template <class Handle, class Public, class Data, class... Args>
Result BeginCall(Public* self, Held& held, Data*& data, const char* operation, const Args&... args)
{
    auto* handle = static_cast<Handle*>(self);
    held = Held(handle->owner->lock);
    if (Result r = EnterCall(*handle->owner, self, operation, args...))
        return r;
    data = LiveData(handle);
    return data ? OK : ERR_INVALID_HANDLE;
}

// Values a unit or channel refuses: NaN, infinities and denormals.
inline bool BadFloat(float value)
{
    return !std::isfinite(value) || (value != 0.0f && !std::isnormal(value));
}
}
