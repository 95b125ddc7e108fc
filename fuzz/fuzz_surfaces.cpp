// GDI calls over many surfaces, chosen by the input: drawn as the layer draws and plainly, the
// two must leave every pixel alike (tests/support/surface_twins.h), and nothing behind.
#include "fuzz/expect.h"
#include "platform/core/empty_backend.h"
#include "platform/diagnostics.h"
#include "platform/runner.h"
#include "platform/user/resources.h"
#include "platform/win32.h"
#include "tests/support/surface_twins.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

using fuzz::expect;

// Windows need a backend; these never wait.
struct StillBackend : platform::EmptyBackend {
    platform::Micros now() override { return 0; }
    void wait(platform::Micros) override {}
};

constexpr int memorySurfaces = 14;

std::pair<HWND, HWND> windows;

HWND newWindow() {
    return CreateWindowExA(0, "FUZZTWINS", "twin", WS_OVERLAPPEDWINDOW, 0, 0, 120, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

} // namespace

// Qt's font database keeps a fontconfig pattern of the text's face to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::startOffscreen();
    static StillBackend backend;
    platform::setBackend(&backend);
    static platform::res::ModuleResources none;
    platform::res::setModule(&none);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "FUZZTWINS";
    RegisterClassExA(&windowClass);
    windows = {newWindow(), newWindow()};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t objects = platform::diag::liveGdiObjects();
    size_t contexts = platform::diag::liveDcs();
    {
        twins::SurfaceTwins world(memorySurfaces, {windows});
        size_t at = 0;
        // Two bytes a choice; a call that runs out of input gets zeros.
        auto choose = [&](unsigned bound) {
            unsigned value = 0;
            for (int byte = 0; byte < 2; ++byte)
                value = value << 8 | (at < size ? data[at++] : 0u);
            return value % bound;
        };
        while (at < size)
            world.step(choose);
        expect(world.stalePixels() == 0);
    }
    expect(platform::diag::liveGdiObjects() == objects);
    expect(platform::diag::liveDcs() == contexts);
    return 0;
}
