// OrvanEngine.Assertions: checks that log a failed assertion, or raise AssertionException when asked to.
#pragma once
#include <type_traits>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Equality.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Managed::OrvanEngine::Assertions {

template<class T> struct IsEngineObjectRef : std::false_type {};
template<class U> struct IsEngineObjectRef<Ref<U>> : std::bool_constant<std::is_base_of_v<OrvanEngine::Object, U>> {};

class AssertionException final : public System::Exception {
    ZORBEL_CLASS(AssertionException, System::Exception)
    void ctor(Ref<System::String> message, Ref<System::String> userMessage)
    {
        System::Exception::ctor(message);
        this->userMessage = userMessage;
    }
    // The base message, then a line feed and the user's message when there is one.
    Ref<System::String> get_Message() override;

    Ref<System::String> userMessage;
};

class Assert final : public System::Object {
    ZORBEL_CLASS(Assert, System::Object)
    static constexpr const char* kDefaultFailure = "Assertion failed";

    // Raises when raiseExceptions is set (the player's runtime never reports a debugger); else logs an Assert entry.
    static void Fail(Ref<System::String> message, Ref<System::String> userMessage);
    // Engine objects compare by the engine rule: a destroyed object equals null.
    static void AreEqual(Ref<OrvanEngine::Object> expected, Ref<OrvanEngine::Object> actual, Ref<System::String> userMessage);
    static void AreEqual(int32_t expected, int32_t actual);

    template<class T>
    static void AreEqual(T expected, T actual, Ref<System::String> userMessage)
    {
        AreEqual(expected, actual, userMessage, [](const T& a, const T& b) { return zorbel::ManagedEquals(a, b); });
    }
    // The comparer answers whether its first argument equals its second.
    template<class T, class Comparer>
    static void AreEqual(T expected, T actual, Ref<System::String> userMessage, Comparer&& comparer)
    {
        if constexpr (IsEngineObjectRef<T>::value)
        {
            AreEqual(Ref<OrvanEngine::Object>(expected), Ref<OrvanEngine::Object>(actual), userMessage);
        }
        else
        {
            if (comparer(actual, expected))
                return;
            Fail(GetEqualityMessage(Boxed(actual), Boxed(expected), true), userMessage);
        }
    }

    static Ref<System::String> GetEqualityMessage(Ref<System::Object> actual, Ref<System::Object> expected, bool expectEqual);
    static Ref<System::String> GetMessage(Ref<System::String> failureMessage, Ref<System::String> expected);
    static Ref<System::String> GetMessage(Ref<System::String> failureMessage);

    static inline bool raiseExceptions = false;

private:
    template<class T>
    static Ref<System::Object> Boxed(const T& value)
    {
        if constexpr (zorbel::IsRef<T>::value)
            return Ref<System::Object>(value);
        else
            return Ref<System::Object>(zorbel::Box(value));
    }
};

}  // namespace Managed::OrvanEngine::Assertions
