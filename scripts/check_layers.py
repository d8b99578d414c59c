#!/usr/bin/env python3
"""Checks the includes of core/, debuginfo/ and iowindow/ against the README's layer table.

The table lists the folders from the ground up, one row per layer. A folder may
include its own files, the folders of its own row and those of every earlier
row (the lower layers); an include of a folder in a later row is an error.
Folders outside the table may not be included from a folder in it.
Usage: check_layers.py [ROOT]   (exit status 1 and one line per wrong include)
"""
import os
import re
import sys

ROW = re.compile(r'^\|\s*([^|]*?)\s*\|\s*((?:`[^`]+`[\s,]*)+)\|')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
CHECKED = ('core', 'debuginfo', 'iowindow')


def read_table(readme):
    """Rank of each folder, from the rows between the layer table's markers."""
    rank, inside, row = {}, False, 0
    with open(readme, encoding='utf-8') as f:
        for line in f:
            if '<!-- layers -->' in line:
                inside = True
                continue
            if '<!-- /layers -->' in line:
                break
            m = ROW.match(line) if inside else None
            if m:
                row += 1
                for folder in re.findall(r'`([^`]+)`', m.group(2)):
                    rank[folder.rstrip('/')] = (row, m.group(1))
    return rank


def folder_of(path, rank):
    """The longest table folder that holds path, or None."""
    best = None
    for folder in rank:
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    rank = read_table(os.path.join(root, 'README.md'))
    if not rank:
        print('check_layers: no layer table in README.md')
        return 1
    errors = 0
    for top in CHECKED:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                src = folder_of(os.path.dirname(rel), rank)
                if src is None:
                    print(f'{rel}: folder is not in the layer table')
                    errors += 1
                    continue
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or m.group(1).split('/')[0] not in CHECKED + ('frontend', 'tests', 'bench', 'batch'):
                            continue
                        target = folder_of(os.path.dirname(m.group(1)), rank)
                        if target is None:
                            print(f'{rel}:{number}: includes "{m.group(1)}", which no layer holds')
                            errors += 1
                        elif rank[target][0] > rank[src][0]:
                            print(f'{rel}:{number}: includes "{m.group(1)}": {src} ({rank[src][1]}) '
                                  f'may not include {target} ({rank[target][1]}), a higher layer')
                            errors += 1
    if errors:
        print(f'check_layers: {errors} include(s) against the layer table')
        return 1
    print('check_layers: every include follows the layer table')
    return 0


if __name__ == '__main__':
    sys.exit(main())
