#pragma once
#include "mainwindow/PlatformSeams.h"

class CdImportRun;
class ConversionRun;
class Intake;
class JobScheduler;
class MergeRun;
class OpenDocuments;
class PreviewPlayer;
class QueueModel;

// The program's core services, by reference, and the platform seams they run with. The application object owns
// them (and so does a test's fixture); the main window and its parts are handed this, and take what they use from
// it.
struct CoreServices {
    QueueModel& queue;
    JobScheduler& scheduler;
    ConversionRun& conversion;
    MergeRun& merge;
    CdImportRun& cdImport;
    Intake& intake;
    OpenDocuments& openDocuments;
    PreviewPlayer& preview;
    PlatformSeams seams;
};
