/*
 * Makes the bytes of CUE sheets whose right reading is known, so that a test can compare what a
 * reader gives back with what was encoded. A Case pairs a Record with a page; sheetLines() lays
 * the record out as text, and sheetBytes() encodes those lines, splitting Vietnamese tones off
 * first where the page needs it. cases() is the table to walk, and asRead() turns a record's value
 * into the form to expect from the reader. Records are shared between rows, so an edit to one
 * changes the sheet of each row that names it. For mixed sheets sheetBytes() finds the
 * Windows-1252 line by rebuilding its text, so its formats must stay equal to those in
 * sheetLines().
 */
#pragma once
// CUE sheets of real records as rippers write them: each language family in the code pages its rippers use, in
// three shapes (a long album, a two-track single, an English compilation with one foreign title), and UTF-8 sheets
// with a few bytes typed in Windows-1252; and the texts that one way of reading or another got wrong. The reading of
// each must give back the text as written, but where a row names the misreading that remains.
#include <ostream>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>

namespace CueCodePages {

// Holds bare pointers and copies no text, so what they point to must outlive the song; the string
// literals used for the records do. The bytes are taken as UTF-8 wherever they are turned into a
// QString.
struct Song {
    // Its place in the record's list gives the track number. A slash or comma in it goes into the
    // sheet as it stands and is taken out of the expected value by asRead().
    const char* title;
    // Null makes sheetLines() write the record's performer instead. A compilation track without
    // one therefore says "Various Artists", which keeps its PERFORMER line in ASCII.
    const char* performer = nullptr; // a compilation's track performer; the record's performer otherwise
};

// The text of one sheet, independent of any page. Whether a row is possible depends on its
// letters: a single one that the page lacks makes sheetBytes() return nothing for the whole sheet.
struct Record {
    // Goes into the album's PERFORMER line, the FILE line and the PERFORMER line of tracks without
    // their own. A letter beyond ASCII here thus weighs more in the sheet than the same letter in
    // a title.
    const char* performer;
    // Written twice, in the album's TITLE line and in the FILE line, so its letters beyond ASCII
    // occur at least twice in the bytes.
    const char* album;
    // The order matters: it sets the track numbers and start times, and Case::westernSong is an
    // index into this list, counted from 0. Putting a song in front of the chosen one moves the
    // Windows-1252 bytes to another title.
    QList<Song> songs;
};

// The page a sheet of UTF-8 text with some lines typed in Windows-1252 is said to be written in.
inline const char* const kUtf8WithWindows1252 = "UTF-8+windows-1252";

// One row of the table. The rows are initialized by position, so a new field belongs at the end,
// and a row that sets a late field must fill in those before it: a stray comment comes after a -1
// for westernSong, and a known misreading after -1 and nullptr.
struct Case {
    // A label that is not parsed here: the page part is a spelling for people, such as "Iso88597",
    // while the encoding is chosen by the page field. The two have to be kept in step by hand. The
    // names hold ASCII letters, digits and underscores.
    const char* name;   // Family_Shape_Page_What
    // A label for messages and grouping that has no effect on the bytes. The table also has rows
    // of Hebrew, Arabic, Thai and Vietnamese.
    const char* family; // Western, CentralEuropean, Baltic, Turkish, Cyrillic, Greek, Japanese, Chinese, Korean
    // Describes the record and does not steer the layout: sheetLines() writes the same kind of
    // sheet for the three shapes, and a compilation differs just by its songs having performers.
    const char* shape;  // Album, Single, Compilation
    // Handed to QStringEncoder as it stands, except for kUtf8WithWindows1252, which is no
    // encoding's name and has a branch of its own in sheetBytes(). Pages other than Unicode and
    // Latin-1 need a Qt built with ICU; without it the encoder is not valid and the sheet comes
    // out empty.
    const char* page;   // what the sheet is written in
    // Held by value, so a case stays usable apart from the shared constant. The copy is cheap,
    // since QList shares its elements until one side changes them.
    Record record;
    // For kUtf8WithWindows1252: the song whose TITLE line was typed in Windows-1252, or a comment line so typed.
    int westernSong = -1;
    // Null adds no line to the sheet. When set, it takes precedence in sheetBytes() and
    // westernSong is not looked at; the rows that use it give -1 there.
    const char* westernComment = nullptr;
    // Where the reading still gives other letters: the first value it reads wrong (performer, album, then the
    // songs' titles in order), as it reads it.
    const char* knownMisreading = nullptr;
};

// A case as failure messages and the test list print it: its name, family, shape and code page.
inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name << ": a " << c.family << ' ' << c.shape << " sheet in " << c.page;
}

// The text of a sheet as a ripper writes it: a comment, the album lines, one FILE line and the tracks, each with
// its title and performer, four minutes apart.
inline QStringList sheetLines(const Case& c)
{
    // The one place where the record's bytes become text for the sheet. It reads them as UTF-8, so
    // the compiler must keep the literals in UTF-8 too, or the wrong letters would be encoded and
    // expected alike.
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QStringList lines;
    // These three lines are plain ASCII, so they add nothing that could tell one page from
    // another, and the letters of the record are left to decide.
    lines << QStringLiteral("REM GENRE Pop") << QStringLiteral("REM DATE 2001")
          << QStringLiteral("REM COMMENT \"ExactAudioCopy v1.6\"");
    // sheetBytes() builds this same line again to recognize it. If the wording or the quotes
    // differed between the two places, no line would match and the stray bytes would be written as
    // ordinary UTF-8.
    if (c.westernComment)
        lines << QStringLiteral("REM COMMENT \"%1\"").arg(u(c.westernComment));
    // The album lines have no indent, which sets this TITLE apart from the tracks' in
    // sheetBytes(). The FILE line fills both places with one arg() call, so a "%2" inside a
    // performer's name would not be taken for the album's place.
    lines << QStringLiteral("PERFORMER \"%1\"").arg(u(c.record.performer))
          << QStringLiteral("TITLE \"%1\"").arg(u(c.record.album))
          << QStringLiteral("FILE \"%1 - %2.wav\" WAVE").arg(u(c.record.performer), u(c.record.album));
    // A record without songs gives just the lines above. The counter runs from 0, the tracks from
    // 1.
    for (int i = 0; i < c.record.songs.size(); ++i) {
        const Song& s = c.record.songs[i];
        // For i = 1 this gives "  TRACK 02 AUDIO" and "    INDEX 01 04:00:00"; numbers are padded
        // with zeros to two digits. The longest record here has 12 songs and so ends at 44:00:00.
        // From the 26th song on (25 * 4 = 100) the minutes would take three digits. The four
        // spaces before TITLE are part of what sheetBytes() compares.
        lines << QStringLiteral("  TRACK %1 AUDIO").arg(i + 1, 2, 10, QLatin1Char('0'))
              << QStringLiteral("    TITLE \"%1\"").arg(u(s.title))
              << QStringLiteral("    PERFORMER \"%1\"").arg(u(s.performer ? s.performer : c.record.performer))
              << QStringLiteral("    INDEX 01 %1:00:00").arg(i * 4, 2, 10, QLatin1Char('0'));
    }
    // The lines carry no line ends; sheetBytes() adds them in both of its branches. A record of
    // two songs gives 3 comment lines, 3 album lines and 2 * 4 track lines, 14 in all, or 15 with
    // a stray comment.
    return lines;
}

// Vietnamese as Windows' Vietnamese page writes it: a letter with a tone as the letter without it (which may keep
// its other mark, "ê", "ơ") and the tone as a mark of its own.
inline QString withToneMarks(const QString& text)
{
    // The five Vietnamese tones as combining marks: grave, acute, tilde, hook above and dot below.
    // Circumflex, breve and horn are left out on purpose of the split below, since they make a
    // different letter and must stay with it.
    static const QString tones = QStringLiteral("\u0300\u0301\u0303\u0309\u0323");
    QString out;
    // Goes by single UTF-16 units, which is enough for Vietnamese because its precomposed letters
    // are one unit each.
    for (const QChar c : text) {
        // Full decomposition gives the bare letter followed by its marks: "ễ" becomes "e",
        // circumflex, tilde. The marks stand in canonical order, not tone last: "ậ" gives "a", dot
        // below, circumflex. That is why the parts are sorted by kind and not cut at a position.
        const QString parts = QString(c).normalized(QString::NormalizationForm_D);
        QString base, marks;
        // Sends the tones to one string and the letter with its other marks to the other. For "ắ"
        // the base collects "a" and the breve, the marks collect the acute.
        for (const QChar p : parts)
            (tones.contains(p) ? marks : base) += p;
        // Composing the base again makes "e" and circumflex the one letter "ê", which windows-1258
        // has; a circumflex on its own it has not. The tone follows its letter, as the page
        // expects. A letter without marks passes unchanged, and "á" is split as well, although the
        // page also has it whole.
        out += base.normalized(QString::NormalizationForm_C) + marks;
    }
    // "Diễm xưa", 8 units, comes back as 9: the tilde now stands by itself after "ê", while "ư"
    // keeps its horn. The result is canonically equal to the input but not the same QString, so a
    // plain comparison with the record needs both sides in one normalization form.
    return out;
}

// The sheet's bytes in its page, CR LF line ends; empty when the page cannot hold the text.
inline QByteArray sheetBytes(const Case& c)
{
    const QStringList lines = sheetLines(c);
    // Compares the contents, not the pointers, so a page given as an equal literal elsewhere takes
    // the same way. The mixed page must be caught before an encoder is made, because
    // QStringEncoder knows no encoding of that name.
    if (qstrcmp(c.page, kUtf8WithWindows1252) != 0) {
        // A new encoder for each sheet: it keeps its error state between calls, so a shared one
        // would report an earlier sheet's failure for this one.
        QStringEncoder encoder(c.page);
        // join() puts the line ends between the lines only, so the last one is added by hand, and
        // the sheet ends as it does in the mixed branch.
        QString text = lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
        // Without this step the encoder would meet "ễ" or "ạ", which windows-1258 has no single
        // byte for, and the Vietnamese sheet would come out empty. Other pages get the composed
        // text.
        if (qstrcmp(c.page, "windows-1258") == 0)
            text = withToneMarks(text);
        // The type is spelled out because encode() returns a proxy that does its work when
        // converted. With auto nothing would have been encoded yet when the next line asks for
        // errors.
        const QByteArray bytes = encoder.encode(text);
        // isValid() is false for a page this Qt does not know, hasError() true when a letter has
        // no place in the page, as "’" has none in ISO-8859-1. A good sheet has at least its
        // comment lines, so an empty result is a clear sign of failure for the caller to check.
        return encoder.isValid() && !encoder.hasError() ? bytes : QByteArray();
    }
    // The comment, or the chosen song's TITLE line, in Windows-1252; the rest in UTF-8.
    const QString western =
        c.westernComment
            ? QStringLiteral("REM COMMENT \"%1\"").arg(QString::fromUtf8(c.westernComment))
            : QStringLiteral("    TITLE \"%1\"").arg(QString::fromUtf8(c.record.songs.value(c.westernSong).title));
    // The mixed sheet is put together line by line, since one encoder cannot change its page
    // halfway.
    QByteArray bytes;
    for (const QString& line : lines) {
        // Matches by the whole text and not by position, so if two songs had the same title, both
        // their TITLE lines would be in Windows-1252. The indent in the text compared keeps the
        // album's TITLE line out, even when it has the same words.
        if (line == western) {
            // Made for this line alone, so hasError() below speaks of this line and nothing before
            // it.
            QStringEncoder windows("windows-1252");
            // "Café Niño" takes 9 bytes here and 11 in UTF-8. Its "é" is the single byte E9, which
            // opens a three-byte sequence in UTF-8; the space after it cannot continue one, so the
            // sheet as a whole is not valid UTF-8.
            bytes += windows.encode(line);
            // Gives up the lines already collected too: a half-written sheet would look like a
            // good one to the caller. It happens when the chosen title or comment has a letter
            // that Windows-1252 lacks.
            if (windows.hasError())
                return {};
        } else {
            // The FILE line and the album lines come this way even when they hold the same words
            // as the stray line, so one sheet can have a word in both encodings.
            bytes += line.toUtf8();
        }
        // Carriage return and line feed are the same bytes in both encodings, so the line ends do
        // not depend on which branch wrote the line.
        bytes += "\r\n";
    }
    // For a mixed row that sets neither a comment nor an index of a real song, no line matches and
    // this is a plain UTF-8 sheet, with no sign that the stray bytes are absent. Such a row must
    // therefore set one of the two.
    return bytes;
}

// A value as the sheet reader gives it back: trimmed, without the "/" and "," it takes out of titles and performers.
inline QString asRead(const char* value)
{
    // Null gives an empty string. Call this on the record's values before comparing them with the
    // reader's, but not when building the sheet, which needs the slashes and commas.
    QString v = QString::fromUtf8(value);
    v.remove(QLatin1Char('/'));
    // Only the ASCII comma goes: "Baby, Stop Crying" becomes "Baby Stop Crying", while the
    // Japanese "、" in "歩き出せ、クローバー" stays.
    v.remove(QLatin1Char(','));
    // Trimming comes last so that a space laid bare by a removal goes too: "Title /" becomes
    // "Title". Inside the text nothing is closed up, and "A / B" keeps two spaces.
    return v.trimmed();
}

// --- The records -----------------------------------------------------------------------------------------------

// Western
inline const Record kStromae = {"Stromae",
                                "Racine carrée",
                                {{"Ta fête"},
                                 {"Papaoutai"},
                                 {"Bâtard"},
                                 {"Ave Cesaria"},
                                 {"Tous les mêmes"},
                                 {"Formidable"},
                                 {"Moules frites"},
                                 {"Carmen"},
                                 {"Humain à l'eau"},
                                 {"Quand c'est ?"},
                                 {"Sommeil"},
                                 {"Merci"}}};
// The "ð" and "ý" are what tells this album from a Turkish one: windows-1254 has "ğ" and "ı" at
// those two bytes, so "Ný" would read "Nı" and "Hjartað" "Hjartağ".
inline const Record kSigurRos = {"Sigur Rós",
                                 "Ágætis byrjun",
                                 {{"Intro"},
                                  {"Svefn-g-englar"},
                                  {"Starálfur"},
                                  {"Flugufrelsarinn"},
                                  {"Ný batterí"},
                                  {"Hjartað hlær"},
                                  {"Olsen Olsen"},
                                  {"Ágætis byrjun"},
                                  {"Viðrar vel til loftárása"},
                                  {"Avalon"}}};
// The accented vowels "á", "í", "ó" and "ú" lie at the same bytes in windows-1250, so a Central
// European reading of this sheet would give the same text.
inline const Record kRosalia = {"Rosalía",
                                "El mal querer",
                                {{"Malamente"},
                                 {"Que no salga la luna"},
                                 {"Pienso en tu mirá"},
                                 {"De aquí no sales"},
                                 {"Reniego"},
                                 {"Preso"},
                                 {"Bagdad"},
                                 {"Di mi nombre"},
                                 {"Nana"},
                                 {"Maldición"},
                                 {"A ningún hombre"}}};
// One letter beyond ASCII in the whole album, the "ñ" of "Señor". Its byte F1 is "ń" in
// windows-1250, so the choice of page shows in that one title. The title with a comma also needs
// asRead().
inline const Record kStreetLegal = {"Bob Dylan",
                                    "Street-Legal",
                                    {{"Changing of the Guards"},
                                     {"New Pony"},
                                     {"No Time to Think"},
                                     {"Baby, Stop Crying"},
                                     {"Is Your Love in Vain?"},
                                     {"Señor (Tales of Yankee Power)"},
                                     {"True Love Tends to Forget"},
                                     {"We Better Talk This Over"},
                                     {"Where Are You Tonight? (Journey Through Dark Heat)"}}};
// As in the album above, one "ñ" is all there is to go by, here in a compilation with a performer
// for each track.
inline const Record kManana = {"Various Artists",
                               "Big Band Hits",
                               {{"In the Mood", "Glenn Miller"},
                                {"Mañana (Is Soon Enough for Me)", "Peggy Lee"},
                                {"Sing, Sing, Sing", "Benny Goodman"}}};
// Two letters beyond ASCII, both in the second track. "ó" and "ö" are the same bytes in
// windows-1250, so that page would read them rightly as well.
inline const Record kJoga = {"Various Artists",
                             "Electronic Nineties",
                             {{"Teardrop", "Massive Attack"}, {"Jóga", "Björk"}, {"Protection", "Massive Attack"}}};
// Of the letters here "ä" and "ö" are shared with windows-1250, but "å" is not: at its byte E5
// that page has "ĺ" and would give "Hĺkan".
inline const Record kGoteborg = {"Various Artists",
                                 "Scandinavian Indie",
                                 {{"Young Folks", "Peter Bjorn and John"},
                                  {"Känn ingen sorg för mig Göteborg", "Håkan Hellström"},
                                  {"Heartbeats", "The Knife"}}};
// Its second title occurs nowhere else in the sheet, and the mixed row picks that one (index 1).
// The album's name, repeated as the first title, stays in UTF-8 throughout.
inline const Record kHardy = {
    "Françoise Hardy", "Tous les garçons et les filles", {{"Tous les garçons et les filles"}, {"Oh oh chéri"}}};
// "Ä" and "ä" have the same bytes in the Western, Central European and Baltic Windows pages, so
// these pages do not differ on this text.
inline const Record kDieAerzte = {
    "Die Ärzte", "Männer sind Schweine", {{"Männer sind Schweine"}, {"Schrei nach Liebe"}}};
// The album is also the first title, so "tú" stands in the sheet three times with its FILE line,
// and the second title adds a single "ó".
inline const Record kManuChao = {"Manu Chao", "Me gustas tú", {{"Me gustas tú"}, {"Próxima estación: Esperanza"}}};
// The curly apostrophe is byte 92 in windows-1252 and does not exist in ISO-8859-1, which is why
// no Latin-1 row can use this record: sheetBytes() would return nothing.
inline const Record kPiaf = {"Édith Piaf", "L’Hymne à l’amour", {{"L’Hymne à l’amour"}, {"Non, je ne regrette rien"}}};
// One byte beyond ASCII in five tracks, the "Ç" at the start of a title. windows-1257 has "Ē" at
// that byte and would give "Ēa plane pour moi".
inline const Record kPlasticBertrand = {"Various Artists",
                                        "Punk Singles of the Seventies",
                                        {{"Anarchy in the UK", "Sex Pistols"},
                                         {"London Calling", "The Clash"},
                                         {"Ça plane pour moi", "Plastic Bertrand"},
                                         {"Blitzkrieg Bop", "Ramones"},
                                         {"Teenage Kicks", "The Undertones"}}};
// The letters beyond ASCII are confined to the second track, in its title and in its performer.
inline const Record kEvora = {"Various Artists",
                              "Songs of Love",
                              {{"Unchained Melody", "The Righteous Brothers"},
                               {"Bésame mucho", "Cesária Évora"},
                               {"At Last", "Etta James"},
                               {"Can't Help Falling in Love", "Elvis Presley"}}};
// "œ" is byte 9C in windows-1252 and absent from ISO-8859-1, so this record has no Latin-1 row.
// windows-1250 has "ś" at 9C, which would make "cœur" into "cśur".
inline const Record kQueensryche = {"Various Artists",
                                    "Power Ballads",
                                    {{"Silent Lucidity", "Queensrÿche"},
                                     {"Home Sweet Home", "Mötley Crüe"},
                                     {"Still Loving You", "Scorpions"},
                                     {"Mon cœur est un violon", "Lucienne Boyer"}}};
// UTF-8 sheets with one title typed in Windows-1252.
inline const Record kCafeNino = {
    "Various Artists",
    "Chill Out Sessions",
    {{"Eple", "Röyksopp"}, {"Café Niño", "Unknown Artist"}, {"Porcelain", "Moby"}, {"Teardrop", "Massive Attack"}}};
// The mixed row takes the first title (index 0) in Windows-1252, while the performer in the same
// track stays in UTF-8. The two encodings thus meet within one track.
inline const Record kDejaVu = {
    "Various Artists",
    "Club Hits 2006",
    {{"Déjà Vu", "Beyoncé"}, {"Crazy", "Gnarls Barkley"}, {"SexyBack", "Justin Timberlake"}}};
// Album and first title are the same words. In the mixed row the track's line is in Windows-1252
// and the album's and FILE lines are in UTF-8, so a reader that picks one page for the whole sheet
// gets one of them wrong.
inline const Record kLadrones = {
    "Shakira", "¿Dónde están los ladrones?", {{"¿Dónde están los ladrones?"}, {"Ojos así"}}};

// Central European
inline const Record kMaVlast = {
    "Česká filharmonie & Rafael Kubelík",
    "Bedřich Smetana: Má vlast",
    {{"Vyšehrad"}, {"Vltava"}, {"Šárka"}, {"Z českých luhů a hájů"}, {"Tábor"}, {"Blaník"}}};
// "ą" and "ś" lie at different bytes in the two pages it is written in: B9 and 9C in windows-1250,
// B1 and B6 in ISO-8859-2. "ł" and "ę" are the same in both. It serves a mixed row too, with a
// French comment.
inline const Record kNiemen = {"Czesław Niemen",
                               "Dziwny jest ten świat",
                               {{"Dziwny jest ten świat"},
                                {"Sen o Warszawie"},
                                {"Wspomnienie"},
                                {"Jednego serca"},
                                {"Płonąca stodoła"},
                                {"Czy mnie jeszcze pamiętasz"},
                                {"Pod Papugami"},
                                {"Obok nas"}}};
// None of the titles has "ő" or "ű", the Hungarian letters that Western pages lack. What there is
// has the same byte in windows-1250, ISO-8859-2 and windows-1252, so the rows differ in the name
// of the page and not in the bytes.
inline const Record kOmega = {"Omega",
                              "Gyöngyhajú lány",
                              {{"Gyöngyhajú lány"},
                               {"Petróleumlámpa"},
                               {"Tízezer lépés"},
                               {"Nem tilthatom meg"},
                               {"Régi csibészek"},
                               {"Ismeretlen közeg"},
                               {"Léna"}}};
// "ľ" is byte BE in windows-1250 and B5 in ISO-8859-2. ISO-8859-2 has "ž" at BE, so the wrong one
// of the two pages gives "Zažúbil".
inline const Record kElan = {"Elán", "Zaľúbil sa chlapec", {{"Zaľúbil sa chlapec"}, {"Kaskadér"}}};
// "Đ" and "đ" are D0 and F0 in both Central European pages, and the same bytes are the Icelandic
// letters in windows-1252. Both rows name the misreading that this leads to.
inline const Record kBijeloDugme = {"Bijelo Dugme", "Đurđevdan", {{"Đurđevdan"}, {"Lipe cvatu"}}};
// The "ą" tells the pages apart: B9 in windows-1250, B1 in ISO-8859-2. In windows-1252 these bytes
// are the signs "¹" and "±", not letters.
inline const Record kGorniak = {"Edyta Górniak", "Jestem kobietą", {{"Jestem kobietą"}, {"To nie ja!"}}};
// "ż" is BF in both Central European pages, so the two rows have the same bytes. A Western page
// has "¿" there and would give "Mniej ni¿ zero".
inline const Record kLadyPank = {"Lady Pank", "Mniej niż zero", {{"Mniej niż zero"}, {"Kryzysowa narzeczona"}}};
// The Czech letters here have the same bytes in windows-1250 and ISO-8859-2. Read as windows-1252
// they are still letters, "Èerní andìlé", so a test for signs among the letters would not find the
// error.
inline const Record kCerniAndele = {"Various Artists",
                                    "Hits of the Nineties",
                                    {{"Wonderwall", "Oasis"},
                                     {"Zombie", "The Cranberries"},
                                     {"Černí andělé", "Lucie"},
                                     {"Losing My Religion", "R.E.M."},
                                     {"Creep", "Radiohead"}}};
// A longer foreign title with "ó", "ż", "ś" and "ł". The "ś" is the one whose byte depends on the
// page, 9C or B6.
inline const Record kSkaldowie = {"Various Artists",
                                  "Sixties Beat",
                                  {{"She Loves You", "The Beatles"},
                                   {"Wszystko mi mówi że mnie ktoś pokochał", "Skaldowie"},
                                   {"Satisfaction", "The Rolling Stones"},
                                   {"My Generation", "The Who"}}};
// Shares its Polish title and singer with the single above, but here they stand once among English
// tracks, so the same letters have to be recognized from far fewer bytes.
inline const Record kKobieta = {"Various Artists",
                                "Divas of the Nineties",
                                {{"I Will Always Love You", "Whitney Houston"},
                                 {"Jestem kobietą", "Edyta Górniak"},
                                 {"Vision of Love", "Mariah Carey"}}};
// The second track has no performer and takes "Various Artists", so the "ľ" is the only letter
// beyond ASCII and occurs once. That byte is all a reader has to choose the page by.
inline const Record kSpomal = {
    "Various Artists", "Radio Hits", {{"Bad Guy", "Billie Eilish"}, {"Spomaľ"}, {"Shallow", "Lady Gaga"}}};
// The single foreign title has "ö", "ú" and "á", which are the same bytes in Western and Central
// European pages alike.
inline const Record kGyongy = {"Various Artists",
                               "Rock Ballads",
                               {{"White Dove", "Scorpions"},
                                {"Gyöngyhajú lány", "Omega"},
                                {"Wind of Change", "Scorpions"},
                                {"Nothing Else Matters", "Metallica"}}};

// Baltic
inline const Record kFoje = {"Foje",
                             "Žodžiai į tylą",
                             {{"Laumžirgiai"},
                              {"Meilės nebus per daug"},
                              {"Žodžiai į tylą"},
                              {"Geltoni krantai"},
                              {"Kai perplauksi upę"},
                              {"Tu kaip žiedas"},
                              {"Aš čia"}}};
// "ā" is E2 in windows-1257 and ISO-8859-13 but E0 in ISO-8859-4, so the third of its rows differs
// in the bytes of nearly every title.
inline const Record kPrataVetra = {
    "Prāta Vētra",
    "Starp divām saulēm",
    {{"Lidmašīnas"}, {"Ziemeļmeita"}, {"Tev pieder viss"}, {"Pasaules malā"}, {"Jo tu nāc"}, {"Mēness"}}};
// Used in the three Baltic pages and in a mixed row, where the titles are UTF-8 and just the added
// comment "Corrigé" has a Windows-1252 byte.
inline const Record kPauls = {"Raimonds Pauls", "Dāvāja Māriņa", {{"Dāvāja Māriņa"}, {"Vecās mājas"}}};
// Two titles of the Foje album on their own. "ž" is FE in windows-1257, where windows-1252 has
// "þ", so a Western reading gives "Laumþirgiai".
inline const Record kFojeSingle = {"Foje", "Meilės nebus per daug", {{"Meilės nebus per daug"}, {"Laumžirgiai"}}};
// The song has no performer, so two "ė" in one title are the sheet's only letters beyond ASCII.
// Their byte is EB in windows-1257, which is "ë" in windows-1252, and EC in ISO-8859-4.
inline const Record kTevyne = {
    "Various Artists", "Baltic Songs", {{"The Final Countdown", "Europe"}, {"Tėvynė"}, {"Sail Away", "Enya"}}};
// In windows-1257 "š" and "ī" are F0 and EE, which a Western page reads as "Lidmaðînas": letters
// again, but an unlikely mix.
inline const Record kLidmasinas = {
    "Various Artists",
    "Eurovision Favourites",
    {{"Euphoria", "Loreen"}, {"Lidmašīnas", "Prāta Vētra"}, {"Fairytale", "Alexander Rybak"}}};

// Turkish
inline const Record kManco = {"Barış Manço",
                              "Sözüm Meclisten Dışarı",
                              {{"Dağlar Dağlar"},
                               {"Gülpembe"},
                               {"Sarı Çizmeli Mehmet Ağa"},
                               {"Arkadaşım Eşek"},
                               {"Kol Düğmeleri"},
                               {"Domates Biber Patlıcan"},
                               {"Ahmet Bey'in Ceketi"},
                               {"Alla Beni Pulla Beni"}}};
// "Ö" and "ü" are the same in Western pages; it is "Ş", "ı" and "İ" that take the places of the
// Icelandic letters there and tell a Turkish sheet.
inline const Record kTarkan = {
    "Tarkan",
    "Ölürüm Sana",
    {{"Ölürüm Sana"}, {"Şımarık"}, {"İkimizin Yerine"}, {"Salına Salına Sinsice"}, {"Unut Beni"}, {"Bu Gece"}}};
// The album's name starts with "İ", byte DD, which windows-1252 reads as "Ý". It is also the first
// title, so the byte occurs three times.
inline const Record kTeoman = {"Teoman", "İstanbul'da Sonbahar", {{"İstanbul'da Sonbahar"}, {"Paramparça"}}};
// Read as windows-1252 the album would be "Þarký Söylemek Lazým", so both the capital and the
// dotless "ı" show the wrong page.
inline const Record kAksu = {"Sezen Aksu", "Şarkı Söylemek Lazım", {{"Şarkı Söylemek Lazım"}, {"Gülümse"}}};
// The short title has four Turkish letters' worth of evidence in one word, "Ş" once and "ı" twice
// beside plain ASCII. The record also serves a mixed row with the comment "Café".
inline const Record kSimarik = {"Various Artists",
                                "Dance Hits 1999",
                                {{"Blue (Da Ba Dee)", "Eiffel 65"},
                                 {"Şımarık", "Tarkan"},
                                 {"Mambo No. 5", "Lou Bega"},
                                 {"Sing It Back", "Moloko"}}};
// A single byte beyond ASCII, the DD of "İ" at the start of one title; a Western reading gives
// "Ýstanbul'da" and has nothing else in the sheet to contradict it.
inline const Record kIstanbulda = {
    "Various Artists",
    "Autumn Songs",
    {{"Autumn Leaves", "Nat King Cole"}, {"İstanbul'da Sonbahar", "Teoman"}, {"September", "Earth Wind & Fire"}}};

// Cyrillic
inline const Record kKino = {"Кино",
                             "Группа крови",
                             {{"Группа крови"},
                              {"Закрой за мной дверь, я ухожу"},
                              {"Война"},
                              {"Спокойная ночь"},
                              {"Мама, мы все сошли с ума"},
                              {"Бошетунмай"},
                              {"Попробуй спеть вместе со мной"},
                              {"Следи за собой"},
                              {"Легенда"},
                              {"Прохожий"},
                              {"Песня без слов"}}};
// Performer and album are the same word. Its titles are short, and one is in capitals throughout,
// which matters because KOI8-R and windows-1251 have upper and lower case in opposite halves of
// their letters.
inline const Record kZemfira = {
    "Земфира",
    "Земфира",
    {{"Снег"}, {"Ариведерчи"}, {"Почему"}, {"Синоптик"}, {"Ромашки"}, {"Румба"}, {"СПИД"}, {"Шалава"}}};
// Ukrainian "і" exists in windows-1251 but neither in KOI8-R nor in IBM866, so the record can have
// no rows in those two: sheetBytes() would return nothing.
inline const Record kOkeanElzy = {
    "Океан Ельзи",
    "Там, де нас нема",
    {{"Там, де нас нема"}, {"Коли тебе нема"}, {"Вставай"}, {"Відпусти"}, {"Без бою"}, {"Обійми"}}};
// Serves the three Cyrillic pages and a mixed row whose comment "Señor" is the sheet's only text
// in Windows-1252.
inline const Record kKukushka = {"Кино", "Кукушка", {{"Кукушка"}, {"Война"}}};
inline const Record kTatu = {"Тату", "Я сошла с ума", {{"Я сошла с ума"}, {"Нас не догонят"}}};
inline const Record kLyube = {"Любэ", "Комбат", {{"Комбат"}, {"Конь"}}};
inline const Record kAria = {"Ария", "Штиль", {{"Штиль"}, {"Беспечный ангел"}}};
// A place name whose Windows-1251 bytes "Рі" happen to form the UTF-8 letter "г".
inline const Record kMayaro = {"Маяро-Ріо-Кларо", "кекчі", {{"Некоректне вирівнювання адреси"}, {"Оновлено"}}};
// Two Cyrillic names in an English sheet; the performer adds capitals at the start of two words,
// which helps against a reading with the cases swapped.
inline const Record kUtekai = {
    "Various Artists", "Indie Nineties", {{"Common People", "Pulp"}, {"Утекай", "Мумий Тролль"}, {"Song 2", "Blur"}}};
// Nine Cyrillic letters, five in the title and four in the performer, are the whole evidence in a
// sheet of four tracks.
inline const Record kVoina = {"Various Artists",
                              "Post-Punk Classics",
                              {{"Love Will Tear Us Apart", "Joy Division"},
                               {"Война", "Кино"},
                               {"A Forest", "The Cure"},
                               {"Bela Lugosi's Dead", "Bauhaus"}}};
// Fourteen Cyrillic letters in one track. The last title has a comma, so the expected value is
// "Whenever Wherever".
inline const Record kSoshla = {
    "Various Artists",
    "Pop Hits 2002",
    {{"Complicated", "Avril Lavigne"}, {"Я сошла с ума", "Тату"}, {"Whenever, Wherever", "Shakira"}}};

// Greek
inline const Record kTheodorakis = {"Μίκης Θεοδωράκης",
                                    "Τα Λαϊκά",
                                    {{"Άρνηση"},
                                     {"Το γελαστό παιδί"},
                                     {"Στρώσε το στρώμα σου για δυο"},
                                     {"Όμορφη πόλη"},
                                     {"Μαργαρίτα Μαργαριτώ"},
                                     {"Ένα το χελιδόνι"},
                                     {"Το τρένο φεύγει στις οχτώ"},
                                     {"Ζορμπάς"}}};
// "Ά" is A2 in windows-1253 and B6 in ISO-8859-7, so the album's first letter depends on the page.
// Read in the wrong one it turns into a sign, while the rest of the name comes out right.
inline const Record kParanizou = {"Έλενα Παπαρίζου", "Άνθρωποι μόνοι", {{"Άνθρωποι μόνοι"}, {"Αναπάντητες κλήσεις"}}};
// Has small "ά" but no capital "Ά", so its bytes are the same in both Greek pages.
inline const Record kPeiraia = {"Various Artists",
                                "Songs from the Movies",
                                {{"Moon River", "Audrey Hepburn"},
                                 {"Τα παιδιά του Πειραιά", "Μελίνα Μερκούρη"},
                                 {"As Time Goes By", "Dooley Wilson"}}};
// Like the compilation above it gives the same bytes in both Greek pages. The commas of the first
// title are taken out of the value to expect.
inline const Record kZorbas = {"Various Artists",
                               "Film Themes",
                               {{"The Good, the Bad and the Ugly", "Ennio Morricone"},
                                {"Ζορμπάς", "Μίκης Θεοδωράκης"},
                                {"Chariots of Fire", "Vangelis"}}};

// Japanese
inline const Record kSpitz = {"スピッツ",
                              "ハチミツ",
                              {{"ハチミツ"},
                               {"涙がキラリ☆"},
                               {"歩き出せ、クローバー"},
                               {"ルナルナ"},
                               {"愛のことば"},
                               {"トンガリ'95"},
                               {"あじさい通り"},
                               {"ロビンソン"},
                               {"Y"},
                               {"グラスホッパー"},
                               {"君と暮らせたら"}}};
// The album's name is ASCII, so the evidence is the performer's kanji, repeated in each track, and
// one title mostly in katakana.
inline const Record kYonezu = {"米津玄師", "Lemon", {{"Lemon"}, {"クランベリーとパンケーキ"}}};
inline const Record kHibari = {"美空ひばり", "川の流れのように", {{"川の流れのように"}, {"みだれ髪"}}};
// English compilations with one short Japanese title, and its singer's name.
inline const Record kSakura = {
    "Various Artists",
    "Spring Songs",
    {{"Here Comes the Sun", "The Beatles"}, {"さくら", "森山直太朗"}, {"April Come She Will"}}};
// The Japanese here is kanji only, without kana, which would mark a sheet as Japanese at once;
// such characters also occur in Chinese pages.
inline const Record kYukiguni = {
    "Various Artists", "Winter Songs", {{"Let It Snow", "Dean Martin"}, {"雪国", "吉幾三"}, {"Winter Wonderland"}}};
// The title has no kana, but the performer's name ends in hiragana, and this is what sets the
// record apart from kTsugaruAlone.
inline const Record kTsugaru = {
    "Various Artists",
    "Songs of the Sea",
    {{"Sailing", "Rod Stewart"}, {"津軽海峡冬景色", "石川さゆり"}, {"La Mer", "Charles Trenet"}}};
inline const Record kNadaSousou = {"Various Artists",
                                   "Island Songs",
                                   {{"Kokomo", "The Beach Boys"}, {"涙そうそう", "夏川りみ"}, {"Island in the Sun"}}};
// The same title as in kTsugaru with the singer in Latin letters: seven kanji in one line are
// left, and no kana.
inline const Record kTsugaruAlone = {"Various Artists",
                                     "Songs of the Sea",
                                     {{"Sailing", "Rod Stewart"}, {"津軽海峡冬景色", "Sayuri Ishikawa"}, {"La Mer"}}};
// Kanji and hiragana in one title. The first English title has an apostrophe, which is ASCII and
// says nothing about the page.
inline const Record kSukiyaki = {"Various Artists",
                                 "Number One Hits of 1963",
                                 {{"He's So Fine", "The Chiffons"},
                                  {"上を向いて歩こう", "坂本九"},
                                  {"Sugar Shack", "Jimmy Gilmer and the Fireballs"},
                                  {"Walk Like a Man", "The Four Seasons"}}};

// Chinese
inline const Record kFantasySimplified = {"周杰伦",
                                          "范特西",
                                          {{"爱在西元前"},
                                           {"爸我回来了"},
                                           {"简单爱"},
                                           {"忍者"},
                                           {"开不了口"},
                                           {"上海一九四三"},
                                           {"对不起"},
                                           {"威廉古堡"},
                                           {"双截棍"},
                                           {"安静"}}};
// The same album in traditional characters. It needs a record of its own because Big5 does not
// have simplified forms such as "爱", so one text could not be encoded in both pages.
inline const Record kFantasyTraditional = {"周杰倫",
                                           "范特西",
                                           {{"愛在西元前"},
                                            {"爸我回來了"},
                                            {"簡單愛"},
                                            {"忍者"},
                                            {"開不了口"},
                                            {"上海一九四三"},
                                            {"對不起"},
                                            {"威廉古堡"},
                                            {"雙截棍"},
                                            {"安靜"}}};
inline const Record kHongDou = {"王菲", "红豆", {{"红豆"}, {"人间"}}};
// The traditional twin of kHongDou for the Big5 row; the performer's name is written alike in
// both.
inline const Record kHungDau = {"王菲", "紅豆", {{"紅豆"}, {"人間"}}};
inline const Record kTianMiMiSimplified = {"邓丽君", "甜蜜蜜", {{"甜蜜蜜"}, {"小城故事"}}};
// Differs from the simplified record in the performer's name alone, since the titles are written
// with the same characters in both scripts.
inline const Record kTianMiMiTraditional = {"鄧麗君", "甜蜜蜜", {{"甜蜜蜜"}, {"小城故事"}}};
// English compilations with one short Chinese title, and its singer's name.
inline const Record kHouLai = {
    "Various Artists", "Love Songs 2000", {{"Everything I Do", "Bryan Adams"}, {"后来", "刘若英"}, {"Without You"}}};
inline const Record kTongHuaSimplified = {
    "Various Artists", "Love Songs 2005", {{"You Raise Me Up", "Westlife"}, {"童话", "光良"}, {"Because of You"}}};
// One character sets it apart from the simplified record, "話" for "话"; the performer is the same.
inline const Record kTongHuaTraditional = {
    "Various Artists", "Love Songs 2005", {{"You Raise Me Up", "Westlife"}, {"童話", "光良"}, {"Because of You"}}};
inline const Record kQingTianSimplified = {
    "Various Artists", "Summer 2003", {{"In Da Club", "50 Cent"}, {"晴天", "周杰伦"}, {"Hey Ya!", "OutKast"}}};
// Here the title is common to both scripts and the performer's last character differs.
inline const Record kQingTianTraditional = {
    "Various Artists", "Summer 2003", {{"In Da Club", "50 Cent"}, {"晴天", "周杰倫"}, {"Hey Ya!", "OutKast"}}};
// The same with the singer under the name he sings under abroad: the title is the sheet's only Chinese.
inline const Record kHouLaiAlone = {
    "Various Artists", "Love Songs 2000", {{"Everything I Do", "Bryan Adams"}, {"后来", "Rene Liu"}, {"Without You"}}};
// Two characters, four bytes in Big5, are the sheet's only text beyond ASCII.
inline const Record kTongHuaAlone = {"Various Artists",
                                     "Love Songs 2005",
                                     {{"You Raise Me Up", "Westlife"}, {"童話", "Michael Wong"}, {"Because of You"}}};
inline const Record kMoonSimplified = {
    "Various Artists",
    "Love Songs of Asia",
    {{"My Heart Will Go On", "Celine Dion"}, {"月亮代表我的心", "邓丽君"}, {"Careless Whisper", "George Michael"}}};
// The seven characters of the title are the same as in the simplified record; only the singer's
// name is written differently.
inline const Record kMoonTraditional = {
    "Various Artists",
    "Love Songs of Asia",
    {{"My Heart Will Go On", "Celine Dion"}, {"月亮代表我的心", "鄧麗君"}, {"Careless Whisper", "George Michael"}}};

// Korean
inline const Record kChoYongPil = {"조용필",
                                   "베스트",
                                   {{"창밖의 여자"},
                                    {"단발머리"},
                                    {"고추잠자리"},
                                    {"모나리자"},
                                    {"킬리만자로의 표범"},
                                    {"친구여"},
                                    {"돌아와요 부산항에"},
                                    {"여행을 떠나요"},
                                    {"허공"}}};
// The performer and the album are the same words, so that name stands in the sheet eight times:
// twice in the album lines before it comes again in FILE, and once in each of the five tracks.
inline const Record kSeoTaiji = {
    "서태지와 아이들",
    "서태지와 아이들",
    {{"난 알아요"}, {"환상 속의 그대"}, {"이 밤이 깊어가지만"}, {"내 모든 것"}, {"너와 함께 한 시간 속에서"}}};
inline const Record kIu = {"아이유", "좋은 날", {{"좋은 날"}, {"좋은 날 (Inst.)"}}};
inline const Record kPsy = {"싸이", "강남스타일", {{"강남스타일"}, {"오늘 밤 새"}}};
inline const Record kGoodDay = {"Various Artists",
                                "K-Pop Ballads",
                                {{"Gee", "Girls' Generation"}, {"좋은 날", "아이유"}, {"Nobody", "Wonder Girls"}}};
// Seven syllables, two in the title and five in the performer, make 14 bytes in EUC-KR. The last
// track has no performer of its own.
inline const Record kSpringDay = {
    "Various Artists", "Spring 2017", {{"Shape of You", "Ed Sheeran"}, {"봄날", "방탄소년단"}, {"Despacito"}}};
// Used in EUC-KR and in a mixed row, where the Korean is UTF-8 and the comment "Déjà vu" is in
// Windows-1252.
inline const Record kGangnam = {
    "Various Artists",
    "Dance Hits 2012",
    {{"Call Me Maybe", "Carly Rae Jepsen"}, {"강남스타일", "싸이"}, {"We Are Young", "Fun."}}};

// Texts that one way of reading or another got wrong, each as rippers write it
inline const Record kMiyRidnyiKrai = {
    "Various Artists",
    "Pisni Ukrainy",
    {{"Intro", "Orchestra"}, {"Мій рідний край", "Софія Ротару"}, {"Outro", "Orchestra"}}};
// "М" and "ё" are CC and B8 in windows-1251, which together are well-formed UTF-8 for the
// combining mark U+0338. A reader that accepts such pairs as UTF-8 loses both letters.
inline const Record kMertvayaZona = {
    "Various Artists", "Rock Hits", {{"Highway Star", "Deep Purple"}, {"Мёртвая зона", "Ария"}}};
// In KOI8-R "лё" is CC A3, well-formed UTF-8 for the combining dot below, U+0323. It is the same
// trap as in the title above, from another page.
inline const Record kAlyona = {"Various Artists", "Estrada", {{"Алёна", "Земляне"}, {"Yesterday", "The Beatles"}}};
// "і" is in KOI8-U and not in KOI8-R, hence the page written out in its row. The bytes of "ні", CE
// A6, are also well-formed UTF-8 for the Greek "Φ".
inline const Record kTini = {"Океан Ельзи", "Тіні", {{"Тіні"}, {"Відпусти"}}};
// The Hebrew letters have the same bytes in windows-1255 and ISO-8859-8, so its two rows do not
// differ in bytes.
inline const Record kLaylaLayla = {"Various Artists",
                                   "Lullabies of the World",
                                   {{"Brahms' Lullaby", "Vienna Boys Choir"}, {"לילה לילה", "חוה אלברשטיין"}}};
// One letter decides: "ù" is F9, where windows-1250 has "ů", a letter just as good by itself.
inline const Record kPiuBellaCosa = {
    "Various Artists", "Italia 1996", {{"Wonderwall", "Oasis"}, {"Più bella cosa", "Eros Ramazzotti"}}};
// A two-letter title whose "ž" is BE in ISO-8859-2. windows-1250 has "ľ" there and would give
// "Aľ".
inline const Record kAz = {"Various Artists", "Hity", {{"Až", "Lucie"}, {"Help!", "The Beatles"}}};
// In its mixed row the last title (index 2) is in Windows-1252, while the Portuguese titles and
// album lines before it are in UTF-8.
inline const Record kAguasDeMarco = {
    "Elis Regina & Tom Jobim", "Elis & Tom", {{"Águas de março"}, {"Só tinha de ser com você"}, {"Niño"}}};
// The same stray title as above, now beside Swedish text in UTF-8, so the "ñ" has to be read
// rightly whatever language surrounds it.
inline const Record kDancingQueen = {"ABBA", "Arrival", {{"Dancing Queen"}, {"När alla vänner gått hem"}, {"Niño"}}};
// Estonian with "ü", "ä" and "õ", letters that Western pages have as well. They are in UTF-8 here;
// the stray byte is in the added comment.
inline const Record kEestiLaul = {"Ultima Thule", "Eesti laul", {{"Kaugel külas"}, {"Üks väike sõber"}}};
inline const Record kFairuz = {"Various Artists", "Arabic Classics", {{"Summer Wine"}, {"أنا لحبيبي", "فيروز"}}};
inline const Record kLoyKrathong = {"Various Artists", "Asian Holidays", {{"Jingle Bells"}, {"ลอยกระทง", "สุนทราภรณ์"}}};
// Goes through withToneMarks() before encoding: "ễ", "ạ", "ắ" and the "á" of the performer are
// split, "ư" is not.
inline const Record kDiemXua = {"Khánh Ly", "Diễm xưa", {{"Diễm xưa"}, {"Hạ trắng"}}};
// The title is in Latin letters and the performer's two syllables, four bytes in EUC-KR, are the
// only Korean.
inline const Record kPsyAlone = {
    "Various Artists", "Party 2012", {{"Gangnam Style", "싸이"}, {"Starships", "Nicki Minaj"}}};
// A stray byte or two among Latin letters, which pages of other scripts read as a letter or sign of their own:
// a French title typed in Windows-1252 in a sheet otherwise ASCII ("à" as a Thai letter), a name whose letters East
// Asian pages read as Han and box drawing, dashes an old Mac wrote around a title, and a name alone whose one letter
// beyond ASCII a Baltic page reads as an apostrophe.
inline const Record kAfficher = {
    "Kim Larsen", "Forklaedt som voksen", {{"Susan Himmelblaa"}, {"GdkPixbufAnimation à afficher"}, {"Pianomand"}}};
// With two songs that have no performers of their own, the name stands in the sheet four times: in
// the album's PERFORMER line, in FILE and in each track. The rest is ASCII.
inline const Record kXaracuu = {"Xârâcùù", "Chants de Kanaky", {{"Berceuse"}, {"Pilou"}}};
inline const Record kLangerName = {
    "Various Artists",
    "Deutsche Hits",
    {{"Ohne dich", "Selig"}, {"––Langer Name––", "Die Prinzen"}, {"Junge", "Die Ärzte"}}};
// Here too only the name goes beyond ASCII. Its "ÿ" is the byte FF, the last of the page, in the
// middle of a word.
inline const Record kQueensrycheAlone = {"Queensrÿche", "Empire", {{"Silent Lucidity"}, {"Jet City Woman"}}};
// One character in the whole sheet. The Shift_JIS row expects it back as written; the EUC-JP row
// names "檀" as what is read instead.
inline const Record kYume = {"Various Artists", "Anime Songs", {{"Opening"}, {"夢", "Aimer"}, {"Ending"}}};

// --- The table -------------------------------------------------------------------------------------------------

inline QList<Case> cases()
{
    const char* const w1252 = "windows-1252";
    // Has the same letters as windows-1252 at A0 to FF, so a record that stays within them gives
    // the same bytes in both rows. The two part at 80 to 9F, where windows-1252 has "œ" and the
    // curly quotes.
    const char* const latin1 = "ISO-8859-1";
    const char* const w1250 = "windows-1250";
    const char* const latin2 = "ISO-8859-2";
    const char* const w1257 = "windows-1257";
    // Agrees with windows-1257 on the Baltic letters; the differences are among the signs.
    const char* const latin7 = "ISO-8859-13";
    // Places the Baltic letters differently from the two pages above: "ž" is BE here and FE there.
    const char* const latin4 = "ISO-8859-4";
    const char* const w1254 = "windows-1254";
    // The Turkish letters are where windows-1254 has them, so the rows of a record in these two
    // pages have the same bytes.
    const char* const latin5 = "ISO-8859-9";
    const char* const w1251 = "windows-1251";
    // Its small letters are where windows-1251 has capitals and the other way round: "Кино", EB C9
    // CE CF, would read "лЙОП" in windows-1251.
    const char* const koi8r = "KOI8-R";
    // Has its capitals at 80 to 9F and the small letters in two separate runs, A0 to AF and E0 to
    // EF, so other Cyrillic pages read much of it as signs.
    const char* const ibm866 = "IBM866";
    const char* const w1253 = "windows-1253";
    const char* const greek = "ISO-8859-7";
    // The second byte of a character can lie in the ASCII range, from 40 up, so a byte that looks
    // like a Latin letter or a backslash may be half a character. The quotation mark, 22, is below
    // that range.
    const char* const sjis = "Shift_JIS";
    // The kana and kanji here take two bytes, both above A0, the same form that GBK has for common
    // simplified characters and EUC-KR for Hangul. The pages must be told apart by which
    // characters come out.
    const char* const eucjp = "EUC-JP";
    const char* const gbk = "GBK";
    // Second bytes go from 40 to 7E or from A1 to FE, so some fall in the ASCII range, as in
    // Shift_JIS.
    const char* const big5 = "Big5";
    const char* const euckr = "EUC-KR";
    // Not an encoding but the mark for the branch in sheetBytes() that writes two of them. Each
    // row with it gives a song's index or a comment after the record.
    const char* const mixed = kUtf8WithWindows1252;
    // The list is built anew on each call. The records hold a QList and are initialized at run
    // time, so cases() must not be called from an initializer that may run before them. A new row
    // needs a page that holds every letter of its record, and a label in its name that fits that
    // page.
    return {
        // Western
        {"Western_Album_Windows1252_Stromae", "Western", "Album", w1252, kStromae},
        {"Western_Album_Latin1_Stromae", "Western", "Album", latin1, kStromae},
        {"Western_Album_Windows1252_SigurRos", "Western", "Album", w1252, kSigurRos},
        {"Western_Album_Latin1_SigurRos", "Western", "Album", latin1, kSigurRos},
        {"Western_Album_Windows1252_Rosalia", "Western", "Album", w1252, kRosalia},
        {"Western_Album_Latin1_Rosalia", "Western", "Album", latin1, kRosalia},
        {"Western_Single_Windows1252_Hardy", "Western", "Single", w1252, kHardy},
        {"Western_Single_Latin1_Hardy", "Western", "Single", latin1, kHardy},
        {"Western_Single_Windows1252_DieAerzte", "Western", "Single", w1252, kDieAerzte},
        {"Western_Single_Latin1_DieAerzte", "Western", "Single", latin1, kDieAerzte},
        {"Western_Single_Windows1252_ManuChao", "Western", "Single", w1252, kManuChao},
        {"Western_Single_Latin1_ManuChao", "Western", "Single", latin1, kManuChao},
        {"Western_Single_Windows1252_Piaf", "Western", "Single", w1252, kPiaf},
        {"Western_Compilation_Windows1252_PlasticBertrand", "Western", "Compilation", w1252, kPlasticBertrand},
        {"Western_Compilation_Latin1_PlasticBertrand", "Western", "Compilation", latin1, kPlasticBertrand},
        {"Western_Compilation_Windows1252_Evora", "Western", "Compilation", w1252, kEvora},
        {"Western_Compilation_Latin1_Evora", "Western", "Compilation", latin1, kEvora},
        {"Western_Compilation_Windows1252_Queensryche", "Western", "Compilation", w1252, kQueensryche},
        {"Western_Album_Windows1252_StreetLegal", "Western", "Album", w1252, kStreetLegal},
        {"Western_Album_Latin1_StreetLegal", "Western", "Album", latin1, kStreetLegal},
        {"Western_Compilation_Windows1252_Manana", "Western", "Compilation", w1252, kManana},
        {"Western_Compilation_Latin1_Manana", "Western", "Compilation", latin1, kManana},
        {"Western_Compilation_Windows1252_Joga", "Western", "Compilation", w1252, kJoga},
        {"Western_Compilation_Latin1_Joga", "Western", "Compilation", latin1, kJoga},
        {"Western_Compilation_Windows1252_Goteborg", "Western", "Compilation", w1252, kGoteborg},
        {"Western_Compilation_Latin1_Goteborg", "Western", "Compilation", latin1, kGoteborg},
        // UTF-8 with a few bytes typed in Windows-1252
        {"Western_Album_Utf8Stray_Stromae", "Western", "Album", mixed, kStromae, 0},
        {"Western_Single_Utf8Stray_Hardy", "Western", "Single", mixed, kHardy, 1},
        {"Western_Single_Utf8Stray_Ladrones", "Western", "Single", mixed, kLadrones, 0},
        {"Western_Compilation_Utf8Stray_CafeNino", "Western", "Compilation", mixed, kCafeNino, 1},
        {"Western_Compilation_Utf8Stray_DejaVu", "Western", "Compilation", mixed, kDejaVu, 0},
        {"CentralEuropean_Album_Utf8Stray_Niemen", "CentralEuropean", "Album", mixed, kNiemen, -1, "Rippé à Kraków"},
        {"Baltic_Single_Utf8Stray_Pauls", "Baltic", "Single", mixed, kPauls, -1, "Corrigé"},
        {"Turkish_Compilation_Utf8Stray_Simarik", "Turkish", "Compilation", mixed, kSimarik, -1, "Café"},
        {"Cyrillic_Album_Utf8Stray_Kino", "Cyrillic", "Album", mixed, kKino, -1, "Café"},
        {"Cyrillic_Single_Utf8Stray_Kukushka", "Cyrillic", "Single", mixed, kKukushka, -1, "Señor"},
        {"Greek_Album_Utf8Stray_Theodorakis", "Greek", "Album", mixed, kTheodorakis, -1, "Zorba the Greek, Théâtre"},
        {"Japanese_Album_Utf8Stray_Spitz", "Japanese", "Album", mixed, kSpitz, -1, "Café"},
        {"Chinese_Single_Utf8Stray_HongDou", "Chinese", "Single", mixed, kHongDou, -1, "Café"},
        {"Korean_Compilation_Utf8Stray_Gangnam", "Korean", "Compilation", mixed, kGangnam, -1, "Déjà vu"},

        // Central European
        {"CentralEuropean_Album_Windows1250_MaVlast", "CentralEuropean", "Album", w1250, kMaVlast},
        {"CentralEuropean_Album_Latin2_MaVlast", "CentralEuropean", "Album", latin2, kMaVlast},
        {"CentralEuropean_Album_Windows1250_Niemen", "CentralEuropean", "Album", w1250, kNiemen},
        {"CentralEuropean_Album_Latin2_Niemen", "CentralEuropean", "Album", latin2, kNiemen},
        {"CentralEuropean_Album_Windows1250_Omega", "CentralEuropean", "Album", w1250, kOmega},
        {"CentralEuropean_Album_Latin2_Omega", "CentralEuropean", "Album", latin2, kOmega},
        {"CentralEuropean_Single_Windows1250_Elan", "CentralEuropean", "Single", w1250, kElan},
        {"CentralEuropean_Single_Latin2_Elan", "CentralEuropean", "Single", latin2, kElan},
        // "Đurđevdan" and the Icelandic-looking "Ðurðevdan" (Windows-1252) look alike and are both plausible letters
        // of one script; the statistics take the eth that Icelandic writes often for the "đ" Croatian writes rarely.
        {"CentralEuropean_Single_Windows1250_BijeloDugme", "CentralEuropean", "Single", w1250, kBijeloDugme, -1,
         nullptr, "Ðurðevdan"},
        {"CentralEuropean_Single_Latin2_BijeloDugme", "CentralEuropean", "Single", latin2, kBijeloDugme, -1, nullptr,
         "Ðurðevdan"},
        {"CentralEuropean_Single_Windows1250_Gorniak", "CentralEuropean", "Single", w1250, kGorniak},
        {"CentralEuropean_Single_Latin2_Gorniak", "CentralEuropean", "Single", latin2, kGorniak},
        {"CentralEuropean_Single_Windows1250_LadyPank", "CentralEuropean", "Single", w1250, kLadyPank},
        {"CentralEuropean_Single_Latin2_LadyPank", "CentralEuropean", "Single", latin2, kLadyPank},
        {"CentralEuropean_Compilation_Windows1250_CerniAndele", "CentralEuropean", "Compilation", w1250, kCerniAndele},
        {"CentralEuropean_Compilation_Latin2_CerniAndele", "CentralEuropean", "Compilation", latin2, kCerniAndele},
        {"CentralEuropean_Compilation_Windows1250_Skaldowie", "CentralEuropean", "Compilation", w1250, kSkaldowie},
        {"CentralEuropean_Compilation_Latin2_Skaldowie", "CentralEuropean", "Compilation", latin2, kSkaldowie},
        {"CentralEuropean_Compilation_Windows1250_Kobieta", "CentralEuropean", "Compilation", w1250, kKobieta},
        {"CentralEuropean_Compilation_Latin2_Kobieta", "CentralEuropean", "Compilation", latin2, kKobieta},
        // The Slovak "Spomaľ" in Windows-1250 is the Czech-looking "Spomaž" in ISO-8859-2: both good text.
        {"CentralEuropean_Compilation_Windows1250_Spomal", "CentralEuropean", "Compilation", w1250, kSpomal, -1,
         nullptr, "Spomaž"},
        {"CentralEuropean_Compilation_Latin2_Spomal", "CentralEuropean", "Compilation", latin2, kSpomal},
        {"CentralEuropean_Compilation_Windows1250_Gyongy", "CentralEuropean", "Compilation", w1250, kGyongy},
        {"CentralEuropean_Compilation_Latin2_Gyongy", "CentralEuropean", "Compilation", latin2, kGyongy},

        // Baltic
        {"Baltic_Album_Windows1257_Foje", "Baltic", "Album", w1257, kFoje},
        {"Baltic_Album_Latin7_Foje", "Baltic", "Album", latin7, kFoje},
        {"Baltic_Album_Latin4_Foje", "Baltic", "Album", latin4, kFoje},
        {"Baltic_Album_Windows1257_PrataVetra", "Baltic", "Album", w1257, kPrataVetra},
        {"Baltic_Album_Latin7_PrataVetra", "Baltic", "Album", latin7, kPrataVetra},
        {"Baltic_Album_Latin4_PrataVetra", "Baltic", "Album", latin4, kPrataVetra},
        {"Baltic_Single_Windows1257_Pauls", "Baltic", "Single", w1257, kPauls},
        {"Baltic_Single_Latin7_Pauls", "Baltic", "Single", latin7, kPauls},
        {"Baltic_Single_Latin4_Pauls", "Baltic", "Single", latin4, kPauls},
        {"Baltic_Single_Windows1257_Foje", "Baltic", "Single", w1257, kFojeSingle},
        {"Baltic_Single_Latin7_Foje", "Baltic", "Single", latin7, kFojeSingle},
        {"Baltic_Single_Latin4_Foje", "Baltic", "Single", latin4, kFojeSingle},
        {"Baltic_Compilation_Windows1257_Tevyne", "Baltic", "Compilation", w1257, kTevyne},
        {"Baltic_Compilation_Latin7_Tevyne", "Baltic", "Compilation", latin7, kTevyne},
        {"Baltic_Compilation_Latin4_Tevyne", "Baltic", "Compilation", latin4, kTevyne},
        {"Baltic_Compilation_Windows1257_Lidmasinas", "Baltic", "Compilation", w1257, kLidmasinas},
        {"Baltic_Compilation_Latin7_Lidmasinas", "Baltic", "Compilation", latin7, kLidmasinas},
        {"Baltic_Compilation_Latin4_Lidmasinas", "Baltic", "Compilation", latin4, kLidmasinas},

        // Turkish
        {"Turkish_Album_Windows1254_Manco", "Turkish", "Album", w1254, kManco},
        {"Turkish_Album_Latin5_Manco", "Turkish", "Album", latin5, kManco},
        {"Turkish_Album_Windows1254_Tarkan", "Turkish", "Album", w1254, kTarkan},
        {"Turkish_Album_Latin5_Tarkan", "Turkish", "Album", latin5, kTarkan},
        {"Turkish_Single_Windows1254_Teoman", "Turkish", "Single", w1254, kTeoman},
        {"Turkish_Single_Latin5_Teoman", "Turkish", "Single", latin5, kTeoman},
        {"Turkish_Single_Windows1254_Aksu", "Turkish", "Single", w1254, kAksu},
        {"Turkish_Single_Latin5_Aksu", "Turkish", "Single", latin5, kAksu},
        {"Turkish_Compilation_Windows1254_Simarik", "Turkish", "Compilation", w1254, kSimarik},
        {"Turkish_Compilation_Latin5_Simarik", "Turkish", "Compilation", latin5, kSimarik},
        {"Turkish_Compilation_Windows1254_Istanbulda", "Turkish", "Compilation", w1254, kIstanbulda},
        {"Turkish_Compilation_Latin5_Istanbulda", "Turkish", "Compilation", latin5, kIstanbulda},

        // Cyrillic
        {"Cyrillic_Album_Windows1251_Kino", "Cyrillic", "Album", w1251, kKino},
        {"Cyrillic_Album_Koi8r_Kino", "Cyrillic", "Album", koi8r, kKino},
        {"Cyrillic_Album_Ibm866_Kino", "Cyrillic", "Album", ibm866, kKino},
        {"Cyrillic_Album_Windows1251_Zemfira", "Cyrillic", "Album", w1251, kZemfira},
        {"Cyrillic_Album_Koi8r_Zemfira", "Cyrillic", "Album", koi8r, kZemfira},
        {"Cyrillic_Album_Ibm866_Zemfira", "Cyrillic", "Album", ibm866, kZemfira},
        {"Cyrillic_Album_Windows1251_OkeanElzy", "Cyrillic", "Album", w1251, kOkeanElzy},
        {"Cyrillic_Single_Windows1251_Kukushka", "Cyrillic", "Single", w1251, kKukushka},
        {"Cyrillic_Single_Koi8r_Kukushka", "Cyrillic", "Single", koi8r, kKukushka},
        {"Cyrillic_Single_Ibm866_Kukushka", "Cyrillic", "Single", ibm866, kKukushka},
        {"Cyrillic_Single_Windows1251_Tatu", "Cyrillic", "Single", w1251, kTatu},
        {"Cyrillic_Single_Koi8r_Tatu", "Cyrillic", "Single", koi8r, kTatu},
        {"Cyrillic_Single_Ibm866_Tatu", "Cyrillic", "Single", ibm866, kTatu},
        {"Cyrillic_Single_Windows1251_Lyube", "Cyrillic", "Single", w1251, kLyube},
        {"Cyrillic_Single_Koi8r_Lyube", "Cyrillic", "Single", koi8r, kLyube},
        {"Cyrillic_Single_Ibm866_Lyube", "Cyrillic", "Single", ibm866, kLyube},
        {"Cyrillic_Single_Windows1251_Aria", "Cyrillic", "Single", w1251, kAria},
        {"Cyrillic_Single_Windows1251_Mayaro", "Cyrillic", "Single", w1251, kMayaro},
        {"Cyrillic_Single_Koi8r_Aria", "Cyrillic", "Single", koi8r, kAria},
        {"Cyrillic_Single_Ibm866_Aria", "Cyrillic", "Single", ibm866, kAria},
        {"Cyrillic_Compilation_Windows1251_Voina", "Cyrillic", "Compilation", w1251, kVoina},
        {"Cyrillic_Compilation_Koi8r_Voina", "Cyrillic", "Compilation", koi8r, kVoina},
        {"Cyrillic_Compilation_Ibm866_Voina", "Cyrillic", "Compilation", ibm866, kVoina},
        {"Cyrillic_Compilation_Windows1251_Soshla", "Cyrillic", "Compilation", w1251, kSoshla},
        {"Cyrillic_Compilation_Koi8r_Soshla", "Cyrillic", "Compilation", koi8r, kSoshla},
        {"Cyrillic_Compilation_Ibm866_Soshla", "Cyrillic", "Compilation", ibm866, kSoshla},
        {"Cyrillic_Compilation_Windows1251_Utekai", "Cyrillic", "Compilation", w1251, kUtekai},
        {"Cyrillic_Compilation_Koi8r_Utekai", "Cyrillic", "Compilation", koi8r, kUtekai},
        {"Cyrillic_Compilation_Ibm866_Utekai", "Cyrillic", "Compilation", ibm866, kUtekai},

        // Greek
        {"Greek_Album_Windows1253_Theodorakis", "Greek", "Album", w1253, kTheodorakis},
        {"Greek_Album_Iso88597_Theodorakis", "Greek", "Album", greek, kTheodorakis},
        {"Greek_Single_Windows1253_Paparizou", "Greek", "Single", w1253, kParanizou},
        {"Greek_Single_Iso88597_Paparizou", "Greek", "Single", greek, kParanizou},
        {"Greek_Compilation_Windows1253_Peiraia", "Greek", "Compilation", w1253, kPeiraia},
        {"Greek_Compilation_Iso88597_Peiraia", "Greek", "Compilation", greek, kPeiraia},
        {"Greek_Compilation_Windows1253_Zorbas", "Greek", "Compilation", w1253, kZorbas},
        {"Greek_Compilation_Iso88597_Zorbas", "Greek", "Compilation", greek, kZorbas},

        // Japanese
        {"Japanese_Album_ShiftJis_Spitz", "Japanese", "Album", sjis, kSpitz},
        {"Japanese_Album_EucJp_Spitz", "Japanese", "Album", eucjp, kSpitz},
        {"Japanese_Single_ShiftJis_Yonezu", "Japanese", "Single", sjis, kYonezu},
        {"Japanese_Single_EucJp_Yonezu", "Japanese", "Single", eucjp, kYonezu},
        {"Japanese_Single_ShiftJis_Hibari", "Japanese", "Single", sjis, kHibari},
        {"Japanese_Single_EucJp_Hibari", "Japanese", "Single", eucjp, kHibari},
        {"Japanese_Compilation_ShiftJis_Sukiyaki", "Japanese", "Compilation", sjis, kSukiyaki},
        {"Japanese_Compilation_EucJp_Sukiyaki", "Japanese", "Compilation", eucjp, kSukiyaki},
        {"Japanese_Compilation_ShiftJis_Sakura", "Japanese", "Compilation", sjis, kSakura},
        {"Japanese_Compilation_EucJp_Sakura", "Japanese", "Compilation", eucjp, kSakura},
        {"Japanese_Compilation_ShiftJis_Yukiguni", "Japanese", "Compilation", sjis, kYukiguni},
        {"Japanese_Compilation_EucJp_Yukiguni", "Japanese", "Compilation", eucjp, kYukiguni},
        {"Japanese_Compilation_ShiftJis_Tsugaru", "Japanese", "Compilation", sjis, kTsugaru},
        {"Japanese_Compilation_EucJp_Tsugaru", "Japanese", "Compilation", eucjp, kTsugaru},
        {"Japanese_Compilation_ShiftJis_NadaSousou", "Japanese", "Compilation", sjis, kNadaSousou},
        {"Japanese_Compilation_EucJp_NadaSousou", "Japanese", "Compilation", eucjp, kNadaSousou},
        {"Japanese_Compilation_ShiftJis_TsugaruAlone", "Japanese", "Compilation", sjis, kTsugaruAlone},
        {"Japanese_Compilation_EucJp_TsugaruAlone", "Japanese", "Compilation", eucjp, kTsugaruAlone},

        // Chinese
        {"Chinese_Album_Gbk_Fantasy", "Chinese", "Album", gbk, kFantasySimplified},
        {"Chinese_Album_Big5_Fantasy", "Chinese", "Album", big5, kFantasyTraditional},
        {"Chinese_Single_Gbk_HongDou", "Chinese", "Single", gbk, kHongDou},
        {"Chinese_Single_Big5_HungDau", "Chinese", "Single", big5, kHungDau},
        // A name and titles of common characters without kana: GBK's bytes are as common characters in EUC-JP,
        // whose table of Japanese knows them better, and the detector names no page.
        {"Chinese_Single_Gbk_TianMiMi", "Chinese", "Single", gbk, kTianMiMiSimplified},
        {"Chinese_Single_Big5_TianMiMi", "Chinese", "Single", big5, kTianMiMiTraditional},
        {"Chinese_Compilation_Gbk_Moon", "Chinese", "Compilation", gbk, kMoonSimplified},
        {"Chinese_Compilation_Big5_Moon", "Chinese", "Compilation", big5, kMoonTraditional},
        {"Chinese_Compilation_Gbk_HouLai", "Chinese", "Compilation", gbk, kHouLai},
        {"Chinese_Compilation_Gbk_TongHua", "Chinese", "Compilation", gbk, kTongHuaSimplified},
        {"Chinese_Compilation_Big5_TongHua", "Chinese", "Compilation", big5, kTongHuaTraditional},
        {"Chinese_Compilation_Gbk_QingTian", "Chinese", "Compilation", gbk, kQingTianSimplified},
        {"Chinese_Compilation_Big5_QingTian", "Chinese", "Compilation", big5, kQingTianTraditional},
        {"Chinese_Compilation_Gbk_HouLaiAlone", "Chinese", "Compilation", gbk, kHouLaiAlone},
        {"Chinese_Compilation_Big5_TongHuaAlone", "Chinese", "Compilation", big5, kTongHuaAlone},

        // Korean
        {"Korean_Album_EucKr_ChoYongPil", "Korean", "Album", euckr, kChoYongPil},
        {"Korean_Album_EucKr_SeoTaiji", "Korean", "Album", euckr, kSeoTaiji},
        {"Korean_Single_EucKr_Iu", "Korean", "Single", euckr, kIu},
        {"Korean_Single_EucKr_Psy", "Korean", "Single", euckr, kPsy},
        {"Korean_Compilation_EucKr_Gangnam", "Korean", "Compilation", euckr, kGangnam},
        {"Korean_Compilation_EucKr_GoodDay", "Korean", "Compilation", euckr, kGoodDay},
        {"Korean_Compilation_EucKr_SpringDay", "Korean", "Compilation", euckr, kSpringDay},
        {"Korean_Compilation_EucKr_PsyAlone", "Korean", "Compilation", euckr, kPsyAlone},

        // Two letters whose bytes happen to form a UTF-8 combining mark ("Мі", "Мё", "лё")
        {"Cyrillic_Compilation_Windows1251_MiyRidnyiKrai", "Cyrillic", "Compilation", w1251, kMiyRidnyiKrai},
        {"Cyrillic_Compilation_Windows1251_MertvayaZona", "Cyrillic", "Compilation", w1251, kMertvayaZona},
        {"Cyrillic_Compilation_Koi8r_Alyona", "Cyrillic", "Compilation", koi8r, kAlyona},
        {"Cyrillic_Single_Koi8u_Tini", "Cyrillic", "Single", "KOI8-U", kTini},
        // Hebrew, Arabic, Thai, Vietnamese
        {"Hebrew_Compilation_Windows1255_LaylaLayla", "Hebrew", "Compilation", "windows-1255", kLaylaLayla},
        {"Hebrew_Compilation_Iso88598_LaylaLayla", "Hebrew", "Compilation", "ISO-8859-8", kLaylaLayla},
        {"Arabic_Compilation_Windows1256_Fairuz", "Arabic", "Compilation", "windows-1256", kFairuz},
        {"Thai_Compilation_Windows874_LoyKrathong", "Thai", "Compilation", "windows-874", kLoyKrathong},
        {"Vietnamese_Single_Windows1258_DiemXua", "Vietnamese", "Single", "windows-1258", kDiemXua},
        // Neighbouring pages of one script
        {"Western_Compilation_Windows1252_PiuBellaCosa", "Western", "Compilation", w1252, kPiuBellaCosa},
        {"CentralEuropean_Compilation_Latin2_Az", "CentralEuropean", "Compilation", latin2, kAz},
        {"Western_Single_Utf8Stray_AguasDeMarco", "Western", "Single", mixed, kAguasDeMarco, 2},
        {"Western_Single_Utf8Stray_DancingQueen", "Western", "Single", mixed, kDancingQueen, 2},
        {"Baltic_Single_Utf8Stray_EestiLaul", "Baltic", "Single", mixed, kEestiLaul, -1, "Café"},
        // One kanji, and a sheet written on an old Mac
        {"Japanese_Compilation_ShiftJis_Yume", "Japanese", "Compilation", sjis, kYume},
        {"Japanese_Compilation_EucJp_Yume", "Japanese", "Compilation", eucjp, kYume, -1, nullptr, "檀"},
        {"Western_Album_MacRoman_Stromae", "Western", "Album", "macintosh", kStromae},
        // A stray byte among Latin letters
        {"Western_Album_Utf8Stray_Afficher", "Western", "Album", mixed, kAfficher, 1},
        {"Western_Single_Windows1252_Xaracuu", "Western", "Single", w1252, kXaracuu},
        {"Western_Compilation_MacRoman_LangerName", "Western", "Compilation", "macintosh", kLangerName},
        {"Western_Single_Windows1252_QueensrycheAlone", "Western", "Single", w1252, kQueensrycheAlone},
    };
}

} // namespace CueCodePages
