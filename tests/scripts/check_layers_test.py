#!/usr/bin/env python3
"""The layer check: the tree as it is passes; includes planted against the table fail, naming file, include and rule."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
CHECK = os.path.join(ROOT, 'scripts', 'check_layers.py')


def run(root):
    r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return r.returncode, r.stdout


def copy_tree(dest):
    shutil.copy(os.path.join(ROOT, 'README.md'), dest)
    for top in ('core', 'debuginfo', 'iowindow'):
        src = os.path.join(ROOT, top)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(dest, top), ignore=shutil.ignore_patterns('*.o'))


# (file to plant into, include line, words the report must contain)
PLANTED = [
    ('core/runtime/parse.cpp', '#include "core/commands/execute_line.h"',
     ['core/runtime/parse.cpp', 'core/commands/execute_line.h', 'core/runtime', 'may not include core/commands']),
    ('debuginfo/store/string_pool.cpp', '#include "core/watch/watch_list.h"',
     ['debuginfo/store/string_pool.cpp', 'core/watch/watch_list.h', 'may not include core/watch']),
    ('core/console/console_output.cpp', '#include "batch/headless_driver.h"',
     ['core/console/console_output.cpp', 'batch/headless_driver.h', 'which no layer holds']),
]


def main():
    failures = []
    code, out = run(ROOT)
    if code != 0:
        failures.append('the tree itself fails the check:\n' + out)
    for path, include, words in PLANTED:
        with tempfile.TemporaryDirectory() as tmp:
            copy_tree(tmp)
            target = os.path.join(tmp, path)
            with open(target, encoding='utf-8') as f:
                text = f.read()
            with open(target, 'w', encoding='utf-8') as f:
                f.write(include + '\n' + text)
            code, out = run(tmp)
            if code != 1:
                failures.append(f'{include} in {path}: exit {code}, expected 1')
            for w in words:
                if w not in out:
                    failures.append(f'{include} in {path}: report lacks "{w}":\n{out}')
    with tempfile.TemporaryDirectory() as tmp:
        # A folder the table does not list is an error too.
        copy_tree(tmp)
        os.makedirs(os.path.join(tmp, 'core', 'stray'))
        with open(os.path.join(tmp, 'core', 'stray', 'x.cpp'), 'w') as f:
            f.write('int x;\n')
        code, out = run(tmp)
        if code != 1 or 'core/stray/x.cpp: folder is not in the layer table' not in out:
            failures.append('an unlisted folder passed:\n' + out)
    for f in failures:
        print('FAIL:', f)
    passed = 1 + len(PLANTED) + 1 - len(failures)
    print(f'{max(passed, 0)} passed, {len(failures)} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
