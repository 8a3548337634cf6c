#pragma once
#include <QString>

// The output folder the main window chooses when it opens, from the text of the preferences window's
// output-folder field: that folder when the text names one (created again when it has gone), else a folder
// "Quavero" in the Music folder, created when missing.
struct OutputFolderChoice {
    QString folder;    // the output folder (JobScheduler::targetFolder())
    QString fieldText; // the text the output-folder field shows afterwards
    QString error;     // why the folder could not be created; empty when it exists
};

namespace OutputFolder {

OutputFolderChoice choose(const QString& fieldText, const QString& musicFolder);

} // namespace OutputFolder
