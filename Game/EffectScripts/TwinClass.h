// Scripts that exist twice under two names with the same code are one class template; each instance is a class of
// its own in the game's image (a search for one never finds the other).
#pragma once
#include "Zorbel/Runtime.h"

// Beside the template, for each instance: its registration is defined in one file.
#define TWIN_CLASS_DECL(T)                                                        \
    template <>                                                                   \
    const ::zorbel::Class& T::StaticClass();                                      \
    template <>                                                                   \
    void T::ZorbelDescribe(::zorbel::ClassBuilderBase& builder);

#define TWIN_CLASS_BEGIN(T, NAME, IMAGE)                                          \
    template <>                                                                   \
    const ::zorbel::Class& T::StaticClass() {                                     \
        static const ::zorbel::Class* c = ::zorbel::MakeClass<T>("", NAME, &IMAGE); \
        return *c;                                                                \
    }                                                                             \
    template <>                                                                   \
    void T::ZorbelDescribe(::zorbel::ClassBuilderBase& builder) {                 \
        ZORBEL_MEMBERS(T)
