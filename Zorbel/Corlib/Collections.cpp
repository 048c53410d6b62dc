// The generic collections' definitions and their exceptions.
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::System::Collections::Generic {

// The number after the backtick is the count of type parameters: one for the list, two for the
// dictionary.
ZORBEL_GENERIC_DEFINITION(ListDefinition, "System.Collections.Generic", "List`1", zorbel::CorlibImageDef, Object)
ZORBEL_GENERIC_DEFINITION(DictionaryDefinition, "System.Collections.Generic", "Dictionary`2", zorbel::CorlibImageDef,
                          Object)

void RaiseCollectionModified() {
    zorbel::RaiseInvalidOperation("Collection was modified; enumeration operation may not execute.");
}

// The exception is created by name with its message alone, so the parameter name is filled in
// afterwards and must be set before Raise, which ends the normal flow.
void RaiseListIndex() {
    Object* e = zorbel::NewException(zorbel::CorlibImage(), "System", "ArgumentOutOfRangeException",
                                     "Index was out of range. Must be non-negative and less than the size of the collection.");
    if (!e) zorbel::RaiseOutOfMemory();
    // The cast is unchecked and relies on the class named above deriving from ArgumentException.
    static_cast<ArgumentException*>(e)->_paramName = String::FromUtf8("index");
    zorbel::Raise(e);
}

void RaiseKeyNotFound() {
    zorbel::RaiseNew("System.Collections.Generic", "KeyNotFoundException", "The given key was not present in the dictionary.");
}

void RaiseDuplicateKey() { zorbel::RaiseArgument("An item with the same key has already been added."); }

}  // namespace Managed::System::Collections::Generic
