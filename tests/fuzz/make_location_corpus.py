#!/usr/bin/env python3
"""Writes the location and entry-value fuzz target's seed corpus from the
optimised test programs: every distinct location expression of their
.debug_loc lists and of their entries' DW_AT_location blocks becomes Level6's
x in the chain program, every call site's value or called address the
argument of Level5's call, the rest of the chain handing x on as GCC writes
it (see location_value_fuzz.cpp for the input's layout).
Usage: make_location_corpus.py OUTPUT_DIR ELF..."""
import hashlib
import os
import struct
import sys

LEVELS = 6
ENTRY_VALUE_R6 = bytes([0xF3, 0x01, 0x56])
STACK_VALUE = bytes([0x9F])
LIT21 = bytes([0x45])
AT_LOCATION = 0x02
CALL_VALUES = (0x2111, 0x2113, 0x7E, 0x83)  # GNU's and DWARF 5's value and target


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


def uleb(d, p):
    value, shift = 0, 0
    while True:
        b = d[p]
        p += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return value, p


def abbreviations(d, p):
    table = {}
    while True:
        code, p = uleb(d, p)
        if code == 0:
            return table
        tag, p = uleb(d, p)
        children = d[p]
        p += 1
        attrs = []
        while True:
            name, p = uleb(d, p)
            form, p = uleb(d, p)
            if name == 0 and form == 0:
                break
            attrs.append((name, form))
        table[code] = (children, attrs)


def skip_form(d, p, form, version, address_size):
    """The attribute's block (or None) and the position after it."""
    fixed = {0x01: address_size, 0x05: 2, 0x06: 4, 0x07: 8, 0x0B: 1, 0x0C: 1, 0x0E: 4, 0x11: 1,
             0x12: 2, 0x13: 4, 0x14: 8, 0x17: 4, 0x19: 0, 0x20: 8}
    if form in fixed:
        return None, p + fixed[form]
    if form == 0x10:
        return None, p + (address_size if version == 2 else 4)
    if form in (0x0D, 0x0F, 0x15):
        return None, uleb(d, p)[1]
    if form == 0x08:
        return None, d.index(b"\0", p) + 1
    if form == 0x16:
        real, p = uleb(d, p)
        return skip_form(d, p, real, version, address_size)
    if form == 0x0A:
        n, p = d[p], p + 1
    elif form == 0x03:
        n, p = struct.unpack_from("<H", d, p)[0], p + 2
    elif form == 0x04:
        n, p = struct.unpack_from("<I", d, p)[0], p + 4
    elif form in (0x09, 0x18):
        n, p = uleb(d, p)
    else:
        raise ValueError("form %#x" % form)
    return d[p:p + n], p + n


def info_expressions(info, abbrev):
    """The locations and the call sites' values in the entries."""
    locations, values = [], []
    p = 0
    while p + 11 <= len(info):
        length, version, abbrev_offset, address_size = struct.unpack_from("<IHIB", info, p)
        end = p + 4 + length
        if version < 2 or version > 4:
            p = end
            continue
        table = abbreviations(abbrev, abbrev_offset)
        q = p + 11
        while q < end:
            code, q = uleb(info, q)
            if code == 0:
                continue
            for name, form in table[code][1]:
                block, q = skip_form(info, q, form, version, address_size)
                if block is None:
                    continue
                if name == AT_LOCATION:
                    locations.append(block)
                elif name in CALL_VALUES:
                    values.append(block)
        p = end
    return locations, values


def loc_expressions(loc):
    out = []
    p = 0
    while p + 8 <= len(loc):
        begin, end = struct.unpack_from("<II", loc, p)
        p += 8
        if begin == 0 and end == 0 or begin == 0xFFFFFFFF:
            continue
        n, = struct.unpack_from("<H", loc, p)
        out.append(loc[p + 2:p + 2 + n])
        p += 2 + n
    return out


def seed(locations, arguments):
    blob = bytes([0])
    for e in list(locations) + list(arguments):
        blob += bytes([len(e)]) + e
    return blob


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    handed_locations = [ENTRY_VALUE_R6 + STACK_VALUE] * LEVELS
    handed_arguments = [LIT21] + [ENTRY_VALUE_R6] * (LEVELS - 1)
    seeds = {seed(handed_locations, handed_arguments)}
    nested = ENTRY_VALUE_R6 + (ENTRY_VALUE_R6 + bytes([0x1A])) * 46
    seeds.add(seed([nested + STACK_VALUE] * LEVELS, [LIT21] + [nested] * (LEVELS - 1)))
    locations, values = set(), set()
    for path in sys.argv[2:]:
        s = sections(path)
        found_locations, found_values = info_expressions(s.get(".debug_info", b""), s.get(".debug_abbrev", b""))
        locations.update(e for e in found_locations + loc_expressions(s.get(".debug_loc", b"")) if 0 < len(e) < 256)
        values.update(e for e in found_values if 0 < len(e) < 256)
    for e in sorted(locations):
        seeds.add(seed(handed_locations[:-1] + [e], handed_arguments))
    for e in sorted(values):
        seeds.add(seed(handed_locations, handed_arguments[:-1] + [e]))
    for blob in sorted(seeds):
        with open(os.path.join(outdir, hashlib.sha1(blob).hexdigest()[:16]), "wb") as f:
            f.write(blob)


main()
