"""The configuration record as the test scripts build it: the defaults, byte for byte."""
import struct

RECORD_SIZE = 568


def defaults_record():
    """The 568 bytes Set_Unit_Defaults gives a record of zero bytes."""
    r = bytearray(RECORD_SIZE)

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
