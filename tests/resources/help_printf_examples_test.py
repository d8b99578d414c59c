#!/usr/bin/env python3
"""The help's PRINTF and PF lines work as typed: every example in the help
tables is typed into kestram-headless and prints its format's text without
the quotes around it (nothing else, no error) on a line of its own, below
the echoed command (PRINTF prints exactly what it is given, so an example
starts its format with \n); every syntax line quotes the format the way the
command language does.

usage: help_printf_examples_test.py SOURCE_ROOT KESTRAM_HEADLESS
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT, HEADLESS = sys.argv[1], sys.argv[2]
HELP = os.path.join(ROOT, 'resources', 'help')
PRINTF = re.compile(r'^\s*(PRINTF|PF)\s', re.I)


def tables():
    """Every dict of every help table, whatever its list is called."""
    for name in sorted(os.listdir(HELP)):
        if not name.endswith('.py'):
            continue
        path = os.path.join(HELP, name)
        scope = {}
        with open(path, encoding='utf-8') as f:
            exec(compile(f.read(), path, 'exec'), scope)
        for value in scope.values():
            if isinstance(value, list):
                yield from (entry for entry in value if isinstance(entry, dict))


def printf_lines():
    syntax, examples = [], []
    for entry in tables():
        syntax += [s for s in entry.get('syntax', []) if PRINTF.match(s)]
        examples += [e[0] for e in entry.get('examples', []) if PRINTF.match(e[0])]
    return syntax, examples


def run(lines):
    """The session's output for the typed lines, in a scratch directory with
    the demo's emulator configuration."""
    work = tempfile.mkdtemp(prefix='help-printf-')
    try:
        shutil.copy(os.path.join(ROOT, 'examples', 'demo', 'kstdruvo.cfg'), work)
        r = subprocess.run([HEADLESS, '--time-limit=5'], cwd=work, input='\n'.join(lines) + '\n',
                           capture_output=True, text=True, timeout=60)
        return r.stdout
    finally:
        shutil.rmtree(work)


def printed(transcript, line):
    """What the typed line printed: the text behind its echo up to the next
    prompt."""
    at = transcript.index('>' + line) + 1 + len(line)
    end = transcript.find('\n>', at)
    return transcript[at:end if end >= 0 else len(transcript)]


def main():
    syntax, examples = printf_lines()
    failures = []
    if not examples:
        failures.append('the help has no PRINTF or PF example')
    for s in syntax:
        if '"' in s.split(',')[0]:
            failures.append(f'syntax {s!r}: the command language quotes a text with \', not "')
    transcript = run(examples)
    for example in examples:
        out = printed(transcript, example)
        fmt = re.match(r"^\s*\w+\s+'\\n([^']*)'", example)
        literal = re.split(r'&|\\', fmt.group(1))[0] if fmt else None
        if '"' in out or "'" in out or 'エラー' in out or literal is None or not out.startswith('\n' + literal):
            failures.append(f'example {example!r} printed {out!r}')
    for f in failures:
        print(f)
    print(f'{len(examples)} examples, {len(syntax)} syntax lines: ' + ('FAILED' if failures else 'ok'))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
