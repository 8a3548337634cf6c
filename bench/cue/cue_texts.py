"""Real texts per language from what Debian packages install: the translation catalogues of the packages named in
PACKAGES (iso-codes' country, language and currency names among them), and no other, so that the letter tables come
out the same on every machine with those packages at those versions. Every text falls by a hash of its words either
into the half that the letter tables are learned from or into the half that the evaluation builds its sheets from,
so the evaluation never reads a text the tables saw."""
import gettext
import hashlib
import os
import re
import subprocess
import sys
import unicodedata

LOCALE = "/usr/share/locale"

# The packages whose catalogues are read, in this order.
PACKAGES = ["iso-codes", "libgtk2.0-common", "libglib2.0-data", "libgdk-pixbuf2.0-common", "at-spi2-common", "xkb-data",
            "shared-mime-info", "libpam-runtime", "coreutils", "grep", "sed", "tar", "findutils", "diffutils", "bash",
            "dpkg", "apt", "libc-l10n", "gettext-base", "xdg-user-dirs", "systemd", "man-db", "appstream",
            "packagekit"]


def installed_version(package):
    """The installed version of a package, or None."""
    result = subprocess.run(["dpkg-query", "-W", "-f", "${Status}\t${Version}", package], capture_output=True, text=True)
    if result.returncode != 0 or not result.stdout.startswith("install ok installed\t"):
        return None
    return result.stdout.split("\t", 1)[1]


def package_files(package):
    """The files a package installed, sorted."""
    result = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True, check=True)
    return sorted(line for line in result.stdout.splitlines() if os.path.isfile(line))


def versions(packages):
    """Package -> installed version; exits naming every one that is not installed."""
    found = {p: installed_version(p) for p in packages}
    missing = [p for p, v in found.items() if v is None]
    if missing:
        sys.exit("not installed: " + " ".join(missing) + "\ninstall them with: apt-get install " + " ".join(missing))
    return found


_catalogues = None


def catalogues():
    """Catalogue folder -> its .mo files from PACKAGES, in package order, then path order."""
    global _catalogues
    if _catalogues is None:
        versions(PACKAGES)
        _catalogues = {}
        prefix = LOCALE + "/"
        for package in PACKAGES:
            for path in package_files(package):
                if path.startswith(prefix) and path.endswith(".mo") and "/LC_MESSAGES/" in path:
                    _catalogues.setdefault(path[len(prefix):].split("/", 1)[0], []).append(path)
    return _catalogues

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
    for path in catalogues().get(folder, []):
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
