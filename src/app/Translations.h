#pragma once
#include <span>

#include <QString>

// The program's user-interface texts, one accessor per entry. English is the text every entry starts from and the
// only language the program carries; a Qt translator installed before a text is first asked for may supply another
// language (context "Translations", source text the English text, disambiguation the entry's name). Whatever an
// entry gives the first time it is asked for, it gives for the rest of the run: the toolbar and several menu
// handlers find their items by comparing these texts.
namespace Translations {

struct Entry {
    const char* key;     // "Translations." followed by the accessor's name
    const char* english; // UTF-8
};

// All entries, in the module's order.
std::span<const Entry> entries();

// The text of an entry by its key ("Translations._nofiles"); empty for a key that is not an entry.
QString text(const char* key);

// The text for any key of the form "<Class>.<name>" with its English default, looked up once per run and then
// kept. Other modules with texts of their own (the updater) use this.
QString localized(const char* key, const char* english);

// The lookup itself, without keeping the result: the installed translators' text, or the English default.
QString lookup(const char* key, const char* english);

QString _nofiles();                          // "No Files"
QString _File();                             // "File"
QString _Files();                            // "Files"
QString _selected();                         // "selected"
QString _Prefoverwritefiles();               // "Always overwrite existing files."
QString _PrefIgnoreMetadata();               // "Do not copy Metadata."
QString _PrefSameFolder();                   // "Convert to same folder as source."
QString _PrefaddiTunes();                    // "Add to iTunes playlist."
QString _MiscLabel();                        // "Misc. :"
QString _FinishedLabel();                    // "When finished :"
QString _ToolbarGeneral();                   // "General"
QString _buttonConvertTo();                  // "Convert To"
QString _buttonadd();                        // "Add"
QString _buttonimportcd();                   // "Import CD"
QString _buttondisplayoptions();             // "Display Options"
QString _buttonMetadata();                   // "Metadata"
QString _buttonejectcd();                    // "Eject CD"
QString _buttonConvert();                    // "Convert   Merge"
QString _dropmediahere();                    // "Drop Media Here"
QString _MP3Bitreservoir();                  // "Enable Bit Reservoir"
QString _ac3EnhancedMode();                  // "Enable EAC3 encoding"
QString _warningnoaudiocd();                 // "No audio CD found."
QString _warningReadingCDTOC();              // "Reading CD TOC..."
QString _warningnointernet();                // "You are not connected to the internet. Cannot retrieve Metadata!"
QString _warningnointernet2();               // "Network Diagnostics can help you solve network connection problems."
QString _warningCouldnotreadcd();            // "Could not read cd."
QString _warningMaybeacorruptedAudioCD();    // "Maybe a corrupted Audio CD"
QString _warnignCouldnotscanfile();          // "Could not scan file"
QString _warningPossiblecorruptedfile();     // "Possible corrupted file."
QString _warningDRMprotectedfile();          // "is a DRM protected file!"
QString _warningConvertingDRMnotsupported(); // "Converting DRM protected files is not supported."
QString _warningInitialisingTrack();         // "Initialising Track"
QString _CoverLabel();                       // "Cover:"
QString _ArtistLabel();                      // "Artist:"
QString _AlbumLabel();                       // "Album:"
QString _TitleLabel();                       // "Title:"
QString _AlbumPerformerLabel();              // "Album Performer:"
QString _ComposerLabel();                    // "Composer:"
QString _YearLabel();                        // "Year:"
QString _GenreLabel();                       // "Genre:"
QString _CommentLabel();                     // "Comment:"
QString _TracknumberLabel();                 // "Track Number:"
QString _OfLabel();                          // "of"
QString _buttonCancel();                     // "Cancel"
QString _buttonLoadPicture();                // "Load Picture"
QString _buttonDownloadPicture();            // "Download Picture"
QString _warningPleaseselectonefile();       // "Please select at least one file."
QString _warningNocoverartwasfound();        // "No cover art was found for artist"
QString _warningandalbum();                  // "and album"
QString _buttonPleasewait();                 // "Please wait.."
QString _warningTheArtistfieldempty();       // "The Artist field is empty."
QString _warningTheAlbumfieldempty();        // "The Album field is empty."
QString _warningPleaseenterartistfield();    // "Please enter a artist name in the artist field."
QString _warningThisisneeded();              // "This is needed to search online for cover art."
QString _warningcdsfounds();       // "The CD DISC-ID reveals more then one entry.\rPlease choose the correct one."
QString _buttonSelect();           // "Select"
QString _buttonNone();             // "None"
QString _menuCheckAll();           // "Check All"
QString _menuUncheckAll();         // "Uncheck All"
QString _menuSelectAll();          // "Select All"
QString _menuUnselectall();        // "Unselect All"
QString _menuRemoveAllConverted(); // "Remove All Converted Items"
QString _menuDisable();            // "Disable"
QString _Preferences();            // "Preferences"
QString _menuDonothing();          // "Do nothing"
QString _menuSleep();              // "Sleep"
QString _menuShutdown();           // "Shutdown"
QString _warningcannotberemoved(); // "cannot be removed!"
QString _warningcannotremovewhileplaying();     // "You cannot remove a file while it is playing."
QString _Play();                                // "Play Track"
QString _Stop();                                // "Stop Playing"
QString _RevealinFinder();                      // "Reveal in Finder"
QString _Converted();                           // "Converted to"
QString _warningselect();                       // "Select"
QString _warningselectFolder();                 // "Choose destination folder"
QString _warningpermission();                   // "No permission to write in this Folder!"
QString _OutputFolder();                        // "Output Folder"
QString _auto();                                // "Auto"
QString _ImportingFile();                       // "Importing File"
QString _Choosefilename();                      // "Choose a file name."
QString _ConvertingFile();                      // "Converting File"
QString _of();                                  // "of"
QString _Converting();                          // "Converting.."
QString _PreparingFile();                       // "Preparing File"
QString _Merging();                             // "Merging Files.."
QString _Finalizing();                          // "Finalizing.."
QString _PrefsSparkle();                        // "Check Now"
QString _Toolbar_CheckUpdate();                 // "Check For Update.."
QString _buttonPrev();                          // "Previous"
QString _buttonnext();                          // "Next"
QString _warningPleaseenteralbumfieldortitle(); // "Please enter album name or track title."
QString _buttonFilter();                        // "Audio Processing"
QString _AudioProcessing();                     // "Audio Processing"
QString _PerformPeakNormalisation();            // "Perform Peak Normalisation"
QString _PerformLoudnessNormalisation();        // "Perform Loudness Normalisation"
QString _LoudnessTarget();                      // "Loudness Target:"
QString _FilterEARWax();                        // "Apply Earwax (only for 44.1kHz stereo)"
QString _Makeaudioeasier();                     // "Make audio easier to listen to on headphones."
QString MoveSourceFileTrash();                  // "Move Source File to Trash."

} // namespace Translations
