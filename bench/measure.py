#!/usr/bin/env python3
"""Measures build-bench/vellumet on the benchmark corpus (see make_corpus.py).

For every corpus file and option set: the median wall time (hyperfine), the
input throughput, the peak resident memory (GNU time), and the ratios to cp
of the same file and to texttopdf (cups-filters) and enscript | ps2pdf on the
same file. After the table, the MB/s of utf8log.txt (a third of its words
Cyrillic or Greek, some CJK) against that of log.txt, and the time of
halfcyr.txt (half of its words Cyrillic or Greek) against that of log.txt, of
the same size, all with no options; the MB/s of the log in Helvetica and
Times against Courier's; and bidi.txt (Arabic, Hebrew, Devanagari and Latin
lines, shaped and put in order) against paps | ps2pdf on the same file (with
--quick, on its first megabyte), with its MB/s.

  --quick   fewer runs, no enscript
  --linear  also the corpus at twice the size, a 50 MB line against a 100 MB
            one, a line of 300,000 form feeds against 600,000, a 10 MB line
            of bidi.txt's words against 20 MB and a line of 2.5 million
            combining marks on one letter against 5 million: time ratios
            (2.0 is linear) and peak memory; and the one-line shapes of
            shapes.py (form feeds before as many directives) at k and 2k
  --memory  peak memory on the log at ten times its size

Every run also converts the log from standard input through a pipe, against
the same file named, and prints the pipe's share of the file's MB/s.
  --real    also files of this machine, with and without /Z: the license
            texts of /usr/share/common-licenses and the C headers of
            /usr/include, each concatenated into one file; and zlib against
            libdeflate on the log's page contents (bench/flate_choice.cpp)
"""
import json
import os
import subprocess
import sys
import tempfile

import shapes

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build-bench", "vellumet")
TEXTTOPDF = "/usr/lib/cups/filter/texttopdf"

CASES = [
    ("log.txt", []),
    ("log.txt", ["/Z"]),
    ("log.txt", ["/WW"]),
    ("log.txt", ["/C2", "/R2", "/CB"]),
    ("log.txt", ["/FHelvetica"]),
    ("log.txt", ["/FHelvetica", "/WW"]),
    ("log.txt", ["/FTimes-Roman", "/WW"]),
    ("utf8log.txt", []),
    ("halfcyr.txt", []),
    ("longline.txt", ["/WW"]),
    ("longline.txt", []),
    ("tagged.txt", ["/S"]),
    ("tagged.txt", []),
    ("source.c", ["/S"]),
    ("bidi.txt", []),
    ("bidi.txt", ["/WW"]),
]

# One line of 50 MB (100 MB at scale 2) and one of 300,000 form feeds (600,000),
# for the linearity check.
BIG_CASES = [
    ("bigline.txt", ["/WW"]),
    ("bigline.txt", ["/S"]),
    ("formfeeds.txt", []),
    ("bidiline.txt", []),
    ("bidiline.txt", ["/WW"]),
    ("marksline.txt", []),
    ("marksline.txt", ["/WW"]),
]


# The shapes of shapes.py at SHAPE_K and twice that, with the option sets that
# take different paths through the line loop.
SHAPE_K = 100000
SHAPE_OPTIONS = [[], ["/S"], ["/WW"], ["/C8", "/R4", "/OUTL"]]


def shape_ratios(work, k=SHAPE_K, runs=3):
    rows = []
    for name, extension in shapes.SHAPES:
        path = os.path.join(work, "shape" + extension)
        for options in SHAPE_OPTIONS:
            times = []
            for n in (k, 2 * k):
                with open(path, "wb") as f:
                    f.write(shapes.make(name, extension, n))
                argv = [PROGRAM, path, os.path.join(work, "out.pdf")] + options
                times.append(median(" ".join(quote(a) for a in argv), runs, work))
            rows.append((name + extension, " ".join(options) or "(defaults)", times[0], times[1]))
    return rows


def print_shape_ratios(rows, k=SHAPE_K):
    print(f"one line of k form feeds (or text) and k directives, k = {k:,} and {2 * k:,} (2.0 is linear):")
    for name, opts, a, b in rows:
        flag = "  NOT LINEAR" if b / a > 2.5 else ""
        print(f"  {name:20} {opts:16} {a:7.3f}s {b:7.3f}s {b / a:5.2f}{flag}")


def corpus(scale, cases):
    folder = os.path.join(ROOT, "bench", "corpus", str(scale))
    missing = sorted({name for name, _ in cases if not os.path.exists(os.path.join(folder, name))})
    if missing:
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_corpus.py"), folder, str(scale)] + missing,
                       check=True)
    return folder


def median(command, runs, work):
    out = os.path.join(work, "hf.json")
    subprocess.run(["hyperfine", "-N", "--warmup", "1" if runs > 2 else "0", "--runs", str(runs),
                    "--export-json", out, "--", command], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with open(out) as f:
        return json.load(f)["results"][0]["median"]


def shell_median(command, runs, work):
    return median("bash -c " + quote(command), runs, work)


def quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def peak_rss_mb(argv, work):
    out = os.path.join(work, "rss")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + argv, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        return int(f.read().split()[-1]) / 1024


def measure(scale, quick, work, cases=CASES, peers_too=True):
    folder = corpus(scale, cases)
    rows, peers = [], {}
    runs = 3 if quick else 10
    for name, options in cases:
        path = os.path.join(folder, name)
        size = os.path.getsize(path)
        out_pdf = os.path.join(work, "out.pdf")
        argv = [PROGRAM, path, out_pdf] + options
        t = median(" ".join(quote(a) for a in argv), runs, work)
        rss = peak_rss_mb(argv, work)
        if name not in peers:
            cp = median("cp " + quote(path) + " " + quote(os.path.join(work, "copy")), runs, work)
            tt, en = None, None
            if peers_too:
                tt = shell_median(f"{TEXTTOPDF} 1 user title 1 '' {quote(path)} > {quote(os.path.join(work, 'tt.pdf'))}",
                                  1 if quick else 3, work)
            if peers_too and not quick:
                en = shell_median(f"enscript -q -o - {quote(path)} | ps2pdf - {quote(os.path.join(work, 'en.pdf'))}",
                                  1, work)
            peers[name] = (cp, tt, en)
        cp, tt, en = peers[name]
        rows.append((name, " ".join(options) or "(defaults)", t, size / 1048576 / t, rss, t / cp,
                     (t / tt) if tt else None, (t / en) if en else None, size))
    return rows


def standard_input(quick, work):
    path = os.path.join(corpus(1, [("log.txt", [])]), "log.txt")
    out_pdf = os.path.join(work, "out.pdf")
    runs = 3 if quick else 10
    # Both through the shell, so that starting it costs the same.
    by_name = shell_median(f"{quote(PROGRAM)} {quote(path)} {quote(out_pdf)}", runs, work)
    by_pipe = shell_median(f"cat {quote(path)} | {quote(PROGRAM)} - {quote(out_pdf)}", runs, work)
    print(f"log.txt through a pipe on standard input: {by_pipe:.4f}s, named: {by_name:.4f}s; "
          f"the pipe converts at {100 * by_name / by_pipe:.0f}% of the file's MB/s")


def concatenate(paths, out):
    with open(out, "wb") as o:
        for p in sorted(paths):
            try:
                with open(p, "rb") as f:
                    o.write(f.read())
            except OSError:
                pass
    return out


def real_files(quick, work):
    licenses = [os.path.join(d, f) for d, _, fs in os.walk("/usr/share/common-licenses") for f in fs]
    headers = [os.path.join(d, f) for d, _, fs in os.walk("/usr/include") for f in fs if f.endswith(".h")]
    files = [concatenate(licenses, os.path.join(work, "licenses.txt")),
             concatenate(headers, os.path.join(work, "headers.h"))]
    runs = 3 if quick else 10
    print(f"{'file':13} {'options':12} {'input MB':>9} {'PDF MB':>8} {'median':>9} {'x cp':>7}")
    for path in files:
        cp = median("cp " + quote(path) + " " + quote(os.path.join(work, "copy")), runs, work)
        for options in ([], ["/Z"]):
            out_pdf = os.path.join(work, "out.pdf")
            argv = [PROGRAM, path, out_pdf] + options
            t = median(" ".join(quote(a) for a in argv), runs, work)
            print(f"{os.path.basename(path):13} {' '.join(options) or '(defaults)':12} "
                  f"{os.path.getsize(path) / 1048576:9.2f} {os.path.getsize(out_pdf) / 1048576:8.2f} {t:8.4f}s "
                  f"{t / cp:7.2f}")


def flate_choice(work):
    log = os.path.join(corpus(1, [("log.txt", [])]), "log.txt")
    pdf = os.path.join(work, "log.pdf")
    subprocess.run([PROGRAM, log, pdf], check=True)
    tool = os.path.join(ROOT, "build-bench", "flate_choice")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "libdeflate", "zlib"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-O2", "-std=c++20", os.path.join(ROOT, "bench", "flate_choice.cpp"), "-o", tool] + flags,
                   check=True)
    subprocess.run([tool, pdf], check=True)


def print_table(rows, scale):
    print(f"corpus scale {scale}")
    print(f"{'file':13} {'options':12} {'median':>9} {'MB/s':>8} {'peak RSS':>9} {'x cp':>7} {'x texttopdf':>12} "
          f"{'x enscript':>11}")
    for name, opts, t, mbs, rss, rcp, rtt, ren, _ in rows:
        tt = f"{rtt:12.4f}" if rtt is not None else f"{'-':>12}"
        en = f"{ren:11.4f}" if ren is not None else f"{'-':>11}"
        print(f"{name:13} {opts:12} {t:8.4f}s {mbs:8.1f} {rss:7.1f}MB {rcp:7.2f} {tt} {en}")


def paps_ratio(rows, quick, work):
    # paps shapes through Pango: the peer that draws these scripts right.
    # It takes about a minute a megabyte, so it runs once (on the first
    # megabyte with --quick, against our time on that part).
    row = next((r for r in rows if r[0] == "bidi.txt" and r[1] == "(defaults)"), None)
    if row is None:
        return
    path = os.path.join(corpus(1, [("bidi.txt", [])]), "bidi.txt")
    ours = row[2]
    if quick:
        part = os.path.join(work, "bidi1m.txt")
        with open(path, "rb") as f, open(part, "wb") as o:
            data = f.read(1 << 20)
            o.write(data[: data.rfind(b"\n") + 1])
        path = part
        ours = median(" ".join(quote(a) for a in [PROGRAM, path, os.path.join(work, "out.pdf")]), 3, work)
    paps = shell_median(f"paps {quote(path)} 2>/dev/null | ps2pdf - {quote(os.path.join(work, 'paps.pdf'))}", 1, work)
    size = os.path.getsize(path) / 1048576
    print(f"bidi.txt{' (first MB)' if quick else ''}: {size / ours:.1f} MB/s (target at least 20), "
          f"paps | ps2pdf {paps:.1f}s against {ours:.3f}s: {paps / ours:.0f} times faster (target at least 100)")


def print_utf8_ratio(rows):
    # Text beyond ASCII should not cost much more per byte than ASCII does.
    mbs = {name: row_mbs for name, opts, _, row_mbs, *_ in rows if opts == "(defaults)"}
    if "utf8log.txt" in mbs and "log.txt" in mbs:
        u, a = mbs["utf8log.txt"], mbs["log.txt"]
        print(f"utf8log.txt: {u:.1f} MB/s, log.txt: {a:.1f} MB/s, ratio {u / a:.2f} (target at least 0.5)")
    times = {name: t for name, opts, t, *_ in rows if opts == "(defaults)"}
    if "halfcyr.txt" in times and "log.txt" in times:
        h, a = times["halfcyr.txt"], times["log.txt"]
        print(f"halfcyr.txt: {h:.3f} s, log.txt: {a:.3f} s, time ratio {h / a:.2f} (target at most 2.5)")


def print_font_ratio(rows):
    # A proportional font measures every character where Courier counts
    # columns: it should keep at least 80% of Courier's speed on the log.
    mbs = {opts: row_mbs for name, opts, _, row_mbs, *_ in rows if name == "log.txt"}
    for font, courier in (("/FHelvetica", "(defaults)"), ("/FHelvetica /WW", "/WW"), ("/FTimes-Roman /WW", "/WW")):
        if font in mbs and courier in mbs:
            print(f"log.txt {font}: {mbs[font]:.1f} MB/s, {courier} in Courier: {mbs[courier]:.1f} MB/s, "
                  f"ratio {mbs[font] / mbs[courier]:.2f} (target at least 0.8)")


def main():
    quick = "--quick" in sys.argv
    linear = "--linear" in sys.argv
    memory = "--memory" in sys.argv
    real = "--real" in sys.argv
    with tempfile.TemporaryDirectory() as work:
        base = measure(1, quick, work)
        print_table(base, 1)
        print_utf8_ratio(base)
        print_font_ratio(base)
        paps_ratio(base, quick, work)
        print()
        standard_input(quick, work)
        if linear:
            double = measure(2, True, work)
            print()
            print_table(double, 2)
            print_utf8_ratio(double)
            big = measure(1, True, work, BIG_CASES, peers_too=False)
            big_double = measure(2, True, work, BIG_CASES, peers_too=False)
            print()
            print_table(big + big_double, "1 and 2, one line of 50 and 100 MB")
            print()
            print("time ratio, twice the input (2.0 is linear):")
            for a, b in zip(base + big, double + big_double):
                print(f"  {a[0]:13} {a[1]:12} {b[2] / a[2]:5.2f}   peak RSS {a[4]:.1f} -> {b[4]:.1f} MB")
            print()
            print_shape_ratios(shape_ratios(work))
        if real:
            print()
            real_files(quick, work)
            print()
            flate_choice(work)
        if memory:
            print()
            print("peak RSS, the log at 1x and 10x:")
            for scale in (1, 10):
                path = os.path.join(corpus(scale, [("log.txt", [])]), "log.txt")
                for options in ([], ["/WW"], ["/S"]):
                    rss = peak_rss_mb([PROGRAM, path, os.path.join(work, "out.pdf")] + options, work)
                    size = os.path.getsize(path) / 1048576
                    print(f"  {size:7.0f} MB  {' '.join(options) or '(defaults)':12} {rss:6.1f} MB")


if __name__ == "__main__":
    main()
