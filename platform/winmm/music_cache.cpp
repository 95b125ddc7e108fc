/*
 * Builds the names of the cached song files, writes the files, verifies them and clears out old
 * ones. The result of fontsDigest goes into fileName, which hashes it with the song and the
 * synthesis settings. write encodes into a temporary file beside the target, decodes that again
 * through isWhole and only then renames it. removeOthers relies on the same name pattern to decide
 * what it may delete. The functions work on the disk and share no state beyond the set of messages
 * already printed.
 */
#include "platform/winmm/music_cache.h"

#include "platform/winmm/winmm_internal.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <nettle/sha2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <signal.h>
#include <unistd.h>

namespace platform::winmm::cache {

namespace fs = std::filesystem;

namespace {

// fileName builds names from these and isRenderingName recognises them. After a change here, files
// under the old pattern are neither used nor removed.
constexpr const char* prefix = "music-";
constexpr const char* suffix = ".flac";
// A temporary file is the final name, this and the writer's process id.
constexpr const char* temporaryMark = ".part-";
constexpr unsigned bitsPerSample = 16;
// FLAC is lossless, so this affects file size and encoding time but not the samples, and need not
// enter the key.
constexpr unsigned compressionLevel = 5;

class Sha256 {
  public:
    Sha256() { sha256_init(&context); }
    // Adds the bytes bare, with no length: fontsDigest feeds a font in blocks and learns its size
    // only at the end.
    void add(const void* bytes, size_t length) {
        sha256_update(&context, length, static_cast<const uint8_t*>(bytes));
    }
    void add(const std::string& text) {
        // Each part's length first, so that two parts cannot run into each other.
        uint64_t length = text.size();
        // With the lengths in, "ab" then "c" hashes differently from "a" then "bc".
        add(&length, sizeof length);
        add(text.data(), text.size());
    }
    std::string hex() {
        uint8_t digest[SHA256_DIGEST_SIZE];
        sha256_digest(&context, sizeof digest, digest);
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (uint8_t byte : digest) {
            // High half first: the byte 0xa7 becomes "a7", and the 32 bytes give 64 digits.
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        return text;
    }

  private:
    sha256_ctx context;
};

} // namespace

bool isRenderingName(const std::string& name) {
    constexpr size_t keyLength = 2 * SHA256_DIGEST_SIZE;
    size_t start = std::strlen(prefix);
    // The exact size is tested first, 6 + 64 + 5 = 75 characters, so the offsets below lie inside
    // the name and a temporary name, being longer, fails. The first non-hex character must then be
    // the suffix's dot; upper-case digits are refused.
    return name.size() == start + keyLength + std::strlen(suffix) && name.rfind(prefix, 0) == 0 &&
           name.find_first_not_of("0123456789abcdef", start) == start + keyLength &&
           name.compare(start + keyLength, std::string::npos, suffix) == 0;
}

namespace {

// The writer's process id of a temporary file, or 0 for any other name.
pid_t temporaryWriter(const std::string& name) {
    size_t mark = name.rfind(temporaryMark);
    if (mark == std::string::npos || !isRenderingName(name.substr(0, mark)))
        return 0;
    // "music-<64 digits>.flac.part-4321" gives 4321. Without digits after the mark atol gives 0,
    // the same as for a foreign name.
    return static_cast<pid_t>(std::atol(name.c_str() + mark + std::strlen(temporaryMark)));
}

// Decodes a whole file, handing each block of interleaved 16-bit frames to the sink.
struct Check {
    FLAC__uint64 expected = 0;
    // Counted per channel, as the header's total is, so the two compare directly. The samples
    // themselves are dropped.
    FLAC__uint64 decoded = 0;
    bool shaped = false; // stereo, 16-bit, at the output rate
    // Kept apart because the decoder can report an error, find the next frame and still reach the
    // end successfully.
    bool failed = false;
};

FLAC__StreamDecoderWriteStatus checkWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const[], void* data) {
    static_cast<Check*>(data)->decoded += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void checkMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    auto& check = *static_cast<Check*>(data);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    check.expected = info.total_samples;
    check.shaped = info.channels == outputChannels && info.bits_per_sample == bitsPerSample &&
                   info.sample_rate == outputRate;
}

void checkError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    static_cast<Check*>(data)->failed = true;
}

// Says a thing once per process on stderr.
void sayOnce(const std::string& text) {
    static std::mutex lock;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> hold(lock);
    // The whole text is the key, so the same reason with a different path is printed again.
    if (said.insert(text).second)
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

std::optional<std::string> homeFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative value is to be ignored, as if unset.
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/polmekia";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/polmekia";
    return std::nullopt;
}

} // namespace

void sayLive(const std::string& why) {
    sayOnce("the music is synthesised live: " + why);
}

std::optional<std::string> folder() {
    std::optional<std::string> path = homeFolder();
    if (!path) {
        sayLive("no home folder for the music cache");
        return std::nullopt;
    }
    std::error_code error;
    fs::create_directories(*path, error);
    // The call sets `error` anew: it stays clear when the path is merely something other than a
    // folder, which the message tells apart.
    if (error || !fs::is_directory(*path, error)) {
        sayLive("cannot make the music cache " + *path + " (" +
                (error ? error.message() : std::string("not a folder")) + ")");
        return std::nullopt;
    }
    // Creating, renaming and deleting entries needs both write and search permission on the
    // folder.
    if (access(path->c_str(), W_OK | X_OK) != 0) {
        sayLive("cannot write the music cache " + *path + " (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    return path;
}

// The order of the paths counts: the same fonts in another order give another digest.
std::optional<std::string> fontsDigest(const std::vector<std::string>& fontPaths) {
    Sha256 digest;
    for (const std::string& path : fontPaths) {
        std::ifstream font(path, std::ios::binary);
        if (!font)
            return std::nullopt;
        char block[1 << 16];
        uint64_t length = 0;
        // The last read usually falls short and fails, yet leaves bytes to hash. A font of 100000
        // bytes gives 65536, then 34464, then 0, which ends the loop.
        while (font.read(block, sizeof block) || font.gcount() > 0) {
            digest.add(block, static_cast<size_t>(font.gcount()));
            length += static_cast<uint64_t>(font.gcount());
        }
        // Reaching the end does not set this; a read error does, and would otherwise yield a
        // digest of only part of the font.
        if (font.bad())
            return std::nullopt;
        digest.add(&length, sizeof length);
    }
    return digest.hex();
}

std::string fileName(const std::vector<unsigned char>& midiFile, const std::string& fontsDigest) {
    Sha256 key;
    key.add(std::string(midiFile.begin(), midiFile.end()));
    key.add(fontsDigest);
    // A changed setting gives a new name, so a file made with the old one is no longer looked up.
    key.add(synthesisDescription());
    return prefix + key.hex() + suffix;
}

bool isWhole(const std::string& path) {
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;
    Check check;
    // Off by default and to be set before the init; without it, finishing would not report a
    // mismatch.
    FLAC__stream_decoder_set_md5_checking(decoder, true);
    bool whole =
        FLAC__stream_decoder_init_file(decoder, path.c_str(), checkWrite, checkMetadata, checkError,
                                       &check) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
        FLAC__stream_decoder_process_until_end_of_stream(decoder);
    // Finishing compares the MD5 of what was decoded with the header's.
    bool md5Holds = FLAC__stream_decoder_finish(decoder);
    FLAC__stream_decoder_delete(decoder);
    // A total of 0 means an unknown length in FLAC, so it is refused along with a short count.
    return whole && md5Holds && !check.failed && check.shaped && check.expected > 0 &&
           check.decoded == check.expected;
}

bool write(const std::string& path, const std::function<bool(const SampleSink&)>& render) {
    // In the same folder, so the rename stays within one file system and replaces the target in
    // one step. The process id keeps two processes from writing to one file.
    std::string temporary = path + temporaryMark + std::to_string(getpid());
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (encoder == nullptr)
        return false;
    FLAC__stream_encoder_set_channels(encoder, outputChannels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, bitsPerSample);
    FLAC__stream_encoder_set_sample_rate(encoder, outputRate);
    FLAC__stream_encoder_set_compression_level(encoder, compressionLevel);
    bool written = FLAC__stream_encoder_init_file(encoder, temporary.c_str(), nullptr, nullptr) ==
                   FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    std::vector<FLAC__int32> wide;
    if (written)
        written = render([&](const int16_t* samples, int frames) {
            // The encoder takes 32-bit integers even for 16-bit sound. The vector keeps its memory
            // from block to block.
            wide.assign(samples, samples + static_cast<size_t>(frames) * outputChannels);
            return FLAC__stream_encoder_process_interleaved(encoder, wide.data(),
                                                            static_cast<unsigned>(frames)) != 0;
        });
    // Finishing writes the header's frame count and MD5 into the file, and closes it.
    written = FLAC__stream_encoder_finish(encoder) && written;
    FLAC__stream_encoder_delete(encoder);
    if (written) {
        // The encoder has closed its file, so it is opened again to flush it. This comes before
        // the rename, lest a crash leave the final name on data that never reached the disk.
        int file = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        written = file >= 0 && fsync(file) == 0;
        if (file >= 0)
            close(file);
    }
    written = written && isWhole(temporary) && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written)
        std::remove(temporary.c_str());
    return written;
}

void removeOthers(const std::string& folder, const std::string& keep) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        pid_t writer = temporaryWriter(name);
        // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM for
        // another user's process, means it may still be writing, so the file stays. The test for a
        // positive id matters, as kill treats 0 and negative ids as groups.
        bool stale = writer > 0 ? kill(writer, 0) != 0 && errno == ESRCH
                                : isRenderingName(name) && name != keep;
        if (stale) {
            // Separate from `error`, so that one file that cannot be removed does not end the
            // loop.
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

} // namespace platform::winmm::cache
