#pragma once
#include <QByteArray>
#include <QImage>

// The pictures and toolbar templates of the Resources folder, one accessor each, so no other code builds a path
// to them.
//
// A picture is loaded on the first call that finds it and then handed out (the same shared image) for the rest of
// the run; a missing or unreadable file gives a null image and is looked for again on the next call.
// A template (an SVG file here) is read once per run, byte for byte; if that one attempt finds no file, the
// template stays empty for the rest of the run.
//
// The updater's install helper script has no counterpart here: installing an update is the updater's own step.
namespace Resources {

// Pictures (PNG), loaded on first success and kept.
QImage button_left();            // "button_left.png"
QImage button_right();           // "button_right.png"
QImage size_big();               // "size_big.png"
QImage size_small();             // "size_small.png"
QImage Topbar_color();           // "Topbar_color.png"
QImage emptyaudio();             // "emptyaudio.png"
QImage graybar();                // "graybar.png"
QImage dragdroplogo();           // "dragdroplogo.png"
QImage stop1();                  // "stop.png"
QImage bottom_action_pushed();   // "bottom_action_pushed.png"
QImage bottom_action();          // "bottom_action.png"
QImage alaclogo();               // "alaclogo.png"
QImage MP3_logo();               // "MP3_logo.png"
QImage ogglogo();                // "ogglogo.png"
QImage flaclogo();               // "flaclogo.png"
QImage AAClogo3();               // "AAClogo3.png"
QImage cdicon();                 // "cdicon.png"
QImage noimageavailable();       // "noimageavailable.png"
QImage wavlogo();                // "wavlogo.png"
QImage wmalogo();                // "wmalogo.png"
QImage NewOndrel();              // "NewOndrel.png"
QImage ac3logo();                // "ac3logo.png"
QImage mp2logo();                // "mp2logo.png"
QImage GeneralPreferences();     // "GeneralPreferences.png"
QImage finishedmark1();          // "finishedmark.png"
QImage finishedmark();           // "GreenDot.png"
QImage BlackDot();               // "BlackDot.png"
QImage detailsCheckOff();        // "detailsCheckOff.png"
QImage detailsCheckOn();         // "detailsCheckOn.png"
QImage AIFFlogo();               // "AIFFlogo.png"
QImage play();                   // "play.png"
QImage stop2();                  // "stop1.png"
QImage OpenButton();             // "OpenButton.png"
QImage metadataicon();           // "metadataicon.png"
QImage bottom_action2();         // "bottom_action2.png"
QImage smallprogressbarleftx();  // "smallprogressbarleftx.png"
QImage smallprogressbarmidx();   // "smallprogressbarmidx.png"
QImage smallprogressbarrightx(); // "smallprogressbarrightx.png"
QImage smallprogressbarx();      // "smallprogressbarx.png"
QImage merglinkon();             // "merglinkon.png"
QImage OpusLogo();               // "OpusLogo.png"
QImage rightclickicon();         // "rightclickicon.png"
QImage whiteinfo();              // "whiteinfo.png"
QImage wavpacklogo();            // "wavpacklogo.png"

// The pictures of the queue list's rows and of the cover grid's cells, for a device of the given pixel ratio:
// above 1 the picture at twice the size (its device pixel ratio 2, so it draws at the plain one's size) where
// the Resources folder has it, otherwise the plain picture.
QImage BlackDot(qreal devicePixelRatio);
QImage finishedmark(qreal devicePixelRatio);
QImage OpenButton(qreal devicePixelRatio);
QImage bottom_action2(qreal devicePixelRatio);
QImage detailsCheckOff(qreal devicePixelRatio);
QImage detailsCheckOn(qreal devicePixelRatio);
QImage finishedmark1(qreal devicePixelRatio);
QImage play(qreal devicePixelRatio);
QImage rightclickicon(qreal devicePixelRatio);
QImage smallprogressbarleftx(qreal devicePixelRatio);
QImage smallprogressbarmidx(qreal devicePixelRatio);
QImage smallprogressbarrightx(qreal devicePixelRatio);
QImage smallprogressbarx(qreal devicePixelRatio);
QImage stop2(qreal devicePixelRatio);
QImage whiteinfo(qreal devicePixelRatio);

// Templates (SVG), read once per run.
QByteArray ActionGearTemplate();            // "ActionGearTemplate.svg"
QByteArray AddButtonTemplate();             // "AddButtonTemplate.svg"
QByteArray MediaPlayButtonTemplate();       // "MediaPlayButtonTemplate.svg"
QByteArray PresentationGridViewTemplate();  // "PresentationGridViewTemplate.svg"
QByteArray DeleteButtonTemplate();          // "DeleteButtonTemplate.svg"
QByteArray PresentationTwoListesTemplate(); // "PresentationTwoListesTemplate.svg"
QByteArray EditButtonSheetTemplate();       // "EditButtonSheetTemplate.svg"
QByteArray Eject();                         // "Eject.svg"
QByteArray TB_annotLinkTemplate();          // "TB_annotLinkTemplate.svg"
QByteArray audio_outline();                 // "audio_outline.svg"

// For tests: forgets every loaded picture and template, as at the start of a run.
void resetForTests();

} // namespace Resources
