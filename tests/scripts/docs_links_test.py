#!/usr/bin/env python3
"""The documentation's links: every page under docs/ is linked from the README, every relative link of the README and the pages names a file (and a heading) that exists, and the README stays a short read."""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
README_LIMIT = 15 * 1024
LINK = re.compile(r'\]\(([^)\s]+)\)')


def anchor(heading):
    text = heading.strip().lower()
    text = re.sub(r'[^\w\- ]', '', text)
    return text.replace(' ', '-')


def anchors(path):
    with open(path, encoding='utf-8') as f:
        return {anchor(m.group(1)) for m in re.finditer(r'(?m)^#+ (.*)$', f.read())}


def links(path):
    with open(path, encoding='utf-8') as f:
        return [m.group(1) for m in LINK.finditer(f.read())]


def main():
    faults = []
    readme = os.path.join(ROOT, 'README.md')
    docs = os.path.join(ROOT, 'docs')
    pages = sorted(p for p in os.listdir(docs) if p.endswith('.md'))
    size = os.path.getsize(readme)
    if size >= README_LIMIT:
        faults.append(f'README.md is {size} bytes, not under {README_LIMIT}')
    linked = {os.path.normpath(os.path.join(ROOT, l.split('#')[0])) for l in links(readme)}
    for page in pages:
        if os.path.join(docs, page) not in linked:
            faults.append(f'docs/{page} is not linked from README.md')
    for source in [readme] + [os.path.join(docs, p) for p in pages]:
        for target in links(source):
            if re.match(r'[a-z]+:', target):
                continue
            name, _, part = target.partition('#')
            path = os.path.normpath(os.path.join(os.path.dirname(source), name)) if name else source
            where = os.path.relpath(source, ROOT)
            if not os.path.exists(path):
                faults.append(f'{where}: link to {target}: no such file')
            elif part and path.endswith('.md') and part not in anchors(path):
                faults.append(f'{where}: link to {target}: no such heading')
    for fault in faults:
        print(fault)
    print(f'README.md {size} bytes, {len(pages)} pages under docs/')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
