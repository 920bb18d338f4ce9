#!/usr/bin/env python3
"""Writes benchmark inputs into the folder given as the first argument.

  make_corpus.py FOLDER [SCALE [NAME ...]]

Sizes are multiplied by SCALE (default 1); with names, only those files are
written. Fixed seeds, so every run measures the same bytes:
  log.txt      about 20 MB of log-like lines, 20 to 140 characters, with some
               tabs, parentheses and backslashes
  utf8log.txt  about 20 MB (bytes) of the same lines in UTF-8, with about a
               third of the words Cyrillic or Greek and a few per cent CJK
  halfcyr.txt  about 20 MB (bytes) of the same lines in UTF-8, half of the
               words Cyrillic or Greek
  bidi.txt     about 10 MB (bytes) of log lines of Arabic, Hebrew, Devanagari
               and Latin words, a third of them right to left from their
               first word, with numbers and some combining marks
  longline.txt one line of 5 MB of words
  tagged.txt   about 20 MB of lines with two or three style tags each
  source.c     about 2 MB of C source with comments
  bigline.txt  one line of 50 MB of words (only when named)
  formfeeds.txt one line of 300,000 form feeds ending in a mark, so that every
               page's piece of the line is looked at for directives (only
               when named)
  bidiline.txt one line of 10 MB of the words of bidi.txt (only when named)
  marksline.txt one line of a letter and 2.5 million combining marks (5 MB;
               only when named)
"""
import os
import random
import sys

MB = 1 << 20


def words(rng, n):
    vocab = ["alpha", "beta", "gamma", "delta", "request", "done", "error", "user", "id", "value",
             "path", "C:\\tmp\\x", "f(x)", "(ok)", "len", "0x1F", "retry", "cache", "miss", "hit"]
    return " ".join(rng.choice(vocab) for _ in range(n))


# Words beyond ASCII: two-byte Cyrillic and Greek, and three-byte CJK and Hangul.
CYRILLIC_GREEK = ["Привет", "ошибка", "соединение", "запрос", "пользователь", "готово", "повтор", "кэш",
                  "Ελληνικά", "σφάλμα", "σύνδεση", "αίτημα", "χρήστης", "τιμή", "διαδρομή", "επανάληψη"]
CJK = ["日本語", "接続", "错误", "한국어", "要求", "完了", "用户", "캐시"]


def utf8_words(rng, n):
    def one():
        r = rng.random()
        if r < 0.33:
            return rng.choice(CYRILLIC_GREEK)
        if r < 0.37:
            return rng.choice(CJK)
        return words(rng, 1)
    return " ".join(one() for _ in range(n))


def half_cyrillic_greek_words(rng, n):
    return " ".join(rng.choice(CYRILLIC_GREEK) if rng.random() < 0.5 else words(rng, 1) for _ in range(n))


# Words that need shaping or reordering: Arabic and Hebrew (right to left),
# Devanagari (reordered vowel signs, conjuncts), and Latin with combining marks.
ARABIC = ["مرحبا", "بالعالم", "خطأ", "الاتصال", "طلب", "المستخدم", "تم", "إعادة", "ذاكرة", "١٢٣"]
HEBREW = ["שלום", "עולם", "שגיאה", "חיבור", "בקשה", "משתמש", "הושלם", "ניסיון", "מטמון"]
DEVANAGARI = ["नमस्ते", "दुनिया", "त्रुटि", "कनेक्शन", "अनुरोध", "उपयोगकर्ता", "पूर्ण", "क्षत्रिय"]
MARKED = ["cafe\u0301", "q\u0301", "n\u0303o", "e\u0323\u0302"]


def bidi_words(rng, n):
    def one():
        r = rng.random()
        if r < 0.25:
            return rng.choice(ARABIC)
        if r < 0.45:
            return rng.choice(HEBREW)
        if r < 0.65:
            return rng.choice(DEVANAGARI)
        if r < 0.68:
            return rng.choice(MARKED)
        return words(rng, 1)
    return " ".join(one() for _ in range(n))


def bidi_line(rng, i):
    line = log_line(rng, i, bidi_words)
    # A third of the lines are right-to-left paragraphs: their first strong
    # character is Arabic or Hebrew.
    if i % 3 == 0:
        line = rng.choice(ARABIC[:-1] + HEBREW) + " " + line
    return line


def log_line(rng, i, body_words=words):
    head = "2026-12-15 04:%02d:%02d.%03d [%s] " % (i // 60 % 60, i % 60, i % 1000,
                                                  rng.choice(["INFO", "WARN", "DEBUG", "ERROR"]))
    body = body_words(rng, rng.randint(1, 20))
    if rng.random() < 0.2:
        body = "\t" + body
    line = (head + body)[: rng.randint(20, 140)]
    return line


def write_until(path, size, make):
    # Counts bytes, so that a UTF-8 file is as large on disk as an ASCII one.
    with open(path, "w", encoding="utf-8", newline="") as f:
        total, i = 0, 0
        while total < size:
            line = make(i) + "\n"
            f.write(line)
            total += len(line.encode("utf-8"))
            i += 1


def main():
    out = sys.argv[1]
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    names = sys.argv[3:] or ["log.txt", "utf8log.txt", "halfcyr.txt", "tagged.txt", "source.c", "longline.txt",
                             "bidi.txt"]
    os.makedirs(out, exist_ok=True)
    tags = ["<B>%s</B>", "<I>%s</I>", "<FONT COLOR=RED>%s</FONT>", "<FONT POINTSIZE=+2>%s</FONT>", "<S.Yes> %s"]

    def one_line(rng, size):
        def write(path):
            with open(path, "w", encoding="utf-8", newline="") as f:
                text = words(rng, size // 6)
                f.write(text[:size])
        return write

    for name in names:
        # One generator per file, so that a file does not depend on which others are made.
        rng = random.Random("20261215/" + name)
        path = os.path.join(out, name)
        if name == "log.txt":
            write_until(path, int(20 * MB * scale), lambda i: log_line(rng, i))
        elif name == "utf8log.txt":
            write_until(path, int(20 * MB * scale), lambda i: log_line(rng, i, utf8_words))
        elif name == "halfcyr.txt":
            write_until(path, int(20 * MB * scale), lambda i: log_line(rng, i, half_cyrillic_greek_words))
        elif name == "tagged.txt":
            def tagged(i):
                parts = [rng.choice(tags) % words(rng, rng.randint(1, 4)) for _ in range(rng.randint(2, 3))]
                return " ".join(parts)[:160]
            write_until(path, int(20 * MB * scale), tagged)
        elif name == "source.c":
            def c_line(i):
                k = i % 7
                if k == 0:
                    return "/*B*/int f%d(int x)/*/B*/ { // compute" % i
                if k == 1:
                    return "  return g(x) * %d; /* note (%d) */" % (i, i)
                if k == 2:
                    return "  // OUTLINE=Section %d" % i if i % 700 == 2 else "  if (x > 0) x--;"
                return "  " + words(rng, rng.randint(1, 8)) + ";"
            write_until(path, int(2 * MB * scale), c_line)
        elif name == "bidi.txt":
            write_until(path, int(10 * MB * scale), lambda i: bidi_line(rng, i))
        elif name == "bidiline.txt":
            with open(path, "w", encoding="utf-8", newline="") as f:
                total, i = 0, 0
                while total < int(10 * MB * scale):
                    piece = bidi_words(rng, 20) + " "
                    f.write(piece)
                    total += len(piece.encode("utf-8"))
                f.write("\n")
        elif name == "marksline.txt":
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write("q" + "\u0301" * int(2_500_000 * scale) + "\n")
        elif name == "longline.txt":
            one_line(rng, int(5 * MB * scale))(path)
        elif name == "bigline.txt":
            one_line(rng, int(50 * MB * scale))(path)
        elif name == "formfeeds.txt":
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write("\f" * int(300_000 * scale) + "<B>end</B>\n")
        else:
            sys.exit("make_corpus.py: unknown file " + name)


if __name__ == "__main__":
    main()
