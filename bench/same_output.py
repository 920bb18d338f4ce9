#!/usr/bin/env python3
"""Converts the same inputs with two builds of the program and compares the
PDFs byte for byte: a change meant to leave the output alone (a faster path,
less memory) is checked against the build before it.

  bench/same_output.py OLD_PROGRAM NEW_PROGRAM [--count N] [--seed S]

The inputs are the one-line shapes of the linearity check at small sizes (form
feeds before directives, with text between, outlines, Pascal and C marks),
a few lines long enough to be written in parts, then N random lines mixing form feeds, directives, tags, comments, escapes
and text, each converted as .txt, .pas and .c, with and without /S, /WW,
/C8 /R4 and /OUTL. Prints the first differences and exits 1 on any.
"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402

OPTION_SETS = [[], ["/S"], ["/WW"], ["/S", "/WW"], ["/C8", "/R4"], ["/OUTL"], ["/S", "/C8", "/R4", "/OUTL"]]

# Pieces of the random lines: every kind of mark of the three syntaxes, the
# directives in each, and characters that open, close or escape marks.
PIECES = [
    b"\f", b"\f\f", b"\r", b"\t", b" ", b"  ", b"a", b"word", b"(", b")", b"*", b"/", b"{", b"}", b"<", b">",
    b"$", b"!", b"-", b"\\", b"<<", b"((", b"//", b"{{", b"<B>", b"</B>", b"<I>", b"{B}", b"{/B}",
    b"<PAGEBREAK>", b"<pagebreak>", b"<OUTLINE t>", b"<OUTLINE=\"a b\">", b"<OUTLINE>", b"<!c->", b"<!PAGEBREAK->",
    b"{PAGEBREAK}", b"{OUTLINE x}", b"(*PAGEBREAK*)", b"(*OUTLINE y*)", b"{$PAGEBREAK}", b"(*c*)",
    b"/*PAGEBREAK*/", b"/*OUTLINE z*/", b"/*c*/", b"//PAGEBREAK", b"// OUTLINE w", b"<PAGEBREAK", b"{OUTLINE",
    b"<FONT COLOR=RED>", b"<PAGE", b"BREAK>", b"OUTLINE", b"PAGEBREAK",
]


def random_line(rng):
    return b"".join(rng.choice(PIECES) for _ in range(rng.randint(1, 40)))


def convert(program, path, options, out):
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
    done = subprocess.run([program, path, out] + options, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120)
    pdf = open(out, "rb").read() if os.path.exists(out) else b""
    if os.path.exists(out):
        os.remove(out)
    return done.returncode, done.stdout, pdf


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    old, new = os.path.abspath(args[0]), os.path.abspath(args[1])
    count = int(args[args.index("--count") + 1]) if "--count" in args else 300
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    rng = random.Random(seed)
    inputs = [(name, shapes.make(name, ext, k), ext) for name, ext in shapes.SHAPES for k in (1, 2, 7, 40)]
    # Lines whose content line is long enough to be handed on in parts.
    inputs += [("long-tabs", b"\t" * 150000 + b"<B>a{B}" + b"\t" * 150000 + b"/*c*/<I>", ext) for ext in (".txt", ".c")]
    inputs += [("long-text", b"ab(c)\\ " * 300000 + b"<B>", ".txt"), ("long-tags", b"<B>" + b"x" * 2000000 + b"<I>" * 5, ".txt")]
    inputs += [("random%d" % n, random_line(rng) * rng.choice((1, 1, 3)), ext)
               for n in range(count) for ext in (".txt", ".pas", ".c")]
    compared = failed = 0
    with tempfile.TemporaryDirectory() as work:
        for name, text, ext in inputs:
            path = os.path.join(work, "in" + ext)
            with open(path, "wb") as f:
                f.write(text)
            for options in OPTION_SETS:
                a = convert(old, path, options, os.path.join(work, "old.pdf"))
                b = convert(new, path, options, os.path.join(work, "new.pdf"))
                compared += 1
                if a != b:
                    failed += 1
                    if failed <= 10:
                        print(f"differs: {name}{ext} {' '.join(options)}: {text[:120]!r}")
    print(f"{compared} conversions compared, {failed} differ")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
