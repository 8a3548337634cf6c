/*
 * Builds one table of media types and answers from it which dropped or chosen items are let
 * through. The table macro is expanded three times, into the index enum, the registry list and the
 * accessor functions, so one entry feeds all of them in the same order. The names in All() are
 * then looked up in the registry and their extensions merged into one accepted set, which both
 * accepts() and dialogFilter() read. Registry and set are built on first use and stay unchanged
 * for the rest of the run.
 */
#include "app/FileTypes1.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Property, Name, Extensions, MacType, MacCreator, in registration order.
#define QUAVERO_FILE_TYPES(X) \
    X(pVideoMp4, "video/mp4", ".mp4;.m4v", "mpg4", "TVOD") \
    X(pVideoXMsWmv, "video/x-ms-wmv", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD") \
    X(pVideoAvi, "video/avi", ".avi;.vfw;.avi", "VfW ", "TVOD") \
    X(pAudioM4a, "audio/m4a", ".m4a;.m4r", "M4A ", "hook") \
    X(pAudioAiff, "audio/aiff", ".aiff;.aif;.aifc;.cdda", "AIFF", "TVOD") \
    X(pAudioAac, "audio/aac", ".aac;.adts", "adts", "TVOD") \
    X(pAudioMp3, "audio/mp3", ".mp3;.swa", "Mp3 ", "TVOD") \
    X(pAudioWav, "audio/wav", ".wav;.bwf", ".WAV", "TVOD") \
    X(pMpeg, "video/mpeg", ".mpe;.mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD") \
    X(pVideoFlv, "video/flv", ".flv", "FLV", "TVOD") \
    X(pAudioFlac, "audio/flac", ".flac", "FLAC", "TVOD") \
    X(pAudioOgg, "audio/ogg", ".ogg", "OGG", "TVOD") \
    X(pVideoMov, "video/mov", ".mov", "MOV", "TVOD") \
    X(pVideoDv, "video/dv", ".dv", "DV", "TVOD") \
    X(pAudioAc3, "audio/ac3", ".ac3", "AC3", "TVOD") \
    X(pAudioMp1, "audio/mp1", ".mp1", "MP1", "TVOD") \
    X(pAudioApe, "audio/ape", ".ape", "APE", "TVOD") \
    X(pAudioWavpack, "audio/wavpack", ".wv", "WV", "TVOD") \
    X(pVideoVob, "video/vob", ".vob", "VOB", "TVOD") \
    X(pVideo3gp, "video/3gp", ".3gp", "3GP", "TVOD") \
    X(pVideoMkv, "video/mkv", ".mkv", "MKV", "TVOD") \
    X(pVideoMod, "video/mod", ".mod", "MOD", "TVOD") \
    X(pVideo3g2, "video/3g2", ".3g2", "3g2", "TVOD") \
    X(pVideoMtv, "video/mtv", ".mtv", "MTV", "TVOD") \
    X(pVideoRoq, "video/roq", ".roq", "ROQ", "TVOD") \
    X(pVideoGsm, "video/gsm", ".gsm", "GSM", "TVOD") \
    X(pVideoMj2, "video/mj2", ".mj2", "MJ2", "TVOD") \
    X(pAudioMpc, "audio/mpc", ".mpc", "MPC", "TVOD") \
    X(pAudioDca, "audio/dca", ".dca", "DCA", "TVOD") \
    X(pAudioEac3, "Audio/eac3", ".eac3", "EAC3", "TVOD") \
    X(pVideoMm, "Video/mm", ".mm", "MM", "TVOD") \
    X(pVideoM2t, "Video/m2t", ".m2t", "M2T", "TVOD") \
    X(pVideoM2ts, "Video/m2ts", ".m2ts", "M2TS", "TVOD") \
    X(pVideoTod, "Video/tod", ".tod", "TOD", "TVOD") \
    X(pVideoMTS, "Video/mts", ".mts", "MTS", "TVOD") \
    X(pVideoSwf, "Video/swf", ".swf", "SWF", "TVOD") \
    X(pVideoNuv, "Video/nuv", ".nuv", "NUV", "TVOD") \
    X(pVideoPva, "Video/pva", ".pva", "PVA", "TVOD") \
    X(pVideoNsv, "Video/nsv", ".nsv", "NSV", "TVOD") \
    X(pVideoMvi, "Video/mvi", ".mvi", "MVI", "TVOD") \
    X(pAudioMlp, "Audio/mlp", ".mlp", "MLP", "TVOD") \
    X(pVidioFlic, "Vidio/flic", ".flic;.fli", "FLIC", "TVOD") \
    X(pVideoDxa, "Video/dxa", ".dxa", "DXA", "TVOD") \
    X(pVideoAvs, "Video/avs", ".avs", "AVS", "TVOD") \
    X(pVideo, "Video/FLC", ".flc", "FLC", "TVOD") \
    X(pVideoMXF, "Video/MXF", ".mxf", "MXF", "TVOD") \
    X(pVideoTS, "Video/TS", ".ts", "TS", "TVOD") \
    X(pVideoDVD, "Video/DVD", ".dvd", "DVD", "TVOD") \
    X(pVideoDIVX, "Video/DIVX", ".divx", "DIVX", "TVOD") \
    X(pVideoXVID, "Video/XVID", ".xvid", "XVID", "TVOD") \
    X(pVideoH264, "Video/H264", ".h264", "H264", "TVOD") \
    X(pVideoSMK, "Video/SMK", ".smk", "SMK", "TVOD") \
    X(pVideoQCP, "Video/QCP", ".qcp", "QCP", "TVOD") \
    X(pAudioOMA, "Audio/OMA", ".oma", "OMA", "TVOD") \
    X(pAudioSOX, "Audio/SOX", ".sox", "SOX", "TVOD") \
    X(pAudioOGM, "Audio/OGM", ".ogm", "OGM", "TVOD") \
    X(pAudioOGV, "Audio/OGV", ".ogv", "OGV", "TVOD") \
    X(pVideoTRP, "Video/TRP", ".trp", "TRP", "TVOD") \
    X(pVideoWEBM, "Video/WEBM", ".webm", "WEBM", "TVOD") \
    X(pVideoRM, "Video/RM", ".rm", "RM", "TVOD") \
    X(pAudioR3D, "Audio/R3D", ".r3d", "R3D", "TVOD") \
    X(pVideoVDR, "Video/VDR", ".vdr", "VDR", "TVOD") \
    X(pVideoEVO, "Video/EVO", ".evo", "EVO", "TVOD") \
    X(pVideoGxf, "Video/gxf", ".gxf", "GXF", "TVOD") \
    X(pFFmpeg, "FFmpeg", "FFMPEG", "FFmpeg", "TVOD") \
    X(pVideoCavs, "Video/cavs", ".cavs", "CAVS", "TVOD") \
    X(pVIDEO_TS, "special/folder", "", "fold", "MACS") \
    X(pVideo264, "Video/264", ".264", "", "TVOD") \
    X(pVideoRMVB, "Video/RMVB", ".rmvb", "RMVB", "TVOD") \
    X(pVideoDvrMs, "Video/.dvr-ms", ".dvr-ms", "DVR-MS", "TVOD")

// Turns each table entry into an enumerator such as i_pVideoMp4 = 0, i_pVideoXMsWmv = 1. TypeCount
// comes after the last entry and so equals the number of entries.
#define QUAVERO_INDEX(property, name, extensions, macType, macCreator) i_##property,
enum TypeIndex { QUAVERO_FILE_TYPES(QUAVERO_INDEX) TypeCount };
#undef QUAVERO_INDEX

// The list is filled once, by the initializer of a function-local static, and handed out by
// reference. accepted() keeps pointers into it while building, and the accessors return references
// to its elements, so it must not be returned by value or changed later.
const QList<FileType>& registry()
{
    static const QList<FileType> types = [] {
        QList<FileType> list;
        list.reserve(TypeCount);
#define QUAVERO_REGISTER(property, name, extensions, macType, macCreator) \
    list.append(FileType{QStringLiteral(name), QStringLiteral(extensions), QStringLiteral(macType), \
                         QStringLiteral(macCreator)});
        // Appends in table order, which makes each element's position equal its TypeIndex value;
        // the accessors rely on that.
        QUAVERO_FILE_TYPES(QUAVERO_REGISTER)
#undef QUAVERO_REGISTER
        return list;
    }();
    return types;
}

// Extensions of a type's Extensions text, lower case and without the leading ".". The one entry written without
// a dot ("FFMPEG") counts as the extension "ffmpeg".
QStringList extensionsOf(const FileType& type)
{
    // ".mp4;.m4v" gives "mp4" and "m4v"; an empty text, as the folder type has, gives an empty
    // list. Repeats within a text are kept here and dropped by accepted().
    QStringList out;
    for (const QString& piece : type.Extensions.split(u';', Qt::SkipEmptyParts)) {
        QString e = piece.trimmed().toLower();
        // Only the first dot goes, so ".dvr-ms" becomes "dvr-ms", the form QFileInfo::suffix()
        // returns.
        if (e.startsWith(u'.'))
            e.remove(0, 1);
        if (!e.isEmpty())
            out.append(e);
    }
    return out;
}

// The folder type has no extensions, so its name is the only thing that can switch folders on.
bool isFolderType(const FileType& type) { return type.Name == QLatin1String("special/folder"); }

// What the types named in All() let through.
struct Accepted {
    // The list gives dialogFilter() a stable order and the set gives accepts() a fast lookup. Both
    // must hold the same extensions, so they are filled together.
    QStringList extensions; // first appearance order, no repeats
    QSet<QString> extensionSet;
    bool folders = false;
};

// Computed on the first call and shared afterwards, so a change to the table or to All() shows
// only in a new run.
const Accepted& accepted()
{
    static const Accepted a = [] {
        Accepted acc;
        QHash<QString, const FileType*> byName;
        for (const FileType& t : registry())
            byName.insert(t.Name, &t);
        // All() ends with ";", and skipping empty parts keeps that from producing an empty name.
        for (const QString& name : FileTypes1::All().split(u';', Qt::SkipEmptyParts)) {
            // The lookup is case-sensitive: "Audio/eac3" has to be spelled alike in the table and
            // in All(). A name without a match is passed over silently.
            const FileType* t = byName.value(name);
            if (!t)
                continue;
            if (isFolderType(*t))
                acc.folders = true;
            for (const QString& e : extensionsOf(*t)) {
                // "video/avi" lists ".avi;.vfw;.avi"; the second "avi" is already in the set and
                // is not appended again.
                if (!acc.extensionSet.contains(e)) {
                    acc.extensionSet.insert(e);
                    acc.extensions.append(e);
                }
            }
        }
        return acc;
    }();
    return a;
}

} // namespace

namespace FileTypes1 {

// Called only for its side effect of building the list.
void _Initialize() { registry(); }

const QList<FileType>& registeredTypes() { return registry(); }

QString All()
{
    // This list is separate from the table: a type added only there is registered, but its
    // extensions are not accepted until its name is here too.
    static const QString all =
        QStringLiteral("video/mp4;video/x-ms-wmv;video/avi;audio/m4a;audio/aiff;audio/aac;audio/mp3;audio/wav;"
                       "video/mpeg;video/flv;audio/flac;audio/ogg;video/mov;video/dv;audio/ac3;audio/mp1;"
                       "audio/ape;audio/wavpack;video/vob;video/3gp;video/mkv;video/mod;video/3g2;video/mtv;"
                       "video/roq;video/gsm;video/mj2;audio/mpc;audio/dca;Audio/eac3;Video/mm;Video/m2t;"
                       "Video/m2ts;Video/tod;Video/mts;Video/swf;Video/nuv;Video/pva;Video/nsv;Video/mvi;"
                       "Audio/mlp;Vidio/flic;Video/dxa;Video/avs;Video/FLC;Video/MXF;Video/TS;Video/DVD;"
                       "Video/DIVX;Video/XVID;Video/H264;Video/SMK;Video/QCP;Audio/OMA;Audio/SOX;Audio/OGM;"
                       "Audio/OGV;Video/TRP;Video/WEBM;Video/RM;Audio/R3D;Video/VDR;Video/EVO;Video/gxf;FFmpeg;"
                       "Video/cavs;special/folder;Video/264;Video/RMVB;Video/.dvr-ms;");
    return all;
}

bool accepts(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Folders are decided before the suffix is looked at, so a folder named "Album.mp3" counts as
    // a folder, not as an audio file.
    if (info.isDir())
        return accepted().folders;
    // Lower-cased to match the stored extensions: "Song.MP3" gives "mp3". A file without a suffix
    // is refused.
    const QString suffix = info.suffix().toLower();
    return !suffix.isEmpty() && accepted().extensionSet.contains(suffix);
}

QString dialogFilter()
{
    QStringList patterns;
    // "mp4" yields "*.mp4 *.MP4", while "264" yields just "*.264".
    for (const QString& e : accepted().extensions) {
        patterns.append(QStringLiteral("*.") + e);
        if (e.toUpper() != e) // "264" has no upper case
            patterns.append(QStringLiteral("*.") + e.toUpper());
    }
    return QStringLiteral("Media Files (") + patterns.join(u' ') + u')';
}

// Defines one function per entry, each returning a reference into the registry and building it
// first if needed.
#define QUAVERO_ACCESSOR(property, name, extensions, macType, macCreator) \
    const FileType& property() { return registry().at(i_##property); }
QUAVERO_FILE_TYPES(QUAVERO_ACCESSOR)
#undef QUAVERO_ACCESSOR

} // namespace FileTypes1
