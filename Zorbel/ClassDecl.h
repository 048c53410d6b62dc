// Declares a managed class inside its C++ class body: the managed base comes first in the C++ base list,
// interfaces after it. The registration table in the class's .cpp defines what this declares.
#pragma once

namespace zorbel { struct Class; struct ClassBuilderBase; }

#define ZORBEL_CLASS(SelfT, SuperT)                                   \
public:                                                               \
    using Self = SelfT;                                               \
    using Super = SuperT;                                             \
    static const ::zorbel::Class& StaticClass();                      \
    static void ZorbelDescribe(::zorbel::ClassBuilderBase& builder);

// A managed interface: an abstract C++ class with no fields and no Object base.
#define ZORBEL_INTERFACE(SelfT)                                       \
public:                                                               \
    using Self = SelfT;                                               \
    static const ::zorbel::Class& StaticClass();                      \
    static void ZorbelDescribe(::zorbel::ClassBuilderBase& builder);

// A managed value type (struct): plain C++ data; boxes hold it at +16.
#define ZORBEL_STRUCT(SelfT) ZORBEL_INTERFACE(SelfT)
