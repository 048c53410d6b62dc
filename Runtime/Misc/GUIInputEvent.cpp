/*
 * Gives GUI events value semantics around one owned string, the command name. Copying duplicates
 * the string and destruction frees it, so two events never share a buffer and the queue can copy,
 * shift and destroy them freely. Names are allocated and freed under the same memory label.
 */
#include "Runtime/Misc/GUIInputEvent.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
char* DuplicateName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Counts the terminator: a four-letter name takes 5 bytes. If the allocation fails, the result
    // is null, the same as for no name.
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(ORVAN_MALLOC(kMemInput, size));
    if (copy != nullptr)
        std::memcpy(copy, name, size);
    return copy;
}

void FreeName(char* name)
{
    if (name != nullptr)
        ORVAN_FREE(kMemInput, name);
}
}  // namespace

GUIInputEvent::GUIInputEvent(int32_t display)
    : type(kGUIEventNone)
    , reserved(0)
    , mousePosition(0.0f, 0.0f)
    , delta(0.0f, 0.0f)
    , button(0)
    , modifiers(0)
    , pressure(0.0f)
    , clickCount(0)
    , character(0)
    , keyCode(0)
    , displayIndex(display)
    , commandName(nullptr)
    , flag(0)
{
}

GUIInputEvent::GUIInputEvent(const GUIInputEvent& other)
    : type(other.type)
    , reserved(other.reserved)
    , mousePosition(other.mousePosition)
    , delta(other.delta)
    , button(other.button)
    , modifiers(other.modifiers)
    , pressure(other.pressure)
    , clickCount(other.clickCount)
    , character(other.character)
    , keyCode(other.keyCode)
    , displayIndex(other.displayIndex)
    , commandName(DuplicateName(other.commandName))
    , flag(other.flag)
{
}

GUIInputEvent& GUIInputEvent::operator=(const GUIInputEvent& other)
{
    // Self-assignment would only reallocate the name, and could lose it if the allocation failed.
    if (this == &other)
        return *this;
    // Copied before the old name is released; a failed copy leaves this event without a name while
    // the other fields are still taken over.
    char* name = DuplicateName(other.commandName);
    FreeName(commandName);
    type = other.type;
    reserved = other.reserved;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    commandName = name;
    flag = other.flag;
    return *this;
}

GUIInputEvent::~GUIInputEvent()
{
    FreeName(commandName);
}

void GUIInputEvent::SetCommandName(const char* name)
{
    // Duplicating first allows name to point into the event's current string, which the next line
    // frees. Passing null clears the name.
    char* copy = DuplicateName(name);
    FreeName(commandName);
    commandName = copy;
}
