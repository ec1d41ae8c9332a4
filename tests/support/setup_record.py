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


def alarm_record(setpoint=0.0, serial=False, output_max=None):
    """The defaults with setpoint 1 a High alarm on A at `setpoint` (S/cm) driving relay 1;
    with `serial`, serial output on; with `output_max`, analog output 1 following A over
    0..output_max (S/cm)."""
    r = bytearray(defaults_record())
    struct.pack_into("<i", r, 40 + 4, 1)          # spSignal[1]: A
    struct.pack_into("<i", r, 60 + 4, 1)          # spType[1]: High
    struct.pack_into("<i", r, 80 + 4, 1)          # spRelay[1]: relay 1
    struct.pack_into("<d", r, 104 + 8, setpoint)  # spValue[1]
    if output_max is not None:
        struct.pack_into("<i", r, 464 + 4, 1)           # aoutSignal[1]: A
        struct.pack_into("<d", r, 504 + 8, output_max)  # aoutMax[1]; aoutMin[1] stays 0
    if serial:
        struct.pack_into("<i", r, 544, 1)  # serialOutput
    return bytes(r)


def main():
    """setup_record.py OUT [--setpoint S_PER_CM] [--serial] [--output-max S_PER_CM]: writes
    alarm_record() to OUT, for the shell scripts' fixtures."""
    import argparse
    p = argparse.ArgumentParser(description=main.__doc__)
    p.add_argument("out")
    p.add_argument("--setpoint", type=float, default=0.0)
    p.add_argument("--serial", action="store_true")
    p.add_argument("--output-max", type=float)
    a = p.parse_args()
    with open(a.out, "wb") as f:
        f.write(alarm_record(a.setpoint, a.serial, a.output_max))


if __name__ == "__main__":
    main()
