#include "Runtime/Scripting/CommonScriptingClasses.h"

#include "Runtime/Scripting/ScriptingLookup.h"

void FillCommonScriptingClasses(CommonScriptingClasses& c)
{
    // This order is the order of the error messages when entries are missing.
    c.iEnumerator = FindCorlibClass("System.Collections", "IEnumerator");
    c.systemObject = FindCorlibClass("System", "Object");
    c.systemType = FindCorlibClass("System", "Type");
    c.valueType = FindCorlibClass("System", "ValueType");
    c.attribute = FindCorlibClass("System", "Attribute");
    c.string = FindCorlibClass("System", "String");
    c.int32 = FindCorlibClass("System", "Int32");
    c.floatSingle = FindCorlibClass("System", "Single");
    c.floatDouble = FindCorlibClass("System", "Double");
    c.sByte = FindCorlibClass("System", "SByte");
    c.byte = FindCorlibClass("System", "Byte");
    c.charClass = FindCorlibClass("System", "Char");
    c.intptr = FindCorlibClass("System", "IntPtr");
    c.uInt16 = FindCorlibClass("System", "UInt16");
    c.uInt32 = FindCorlibClass("System", "UInt32");
    c.uInt64 = FindCorlibClass("System", "UInt64");
    c.int16 = FindCorlibClass("System", "Int16");
    c.int64 = FindCorlibClass("System", "Int64");
    c.boolean = FindCorlibClass("System", "Boolean");
    c.multicastDelegate = FindCorlibClass("System", "MulticastDelegate");
    c.attributeUsage = FindCorlibClass("System", "AttributeUsageAttribute");
    c.hashtable = FindCorlibClass("System.Collections", "Hashtable");
    c.arrayList = FindCorlibClass("System.Collections", "ArrayList");
    c.iList = FindCorlibClass("System.Collections", "IList");
    c.iDictionary = FindCorlibClass("System.Collections", "IDictionary");
    c.dateTime = FindCorlibClass("System", "DateTime");
    c.fixedBufferAttribute = FindCorlibClass("System.Runtime.CompilerServices", "FixedBufferAttribute");
    c.iEnumeratorMoveNext = FindCorlibMethod("System.Collections", "IEnumerator", "MoveNext");
    c.iEnumeratorCurrent = FindCorlibMethod("System.Collections", "IEnumerator", "get_Current");
    c.iDisposableDispose = FindCorlibMethod("System", "IDisposable", "Dispose");
    c.enumClass = FindCorlibClass("System", "Enum");
    c.floatSingleArray = c.floatSingle ? zorbel::ArrayClassOf(c.floatSingle, 1) : nullptr;
}
