#pragma once
// The record the sound layer hands the kit as user data of its sounds and channels. A kit callback
// trusts the owner pointer only when the type id is the one of the type it expects.
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Crc32.h"

struct SoundUserDataGeneric
{
    uint32_t m_TypeID = 0;
    void* m_Owner = nullptr;
    const char* m_TypeString = nullptr;

    template<typename T>
    static const char* GetUserDataString();

    // The id is the CRC-32 of the type's name string, worked out once per type.
    template<typename T>
    static uint32_t GetUserDataID()
    {
        static const uint32_t id = [] {
            const char* name = GetUserDataString<T>();
            return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
        }();
        return id;
    }

    template<typename T>
    static SoundUserDataGeneric For(T* owner)
    {
        return SoundUserDataGeneric{GetUserDataID<T>(), owner, GetUserDataString<T>()};
    }

    // The owner when this record belongs to a T, else null.
    template<typename T>
    static T* OwnerOf(const void* userData)
    {
        const auto* record = static_cast<const SoundUserDataGeneric*>(userData);
        if (record == nullptr || record->m_TypeID != GetUserDataID<T>())
            return nullptr;
        return static_cast<T*>(record->m_Owner);
    }
};
