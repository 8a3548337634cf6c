#pragma once
#include <QList>
#include <QString>

// A media file type the program takes in: its name, its extensions (each with its leading ".", separated by ";"),
// and the classic type and creator codes it was known by. The values are kept exactly as they were always
// written, irregular ones included.
struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
};

// The set of input types the drop target and the Add dialog let through.
namespace FileTypes1 {

// Creates and registers the 70 types, in order, once per run; later calls do nothing.
void _Initialize();

// The registered types, in registration order (registers them first if that has not happened yet).
const QList<FileType>& registeredTypes();

// The names of all accepted types, each followed by ";".
QString All();

// Whether a dropped or chosen item is let through: a folder always, a file when its extension (after the last ".",
// in any letter case) is one of the extensions of a type named in All().
bool accepts(const QString& path);

// Qt name filter for the Add dialog: "Media Files (*.mp4 *.MP4 *.m4v …)". Each extension is offered in lower
// and upper case, since native dialogs may match patterns case-sensitively.
QString dialogFilter();

// The types one by one.
const FileType& pVideoMp4();     // "video/mp4"
const FileType& pVideoXMsWmv();  // "video/x-ms-wmv"
const FileType& pVideoAvi();     // "video/avi"
const FileType& pAudioM4a();     // "audio/m4a"
const FileType& pAudioAiff();    // "audio/aiff"
const FileType& pAudioAac();     // "audio/aac"
const FileType& pAudioMp3();     // "audio/mp3"
const FileType& pAudioWav();     // "audio/wav"
const FileType& pMpeg();         // "video/mpeg"
const FileType& pVideoFlv();     // "video/flv"
const FileType& pAudioFlac();    // "audio/flac"
const FileType& pAudioOgg();     // "audio/ogg"
const FileType& pVideoMov();     // "video/mov"
const FileType& pVideoDv();      // "video/dv"
const FileType& pAudioAc3();     // "audio/ac3"
const FileType& pAudioMp1();     // "audio/mp1"
const FileType& pAudioApe();     // "audio/ape"
const FileType& pAudioWavpack(); // "audio/wavpack"
const FileType& pVideoVob();     // "video/vob"
const FileType& pVideo3gp();     // "video/3gp"
const FileType& pVideoMkv();     // "video/mkv"
const FileType& pVideoMod();     // "video/mod"
const FileType& pVideo3g2();     // "video/3g2"
const FileType& pVideoMtv();     // "video/mtv"
const FileType& pVideoRoq();     // "video/roq"
const FileType& pVideoGsm();     // "video/gsm"
const FileType& pVideoMj2();     // "video/mj2"
const FileType& pAudioMpc();     // "audio/mpc"
const FileType& pAudioDca();     // "audio/dca"
const FileType& pAudioEac3();    // "Audio/eac3"
const FileType& pVideoMm();      // "Video/mm"
const FileType& pVideoM2t();     // "Video/m2t"
const FileType& pVideoM2ts();    // "Video/m2ts"
const FileType& pVideoTod();     // "Video/tod"
const FileType& pVideoMTS();     // "Video/mts"
const FileType& pVideoSwf();     // "Video/swf"
const FileType& pVideoNuv();     // "Video/nuv"
const FileType& pVideoPva();     // "Video/pva"
const FileType& pVideoNsv();     // "Video/nsv"
const FileType& pVideoMvi();     // "Video/mvi"
const FileType& pAudioMlp();     // "Audio/mlp"
const FileType& pVidioFlic();    // "Vidio/flic"
const FileType& pVideoDxa();     // "Video/dxa"
const FileType& pVideoAvs();     // "Video/avs"
const FileType& pVideo();        // "Video/FLC"
const FileType& pVideoMXF();     // "Video/MXF"
const FileType& pVideoTS();      // "Video/TS"
const FileType& pVideoDVD();     // "Video/DVD"
const FileType& pVideoDIVX();    // "Video/DIVX"
const FileType& pVideoXVID();    // "Video/XVID"
const FileType& pVideoH264();    // "Video/H264"
const FileType& pVideoSMK();     // "Video/SMK"
const FileType& pVideoQCP();     // "Video/QCP"
const FileType& pAudioOMA();     // "Audio/OMA"
const FileType& pAudioSOX();     // "Audio/SOX"
const FileType& pAudioOGM();     // "Audio/OGM"
const FileType& pAudioOGV();     // "Audio/OGV"
const FileType& pVideoTRP();     // "Video/TRP"
const FileType& pVideoWEBM();    // "Video/WEBM"
const FileType& pVideoRM();      // "Video/RM"
const FileType& pAudioR3D();     // "Audio/R3D"
const FileType& pVideoVDR();     // "Video/VDR"
const FileType& pVideoEVO();     // "Video/EVO"
const FileType& pVideoGxf();     // "Video/gxf"
const FileType& pFFmpeg();       // "FFmpeg"
const FileType& pVideoCavs();    // "Video/cavs"
const FileType& pVIDEO_TS();     // "special/folder"
const FileType& pVideo264();     // "Video/264"
const FileType& pVideoRMVB();    // "Video/RMVB"
const FileType& pVideoDvrMs();   // "Video/.dvr-ms"

} // namespace FileTypes1
