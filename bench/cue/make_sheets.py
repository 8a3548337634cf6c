#!/usr/bin/env python3
"""Builds the evaluation's CUE sheets from two sources of real text and writes them to one file that cue_eval reads:

    python3 bench/cue/make_sheets.py /tmp/cue-sheets.bin

From the evaluation half of the translation catalogues (cue_texts.py), for every language in every code page rippers
write for it, three shapes: a long album sheet, a two-track single, and one title among English titles of a
compilation; and UTF-8 sheets of each language with a comment of one to three Windows-1252 bytes. From the word
lists and manual pages (word_texts.py), which the letter tables never learn from, the shapes named "words:...": one
title alone among English titles, a one-track sheet, a title of one to three letters among English titles, an album
with the page's signs in its name and comment, an English sheet whose only bytes beyond ASCII are a Western sign,
and a UTF-8 sheet with one or two letters beyond ASCII and a longer comment in Windows-1252. A record is a header
line "family<TAB>page<TAB>shape<TAB>language<TAB>bytes<TAB>expected bytes", then the sheet's bytes, then the text
it should read as, in UTF-8. The same packages at the same versions give the same file."""
import random
import re
import sys
import unicodedata

import cue_texts
import word_texts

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
    import gettext
    seen = set()
    for path in cue_texts.catalogues().get("de", [])[:40]:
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


def signs_of(page):
    """The signs beyond ASCII of a single-byte page: neither letters nor digits nor blanks."""
    out = []
    for b in range(0x80, 0x100):
        try:
            c = bytes([b]).decode(page)
        except UnicodeDecodeError:
            continue
        if not (c.isalnum() or c.isspace() or unicodedata.category(c) in ("Cc", "Cf", "Mn")):
            out.append(c)
    return out


def second_source(record, english, western, rng):
    """The sheets of the word lists and manual pages; returns how many."""
    count = 0

    def add(*args):
        nonlocal count
        record(*args)
        count += 1

    def title_case(text):
        return text[:1].upper() + text[1:]

    for language, (family, _) in cue_texts.LANGUAGES.items():
        words = word_texts.words(language)
        phrases = word_texts.is_phrase_source(language)
        beyond = [w for w in words if any(ord(c) > 127 for c in w)]
        names = [w for w in beyond if w[:1].isupper()] or beyond

        def title():
            if phrases:
                return rng.choice(beyond)[:40].strip()
            return title_case(" ".join(rng.choice(words if k else beyond) for k in range(rng.randint(1, 3))))

        def name():
            return " ".join(rng.choice(names) for _ in range(2)) if not phrases else rng.choice(beyond)[:20].strip()

        def tiny():
            if phrases:
                runs = [r for p in rng.sample(beyond, 20) for r in re.findall(r"[^\x00-\x7f\s]{1,3}", p)
                        if all(c.isalpha() for c in r)]
                return rng.choice(runs) if runs else title()
            short = [w for w in rng.sample(beyond, min(len(beyond), 4000)) if len(w) <= 3]
            return title_case(rng.choice(short)) if short else title()

        for page in PAGES[family] + MORE_PAGES.get(language, []):
            for n in range(SHEETS_PER_SHAPE):
                for shape, make in (("compilation", title), ("tiny", tiny)):
                    for _ in range(20):
                        foreign = make()
                        if fits(foreign, page):
                            break
                    else:
                        continue
                    titles = rng.sample(english, 10)
                    titles[rng.randrange(10)] = foreign
                    text = sheet("Various Artists", "Hits of the Year", titles)
                    add(family, page, "words:" + shape, language, text, encode(text, page))
                for _ in range(20):
                    p, a, t = name(), title(), title()
                    if fits(p + a + t, page):
                        text = sheet(p, a, [t])
                        add(family, page, "words:single", language, text, encode(text, page))
                        break
                signs = signs_of(page) if page.startswith(("cp", "iso", "koi", "mac")) else []
                for _ in range(20 if signs else 0):
                    p, a, titles = name(), title(), [title() for _ in range(4)]
                    s = rng.choice(signs)
                    album = rng.choice([f"{a} {s}", f"{s} {a}", f"{a} ({s})"])
                    text = sheet(p, album, titles)
                    head, rest = text.split("\r\n", 1)
                    text = head + "\r\n" + f'REM COMMENT "{rng.choice(signs)} 2004 {p}"\r\n' + rest
                    if fits(text, page):
                        add(family, page, "words:signs", language, text, encode(text, page))
                        break
        # UTF-8 sheets with a title of one or two letters beyond ASCII and a longer comment in Windows-1252.
        few = [w for w in beyond if 1 <= sum(ord(c) > 127 for c in w) <= 2]
        for n in range(SHEETS_PER_SHAPE if few else 0):
            titles = rng.sample(english, 6)
            titles[rng.randrange(6)] = title_case(rng.choice(few))
            comment = rng.choice([w for w in western if sum(ord(c) > 127 for c in w) >= 2] or western)
            letter_bytes = sum(len(c.encode()) for t in titles for c in t if ord(c) > 127)
            while sum(ord(c) > 127 for c in comment) * 1 <= letter_bytes:
                comment += " " + rng.choice(western)
            text = sheet("Various Artists", "Hits of the Year", titles)
            head, rest = text.split("\r\n", 1)
            data = (head + "\r\n").encode() + f'REM COMMENT "{comment}"\r\n'.encode("cp1252") + rest.encode()
            add(family, "utf-8+cp1252", "words:album", language,
                head + "\r\n" + f'REM COMMENT "{comment}"\r\n' + rest, data)
    # English sheets whose only bytes beyond ASCII are a Western sign, in the album or in a comment.
    for page in PAGES["Western"]:
        signs = signs_of(page)
        for n in range(SHEETS_PER_SHAPE * 4):
            s = signs[n % len(signs)]
            titles = rng.sample(english, 8)
            album = rng.choice(english)
            if n % 2:
                text = sheet("Various Artists", f"{album} {s}", titles)
            else:
                text = sheet("Various Artists", album, titles)
                head, rest = text.split("\r\n", 1)
                text = head + "\r\n" + f'REM COMMENT "{album} {s} 2004"\r\n' + rest
            add("Western", page, "words:english+sign", "en", text, encode(text, page))
    return count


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
    count += second_source(record, english, western, rng)
    print(f"{count} sheets", file=sys.stderr)


if __name__ == "__main__":
    main()
