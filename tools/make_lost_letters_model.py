#!/usr/bin/env python3
"""Writes engine/model/lost_letters_model.inc: for each language, how often its interface strings
write each character and each pair of characters of which one can lose a byte on the way (a character
whose UTF-8 holds a byte that Windows-1250, 1251 or 1252 leaves undefined: "č" is C4 8D, "с" D1 81,
"と" E3 81 A8). The letters a lost byte could have made are told apart by these pairs.

Sources: the translations of the gettext catalogues in /usr/share/locale/LANG/LC_MESSAGES. The
catalogues are split by file name: those whose name's FNV-1a hash is even are the model's, the odd
ones are left to bench/world_misread_bench (bench/world_text.cpp, LettersModelCatalogue, says which
is which), so the benchmark never measures on a string the model learned from.

    tools/make_lost_letters_model.py [OUT]
"""
import gettext
import os
import subprocess
import sys
import unicodedata
from collections import Counter

LANGUAGES = ("de fr es it pt_BR pt sv da nb nl fi is et pl cs sk sl hr sr hu ro tr az lt lv ca gl eu "
             "vi id ms sq eo ga el he ar fa ru uk bg be kk mk zh_CN zh_TW ja ko hi th ka").split()
UNDEFINED = set()
for page in ("CP1250", "CP1251", "CP1252"):
    for b in range(0x80, 0xC0):
        r = subprocess.run(["iconv", "-f", page, "-t", "UTF-8"], input=bytes([b]), capture_output=True)
        if r.returncode != 0:
            UNDEFINED.add(b)
# The small letters of the characters that can lose a byte (a pair of "í" tells "Í" from "Á").
FOLDED = set()
MOST_CHARS = 2500   # of a language's characters, the most frequent
MOST_PAIRS = 3000   # of its pairs with a character that can lose a byte
MOST_ACCENT_PAIRS = 800  # of its other pairs with a Latin letter above ASCII ("oß", "üb"), to tell readings apart
LEAST_ACCENT_PAIR = 3
LEAST_PAIR = 2
MOST_WORDS = 300   # of its words with such a character (of the languages that part words by blanks)
LEAST_WORD = 2
UNSPACED = {"zh_CN", "zh_TW", "ja", "th"}


def is_latin_above(c):
    """A Latin letter above ASCII, as engine/recode/lost_bytes_model.cpp reads one."""
    u = ord(c)
    return (0xC0 <= u <= 0x24F and u not in (0xD7, 0xF7)) or 0x1E00 <= u <= 0x1EFF


def is_letter(c):
    """As engine/recode/lost_bytes_model.cpp reads a word: letters and marks of any script."""
    return c.isalpha() or unicodedata.category(c) in ("Mn", "Mc")


def fnv1a(s):
    h = 0x811C9DC5
    for b in s.encode():
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def is_models(name):
    return fnv1a(name) % 2 == 0


def loses_byte(c):
    return any(b in UNDEFINED for b in c.encode("utf-8")[1:])


def fold(c):
    """The small letter of a capital, as engine/recode/lost_bytes_model.cpp folds it (the alphabets
    with letter case that Europe writes, and Vietnamese)."""
    u = ord(c)
    if 0x41 <= u <= 0x5A or (0xC0 <= u <= 0xDE and u != 0xD7) or 0x391 <= u <= 0x3AB and u != 0x3A2 \
            or 0x410 <= u <= 0x42F:
        return chr(u + 0x20)
    if 0x400 <= u <= 0x40F:
        return chr(u + 0x50)
    if u == 0x386:
        return chr(0x3AC)
    if 0x388 <= u <= 0x38A:
        return chr(u + 0x25)
    if u == 0x38C:
        return chr(0x3CC)
    if u in (0x38E, 0x38F):
        return chr(u + 0x3F)
    if 0x531 <= u <= 0x556:
        return chr(u + 0x30)
    if u == 0x178:
        return chr(0xFF)
    even = (0x100 <= u <= 0x12F or 0x132 <= u <= 0x137 or 0x14A <= u <= 0x177 or 0x1E00 <= u <= 0x1E95
            or 0x1EA0 <= u <= 0x1EFF or 0x460 <= u <= 0x481 or 0x48A <= u <= 0x4BF or 0x4D0 <= u <= 0x52F)
    odd = 0x139 <= u <= 0x148 or 0x179 <= u <= 0x17E or 0x4C1 <= u <= 0x4CE
    if (even and u % 2 == 0) or (odd and u % 2 == 1):
        return chr(u + 1)
    return c


def strings(path):
    try:
        with open(path, "rb") as f:
            t = gettext.GNUTranslations(f)
    except Exception:
        return []
    out = []
    for key, value in t._catalog.items():
        if key == "" or (isinstance(key, str) and key == ""):
            continue
        if isinstance(value, str) and value:
            out.append(value)
    return out


def count(lang):
    folder = f"/usr/share/locale/{lang}/LC_MESSAGES"
    chars, pairs, accents, words = Counter(), Counter(), Counter(), Counter()
    files = []
    if not os.path.isdir(folder):
        return chars, pairs, accents, words, files
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".mo") or not is_models(name):
            continue
        files.append(name)
        for s in strings(os.path.join(folder, name)):
            s = "".join(fold(c) for c in " " + s.replace("\n", " ") + " ")
            chars.update(s)
            for a, b in zip(s, s[1:]):
                if a in FOLDED or b in FOLDED:
                    pairs[a + b] += 1
                elif is_latin_above(a) or is_latin_above(b):
                    accents[a + b] += 1
            if lang in UNSPACED:
                continue
            word = ""
            for c in s:
                if is_letter(c):
                    word += c
                    continue
                if any(x in FOLDED for x in word):
                    words[word] += 1
                word = ""
    return chars, pairs, accents, words, files


def main():
    for u in range(0x80, 0x30000):
        if 0xD800 <= u <= 0xDFFF:
            continue
        if loses_byte(chr(u)):
            FOLDED.add(fold(chr(u)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "engine", "model",
                                                             "lost_letters_model.inc")
    lines = ["// Generated by tools/make_lost_letters_model.py from the even-hashed gettext catalogues of",
             "// /usr/share/locale (the others are the benchmark's); do not edit.",
             "// Per language: the count of its characters, capitals as small letters, then of its pairs that",
             "// hold a character that can lose a byte or a Latin letter above ASCII ({first, 0, count}: a",
             "// character alone);",
             "// then the counts of its words that hold one (of languages that part words by blanks)."]
    for lang in LANGUAGES:
        chars, pairs, accents, words, files = count(lang)
        if not chars:
            print(f"no catalogues of {lang}", file=sys.stderr)
            continue
        total = sum(chars.values())
        top_chars = [(c, n) for c, n in chars.most_common(MOST_CHARS) if n >= 2]
        top_pairs = [(p, n) for p, n in pairs.most_common(MOST_PAIRS) if n >= LEAST_PAIR]
        top_pairs += [(p, n) for p, n in accents.most_common(MOST_ACCENT_PAIRS) if n >= LEAST_ACCENT_PAIR]
        top_words = [(w, n) for w, n in words.most_common(MOST_WORDS) if n >= LEAST_WORD]
        cells = [f"{{{ord(c)},0,{n}}}" for c, n in top_chars] + [f"{{{ord(p[0])},{ord(p[1])},{n}}}" for p, n in top_pairs]
        word_cells = [f'{{u8"{w}",{n}}}' for w, n in top_words] + ['{u8"",0}']
        lines.append(f"// {lang}: {len(files)} catalogues, {total} characters")
        lines.append(f'LANGUAGE({lang.replace("_", "")}, "{lang}", {total},')
        row = "    "
        for cell in cells:
            if len(row) + len(cell) + 1 > 110:
                lines.append(row.rstrip())
                row = "    "
            row += cell + ","
        lines.append(row.rstrip())
        lines.append(")")
        lines.append(f'WORDS({lang.replace("_", "")},')
        row = "    "
        for cell in word_cells:
            if len(row) + len(cell) + 1 > 110:
                lines.append(row.rstrip())
                row = "    "
            row += cell + ","
        lines.append(row.rstrip())
        lines.append(")")
        print(f"{lang}: {len(files)} files, {total} chars, {len(top_chars)} chars, {len(top_pairs)} pairs, {len(top_words)} words", file=sys.stderr)
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
