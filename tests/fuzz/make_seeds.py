#!/usr/bin/env python3
"""Writes the fuzzing harness's seed inputs: the defaults, and key sequences that reach
every numbered screen from its function key or menu entry, walk it with the arrows and OK,
and leave through "Save Changes", the time-out or a wrong password; some with the lockout
set; and each of them again after the record of defaults written out in full.

usage: make_seeds.py DIR

The input format is described at the top of m47_fuzz.cpp. The seeds are a starting point;
the committed corpus is what libFuzzer kept of them and of what it found (-merge=1).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from setup_record import defaults_record  # noqa: E402

MEASURE, SETPOINT, RELAYS, OUTPUTS, CALIBRATE, MENUS = range(6)  # indices into KEYS
UP, RIGHT, DOWN, LEFT, OK, ARROWS, ENTER, ZERO = 6, 7, 8, 9, 10, 11, 12, 13
TICK, BLINK = 0x70, 0xC0


def seconds(n):
    return bytes([0xF0, n - 1])


def seed(events, record=b""):
    return struct.pack("<H", len(record)) + record + bytes(events)


def with_lockout(flags):
    r = bytearray(defaults_record())
    for k, v in enumerate(flags):
        struct.pack_into("<i", r, 380 + 4 * k, v)
    return bytes(r[:412])


def typed(digits):
    keys = []
    for d in digits:
        keys += [UP] * int(d) + [RIGHT]
    return keys + [OK]


def walk(n_ok=6):
    """Through the screens that follow: arrows on each, a tick, then OK."""
    out = []
    for _ in range(n_ok):
        out += [UP, RIGHT, DOWN, LEFT, RIGHT, UP, BLINK, BLINK, TICK, OK]
    return out


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seeds = {
        "defaults-empty": seed([]),
        "defaults-full": seed([TICK, TICK, TICK], defaults_record()),
        "pages": seed([UP, TICK, UP, TICK, UP, TICK, DOWN, DOWN, DOWN, DOWN, TICK] + list(seconds(12))),
        "menus-timeout": seed([MENUS] + list(seconds(250)) + [TICK]),
    }
    # Each function key's first screen and what follows it.
    for name, key in [("measure", MEASURE), ("setpoint", SETPOINT), ("relays", RELAYS),
                      ("outputs", OUTPUTS), ("calibrate", CALIBRATE), ("menus", MENUS)]:
        seeds[f"{name}-walk"] = seed([key] + walk())
        seeds[f"{name}-leave"] = seed([key, UP, MEASURE, OK, ARROWS, ZERO, ENTER, OK, TICK])
    # Every entry of the three menu lists, walked.
    for i in range(15):
        seeds[f"main-menu-{i:02}"] = seed([MENUS] + [UP] * i + [OK] + walk(8))
    for i in range(4):
        seeds[f"calibrate-menu-{i}"] = seed([CALIBRATE] + [UP] * i + [OK] + walk(8) + list(seconds(6)))
    for i in range(2):
        seeds[f"outputs-menu-{i}"] = seed([OUTPUTS] + [UP] * i + [OK] + walk(8))
    # "Save Changes": Yes and No after an edit.
    seeds["save-yes"] = seed([MEASURE, UP, OK, OK, OK, OK, OK, OK, OK, TICK])
    seeds["save-no"] = seed([MEASURE, UP, OK, OK, OK, OK, OK, OK, RIGHT, OK, TICK])
    # The lockout: the page keys, a locked key with the service password, a wrong one.
    every = with_lockout([1, 1, 1, 1, 1, 1, 1, 1])
    seeds["locked-pages"] = seed([UP, TICK, DOWN, TICK], every)
    for name, key in [("measure", MEASURE), ("setpoint", SETPOINT), ("menus", MENUS),
                      ("calibrate", CALIBRATE)]:
        seeds[f"locked-{name}-service"] = seed([key] + typed("73906") + walk(4), every)
        seeds[f"locked-{name}-configured"] = seed([key] + typed("00000") + walk(4), every)
    seeds["locked-wrong"] = seed([SETPOINT] + typed("12345") + [TICK, TICK, TICK, TICK], every)
    # Odd codes.
    seeds["raw-codes"] = seed([0x60, 0xFF, 0xFF, 0x60, 0x0F, 0x27, MENUS, 0x60, 0x00, 0x00, 0xFF])
    # Every sequence once more after the whole record of defaults, so that a mutation of one
    # field of the record keeps the way to the screens that show it.
    full = struct.pack("<H", 568) + defaults_record()
    for name, data in list(seeds.items()):
        (length,) = struct.unpack_from("<H", data)
        if length == 0:
            seeds[name + "-full-record"] = full + data[2:]
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    print(f"{len(seeds)} seeds in {out}")


if __name__ == "__main__":
    main()
