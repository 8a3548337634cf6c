#pragma once
// Letter statistics of the languages whose CUE sheets come in legacy code pages, learned from real texts by
// bench/cue/learn_letters.py (CueLetterTable.cpp is its output).
namespace CueSheet::Letters {

// Costs are -log2 of a probability. In the texts, a character is folded as the learning folded it: lower case,
// every ASCII digit as "0", every blank as the word boundary " ".
struct Language {
    const char* name;
    int unknown; // the cost of a character the language's texts never held
    // Alphabetic languages: added where a pair with a character beyond ASCII was never seen. East Asian ones: the
    // cost of a character of the language's common set (its national standard's first level) not among those kept.
    int escape;
    int mixedCase; // added for a capital letter after a small one
    // The costs A..Y (0..24) of each kind of character after each kind: KindCount times KindCount letters.
    const char* kindSteps;
    // UTF-8: a capital letter A..Y sets the cost 0..24 of the characters that follow it, each among the characters
    // of its kind. East Asian languages keep their most frequent characters.
    const char* singles;
    // Alphabetic languages: two characters each, the cost of the second after the first, where that tells more than
    // the step of their kinds and the second's cost in its kind; Z: a pair seen that costs just that.
    const char* pairs;
    // Alphabetic languages: the escape after each of their characters beyond ASCII that has one of its own (how
    // seldom the texts followed it with a character they had not followed it with before), as the singles.
    const char* escapes;
};

// The kinds of characters whose succession every language weighs.
enum Kind { Boundary, AsciiLetterOrDigit, Kana, Han, Hangul, OtherLetter, Sign, KindCount };
inline Kind kindOf(char32_t c, bool letter)
{
    if (c == U' ')
        return Boundary;
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return AsciiLetterOrDigit;
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return Kana;
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF))
        return Han;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
        return Hangul;
    return letter ? OtherLetter : Sign;
}

extern const Language kLanguages[];
extern const int kLanguageCount;

} // namespace CueSheet::Letters
