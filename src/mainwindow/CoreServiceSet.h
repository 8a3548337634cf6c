#pragma once
#include "app/BatchRunning.h"
#include "cdimport/CdImport.h"
#include "convert/ConversionRun.h"
#include "convert/JobScheduler.h"
#include "intake/Intake.h"
#include "mainwindow/CoreServices.h"
#include "mainwindow/OpenDocuments.h"
#include "mainwindow/PlatformSeams.h"
#include "merge/MergeRun.h"
#include "queue/PreviewPlayer.h"
#include "queue/QueueModel.h"

// The eight core services themselves, in the order they depend on each other: each is built after what it is
// handed, and goes before it. The application object owns one set; a test that needs the services without the
// window builds its own, the same way. Both hand it the platform seams its services work with.
struct CoreServiceSet {
    explicit CoreServiceSet(const PlatformSeams& platform) : seams(platform) {}

    PlatformSeams seams;
    QueueModel queue;
    JobScheduler scheduler{queue, seams.dialogs, seams.systemActions};
    PreviewPlayer preview{queue, batchRunning()};
    ConversionRun conversion{scheduler, seams.dialogs, seams.systemActions};
    MergeRun merge{scheduler, seams.dialogs, seams.systemActions};
    CdImportRun cdImport{scheduler, seams.cdDrive, seams.dialogs, seams.networkState};
    Intake intake{queue, batchRunning(), seams.dialogs};
    OpenDocuments openDocuments{intake, conversion, merge, cdImport, seams.dialogs};

    // The services by reference, as their users are handed them.
    CoreServices refs()
    {
        return {queue, scheduler, conversion, merge, cdImport, intake, openDocuments, preview, seams};
    }
    // Asks the scheduler whether a batch runs: what the services below it are handed.
    BatchRunning batchRunning()
    {
        return BatchRunning([this] { return scheduler.isConverting(); });
    }
};
