/*
 * Checks the user-visible texts against a hand-written table of accessor, key and English wording.
 * Two tests walk that table: one compares what the accessors and the keyed text() return, the
 * other lays Translations::entries() beside it to pin keys, wording and order. The remaining tests
 * pick out single entries. Two of these install a small translator, which separates lookup(),
 * asking the installed translators at the time of the call, from accessors and text(), which keep
 * a text once given. An installed translator is application-wide state, so both tests remove it
 * before they end, and the English comparisons rely on that.
 */
#include <QCoreApplication>
#include <QSet>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/Translations.h"

namespace {

// One row ties together the ways to reach an entry. Since it takes the accessor's address, a
// renamed or removed accessor stops the build, while a changed key or wording only shows when the
// tests run.
struct Expected {
    // A plain function pointer: an accessor must stay callable without an object and without
    // arguments to fit in the table.
    QString (*accessor)();
    // The full key with its "Translations." prefix, as text() and lookup() expect it. The part
    // after the dot is what reaches a translator as the disambiguation.
    const char* key;
    // Compared exactly, so runs of spaces, trailing dots and the carriage return in one of the
    // texts are part of the expectation.
    const char* english;
};

// Every entry with its exact English text, in the module's order.
const Expected kExpected[] = {
    {&Translations::_nofiles, "Translations._nofiles", "No Files"},
    {&Translations::_File, "Translations._File", "File"},
    {&Translations::_Files, "Translations._Files", "Files"},
    {&Translations::_selected, "Translations._selected", "selected"},
    {&Translations::_Prefoverwritefiles, "Translations._Prefoverwritefiles", "Always overwrite existing files."},
    {&Translations::_PrefIgnoreMetadata, "Translations._PrefIgnoreMetadata", "Do not copy Metadata."},
    {&Translations::_PrefSameFolder, "Translations._PrefSameFolder", "Convert to same folder as source."},
    {&Translations::_PrefaddiTunes, "Translations._PrefaddiTunes", "Add to iTunes playlist."},
    {&Translations::_MiscLabel, "Translations._MiscLabel", "Misc. :"},
    {&Translations::_FinishedLabel, "Translations._FinishedLabel", "When finished :"},
    {&Translations::_ToolbarGeneral, "Translations._ToolbarGeneral", "General"},
    {&Translations::_buttonConvertTo, "Translations._buttonConvertTo", "Convert To"},
    {&Translations::_buttonadd, "Translations._buttonadd", "Add"},
    {&Translations::_buttonimportcd, "Translations._buttonimportcd", "Import CD"},
    {&Translations::_buttondisplayoptions, "Translations._buttondisplayoptions", "Display Options"},
    {&Translations::_buttonMetadata, "Translations._buttonMetadata", "Metadata"},
    {&Translations::_buttonejectcd, "Translations._buttonejectcd", "Eject CD"},
    {&Translations::_buttonConvert, "Translations._buttonConvert", "Convert   Merge"},
    {&Translations::_dropmediahere, "Translations._dropmediahere", "Drop Media Here"},
    {&Translations::_MP3Bitreservoir, "Translations._MP3Bitreservoir", "Enable Bit Reservoir"},
    {&Translations::_ac3EnhancedMode, "Translations._ac3EnhancedMode", "Enable EAC3 encoding"},
    {&Translations::_warningnoaudiocd, "Translations._warningnoaudiocd", "No audio CD found."},
    {&Translations::_warningReadingCDTOC, "Translations._warningReadingCDTOC", "Reading CD TOC..."},
    {&Translations::_warningnointernet, "Translations._warningnointernet",
     "You are not connected to the internet. Cannot retrieve Metadata!"},
    {&Translations::_warningnointernet2, "Translations._warningnointernet2",
     "Network Diagnostics can help you solve network connection problems."},
    {&Translations::_warningCouldnotreadcd, "Translations._warningCouldnotreadcd", "Could not read cd."},
    {&Translations::_warningMaybeacorruptedAudioCD, "Translations._warningMaybeacorruptedAudioCD",
     "Maybe a corrupted Audio CD"},
    {&Translations::_warnignCouldnotscanfile, "Translations._warnignCouldnotscanfile", "Could not scan file"},
    {&Translations::_warningPossiblecorruptedfile, "Translations._warningPossiblecorruptedfile",
     "Possible corrupted file."},
    {&Translations::_warningDRMprotectedfile, "Translations._warningDRMprotectedfile", "is a DRM protected file!"},
    {&Translations::_warningConvertingDRMnotsupported, "Translations._warningConvertingDRMnotsupported",
     "Converting DRM protected files is not supported."},
    {&Translations::_warningInitialisingTrack, "Translations._warningInitialisingTrack", "Initialising Track"},
    {&Translations::_CoverLabel, "Translations._CoverLabel", "Cover:"},
    {&Translations::_ArtistLabel, "Translations._ArtistLabel", "Artist:"},
    {&Translations::_AlbumLabel, "Translations._AlbumLabel", "Album:"},
    {&Translations::_TitleLabel, "Translations._TitleLabel", "Title:"},
    {&Translations::_AlbumPerformerLabel, "Translations._AlbumPerformerLabel", "Album Performer:"},
    {&Translations::_ComposerLabel, "Translations._ComposerLabel", "Composer:"},
    {&Translations::_YearLabel, "Translations._YearLabel", "Year:"},
    {&Translations::_GenreLabel, "Translations._GenreLabel", "Genre:"},
    {&Translations::_CommentLabel, "Translations._CommentLabel", "Comment:"},
    {&Translations::_TracknumberLabel, "Translations._TracknumberLabel", "Track Number:"},
    {&Translations::_OfLabel, "Translations._OfLabel", "of"},
    {&Translations::_buttonCancel, "Translations._buttonCancel", "Cancel"},
    {&Translations::_buttonLoadPicture, "Translations._buttonLoadPicture", "Load Picture"},
    {&Translations::_buttonDownloadPicture, "Translations._buttonDownloadPicture", "Download Picture"},
    {&Translations::_warningPleaseselectonefile, "Translations._warningPleaseselectonefile",
     "Please select at least one file."},
    {&Translations::_warningNocoverartwasfound, "Translations._warningNocoverartwasfound",
     "No cover art was found for artist"},
    {&Translations::_warningandalbum, "Translations._warningandalbum", "and album"},
    {&Translations::_buttonPleasewait, "Translations._buttonPleasewait", "Please wait.."},
    {&Translations::_warningTheArtistfieldempty, "Translations._warningTheArtistfieldempty",
     "The Artist field is empty."},
    {&Translations::_warningTheAlbumfieldempty, "Translations._warningTheAlbumfieldempty", "The Album field is empty."},
    {&Translations::_warningPleaseenterartistfield, "Translations._warningPleaseenterartistfield",
     "Please enter a artist name in the artist field."},
    {&Translations::_warningThisisneeded, "Translations._warningThisisneeded",
     "This is needed to search online for cover art."},
    {&Translations::_warningcdsfounds, "Translations._warningcdsfounds",
     "The CD DISC-ID reveals more then one entry.\rPlease choose the correct one."},
    {&Translations::_buttonSelect, "Translations._buttonSelect", "Select"},
    {&Translations::_buttonNone, "Translations._buttonNone", "None"},
    {&Translations::_menuCheckAll, "Translations._menuCheckAll", "Check All"},
    {&Translations::_menuUncheckAll, "Translations._menuUncheckAll", "Uncheck All"},
    {&Translations::_menuSelectAll, "Translations._menuSelectAll", "Select All"},
    {&Translations::_menuUnselectall, "Translations._menuUnselectall", "Unselect All"},
    {&Translations::_menuRemoveAllConverted, "Translations._menuRemoveAllConverted", "Remove All Converted Items"},
    {&Translations::_menuDisable, "Translations._menuDisable", "Disable"},
    {&Translations::_Preferences, "Translations._Preferences", "Preferences"},
    {&Translations::_menuDonothing, "Translations._menuDonothing", "Do nothing"},
    {&Translations::_menuSleep, "Translations._menuSleep", "Sleep"},
    {&Translations::_menuShutdown, "Translations._menuShutdown", "Shutdown"},
    {&Translations::_warningcannotberemoved, "Translations._warningcannotberemoved", "cannot be removed!"},
    {&Translations::_warningcannotremovewhileplaying, "Translations._warningcannotremovewhileplaying",
     "You cannot remove a file while it is playing."},
    {&Translations::_Play, "Translations._Play", "Play Track"},
    {&Translations::_Stop, "Translations._Stop", "Stop Playing"},
    {&Translations::_RevealinFinder, "Translations._RevealinFinder", "Reveal in Finder"},
    {&Translations::_Converted, "Translations._Converted", "Converted to"},
    {&Translations::_warningselect, "Translations._warningselect", "Select"},
    {&Translations::_warningselectFolder, "Translations._warningselectFolder", "Choose destination folder"},
    {&Translations::_warningpermission, "Translations._warningpermission", "No permission to write in this Folder!"},
    {&Translations::_OutputFolder, "Translations._OutputFolder", "Output Folder"},
    {&Translations::_auto, "Translations._auto", "Auto"},
    {&Translations::_ImportingFile, "Translations._ImportingFile", "Importing File"},
    {&Translations::_Choosefilename, "Translations._Choosefilename", "Choose a file name."},
    {&Translations::_ConvertingFile, "Translations._ConvertingFile", "Converting File"},
    {&Translations::_of, "Translations._of", "of"},
    {&Translations::_Converting, "Translations._Converting", "Converting.."},
    {&Translations::_PreparingFile, "Translations._PreparingFile", "Preparing File"},
    {&Translations::_Merging, "Translations._Merging", "Merging Files.."},
    {&Translations::_Finalizing, "Translations._Finalizing", "Finalizing.."},
    {&Translations::_PrefsSparkle, "Translations._PrefsSparkle", "Check Now"},
    {&Translations::_Toolbar_CheckUpdate, "Translations._Toolbar_CheckUpdate", "Check For Update.."},
    {&Translations::_buttonPrev, "Translations._buttonPrev", "Previous"},
    {&Translations::_buttonnext, "Translations._buttonnext", "Next"},
    {&Translations::_warningPleaseenteralbumfieldortitle, "Translations._warningPleaseenteralbumfieldortitle",
     "Please enter album name or track title."},
    {&Translations::_buttonFilter, "Translations._buttonFilter", "Audio Processing"},
    {&Translations::_AudioProcessing, "Translations._AudioProcessing", "Audio Processing"},
    {&Translations::_PerformPeakNormalisation, "Translations._PerformPeakNormalisation", "Perform Peak Normalisation"},
    {&Translations::_PerformLoudnessNormalisation, "Translations._PerformLoudnessNormalisation",
     "Perform Loudness Normalisation"},
    {&Translations::_LoudnessTarget, "Translations._LoudnessTarget", "Loudness Target:"},
    {&Translations::_FilterEARWax, "Translations._FilterEARWax", "Apply Earwax (only for 44.1kHz stereo)"},
    {&Translations::_Makeaudioeasier, "Translations._Makeaudioeasier", "Make audio easier to listen to on headphones."},
    {&Translations::MoveSourceFileTrash, "Translations.MoveSourceFileTrash", "Move Source File to Trash."},
};

// Gives its own texts for two entries that share the English text "Select".
class SelectTranslator : public QTranslator {
public:
    // A QTranslator that has loaded no file reports itself as empty, and installTranslator() asks
    // about that. This one answers from code, so it has to say that it holds something.
    bool isEmpty() const override { return false; }
    // Chooses by disambiguation alone. For the two "Select" entries the context and the source
    // text are the same, so nothing else could tell them apart.
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int) const override
    {
        // A null string means "no translation here", and Qt then goes on to the next translator
        // and finally to the source text. Strings of other contexts, or without a disambiguation,
        // therefore stay as they are while this is installed.
        if (qstrcmp(context, "Translations") != 0 || !disambiguation)
            return {};
        // The disambiguation is the key without its prefix: "Translations._buttonSelect" arrives
        // as "_buttonSelect". qstrcmp() gives 0 for equal strings.
        if (qstrcmp(disambiguation, "_buttonSelect") == 0)
            return QStringLiteral("Auswählen");
        if (qstrcmp(disambiguation, "_warningselect") == 0)
            return QStringLiteral("Wählen");
        // Not one of the "Select" pair: this entry serves the test that an accessor keeps its text
        // after a translator arrives.
        if (qstrcmp(disambiguation, "_buttonNone") == 0)
            return QStringLiteral("Keine");
        // Left out of the decision on purpose: looking at "Select" here would bring back the
        // ambiguity that the disambiguation resolves.
        Q_UNUSED(sourceText);
        // Entries without a text of their own fall back to English, as "_OfLabel" does in the test
        // of shared texts.
        return {};
    }
};

} // namespace

// Runs with no translator installed, so the English wording is what both ways of reading an entry
// must return.
TEST(Translations, EveryEntryGivesItsEnglishTextByteForByte)
{
    // The fixed number catches an entry taken out of the module and this table together, which
    // comparing the two sizes with each other would not notice. A new entry needs a row in the
    // table and a new number here.
    ASSERT_EQ(std::size(kExpected), 99u);
    for (const Expected& e : kExpected) {
        // The failures below would otherwise show only the texts; the trace adds the key of the
        // row, which matters where two rows share a wording.
        SCOPED_TRACE(e.key);
        // Comparing UTF-8 bytes makes a look-alike character or a changed space count as a
        // difference.
        EXPECT_EQ(e.accessor().toUtf8(), QByteArray(e.english));
        // The same entry by its key: this fails if a key leads to another entry's text, even when
        // the accessor itself is right.
        EXPECT_EQ(Translations::text(e.key).toUtf8(), QByteArray(e.english));
        // A second call must give the same text as the first, so reading an entry does not alter
        // it.
        EXPECT_EQ(e.accessor(), e.accessor());
    }
}

TEST(Translations, EntriesAreTheModulesKeysInOrder)
{
    const auto entries = Translations::entries();
    // Must be an ASSERT: the loop below uses one index for both tables, and with unequal sizes it
    // could read past the end of the shorter one.
    ASSERT_EQ(entries.size(), std::size(kExpected));
    for (size_t i = 0; i < entries.size(); ++i) {
        // EXPECT_STREQ compares the characters; a plain comparison of the two const char* would
        // compare addresses. Going by index also makes a swapped pair of entries fail, not just a
        // missing one.
        EXPECT_STREQ(entries[i].key, kExpected[i].key);
        EXPECT_STREQ(entries[i].english, kExpected[i].english);
    }
}

TEST(Translations, IrregularTextsAndKeys)
{
    EXPECT_EQ(Translations::_MiscLabel(), "Misc. :");
    // Three spaces stand between the words; collapsing them would change the text.
    EXPECT_EQ(Translations::_buttonConvert(), "Convert   Merge");
    // QChar(13) is the carriage return, written here as a number so that the check does not repeat
    // the "\r" escape of the table. A line feed in its place would fail.
    EXPECT_EQ(Translations::_warningcdsfounds(),
              QString("The CD DISC-ID reveals more then one entry.") + QChar(13) + "Please choose the correct one.");
    // This key has no underscore after the dot, unlike the other keys in the table. The next check
    // shows that the form with an underscore is not accepted as a second spelling.
    EXPECT_EQ(Translations::text("Translations.MoveSourceFileTrash"), "Move Source File to Trash.");
    EXPECT_TRUE(Translations::text("Translations._MoveSourceFileTrash").isEmpty());
    // An unknown key gives an empty text rather than the key itself or an error. A key without its
    // prefix counts as unknown, and so does the empty one.
    EXPECT_TRUE(Translations::text("_nofiles").isEmpty());
    EXPECT_TRUE(Translations::text("").isEmpty());
}

// Some entries do share a wording, such as _buttonFilter and _AudioProcessing, so distinct texts
// are required only inside these two groups.
TEST(Translations, TextsComparedWithinOneToolbarOrMenuDiffer)
{
    const QStringList toolbar{Translations::_buttonadd(),       Translations::_buttonFilter(),
                              Translations::_buttonimportcd(),  Translations::_buttondisplayoptions(),
                              Translations::_buttonConvertTo(), Translations::_buttonMetadata(),
                              Translations::_buttonejectcd(),   Translations::_buttonConvert()};
    // A set drops duplicates, so its size equals the list's only if no two texts are the same. Two
    // equal captions among the eight would leave at most seven.
    EXPECT_EQ(QSet<QString>(toolbar.begin(), toolbar.end()).size(), toolbar.size());
    const QStringList menu{Translations::_menuSelectAll(), Translations::_menuUnselectall(),
                           Translations::_menuCheckAll(), Translations::_menuUncheckAll()};
    EXPECT_EQ(QSet<QString>(menu.begin(), menu.end()).size(), menu.size());
}

TEST(Translations, SharedEnglishTextsAreLookedUpByTheirOwnKeys)
{
    // Lives on the stack and is only lent to the application, so it has to outlast the lookups
    // made while it is installed.
    SelectTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Both calls pass the same English text and differ only in the key. If lookup() left the
    // disambiguation out, this translator would return nothing and both would come back as
    // "Select".
    EXPECT_EQ(Translations::lookup("Translations._buttonSelect", "Select"), QStringLiteral("Auswählen"));
    EXPECT_EQ(Translations::lookup("Translations._warningselect", "Select"), QStringLiteral("Wählen"));
    // The translator has no text for this key, so the English passed in is returned.
    EXPECT_EQ(Translations::lookup("Translations._OfLabel", "of"), "of");
    QCoreApplication::removeTranslator(&translator);
    // The same call as before the removal now gives English again: lookup() does not store an
    // earlier answer.
    EXPECT_EQ(Translations::lookup("Translations._buttonSelect", "Select"), "Select");
}

TEST(Translations, AnEntryKeepsItsTextForTheRestOfTheRun)
{
    // Read before the translator is installed, because this is the text the entry must go on
    // giving. Reading it later would let the German one in.
    const QString before = Translations::_buttonNone();
    SelectTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Shows that the translator is active and does answer for this key. Without it, the next two
    // checks could pass merely because nothing was translated.
    EXPECT_EQ(Translations::lookup("Translations._buttonNone", "None"), QStringLiteral("Keine"));
    // The accessor and text() share the kept value, so a change of translator during the run
    // cannot make them disagree.
    EXPECT_EQ(Translations::_buttonNone(), before);
    EXPECT_EQ(Translations::text("Translations._buttonNone"), before);
    QCoreApplication::removeTranslator(&translator);
    // Rules out that "before" was already a translated text, in which case the equalities above
    // would say nothing about English.
    EXPECT_EQ(before, "None");
}
