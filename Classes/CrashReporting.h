#pragma once
// The process's link to the crash reporter: at launch it enables the reporter, keeps a copy of a
// report the last run left, and hooks the engine's own crash data (managed exception, recent log
// lines, user metadata) onto the report of a crash in progress. Later the kept report becomes the
// engine's crash report record.
#include <filesystem>
#include <memory>
#include <string>

#include "Classes/CrashReportRecord.h"

// The reporter's data folder and the copies go under `cachesFolder`.
void CrashReportingInit(const std::filesystem::path& cachesFolder, const std::string& bundleIdentifier);
// The shell's launch: the app's caches folder and bundle identifier.
void CrashReportingInit();
void InstallCrashCallbacks();
// "CrashReports" in the caches folder given at init; empty before it.
std::filesystem::path CrashReportsFolder();
// The kept report as a record, then the kept copy is deleted; null when there is none or it cannot
// be read.
std::unique_ptr<CrashReportRecord> ConvertPendingCrashReport();
