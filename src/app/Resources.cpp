/*
 * Loads pictures and templates from disk on demand and keeps them in one mutex-guarded store.
 * Three macro lists drive the code: each is expanded once into an enum of array indexes and once
 * into the public accessors, so an entry's slot and its file name come from the same line. An
 * accessor passes both to a loader, which locks the store, fills the slot if needed and returns a
 * copy that shares the cached data. Pictures use a null image as the sign of an empty slot, while
 * templates carry a separate flag.
 */
#include "app/Resources.h"

#include <QFile>
#include <QMutex>

#include "platform/ToolPaths.h"

namespace {

// Accessor name and file name in the Resources folder. Four pictures are stored under another name than their
// accessor: stop1 "stop.png", stop2 "stop1.png", finishedmark "GreenDot.png", finishedmark1 "finishedmark.png".
#define QUAVERO_PICTURES(X) \
    X(button_left, "button_left.png") \
    X(button_right, "button_right.png") \
    X(size_big, "size_big.png") \
    X(size_small, "size_small.png") \
    X(Topbar_color, "Topbar_color.png") \
    X(emptyaudio, "emptyaudio.png") \
    X(graybar, "graybar.png") \
    X(dragdroplogo, "dragdroplogo.png") \
    X(stop1, "stop.png") \
    X(bottom_action_pushed, "bottom_action_pushed.png") \
    X(bottom_action, "bottom_action.png") \
    X(alaclogo, "alaclogo.png") \
    X(MP3_logo, "MP3_logo.png") \
    X(ogglogo, "ogglogo.png") \
    X(flaclogo, "flaclogo.png") \
    X(AAClogo3, "AAClogo3.png") \
    X(cdicon, "cdicon.png") \
    X(noimageavailable, "noimageavailable.png") \
    X(wavlogo, "wavlogo.png") \
    X(wmalogo, "wmalogo.png") \
    X(NewOndrel, "NewOndrel.png") \
    X(ac3logo, "ac3logo.png") \
    X(mp2logo, "mp2logo.png") \
    X(GeneralPreferences, "GeneralPreferences.png") \
    X(finishedmark1, "finishedmark.png") \
    X(finishedmark, "GreenDot.png") \
    X(BlackDot, "BlackDot.png") \
    X(detailsCheckOff, "detailsCheckOff.png") \
    X(detailsCheckOn, "detailsCheckOn.png") \
    X(AIFFlogo, "AIFFlogo.png") \
    X(play, "play.png") \
    X(stop2, "stop1.png") \
    X(OpenButton, "OpenButton.png") \
    X(metadataicon, "metadataicon.png") \
    X(bottom_action2, "bottom_action2.png") \
    X(smallprogressbarleftx, "smallprogressbarleftx.png") \
    X(smallprogressbarmidx, "smallprogressbarmidx.png") \
    X(smallprogressbarrightx, "smallprogressbarrightx.png") \
    X(smallprogressbarx, "smallprogressbarx.png") \
    X(merglinkon, "merglinkon.png") \
    X(OpusLogo, "OpusLogo.png") \
    X(rightclickicon, "rightclickicon.png") \
    X(whiteinfo, "whiteinfo.png") \
    X(wavpacklogo, "wavpacklogo.png")

// The pictures of the queue list's rows and of the cover grid's cells that also come at twice their size, for
// screens at twice the scale (the art script renders them as NAME@2x.png).
#define QUAVERO_DOUBLE_PICTURES(X) \
    X(BlackDot, "BlackDot@2x.png") \
    X(finishedmark, "GreenDot@2x.png") \
    X(OpenButton, "OpenButton@2x.png") \
    X(bottom_action2, "bottom_action2@2x.png") \
    X(detailsCheckOff, "detailsCheckOff@2x.png") \
    X(detailsCheckOn, "detailsCheckOn@2x.png") \
    X(finishedmark1, "finishedmark@2x.png") \
    X(play, "play@2x.png") \
    X(rightclickicon, "rightclickicon@2x.png") \
    X(smallprogressbarleftx, "smallprogressbarleftx@2x.png") \
    X(smallprogressbarmidx, "smallprogressbarmidx@2x.png") \
    X(smallprogressbarrightx, "smallprogressbarrightx@2x.png") \
    X(smallprogressbarx, "smallprogressbarx@2x.png") \
    X(stop2, "stop1@2x.png") \
    X(whiteinfo, "whiteinfo@2x.png")

// A name here must not also stand in the picture list: both expand to a function without
// parameters, and two of those cannot differ in return type alone.
#define QUAVERO_TEMPLATES(X) \
    X(ActionGearTemplate, "ActionGearTemplate.svg") \
    X(AddButtonTemplate, "AddButtonTemplate.svg") \
    X(MediaPlayButtonTemplate, "MediaPlayButtonTemplate.svg") \
    X(PresentationGridViewTemplate, "PresentationGridViewTemplate.svg") \
    X(DeleteButtonTemplate, "DeleteButtonTemplate.svg") \
    X(PresentationTwoListesTemplate, "PresentationTwoListesTemplate.svg") \
    X(EditButtonSheetTemplate, "EditButtonSheetTemplate.svg") \
    X(Eject, "Eject.svg") \
    X(TB_annotLinkTemplate, "TB_annotLinkTemplate.svg") \
    X(audio_outline, "audio_outline.svg")

// The prefixes keep the three enums apart, since they share one scope and BlackDot, for one, is in
// two lists: p_BlackDot is 26 but d_BlackDot is 0. The last enumerator equals the number of
// entries and sizes the array in Store, so a new list entry gets its slot without further edits.
#define QUAVERO_INDEX(name, file) p_##name,
enum PictureIndex { QUAVERO_PICTURES(QUAVERO_INDEX) PictureCount };
#undef QUAVERO_INDEX
#define QUAVERO_INDEX(name, file) d_##name,
enum DoubleIndex { QUAVERO_DOUBLE_PICTURES(QUAVERO_INDEX) DoubleCount };
#undef QUAVERO_INDEX
#define QUAVERO_INDEX(name, file) t_##name,
enum TemplateIndex { QUAVERO_TEMPLATES(QUAVERO_INDEX) TemplateCount };
#undef QUAVERO_INDEX

// Empty bytes alone could not tell a file not yet read from one that was missing or empty, so the
// flag records the attempt itself.
struct TemplateSlot {
    bool tried = false;
    QByteArray bytes;
};

struct Store {
    QMutex mutex;
    QImage pictures[PictureCount];
    QImage doubles[DoubleCount];
    TemplateSlot templates[TemplateCount];
};

// Built on the first call, which C++ makes safe even when several threads arrive at once.
Store& store()
{
    static Store s;
    return s;
}

QImage picture(int index, const char* file)
{
    Store& s = store();
    // Held through the load as well, so two threads asking for the same picture do not both read
    // the file. The returned copy is made before the lock is released.
    QMutexLocker lock(&s.mutex);
    QImage& cached = s.pictures[index];
    if (cached.isNull())
        cached = QImage(ToolPaths::resource(QString::fromLatin1(file)));
    return cached;
}

// The double-size picture, marked as such so it draws at the plain one's size; null when the file is missing.
QImage doublePicture(int index, const char* file)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    QImage& cached = s.doubles[index];
    if (cached.isNull()) {
        cached = QImage(ToolPaths::resource(QString::fromLatin1(file)));
        // With ratio 2, an image of 40 x 40 pixels draws at 20 x 20. It is set once at loading, so
        // later calls return the cached image already marked.
        cached.setDevicePixelRatio(2.0);
    }
    return cached;
}

QByteArray templateBytes(int index, const char* file)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    TemplateSlot& slot = s.templates[index];
    if (!slot.tried) {
        // Set before the file is opened, so a failed open counts as the one attempt too.
        slot.tried = true;
        QFile f(ToolPaths::resource(QString::fromLatin1(file)));
        if (f.open(QIODevice::ReadOnly))
            slot.bytes = f.readAll();
    }
    return slot.bytes;
}

} // namespace

namespace Resources {

// For example, the stop2 entry becomes QImage stop2() { return picture(p_stop2, "stop1.png"); }.
// The double-size accessors further down fall back on these, so each name in that list needs an
// entry in the picture list too.
#define QUAVERO_ACCESSOR(name, file) \
    QImage name() { return picture(p_##name, file); }
QUAVERO_PICTURES(QUAVERO_ACCESSOR)
#undef QUAVERO_ACCESSOR

#define QUAVERO_ACCESSOR(name, file) \
    QImage name(qreal devicePixelRatio) \
    { \
        if (devicePixelRatio > 1.0) { \
            const QImage sharp = doublePicture(d_##name, file); \
            if (!sharp.isNull()) \
                return sharp; \
        } \
        return name(); \
    }
QUAVERO_DOUBLE_PICTURES(QUAVERO_ACCESSOR)
#undef QUAVERO_ACCESSOR

#define QUAVERO_ACCESSOR(name, file) \
    QByteArray name() { return templateBytes(t_##name, file); }
QUAVERO_TEMPLATES(QUAVERO_ACCESSOR)
#undef QUAVERO_ACCESSOR

void resetForTests()
{
    Store& s = store();
    // The mutex is not recursive, so the slots are cleared directly here and no accessor may be
    // called while it is held. Images already handed out stay valid, as each holds its own share
    // of the data.
    QMutexLocker lock(&s.mutex);
    for (QImage& p : s.pictures)
        p = QImage();
    for (QImage& p : s.doubles)
        p = QImage();
    // A fresh slot also clears the tried flag, so the next call reads the file again.
    for (TemplateSlot& t : s.templates)
        t = TemplateSlot();
}

} // namespace Resources
