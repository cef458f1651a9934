#!/usr/bin/env python3
"""Writes the till's notification chime: two soft sine tones (a rising
fifth), 16-bit mono PCM WAV at 22 050 Hz, about 0.4 s long.

Usage: tools/make_notification_sound.py assets/sounds/notification_sound.wav
"""
import math
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume=0.45):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        # Short attack, exponential decay: a bell-like ping without clicks.
        attack = min(1.0, i / (0.005 * RATE))
        release = min(1.0, (n - i) / (0.01 * RATE))
        env = attack * release * math.exp(-6.0 * t)
        s = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
        out.append(volume * env * s / 1.25)
    return out


def main(path):
    samples = tone(880.0, 0.16) + tone(1318.5, 0.26)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/sounds/notification_sound.wav")
