// Every managed wrapper the engine's assemblies declare binds to a native the real player registers,
// unless it stands in the list of wrappers whose natives are not built yet. The check runs in a player
// started as the program starts it, before anything but the player's own registration ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Platform/PlayerBridge/WrappersNotYetBuilt.h"
#include "Tests/Support/TempFolder.h"
#include "Zorbel/InternalCall.h"

namespace
{
bool IsEngineWrapper(const std::string& name)
{
    return name.rfind("OrvanEngine.", 0) == 0 || name.rfind("Orvan.", 0) == 0;
}

// At the first presented frame: one line per declared engine wrapper, "bound NAME" or "unbound NAME".
class BindingReport final : public host::framesink::FrameConsumer
{
public:
    explicit BindingReport(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t) const override
    {
        if (m_Written)
            return false;
        m_Written = true;
        std::ofstream file(m_Path);
        for (const zorbel::DeclaredWrapper& wrapper : zorbel::DeclaredWrappers())
        {
            if (!IsEngineWrapper(wrapper.fullName))
                continue;
            const bool bound = zorbel::LookupInternalCall(wrapper.fullName, wrapper.signatureTag) != nullptr;
            file << (bound ? "bound " : "unbound ") << wrapper.fullName << "\n";
        }
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    std::string m_Path;
    mutable bool m_Written = false;
};
}

TEST(PlayerBindingRun, EveryEngineWrapperBindsToItsRegistration)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string report = (folder / "bindings.txt").string();
    auto run = [&] {
        std::fflush(stdout);
        host::framesink::HostFrameSink().AddConsumer(std::make_shared<BindingReport>(report));
        std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "1"}));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");

    std::set<std::string> bound;
    std::set<std::string> unbound;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("bound ", 0) == 0)
            bound.insert(line.substr(6));
        else if (line.rfind("unbound ", 0) == 0)
            unbound.insert(line.substr(8));
    }
    EXPECT_GT(bound.size(), 400u);

    const std::vector<std::string>& listed = kWrappersNotYetBuilt;
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << "keep the list sorted";
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size()) << "a wrapper is listed twice";
    // A wrapper outside the list lacks its native in the player.
    std::vector<std::string> missing;
    for (const std::string& name : unbound)
        if (!std::binary_search(listed.begin(), listed.end(), name))
            missing.push_back(name);
    EXPECT_EQ(missing, std::vector<std::string>{});
    // The list only shrinks: a wrapper that binds now, or that no assembly declares any more, leaves it.
    std::vector<std::string> stale;
    for (const std::string& name : listed)
        if (unbound.count(name) == 0)
            stale.push_back(name);
    EXPECT_EQ(stale, std::vector<std::string>{});
}
