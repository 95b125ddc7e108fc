#!/usr/bin/python3
"""How audible the coding noise of an encoded song is, against the rendering it was made from.

    bench/music_quality.py REFERENCE.wav DECODED.wav

Both are 16-bit stereo WAVE files at the same rate. Prints the two noise-to-mask figures of
ITU-R BS.1387 (PEAQ), measured the way its basic model frames and groups the spectrum but with a
plainer mask: 2048-sample Hann frames a half frame apart, the power of the difference against a
mask in quarter-Bark bands from 80 Hz to 18 kHz, the mask being the reference's own power in the
band lowered by the model's offset (3 dB to 12 Bark, 0.25 dB a Bark above), or the threshold of
hearing with a full-scale sine at 92 dB SPL where that is higher. Without the model's spreading
across bands and in time the mask is lower than the model's, so the figures are stricter.

    seconds           the reference's length
    nmr_total_db      the noise's power over the mask's, averaged over bands and frames, in dB
    disturbed_frames  the share of frames in which some band's noise exceeds its mask by 1.5 dB,
                      the model's sign of a frame where the coding can be heard
"""
import sys
import wave

import numpy as np

FRAME = 2048
HOP = FRAME // 2


def read(path):
    with wave.open(path, "rb") as f:
        if f.getsampwidth() != 2 or f.getnchannels() != 2:
            sys.exit(f"{path}: not 16-bit stereo")
        rate = f.getframerate()
        samples = np.frombuffer(f.readframes(f.getnframes()), dtype="<i2")
    return rate, samples.reshape(-1, 2).astype(np.float64) / 32768.0


def bark(hz):
    return 7.0 * np.arcsinh(hz / 650.0)


def threshold_db(hz):
    """The threshold of hearing in quiet (Terhardt), dB SPL."""
    k = np.maximum(hz, 20.0) / 1000.0
    return 3.64 * k**-0.8 - 6.5 * np.exp(-0.6 * (k - 3.3) ** 2) + 1e-3 * k**4


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rate, reference = read(sys.argv[1])
    decoded_rate, decoded = read(sys.argv[2])
    if rate != decoded_rate:
        sys.exit("the rates differ")
    length = min(len(reference), len(decoded))
    reference, decoded = reference[:length], decoded[:length]

    window = np.hanning(FRAME)
    hz = np.fft.rfftfreq(FRAME, 1.0 / rate)
    edges = np.arange(bark(80.0), bark(18000.0), 0.25)
    band = np.digitize(bark(hz), edges) - 1  # -1 and len(edges) - 1: outside
    bands = len(edges) - 1
    inside = (band >= 0) & (band < bands)
    centre = edges[:-1] + 0.125
    offset_db = np.where(centre <= 12.0, 3.0, 0.25 * centre)
    # A full-scale sine through the window has this power in its peak bin.
    full_scale = (np.sum(window) / 2.0) ** 2
    quiet = full_scale * 10.0 ** ((threshold_db(hz) - 92.0) / 10.0)
    quiet_band = np.bincount(band[inside], quiet[inside], bands)
    # A band's power masks its neighbours, falling 27 dB a Bark below it and 24 dB a Bark above
    # (the model's slopes at their steepest, whatever the level), normalised as the model
    # does so that spreading leaves an even spectrum as it is.
    distance = centre[np.newaxis, :] - centre[:, np.newaxis]  # masked band minus masking band
    spreading = 10.0 ** (np.where(distance < 0, 27.0 * distance, -24.0 * distance) / 10.0)
    spreading /= spreading.sum(axis=0)

    ratios = []
    for start in range(0, length - FRAME + 1, HOP):
        for channel in range(2):
            ref = np.fft.rfft(window * reference[start : start + FRAME, channel])
            err = np.fft.rfft(window * decoded[start : start + FRAME, channel]) - ref
            signal = np.bincount(band[inside], np.abs(ref[inside]) ** 2, bands)
            noise = np.bincount(band[inside], np.abs(err[inside]) ** 2, bands)
            mask = np.maximum((signal @ spreading) * 10.0 ** (-offset_db / 10.0), quiet_band)
            ratios.append(noise / mask)
    ratios = np.array(ratios)
    frames = ratios.reshape(-1, 2, bands)
    nmr_total = 10.0 * np.log10(np.mean(ratios))
    disturbed = np.mean(np.any(frames > 10.0 ** 0.15, axis=(1, 2)))
    print(f"seconds {length / rate:.3f}")
    print(f"nmr_total_db {nmr_total:.1f}")
    print(f"disturbed_frames {100.0 * disturbed:.2f}%")


if __name__ == "__main__":
    main()
