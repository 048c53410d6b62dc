/*
 * Logs a programming error, adds it to a process-wide record and, in fatal mode, aborts. One mutex
 * guards both the mode and the record, and readers get copies, so a returned list does not change
 * when later errors arrive.
 */
#include "Host/Foundation/Assertions.h"

#include <cstdlib>
#include <mutex>

#include "Host/Foundation/Log.h"

namespace host::foundation
{
namespace
{
struct AssertionState
{
    std::mutex mutex;
    AssertionMode mode = AssertionMode::Report;
    std::vector<ProgrammingErrorReport> reports;
};

AssertionState& State()
{
    static AssertionState state;
    return state;
}
}

void ReportProgrammingError(const std::string& description, const std::string& function, const std::string& file,
                            int line)
{
    // Logged before the lock is taken, so the log's mutex is never held together with this one,
    // and the message is out before an abort.
    Log("*** Assertion failure in %s, %s:%d", function.c_str(), file.c_str(), line);
    LogText(description);
    AssertionMode mode;
    {
        std::lock_guard lock(State().mutex);
        State().reports.push_back({description, function, file, line});
        mode = State().mode;
    }
    if (mode == AssertionMode::Fatal)
        std::abort();
}

void SetAssertionMode(AssertionMode mode)
{
    std::lock_guard lock(State().mutex);
    State().mode = mode;
}

AssertionMode GetAssertionMode()
{
    std::lock_guard lock(State().mutex);
    return State().mode;
}

std::vector<ProgrammingErrorReport> RecordedProgrammingErrors()
{
    std::lock_guard lock(State().mutex);
    return State().reports;
}

void ClearRecordedProgrammingErrors()
{
    std::lock_guard lock(State().mutex);
    State().reports.clear();
}
}
