"""Real texts per language from what Debian packages install: the translation catalogues under /usr/share/locale
(iso-codes' country, language and currency names among them). Every text falls by a hash of its words either into
the half that the letter tables are learned from or into the half that the evaluation builds its sheets from, so
the evaluation never reads a text the tables saw.

Packages: iso-codes and the catalogues of whatever else is installed (coreutils, glib, gtk, apt, ...); more
installed packages give more texts."""
import gettext
import glob
import hashlib
import os
import re
import unicodedata

LOCALE = "/usr/share/locale"

# Language -> (family, catalogue folders). The families are the groups of code pages rippers write.
LANGUAGES = {
    "fr": ("Western", ["fr"]), "es": ("Western", ["es"]), "pt": ("Western", ["pt", "pt_BR"]),
    "it": ("Western", ["it"]), "de": ("Western", ["de"]), "nl": ("Western", ["nl"]),
    "ca": ("Western", ["ca"]), "da": ("Western", ["da"]), "nb": ("Western", ["nb"]),
    "sv": ("Western", ["sv"]), "fi": ("Western", ["fi"]), "is": ("Western", ["is"]),
    "cs": ("Central", ["cs"]), "sk": ("Central", ["sk"]), "pl": ("Central", ["pl"]),
    "hu": ("Central", ["hu"]), "sl": ("Central", ["sl"]), "hr": ("Central", ["hr"]),
    "ro": ("Central", ["ro"]),
    "et": ("Baltic", ["et"]), "lv": ("Baltic", ["lv"]), "lt": ("Baltic", ["lt"]),
    "tr": ("Turkish", ["tr"]),
    "ru": ("Cyrillic", ["ru"]), "uk": ("Cyrillic", ["uk"]), "be": ("Cyrillic", ["be"]),
    "bg": ("Cyrillic", ["bg"]), "sr": ("Cyrillic", ["sr"]),
    "el": ("Greek", ["el"]), "he": ("Hebrew", ["he"]), "ar": ("Arabic", ["ar"]),
    "vi": ("Vietnamese", ["vi"]), "th": ("Thai", ["th"]),
    "ja": ("Japanese", ["ja"]), "zh_CN": ("Chinese", ["zh_CN"]), "zh_TW": ("Chinese", ["zh_TW"]),
    "ko": ("Korean", ["ko"]),
}

_MARKUP = re.compile(r"<[^>]*>|%[-+ #0-9.*]*l*[a-zA-Z%]|%\([a-z_]+\)[a-z]|\{[^}]*\}|\$\{?\w+\}?|\\[a-z]|&[a-z]+;")
_SCRIPT_OK = re.compile(r"[^\W\d_]")


def clean(text):
    """A catalogue text as a title could read: no markup, accelerators, place holders or line breaks."""
    text = _MARKUP.sub(" ", text)
    text = text.replace("_", "").replace("&", "").replace("\n", " ").replace("\t", " ").replace('"', "")
    text = text.replace("/", " ").replace(",", " ")
    text = re.sub(r"\s+", " ", text).strip(" .:;!?-")
    return unicodedata.normalize("NFC", text)


def catalogue_texts(folder):
    for path in sorted(glob.glob(os.path.join(LOCALE, folder, "LC_MESSAGES", "*.mo"))):
        try:
            with open(path, "rb") as f:
                catalogue = gettext.GNUTranslations(f)._catalog
        except Exception:
            continue
        for key, value in catalogue.items():
            if key == "" or not isinstance(value, str):
                continue
            text = clean(value)
            if 3 <= len(text) <= 60 and len(_SCRIPT_OK.findall(text)) * 2 > len(text):
                yield text


def in_evaluation_half(text):
    return hashlib.sha1(text.encode("utf-8")).digest()[0] & 1 == 1


def texts(language, evaluation):
    """The distinct texts of a language in one half, in a stable order."""
    seen = set()
    out = []
    for folder in LANGUAGES[language][1]:
        for text in catalogue_texts(folder):
            if text not in seen and in_evaluation_half(text) == evaluation:
                seen.add(text)
                out.append(text)
    return out
