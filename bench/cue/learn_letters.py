#!/usr/bin/env python3
"""Learns the letter tables that the CUE sheet reader weighs its readings with, from the learning half of the texts
that cue_texts.py gathers, and writes them as src/intake/CueLetterTable.cpp.

    python3 bench/cue/learn_letters.py > src/intake/CueLetterTable.cpp

It reads the catalogues of the packages that cue_texts.PACKAGES names and no other, and records their versions in
the file it writes: on a machine with those versions it writes the same bytes. It stops, naming them, where some
are not installed (apt-get install them first); where a version differs from the one recorded, the table may differ.

For every language: the cost (-log2 of the probability, rounded) of each kind of character (ASCII, kana, Han, Hangul,
other letters, signs) after each kind, of each character among those of its kind (for Japanese, Chinese and Korean
their most frequent ones, and the cost of one of their common set beyond those), and of a capital letter after a
small one; for the alphabetic languages also the cost of
each character after another where that tells more than the kinds and the character alone. The reader folds text as
token() does here: lower case, ASCII digits as 0, blanks as the word boundary " ", format characters left out."""
import math
import sys
import unicodedata
from collections import Counter

import cue_texts

EAST_ASIAN = {"ja", "zh_CN", "zh_TW", "ko"}
MOST_EAST_ASIAN = 3000
RAREST = 17  # the highest cost of a character kept: rarer ones are quotes of other languages
HIGHEST = 24  # costs are stored as the letters A..Y; Z stands for a pair's second character's own cost


def token(c):
    """A character as the weighing sees it; None for format characters (joiners, direction marks), left out."""
    if unicodedata.category(c) == "Cf":
        return None
    if c.isspace():
        return " "
    if "0" <= c <= "9":
        return "0"
    if c == "\u0130":
        return "i"
    lower = c.lower()
    return lower if len(lower) == 1 else c


def tokens(text):
    out = [" "]
    for c in text:
        t = token(c)
        if t is None or (t == " " and out[-1] == " "):
            continue
        out.append(t)
    if out[-1] != " ":
        out.append(" ")
    return out


def cost(p):
    return min(HIGHEST, max(0, round(-math.log2(p))))


def literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def grouped(entries):
    """entries: (cost, text); texts grouped under their cost letter."""
    out = []
    for c in sorted({c for c, _ in entries}):
        out.append(chr(ord("A") + c) + "".join(t for cc, t in sorted(entries) if cc == c))
    return "".join(out)


def kind(c):
    """The kind of a character (CueLetterTable.h's Kind): boundary, ASCII letter or digit, kana, Han, Hangul, other
    letter, other."""
    if c == " ":
        return 0
    if c.isascii() and c.isalnum():
        return 1
    o = ord(c)
    if 0x3040 <= o <= 0x30FF or 0x31F0 <= o <= 0x31FF or 0xFF66 <= o <= 0xFF9F:
        return 2
    if 0x3400 <= o <= 0x9FFF or 0xF900 <= o <= 0xFAFF:
        return 3
    if 0xAC00 <= o <= 0xD7AF or 0x1100 <= o <= 0x11FF or 0x3130 <= o <= 0x318F:
        return 4
    if c.isalpha():
        return 5
    return 6


KINDS = 7


def learn(language):
    singles = Counter()
    pairs = Counter()
    lower_then = Counter()
    for text in cue_texts.texts(language, evaluation=False):
        ts = tokens(text)
        singles.update(ts[1:])
        pairs.update(zip(ts, ts[1:]))
        for a, b in zip(text, text[1:]):
            if a.islower() and b.isalpha():
                lower_then["letter"] += 1
                lower_then["upper"] += b.isupper()
    total = sum(singles.values())
    unknown = min(HIGHEST, math.ceil(math.log2(total)) + 1)
    mixed_case = cost((lower_then["upper"] + 1) / (lower_then["letter"] + 2))
    east_asian = language in EAST_ASIAN
    # Characters of other scripts that the catalogues quote now and then are no letters of the language.
    kept_singles = ({c for c, n in singles.most_common(MOST_EAST_ASIAN) if n >= 2} if east_asian else
                    {c for c, n in singles.items() if n >= 3 and cost(n / total) <= RAREST})
    in_kind = Counter()
    for c, n in singles.items():
        in_kind[kind(c)] += n
    p_within = {c: singles[c] / in_kind[kind(c)] for c in kept_singles}
    steps = Counter()
    from_kind = Counter()
    for (a, b), n in pairs.items():
        steps[kind(a), kind(b)] += n
        from_kind[kind(a)] += n
    p_step = {(a, b): (steps[a, b] + 1) / (from_kind[a] + KINDS) for a in range(KINDS) for b in range(KINDS)}
    step_costs = "".join(chr(ord("A") + cost(p_step[a, b])) for a in range(KINDS) for b in range(KINDS))
    singles_text = grouped([(cost(p_within[c]), c) for c in kept_singles])
    if east_asian:
        # A character of the language's common set that the texts held too rarely to be kept: just beyond the
        # rarest kept one of its kind.
        unlisted = max(cost(p_within[c]) for c in kept_singles if kind(c) in (2, 3, 4)) + 1
        return unknown, unlisted, mixed_case, singles_text, step_costs, "", ""
    after = Counter()
    for (a, b), n in pairs.items():
        after[a] += n
    # Pairs seen often enough: with a cost of their own where that tells more than the kinds' step and the second
    # character within its kind, else (Z) at that cost. Pairs of two ASCII characters are kept only where they tell
    # more; a pair with a character beyond ASCII that the texts never held costs the escape more.
    entries = []
    beyond_tokens = beyond_distinct = 0
    for (a, b), n in pairs.items():
        beyond = ord(a) > 127 or ord(b) > 127
        if beyond:
            beyond_tokens += n
            beyond_distinct += 1
        if n < 3 or a not in kept_singles or b not in kept_singles:
            continue
        p = n / after[a]
        if abs(math.log2(p / (p_step[kind(a), kind(b)] * p_within[b]))) >= 1:
            entries.append((cost(p), a + b))
        elif beyond:
            entries.append((HIGHEST + 1, a + b))
    escape = round(-math.log2(max(beyond_distinct, 1) / (beyond_tokens + beyond_distinct)))
    # After a character beyond ASCII, the escape of its own: how seldom it was followed by something new.
    followers = Counter(a for (a, b) in pairs)
    escapes = [(round(-math.log2(followers[a] / (after[a] + followers[a]))), a) for a in kept_singles
               if ord(a) > 127 and after[a] > 0]
    return unknown, escape, mixed_case, singles_text, step_costs, grouped(entries), grouped(escapes)


def main():
    out = sys.stdout
    out.write("// Made by bench/cue/learn_letters.py from the translation catalogues of these Debian packages; do not edit.\n")
    for package, version in cue_texts.versions(cue_texts.PACKAGES).items():
        out.write(f"//   {package} {version}\n")
    out.write("// Costs are -log2 of a probability, as the letters A (0) to Y (24) that precede their\n")
    out.write("// characters; Z: a pair that costs what its second character costs alone.\n")
    out.write('#include "intake/CueLetterTable.h"\n\nnamespace CueSheet::Letters {\n\n')
    out.write("// clang-format off\nconst Language kLanguages[] = {\n")
    for language, (family, _) in cue_texts.LANGUAGES.items():
        unknown, escape, mixed_case, singles, steps, pairs, escapes = learn(language)
        out.write(f'    {{"{language}", {unknown}, {escape}, {mixed_case}, "{steps}",\n     {literal(singles)},\n'
                  f'     {literal(pairs)},\n     {literal(escapes)}}},\n')
    out.write("};\n// clang-format on\n\nconst int kLanguageCount = int(sizeof kLanguages / sizeof kLanguages[0]);\n\n")
    out.write("} // namespace CueSheet::Letters\n")


if __name__ == "__main__":
    main()
