// Every core-library class the scripting host looks up by name is there.
#include <gtest/gtest.h>

#include <cstring>

#include "Tests/Zorbel/Fixtures.h"

namespace z = zorbel;

TEST(ZorbelCorlib, ClassesTheHostLooksUpByName)
{
    // Generic classes go by their metadata name, where the number after the backtick counts the
    // type parameters. Action and Action`1 are therefore two separate classes, and both have to
    // exist.
    const char* names[][2] = {
        {"System", "Enum"}, {"System.Collections", "IEnumerator"}, {"System", "Object"}, {"System", "Type"},
        {"System", "ValueType"}, {"System", "Attribute"}, {"System.Runtime.CompilerServices", "FixedBufferAttribute"},
        {"System", "IntPtr"}, {"System", "UInt16"}, {"System", "UInt32"}, {"System", "UInt64"}, {"System", "Int16"},
        {"System", "Int32"}, {"System", "Int64"}, {"System", "Boolean"}, {"System", "MulticastDelegate"},
        {"System", "AttributeUsageAttribute"}, {"System.Collections", "Hashtable"}, {"System.Collections", "ArrayList"},
        {"System", "DateTime"}, {"System.Collections", "IDictionary"}, {"System.Collections", "IList"},
        {"System", "SByte"}, {"System", "Byte"}, {"System", "Char"}, {"System", "String"}, {"System", "Single"},
        {"System", "Double"}, {"System", "IDisposable"}, {"System.Collections.Generic", "List`1"},
        {"System.Collections.Generic", "Dictionary`2"}, {"System", "Action"}, {"System", "Action`1"},
        {"System", "Func`2"}, {"System.Threading", "Monitor"}, {"System", "AppDomain"}, {"System", "GC"},
        {"System", "ArgumentException"}, {"System", "ArgumentNullException"}, {"System", "NullReferenceException"},
        {"System", "InvalidOperationException"}, {"System", "IndexOutOfRangeException"},
        {"System", "MissingMethodException"}, {"System", "InvalidCastException"}, {"System", "FormatException"},
        {"System", "OutOfMemoryException"},
    };
    for (auto& n : names) {
        const z::Class* c = z::ClassFromName(z::CorlibImage(), n[0], n[1]);
        // Asserted, because the next line passes the class on and must not get null. The message
        // names the pair that failed.
        ASSERT_NE(c, nullptr) << n[0] << "." << n[1];
        EXPECT_STREQ(z::ClassNamespace(c), n[0]);
    }
    const z::Class* enumerator = z::ClassFromName(z::CorlibImage(), "System.Collections", "IEnumerator");
    // Finding the interface is not enough, as its two members must be there too. A property
    // appears among the methods under its getter's name, hence get_Current.
    for (const char* m : {"MoveNext", "get_Current"}) {
        bool found = false;
        // A null iterator starts from the first method, so each name needs a fresh one. The walk
        // ends when NextMethod returns null, and |= keeps a match found along the way.
        z::Iter it = nullptr;
        while (const z::Method* method = z::NextMethod(enumerator, &it)) found |= std::strcmp(z::MethodName(method), m) == 0;
        EXPECT_TRUE(found) << m;
    }
    // Both lookups are used unchecked here, which holds because DateTime and List`1 are in the
    // table above and the loop has already asserted them.
    EXPECT_TRUE(z::ClassIsValueType(z::ClassFromName(z::CorlibImage(), "System", "DateTime")));
    EXPECT_TRUE(z::ClassIsGenericDefinition(z::ClassFromName(z::CorlibImage(), "System.Collections.Generic", "List`1")));
}
