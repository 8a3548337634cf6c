"""A second, independent source of real text per language for the evaluation: the word lists of the hunspell
dictionaries (words and names as a language writes them) and, for the languages without one, the names lines of the
translated manual pages. The letter tables never learn from these.

Packages: those named in PACKAGES; the script stops, naming them, where some are not installed."""
import gzip
import os
import re
import unicodedata

import cue_texts

HUNSPELL = "/usr/share/hunspell"
MAN = "/usr/share/man"

# Language -> ("dic", package, dictionary) or ("man", package, manual folder).
SOURCES = {
    "fr": ("dic", "hunspell-fr-classical", "fr"), "es": ("dic", "hunspell-es", "es_ES"),
    "pt": ("dic", "hunspell-pt-pt", "pt_PT"), "it": ("dic", "hunspell-it", "it_IT"),
    "de": ("dic", "hunspell-de-de", "de_DE"), "nl": ("dic", "hunspell-nl", "nl"),
    "ca": ("dic", "hunspell-ca", "ca"), "da": ("dic", "hunspell-da", "da_DK"),
    "nb": ("dic", "hunspell-no", "nb_NO"), "sv": ("dic", "hunspell-sv", "sv_SE"),
    "fi": ("man", "manpages-fi", "fi"), "is": ("dic", "hunspell-is", "is_IS"),
    "cs": ("dic", "hunspell-cs", "cs_CZ"), "sk": ("dic", "hunspell-sk", "sk_SK"),
    "pl": ("dic", "hunspell-pl", "pl_PL"), "hu": ("dic", "hunspell-hu", "hu_HU"),
    "sl": ("dic", "hunspell-sl", "sl_SI"), "hr": ("dic", "hunspell-hr", "hr_HR"),
    "ro": ("dic", "hunspell-ro", "ro_RO"),
    "et": ("dic", "myspell-et", "et_EE"), "lv": ("dic", "hunspell-lv", "lv_LV"),
    "lt": ("dic", "hunspell-lt", "lt_LT"),
    "tr": ("dic", "hunspell-tr", "tr_TR"),
    "ru": ("dic", "hunspell-ru", "ru_RU"), "uk": ("dic", "hunspell-uk", "uk_UA"),
    "be": ("dic", "hunspell-be", "be_BY"), "bg": ("dic", "hunspell-bg", "bg_BG"),
    "sr": ("dic", "hunspell-sr", "sr_RS"),
    "el": ("dic", "hunspell-el", "el_GR"), "he": ("dic", "hunspell-he", "he_IL"),
    "ar": ("dic", "hunspell-ar", "ar"),
    "vi": ("dic", "hunspell-vi", "vi_VN"), "th": ("dic", "hunspell-th", "th_TH"),
    "ja": ("man", "manpages-ja", "ja"), "zh_CN": ("man", "manpages-zh", "zh_CN"),
    "zh_TW": ("man", "manpages-zh", "zh_TW"), "ko": ("dic", "hunspell-ko", "ko_KR"),
}
PACKAGES = sorted({package for _, package, _ in SOURCES.values()})

_ENCODINGS = {"ISO8859-1": "latin-1", "ISO8859-2": "iso8859_2", "ISO8859-7": "iso8859_7", "ISO8859-13": "iso8859_13",
              "ISO8859-15": "iso8859_15", "KOI8-R": "koi8_r", "KOI8-U": "koi8_u", "microsoft-cp1251": "cp1251",
              "UTF-8": "utf-8"}


def _dictionary_words(name):
    encoding = "latin-1"
    with open(os.path.join(HUNSPELL, name + ".aff"), "rb") as f:
        for line in f:
            if line.startswith(b"SET"):
                encoding = _ENCODINGS.get(line.split()[1].decode("ascii"), "utf-8")
                break
    with open(os.path.join(HUNSPELL, name + ".dic"), "rb") as f:
        lines = f.read().decode(encoding, errors="replace").splitlines()[1:]
    words = []
    for line in lines:
        word = re.split(r"[/\t ]", line.strip(), 1)[0]
        word = unicodedata.normalize("NFC", word)
        # Letters alone (an apostrophe or hyphen inside), no abbreviations in capitals.
        if word and all(c.isalpha() or c in "'-" for c in word) and word[0].isalpha() and not (
                len(word) > 1 and word.isupper()):
            words.append(word)
    return words


_ROFF = re.compile(r"\\f[BIRP]|\\f\(..|\\\(..|\\[&|^e]|\\-|\\s[-+]?\d")


def _manual_phrases(folder):
    """The descriptions of the names lines of a language's manual pages, in path order."""
    phrases = []
    root = os.path.join(MAN, folder)
    for section in sorted(os.listdir(root)):
        if not section.startswith("man"):
            continue
        for name in sorted(os.listdir(os.path.join(root, section))):
            path = os.path.join(root, section, name)
            try:
                with gzip.open(path, "rb") if name.endswith(".gz") else open(path, "rb") as f:
                    text = f.read().decode("utf-8")
            except (OSError, UnicodeDecodeError):
                continue
            lines = text.splitlines()
            for i, line in enumerate(lines):
                if re.match(r"\.SH\s+\"?(NAME|名前|名称|名字|NIMI|名稱)", line):
                    for following in lines[i + 1:i + 4]:
                        if not following.startswith(".") and "\\-" in following:
                            description = _ROFF.sub("", following.split("\\-", 1)[1]).strip()
                            description = re.sub(r"\s+", " ", description).strip(" .。")
                            if description:
                                phrases.append(unicodedata.normalize("NFC", description))
                            break
                    break
    return phrases


_cache = {}


def words(language):
    """The words (dictionaries) or short phrases (manual pages) of a language, distinct, in a stable order."""
    if language not in _cache:
        cue_texts.versions(PACKAGES)
        kind, _, name = SOURCES[language]
        # Manual pages not yet translated stay in English: only the phrases with letters beyond ASCII.
        found = (_dictionary_words(name) if kind == "dic" else
                 [p for p in _manual_phrases(name) if any(c.isalpha() and ord(c) > 127 for c in p)])
        seen = set()
        _cache[language] = [w for w in found if not (w in seen or seen.add(w))]
    return _cache[language]


def is_phrase_source(language):
    return SOURCES[language][0] == "man"
