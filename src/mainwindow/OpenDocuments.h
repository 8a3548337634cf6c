#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Files and folders handed over by the desktop ("Open with"), the command line and later starts of the program.
// Each item goes the way of a drop: a folder is walked (asking first when it holds more than 26 entries), a file
// is taken in as it is. Items are handled one at a time, in the order they came: one that arrives while a
// folder question is open waits its turn.
//
// While a conversion, merge or audio CD import runs, handed-over items wait and are taken in when it has
// ended, so a running batch works only on the rows it started with.
class CdImportRun;
class ConversionRun;
class Dialogs;
class Intake;
class MergeRun;

class OpenDocuments : public QObject {
    Q_OBJECT
public:
    // Items go to intake; the three runs are the batches they wait for; dialogs names what cannot be opened.
    OpenDocuments(Intake& intake, ConversionRun& conversion, MergeRun& merge, CdImportRun& cdImport, Dialogs& dialogs,
                  QObject* parent = nullptr);

    // Takes one handed-over item (a file or folder path), now or when the running batch has ended.
    void open(const QString& item);
    // Takes items handed over as bytes (the command line, a later start), in their order. A name that is not
    // valid UTF-8 is reached through a stand-in; one that cannot be is named to the user, not lost in silence.
    void openHandedOver(const QList<QByteArray>& items);
    // The items waiting for the running batch to end.
    QStringList waiting() const { return m_waiting; }

    // True while a conversion, merge or audio CD import runs.
    bool batchRuns() const;

private:
    void takeWaiting();

    Intake& m_intake;
    Dialogs& m_dialogs;
    ConversionRun& m_conversion;
    MergeRun& m_merge;
    CdImportRun& m_cdImport;

    QStringList m_waiting;
    bool m_taking = false;
};
