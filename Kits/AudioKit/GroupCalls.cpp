/*
 * Answers the calls made on a channel group: its place in the tree, its chain of effect units, its
 * levels and its lists of children and channels. A call first goes through Begin, which locks the
 * owning System, records the call for tests and finds the live GroupData; the lock stays with the
 * local held until the function returns. Arguments are checked after that, so an ended group
 * answers ERR_INVALID_HANDLE even when an argument is bad too. Level setters store into GroupData,
 * while changes to the tree or chain go through SystemState, which keeps lists and connections in
 * step.
 */
#include <algorithm>
#include <cstdio>

#include "Kits/AudioKit/KitHandles.h"

namespace audiokit
{
using namespace detail;

namespace
{
// Fixes the handle type for BeginCall. On success data is a live group and held owns the lock;
// after an injected failure data keeps the null the caller gave it.
template <class... Args>
Result Begin(ChannelGroup* self, Held& held, GroupData*& data, const char* operation, const Args&... args)
{
    return BeginCall<GroupHandle>(self, held, data, operation, args...);
}

// The owner is stored in the handle and not in GroupData, so it can still be read after the group
// has ended.
SystemState& Owner(ChannelGroup* self)
{
    return *static_cast<GroupHandle*>(self)->owner;
}
}

Result ChannelGroup::release()
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::release"))
        return r;
    SystemState& s = Owner(this);
    // DestroyGroup hands the children and channels of a released group to the master, so the
    // master itself is refused.
    if (group == s.master)
        return ERR_INVALID_PARAM;
    s.DestroyGroup(group);
    return OK;
}

Result ChannelGroup::addGroup(ChannelGroup* child)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::addGroup", static_cast<const void*>(child)))
        return r;
    SystemState& s = Owner(this);
    auto* childHandle = static_cast<GroupHandle*>(child);
    // Both groups must belong to one System, because the lock taken above guards that System's
    // objects alone. The handle of an ended child still exists, but its data is null.
    if (!childHandle || childHandle->owner != &s || !childHandle->data)
        return ERR_INVALID_HANDLE;
    GroupData* moved = childHandle->data;
    // A group under itself or under one of its own descendants would make the mix pull forever.
    if (moved == group || s.Feeds(group->head, moved->head))
        return ERR_INVALID_PARAM;
    // The old parent is left first because AttachGroup overwrites the parent without looking at
    // it. Adding a child to the parent it already has moves it to the end of the children.
    s.DetachGroup(moved);
    s.AttachGroup(moved, group);
    return OK;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getParentGroup"))
        return r;
    if (!parent)
        return ERR_INVALID_PARAM;
    *parent = group->parent ? group->parent->handle : nullptr;
    return OK;
}

Result ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    Held held;
    GroupData* group = nullptr;
    // Cleared before the first check, so the caller finds null after a failed call.
    if (connection)
        *connection = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::addDSP", static_cast<const void*>(dsp)))
        return r;
    SystemState& s = Owner(this);
    auto* unitHandle = static_cast<UnitHandle*>(dsp);
    UnitData* unit = unitHandle && unitHandle->owner == &s ? unitHandle->data.load() : nullptr;
    if (!unit)
        return ERR_INVALID_HANDLE;
    // Head, mix and output units hold the graph itself together; splicing one out would cut a
    // group off from its own sound.
    if (unit->kind != UnitKind::Custom)
        return ERR_INVALID_PARAM;
    // Must come before the lookup below: the unit may already be in this chain, and SpliceOut
    // frees its connections, so a connection fetched earlier could be gone. It also takes the unit
    // out of its former place.
    s.SpliceOut(unit);
    // Directly below the head: a unit added later processes after the ones added before it.
    ConnectionData* below = group->head->inputs.empty() ? nullptr : group->head->inputs.front();
    // Read before Disconnect frees the connection. With the chain head, A, mix, adding B finds
    // next = A and leaves head, B, A, mix.
    UnitData* next = below ? below->input : group->mix;
    if (below)
        s.Disconnect(below);
    ConnectionData* added = s.Connect(group->head, unit, 1.0f);
    s.Connect(unit, next, 1.0f);
    // The connection on the head's side is handed out, not the one that feeds the unit.
    if (connection)
        *connection = added->handle;
    return OK;
}

Result ChannelGroup::getDSPHead(DSP** dsp)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getDSPHead"))
        return r;
    if (!dsp)
        return ERR_INVALID_PARAM;
    *dsp = group->head->handle;
    return OK;
}

Result ChannelGroup::setVolume(float volume)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::setVolume", volume))
        return r;
    if (!std::isfinite(volume))
        return ERR_INVALID_FLOAT;
    // A negative volume is stored as silence: -0.5 becomes 0. There is no upper limit, so 2.0 is
    // kept.
    group->volume = std::max(volume, 0.0f);
    return OK;
}

Result ChannelGroup::getVolume(float* volume)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getVolume"))
        return r;
    if (!volume)
        return ERR_INVALID_PARAM;
    *volume = group->volume;
    return OK;
}

Result ChannelGroup::setMute(bool mute)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::setMute", mute))
        return r;
    group->mute = mute;
    return OK;
}

Result ChannelGroup::getMute(bool* mute)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getMute"))
        return r;
    if (!mute)
        return ERR_INVALID_PARAM;
    *mute = group->mute;
    return OK;
}

Result ChannelGroup::setPitch(float pitch)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::setPitch", pitch))
        return r;
    if (!std::isfinite(pitch))
        return ERR_INVALID_FLOAT;
    // Unlike a volume, a negative pitch is refused and the old one stays. Zero is accepted.
    if (pitch < 0.0f)
        return ERR_INVALID_PARAM;
    group->pitch = pitch;
    return OK;
}

Result ChannelGroup::getPitch(float* pitch)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getPitch"))
        return r;
    if (!pitch)
        return ERR_INVALID_PARAM;
    *pitch = group->pitch;
    return OK;
}

Result ChannelGroup::setAudibilityFactor(float factor)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::setAudibilityFactor", factor))
        return r;
    if (!std::isfinite(factor))
        return ERR_INVALID_FLOAT;
    group->audibility = std::max(factor, 0.0f);
    return OK;
}

Result ChannelGroup::getAudibilityFactor(float* factor)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getAudibilityFactor"))
        return r;
    if (!factor)
        return ERR_INVALID_PARAM;
    *factor = group->audibility;
    return OK;
}

Result ChannelGroup::getNumGroups(int* count)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getNumGroups"))
        return r;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = static_cast<int>(group->children.size());
    return OK;
}

Result ChannelGroup::getGroup(int index, ChannelGroup** child)
{
    Held held;
    GroupData* group = nullptr;
    if (child)
        *child = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getGroup", index))
        return r;
    // With two children, indexes 0 and 1 pass and 2 is refused. Detaching a child moves the later
    // ones down by one, so an index does not name a group for good.
    if (!child || index < 0 || index >= static_cast<int>(group->children.size()))
        return ERR_INVALID_PARAM;
    *child = group->children[static_cast<size_t>(index)]->handle;
    return OK;
}

// EndInMixer leaves a channel in its group's list, so a voice that has ended but is not yet
// reported still counts here.
Result ChannelGroup::getNumChannels(int* count)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getNumChannels"))
        return r;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = static_cast<int>(group->channels.size());
    return OK;
}

Result ChannelGroup::getChannel(int index, Channel** channel)
{
    Held held;
    GroupData* group = nullptr;
    if (channel)
        *channel = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getChannel", index))
        return r;
    if (!channel || index < 0 || index >= static_cast<int>(group->channels.size()))
        return ERR_INVALID_PARAM;
    *channel = group->channels[static_cast<size_t>(index)]->handle;
    return OK;
}

Result ChannelGroup::getName(char* name, int nameLength)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getName"))
        return r;
    if (!name || nameLength <= 0)
        return ERR_INVALID_PARAM;
    // snprintf cuts a long name to fit and still ends it with a zero: "Music" with nameLength 4
    // gives "Mus", and the call returns OK.
    std::snprintf(name, static_cast<size_t>(nameLength), "%s", group->name.c_str());
    return OK;
}

Result ChannelGroup::getSystemObject(System** system)
{
    Held held;
    GroupData* group = nullptr;
    if (Result r = Begin(this, held, group, "ChannelGroup::getSystemObject"))
        return r;
    if (!system)
        return ERR_INVALID_PARAM;
    *system = Owner(this).system;
    return OK;
}
}
