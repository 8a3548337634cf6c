#pragma once
#include "app/BatchRunning.h"
#include "cdimport/CdImport.h"
#include "convert/ConversionRun.h"
#include "convert/JobScheduler.h"
#include "intake/Intake.h"
#include "mainwindow/CoreServices.h"
#include "mainwindow/OpenDocuments.h"
#include "merge/MergeRun.h"
#include "queue/PreviewPlayer.h"
#include "queue/QueueModel.h"

// The eight core services themselves, in the order they depend on each other: each is built after what it is
// handed, and goes before it. The application object owns one set; a test that needs the services without the
// window builds its own, the same way.
struct CoreServiceSet {
    QueueModel queue;
    JobScheduler scheduler{queue};
    PreviewPlayer preview{queue, batchRunning()};
    ConversionRun conversion{scheduler};
    MergeRun merge{scheduler};
    CdImportRun cdImport{scheduler};
    Intake intake{queue, batchRunning()};
    OpenDocuments openDocuments{intake, conversion, merge, cdImport};

    // The services by reference, as their users are handed them.
    CoreServices refs() { return {queue, scheduler, conversion, merge, cdImport, intake, openDocuments, preview}; }
    // Asks the scheduler whether a batch runs: what the services below it are handed.
    BatchRunning batchRunning()
    {
        return BatchRunning([this] { return scheduler.isConverting(); });
    }
};
