#pragma once
#include "cdimport/CdImport.h"
#include "convert/ConversionRun.h"
#include "convert/JobScheduler.h"
#include "intake/Intake.h"
#include "mainwindow/CoreServices.h"
#include "mainwindow/OpenDocuments.h"
#include "merge/MergeRun.h"
#include "queue/PreviewPlayer.h"
#include "queue/QueueModel.h"

// The core services as the application object builds them, for a test: each is built after what it is handed.
struct TestServices {
    QueueModel queue;
    JobScheduler scheduler{queue};
    PreviewPlayer preview{queue, BatchRunning([this] { return scheduler.isConverting(); })};
    ConversionRun conversion{scheduler};
    MergeRun merge{scheduler};
    CdImportRun cdImport{scheduler};
    Intake intake{queue, BatchRunning([this] { return scheduler.isConverting(); })};
    OpenDocuments openDocuments{intake, conversion, merge, cdImport};

    CoreServices refs() { return {queue, scheduler, conversion, merge, cdImport, intake, openDocuments, preview}; }
};
