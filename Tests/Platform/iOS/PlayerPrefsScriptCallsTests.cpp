// The player-preference script calls answered by the app's user defaults.
#include <gtest/gtest.h>

#include "Host/Foundation/Sandbox.h"
#include "Host/UIKit/StandardUserDefaults.h"
#include "Platform/iOS/PlayerPrefs.h"
#include "Platform/iOS/PlayerPrefsStore.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Tests/Platform/iOS/ScriptingRuntimeOnce.h"
#include "Tests/Support/TempFolder.h"
#include "Zorbel/InternalCall.h"

namespace
{
using Managed::System::String;
using TrySetInt = bool(String*, int32_t);
using GetInt = int32_t(String*, int32_t);
using DeleteAll = void();

TEST(PlayerPrefsScriptCalls, KeysWithAtSignsAreStoredInTheUserDefaultsAndDeleteAllEmptiesThem)
{
    ASSERT_TRUE(ScriptingRuntimeStarted());
    orvan::test::TempFolder root;
    // Set before anything touches the defaults, so the values land in the temporary folder.
    host::foundation::SetHomeFolder(root.Path() / "home");
    InstallPlayerPrefsStore();
    auto* setInt = ZORBEL_ICALL(TrySetInt, "OrvanEngine.PlayerPrefs::TrySetInt");
    auto* getInt = ZORBEL_ICALL(GetInt, "OrvanEngine.PlayerPrefs::GetInt");

    // The at sign is stored as an underscore, so "best@level" and "best_level" name the same
    // entry. The 7 passed when reading is the default, returned only once the entry is gone.
    EXPECT_TRUE(setInt(String::FromUtf8("best@level").Get(), -42));
    EXPECT_EQ(getInt(String::FromUtf8("best_level").Get(), 7), -42);
    EXPECT_TRUE(host::uikit::StandardUserDefaults()->ObjectForKey("best_level").has_value());

    ZORBEL_ICALL(DeleteAll, "OrvanEngine.PlayerPrefs::DeleteAll")();
    EXPECT_FALSE(PrefsHasKey("best_level"));
    EXPECT_EQ(getInt(String::FromUtf8("best@level").Get(), 7), 7);

    // The scripts' store is unhooked first, then pending values are flushed while the temporary
    // home is still set; only then is the home released.
    SetPreferenceStore(PreferenceStore{});
    FlushPlayerPrefs();
    host::foundation::SetHomeFolder(std::nullopt);
}
}
