#pragma once
// A per-thread value of pointer size (a pointer or an integer), zero on every thread until set.
// Engine cleanup renews the key, so every thread reads zero again afterwards.
#include <pthread.h>

#include <cstdint>
#include <type_traits>

#include "Runtime/Core/RuntimeInitialize.h"

class ThreadSpecificKey
{
public:
    ThreadSpecificKey();
    ~ThreadSpecificKey();
    ThreadSpecificKey(const ThreadSpecificKey&) = delete;
    ThreadSpecificKey& operator=(const ThreadSpecificKey&) = delete;

    void* GetValue() const { return pthread_getspecific(m_Key); }
    void SetValue(void* value) { pthread_setspecific(m_Key, value); }

private:
    static void Renew(void* userData);

    pthread_key_t m_Key;
    RuntimeInitRegistration m_Registration;
};

template<typename T>
class ThreadSpecificValue
{
    static_assert(sizeof(T) <= sizeof(void*) && (std::is_integral_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>),
        "a thread-specific value holds a pointer or an integer");

public:
    T Get() const
    {
        void* raw = m_Key.GetValue();
        if constexpr (std::is_pointer_v<T>)
            return static_cast<T>(raw);
        else
            return static_cast<T>(reinterpret_cast<intptr_t>(raw));
    }

    void Set(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            m_Key.SetValue(const_cast<void*>(static_cast<const void*>(value)));
        else
            m_Key.SetValue(reinterpret_cast<void*>(static_cast<intptr_t>(value)));
    }

private:
    ThreadSpecificKey m_Key;
};
