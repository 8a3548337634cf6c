// The text of a CUE sheet from its bytes: byte-order marks, UTF-16 and UTF-8, and the legacy code pages that rippers
// write, weighed on letter statistics learned from real texts (CueLetterTable).
#include "intake/CueSheet.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iconv.h>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <uchardet/uchardet.h>

#include "intake/CueLetterTable.h"
#include "platform/Logging.h"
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
// out as U+FFFD. Windows' Korean and Japanese pages are read with their Windows tables, which keep "\\" where the
// ISO tables put "₩" and add the Windows characters.
std::optional<QString> decodeAs(const QByteArray& bytes, const QByteArray& encoding)
{
    const QByteArray table = encoding == "CP949"       ? QByteArray("windows-949")
                             : encoding == "SHIFT_JIS" ? QByteArray("windows-31j")
                                                       : encoding;
    QStringDecoder named(table.constData(), QStringDecoder::Flag::Stateless);
    if (named.isValid())
        return named.decode(bytes);
    return decodeWithIconv(bytes, encoding);
}

// --- How much a reading looks like text ---------------------------------------------------------------------------

// The letter statistics of CueLetterTable, ready to weigh texts with. Every character some language holds has one
// number here; each language maps those numbers to its own characters' costs, and an alphabetic language keeps
// the cost of each pair of its characters in a square.
class LetterModel {
public:
    static const LetterModel& instance()
    {
        static const LetterModel model;
        return model;
    }

    // A character as the learning folded it: lower case, ASCII digits as "0", blanks as the boundary " ". The
    // learning left format characters out (joiners, direction marks) and took no-break spaces as blanks: here they
    // are characters no language holds, as a legacy page's reading of a letter's byte gives them.
    static char32_t fold(char32_t c)
    {
        if (c == U' ' || c == U'\t')
            return U' ';
        if (c >= '0' && c <= '9')
            return U'0';
        if (c == 0x130)
            return U'i';
        return QChar::toLower(c);
    }

    // The number of a folded character; -1 for one no language holds.
    int id(char32_t folded) const { return m_ids.value(folded, -1); }
    int boundary() const { return m_boundary; }
    // The languages of these names, one bit each.
    quint64 languagesNamed(std::initializer_list<const char*> names) const
    {
        quint64 mask = 0;
        for (qsizetype k = 0; k < m_languages.size(); ++k) {
            for (const char* name : names)
                mask |= quint64(qstrcmp(m_languages[k].name, name) == 0) << k;
        }
        return mask;
    }
    // Marks a number as that of a capital letter after a small one.
    static constexpr int kAfterSmall = 1 << 30;
    // The number of a sign beyond ASCII that stands off a word ("Express ©", "± 5", "«Title»"): every text that
    // writes letters beyond ASCII writes such signs, whatever its language's own texts held of them, so each costs
    // what a letter of middling frequency costs, in every language.
    static constexpr int kLooseSign = 1 << 29;
    static constexpr int kLooseSignCost = 14;

    // The cost of a text's lines (their characters' numbers, the boundary around each line) in the language that
    // fits the text best, each line in that language or, where another fits it better, in that other language at
    // the cost of a change of language. With the name of the language.
    // Each distinct line is weighed once and counts as often as it stands. A language that fits no line best is not
    // weighed for the whole: it cannot beat the best ones by more than the changes of language it saves.
    // A line that holds East Asian characters is weighed in the languages of eastAsian where the reading's page is
    // one of those languages' own (0: in every language).
    std::pair<qint64, const char*> weigh(const QList<std::pair<QList<int>, int>>& lines, quint64 eastAsian) const
    {
        QList<int> bestOfLine;
        QList<qsizetype> fitting;
        qsizetype last = 0;
        for (const auto& [ids, count] : lines) {
            // The languages that hold every character of the line beyond ASCII, or all where none does; the one
            // that fitted the line before first, so that it bounds the others' weighing at once. A line of Latin
            // letters whose only characters beyond ASCII are ones no language holds is weighed in the languages
            // written in Latin: one of another script, whose texts hold Latin words only as names and identifiers,
            // weighs those cheaper, and would let a wrong reading's stray sign beat the right reading's letter,
            // which only languages written in Latin hold ("Animation ‡ afficher" for "Animation à afficher").
            quint64 holders = ~quint64(0);
            bool held = false, unheld = false, latin = false, han = false;
            for (const int id : ids) {
                const int plain = id & ~kAfterSmall;
                if (id == kLooseSign)
                    continue;
                if (id >= 0 && m_beyondAscii[plain]) {
                    holders &= m_holders[plain];
                    held = true;
                    han = han || m_eastAsian[plain];
                } else if (id < 0) {
                    unheld = unheld || char32_t(-1 - id) >= 0x80;
                    han = han || isEastAsian(char32_t(-1 - id));
                } else {
                    latin = latin || (m_kinds[plain] == Letters::AsciiLetterOrDigit && plain != m_digit);
                }
            }
            if (!held && unheld && latin)
                holders = m_writtenInLatin;
            if (han && eastAsian)
                holders = eastAsian;
            if (holders == 0)
                holders = ~quint64(0);
            if (!(holders >> last & 1))
                last = std::countr_zero(holders);
            int best = weighIn(m_languages[last], ids, std::numeric_limits<int>::max());
            for (qsizetype k = 0; k < m_languages.size(); ++k) {
                if (!(holders >> k & 1))
                    continue;
                if (const int cost = weighIn(m_languages[k], ids, best); cost < best) {
                    best = cost;
                    last = k;
                }
            }
            bestOfLine << best;
            if (!fitting.contains(last))
                fitting << last;
        }
        qint64 best = std::numeric_limits<qint64>::max();
        const char* name = "";
        for (const qsizetype k : std::as_const(fitting)) {
            qint64 total = 0;
            for (qsizetype i = 0; i < lines.size() && total < best; ++i) {
                const int most = bestOfLine[i] + kChangeOfLanguage;
                total += qint64(qMin(weighIn(m_languages[k], lines[i].first, most), most)) * lines[i].second;
            }
            if (total < best) {
                best = total;
                name = m_languages[k].name;
            }
        }
        return {lines.isEmpty() ? 0 : best, name};
    }

private:
    struct Language {
        const char* name;
        int unknown, escape, mixedCase;
        QList<quint8> kindSteps;   // the cost of each kind of character after each kind
        QList<qint16> local;       // by character number: the language's own number, -1 where it has none
        QList<quint8> single;      // by own number
        QList<bool> beyondAscii;   // by own number
        QList<quint8> escapeAfter; // by own number
        QList<quint8> pair;        // own number × own number; kNoPair where the pair has no cost of its own
        int size = 0;
        QSet<char32_t> common; // East Asian languages: their standard's first level
    };
    static constexpr quint8 kNoPair = 255;
    static constexpr int kOwnCost = 'Z' - 'A';
    // What a line costs for being in another language than the rest of the sheet: the lines weighed are those with
    // letters beyond ASCII, which a sheet mostly writes in one language; a wrong page makes a line of another
    // language of one letter ("baškardi" in an Estonian album as the Icelandic "baðkardi"), so a change costs
    // more than a rare letter does.
    static constexpr int kChangeOfLanguage = 20;

    LetterModel()
    {
        // Every character of every language, numbered.
        struct Parsed {
            QList<std::pair<char32_t, int>> singles;
            QList<std::pair<std::pair<char32_t, char32_t>, int>> pairs;
        };
        QList<Parsed> parsed;
        for (int k = 0; k < Letters::kLanguageCount; ++k) {
            const Letters::Language& l = Letters::kLanguages[k];
            Parsed p;
            int cost = 0;
            for (const char32_t c : QString::fromUtf8(l.singles).toUcs4()) {
                if (c >= 'A' && c <= 'Z')
                    cost = int(c - 'A');
                else
                    p.singles.append({c, cost});
            }
            const QList<uint> pairs = QString::fromUtf8(l.pairs).toUcs4();
            for (qsizetype i = 0; i < pairs.size();) {
                if (pairs[i] >= 'A' && pairs[i] <= 'Z') {
                    cost = int(pairs[i++] - 'A');
                } else if (i + 1 < pairs.size()) {
                    p.pairs.append({{pairs[i], pairs[i + 1]}, cost});
                    i += 2;
                } else {
                    break;
                }
            }
            for (const auto& [c, unused] : std::as_const(p.singles)) {
                if (!m_ids.contains(c))
                    m_ids.insert(c, int(m_ids.size()));
            }
            parsed << p;
        }
        if (!m_ids.contains(U' '))
            m_ids.insert(U' ', int(m_ids.size()));
        m_boundary = m_ids.value(U' ');
        m_digit = m_ids.value(U'0', -1);
        m_kinds.resize(m_ids.size());
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
            m_kinds[it.value()] = quint8(Letters::kindOf(it.key(), QChar::isLetter(it.key())));
        for (int k = 0; k < Letters::kLanguageCount; ++k) {
            const Letters::Language& from = Letters::kLanguages[k];
            Language l{
                from.name, from.unknown, from.escape, from.mixedCase,      {}, QList<qint16>(m_ids.size(), -1), {}, {},
                {},        {},           0,           commonSet(from.name)};
            for (const char* step = from.kindSteps; *step; ++step)
                l.kindSteps << quint8(*step - 'A');
            l.kindSteps.resize(Letters::KindCount * Letters::KindCount);
            for (const auto& [c, cost] : std::as_const(parsed[k].singles)) {
                l.local[m_ids.value(c)] = qint16(l.size++);
                l.single << quint8(cost);
                l.beyondAscii << (c >= 0x80);
                l.escapeAfter << quint8(from.escape);
            }
            int escape = from.escape;
            for (const char32_t c : QString::fromUtf8(from.escapes).toUcs4()) {
                if (c >= 'A' && c <= 'Z')
                    escape = int(c - 'A');
                else if (const int own = l.local.value(m_ids.value(c, -1), -1); own >= 0)
                    l.escapeAfter[own] = quint8(escape);
            }
            if (!parsed[k].pairs.isEmpty()) {
                l.pair = QList<quint8>(qsizetype(l.size) * l.size, kNoPair);
                for (const auto& [ab, cost] : std::as_const(parsed[k].pairs)) {
                    const int a = l.local.value(m_ids.value(ab.first, -1), -1);
                    const int b = l.local.value(m_ids.value(ab.second, -1), -1);
                    if (a >= 0 && b >= 0)
                        l.pair[a * l.size + b] = quint8(
                            cost == kOwnCost
                                ? l.kindSteps[kindOf(ab.first) * Letters::KindCount + kindOf(ab.second)] + l.single[b]
                                : cost);
                }
            }
            m_languages << l;
            // Written in Latin: its most frequent letter beyond ASCII is.
            const auto letter = std::find_if(parsed[k].singles.cbegin(), parsed[k].singles.cend(),
                                             [](const auto& s) { return s.first >= 0x80 && QChar::isLetter(s.first); });
            if (letter != parsed[k].singles.cend() && QChar::script(letter->first) == QChar::Script_Latin)
                m_writtenInLatin |= quint64(1) << k;
        }
        Q_ASSERT(m_languages.size() <= 64);
        m_beyondAscii.resize(m_ids.size());
        m_eastAsian.resize(m_ids.size());
        m_holders.resize(m_ids.size());
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
            m_beyondAscii[it.value()] = it.key() >= 0x80;
            m_eastAsian[it.value()] = isEastAsian(it.key());
            for (qsizetype k = 0; k < m_languages.size(); ++k)
                m_holders[it.value()] |= quint64(m_languages[k].local[it.value()] >= 0) << k;
        }
    }

    static int kindOf(char32_t c) { return Letters::kindOf(c, QChar::isLetter(c)); }
    static bool isEastAsian(char32_t c)
    {
        const QChar::Script script = QChar::script(c);
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
               || script == QChar::Script_Hangul;
    }

    // The first level of an East Asian language's national character set, the characters its standard counts as
    // in common use: GB 2312's first level, Big5's frequent characters, JIS X 0208's first level, KS X 1001's
    // Hangul. Empty for other languages.
    static QSet<char32_t> commonSet(const char* language)
    {
        struct Level {
            const char* language;
            const char* page;
            uint first, last;
        };
        static const Level levels[] = {{"zh_CN", "GB18030", 0xB0A1, 0xD7F9},
                                       {"zh_TW", "BIG5", 0xA440, 0xC67E},
                                       {"ja", "EUC-JP", 0xB0A1, 0xCFD3},
                                       {"ko", "EUC-KR", 0xB0A1, 0xC8FE}};
        QSet<char32_t> set;
        for (const Level& level : levels) {
            if (qstrcmp(level.language, language) != 0)
                continue;
            QByteArray bytes;
            for (uint code = level.first; code <= level.last; ++code) {
                const uint trail = code & 0xFF;
                if ((trail >= 0xA1 && trail <= 0xFE)
                    || (qstrcmp(level.page, "BIG5") == 0 && trail >= 0x40 && trail <= 0x7E)) {
                    bytes += char(code >> 8);
                    bytes += char(trail);
                }
            }
            for (const uint c : decodeAs(bytes, level.page).value_or(QString()).toUcs4()) {
                if (c != QChar::ReplacementCharacter && kindOf(c) != Letters::Sign)
                    set.insert(c);
            }
        }
        return set;
    }

    int weighIn(const Language& l, const QList<int>& ids, int bound) const
    {
        int cost = 0;
        int previous = -1;
        int previousKind = Letters::Boundary;
        for (int id : ids) {
            if (id == kLooseSign) {
                cost += kLooseSignCost;
                previous = -1;
                previousKind = Letters::Sign;
                continue;
            }
            if (id >= 0 && (id & kAfterSmall)) {
                cost += l.mixedCase;
                id &= ~kAfterSmall;
            }
            const int own = id < 0 ? -1 : l.local[id];
            const char32_t unknown = id < 0 ? char32_t(-1 - id) : 0;
            const int kind = id < 0 ? kindOf(unknown) : int(m_kinds[id]);
            const int step = l.kindSteps[previousKind * Letters::KindCount + kind];
            if (id < 0) {
                cost += step + (l.common.contains(unknown) ? l.escape : l.unknown);
            } else if (own < 0) {
                cost += step + l.unknown;
            } else if (previous < 0 || l.pair.isEmpty()) {
                cost += step + l.single[own];
            } else if (const quint8 p = l.pair[previous * l.size + own]; p != kNoPair) {
                cost += p;
            } else {
                cost += step + l.single[own]
                        + (l.beyondAscii[previous] ? l.escapeAfter[previous]
                           : l.beyondAscii[own]    ? l.escape
                                                   : 0);
            }
            previous = own;
            previousKind = kind;
            if (cost > bound)
                break;
        }
        return cost;
    }

    QHash<char32_t, int> m_ids;
    QList<quint8> m_kinds;     // by character number
    QList<bool> m_beyondAscii; // by character number
    QList<bool> m_eastAsian;   // by character number: Han, kana or Hangul
    QList<quint64> m_holders;  // by character number: the languages that hold it, one bit each
    int m_boundary = 0;
    int m_digit = -1;
    quint64 m_writtenInLatin = 0; // the languages written in Latin, one bit each
    QList<Language> m_languages;
};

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

// How many characters of a text no text holds.
qsizetype brokenIn(QStringView text)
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

// The part of a sheet's line that is text: what its double quotes enclose, else what follows its keyword (and the
// word after REM).
QStringView textOfLine(QStringView line)
{
    const qsizetype open = line.indexOf(u'"');
    const qsizetype close = line.lastIndexOf(u'"');
    if (open >= 0 && close > open)
        return line.sliced(open + 1, close - open - 1);
    line = line.trimmed();
    const auto afterWord = [](QStringView s) {
        const qsizetype blank = s.indexOf(u' ');
        return blank < 0 ? QStringView() : s.sliced(blank + 1).trimmed();
    };
    const bool rem = line.startsWith(u"REM ", Qt::CaseInsensitive);
    line = afterWord(line);
    return rem ? afterWord(line) : line;
}

// How far a reading is from text: the cost, in the learned statistics, of the text of its lines in the language
// that fits them best.
struct Weight {
    qsizetype broken = 0; // characters no text holds
    qint64 cost = 0;
    QString language;
    bool operator<(const Weight& o) const { return broken != o.broken ? broken < o.broken : cost < o.cost; }
};

constexpr int kHan = QChar::Script_Han;

// The script a letter is written in, as words keep to one: the East Asian scripts, which words mix, as one; 0 for
// letters of every script (the Japanese prolonged sound mark, combining marks).
int scriptOfLetter(char32_t c)
{
    if (c == 0x640) // the Arabic lengthening mark
        return QChar::Script_Arabic;
    if (c == 0x30FC || c == 0xFF70) // the Japanese prolonged sound marks
        return QChar::Script_Han;
    switch (const QChar::Script script = QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
        return 0;
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return int(script);
    }
}

// What a seam costs beside the letters, in the same bits: more than the rarest letter of a page's own script. An
// apostrophe inside a word is a seam that many languages write ("l’instance", "don’t"), yet seldom between the
// letters it stands between in a name ("Queensr’che" for "Queensrÿche"): it costs half of that, and nothing after a
// small letter alone before a vowel or h, where French, Italian and Catalan elide ("d’index", "l’homme").
constexpr int kSeam = 24;
constexpr int kApostropheSeam = kSeam / 2;

bool isApostrophe(char32_t c) { return c == 0x2019 || c == 0x2018 || c == 0x2BC || c == 0xB4; }

// Whether a word may follow an elided article or preposition ("d’index", "l’été", "l’homme"): it begins with a
// vowel or an h, accented or not.
bool beginsElided(char32_t c)
{
    if (c >= 0x80) {
        const QString base = QChar::decomposition(c);
        c = base.isEmpty() ? c : base.at(0).unicode();
    }
    return c < 0x80 && std::strchr("aeiouhyAEIOUHY", int(c)) != nullptr;
}

// The cost of the seams of a text: the places where its letters break off as no writer breaks them, which a reading in
// the wrong page makes of a stray byte or two among Latin letters. A change of script between two letters of a word
// ("X漷歊", "行Langer"); a sign beyond ASCII between two letters of a word ("Queensr’che", "Xâr═c"); a lone letter of one
// script between words of another, or before or after them ("Animation เ afficher", "ہ droite"; not a Han character,
// which is a word of its own in its languages); a fraction that clings to a word ("Litraa¾"); a capital beyond ASCII
// after a small letter of its word ("NameŠŠ"), or among capitals that a small letter follows ("ŠŠLanger"). The learned
// statistics see each character beside its neighbour only, and there a rare letter of the right page may cost more than
// a common letter or sign of a wrong one. Every reading's weight counts its seams here.
qint64 seamsIn(const QList<uint>& text)
{
    qint64 seams = 0;
    int script = 0, before = 0; // of the run of letters the last letter is in, of the run before that
    qsizetype runLength = 0;
    bool runStartsWord = false; // the run began a word
    // Since the last letter: no blank; a sign beyond ASCII; that sign an apostrophe. The letters of the word before it.
    bool inWord = false, signInWord = false, apostrophe = false;
    qsizetype lettersInWord = 0;
    bool smallFirst = false;
    // Just before: how many capitals in a row, one of them beyond ASCII; a small letter.
    int capitals = 0;
    bool capitalBeyondAscii = false, small = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // ASCII, most of a sheet, without the Unicode tables.
        const bool ascii = c < 0x80;
        if (!ascii && QChar::decompositionTag(c) == QChar::Fraction) {
            // A fraction that clings to a word ("Litraa¾" for "Litraaž"): no writer puts one there.
            if (i > 0 && QChar::isLetter(text[i - 1]))
                seams += kSeam;
            signInWord = inWord;
            apostrophe = false;
            continue;
        }
        const bool upper = ascii ? c >= 'A' && c <= 'Z' : QChar::isUpper(c);
        const bool lower = ascii ? c >= 'a' && c <= 'z' : QChar::isLower(c);
        const bool letter = ascii ? upper || lower : QChar::isLetter(c);
        if (!letter || (!upper && !lower)) {
            capitals = 0; // a letter without case, or no letter: the case pattern starts anew
            capitalBeyondAscii = small = false;
        }
        if (!letter && (ascii ? c < '0' || c > '9' : !QChar::isNumber(c) && !QChar::isMark(c))) {
            const bool blank = ascii ? c == ' ' || (c >= '\t' && c <= '\r') : QChar::isSpace(c);
            inWord = inWord && !blank;
            lettersInWord = inWord ? lettersInWord : 0;
            signInWord = inWord && (signInWord || !ascii);
            apostrophe = signInWord && (apostrophe || isApostrophe(c));
            continue;
        }
        if (!letter && !ascii && QChar::isMark(c)) {
            // A mark of one script on a letter of another ("S์" for "Sì"): no writer puts one there.
            if (const int marked = scriptOfLetter(c); marked != 0 && inWord && marked != script)
                seams += kSeam;
            continue;
        }
        const int own = !letter ? 0 : ascii ? int(QChar::Script_Latin) : scriptOfLetter(c);
        if (own == 0)
            continue; // a digit or a letter of every script goes with the word it stands in
        if (inWord && signInWord && !(apostrophe && lettersInWord == 1 && smallFirst && beginsElided(c)))
            seams += apostrophe ? kApostropheSeam : kSeam;
        if (upper) {
            if (small && c >= 0x80)
                seams += kSeam; // "NameŠ"
            ++capitals;
            capitalBeyondAscii = capitalBeyondAscii || c >= 0x80;
            small = false;
        } else if (lower) {
            if (capitals >= 2 && capitalBeyondAscii)
                seams += kSeam; // "ŠŠLanger"
            capitals = 0;
            capitalBeyondAscii = false;
            small = true;
        }
        if (own == script) {
            ++runLength;
        } else {
            if (inWord)
                seams += kSeam;
            else if (runLength == 1 && (before == own || (before == 0 && runStartsWord && script != kHan)))
                seams += kSeam; // a letter alone between words of another script, or before them ("ہ droite")
            before = script;
            script = own;
            runLength = 1;
            runStartsWord = !inWord;
        }
        smallFirst = lettersInWord == 0 ? lower : smallFirst;
        inWord = true;
        ++lettersInWord;
        signInWord = apostrophe = false;
    }
    if (runLength == 1 && runStartsWord && before != 0 && script != kHan)
        seams += kSeam; // a letter alone after words of another script ("Animation เ")
    return seams;
}

// Whether the character at i has no letter beside it, before or after.
bool standsApart(const QList<uint>& text, qsizetype i)
{
    const auto letterAt = [&](qsizetype k) { return k >= 0 && k < text.size() && QChar::isLetter(text[k]); };
    return !letterAt(i - 1) && !letterAt(i + 1);
}

// Whether the character at i is a sign beyond ASCII (no letter, digit, mark or blank, nor one no text holds) that
// stands apart from words ("Express ©", "± 5"), or a quotation mark that opens or closes one ("«Title»"). A sign
// that clings to a word's letters ("niż" as "ni¿", "Spomaľ" as "Spoma╣") is weighed as the language weighs it, and
// so are the signs of the East Asian pages, their punctuation, squared units and full-width forms, which their
// languages' texts hold as often as they write them and a wrong two-byte page makes of a title ("序" in Big5 as the
// squared "㎸" of the Korean page).
bool isLooseSign(const QList<uint>& text, qsizetype i)
{
    const char32_t c = text[i];
    if (c < 0xA0 || c >= 0x3000 || isBroken(c) || QChar::isLetterOrNumber(c) || QChar::isSpace(c) || QChar::isMark(c))
        return false;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Punctuation_InitialQuote || category == QChar::Punctuation_FinalQuote)
        return true;
    return standsApart(text, i);
}

// The cost of the capitals beyond ASCII that stand alone as a word, not as an initial ("Express Š" for
// "Express ©"): no language writes a word of one such capital, and a wrong page makes one of a sign. A text of that
// capital alone is a name of one letter ("Å", "Ø"), which titles are; and a text that begins with one before a word
// in small letters begins with a word of one letter that its language writes ("À la claire fontaine", "Ó mar").
qint64 loneCapitalsIn(const QList<uint>& text)
{
    qint64 cost = 0;
    if (text.size() == 1)
        return 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] >= 0x80 && QChar::isUpper(text[i]) && standsApart(text, i)
            && (i + 1 == text.size() || text[i + 1] != '.')
            && !(i == 0 && text[1] == ' ' && text.size() > 2 && QChar::isLower(text[2])))
            cost += kSeam;
    }
    return cost;
}

// Whether a line's text holds a letter of a script other than Latin.
bool holdsOtherScript(QStringView words)
{
    for (const QChar c : words) {
        if (c.unicode() >= 0x80 && c.isLetter()) {
            const int script = scriptOfLetter(c.unicode());
            if (script != 0 && script != QChar::Script_Latin)
                return true;
        }
    }
    return false;
}

// What a title that alone changes script costs, in the same bits, where several titles and performers of a sheet are
// plain ASCII ("ä" among English titles is no Hebrew "ה"): a title in another script does stand alone in a
// compilation, but less often than a legacy page's letter does.
constexpr int kAloneInOtherScript = 6;
constexpr qsizetype kLatinTitlesAround = 3;

// The weight of a reading; eastAsian as for LetterModel::weigh, latinTitles the sheet's TITLE and PERFORMER lines
// whose text is plain ASCII.
Weight weigh(const QString& text, quint64 eastAsian = 0, qsizetype latinTitles = 0)
{
    const LetterModel& model = LetterModel::instance();
    Weight w;
    w.broken = brokenIn(text);
    qsizetype otherScript = 0;
    QList<std::pair<QList<int>, int>> lines;
    QList<qint64> seamsOfLine;
    QHash<QStringView, qsizetype> seen;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView words = textOfLine(line);
        if (const auto it = seen.constFind(words); it != seen.cend()) {
            ++lines[*it].second;
            w.cost += seamsOfLine[*it];
            continue;
        }
        const QList<uint> characters = words.toUcs4();
        otherScript += holdsOtherScript(words);
        const qint64 seams = seamsIn(characters) + loneCapitalsIn(characters);
        w.cost += seams;
        QList<int> ids{model.boundary()};
        bool afterSmall = false;
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const uint c = characters[i];
            // A character no language holds keeps its own value, below -1.
            const char32_t folded = LetterModel::fold(c);
            int id = model.id(folded);
            if (id < 0)
                id = -1 - int(folded);
            if (isLooseSign(characters, i))
                id = LetterModel::kLooseSign;
            if (id != model.boundary() || ids.constLast() != id)
                ids << (afterSmall && id >= 0 && QChar::isUpper(c) ? id | LetterModel::kAfterSmall : id);
            afterSmall = QChar::isLower(c);
        }
        if (ids.constLast() != model.boundary())
            ids << model.boundary();
        if (ids.size() > 2) {
            seen.insert(words, lines.size());
            lines.append({ids, 1});
            seamsOfLine << seams;
        }
    }
    const auto [cost, language] = model.weigh(lines, eastAsian);
    w.cost += cost;
    if (otherScript == 1 && latinTitles >= kLatinTitlesAround)
        w.cost += kAloneInOtherScript;
    w.language = QString::fromLatin1(language);
    return w;
}

// --- The readings ------------------------------------------------------------------------------------------------

// The legacy code pages that rippers write, by family, the Windows page before its ISO sibling, KOI8-R before
// KOI8-U. A page the detector names outside them is weighed too.
const QByteArray kPages[] = {
    "WINDOWS-1252", "WINDOWS-1250", "ISO-8859-2", "WINDOWS-1257", "ISO-8859-13",  "ISO-8859-4", "WINDOWS-1254",
    "WINDOWS-1251", "KOI8-R",       "KOI8-U",     "IBM866",       "WINDOWS-1253", "ISO-8859-7", "WINDOWS-1255",
    "ISO-8859-8",   "WINDOWS-1256", "ISO-8859-6", "WINDOWS-1258", "WINDOWS-874",  "SHIFT_JIS",  "EUC-JP",
    "GB18030",      "BIG5",         "CP949",      "MACINTOSH",
};

// The page a detector's name stands for here: pages whose letters another page of the list holds on the same bytes.
// Latin-9, which the detector names for Western texts ("skjønnsnemnd"), differs from Latin-1 in eight rare
// characters only, and rippers that write Western texts in one page write Windows-1252.
QByteArray pageFor(const QByteArray& name)
{
    if (name == "ISO-8859-1" || name == "ISO-8859-15")
        return "WINDOWS-1252";
    if (name == "ISO-8859-9")
        return "WINDOWS-1254";
    if (name == "TIS-620")
        return "WINDOWS-874";
    if (name == "GB2312" || name == "GBK")
        return "GB18030";
    if (name == "EUC-KR" || name == "UHC")
        return "CP949";
    return name;
}

bool isSingleByte(const QByteArray& page)
{
    return page.startsWith("WINDOWS-") || page.startsWith("ISO-8859-") || page.startsWith("KOI8-") || page == "IBM866"
           || page == "MACINTOSH";
}

// Whether a page of kPages is one of the Latin script.
bool isLatinPage(const QByteArray& page)
{
    static const QSet<QByteArray> latin = {"WINDOWS-1252", "WINDOWS-1250", "ISO-8859-2",
                                           "WINDOWS-1257", "ISO-8859-13",  "ISO-8859-4",
                                           "WINDOWS-1254", "WINDOWS-1258", "MACINTOSH"};
    return latin.contains(page);
}

// Whether a text holds a letter beyond ASCII. A page of another script than Latin is written for its letters: its
// reading of a sheet that gives none, only signs ("└ droite" for "À droite" in the Russian DOS page), costs as much
// as a seam.
bool holdsLetterBeyondAscii(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80 && c.isLetter(); });
}

// Whether the UTF-8 sequence of n bytes at i reads as a combining mark: no text starts a word with one, and the
// bytes of two Cyrillic letters in Windows-1251 or KOI8 often form one ("Мі" as U+0333).
bool isCombiningMark(const QByteArray& bytes, qsizetype i, int n)
{
    if (n != 2)
        return false;
    const char32_t c = char32_t(uchar(bytes.at(i)) & 0x1F) << 6 | (uchar(bytes.at(i + 1)) & 0x3F);
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// The length of the UTF-8 sequence at i that a sheet with stray bytes keeps as UTF-8: a well-formed one, but for a
// combining mark that follows no letter it could mark (a stray byte or none).
int keptUtf8At(const QByteArray& bytes, qsizetype i, bool afterKept)
{
    const int n = RawPaths::utf8SequenceAt(bytes, i);
    if (n > 0 && isCombiningMark(bytes, i, n) && !afterKept)
        return 0;
    return n;
}

// A text that is UTF-8 but for a few bytes: every kept UTF-8 sequence read as UTF-8, wherever it stands, and each
// run of the other bytes in the page.
QString utf8WithStrays(const QByteArray& bytes, const QByteArray& page)
{
    QString text;
    qsizetype utf8From = 0;
    bool afterKept = false;
    for (qsizetype i = 0; i < bytes.size();) {
        if (const int n = keptUtf8At(bytes, i, afterKept); n > 0) {
            afterKept = uchar(bytes.at(i)) >= 0x80 || QChar::isLetter(uchar(bytes.at(i)));
            i += n;
            continue;
        }
        text += QString::fromUtf8(bytes.mid(utf8From, i - utf8From));
        qsizetype end = i + 1;
        while (end < bytes.size() && keptUtf8At(bytes, end, false) == 0)
            ++end;
        text += decodeAs(bytes.mid(i, end - i), page).value_or(QString(end - i, QChar::ReplacementCharacter));
        i = utf8From = end;
        afterKept = false;
    }
    return text + QString::fromUtf8(bytes.mid(utf8From));
}

// Whether a sheet may be UTF-8 with stray bytes: it holds a UTF-8 sequence beyond ASCII that such a sheet keeps.
// However few its UTF-8 letters are beside its stray bytes ("Chłopcy" beside a comment "Déjà été" in
// Windows-1252), and however many (a legacy title whose bytes happen to form UTF-8, "Дід" in Windows-1251), its
// readings as UTF-8 are weighed beside those in one page, and the letters decide.
bool holdsUtf8Letters(const QByteArray& bytes)
{
    bool afterKept = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = keptUtf8At(bytes, i, afterKept);
        if (n > 1)
            return true;
        afterKept = n > 0 && (uchar(bytes.at(i)) >= 0x80 || QChar::isLetter(uchar(bytes.at(i))));
        i += qMax(n, 1);
    }
    return false;
}

// How many words of a sheet hold both a UTF-8 letter beyond ASCII and a stray byte: an editor writes a whole line
// in one encoding, so a word that is half UTF-8 is a legacy word whose bytes happen to form a UTF-8 letter
// ("Маяро-Ріо-Кларо" in Windows-1251 as "Маяро-го-Кларо"). A word ends at a blank or a double quote.
qsizetype halfUtf8Words(const QByteArray& bytes)
{
    qsizetype words = 0;
    bool utf8 = false, stray = false, afterKept = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes.at(i));
        if (b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '"') {
            words += utf8 && stray;
            utf8 = stray = afterKept = false;
            ++i;
            continue;
        }
        const int n = keptUtf8At(bytes, i, afterKept);
        utf8 = utf8 || n > 1;
        stray = stray || n == 0;
        afterKept = n > 0 && (b >= 0x80 || QChar::isLetter(b));
        i += qMax(n, 1);
    }
    return words + (utf8 && stray);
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

// Most bytes of a sheet that its readings are weighed on: a sheet of thousands of tracks tells its page no better
// than a hundred of its lines do, and some thirty readings are weighed.
constexpr qsizetype kMostWeighed = 4 * 1024;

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

// What the odds of a reading weigh beside its letters, in the same bits: stray bytes in a UTF-8 sheet come from an
// editor that wrote Windows-1252 far more often than from one that wrote another page (1 in 2^16); the page the
// detector names is right more often than not where the letters cannot tell (2^4 to 1). How seldom rippers write a
// page (pageRarity) counts for its stray bytes as for a whole sheet in it: a UTF-8 sheet's stray "’" is Windows-1252
// far more often than a Mac OS Roman "í".
constexpr int kStraysOutsideWindows1252 = 16;
constexpr int kDetectorsPage = 4;
// Where one byte is all a sheet holds beyond ASCII ("Sì" among English titles) and the detector names no page
// rippers write, the page rippers write most is as likely as the letters tell another (2^4 to 1).
constexpr int kMostWritten = 4;

// How much seldomer rippers write a page than the one they write most for its script, in the same bits: where a sheet's
// letters tell two pages apart by little (a short title, a name), the page more sheets are written in. Windows' pages
// are the most written for their scripts; for the Latin script Windows-1252 before the Central European, Turkish,
// Baltic and Vietnamese pages, and each ISO page behind its Windows sibling; the Cyrillic and Arabic ISO pages, which
// the detector names for short texts of other scripts too ("Еня" in KOI8-R, "ää"), far behind the Windows and KOI8
// pages; KOI8-U, which puts Ukrainian letters where KOI8-R has box-drawing signs, a little behind KOI8-R, so that a
// text that fits both is read as Russian; the old Baltic ISO page behind both later Baltic pages; EUC-JP, a Unix page,
// behind the Shift_JIS that Windows rippers write. Mac OS Roman, which the detector never names, is the page of few
// sheets.
int pageRarity(const QByteArray& page)
{
    static const QHash<QByteArray, int> rarity = {
        {"WINDOWS-1250", 1}, {"WINDOWS-1254", 2}, {"WINDOWS-1258", 2}, {"WINDOWS-1257", 2}, {"ISO-8859-2", 2},
        {"ISO-8859-13", 3},  {"ISO-8859-4", 6},   {"ISO-8859-7", 2},   {"ISO-8859-8", 2},   {"ISO-8859-6", 5},
        {"KOI8-R", 2},       {"KOI8-U", 3},       {"IBM866", 3},       {"EUC-JP", 4},       {"BIG5", 1},
        {"MACINTOSH", 8},    {"ISO-8859-5", 6},
    };
    return rarity.value(page, 0);
}

// The languages whose East Asian characters a page of two-byte characters writes: a ripper writes Japanese in a
// Japanese page, Korean in a Korean one; the characters that its bytes give in another page are weighed in that
// page's languages ("夢" in EUC-JP is "檀" in GB18030, a character Japanese writes as well). A Japanese page's
// characters are weighed in Chinese too, whose texts hold many kanji that the Japanese ones lack; EUC-JP lays out
// its bytes as the Korean EUC page does, so that every Korean title reads as kanji in it ("외딴곳" as "須享員"), and
// traditional Chinese, which writes the most Han characters, would weigh those lightly: its kanji are weighed in
// Japanese and simplified Chinese only. 0 for other pages.
quint64 pageLanguages(const QByteArray& page)
{
    const LetterModel& model = LetterModel::instance();
    if (page == "SHIFT_JIS")
        return model.languagesNamed({"ja", "zh_CN", "zh_TW"});
    if (page == "EUC-JP")
        return model.languagesNamed({"ja", "zh_CN"});
    if (page == "GB18030")
        return model.languagesNamed({"zh_CN", "zh_TW"});
    if (page == "BIG5")
        return model.languagesNamed({"zh_TW"});
    if (page == "CP949")
        return model.languagesNamed({"ko"});
    return 0;
}

// One way to read a sheet's bytes.
enum class Way { Page, Utf8WithStrays, LinesWithStrays };

// Windows' Vietnamese page writes most tones as marks of their own: each line that holds a mark composed, the
// others as they are, so that the work grows with the sheet whatever its lines end in.
QString composedLines(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = from;
        bool marks = false;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r') {
            marks = marks || text.at(end).isMark();
            ++end;
        }
        const QStringView line = QStringView(text).sliced(from, end - from);
        if (marks)
            out += line.toString().normalized(QString::NormalizationForm_C);
        else
            out += line;
        if (end < text.size())
            out += text.at(end++);
        from = end;
    }
    return out;
}

QString readAs(const QByteArray& bytes, const QByteArray& page, Way way)
{
    QString text;
    switch (way) {
    case Way::Page:
        text = decodeAs(bytes, page).value_or(QString());
        break;
    case Way::Utf8WithStrays:
        text = utf8WithStrays(bytes, page);
        break;
    case Way::LinesWithStrays:
        text = linesWithStrays(bytes, page);
        break;
    }
    return page == "WINDOWS-1258" ? composedLines(text) : text;
}

// Bytes that are not valid UTF-8: the reading, among the pages rippers write (and the one the detector names), that
// is least far from text in the learned statistics, weighed on a spread of the sheet's lines beyond ASCII. On equal
// weights the order of kPages, the page most written first: the detector's page has its weight already. A reading
// must read the whole sheet without characters no text holds where another does.
Text legacyReading(const QByteArray& bytes)
{
    const QByteArray weighed = weighedLines(bytes);
    const QByteArray named = pageFor(detectedEncoding(weighed));
    QList<QByteArray> order(std::begin(kPages), std::end(kPages));
    // Beside them a page of another script that the detector names; not the other Latin pages (Nordic, Celtic,
    // DOS, Mac, the Vietnamese VISCII) that it names for short Western texts.
    if (!named.isEmpty() && named != "UTF-8" && !order.contains(named)
        && (!isSingleByte(named) || named == "ISO-8859-5") && !named.startsWith("IBM") && !named.startsWith("MAC")
        && named != "VISCII")
        order << named;

    struct Reading {
        QByteArray page;
        Way way;
        Weight weight;
    };
    QList<Reading> readings;
    QStringList texts;
    const bool utf8Letters = holdsUtf8Letters(bytes);
    const auto consider = [&](const QByteArray& page, Way way) {
        texts << readAs(weighed, page, way);
        readings.append({page, way, {brokenIn(texts.constLast()), 0, {}}});
        return readings.constLast().weight.broken;
    };
    for (const QByteArray& page : std::as_const(order)) {
        if (utf8Letters && isSingleByte(page))
            consider(page, Way::Utf8WithStrays);
        if (consider(page, Way::Page) > 0 && !isSingleByte(page))
            consider(page, Way::LinesWithStrays);
    }
    // The TITLE and PERFORMER lines whose text is plain ASCII letters, that tell what the sheet's other texts are.
    qsizetype latinTitles = 0;
    for (qsizetype from = 0; from < bytes.size() && latinTitles < kLatinTitlesAround;) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line = QByteArrayView(bytes).sliced(from, end - from).trimmed();
        if ((line.startsWith("TITLE ") || line.startsWith("PERFORMER "))
            && std::none_of(line.cbegin(), line.cend(), [](char b) { return uchar(b) >= 0x80; })) {
            const QString text = QString::fromLatin1(line);
            const QStringView words = textOfLine(text);
            latinTitles += std::any_of(words.cbegin(), words.cend(), [](QChar c) { return c.isLetter(); });
        }
        from = end;
    }
    // One byte beyond ASCII in the whole sheet and no page of the list named by the detector: nothing to go by but
    // the page rippers write most.
    const bool oneByte = std::count_if(weighed.cbegin(), weighed.cend(), [](char b) { return uchar(b) >= 0x80; }) == 1
                         && std::find(std::begin(kPages), std::end(kPages), named) == std::end(kPages);
    const qsizetype halfUtf8 = utf8Letters ? halfUtf8Words(weighed) : 0;
    // Only the readings with the fewest characters no text holds are weighed on their letters.
    qsizetype fewestBroken = -1;
    for (const Reading& r : std::as_const(readings))
        fewestBroken = fewestBroken < 0 ? r.weight.broken : qMin(fewestBroken, r.weight.broken);
    for (qsizetype k = 0; k < readings.size(); ++k) {
        Reading& r = readings[k];
        if (r.weight.broken > fewestBroken) {
            r.weight.cost = std::numeric_limits<qint64>::max();
            continue;
        }
        r.weight = weigh(texts[k], pageLanguages(r.page), latinTitles);
        if (r.way == Way::Page && !isLatinPage(r.page) && !holdsLetterBeyondAscii(texts[k]))
            r.weight.cost += kSeam;
        if (r.way == Way::Utf8WithStrays)
            r.weight.cost += kSeam * halfUtf8 + (r.page != "WINDOWS-1252" ? kStraysOutsideWindows1252 : 0);
        if (r.way == Way::Page && r.page == named)
            r.weight.cost -= kDetectorsPage;
        r.weight.cost += pageRarity(r.page) - (oneByte && r.page == "WINDOWS-1252" ? kMostWritten : 0);
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.weight < b.weight; });

    // The best reading that reads the whole sheet cleanly; else the one with the fewest characters no text holds.
    // Control bytes (a NUL after each CR of a sheet saved by a broken editor) read as themselves in every page: a
    // reading with no more than those is as clean as any, and the whole sheet is read once, not in every page.
    const qsizetype controls = std::count_if(bytes.cbegin(), bytes.cend(), [](char b) {
        return (uchar(b) < 0x20 && b != '\t' && b != '\n' && b != '\r') || uchar(b) == 0x7F;
    });
    Text best;
    qsizetype fewest = -1;
    for (const Reading& r : std::as_const(readings)) {
        const QString text = readAs(bytes, r.page, r.way);
        const qsizetype broken = brokenIn(text);
        if (fewest < 0 || broken < fewest) {
            best = {text, r.way == Way::Utf8WithStrays ? QStringLiteral("UTF-8") : QString::fromLatin1(r.page)};
            fewest = broken;
        }
        if (broken <= controls)
            break;
    }
    if (lcIntake().isDebugEnabled()) {
        QStringList tried;
        for (const Reading& r : std::as_const(readings))
            tried << (r.way == Way::Utf8WithStrays ? QStringLiteral("UTF-8 with ") : QString())
                         + QString::fromLatin1(r.page)
                         + (r.way == Way::LinesWithStrays ? QStringLiteral(" with Windows-1252 lines") : QString())
                         + (r.weight.broken > fewestBroken
                                ? QStringLiteral(" %1 broken").arg(r.weight.broken)
                                : QStringLiteral(" %1%2 (%3)")
                                      .arg(r.weight.broken > 0 ? QStringLiteral("%1 broken, ").arg(r.weight.broken)
                                                               : QString())
                                      .arg(r.weight.cost)
                                      .arg(r.weight.language));
        qCDebug(lcIntake).noquote() << "CUE sheet of" << bytes.size() << "bytes read as" << best.encoding
                                    << "; detector:" << (named.isEmpty() ? "-" : named.constData())
                                    << "; readings by weight:" << tried.join(QStringLiteral(", "));
    }
    // Nothing to go by: no page reads the bytes cleanly and the detector names none.
    if (fewest > controls && named.isEmpty())
        return {};
    return best;
}

// Whether a text holds a combining mark that marks no letter: no text holds one, and legacy bytes that happen to be
// valid UTF-8 often give one ("夢" in EUC-JP as U+0334).
bool holdsLoneMark(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar::Category category = text.at(i).category();
        if ((category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
            && (i == 0 || !(text.at(i - 1).isLetterOrNumber() || text.at(i - 1).isMark())))
            return true;
    }
    return false;
}

// Whether valid UTF-8 may be a legacy page's bytes that happen to form it: its few characters beyond ASCII (a short
// title's) include a letter no language of the letter statistics holds ("วน" in Windows-874 as "ǹ", "เกจ" as the
// Mandaic "ࡨ"). Such a sheet is weighed as one with stray bytes, its UTF-8 reading beside the pages'.
constexpr qsizetype kFewCharacters = 3;
bool mayBeLegacy(const QString& text)
{
    const LetterModel& model = LetterModel::instance();
    qsizetype beyondAscii = 0;
    bool unknownLetter = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() < 0x80)
            continue;
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        if (++beyondAscii > kFewCharacters)
            return false;
        unknownLetter = unknownLetter || (QChar::isLetter(c) && model.id(LetterModel::fold(c)) < 0);
    }
    return unknownLetter;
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
    if (!utf8.hasError() && !holdsLoneMark(text) && !mayBeLegacy(text))
        return {text, QStringLiteral("UTF-8")};
    return legacyReading(bytes);
}

} // namespace CueSheet
