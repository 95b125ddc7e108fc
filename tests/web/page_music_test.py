"""The page's music as a browser's decoder reads it: every encoded song decodes to as many
frames as its rendering has, at the rendering's rate and channels, and to the same music.

    page_music_test.py MPG123 RENDERING.wav ENCODED.mp3 [RENDERING.wav ENCODED.mp3]...
"""
import array
import math
import subprocess
import sys
import tempfile
import wave


def samples(path):
    with wave.open(path, "rb") as f:
        shape = (f.getframerate(), f.getnchannels(), f.getsampwidth(), f.getnframes())
        data = array.array("h", f.readframes(f.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return shape, data


def check(mpg123, rendering, encoded, folder):
    decoded = f"{folder}/decoded.wav"
    subprocess.run([mpg123, "--quiet", "--wav", decoded, encoded], check=True)
    expected, reference = samples(rendering)
    got, music = samples(decoded)
    if got != expected:
        return f"{encoded}: rate, channels, sample size, frames {got}; the rendering has {expected}"
    signal = math.fsum(x * x for x in reference)
    noise = math.fsum((x - y) * (x - y) for x, y in zip(reference, music))
    ratio = 10 * math.log10(signal / max(noise, 1.0))
    # The coding noise of a lossy encoding at a transparent setting lies some 30 dB down; music
    # out of place by a fraction of a beat, or another song, is near 0.
    if ratio < 20:
        return f"{encoded}: the signal-to-noise ratio is {ratio:.1f} dB"
    return None


def main():
    mpg123, pairs = sys.argv[1], sys.argv[2:]
    if not pairs or len(pairs) % 2:
        sys.exit(__doc__)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for rendering, encoded in zip(pairs[::2], pairs[1::2]):
            failures.append(check(mpg123, rendering, encoded, folder))
    for failure in filter(None, failures):
        print(failure)
    failed = sum(1 for failure in failures if failure)
    print(f"{len(failures) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
