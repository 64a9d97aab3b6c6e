#!/usr/bin/env python3
"""Writes the inputs of bench/filter_scaling.sh, the same bytes on every run.

Usage: gen_filter_cases.py FOLDER [WORDS]

FOLDER/lead_run.txt   one line of 2 MiB of the GBK character 啊 (B0 A1) and
                      CR LF: every A1 B0 in it (the GBK bytes of “) stands on
                      a trail byte, so a filter for “ turns down a million
                      candidates and passes nothing.
FOLDER/quote.list    the two bytes of “, for quillet -f and grep -F -f.
FOLDER/words.txt      WORDS (default 10000) distinct filter words, one a line,
                      for grep -F -f.
FOLDER/words.list     the same words joined by ";;", for quillet -f.

Each word is a word or a number of the benchmark corpus (bench/gen_corpus.cpp)
followed by one GB2312 character. A word begins with an ASCII byte, and in
the corpus every trail byte is 0xA1 or more, so a word never begins on a trail
byte there: grep -F, which knows no characters, writes the same lines as
quillet.
"""
import os
import random
import sys

CORPUS_WORDS = [
    "the", "table", "about", "label", "data", "file", "line", "value",
    "cabin", "fabric", "probe", "status", "update", "server", "client", "request",
    "ok", "time", "user", "abc", "flag", "number", "stable", "lab",
    "record", "index", "alpha", "beta", "cache", "kernel", "disk", "batch",
]


def gb2312_character(rng):
    return bytes([0xB0 + rng.randrange(72), 0xA1 + rng.randrange(94)])


def filter_words(count):
    rng = random.Random(1)
    words = set()
    while len(words) < count:
        if rng.randrange(2) == 0:
            head = rng.choice(CORPUS_WORDS).encode()
        else:
            head = str(rng.randrange(1000, 100000)).encode()
        words.add(head + gb2312_character(rng))
    ordered = sorted(words)
    rng.shuffle(ordered)
    return ordered


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "lead_run.txt"), "wb") as out:
        out.write(b"\xB0\xA1" * (1 << 20) + b"\r\n")
    with open(os.path.join(folder, "quote.list"), "wb") as out:
        out.write(b"\xA1\xB0")
    words = filter_words(count)
    with open(os.path.join(folder, "words.txt"), "wb") as out:
        out.write(b"\n".join(words) + b"\n")
    with open(os.path.join(folder, "words.list"), "wb") as out:
        out.write(b";;".join(words))


if __name__ == "__main__":
    main()
