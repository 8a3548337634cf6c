// The text of a CUE sheet from its bytes: byte-order marks, UTF-16 and UTF-8, and the legacy code pages that rippers
// write, weighed on how much the text each one gives looks like text in some language.
#include "intake/CueSheet.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <iconv.h>
#include <iterator>
#include <optional>
#include <memory>
#include <uchardet/uchardet.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "platform/RawPaths.h"

namespace CueSheet {

namespace {

// The encoding the character-set detector names for bytes, or empty when it names none.
QByteArray detectedEncoding(const QByteArray& bytes)
{
    const uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    QByteArray name;
    if (uchardet_handle_data(detector, bytes.constData(), size_t(bytes.size())) == 0) {
        uchardet_data_end(detector);
        name = QByteArray(uchardet_get_charset(detector)).toUpper();
    }
    uchardet_delete(detector);
    return name;
}

// Bytes in an encoding the framework's converters do not know, through the C library's converter; nothing when
// that does not know it either or the bytes do not fit it.
std::optional<QString> decodeWithIconv(const QByteArray& bytes, const QByteArray& encoding)
{
    const iconv_t converter = iconv_open("UTF-8", encoding.constData());
    if (converter == iconv_t(-1))
        return std::nullopt;
    // One input byte never gives more than one character, of at most four bytes in UTF-8.
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    const bool converted = iconv(converter, &in, &inLeft, &to, &toLeft) != size_t(-1)
                           && iconv(converter, nullptr, nullptr, &to, &toLeft) != size_t(-1);
    iconv_close(converter);
    if (!converted)
        return std::nullopt;
    out.truncate(out.size() - qsizetype(toLeft));
    return QString::fromUtf8(out);
}

// Bytes in a named encoding: the framework's converter, else the C library's. Bytes the page does not define come
// out as U+FFFD.
std::optional<QString> decodeAs(const QByteArray& bytes, const QByteArray& encoding)
{
    QStringDecoder named(encoding.constData(), QStringDecoder::Flag::Stateless);
    if (named.isValid())
        return named.decode(bytes);
    return decodeWithIconv(bytes, encoding);
}

// --- How much a reading looks like text -------------------------------------------------------------------------

// The letters of a language, lower case: for the Latin script those beyond ASCII; with the letters that stand only
// at a word's end ("città", "perché") and those that never begin one (Polish "ą", Czech "ů", Turkish "ğ").
struct Alphabet {
    const char16_t* letters;
    const char16_t* finalOnly = u"";
    const char16_t* notInitial = u"";
    const char16_t* lacks = u"";      // ASCII letters it does not write
    const char16_t* afterVowel = u""; // letters that stand only first or after a vowel (Ukrainian "ї")
};

const Alphabet kLatin[] = {
    {u"àâæçéèêëîïôœùûüÿ"},                    // French
    {u"áéíñóúü"},                             // Spanish
    {u"áâãàçéêíóôõú", u"", u"ãõç"},           // Portuguese
    {u"àèéìíîòóùú", u"àèéìíîòóùú"},           // Italian
    {u"äöüß", u"", u"ß"},                     // German
    {u"áàéèëíïóöúü"},                         // Dutch
    {u"àçéèíïóòúü"},                          // Catalan
    {u"æøåéó"},                               // Danish, Norwegian
    {u"åäöé"},                                // Swedish
    {u"åäöšž"},                               // Finnish
    {u"áéíóúýðþæö", u"", u"ð", u"cqwz"},      // Icelandic
    {u"áčďéěíňóřšťúůýž", u"", u"ěů", u"qw"},  // Czech
    {u"áäčďéíĺľňóôŕšťúýž", u"", u"ä", u"qw"}, // Slovak
    {u"ąćęłńóśźż", u"", u"ąęń", u"qvx"},      // Polish
    {u"áéíóöőúüű", u"", u"", u"qwx"},         // Hungarian
    {u"čćđšž", u"", u"", u"qwxy"},            // Slovene, Croatian, Bosnian
    {u"ăâîșțşţ", u"", u"â", u"qwy"},          // Romanian
    {u"çë", u"", u"", u"w"},                  // Albanian
    {u"äöõüšž", u"", u"", u"cqwxyz"},         // Estonian
    {u"āčēģīķļņšūž", u"", u"", u"qwxy"},      // Latvian
    {u"ąčęėįšųūž", u"", u"ų", u"qwx"},        // Lithuanian
    {u"çğıöşüâîûİ", u"", u"ğ", u"qwx"},       // Turkish (İ has no one-letter lower case)
    {u"ĉĝĥĵŝŭ", u"", u"", u"qwxy"},           // Esperanto
    {u"ċġħżàèìòù", u"àèìòù", u"", u"cy"},     // Maltese
};

// Cyrillic alphabets are given whole.
const Alphabet kCyrillic[] = {
    {u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", u"", u"ъыь"},          // Russian
    {u"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", u"", u"ь", u"", u"ї"}, // Ukrainian
    {u"абвгдеёжзійклмнопрстуўфхцчшыьэюя", u"", u"ыьў"},           // Belarusian
    {u"абвгдежзийклмнопрстуфхцчшщъьюя", u"", u"ъь"},              // Bulgarian
    {u"абвгдђежзијклљмнњопрстћуфхцчџш"},                          // Serbian
    {u"абвгдѓежзѕијклљмнњопрстќуфхцчџш"},                         // Macedonian
};

const QStringView kGreekLetters = u"αβγδεζηθικλμνξοπρσςτυφχψωάέήίόύώϊϋΐΰ";
const QStringView kGreekTonos = u"άέήίόύώΐΰ";
const QStringView kVowels = u"aeiouyàáâãäåæèéêëìíîïòóôõöøùúûüýÿāăąēėęěīįıōőœūůűųаеёиоуыэюяіїєўαεηιουωάέήίόύώϊϋΐΰ";

// Whether a set of letters holds c.
bool holds(QStringView set, char32_t c) { return c <= 0xFFFF && set.contains(QChar(char16_t(c))); }

// Where each letter of one script stood: how often, how often not at a word's end, how often at its start.
struct Places {
    qsizetype all = 0, notFinal = 0, initial = 0, afterConsonant = 0;
};
using Letters = QHash<char32_t, Places>;

// The letters that the language fitting them best does not write, or writes elsewhere in a word. ASCII letters count
// where they stand in words with letters beyond ASCII: "Dąvąja" is no Polish word.
qsizetype foreignLetters(const Letters& letters, const Alphabet* alphabets, qsizetype count)
{
    qsizetype fewest = -1;
    for (qsizetype a = 0; a < count; ++a) {
        const QStringView known(alphabets[a].letters);
        const QStringView finalOnly(alphabets[a].finalOnly);
        const QStringView notInitial(alphabets[a].notInitial);
        const QStringView lacks(alphabets[a].lacks);
        const QStringView afterVowel(alphabets[a].afterVowel);
        qsizetype foreign = 0;
        for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
            const char32_t letter = it.key();
            if (letter < 0x80)
                foreign += holds(lacks, letter) ? it->all : 0;
            else if (!holds(known, letter))
                foreign += it->all;
            else if (holds(finalOnly, letter))
                foreign += it->notFinal;
            else if (holds(notInitial, letter))
                foreign += it->initial;
            else if (holds(afterVowel, letter))
                foreign += it->afterConsonant;
        }
        if (fewest < 0 || foreign < fewest)
            fewest = foreign;
    }
    return qMax<qsizetype>(fewest, 0);
}

bool isBroken(char32_t c)
{
    if (c == QChar::ReplacementCharacter)
        return true;
    if (c < 0x20)
        return c != '\t' && c != '\n' && c != '\r';
    if (c < 0x7F)
        return false;
    if (c < 0xA0)
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse
           || category == QChar::Other_Surrogate;
}

// How many characters of a text no text holds; counted in every reading of a whole sheet, so without a copy of it.
qsizetype brokenIn(const QString& text)
{
    qsizetype broken = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        broken += isBroken(c);
    }
    return broken;
}

// Signs that Unicode counts as letters but no language spells a word with: the micro sign of "Spomaµ" and the
// ordinal indicators.
bool isLetter(char32_t c) { return QChar::isLetter(c) && c != 0xB5 && c != 0xAA && c != 0xBA; }

// Punctuation and signs that Chinese and Japanese titles hold beside their letters: general punctuation ("…", "※"),
// symbols such as "☆" and "♪", CJK punctuation ("、", "「") and full-width forms.
bool isEastAsianSign(char32_t c)
{
    return (c >= 0x2010 && c < 0x2060) || (c >= 0x2600 && c < 0x27C0) || (c >= 0x3000 && c < 0x3040) || c == 0x30FB
           || (c >= 0xFF00 && c < 0xFFF0);
}

enum class Script { Latin, Cyrillic, Greek, Han, Kana, Hangul, Other };

Script scriptOf(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Latin:
        return Script::Latin;
    case QChar::Script_Cyrillic:
        return Script::Cyrillic;
    case QChar::Script_Greek:
        return Script::Greek;
    case QChar::Script_Han:
        return Script::Han;
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return Script::Kana;
    case QChar::Script_Hangul:
        return Script::Hangul;
    default:
        // The prolonged sound mark "ー" and the like belong to no one script.
        return c >= 0x3000 && c < 0x3100 ? Script::Kana : Script::Other;
    }
}

// Scripts that a word may mix: Japanese writes kanji and kana in one word.
bool mixable(Script a, Script b)
{
    const auto japanese = [](Script s) { return s == Script::Han || s == Script::Kana; };
    return a == b || (japanese(a) && japanese(b));
}

// Whether a word of Chinese or Japanese letters holds a word of two letters or more from ICU's dictionary: text in the
// wrong East Asian page falls apart into single characters ("航朝" for the Korean "봄날"), as do names.
bool holdsDictionaryWord(icu::BreakIterator* words, const QList<char32_t>& letters)
{
    if (!words)
        return true;
    icu::UnicodeString text;
    for (const char32_t c : letters)
        text.append(UChar32(c));
    words->setText(text);
    for (int32_t from = words->first(), to = words->next(); to != icu::BreakIterator::DONE;
         from = to, to = words->next()) {
        if (text.countChar32(from, to - from) >= 2)
            return true;
    }
    return false;
}

// How far a reading is from text: the characters that no text holds (U+FFFD, control codes, unassigned code points),
// counted apart since a reading with them is never taken while another has none; and the marks of a wrong code page
// (its strangeness): letters no one language writes together, or writes there ("Èerní", "Tìvynì"), signs inside
// words ("£ódŸ", "Queensr˙che", "Wa³êsa", "¿e" with no question), words that mix scripts ("Cafй") or letter case
// ("йХМН"), Greek words with two accents or none, words without a vowel, half-width katakana, Chinese or Japanese
// words that hold no word of the dictionary, and letters of other scripts than those of the pages weighed, unless the
// detector named the page for them.
struct Weight {
    qsizetype broken = 0;
    qsizetype strange = 0;
    bool operator<(const Weight& o) const { return broken != o.broken ? broken < o.broken : strange < o.strange; }
};

// The strangeness of a reading; the characters no text holds are passed over.
qsizetype strangeness(const QString& text, bool otherScriptsRead, icu::BreakIterator* words)
{
    const QList<uint> ucs4 = text.toUcs4();
    const QList<char32_t> cs(ucs4.cbegin(), ucs4.cend());
    const qsizetype n = cs.size();
    qsizetype strange = 0;
    Letters latin, cyrillic;
    const auto letterAt = [&](qsizetype i) { return i >= 0 && i < n && isLetter(cs[i]); };
    // Signs beyond ASCII: neither letters, nor marks, nor blanks.
    const auto signAt = [&](qsizetype i) {
        if (i < 0 || i >= n || cs[i] < 0x80 || isLetter(cs[i]) || QChar::isSpace(cs[i]))
            return false;
        const QChar::Category cat = QChar::category(cs[i]);
        return cat != QChar::Mark_NonSpacing && cat != QChar::Mark_Enclosing && cat != QChar::Mark_SpacingCombining;
    };
    // Chinese and Japanese write no blanks: their signs stand beside letters.
    const auto alphabeticAt = [&](qsizetype i) {
        if (!letterAt(i))
            return false;
        const Script s = scriptOf(cs[i]);
        return s == Script::Latin || s == Script::Cyrillic || s == Script::Greek;
    };
    static const QList<char32_t> joining = {U'\'', U'\u2019', U'\u2018', U'\u02BC', U'\u00B7'};
    static const QList<char32_t> quoting = {U'\u2018', U'\u2019', U'\u201A', U'\u201B', U'\u201C', U'\u201D',
                                            U'\u201E', U'\u201F', U'\u2039', U'\u203A', U'\u00AB', U'\u00BB',
                                            U'\u2026', U'\u2022', U'\u00B7', U'\u02BC'};
    // Whether the line closes what a "¿" or "¡" at some place opens. Where a search for a closing sign stopped (at
    // the sign, at the line's end) a search from any earlier place stops too, so a line of many "¿" is searched once.
    struct Search {
        qsizetype stop = -1;
        bool found = false;
    };
    std::array<Search, 2> searches;
    const auto closedAfter = [&](qsizetype at, char32_t close) {
        Search& s = searches[close == U'?' ? 0 : 1];
        if (at >= s.stop) {
            s.stop = at + 1;
            while (s.stop < n && cs[s.stop] != close && cs[s.stop] != '\n' && cs[s.stop] != '\r')
                ++s.stop;
            s.found = s.stop < n && cs[s.stop] == close;
        }
        return s.found;
    };
    qsizetype i = 0;
    while (i < n) {
        const char32_t c = cs[i];
        if (isBroken(c)) {
            ++i;
            continue;
        }
        if (!isLetter(c)) {
            if (signAt(i)) {
                if (c == U'¿' || c == U'¡') {
                    // Spanish opens a question or exclamation that the line then closes.
                    strange += !closedAfter(i, c == U'¿' ? U'?' : U'!');
                } else if (QChar::isPunct(c)
                           && (QChar::category(c) == QChar::Punctuation_Dash || quoting.contains(c))) {
                    // Quotes and dashes stand beside words; apostrophes, middle dots and dashes join them.
                    if (alphabeticAt(i - 1) && alphabeticAt(i + 1) && QChar::category(c) != QChar::Punctuation_Dash
                        && !joining.contains(c))
                        ++strange;
                } else if (!isEastAsianSign(c)
                               ? letterAt(i - 1) || letterAt(i + 1) || signAt(i - 1) || signAt(i + 1) || c == 0xAD
                               : alphabeticAt(i - 1) || alphabeticAt(i + 1)) {
                    // "§", "¶", a currency sign, a modifier, a superscript or a fraction touching a letter or another
                    // sign ("‚³‚­‚ç"), or a soft hyphen; the signs of East Asian writing stand beside its letters.
                    ++strange;
                }
            }
            ++i;
            continue;
        }

        // A word: letters and their marks, joined by apostrophes.
        const qsizetype from = i;
        while (i < n) {
            const QChar::Category cat = QChar::category(cs[i]);
            if (isLetter(cs[i]) || cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining)
                ++i;
            else if (joining.contains(cs[i]) && letterAt(i - 1) && letterAt(i + 1))
                ++i;
            else
                break;
        }
        std::array<qsizetype, 7> scripts{};
        qsizetype letters = 0, vowels = 0, vowelGroups = 0, tonos = 0;
        bool lower = false, afterLower = false, afterVowel = false, beyondAscii = false;
        Letters wordLatin;
        for (qsizetype k = from; k < i; ++k) {
            const char32_t l = cs[k];
            if (!isLetter(l)) {
                // A mark of a script the pages weighed do not write: "Цܽ" (a Syriac vowel sign).
                const QChar::Script script = QChar::script(l);
                if (!otherScriptsRead && script != QChar::Script_Inherited && script != QChar::Script_Common
                    && scriptOf(l) == Script::Other)
                    ++strange;
                continue;
            }
            ++letters;
            const Script s = scriptOf(l);
            ++scripts[size_t(s)];
            if (l >= 0xFF61 && l <= 0xFF9F)
                ++strange; // half-width katakana
            if (QChar::isUpper(l) && afterLower)
                ++strange; // "йХМН"
            afterLower = QChar::isLower(l);
            lower = lower || afterLower;
            const char32_t folded = QChar::toLower(l);
            const bool vowel = holds(kVowels, folded);
            vowels += vowel;
            vowelGroups += vowel && !afterVowel;
            afterVowel = vowel;
            if (s == Script::Greek) {
                tonos += holds(kGreekTonos, folded);
                strange += !holds(kGreekLetters, folded);
            }
            if (s == Script::Latin || s == Script::Cyrillic) {
                Places& p = (s == Script::Latin ? wordLatin : cyrillic)[folded];
                ++p.all;
                p.initial += k == from;
                p.notFinal += k + 1 < i;
                p.afterConsonant += k > from && isLetter(cs[k - 1]) && !holds(kVowels, QChar::toLower(cs[k - 1]));
                beyondAscii = beyondAscii || (s == Script::Latin && folded >= 0x80);
            }
        }
        for (auto it = wordLatin.cbegin(); it != wordLatin.cend(); ++it) {
            if (beyondAscii || it.key() >= 0x80) {
                Places& p = latin[it.key()];
                p.all += it->all;
                p.initial += it->initial;
                p.notFinal += it->notFinal;
                p.afterConsonant += it->afterConsonant;
            }
        }
        // Letters of another script than most of the word's.
        const auto most = Script(std::max_element(scripts.cbegin(), scripts.cend()) - scripts.cbegin());
        for (size_t s = 0; s < scripts.size(); ++s) {
            if (!mixable(Script(s), most))
                strange += scripts[s];
        }
        if (!otherScriptsRead)
            strange += scripts[size_t(Script::Other)];
        if ((most == Script::Han || most == Script::Kana) && letters >= 2) {
            QList<char32_t> word;
            for (qsizetype k = from; k < i; ++k) {
                if (isLetter(cs[k]))
                    word << cs[k];
            }
            strange += !holdsDictionaryWord(words, word);
        }
        const bool alphabetic = most == Script::Latin || most == Script::Cyrillic || most == Script::Greek;
        if (alphabetic && vowels == 0 && (lower ? letters >= 3 : letters >= 4))
            ++strange; // "Κθνξ", "ЦЬВЧ"
        if (most == Script::Greek && lower && (tonos > 1 || (tonos == 0 && vowelGroups > 1)))
            ++strange;
    }
    strange += foreignLetters(latin, kLatin, std::size(kLatin));
    strange += foreignLetters(cyrillic, kCyrillic, std::size(kCyrillic));
    return strange;
}

// --- The readings ------------------------------------------------------------------------------------------------

// The legacy code pages that rippers write, by family, the Windows page before its ISO sibling. A page the detector
// names among them wins a tie with all but its Windows sibling; a page it names outside them comes last.
const QByteArray kPages[] = {
    "WINDOWS-1252", "WINDOWS-1250", "ISO-8859-2", "WINDOWS-1257", "ISO-8859-13",  "ISO-8859-4",
    "WINDOWS-1254", "WINDOWS-1251", "KOI8-R",     "IBM866",       "WINDOWS-1253", "ISO-8859-7",
    "SHIFT_JIS",    "EUC-JP",       "GB18030",    "BIG5",         "CP949",
};

// The page a detector's name stands for here: ISO pages whose letters their Windows page holds on the same bytes,
// the Chinese pages that GB18030 holds and the Korean page that Windows' Korean page holds.
QByteArray pageFor(const QByteArray& name)
{
    if (name == "ISO-8859-1")
        return "WINDOWS-1252";
    if (name == "ISO-8859-9")
        return "WINDOWS-1254";
    if (name == "GB2312" || name == "GBK")
        return "GB18030";
    if (name == "EUC-KR" || name == "UHC")
        return "CP949";
    return name;
}

// The Windows page that holds the letters of an ISO page on other bytes.
QByteArray windowsSibling(const QByteArray& page)
{
    if (page == "ISO-8859-2")
        return "WINDOWS-1250";
    if (page == "ISO-8859-13" || page == "ISO-8859-4")
        return "WINDOWS-1257";
    if (page == "ISO-8859-7")
        return "WINDOWS-1253";
    return {};
}

bool isSingleByte(const QByteArray& page)
{
    return page.startsWith("WINDOWS-") || page.startsWith("ISO-8859-") || page == "KOI8-R" || page == "IBM866";
}

// A text that is UTF-8 but for a few bytes: every well-formed UTF-8 sequence read as UTF-8, wherever it stands, and
// each run of the other bytes in the page.
QString utf8WithStrays(const QByteArray& bytes, const QByteArray& page)
{
    QStringDecoder decoder(page.constData(), QStringDecoder::Flag::Stateless);
    const auto legacy = [&](const QByteArray& run) {
        return decoder.isValid()
                   ? decoder.decode(run)
                   : decodeWithIconv(run, page).value_or(QString(run.size(), QChar::ReplacementCharacter));
    };
    QString text;
    qsizetype utf8From = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        if (const int n = RawPaths::utf8SequenceAt(bytes, i); n > 0) {
            i += n;
            continue;
        }
        text += QString::fromUtf8(bytes.mid(utf8From, i - utf8From));
        qsizetype end = i + 1;
        while (end < bytes.size() && RawPaths::utf8SequenceAt(bytes, end) == 0)
            ++end;
        const QByteArray run = bytes.mid(i, end - i);
        text += legacy(run);
        i = utf8From = end;
    }
    return text + QString::fromUtf8(bytes.mid(utf8From));
}

// What the East Asian pages add to a reading's weight. Korean is not written without Hangul; Chinese writes neither
// Hangul nor kana. GB18030 and Big5 hold their common characters apart from the rare ones (GB2312 within
// GBK, Big5's frequent block), and text in one of them read in the other falls among the rare ones.
qsizetype eastAsianWeight(const QByteArray& bytes, const QString& text, const QByteArray& page)
{
    qsizetype han = 0, kana = 0, hangul = 0;
    const QList<uint> ucs4 = text.toUcs4();
    for (const uint c : ucs4) {
        if (!QChar::isLetter(c))
            continue;
        const Script s = scriptOf(c);
        han += s == Script::Han;
        kana += s == Script::Kana;
        hangul += s == Script::Hangul;
    }
    if (page == "CP949")
        return han > 0 && hangul == 0 ? 1 : 0;
    const bool gb = page == "GB18030";
    if (!gb && page != "BIG5")
        return 0;
    qsizetype rare = (kana > 0) + (hangul > 0);
    for (qsizetype i = 0; i + 1 < bytes.size();) {
        const uchar lead = uchar(bytes.at(i));
        if (lead < 0x81) {
            ++i;
            continue;
        }
        const uchar trail = uchar(bytes.at(i + 1));
        if (gb) {
            rare += lead < 0xA1 || trail < 0xA1;
            i += trail >= 0x30 && trail <= 0x39 ? 4 : 2; // GB18030's four-byte characters
        } else {
            const uint code = uint(lead) << 8 | trail;
            rare += code < 0xA440 || code > 0xC67E;
            i += 2;
        }
    }
    return rare;
}

// A sheet in a page of two-byte characters with some lines typed in another, such as a comment added in a Western
// editor: the lines the page reads cleanly in it, the others in Windows-1252.
QString linesWithStrays(const QByteArray& bytes, const QByteArray& page)
{
    QStringDecoder western("WINDOWS-1252", QStringDecoder::Flag::Stateless);
    QString text;
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray line = bytes.mid(from, end - from);
        const QString read = decodeAs(line, page).value_or(QString());
        text += read.isEmpty() != line.isEmpty() || brokenIn(read) > 0 ? western.decode(line) : read;
        from = end;
    }
    return text;
}

// Whether bytes hold a UTF-8 sequence of more than one byte.
bool holdsUtf8Letters(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (RawPaths::utf8SequenceAt(bytes, i) > 1)
            return true;
    }
    return false;
}

// Most bytes of a sheet that its readings are weighed on: a sheet of thousands of tracks tells its page no better than
// a few hundred of its lines do, and each of some thirty readings is weighed.
constexpr qsizetype kMostWeighed = 16 * 1024;

// The lines of a sheet that its readings are weighed on: those with bytes beyond ASCII, since the others read alike
// in every page; where these are many, an even spread of them of about kMostWeighed bytes, a longer line cut there.
// A line ends at LF, as for linesWithStrays.
QByteArray weighedLines(const QByteArray& bytes)
{
    QList<QByteArrayView> lines;
    qsizetype total = 0;
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line = QByteArrayView(bytes).sliced(from, qMin(end - from, kMostWeighed));
        if (std::any_of(line.cbegin(), line.cend(), [](char b) { return uchar(b) >= 0x80; })) {
            lines << line;
            total += line.size();
        }
        from = end;
    }
    const qsizetype every = qMax<qsizetype>(1, (total + kMostWeighed - 1) / kMostWeighed);
    QByteArray weighed;
    for (qsizetype k = 0; k < lines.size() && weighed.size() < kMostWeighed; k += every) {
        weighed += lines[k];
        if (!lines[k].endsWith('\n'))
            weighed += '\n';
    }
    return weighed;
}

// Bytes that are not valid UTF-8: the reading, among the pages rippers write (and the one the detector names), that
// is least far from text, its UTF-8 sequences read as UTF-8 where that is nearer. The detector's page, where rippers
// write it, wins a tie with all but its Windows sibling; then the order of kPages.
Text legacyReading(const QByteArray& bytes)
{
    const QByteArray named = pageFor(detectedEncoding(bytes));
    const bool namedWritten = std::find(std::begin(kPages), std::end(kPages), named) != std::end(kPages);
    QList<QByteArray> order;
    if (namedWritten) {
        if (const QByteArray sibling = windowsSibling(named); !sibling.isEmpty())
            order << sibling;
        order << named;
    }
    for (const QByteArray& page : kPages) {
        if (!order.contains(page))
            order << page;
    }
    if (!named.isEmpty() && named != "UTF-8" && !order.contains(named))
        order << named;

    const bool utf8Letters = holdsUtf8Letters(bytes);
    const QByteArray weighed = weighedLines(bytes);
    Text best;
    Weight least;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    // A reading of the whole sheet, weighed on the same reading of its weighed lines; the characters no text holds
    // are counted in the whole, so that none is missed.
    const auto consider = [&](const QString& text, const QString& weighedText, const QString& encoding,
                              qsizetype added) {
        const Weight w{brokenIn(text),
                       strangeness(weighedText, encoding.toLatin1() == named, U_SUCCESS(status) ? words.get() : nullptr)
                           + added};
        if (best.encoding.isEmpty() || w < least) {
            best = {text, encoding};
            least = w;
        }
    };
    for (const QByteArray& page : std::as_const(order)) {
        if (utf8Letters && isSingleByte(page))
            consider(utf8WithStrays(bytes, page), utf8WithStrays(weighed, page), QStringLiteral("UTF-8"), 0);
        const std::optional<QString> whole = decodeAs(bytes, page);
        if (!whole)
            continue;
        const QString wholeWeighed = decodeAs(weighed, page).value_or(QString());
        consider(*whole, wholeWeighed, QString::fromLatin1(page), eastAsianWeight(weighed, wholeWeighed, page));
        if (!isSingleByte(page) && brokenIn(*whole) > 0) {
            const QString lines = linesWithStrays(weighed, page);
            consider(linesWithStrays(bytes, page), lines, QString::fromLatin1(page),
                     eastAsianWeight(weighed, lines, page));
        }
    }
    // Nothing to go by: no page reads the bytes cleanly and the detector names none.
    if (least.broken > 0 && named.isEmpty())
        return {};
    return best;
}

// UTF-16 written without a byte-order mark: the keywords, blanks and times of a sheet are ASCII, so every other
// byte of them is zero, the odd ones in little-endian order, the even ones in big-endian order.
std::optional<QStringConverter::Encoding> utf16WithoutMark(const QByteArray& bytes)
{
    qsizetype zeroEven = 0, zeroOdd = 0;
    const qsizetype pairs = bytes.size() / 2;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        zeroEven += bytes.at(i) == 0;
        zeroOdd += bytes.at(i + 1) == 0;
    }
    if (pairs < 2)
        return std::nullopt;
    if (zeroOdd * 4 >= pairs && zeroEven * 4 <= zeroOdd)
        return QStringConverter::Utf16LE;
    if (zeroEven * 4 >= pairs && zeroOdd * 4 <= zeroEven)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

Text decode(const QByteArray& bytes)
{
    struct Mark {
        const char* bytes;
        QStringConverter::Encoding encoding;
        const char* name;
    };
    static const Mark marks[] = {{"\xEF\xBB\xBF", QStringConverter::Utf8, "UTF-8"},
                                 {"\xFF\xFE", QStringConverter::Utf16LE, "UTF-16LE"},
                                 {"\xFE\xFF", QStringConverter::Utf16BE, "UTF-16BE"}};
    for (const Mark& m : marks) {
        if (bytes.startsWith(m.bytes)) {
            QStringDecoder decoder(m.encoding, QStringDecoder::Flag::Stateless);
            return {decoder.decode(bytes.mid(qsizetype(qstrlen(m.bytes)))), QString::fromLatin1(m.name)};
        }
    }
    if (const std::optional<QStringConverter::Encoding> utf16 = utf16WithoutMark(bytes)) {
        QStringDecoder decoder(*utf16, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.left(bytes.size() & ~qsizetype(1)));
        if (!decoder.hasError())
            return {text,
                    *utf16 == QStringConverter::Utf16LE ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE")};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {text, QStringLiteral("UTF-8")};
    return legacyReading(bytes);
}

} // namespace CueSheet
