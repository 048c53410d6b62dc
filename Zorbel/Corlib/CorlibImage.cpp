// The core library image "mscorlib.dll": its classes in a fixed order.
#include "Zorbel/Corlib/AppDomain.h"
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Corlib/CommonTypes.h"
#include "Zorbel/Corlib/Console.h"
#include "Zorbel/Corlib/Diagnostics.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/Guid.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Corlib/Monitor.h"
#include "Zorbel/Corlib/Threading.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Corlib/Reflection.h"
#include "Zorbel/Corlib/Stream.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Runtime.h"

namespace zorbel {

using namespace Managed::System;

void RegisterCorlib(ImageBuilder& b) {
    b.Add<Object>();
    b.Add<ValueType>();
    b.Add<Enum>();
    b.Add<void>();
    b.Add<bool>();
    b.Add<char16_t>();
    b.Add<int8_t>();
    b.Add<uint8_t>();
    b.Add<int16_t>();
    b.Add<uint16_t>();
    b.Add<int32_t>();
    b.Add<uint32_t>();
    b.Add<int64_t>();
    b.Add<uint64_t>();
    b.Add<float>();
    b.Add<double>();
    b.Add<IntPtr>();
    b.Add<String>();
    b.Add<ArrayBase>();
    b.Add<Managed::System::Type>();
    b.Add<RuntimeType>();
    b.Add<Reflection::MethodInfo>();
    b.Add<Attribute>();
    b.Add<AttributeUsageAttribute>();
    b.Add<Runtime::CompilerServices::FixedBufferAttribute>();
    b.Add<Exception>();
    b.Add<SystemException>();
    b.Add<ArgumentException>();
    b.Add<ArgumentNullException>();
    b.Add<ArgumentOutOfRangeException>();
    b.Add<NullReferenceException>();
    b.Add<IndexOutOfRangeException>();
    b.Add<InvalidOperationException>();
    b.Add<InvalidCastException>();
    b.Add<OutOfMemoryException>();
    b.Add<NotSupportedException>();
    b.Add<NotImplementedException>();
    b.Add<FormatException>();
    b.Add<ArithmeticException>();
    b.Add<OverflowException>();
    b.Add<DivideByZeroException>();
    b.Add<MemberAccessException>();
    b.Add<MissingMemberException>();
    b.Add<MissingMethodException>();
    b.Add<KeyNotFoundException>();
    b.Add<TypeLoadException>();
    b.Add<TargetInvocationException>();
    b.Add<Delegate>();
    b.Add<MulticastDelegate>();
    b.Add<Action<>>();
    for (const char* name : {"Action`1", "Action`2", "Action`3", "Action`4", "Func`1", "Func`2", "Func`3", "Func`4", "Func`5"})
        b.image.classes.push_back(&DelegateDefinition(name));
    b.Add<IDisposable>();
    b.Add<Collections::IEnumerator>();
    b.Add<CoroutineEnumerator>();
    b.image.classes.push_back(&Collections::Generic::ListDefinition());
    b.image.classes.push_back(&Collections::Generic::DictionaryDefinition());
    b.Add<Threading::Monitor>();
    b.Add<Threading::SynchronizationLockException>();
    b.Add<Threading::Thread>();
    b.Add<Threading::ThreadState>();
    b.Add<Threading::ThreadStateException>();
    b.Add<Threading::ManualResetEvent>();
    b.Add<Threading::SynchronizationContext>();
    b.Add<GC>();
    b.Add<UnhandledExceptionEventArgs>();
    b.Add<AppDomain>();
    b.Add<DateTime>();
    b.Add<Guid>();
    b.Add<DateTimeKind>();
    b.Add<IO::Stream>();
    b.Add<IO::SeekOrigin>();
    b.Add<Collections::IList>();
    b.Add<Collections::IDictionary>();
    b.Add<Collections::ArrayList>();
    b.Add<Collections::Hashtable>();
    b.Add<Diagnostics::StackFrame>();
    b.Add<Diagnostics::StackTrace>();
    RegisterConsoleClasses(b);
}

}  // namespace zorbel
