#!/usr/bin/env python3
"""Writes follow-mode gestures into tests/fuzz/corpus as the fuzzer's input bytes: a smooth flick,
a flick then a rest with motions at the same pixel, a slowing hand, and a short flick after a
hold. Each is a press, motions each after a clock step, and a quick release, with two frames
after it for the fuzzer's checks of the spin's way and rate."""
import os
import struct

FOLLOW, BUTTON, MOTION, FRAME, CLOCK = 12, 2, 3, 7, 8


def number(v):
    # Pixels 106 to 213 take one byte; anything else a whole word.
    if 106 <= v <= 213:
        return bytes([v - 86])
    return bytes([200]) + struct.pack('>i', v)


def clock(ms):
    out = b''
    while ms > 0:
        step = min(ms, 15)
        out += bytes([CLOCK, step, 0])
        ms -= step
    return out


def gesture(steps, release_after=1):
    """steps: (milliseconds before it, x) for each motion along the middle row."""
    out = bytes([FOLLOW, 1]) + bytes([BUTTON]) + number(1) + number(0) + number(110) + number(150)
    x = 110
    for ms, x in steps:
        out += clock(ms) + bytes([MOTION]) + number(x) + number(150)
    out += clock(release_after) + bytes([BUTTON]) + number(1) + number(1) + number(x) + number(150)
    return out + clock(1) + bytes([FRAME]) + clock(1) + bytes([FRAME])


def run(ms_each, px_each, count, x=110):
    steps = []
    for _ in range(count):
        x += px_each
        steps.append((ms_each, x))
    return steps


gestures = {
    'follow-smooth-flick': run(2, 1, 60),
    # A flick, then 100 ms at the same pixel with a motion every 16 ms: no spin.
    'follow-flick-then-rest': run(2, 2, 30) + [(16, 170)] * 6,
    # 1 px/ms, then a pixel every 12 ms.
    'follow-slowing-hand': run(1, 1, 60) + run(12, 1, 8, 170),
    # A hold of 1 s, then a flick of two 60 Hz frames at 3 px/ms.
    'follow-hold-then-short-flick': [(1000, 110)] + run(2, 6, 17),
}
folder = os.path.join(os.path.dirname(__file__), 'corpus')
for name, steps in gestures.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(gesture(steps))
