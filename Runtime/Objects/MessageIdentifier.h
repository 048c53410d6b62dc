#pragma once
// A named message objects send each other ("OnTriggerEnter", "OnTransformParentChanged", ...).
// Each is declared once as a static object; at start-up all of them are collected, compared,
// sorted and numbered (MessageHandlers::Initialize).
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/RuntimeInitialize.h"

struct TypeDescriptor;

class MessageIdentifier
{
public:
    enum Options : int32_t
    {
        kNoOptions = 0,
        kSendToScripts = 1,
        kDontSendToDisabled = 4,
        // Tracked in the components' 32-bit message mask: such messages get indices 0 to count - 1.
        kUseMessageMask = 8,
    };
    enum Registration
    {
        kRegisterAtStartup,
        kNotRegistered, // a free-standing identifier, numbered by whoever holds it
    };

    MessageIdentifier(const char* name, int32_t options, const TypeDescriptor* parameterType = nullptr,
        const char* parameterClassName = nullptr, Registration registration = kRegisterAtStartup);
    ~MessageIdentifier();
    MessageIdentifier(const MessageIdentifier&) = delete;
    MessageIdentifier& operator=(const MessageIdentifier&) = delete;

    const char* name;
    const char* parameterClassName;
    const TypeDescriptor* parameterType;
    int32_t options;
    int32_t messageIndex;

private:
    RuntimeInitNode m_StartupNode;
    bool m_Linked;
};

size_t GetMessageIdentifierCount();
// The identifier of a message index (after numbering); null for an index out of range.
const MessageIdentifier* GetMessageIdentifier(int index);
int GetMaskedMessageCount();

// Compares declarations of one name (logging conflicts), sorts option-8 messages first and then
// by name in byte order, and numbers them. Returns the number of option-8 messages.
int RegisterMessageIdentifiers(MessageIdentifier** identifiers, size_t count);
// The same over the global list.
void RegisterMessageIdentifiers();
