#!/usr/bin/env python3
"""Writes the benchmark source trees, byte for byte the same on every run.

  A: 100,000 files of 1 KiB in 1,000 folders three levels deep
  B: 2,000 files of 256 KiB
  C: 20 files of 64 MiB
  D: 1,000,000 empty files in 10,000 folders two levels deep (for memory)
  E: 100,000 empty files in one folder (for the memory one folder takes)

Names mix extensions (upper case, "tar.gz", none) and Chinese names, stored as
UTF-8 on disk. A tree is written under a temporary name and renamed when it is
complete, with a stamp beside it; a tree whose stamp matches is left as it is.

Usage: make_tree.py OUT_DIR [TREE...]     (trees default to A B C D E)
"""

import json
import os
import random
import shutil
import sys

VERSION = 2
TREES = {
    "A": {"files": 100_000, "size": 1024, "fanout": [10, 10, 10]},
    "B": {"files": 2_000, "size": 256 * 1024, "fanout": [4, 5]},
    "C": {"files": 20, "size": 64 * 1024 * 1024, "fanout": [2]},
    "D": {"files": 1_000_000, "size": 0, "fanout": [100, 100]},
    "E": {"files": 100_000, "size": 0, "fanout": []},
}
EXTENSIONS = ["txt", "TXT", "htm", "html", "JPG", "jpg", "tar.gz", "", "c", "Md", "pdf", "DOC"]
FILE_STEMS = ["file", "Report ", "报告", "photo_", "页面", "数据 2024-"]
FOLDER_STEMS = ["dir", "目录", "Folder "]
BLOCK_SIZE = 1 << 20


def folder_paths(root, fanout):
    """The leaf folders, level by level: root/dir0/目录1/..."""
    paths = [root]
    for width in fanout:
        paths = [os.path.join(p, f"{FOLDER_STEMS[j % len(FOLDER_STEMS)]}{j}")
                 for p in paths for j in range(width)]
    return paths


def file_name(index, rng):
    stem = rng.choice(FILE_STEMS)
    extension = rng.choice(EXTENSIONS)
    return f"{stem}{index:06d}" + (f".{extension}" if extension else "")


def file_bytes(index, size, block, extension):
    """Content of a small file: a slice of the random block, a page header for web pages."""
    offset = (index * 7919) % (len(block) - size + 1)
    data = bytearray(block[offset:offset + size])
    if extension in ("htm", "html"):
        header = f"<html><head><title>Page {index}</title></head>\n".encode()
        data[:len(header)] = header[:size]
    return bytes(data)


def write_large(path, index, size, block):
    with open(path, "wb") as out:
        start = (index * 7919) % len(block)
        rotated = block[start:] + block[:start]
        for done in range(0, size, len(rotated)):
            out.write(rotated[:min(len(rotated), size - done)])


def write_tree(root, spec, block):
    leaves = folder_paths(root, spec["fanout"])
    for leaf in leaves:
        os.makedirs(leaf)
    size = spec["size"]
    rng = random.Random(len(leaves) * spec["files"])
    for index in range(spec["files"]):
        name = file_name(index, rng)
        path = os.path.join(leaves[index % len(leaves)], name)
        if size <= BLOCK_SIZE:
            with open(path, "wb") as out:
                out.write(file_bytes(index, size, block, name.partition(".")[2].lower()))
        else:
            write_large(path, index, size, block)


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    names = argv[2:] or list(TREES)
    unknown = [n for n in names if n not in TREES]
    if unknown:
        print(f"unknown tree: {' '.join(unknown)}", file=sys.stderr)
        return 2
    block = random.Random(20240601).randbytes(BLOCK_SIZE)
    os.makedirs(out, exist_ok=True)
    for name in names:
        spec = TREES[name]
        root = os.path.join(out, name)
        stamp_path = root + ".stamp"
        stamp = json.dumps({"version": VERSION, **spec}, sort_keys=True)
        if os.path.isdir(root) and os.path.exists(stamp_path):
            with open(stamp_path, encoding="utf-8") as f:
                if f.read() == stamp:
                    print(f"tree {name}: cached at {root}", file=sys.stderr)
                    continue
        print(f"tree {name}: writing {spec['files']} files of {spec['size']} bytes",
              file=sys.stderr)
        partial = root + ".partial"
        for old in (partial, root):
            shutil.rmtree(old, ignore_errors=True)
        write_tree(partial, spec, block)
        os.rename(partial, root)
        with open(stamp_path, "w", encoding="utf-8") as f:
            f.write(stamp)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
