/*
 * Keeps one macro list of names and English texts and expands it twice, into a constant entry
 * table and into one accessor function per entry. The accessors and text() both go through
 * localized(), which answers from a process-wide hash and calls lookup() only for a key it has not
 * met. lookup() asks Qt's translators and stores nothing. The hash is never cleared, so a
 * translator installed mid-run reaches only the keys not yet asked for.
 */
#include "app/Translations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>

namespace {

// Every entry: its name and its English text, in the module's order.
#define QUAVERO_TRANSLATIONS(X) \
    X(_nofiles, "No Files") \
    X(_File, "File") \
    X(_Files, "Files") \
    X(_selected, "selected") \
    X(_Prefoverwritefiles, "Always overwrite existing files.") \
    X(_PrefIgnoreMetadata, "Do not copy Metadata.") \
    X(_PrefSameFolder, "Convert to same folder as source.") \
    X(_PrefaddiTunes, "Add to iTunes playlist.") \
    X(_MiscLabel, "Misc. :") \
    X(_FinishedLabel, "When finished :") \
    X(_ToolbarGeneral, "General") \
    X(_buttonConvertTo, "Convert To") \
    X(_buttonadd, "Add") \
    X(_buttonimportcd, "Import CD") \
    X(_buttondisplayoptions, "Display Options") \
    X(_buttonMetadata, "Metadata") \
    X(_buttonejectcd, "Eject CD") \
    X(_buttonConvert, "Convert   Merge") \
    X(_dropmediahere, "Drop Media Here") \
    X(_MP3Bitreservoir, "Enable Bit Reservoir") \
    X(_ac3EnhancedMode, "Enable EAC3 encoding") \
    X(_warningnoaudiocd, "No audio CD found.") \
    X(_warningReadingCDTOC, "Reading CD TOC...") \
    X(_warningnointernet, "You are not connected to the internet. Cannot retrieve Metadata!") \
    X(_warningnointernet2, "Network Diagnostics can help you solve network connection problems.") \
    X(_warningCouldnotreadcd, "Could not read cd.") \
    X(_warningMaybeacorruptedAudioCD, "Maybe a corrupted Audio CD") \
    X(_warnignCouldnotscanfile, "Could not scan file") \
    X(_warningPossiblecorruptedfile, "Possible corrupted file.") \
    X(_warningDRMprotectedfile, "is a DRM protected file!") \
    X(_warningConvertingDRMnotsupported, "Converting DRM protected files is not supported.") \
    X(_warningInitialisingTrack, "Initialising Track") \
    X(_CoverLabel, "Cover:") \
    X(_ArtistLabel, "Artist:") \
    X(_AlbumLabel, "Album:") \
    X(_TitleLabel, "Title:") \
    X(_AlbumPerformerLabel, "Album Performer:") \
    X(_ComposerLabel, "Composer:") \
    X(_YearLabel, "Year:") \
    X(_GenreLabel, "Genre:") \
    X(_CommentLabel, "Comment:") \
    X(_TracknumberLabel, "Track Number:") \
    X(_OfLabel, "of") \
    X(_buttonCancel, "Cancel") \
    X(_buttonLoadPicture, "Load Picture") \
    X(_buttonDownloadPicture, "Download Picture") \
    X(_warningPleaseselectonefile, "Please select at least one file.") \
    X(_warningNocoverartwasfound, "No cover art was found for artist") \
    X(_warningandalbum, "and album") \
    X(_buttonPleasewait, "Please wait..") \
    X(_warningTheArtistfieldempty, "The Artist field is empty.") \
    X(_warningTheAlbumfieldempty, "The Album field is empty.") \
    X(_warningPleaseenterartistfield, "Please enter a artist name in the artist field.") \
    X(_warningThisisneeded, "This is needed to search online for cover art.") \
    X(_warningcdsfounds, "The CD DISC-ID reveals more then one entry.\rPlease choose the correct one.") \
    X(_buttonSelect, "Select") \
    X(_buttonNone, "None") \
    X(_menuCheckAll, "Check All") \
    X(_menuUncheckAll, "Uncheck All") \
    X(_menuSelectAll, "Select All") \
    X(_menuUnselectall, "Unselect All") \
    X(_menuRemoveAllConverted, "Remove All Converted Items") \
    X(_menuDisable, "Disable") \
    X(_Preferences, "Preferences") \
    X(_menuDonothing, "Do nothing") \
    X(_menuSleep, "Sleep") \
    X(_menuShutdown, "Shutdown") \
    X(_warningcannotberemoved, "cannot be removed!") \
    X(_warningcannotremovewhileplaying, "You cannot remove a file while it is playing.") \
    X(_Play, "Play Track") \
    X(_Stop, "Stop Playing") \
    X(_RevealinFinder, "Reveal in Finder") \
    X(_Converted, "Converted to") \
    X(_warningselect, "Select") \
    X(_warningselectFolder, "Choose destination folder") \
    X(_warningpermission, "No permission to write in this Folder!") \
    X(_OutputFolder, "Output Folder") \
    X(_auto, "Auto") \
    X(_ImportingFile, "Importing File") \
    X(_Choosefilename, "Choose a file name.") \
    X(_ConvertingFile, "Converting File") \
    X(_of, "of") \
    X(_Converting, "Converting..") \
    X(_PreparingFile, "Preparing File") \
    X(_Merging, "Merging Files..") \
    X(_Finalizing, "Finalizing..") \
    X(_PrefsSparkle, "Check Now") \
    X(_Toolbar_CheckUpdate, "Check For Update..") \
    X(_buttonPrev, "Previous") \
    X(_buttonnext, "Next") \
    X(_warningPleaseenteralbumfieldortitle, "Please enter album name or track title.") \
    X(_buttonFilter, "Audio Processing") \
    X(_AudioProcessing, "Audio Processing") \
    X(_PerformPeakNormalisation, "Perform Peak Normalisation") \
    X(_PerformLoudnessNormalisation, "Perform Loudness Normalisation") \
    X(_LoudnessTarget, "Loudness Target:") \
    X(_FilterEARWax, "Apply Earwax (only for 44.1kHz stereo)") \
    X(_Makeaudioeasier, "Make audio easier to listen to on headphones.") \
    X(MoveSourceFileTrash, "Move Source File to Trash.")

// The name is turned into a string and joined to the prefix at compile time, so _File gives the
// key "Translations._File". The accessors below build their keys the same way, and the two must
// stay alike for both routes to share one cache slot.
#define QUAVERO_ENTRY(name, english) {"Translations." #name, english},
constexpr Translations::Entry kEntries[] = {QUAVERO_TRANSLATIONS(QUAVERO_ENTRY)};
#undef QUAVERO_ENTRY

QMutex& cacheMutex()
{
    // Built on the first call, so a text requested while another source file's globals are still
    // being initialised finds a finished mutex.
    static QMutex m;
    return m;
}

QHash<QByteArray, QString>& cache()
{
    // QHash does no locking of its own: hold cacheMutex() for as long as the returned reference or
    // an iterator into it is in use.
    static QHash<QByteArray, QString> c;
    return c;
}

} // namespace

namespace Translations {

// The span points into a static table, so it stays valid for the whole run.
std::span<const Entry> entries() { return kEntries; }

QString lookup(const char* key, const char* english)
{
    // "Translations._nofiles": the part before the first point is the translator context, the rest tells apart
    // entries that share one English text ("Select", "of", "Audio Processing").
    const QByteArray k(key);
    // In "Translations._nofiles" the point is at index 12: the context is the first 12 characters
    // and the name starts at 13. Only the first point splits, so later ones stay in the name. A
    // key without a point becomes the context as a whole.
    const qsizetype point = k.indexOf('.');
    const QByteArray context = point < 0 ? k : k.left(point);
    const QByteArray name = point < 0 ? QByteArray() : k.mid(point + 1);
    // A null disambiguation tells Qt there is none. When no installed translator has a match,
    // translate() returns the English source text, so the result needs no fallback here.
    return QCoreApplication::translate(context.constData(), english, name.isEmpty() ? nullptr : name.constData());
}

// The key alone identifies a kept text. If two callers pass the same key with different English,
// the first one's result serves both.
QString localized(const char* key, const char* english)
{
    const QByteArray k(key);
    // Held across the lookup as well as the insert, so two threads asking for a new key cannot
    // both translate it and end up with different texts. The mutex is not recursive: a translator
    // that called back into localized() from here would deadlock.
    QMutexLocker lock(&cacheMutex());
    auto it = cache().constFind(k);
    if (it != cache().constEnd())
        return it.value();
    const QString t = lookup(key, english);
    cache().insert(k, t);
    return t;
}

QString text(const char* key)
{
    // Compares whole keys, case included, one entry after another; qstrcmp also accepts a null
    // key, which matches nothing. Passing the table's own English gives the same result as calling
    // the accessor.
    for (const Entry& e : kEntries) {
        if (qstrcmp(e.key, key) == 0)
            return localized(e.key, e.english);
    }
    // An unknown key is not cached and never reaches the translators.
    return {};
}

// Defines the functions the header declares one by one. A name added to the list also needs its
// declaration there, or its definition still compiles but other files cannot call it.
#define QUAVERO_ACCESSOR(name, english) \
    QString name() { return localized("Translations." #name, english); }
QUAVERO_TRANSLATIONS(QUAVERO_ACCESSOR)
#undef QUAVERO_ACCESSOR

} // namespace Translations
