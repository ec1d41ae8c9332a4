"""Reader for the PCF bitmap fonts of the X11 misc-fixed family (gzip-compressed or plain).

Only what the font generator needs: the font ascent and descent, and for a code point its
glyph as a set of lit pixels relative to the cell's top-left corner.
"""

import gzip
import struct

PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_COMPRESSED_METRICS = 0x100
PCF_BYTE_MSB = 1 << 2
PCF_BIT_MSB = 1 << 3


class Glyph:
    def __init__(self, lsb, rsb, width, ascent, descent, rows):
        self.lsb = lsb
        self.rsb = rsb
        self.width = width
        self.ascent = ascent
        self.descent = descent
        self.rows = rows  # list of lists of 0/1, rsb - lsb wide, ascent + descent high


class Pcf_Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:2] == b"\x1f\x8b":
            data = gzip.decompress(data)
        if data[:4] != b"\x01fcp":
            raise ValueError(f"{path}: not a PCF font")
        (count,) = struct.unpack_from("<i", data, 4)
        self.tables = {}
        for i in range(count):
            kind, fmt, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
            self.tables[kind] = (fmt, size, offset)
        self.data = data
        self._read_accelerators()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, kind):
        fmt, _size, offset = self.tables[kind]
        (own_fmt,) = struct.unpack_from("<i", self.data, offset)
        endian = ">" if own_fmt & PCF_BYTE_MSB else "<"
        return own_fmt, endian, offset + 4

    def _read_accelerators(self):
        kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        _fmt, e, pos = self._table(kind)
        self.ascent, self.descent = struct.unpack_from(e + "ii", self.data, pos + 8)

    def _read_metrics(self):
        fmt, e, pos = self._table(PCF_METRICS)
        self.metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            (n,) = struct.unpack_from(e + "h", self.data, pos)
            pos += 2
            for i in range(n):
                vals = [b - 0x80 for b in self.data[pos + 5 * i: pos + 5 * i + 5]]
                self.metrics.append(tuple(vals))
        else:
            (n,) = struct.unpack_from(e + "i", self.data, pos)
            pos += 4
            for i in range(n):
                vals = struct.unpack_from(e + "hhhhhH", self.data, pos + 12 * i)
                self.metrics.append(tuple(vals[:5]))

    def _read_bitmaps(self):
        fmt, e, pos = self._table(PCF_BITMAPS)
        (n,) = struct.unpack_from(e + "i", self.data, pos)
        pos += 4
        self.offsets = struct.unpack_from(e + f"{n}i", self.data, pos)
        pos += 4 * n
        sizes = struct.unpack_from(e + "4i", self.data, pos)
        pos += 16
        self.pad = 1 << (fmt & 3)
        self.unit = 1 << ((fmt >> 4) & 3)
        raw = bytearray(self.data[pos: pos + sizes[fmt & 3]])
        if not fmt & PCF_BIT_MSB:
            raw = bytearray(int(f"{b:08b}"[::-1], 2) for b in raw)
        if bool(fmt & PCF_BYTE_MSB) != bool(fmt & PCF_BIT_MSB) and self.unit > 1:
            for i in range(0, len(raw), self.unit):
                raw[i: i + self.unit] = raw[i: i + self.unit][::-1]
        self.bitmaps = bytes(raw)

    def _read_encodings(self):
        _fmt, e, pos = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, default = struct.unpack_from(e + "5h", self.data, pos)
        pos += 10
        count = (max2 - min2 + 1) * (max1 - min1 + 1)
        self.index = struct.unpack_from(e + f"{count}H", self.data, pos)
        self.min2, self.max2, self.min1, self.max1 = min2, max2, min1, max1
        self.default_char = default

    def glyph_index(self, code):
        b1, b2 = code >> 8, code & 0xFF
        if not (self.min1 <= b1 <= self.max1 and self.min2 <= b2 <= self.max2):
            return None
        i = self.index[(b1 - self.min1) * (self.max2 - self.min2 + 1) + (b2 - self.min2)]
        return None if i == 0xFFFF else i

    def glyph(self, code):
        i = self.glyph_index(code)
        if i is None:
            return None
        lsb, rsb, width, ascent, descent = self.metrics[i]
        w, h = rsb - lsb, ascent + descent
        stride = ((w + 7) // 8 + self.pad - 1) // self.pad * self.pad
        base = self.offsets[i]
        rows = []
        for y in range(h):
            row = self.bitmaps[base + y * stride: base + (y + 1) * stride]
            rows.append([(row[x // 8] >> (7 - x % 8)) & 1 for x in range(w)])
        return Glyph(lsb, rsb, width, ascent, descent, rows)

    def cell(self, code):
        """The glyph as rows of 0/1 over the whole cell (font ascent + descent high)."""
        g = self.glyph(code)
        if g is None:
            return None
        height = self.ascent + self.descent
        width = g.width
        cell = [[0] * width for _ in range(height)]
        for r, row in enumerate(g.rows):
            y = self.ascent - g.ascent + r
            for c, bit in enumerate(row):
                x = g.lsb + c
                if bit and 0 <= y < height and 0 <= x < width:
                    cell[y][x] = 1
        return cell
