// Songs rendered once and kept as FLAC files in $XDG_CACHE_HOME/polmekia (~/.cache/polmekia),
// each named by a key over everything that decides its samples: the MIDI bytes, the soundfonts'
// content, FluidSynth's version, the synthesis settings and the version of our synthesis code.
// A file is written under a temporary name and renamed once whole, so no reader sees half of
// one; one whose length or MD5 does not hold is not used.
#pragma once

#include "platform/winmm/synthesiser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::winmm::cache {

// The cache folder, made if missing; nothing when there is no home or it cannot be made (said
// once on stderr: the music is then synthesised live).
std::optional<std::string> folder();

// The digest of the soundfonts' content, their symbolic links resolved; nothing when one cannot
// be read.
std::optional<std::string> fontsDigest(const std::vector<std::string>& fontPaths);

// Whether a file name in the folder is a rendering's.
bool isRenderingName(const std::string& name);

// The file name of a song's rendering in the folder.
std::string fileName(const std::vector<unsigned char>& midiFile, const std::string& fontsDigest);

// True for a FLAC file that decodes to all the frames its header names, 16-bit stereo at the
// output rate, with the MD5 its header holds.
bool isWhole(const std::string& path);

// Writes the samples `render` hands to `sink` (a block at a time; false from the sink ends it)
// as a FLAC file at `path`, through a temporary file that is flushed and checked before it is
// renamed. False, and nothing left behind, when anything fails.
using SampleSink = std::function<bool(const int16_t* samples, int frames)>;
bool write(const std::string& path, const std::function<bool(const SampleSink&)>& render);

// Removes the renderings in `folder` other than `keep`, and temporary files whose writer has
// gone; other files are left alone.
void removeOthers(const std::string& folder, const std::string& keep);

// Says once per process on stderr that the music is synthesised live, and why.
void sayLive(const std::string& why);

// Starts a short-lived process of low priority that renders the MIDI file at `midiPath` with
// the soundfonts into `folder`, under the name its content gives, unless the folder holds it
// whole already; its process id, or 0 when it could not start.
pid_t startRender(const std::string& midiPath, const std::string& folder,
                  const std::vector<std::string>& fontPaths);

// A song that plays a rendering from the cache; null when the file cannot be opened.
std::unique_ptr<PulledSong> openRendering(const std::string& path);

} // namespace platform::winmm::cache
