#pragma once
// Whether a managed exception that escapes a call from the engine ends the process. This build sets it; tests
// override it to reach the paths that go on after an exception.
inline constexpr bool kFatalExceptionFlag = true;

bool IsFatalExceptionFlagSet();

// For tests: replaces the build's value until the scope ends.
class FatalExceptionFlagOverride
{
public:
    explicit FatalExceptionFlagOverride(bool value);
    ~FatalExceptionFlagOverride();
    FatalExceptionFlagOverride(const FatalExceptionFlagOverride&) = delete;
    FatalExceptionFlagOverride& operator=(const FatalExceptionFlagOverride&) = delete;

private:
    int m_Previous;
};
