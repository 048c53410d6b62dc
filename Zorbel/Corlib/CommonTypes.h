// Core-library types the scripting host looks up by name but this runtime never gives behaviour:
// the non-generic collections and DateTime. They exist so that lookups and type tests find them.
#pragma once
#include "Zorbel/Corlib/Object.h"

namespace Managed::System {

struct DateTime {
    ZORBEL_STRUCT(DateTime)
    uint64_t dateData;   // ticks and kind, as the managed struct stores them
};

namespace Collections {

class IList {
    ZORBEL_INTERFACE(IList)
    virtual int32_t get_Count() = 0;
};

class IDictionary {
    ZORBEL_INTERFACE(IDictionary)
    virtual int32_t get_Count() = 0;
};

class ArrayList : public Object, public IList {
    ZORBEL_CLASS(ArrayList, Object)
    int32_t get_Count() override { return 0; }
};

class Hashtable : public Object, public IDictionary {
    ZORBEL_CLASS(Hashtable, Object)
    int32_t get_Count() override { return 0; }
};

}  // namespace Collections
}  // namespace Managed::System
