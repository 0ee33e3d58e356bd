#pragma once
// The committed offline replay (32 circulars, 25 on the index, 19 announcing former NEOCP/PCCP
// objects) on a fake MPC and WAMO server, with a fresh program folder and no Find_Orb on the path.
#include <string>

#include "tests/support/fake_server.hpp"
#include "tests/support/offline_replay.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta::testing {

struct ReplayedMpc {
    TempProgramFolder folder;
    FakeServer server;
    ScopedEnv base{"ORVANTA_BASE_URL", server.base_url()};
    ScopedEnv wamo{"ORVANTA_WAMO_API_URL", server.url(REPLAY_WAMO_PATH)};
    ScopedEnv no_find_orb{"PATH", (folder.path() / "no-programs").string()};
    ReplayedMpc() { install_offline_replay(server); }

    int requests_below(const std::string& prefix) const {
        int count = 0;
        for (const auto& request : server.requests()) count += request.path.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
};

}  // namespace orvanta::testing
