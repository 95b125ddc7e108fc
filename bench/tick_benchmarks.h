// The benchmarks of every screen's tick, the About box's tick and the paint.
#pragma once

class GameWorld;

// Registers them with Google Benchmark; the world must outlive the run.
void registerTickBenchmarks(GameWorld& world);
