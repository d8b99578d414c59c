#!/usr/bin/env python3
"""Writes the DWARF fuzz target's seed corpus from the test programs: for
each ELF file one input of four u32 lengths, the .debug_info, .debug_abbrev,
.debug_loc and .debug_str sections, then .debug_line.
Usage: make_dwarf_corpus.py OUTPUT_DIR ELF..."""
import os
import struct
import sys


def sections(path):
    d = open(path, "rb").read()
    shoff, = struct.unpack_from("<I", d, 32)
    shnum, shstrndx = struct.unpack_from("<HH", d, 48)
    def header(i):
        return struct.unpack_from("<IIIIII", d, shoff + 40 * i)
    names_off = header(shstrndx)[4]
    out = {}
    for i in range(shnum):
        name, _, _, _, off, size = header(i)
        end = d.index(b"\0", names_off + name)
        out[d[names_off + name:end].decode()] = d[off:off + size]
    return out


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for path in sys.argv[2:]:
        s = sections(path)
        parts = [s.get(n, b"") for n in (".debug_info", ".debug_abbrev", ".debug_loc", ".debug_str")]
        blob = struct.pack("<IIII", *(len(p) for p in parts)) + b"".join(parts) + s.get(".debug_line", b"")
        with open(os.path.join(outdir, os.path.basename(path) + ".seed"), "wb") as f:
            f.write(blob)


main()
