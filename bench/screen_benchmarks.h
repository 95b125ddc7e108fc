#pragma once

#include "platform/qt/desktop_backend.h"

class GameWorld;

// The way from the canvas to the X server, registered with Google Benchmark.
void registerScreenBenchmarks(GameWorld& world, platform::desktop::DesktopBackend& backend);
