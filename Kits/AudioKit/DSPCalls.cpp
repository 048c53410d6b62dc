/*
 * Builds and edits the graph of DSP units and the connections between them. Apart from the user
 * data and system calls on DSP, which work on the handle without the lock, the methods go through
 * Begin to lock and reach the unit or connection record. Changes to the graph's links are left to
 * SystemState, which keeps both ends of a connection in step, while flags, parameters and mix
 * levels are written here. Releasing a unit takes it out of the graph first, then runs its
 * callback unlocked, and frees it last.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Kits/AudioKit/KitHandles.h"

namespace audiokit
{
using namespace detail;

namespace
{
template <class... Args>
Result Begin(DSP* self, Held& held, UnitData*& data, const char* operation, const Args&... args)
{
    return BeginCall<UnitHandle>(self, held, data, operation, args...);
}

// Overload for connections; the type of the this pointer picks between the two, so methods of both
// classes can start alike.
template <class... Args>
Result Begin(DSPConnection* self, Held& held, ConnectionData*& data, const char* operation, const Args&... args)
{
    return BeginCall<ConnectionHandle>(self, held, data, operation, args...);
}

SystemState& Owner(DSP* self)
{
    return *static_cast<UnitHandle*>(self)->owner;
}

// Resolves a unit passed as an argument, where Begin covers only the object the call is made on.
// Null, a unit of another system and a released unit all give null. Call it with the lock held, so
// that the unit cannot be released while in use.
UnitData* LiveUnit(SystemState& s, DSP* dsp)
{
    auto* handle = static_cast<UnitHandle*>(dsp);
    return handle && handle->owner == &s ? handle->data.load() : nullptr;
}
}

Result DSP::release()
{
    Held held;
    UnitData* unit = nullptr;
    // Taking the lock waits for a block being mixed; once the unit is out of the graph no later
    // block can reach it, so its read callback never runs again after this returns.
    if (Result r = Begin(this, held, unit, "DSP::release"))
        return r;
    // Units of other kinds cannot be released by the caller, and nothing has been changed at this
    // point.
    if (unit->kind != UnitKind::Custom)
        return ERR_INVALID_PARAM;
    SystemState& s = Owner(this);
    s.SpliceOut(unit);
    for (ChannelData* channel : s.channels)
        if (channel->dspSource == unit)
        {
            // Voices that use the unit as their source must let go of it and end, or they would
            // keep a pointer to memory freed below.
            channel->dspSource = nullptr;
            s.EndInMixer(channel);
        }
    // The found position goes straight to erase, so a live unit must be in this list.
    s.units.erase(std::find(s.units.begin(), s.units.end(), unit));
    // From here the callback can make calls that take the lock. The unit's memory is still valid,
    // because it is freed only at the end.
    held.unlock();
    // The release callback may still ask the unit for its user data, as plug-in bridges do to find
    // their state; the handle ends once it has run.
    if (unit->description.release)
        unit->description.release(&unit->state);
    // The handle is emptied under the lock, before the memory goes, so later calls find no unit
    // instead of a dangling pointer.
    held.lock();
    static_cast<UnitHandle*>(this)->data.store(nullptr);
    held.unlock();
    KitDelete(unit);
    return OK;
}

// Takes the unit out of the graph but keeps it alive, so it can be added again later with its
// parameters intact.
Result DSP::remove()
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::remove"))
        return r;
    if (unit->kind != UnitKind::Custom)
        return ERR_INVALID_PARAM;
    Owner(this).SpliceOut(unit);
    return OK;
}

// Connects input as a source of this unit, at a mix of 1.0. On failure the caller's connection
// pointer is null.
Result DSP::addInput(DSP* input, DSPConnection** connection)
{
    Held held;
    UnitData* unit = nullptr;
    if (connection)
        *connection = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::addInput", static_cast<const void*>(input)))
        return r;
    SystemState& s = Owner(this);
    UnitData* source = LiveUnit(s, input);
    if (!source)
        return ERR_INVALID_HANDLE;
    // Keeps the graph free of loops. After A.addInput(B), a call to B.addInput(A) is refused
    // because B already feeds A; a unit cannot feed itself either.
    if (source == unit || s.Feeds(unit, source))
        return ERR_INVALID_PARAM;
    ConnectionData* added = s.Connect(unit, source, 1.0f);
    if (connection)
        *connection = added->handle;
    return OK;
}

// Removes the direct links between the two units in both directions, including repeated ones.
// Finding none is not an error.
Result DSP::disconnectFrom(DSP* target)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::disconnectFrom", static_cast<const void*>(target)))
        return r;
    SystemState& s = Owner(this);
    UnitData* other = LiveUnit(s, target);
    if (!other)
        return ERR_INVALID_HANDLE;
    // Walking backwards keeps the remaining indexes right as entries disappear. With inputs A, B,
    // A, removing the last A leaves positions 0 and 1 where they were.
    for (size_t i = unit->inputs.size(); i-- > 0;)
        if (unit->inputs[i]->input == other)
            s.Disconnect(unit->inputs[i]);
    for (size_t i = unit->outputs.size(); i-- > 0;)
        if (unit->outputs[i]->output == other)
            s.Disconnect(unit->outputs[i]);
    return OK;
}

Result DSP::disconnectAll(bool inputs, bool outputs)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::disconnectAll", inputs, outputs))
        return r;
    SystemState& s = Owner(this);
    // Disconnect must shorten this list on each pass, as that is what ends the loop. Taking the
    // last entry avoids shifting the others.
    while (inputs && !unit->inputs.empty())
        s.Disconnect(unit->inputs.back());
    while (outputs && !unit->outputs.empty())
        s.Disconnect(unit->outputs.back());
    return OK;
}

Result DSP::getNumInputs(int* count)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getNumInputs"))
        return r;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = static_cast<int>(unit->inputs.size());
    return OK;
}

Result DSP::getNumOutputs(int* count)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getNumOutputs"))
        return r;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = static_cast<int>(unit->outputs.size());
    return OK;
}

// Indexes follow the current list and may shift after a disconnect. Either out pointer may be
// null, and both results are cleared first, so a failed call leaves null in them.
Result DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    Held held;
    UnitData* unit = nullptr;
    if (input)
        *input = nullptr;
    if (connection)
        *connection = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getInput", index))
        return r;
    if (index < 0 || index >= static_cast<int>(unit->inputs.size()))
        return ERR_INVALID_PARAM;
    ConnectionData* c = unit->inputs[static_cast<size_t>(index)];
    if (input)
        *input = c->input->handle;
    if (connection)
        *connection = c->handle;
    return OK;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    Held held;
    UnitData* unit = nullptr;
    if (output)
        *output = nullptr;
    if (connection)
        *connection = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getOutput", index))
        return r;
    if (index < 0 || index >= static_cast<int>(unit->outputs.size()))
        return ERR_INVALID_PARAM;
    ConnectionData* c = unit->outputs[static_cast<size_t>(index)];
    if (output)
        *output = c->output->handle;
    if (connection)
        *connection = c->handle;
    return OK;
}

// Only sets the flag; the connections stay in place. It is kept apart from bypass, so changing one
// does not alter the other.
Result DSP::setActive(bool active)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::setActive", active))
        return r;
    unit->active = active;
    return OK;
}

Result DSP::getActive(bool* active)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getActive"))
        return r;
    if (!active)
        return ERR_INVALID_PARAM;
    *active = unit->active;
    return OK;
}

Result DSP::setBypass(bool bypass)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::setBypass", bypass))
        return r;
    unit->bypass = bypass;
    return OK;
}

Result DSP::getBypass(bool* bypass)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getBypass"))
        return r;
    if (!bypass)
        return ERR_INVALID_PARAM;
    *bypass = unit->bypass;
    return OK;
}

// The number of parameters is fixed by the size of the unit's list, so a valid index runs from 0
// to that size minus 1.
Result DSP::setParameter(int index, float value)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::setParameter", index, value))
        return r;
    if (index < 0 || index >= static_cast<int>(unit->parameters.size()))
        return ERR_INVALID_PARAM;
    // Refused before the unit sees it.
    if (BadFloat(value))
        return ERR_INVALID_FLOAT;
    // Stored before the callback runs, so the new value stays on record even if the callback
    // returns an error.
    unit->parameters[static_cast<size_t>(index)] = value;
    if (unit->description.setParameter)
        return unit->description.setParameter(&unit->state, index, value);
    return OK;
}

// Gives the value, its text, or both; a null pointer skips that part.
Result DSP::getParameter(int index, float* value, char* valueText, int valueTextLength)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getParameter", index))
        return r;
    if (index < 0 || index >= static_cast<int>(unit->parameters.size()))
        return ERR_INVALID_PARAM;
    float current = unit->parameters[static_cast<size_t>(index)];
    char text[32] = {};
    // The callback starts from the stored value and may replace it and fill in the text, which
    // must fit in 32 characters with its terminator. Without a callback the number itself is
    // printed, so 0.5 gives "0.5".
    if (unit->description.getParameter)
    {
        if (Result r = unit->description.getParameter(&unit->state, index, &current, text))
            return r;
    }
    else
    {
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(current));
    }
    if (value)
        *value = current;
    // Cuts the text to the caller's buffer and always ends it with a null: a length of 4 turns
    // "0.125" into "0.1".
    if (valueText && valueTextLength > 0)
        std::snprintf(valueText, static_cast<size_t>(valueTextLength), "%s", text);
    return OK;
}

Result DSP::getNumParameters(int* count)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getNumParameters"))
        return r;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = static_cast<int>(unit->parameters.size());
    return OK;
}

Result DSP::getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight)
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::getInfo"))
        return r;
    // Copies the whole fixed-size field, not just up to the terminator, so the caller's buffer
    // must be at least as large as description.name.
    if (name)
        std::memcpy(name, unit->description.name, sizeof(unit->description.name));
    if (version)
        *version = unit->description.version;
    if (channels)
        *channels = unit->description.channels;
    if (configWidth)
        *configWidth = unit->description.configWidth;
    if (configHeight)
        *configHeight = unit->description.configHeight;
    return OK;
}

// Passes the request to the unit's own reset callback and returns its result. Stored parameters
// are not changed here, and a unit without the callback reports OK.
Result DSP::reset()
{
    Held held;
    UnitData* unit = nullptr;
    if (Result r = Begin(this, held, unit, "DSP::reset"))
        return r;
    if (unit->description.reset)
        return unit->description.reset(&unit->state);
    return OK;
}

// Works on the handle's atomic fields without the lock, so it does not wait for a block being
// mixed. The pointer is kept in the handle, not in the unit record.
Result DSP::setUserData(void* userData)
{
    auto* handle = static_cast<UnitHandle*>(this);
    if (!handle->data.load())
        return ERR_INVALID_HANDLE;
    handle->userData.store(userData);
    return OK;
}

// Still succeeds inside the release callback, because release empties the handle only after that
// callback has returned.
Result DSP::getUserData(void** userData)
{
    auto* handle = static_cast<UnitHandle*>(this);
    if (!userData)
        return ERR_INVALID_PARAM;
    if (!handle->data.load())
        return ERR_INVALID_HANDLE;
    *userData = handle->userData.load();
    return OK;
}

// Reads only the owner kept in the handle, so it does not depend on the unit still being there.
Result DSP::getSystemObject(System** system)
{
    auto* handle = static_cast<UnitHandle*>(this);
    if (!system)
        return ERR_INVALID_PARAM;
    *system = handle->owner->system;
    return OK;
}

Result DSPConnection::getInput(DSP** input)
{
    Held held;
    ConnectionData* c = nullptr;
    if (Result r = Begin(this, held, c, "DSPConnection::getInput"))
        return r;
    if (!input)
        return ERR_INVALID_PARAM;
    *input = c->input->handle;
    return OK;
}

Result DSPConnection::getOutput(DSP** output)
{
    Held held;
    ConnectionData* c = nullptr;
    if (Result r = Begin(this, held, c, "DSPConnection::getOutput"))
        return r;
    if (!output)
        return ERR_INVALID_PARAM;
    *output = c->output->handle;
    return OK;
}

// Accepts any finite level, so negative values and values above 1 are stored unchanged. This sets
// the level of one link only; the unit's other connections keep theirs.
Result DSPConnection::setMix(float volume)
{
    Held held;
    ConnectionData* c = nullptr;
    if (Result r = Begin(this, held, c, "DSPConnection::setMix", volume))
        return r;
    if (!std::isfinite(volume))
        return ERR_INVALID_FLOAT;
    c->mix = volume;
    return OK;
}

Result DSPConnection::getMix(float* volume)
{
    Held held;
    ConnectionData* c = nullptr;
    if (Result r = Begin(this, held, c, "DSPConnection::getMix"))
        return r;
    if (!volume)
        return ERR_INVALID_PARAM;
    *volume = c->mix;
    return OK;
}
}
