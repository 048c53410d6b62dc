#pragma once
// The engine's crash reporting: the manager over the analytics facts, the session service, the
// time manager and the platform's pending native report.
namespace OrvanEngine::CrashReporting
{
class CrashReport;
struct CrashReportFacts;

// The platform's converter of the previous run's native crash; false when there is none.
using PendingNativeReportSource = bool (*)(CrashReport& report);
void SetPendingNativeReportSource(PendingNativeReportSource source);

// A report's device, build and session facts from the analytics facts and the session service.
void FillEngineCrashReportFacts(CrashReportFacts& facts);
}

// Makes the manager (its constructor registers its hooks); it is destroyed at the engine's clean-up.
void RegisterCrashReportingService();
