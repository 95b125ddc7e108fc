// What the differential program needs of the layer before its first call, where Windows needs
// nothing: the graphics stack without a display and a backend that never waits.
#pragma once

#include "platform/core/empty_backend.h"
#include "platform/runner.h"
#include "platform/user/resources.h"

inline void startLayer() {
    struct Backend : platform::EmptyBackend {
        platform::Micros now() override { return 0; }
        void wait(platform::Micros) override {}
    };
    static Backend backend;
    static platform::res::ModuleResources none;
    platform::startOffscreen();
    platform::setBackend(&backend);
    platform::res::setModule(&none);
}
