// Random legal sequences of GDI calls over more surfaces than any table of records would hold,
// each drawn twice: as the layer draws, and plainly. Not one pixel may differ. The default run
// is bounded; POLMEKIA_TWIN_SEEDS asks for more sequences (10000 makes a thorough run).
#include "../support/fake_backend.h"
#include "../support/surface_twins.h"
#include "surface_fixture.h"

#include "platform/user/resources.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

FakeBackend fake;

constexpr int memorySurfaces = 14;
constexpr int callsPerSequence = 200;

unsigned sequences() {
    const char* asked = std::getenv("POLMEKIA_TWIN_SEEDS");
    return asked != nullptr && *asked != '\0' ? static_cast<unsigned>(std::stoul(asked)) : 150;
}

HWND newWindow() {
    return CreateWindowExA(0, "TWINTEST", "twin", WS_OVERLAPPEDWINDOW, 0, 0, 120, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

TEST(SurfaceTwins, RandomCallsLeaveNoStalePixels) {
    platform::setBackend(&fake);
    static platform::res::ModuleResources none;
    platform::res::setModule(&none);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "TWINTEST";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    NoLeaks noLeaks;
    HWND fastWindow = newWindow(), plainWindow = newWindow();
    ASSERT_NE(fastWindow, nullptr);
    ASSERT_NE(plainWindow, nullptr);
    unsigned failed = 0;
    for (unsigned seed = 1; seed <= sequences(); ++seed) {
        std::mt19937 random(seed);
        auto choose = [&](unsigned bound) {
            return std::uniform_int_distribution<unsigned>(0, bound - 1)(random);
        };
        twins::SurfaceTwins world(memorySurfaces, {{fastWindow, plainWindow}});
        for (int call = 0; call < callsPerSequence; ++call)
            world.step(choose);
        long long stale = world.stalePixels();
        if (stale != 0 && failed++ == 0)
            ADD_FAILURE() << "seed " << seed << ": " << stale << " stale pixels after\n"
                          << world.log();
    }
    EXPECT_EQ(failed, 0u) << "sequences with stale pixels, of " << sequences();
    DestroyWindow(fastWindow);
    DestroyWindow(plainWindow);
}

} // namespace
