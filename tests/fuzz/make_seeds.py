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

MEASURE, SETPOINT, RELAYS, OUTPUTS, CALIBRATE, MENUS = range(6)  # indices into KEYS
UP, RIGHT, DOWN, LEFT, OK, ARROWS, ENTER, ZERO = 6, 7, 8, 9, 10, 11, 12, 13
TICK, BLINK = 0x70, 0xC0


def seconds(n):
    return bytes([0xF0, n - 1])


def defaults_record():
    """The 568 bytes Set_Unit_Defaults gives a record of zero bytes."""
    r = bytearray(568)

    def i32(off, *vals):
        for k, v in enumerate(vals):
            struct.pack_into("<i", r, off + 4 * k, v)

    def f64(off, *vals):
        for k, v in enumerate(vals):
            struct.pack_into("<d", r, off + 8 * k, v)

    i32(0, 1, 1, 2, 1, 2)           # measUnit
    i32(20, 2, 2, 0, 2, 0)          # measPrefix
    i32(184, 1, 1, 1, 1, 1)         # relayNormal
    i32(204, 1, 1, 1, 1, 1)         # spOverRange
    f64(224 + 8, 0.1, 1.0, 0.1, 1.0)  # sensorCal[1..4]
    i32(296, 3, 3, 3)               # averaging
    i32(308, 1, 1, 1)               # compensation
    f64(320, 25.0, 25.0, 25.0)      # setTemp
    r[356:362] = b"00000\0"         # password
    i32(364, 4)                     # baudIndex
    f64(416, 7.0, 7.0, 7.0)         # isoPotential
    i32(528, 1, 1, 1)               # aoutErrorMax
    i32(540, 1)                     # serialInterval
    i32(552, 1)                     # twoPerLine
    struct.pack_into("<3H", r, 556, 10707, 10707, 10707)
    struct.pack_into("<3H", r, 562, 53535, 53535, 53535)
    return bytes(r)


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
