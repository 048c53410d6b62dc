/*
 * Owns one pthread key and replaces it whenever the registered callback runs.
 */
#include "Runtime/Threads/ThreadSpecificValue.h"

ThreadSpecificKey::ThreadSpecificKey()
    : m_Registration(nullptr, &ThreadSpecificKey::Renew, kRuntimeInitOrderThreadSpecificValue, this)
{
    pthread_key_create(&m_Key, nullptr);
}

ThreadSpecificKey::~ThreadSpecificKey()
{
    pthread_key_delete(m_Key);
}

void ThreadSpecificKey::Renew(void* userData)
{
    ThreadSpecificKey* self = static_cast<ThreadSpecificKey*>(userData);
    pthread_key_delete(self->m_Key);
    // A new key reads null on every thread, which drops the old values.
    pthread_key_create(&self->m_Key, nullptr);
}
