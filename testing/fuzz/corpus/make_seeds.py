#!/usr/bin/env python3
"""Writes the generated part of the seed corpus: bitmaps of every form the host
decodes and the hostile ones it must refuse, modules with damaged resources,
and texts for each parser. Run from anywhere; it writes beside itself. The built
modules it copies and damages come from dist/gauges (build first)."""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))


def write(target, name, data):
    os.makedirs(os.path.join(HERE, target), exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(HERE, target, name), "wb") as f:
        f.write(data)


def info_header(width, height, bits, compression=0, colours=0, image_size=0, size=40):
    return struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression,
                       image_size, 2835, 2835, colours, 0)


def palette(n):
    return b"".join(struct.pack("<BBBB", i * 7 % 256, i * 13 % 256, i * 29 % 256, 0)
                    for i in range(n))


def row_bytes(width, bits):
    return ((width * bits + 31) // 32) * 4


def dib(width, height, bits, fill=0x5A):
    colours = 1 << bits if bits <= 8 else 0
    rows = abs(height)
    return (info_header(width, height, bits, colours=colours) + palette(colours) +
            bytes([fill]) * (row_bytes(width, bits) * rows))


def bitmaps():
    for bits in (1, 4, 8, 16, 24, 32):
        write("dib", f"plain-{bits}bit", dib(5, 3, bits))
    write("dib", "top-down-24bit", dib(4, -3, 24))
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    write("dib", "bitfields-565",
          info_header(3, 2, 16, compression=3) + masks + b"\x1f\xf8" * 8)
    write("dib", "bitfields-zero-masks",
          info_header(3, 2, 16, compression=3) + b"\0" * 12 + b"\xff" * 16)
    # RLE8: a run, a literal, end of line, a delta, end of bitmap.
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 1, 1, 2, 5, 0, 1])
    write("dib", "rle8", info_header(8, 4, 8, compression=1, colours=8) + palette(8) + rle8)
    rle4 = bytes([4, 0x12, 0, 4, 0x34, 0x56, 0, 0, 3, 0x77, 0, 1])
    write("dib", "rle4", info_header(8, 2, 4, compression=2, colours=16) + palette(16) + rle4)
    # Runs and deltas that reach past the row and the picture.
    write("dib", "rle8-run-past-row",
          info_header(4, 2, 8, compression=1, colours=2) + palette(2) + bytes([255, 1, 0, 1]))
    write("dib", "rle8-delta-past-end",
          info_header(4, 2, 8, compression=1, colours=2) + palette(2) +
          bytes([0, 2, 200, 200, 2, 1, 0, 1]))
    write("dib", "rle8-literal-past-data",
          info_header(4, 2, 8, compression=1, colours=2) + palette(2) + bytes([0, 250, 1]))
    core = struct.pack("<IHHHH", 12, 2, 2, 1, 8) + b"\1\2\3" * 256 + b"\0" * 8
    write("dib", "core-header-8bit", core)
    # Headers that claim far more than the bytes hold, or than memory allows.
    write("dib", "claims-13000-square", info_header(13000, 13000, 24) + b"\0" * 64)
    write("dib", "claims-8192-square", info_header(8192, 8192, 8, colours=2) + palette(2) + b"\0" * 64)
    write("dib", "claims-65536-wide", info_header(65536, 1, 32) + b"\0" * 64)
    write("dib", "claims-most-negative-height", info_header(1, -2**31, 24) + b"\0" * 16)
    write("dib", "zero-width", info_header(0, 5, 24))
    write("dib", "palette-count-huge", info_header(2, 2, 8, colours=0xFFFFFFFF) + palette(4))
    write("dib", "header-size-huge", struct.pack("<I", 0xFFFFFFF0) + dib(2, 2, 24)[4:])
    write("dib", "odd-bit-depth", info_header(2, 2, 7) + b"\0" * 32)
    write("dib", "truncated-pixels", dib(16, 16, 24)[:60])
    write("dib", "empty", b"")
    write("dib", "file-header-first",
          b"BM" + struct.pack("<IHHI", 14 + 40 + 12, 0, 0, 54) + dib(2, 1, 24))


def pe_offsets(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    resource_rva, resource_size = struct.unpack_from("<II", data, optional + 96 + 2 * 8)
    table = optional + optional_size
    for i in range(sections):
        name, vsize, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if rva <= resource_rva < rva + max(vsize, raw_size):
            return pe, table, sections, raw + (resource_rva - rva), resource_size
    return pe, table, sections, None, resource_size


def first_data_entry(data, directory):
    """The file offset of the first resource data entry, following first entries."""
    at = directory
    for _ in range(3):
        named, ids = struct.unpack_from("<HH", data, at + 12)
        if named + ids == 0:
            return None
        offset = struct.unpack_from("<I", data, at + 16 + 4)[0]
        if offset & 0x80000000:
            at = directory + (offset & 0x7FFFFFFF)
        else:
            return directory + offset
    return None


def modules():
    for name in ("throttlearm", "climb"):
        path = os.path.join(ROOT, "dist", "gauges", name + ".gau")
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build first")
        data = bytearray(open(path, "rb").read())
        # The modules as built are seeds too, taken from dist/gauges where the
        # replay and make fuzz run: a checked-in copy would only go stale.
        if name != "throttlearm":
            continue
        pe, table, sections, directory, _ = pe_offsets(data)
        variants = {}
        if directory is not None:
            entry = first_data_entry(data, directory)
            if entry is not None:
                for label, field, value in (("size-huge", 4, 0xFFFFFFFF),
                                            ("address-past-image", 0, 0x7FFFFFF0),
                                            ("address-wraps", 0, 0xFFFFFF00)):
                    d = bytearray(data)
                    struct.pack_into("<I", d, entry + field, value)
                    variants["resource-" + label] = d
            for byte in (12, 14, 16, 20):  # counts and first entry of the root
                d = bytearray(data)
                d[directory + byte] ^= 0x80
                variants[f"resource-directory-flip-{byte}"] = d
            d = bytearray(data)
            struct.pack_into("<I", d, directory + 20, 0x80000000 | 0)  # a directory naming itself
            variants["resource-directory-loop"] = d
        d = bytearray(data)
        struct.pack_into("<H", d, pe + 6, 0xFFFF)
        variants["section-count-huge"] = d
        d = bytearray(data)
        struct.pack_into("<I", d, table + 8, 0xFFFFFFFF)  # first section's size
        variants["section-size-huge"] = d
        d = bytearray(data)
        struct.pack_into("<I", d, 0x3C, 0xFFFFFFF0)
        variants["pe-offset-past-end"] = d
        variants["truncated-headers"] = data[:pe + 30]
        d = bytearray(data)  # every section mapped with no access at all
        for i in range(sections):
            flags = table + 40 * i + 36
            struct.pack_into("<I", d, flags, struct.unpack_from("<I", d, flags)[0] & ~0xE0000000)
        variants["sections-no-access"] = d
        for label, d in variants.items():
            for target in ("pe_file", "image_layout"):
                write(target, f"{name}-{label}", bytes(d))


def texts():
    for source, target, name in (
            ("host/data/simulator-model.txt", "model", "shipped-model.txt"),
            ("examples/panel.cfg", "panel_config", "panel.cfg"),
            ("examples/climb.cfg", "panel_config", "climb.cfg"),
            ("examples/aircraft.cfg", "panel_config", "aircraft.cfg"),
            ("examples/hdg-click.script", "script", "hdg-click.script"),
            ("examples/aircraft.script", "script", "aircraft.script"),
            ("examples/climb-trace.csv", "trace", "climb-trace.csv")):
        write(target, name, open(os.path.join(ROOT, source), "rb").read())
    model = {
        "unknown-action": "event 0x10106 flip 106\n",
        "octal-looking": "variable 010 1\nevent 010 add 010 -0x10\n",
        "numbers-at-the-edges": "variable 4294967295 1e308\nvariable 4294967296 -1e400\n"
                                "event 0xFFFFFFFF set 1 nan\nevent 1 add 2 inf\n",
        "missing-fields": "variable\nevent 1\nevent 1 toggle\nevent 1 add 2\n# only\n",
        "long-line": "variable 1 " + "9" * 5000 + "\n",
        "no-final-newline": "variable 5 2.5",
    }
    for name, text in model.items():
        write("model", name, text)
    panels = {
        "size-at-the-limits": "[Window Titles]\nwindow00=Main\n[Window00]\nsize_mm=16384,16384\n"
                              "gauge00=climb!ZEL CLIMB,0,0,16384,16384\n",
        "device-names": "[Window Titles]\nwindow00=Main\n[Window00]\nsize_mm=100,100\n"
                        "gauge00=aux!x,0,0\ngauge01=nul!y,1,1\ngauge02=com1!z,2,2\ngauge03=con!w,0,0\n",
        "numbers-at-the-edges": "[Window Titles]\nwindow00=Main\n[Window00]\nsize_mm=2147483648,-1\n"
                                "gauge00=climb!ZEL CLIMB,-2147483649,0x7FFFFFFF,1e9\n",
        "octal-looking": "[Window Titles]\nwindow00=Main\n[Window00]\nsize_mm=010,010\n"
                         "gauge00=climb!ZEL CLIMB,010,08,09\n",
        "sections-out-of-order": "[Window00]\ngauge00=climb!ZEL CLIMB,0,0\n[Window Titles]\n"
                                 "window00=Main\nwindow00=Again\n[Window99]\n",
    }
    for name, text in panels.items():
        write("panel_config", name, text)
    scripts = {
        "octal-set": "panel p.cfg\nset 010 = 1\nset 0x10 = 010\ncycles 1\n",
        "device-names": "panel nul.cfg\nsnapshot \"aux.png\"\nsnapshot \"lpt1.png\" window 1\n",
        "picture-expectation": "gauge climb!ZEL CLIMB at 0,0 size 10,10\ncycles 0\n"
                               "expect picture climb#1 = 1\nexpect needle climb#2 = nan within inf\n",
        "numbers-at-the-edges": "gauge climb!ZEL CLIMB at -2147483649,0 size 0,0\ncycles 4294967296\n"
                                "set 4294967295 = 1e400\nclick 2147483647,-1 in \"ZEL CLIMB\"\n",
        "unterminated-quote": "expect text talvik#6 = \" AP\nsnapshot \"o.png\n",
    }
    for name, text in scripts.items():
        write("script", name, text)
    rows = "".join(f"{i / 10:.1f},{i * 7 % 300},{i % 2}\n" for i in range(300))
    traces = {
        "long": "time,65,364\n" + rows,
        "special-numbers": "time,65\n0,nan\n1,inf\n2,-inf\n3,1e400\n4,0x10\n5,-0\n",
        "columns-at-the-edges": "time,0,4294967295,4294967296,010\n0,1,2,3,4\n",
        "ragged-rows": "time,65,364\n0,1\n1,2,3,4\n,\n\n2,,\n",
        "time-going-back": "time,65\n5,1\n4,2\n4,3\n-1,4\n",
        "header-only": "time,65",
    }
    for name, text in traces.items():
        write("trace", name, text)


bitmaps()
modules()
texts()
