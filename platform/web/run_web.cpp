// The entry code of a run in the browser: the backend, the sound output, and WinMain.
#include "platform/core/handles.h"
#include "platform/runner.h"
#include "platform/user/resources.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_backend.h"
#include "platform/winmm/winmm_internal.h"

namespace platform {

int runWeb(const res::ModuleResources& resources) {
    res::setModule(&resources);
    web::WebBackend backend;
    setBackend(&backend);
    web::setRunningBackend(&backend);
    winmm::chooseSoundOutput(winmm::OutputChoice::device);
    static char commandLine[] = "";
    int code = WinMain(programInstance(), nullptr, commandLine, SW_SHOWNORMAL);
    endRun();
    web::setRunningBackend(nullptr);
    setBackend(nullptr);
    page_exited(code);
    return code;
}

} // namespace platform
