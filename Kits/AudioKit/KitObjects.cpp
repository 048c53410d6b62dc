/*
 * Creates, links and destroys the objects of one System: units and their connections, groups,
 * channels and sounds. Each object has a separate handle, and destroying the object sets the
 * handle's data to null while the handle stays in its table. A connection is listed at both of its
 * ends, so links are made and cut through Connect and Disconnect. Groups are built on that graph,
 * and channels end in two steps: EndInMixer marks and queues them, DeliverEnd reports and frees
 * them.
 */
#include "Kits/AudioKit/KitObjects.h"

#include <algorithm>

#include "Kits/AudioKit/KitCalls.h"

namespace audiokit::detail
{
int SystemState::OutputChannels() const
{
    return SpeakerModeChannels(speakerMode);
}

Result TakeInjection(SystemState& system, const char* operation)
{
    for (auto it = system.injections.begin(); it != system.injections.end(); ++it)
    {
        if (it->operation != operation)
            continue;
        const Result code = it->code;
        // An injection with count 2 fails two matching calls and is erased at the second.
        if (--it->count <= 0)
            system.injections.erase(it);
        // With the list empty, EnterCall goes back to testing one flag and skips the search.
        if (system.injections.empty())
            system.injectionArmed.store(false);
        return code;
    }
    return OK;
}

// The new unit is in the tables but has no connections; linking it is up to the caller.
UnitData* SystemState::NewUnit(UnitKind kind)
{
    auto* unit = KitNew<UnitData>();
    auto* handle = KitNew<UnitHandle>();
    handle->owner = this;
    handle->data.store(unit);
    unit->handle = handle;
    unit->kind = kind;
    unit->state.instance = handle;
    unitHandles.push_back(handle);
    units.push_back(unit);
    return unit;
}

void SystemState::DestroyUnit(UnitData* unit)
{
    // A voice playing this unit goes silent and ends with it.
    for (ChannelData* channel : channels)
        if (channel->dspSource == unit)
        {
            channel->dspSource = nullptr;
            EndInMixer(channel);
        }
    // Disconnect erases from this list, so the loop takes the last entry until none is left. A
    // connection left behind would keep a neighbour pointing at freed memory.
    while (!unit->inputs.empty())
        Disconnect(unit->inputs.back());
    while (!unit->outputs.empty())
        Disconnect(unit->outputs.back());
    unit->handle->data.store(nullptr);
    units.erase(std::find(units.begin(), units.end(), unit));
    KitDelete(unit);
}

// Sound flows from input to output, so the connection goes into the output's inputs and the
// input's outputs. Neither duplicates nor cycles are checked here.
ConnectionData* SystemState::Connect(UnitData* output, UnitData* input, float mix)
{
    auto* connection = KitNew<ConnectionData>();
    auto* handle = KitNew<ConnectionHandle>();
    handle->owner = this;
    handle->data = connection;
    connection->handle = handle;
    connection->input = input;
    connection->output = output;
    connection->mix = mix;
    output->inputs.push_back(connection);
    input->outputs.push_back(connection);
    connectionHandles.push_back(handle);
    return connection;
}

// The connection must still be in both lists, as the searches are not checked. The pointer is dead
// afterwards.
void SystemState::Disconnect(ConnectionData* connection)
{
    auto& in = connection->output->inputs;
    in.erase(std::find(in.begin(), in.end(), connection));
    auto& out = connection->input->outputs;
    out.erase(std::find(out.begin(), out.end(), connection));
    connection->handle->data = nullptr;
    KitDelete(connection);
}

void SystemState::SpliceOut(UnitData* unit)
{
    // A unit on a voice leaves it too.
    for (ChannelData* channel : channels)
    {
        auto& effects = channel->effects;
        effects.erase(std::remove(effects.begin(), effects.end(), unit), effects.end());
    }
    // Every input of the unit goes to every output it fed, at the output's level.
    KitVector<std::pair<UnitData*, float>> targets;
    // Both ends are copied first, because Disconnect frees the connections that name them. With A
    // feeding the unit and the unit feeding a head at 0.5, A ends up feeding the head at 0.5; the
    // level from A into the unit is dropped.
    for (ConnectionData* c : unit->outputs)
        targets.push_back({c->output, c->mix});
    KitVector<UnitData*> sources;
    for (ConnectionData* c : unit->inputs)
        sources.push_back(c->input);
    while (!unit->inputs.empty())
        Disconnect(unit->inputs.back());
    while (!unit->outputs.empty())
        Disconnect(unit->outputs.back());
    for (auto& [target, mix] : targets)
        for (UnitData* source : sources)
            Connect(target, source, mix);
}

bool SystemState::Feeds(const UnitData* from, const UnitData* to) const
{
    // Does `from` reach `to` by following outputs? A small explicit stack: graphs are shallow.
    KitVector<const UnitData*> stack{from};
    // Units reached by several paths are expanded once, which also ends the walk if the graph has
    // a loop.
    KitVector<const UnitData*> seen;
    while (!stack.empty())
    {
        const UnitData* unit = stack.back();
        stack.pop_back();
        if (unit == to)
            return true;
        if (std::find(seen.begin(), seen.end(), unit) != seen.end())
            continue;
        seen.push_back(unit);
        for (ConnectionData* c : unit->outputs)
            stack.push_back(c->output);
    }
    return false;
}

// A group is a pair of units: the mix gathers the sound and the head passes it on, with effects
// spliced in between. A null parent leaves the group unattached.
GroupData* SystemState::NewGroup(const char* name, GroupData* parent)
{
    auto* group = KitNew<GroupData>();
    auto* handle = KitNew<GroupHandle>();
    handle->owner = this;
    handle->data = group;
    group->handle = handle;
    group->name = name ? name : "";
    group->head = NewUnit(UnitKind::GroupHead);
    group->mix = NewUnit(UnitKind::GroupMix);
    group->head->group = group;
    group->mix->group = group;
    std::snprintf(group->head->description.name, sizeof(group->head->description.name), "ChannelGroup");
    std::snprintf(group->mix->description.name, sizeof(group->mix->description.name), "ChannelGroup mix");
    Connect(group->head, group->mix, 1.0f);
    groupHandles.push_back(handle);
    groups.push_back(group);
    if (parent)
        AttachGroup(group, parent);
    return group;
}

// Expects a group without a parent; an old one would keep it among its children.
void SystemState::AttachGroup(GroupData* group, GroupData* parent)
{
    group->parent = parent;
    parent->children.push_back(group);
    Connect(parent->mix, group->head, 1.0f);
}

void SystemState::DetachGroup(GroupData* group)
{
    if (!group->parent)
        return;
    auto& siblings = group->parent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), group));
    for (ConnectionData* c : group->head->outputs)
        if (c->output == group->parent->mix)
        {
            // Disconnect erases from the list being walked, so the loop must stop at once. Other
            // outputs of the head stay connected.
            Disconnect(c);
            break;
        }
    group->parent = nullptr;
}

void SystemState::DestroyGroup(GroupData* group)
{
    DetachGroup(group);
    while (!group->children.empty())
    {
        GroupData* child = group->children.back();
        DetachGroup(child);
        // Children move up to the master. When the master itself goes, or there is none, they are
        // left without a parent.
        if (master && group != master)
            AttachGroup(child, master);
    }
    while (!group->channels.empty())
    {
        ChannelData* channel = group->channels.back();
        if (master && group != master)
            MoveChannel(channel, master);
        else
            RemoveChannel(channel);
    }
    // Chain units added by the user stay alive but unconnected.
    while (!group->head->inputs.empty())
    {
        UnitData* below = group->head->inputs.back()->input;
        if (below == group->mix)
            break;
        // SpliceOut ties whatever was below the unit to the head, so each round brings the next
        // unit up until the mix is reached.
        SpliceOut(below);
    }
    DestroyUnit(group->head);
    DestroyUnit(group->mix);
    group->handle->data = nullptr;
    groups.erase(std::find(groups.begin(), groups.end(), group));
    KitDelete(group);
}

void SystemState::MoveChannel(ChannelData* channel, GroupData* group)
{
    RemoveChannel(channel);
    channel->group = group;
    group->channels.push_back(channel);
}

void SystemState::RemoveChannel(ChannelData* channel)
{
    if (!channel->group)
        return;
    auto& list = channel->group->channels;
    list.erase(std::find(list.begin(), list.end(), channel));
    channel->group = nullptr;
}

// Safe to repeat: the flag keeps a channel from being queued, and so reported, twice.
void SystemState::EndInMixer(ChannelData* channel)
{
    if (channel->ended)
        return;
    channel->ended = true;
    endedChannels.push_back(channel);
}

void SystemState::DeliverEnd(ChannelData* channel, Held& held)
{
    // The channel leaves the tables first, so the callback sees it as ended and a call on it answers
    // ERR_INVALID_HANDLE after the callback returns.
    auto pending = std::find(endedChannels.begin(), endedChannels.end(), channel);
    if (pending != endedChannels.end())
        endedChannels.erase(pending);
    RemoveChannel(channel);
    channels.erase(std::find(channels.begin(), channels.end(), channel));
    // The sound pointer is used here, before the lock is given up for the callback.
    if (channel->sound)
        --channel->sound->playingChannels;
    ChannelHandle* handle = channel->handle;
    const ChannelCallback callback = channel->callback;
    channel->delivering = true;
    // The callback may still read the channel's user data: keep the record until it returns.
    if (callback)
    {
        // Gives up the one level of the recursive lock that held owns, so that the callback does
        // not run under it. A level taken further up the stack stays locked.
        held.unlock();
        callback(handle, CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
        held.lock();
    }
    // Cleared after the callback, so the handle still leads to the channel's data while the
    // callback runs.
    handle->data = nullptr;
    KitDelete(channel);
}

void SystemState::StopNow(ChannelData* channel)
{
    // Marked first, so EndInMixer does nothing if it meets this channel during the callback.
    channel->ended = true;
    Held held(lock);
    DeliverEnd(channel, held);
}

// The file is closed while the sound's record is still whole, then the handle is cut off and the
// memory freed.
void SystemState::DestroySound(SoundData* sound)
{
    CloseSoundFile(sound);
    sound->handle->data = nullptr;
    sounds.erase(std::find(sounds.begin(), sounds.end(), sound));
    KitDelete(sound);
}
}
