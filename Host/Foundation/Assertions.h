#pragma once
// Programming errors the platform reports and then goes on from ("report and continue"), or ends
// the process on when the host is set to treat them as fatal. Reports are recorded so tests can
// read them.
#include <string>
#include <vector>

namespace host::foundation
{
struct ProgrammingErrorReport
{
    std::string description;
    std::string function;
    std::string file;
    int line = 0;
};

enum class AssertionMode
{
    Report,
    Fatal,
};

// Logs "*** Assertion failure in FUNCTION, FILE:LINE" and the description, records the report,
// and aborts in fatal mode.
void ReportProgrammingError(const std::string& description, const std::string& function, const std::string& file,
                            int line);

void SetAssertionMode(AssertionMode mode);
AssertionMode GetAssertionMode();
// The reports recorded so far, oldest first; clearing starts a fresh record.
std::vector<ProgrammingErrorReport> RecordedProgrammingErrors();
void ClearRecordedProgrammingErrors();
}
