#include "Runtime/Objects/MessageIdentifier.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
dynamic_array<MessageIdentifier*>* gIdentifiers = nullptr;
int gMaskedMessageCount = 0;

// The list exists before the identifiers' own nodes (order 0) append to it.
RuntimeInitRegistration s_IdentifierListInit(
    [](void*) {
        if (gIdentifiers == nullptr)
            gIdentifiers = ORVAN_NEW(dynamic_array<MessageIdentifier*>, kMemPermanent, kMemDynamicArray);
    },
    [](void*) {
        ORVAN_DELETE(gIdentifiers, kMemPermanent);
        gIdentifiers = nullptr;
        gMaskedMessageCount = 0;
    },
    -1);

void AppendIdentifier(void* userData)
{
    if (gIdentifiers != nullptr)
        gIdentifiers->push_back(static_cast<MessageIdentifier*>(userData));
}

void RemoveIdentifier(void* userData)
{
    if (gIdentifiers == nullptr)
        return;
    auto it = std::find(gIdentifiers->begin(), gIdentifiers->end(), static_cast<MessageIdentifier*>(userData));
    if (it == gIdentifiers->end())
        return;
    std::copy(it + 1, gIdentifiers->end(), it);
    gIdentifiers->resize(gIdentifiers->size() - 1);
}

bool SameText(const char* a, const char* b)
{
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}
}

MessageIdentifier::MessageIdentifier(const char* name_, int32_t options_, const TypeDescriptor* parameterType_,
    const char* parameterClassName_, Registration registration)
    : name(name_)
    , parameterClassName(parameterClassName_)
    , parameterType(parameterType_)
    , options(options_)
    , messageIndex(-1)
    , m_Linked(registration == kRegisterAtStartup)
{
    if (m_Linked)
        AddRuntimeInitCallback(&m_StartupNode, &AppendIdentifier, &RemoveIdentifier, kRuntimeInitOrderDefault, this);
}

MessageIdentifier::~MessageIdentifier()
{
    if (m_Linked)
        RemoveRuntimeInitCallback(&m_StartupNode);
}

size_t GetMessageIdentifierCount()
{
    return gIdentifiers ? gIdentifiers->size() : 0;
}

const MessageIdentifier* GetMessageIdentifier(int index)
{
    if (gIdentifiers == nullptr || index < 0 || static_cast<size_t>(index) >= gIdentifiers->size())
        return nullptr;
    return (*gIdentifiers)[static_cast<size_t>(index)];
}

int GetMaskedMessageCount()
{
    return gMaskedMessageCount;
}

int RegisterMessageIdentifiers(MessageIdentifier** identifiers, size_t count)
{
    // The first declaration of each name, in list order.
    for (size_t i = 0; i < count; ++i)
    {
        const MessageIdentifier* later = identifiers[i];
        const MessageIdentifier* first = nullptr;
        for (size_t j = 0; j < i && first == nullptr; ++j)
            if (std::strcmp(identifiers[j]->name, later->name) == 0)
                first = identifiers[j];
        if (first == nullptr)
            continue;
        if (first->parameterType != later->parameterType || !SameText(first->parameterClassName, later->parameterClassName))
        {
            core::string message = "There are conflicting definitions of the message: ";
            message += later->name;
            message += ". The parameter of one message has to be the same across all definitions of that message.";
            ErrorString(message.c_str());
        }
        if (first->options != later->options)
        {
            core::string message = "There are conflicting options of the message: ";
            message += later->name;
            ErrorString(message.c_str());
        }
    }

    std::stable_sort(identifiers, identifiers + count, [](const MessageIdentifier* a, const MessageIdentifier* b) {
        bool aMasked = (a->options & MessageIdentifier::kUseMessageMask) != 0;
        bool bMasked = (b->options & MessageIdentifier::kUseMessageMask) != 0;
        if (aMasked != bMasked)
            return aMasked;
        return std::strcmp(a->name, b->name) < 0;
    });
    int masked = 0;
    for (size_t i = 0; i < count; ++i)
    {
        identifiers[i]->messageIndex = static_cast<int32_t>(i);
        masked += (identifiers[i]->options & MessageIdentifier::kUseMessageMask) != 0;
    }
    return masked;
}

void RegisterMessageIdentifiers()
{
    if (gIdentifiers != nullptr)
        gMaskedMessageCount = RegisterMessageIdentifiers(gIdentifiers->data(), gIdentifiers->size());
}
