// The UI package's own texts: diagnostics, object names and labels, in one place so tests read them from here.
#pragma once


namespace Managed::OrvanEngine::UI::UiStrings {
inline constexpr const char* kPoolDoubleRelease = "Internal error. Trying to release an object that is already released to the pool.";
inline constexpr const char* kIndexedSetNoInsert = "Random Access is not supported. Use Add or AddUnique instead.";
inline constexpr const char* kIndexedSetNoEnumeration = "Enumerating an indexed set is not supported; index it instead.";
inline constexpr const char* kGraphicRebuildDuringGraphicPass = "Trying to add {0} for graphic rebuild while we are already inside a graphic rebuild loop. This is not supported.";
inline constexpr const char* kLayoutRemovalDuringLayoutPass = "Trying to remove {0} from rebuild list while we are already inside a rebuild loop. This is not supported.";
inline constexpr const char* kGraphicRemovalDuringGraphicPass = "Trying to remove {0} from the graphic rebuild list while we are already inside a graphic rebuild loop. This is not supported.";
inline constexpr const char* kTweenRunnerWithoutContainer = "Coroutine container not configured... did you forget to call Init?";
inline constexpr const char* kWorkerMeshName = "Shared UI Mesh";
inline constexpr const char* kMeshTooManyVertices = "Mesh can not have more than 65000 vertices";
}  // namespace Managed::OrvanEngine::UI::UiStrings
