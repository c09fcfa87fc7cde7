#!/usr/bin/python3
"""Writes the camera shutter sample: a seeded synthesis of a mechanical shutter (release click,
mirror slap, curtain rustle, closing click), 44.1 kHz mono 16-bit PCM.

Usage: scripts/data/sound.py [OUTPUT_ROOT]   (default: the repository root)
"""
import os
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from noise import rng  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
RATE = 44100


def one_pole_lowpass(x, cutoff):
    a = np.exp(-2.0 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1.0 - a) * v + a * acc
        y[i] = acc
    return y


def highpass(x, cutoff):
    return x - one_pole_lowpass(x, cutoff)


def burst(gen, length_s, decay_s, cutoff_lo, cutoff_hi):
    n = int(length_s * RATE)
    t = np.arange(n) / RATE
    noise = gen.uniform(-1.0, 1.0, n)
    band = one_pole_lowpass(highpass(noise, cutoff_lo), cutoff_hi)
    return band * np.exp(-t / decay_s)


def thump(freq, length_s, decay_s):
    t = np.arange(int(length_s * RATE)) / RATE
    return np.sin(2 * np.pi * freq * t * (1.0 - 0.3 * t / length_s)) * np.exp(-t / decay_s)


def mix(track, part, at_s, gain):
    start = int(at_s * RATE)
    end = min(len(track), start + len(part))
    track[start:end] += gain * part[: end - start]


def shutter():
    gen = rng(5109)
    track = np.zeros(int(0.32 * RATE))
    mix(track, burst(gen, 0.012, 0.0025, 2500, 9000), 0.004, 1.0)
    mix(track, thump(140, 0.05, 0.012), 0.006, 0.55)
    mix(track, burst(gen, 0.06, 0.02, 1200, 6000), 0.018, 0.22)
    mix(track, burst(gen, 0.014, 0.003, 2000, 8000), 0.105, 0.8)
    mix(track, thump(180, 0.04, 0.01), 0.106, 0.4)
    mix(track, burst(gen, 0.08, 0.03, 600, 3000), 0.112, 0.12)
    # Gentle fades so the sample starts and stops without a click of its own.
    fade = int(0.002 * RATE)
    track[:fade] *= np.linspace(0.0, 1.0, fade)
    track[-fade * 10 :] *= np.linspace(1.0, 0.0, fade * 10)
    track *= 0.89 / np.max(np.abs(track))
    return np.round(track * 32767).astype('<i2')


def main():
    out = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    folder = os.path.join(out, 'assets', 'sound')
    os.makedirs(folder, exist_ok=True)
    with wave.open(os.path.join(folder, 'camera_sound.wav'), 'wb') as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(shutter().tobytes())


if __name__ == '__main__':
    main()
