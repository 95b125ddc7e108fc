// A song played from its rendering in the cache: the FLAC file decoded a block at a time on the
// output's thread, the same samples the synthesiser would write.
#include "platform/winmm/music_cache.h"
#include "platform/winmm/winmm_internal.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::winmm::cache {

namespace {

class CachedSong : public PulledSong {
  public:
    explicit CachedSong(FLAC__StreamDecoder* opened) : decoder(opened) {}
    ~CachedSong() override {
        FLAC__stream_decoder_finish(decoder);
        FLAC__stream_decoder_delete(decoder);
    }
    CachedSong(const CachedSong&) = delete;
    CachedSong& operator=(const CachedSong&) = delete;

    // Decodes the header, so that a file that no longer opens fails here rather than later.
    bool begin() { return FLAC__stream_decoder_process_until_end_of_metadata(decoder) != 0; }

    bool restart() override {
        pending.clear();
        taken = 0;
        ended = false;
        return FLAC__stream_decoder_reset(decoder) && begin();
    }

    bool render(int16_t* samples, int frames) override {
        size_t wanted = static_cast<size_t>(frames) * outputChannels;
        size_t given = 0;
        while (given < wanted) {
            if (taken == pending.size()) {
                pending.clear();
                taken = 0;
                if (ended || !decodeBlock()) {
                    ended = true;
                    break;
                }
                continue;
            }
            size_t count = std::min(wanted - given, pending.size() - taken);
            std::memcpy(samples + given, pending.data() + taken, count * sizeof(int16_t));
            given += count;
            taken += count;
        }
        // The buffer held silence; past the end it keeps it. As the synthesiser does, the call
        // that hands out the last frames says the song has ended.
        if (taken == pending.size() && !ended) {
            pending.clear();
            taken = 0;
            ended = !decodeBlock();
        }
        return !(ended && taken == pending.size());
    }

  private:
    // One FLAC frame into `pending`; false at the end of the stream or on an error.
    bool decodeBlock() {
        while (pending.empty()) {
            if (!FLAC__stream_decoder_process_single(decoder))
                return false;
            FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder);
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM ||
                state == FLAC__STREAM_DECODER_ABORTED)
                return !pending.empty();
        }
        return true;
    }

  public:
    static FLAC__StreamDecoderWriteStatus written(const FLAC__StreamDecoder*,
                                                  const FLAC__Frame* frame,
                                                  const FLAC__int32* const channels[], void* self) {
        auto& song = *static_cast<CachedSong*>(self);
        if (frame->header.channels != outputChannels)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            for (int channel = 0; channel < outputChannels; ++channel)
                song.pending.push_back(static_cast<int16_t>(channels[channel][i]));
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

  private:
    FLAC__StreamDecoder* decoder;
    std::vector<int16_t> pending; // decoded and not yet handed out
    size_t taken = 0;
    bool ended = false;
};

} // namespace

std::unique_ptr<PulledSong> openRendering(const std::string& path) {
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return nullptr;
    auto song = std::make_unique<CachedSong>(decoder);
    if (FLAC__stream_decoder_init_file(decoder, path.c_str(), CachedSong::written, nullptr,
                                       CachedSong::error,
                                       song.get()) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
        !song->begin())
        return nullptr;
    return song;
}

} // namespace platform::winmm::cache
