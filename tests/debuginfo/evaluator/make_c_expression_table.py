#!/usr/bin/env python3
"""Writes c_expression_table.inc: C expressions over the integer globals of
tests/fixtures/expressions/numbers.c with the type and value that the host's
GCC computes for each (-fwrapv; numbers.c names no type whose width differs
from the V850's, and the host's 64-bit long that a large constant takes is
written as the V850's long long, of the same width and sign).

The table is committed; the test reads it and needs neither this script nor
a compiler. Usage: make_c_expression_table.py [OUT]  (default: beside it)
"""
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NUMBERS = os.path.join(HERE, '..', '..', 'fixtures', 'expressions', 'numbers.c')

# Chosen for the rules: the usual conversions of the conditional operator,
# shifts by an 8-byte count, constants wider than 32 bits with and without
# their suffixes, the promotions and the 8-byte operands.
CHOSEN = [
    # the conditional converts both branches to their common type
    '(i1 ? i2 : q0) < 0', '(i1 ? u2 : l0) + 1', '(i0 ? u2 : l0) + 1', 'i1 ? c0 : s1',
    'i1 ? i2 : u1', 'i0 ? i2 : u1', 'i1 ? sc1 : c0', '(i1 ? sc1 : q1) + 0', 'i1 ? l2 : u3',
    'i0 ? 1 : 2', 'i1 ? 5 : u1', 'i1 ? b1 : w1', '(i1 ? i2 : l1) * 2', 'l0 ? 1 : u2',
    '(u1 ? w1 : imin) >> 4', 'i1 ? (i0 ? q2 : i2) : s0', 'q0 ? i2 : c1', '(l1 ? i2 : u1) == u2',
    # shifts by an 8-byte count take the promoted left operand's type
    'c0 << l1', '(s1 << l1) >> 1', 'u2 << l1', 'i3 << l1', 'sc1 << l1', 'w1 >> l1', 'c1 << q1',
    'i2 << l1', '1 << l1', 'u3 >> q1', 'l3 << i3', 'q2 >> c1', 'l2 << 2',
    # constants: C's type where a value does not fit 32 bits, the suffixes (an
    # L that the host's 64-bit long would read otherwise only on a wider value)
    '0x123456789', 'bigsum == 0x123456789', '4294967296', '2147483648', '2147483647', '0x80000000',
    '0xFFFFFFFF', '0x100000000', '4294967295', '9223372036854775807', '0x7FFFFFFFFFFFFFFF',
    '0x8000000000000000', '0xFFFFFFFFFFFFFFFF', '10U', '10u', '5000000000U', '4294967296L',
    '1LL', '1ll', '1ULL', '1uLL', '1LLU', '017777777777', '037777777777',
    '040000000000', '-2147483648', '-9223372036854775807 - 1', '0x123456789 + i2',
    'u2 + 4294967296', '1 << 31', '1LL << 40', '1ULL << 63', 'l3 == 4886718345',
    # promotions and the usual arithmetic conversions around 8-byte integers
    'c0 + sc1', 'c0 * c0', '~c0', '-c0', 's1 + s1', 'w1 * w1', 'u2 + 1', 'i2 < u1', 'i2 < l1',
    'u2 < l0', 'u2 + l2', 'q0 - 1', 'q1 * i2', 'l2 * u1', 'imin - 1', '-imin', 'l3 + u3',
    'lmin - 1', 'q3 + q3', '(long long)i2 * u1', '(unsigned long long)i2', '(unsigned char)l3',
    '(short)s0 * s1', '(signed char)c0', 'b1 + b1', '!q3', 'q3 && i0', 'l0 || b1', '~l2',
    'u2 == -1', 'q2 == -1', 'i2 == u2', 'l2 < u2', 'q1 > -1', '(unsigned)i2 / 2u',
    'q2 / (q1 | 1)', 'q2 % 10', 'u3 % 7',
]

# Random expressions: every operator and cast over the globals and small
# constants. Left out are what C leaves undefined (a count as wide as its
# operand, a divisor of 0) and what the command language keeps its own rule
# for (a signed /, % or >>).
RANDOM_COUNT = 400
RANDOM_SEED = 8502
ATOMS = ['sc1', 'c0', 'c1', 's0', 's1', 'w1', 'b1', 'i0', 'i1', 'i2', 'i3', 'imin', 'imax', 'u0', 'u1',
         'u2', 'u3', 'l0', 'l1', 'l2', 'l3', 'lmin', 'q0', 'q1', 'q2', 'q3',
         '0', '1', '2', '7', '100', '255', '0xFF', '0x7FFFFFFF', '0x80000000', '4294967296']
CASTS = ['signed char', 'unsigned char', 'short', 'unsigned short', 'int', 'unsigned', 'long long',
         'unsigned long long']
BINARY = ['+', '-', '*', '&', '|', '^', '==', '!=', '<', '<=', '>', '>=', '&&', '||']


def random_expression(rng, depth):
    if depth == 0 or rng.random() < 0.25:
        return rng.choice(ATOMS)
    kind = rng.random()
    a = random_expression(rng, depth - 1)
    if kind < 0.45:
        return f'({a} {rng.choice(BINARY)} {random_expression(rng, depth - 1)})'
    if kind < 0.55:
        return f'({a} << {rng.randrange(32)})'
    if kind < 0.62:
        wide = rng.choice(['unsigned', 'unsigned long long'])
        return f'(({wide}){a} >> {rng.randrange(32)})'
    if kind < 0.68:
        wide = rng.choice(['unsigned', 'unsigned long long'])
        op = rng.choice(['/', '%'])
        return f'(({wide}){a} {op} (({wide}){random_expression(rng, depth - 1)} | 1))'
    if kind < 0.78:
        return f'({rng.choice(["-", "~", "!"])}{a})'
    if kind < 0.88:
        return f'(({rng.choice(CASTS)}){a})'
    return f'({a} ? {random_expression(rng, depth - 1)} : {random_expression(rng, depth - 1)})'


HOST_PROGRAM = r'''
#include <stdio.h>
#include "%(numbers)s"
#define TYPE_OF(x) _Generic((x), signed char: "signed char", unsigned char: "unsigned char", \
    short: "short", unsigned short: "unsigned short", int: "int", unsigned: "unsigned int", \
    long: "long long", unsigned long: "unsigned long long", long long: "long long", \
    unsigned long long: "unsigned long long", default: "?")
#define IS_SIGNED(x) _Generic((x), unsigned char: 0, unsigned short: 0, unsigned: 0, \
    unsigned long: 0, unsigned long long: 0, default: 1)
#define SHOW(x) do { if (IS_SIGNED(x)) printf("%%s\t%%lld\n", TYPE_OF(x), (long long)(x)); \
    else printf("%%s\t%%llu\n", TYPE_OF(x), (unsigned long long)(x)); } while (0)
int main(void)
{
%(lines)s
    return 0;
}
'''


def compiler_results(expressions):
    lines = '\n'.join(f'    SHOW({e});' for e in expressions)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, 'table.c')
        program = os.path.join(tmp, 'table')
        with open(source, 'w') as f:
            f.write(HOST_PROGRAM % {'numbers': os.path.abspath(NUMBERS), 'lines': lines})
        subprocess.run(['gcc', '-std=gnu11', '-fwrapv', '-O0', '-w', source, '-o', program], check=True)
        out = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    rows = [line.split('\t') for line in out.splitlines()]
    assert len(rows) == len(expressions) and all(r[0] != '?' for r in rows)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, 'c_expression_table.inc')
    rng = random.Random(RANDOM_SEED)
    randoms = []
    while len(randoms) < RANDOM_COUNT:
        e = random_expression(rng, 3)
        if e not in randoms and e not in CHOSEN and not e.isidentifier() and not e[0].isdigit():
            randoms.append(e)
    expressions = CHOSEN + randoms
    rows = compiler_results(expressions)
    with open(out, 'w') as f:
        f.write('// Generated by make_c_expression_table.py: each expression over the\n'
                '// globals of tests/fixtures/expressions/numbers.c with the type and\n'
                '// value that GCC computes for it (-fwrapv, the V850\'s widths).\n')
        for e, (type_name, value) in zip(expressions, rows):
            f.write(f'{{"{e}", "{type_name}", "{value}"}},\n')
    print(f'{out}: {len(expressions)} expressions')


if __name__ == '__main__':
    main()
