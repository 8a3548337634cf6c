#!/usr/bin/env python3
"""Builds the evaluation's CUE sheets from the evaluation half of the real texts (cue_texts.py) and writes them to
one file that cue_eval reads:

    python3 bench/cue/make_sheets.py /tmp/cue-sheets.bin

For every language, in every code page rippers write for it, in three shapes: a long album sheet, a two-track
single, and one title among English titles of a compilation; and UTF-8 sheets of each language with a comment of
one to three Windows-1252 bytes. A record is a header line "family<TAB>page<TAB>shape<TAB>language<TAB>bytes<TAB>
expected bytes", then the sheet's bytes, then the text it should read as, in UTF-8."""
import random
import sys
import unicodedata

import cue_texts

# The pages rippers write, per language family; a language may add its own.
PAGES = {
    "Western": ["cp1252", "mac_roman"],
    "Central": ["cp1250", "iso8859_2"],
    "Baltic": ["cp1257", "iso8859_13", "iso8859_4"],
    "Turkish": ["cp1254", "iso8859_9"],
    "Cyrillic": ["cp1251"],
    "Greek": ["cp1253", "iso8859_7"],
    "Hebrew": ["cp1255", "iso8859_8"],
    "Arabic": ["cp1256", "iso8859_6"],
    "Vietnamese": ["cp1258"],
    "Thai": ["cp874"],
    "Japanese": ["cp932", "euc_jp"],
    "Chinese": [],
    "Korean": ["cp949"],
}
MORE_PAGES = {"ru": ["koi8_r", "cp866"], "uk": ["koi8_u"], "be": ["koi8_u"], "bg": ["koi8_r"],
              "zh_CN": ["gb18030"], "zh_TW": ["big5"]}
SHEETS_PER_SHAPE = 12
ALBUM_TRACKS = 12


def encode(text, page):
    """The text's bytes in a page; Windows-1258 writes most Vietnamese tones as combining marks."""
    if page != "cp1258":
        return text.encode(page)
    out = b""
    for c in text:
        try:
            out += c.encode(page)
            continue
        except UnicodeEncodeError:
            pass
        parts = unicodedata.normalize("NFD", c)
        base, marks = parts[0], parts[1:]
        while marks and unicodedata.normalize("NFC", base + marks[0]) != base + marks[0]:
            composed = unicodedata.normalize("NFC", base + marks[0])
            try:
                composed.encode(page)
            except UnicodeEncodeError:
                break
            base, marks = composed, marks[1:]
        out += (base + marks).encode(page)
    return out


def fits(text, page):
    try:
        return encode(text, page).decode(page) is not None and any(ord(c) > 127 for c in text)
    except (UnicodeEncodeError, UnicodeDecodeError):
        return False


def sheet(performer, album, titles):
    lines = ['REM GENRE Pop', 'REM DATE 2004', f'PERFORMER "{performer}"', f'TITLE "{album}"',
             'FILE "CD1.flac" WAVE']
    for i, title in enumerate(titles, 1):
        lines += [f'  TRACK {i:02d} AUDIO', f'    TITLE "{title}"', f'    PERFORMER "{performer}"',
                  f'    INDEX 01 {i * 3:02d}:{i * 7 % 60:02d}:00']
    return "\r\n".join(lines) + "\r\n"


def english_titles():
    """The catalogues' own English texts, as the titles of an English compilation."""
    import gettext, glob, os
    seen = set()
    for path in sorted(glob.glob(os.path.join(cue_texts.LOCALE, "de", "LC_MESSAGES", "*.mo")))[:40]:
        try:
            with open(path, "rb") as f:
                keys = list(gettext.GNUTranslations(f)._catalog)
        except Exception:
            continue
        for key in keys:
            if isinstance(key, str):
                t = cue_texts.clean(key)
                if 6 <= len(t) <= 40 and t.isascii() and t.replace(" ", "").isalpha():
                    seen.add(t)
    return sorted(seen)


def main():
    out = open(sys.argv[1], "wb")
    rng = random.Random(44)
    english = english_titles()
    count = 0

    def record(family, page, shape, language, text, data):
        nonlocal count
        expected = text.encode("utf-8")
        out.write(f"{family}\t{page}\t{shape}\t{language}\t{len(data)}\t{len(expected)}\n".encode())
        out.write(data)
        out.write(expected)
        count += 1

    western = [t for t in cue_texts.texts("es", True) + cue_texts.texts("fr", True) if fits(t, "cp1252")
               and 1 <= sum(ord(c) > 127 for c in t) <= 3 and len(t) < 30]
    for language, (family, _) in cue_texts.LANGUAGES.items():
        texts = cue_texts.texts(language, True)
        rng.shuffle(texts)
        short = [t for t in texts if len(t) <= 40]
        for page in PAGES[family] + MORE_PAGES.get(language, []):
            usable = [t for t in short if fits(t, page)]
            if len(usable) < ALBUM_TRACKS + 2:
                continue
            pick = lambda k: rng.sample(usable, k)
            for n in range(SHEETS_PER_SHAPE):
                p, a, *titles = pick(ALBUM_TRACKS + 2)
                text = sheet(p, a, titles)
                record(family, page, "album", language, text, encode(text, page))
                p, a, *titles = pick(4)
                text = sheet(p, a, titles)
                record(family, page, "single", language, text, encode(text, page))
                titles = rng.sample(english, 10)
                titles[rng.randrange(10)] = pick(1)[0]
                text = sheet("Various Artists", "Hits of the Year", titles)
                record(family, page, "compilation", language, text, encode(text, page))
        # UTF-8 sheets with a comment typed in a Western editor.
        for n in range(SHEETS_PER_SHAPE):
            p, a, *titles = rng.sample(short, 6)
            comment = rng.choice(western)
            text = sheet(p, a, titles)
            head, rest = text.split("\r\n", 1)
            data = (head + "\r\n").encode() + f'REM COMMENT "{comment}"\r\n'.encode("cp1252") + rest.encode()
            record(family, "utf-8+cp1252", "album", language, head + "\r\n" + f'REM COMMENT "{comment}"\r\n' + rest,
                   data)
    print(f"{count} sheets", file=sys.stderr)


if __name__ == "__main__":
    main()
