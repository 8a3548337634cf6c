/*
 * Puts a real toolbar into a shown main window over test services, and lets tests fill the queue,
 * end drive commands by hand and read back what the toolbar's items signalled. SetUp resets the
 * process-wide state and then calls makeToolbar, which a test may call again to imitate a new
 * start. What a click causes shows up in the queue, in the scripted dialogs, in the drive object
 * or, for signals, as text in calls. The saved arrangement is forgotten before and after each
 * test, so that none inherits another's.
 */
#pragma once
#include <QCoreApplication>
#include <QLayout>
#include <QMainWindow>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "app/globalProperties.h"
#include "queue/QueueModel.h"
#include "TestServices.h"
#include "platform/Dialogs.h"
#include "settings/ui/sheetFilter.h"
#include "toolbar/DriveCommands.h"
#include "toolbar/ToolbarArrangement.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"

// Drive commands that record what they are asked to run and finish only when the test says so.
class FakeDriveCommands : public DriveCommands {
public:
    void run(const Command& command, std::function<void()> done) override
    {
        ran << command;
        pending << std::move(done);
    }
    // Ends the oldest running command.
    bool finishNext()
    {
        if (pending.isEmpty())
            return false;
        // Taken off the list before it is called, because the callback may call run again and
        // append to this same list.
        auto done = pending.takeFirst();
        done();
        return true;
    }
    void finishAll()
    {
        // Looks at the list afresh on each pass, so commands started by the callbacks of earlier
        // ones are ended as well.
        while (finishNext()) {}
    }

    QList<Command> ran;
    QList<std::function<void()>> pending;
};

// A main window with the toolbar, an empty queue, idle shared state, scripted dialogs, fake drive commands, and
// a record of what the toolbar's items announced.
class ToolbarTest : public ::testing::Test {
protected:
    TestServices services;

    void SetUp() override
    {
        // Has to come before makeToolbar, since a new toolbar takes up the arrangement saved under
        // this identifier.
        ToolbarArrangement::forget(QString::fromLatin1(NSToolbarMain::ToolbarIdentifier));
        services.queue.clear();
        services.scheduler.setConverting(false);
        globalProperties::mergeMode = false;
        globalProperties::activeView = 2;
        globalProperties::coverartIsChanged = true;
        makeToolbar();
    }

    void TearDown() override
    {
        // The window goes first and takes the toolbar with it. Left to the destructor it would
        // outlive drive, which is declared after it and so destroyed earlier.
        window.reset();
        sheetFilter::discardInstance();
        services.queue.clear();
        services.scheduler.setConverting(false);
        globalProperties::mergeMode = false;
        ToolbarArrangement::forget(QString::fromLatin1(NSToolbarMain::ToolbarIdentifier));
    }

    void makeToolbar()
    {
        // The old window is gone before the new toolbar is built, so two toolbars never share the
        // queue. Pointers to the old toolbar or its items are invalid from here on.
        window.reset();
        window = std::make_unique<QMainWindow>();
        window->resize(900, 500);
        toolbar = new NSToolbarMain(services.queue, services.intake, services.scheduler, services.cdImport, drive,
                                    services.dialogs, window.get());
        // Needed for each new toolbar, as the connections ended with the old items.
        recordSignals();
        window->addToolBar(toolbar);
        toolbar->setVisible(true);
        window->show();
        settle();
    }

    // Each item's announcement, by signal name.
    void recordSignals()
    {
        // The returned slot keeps the name as a bare pointer, so pass string literals, which
        // outlive the connection.
        auto record = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
        QObject::connect(toolbar->BtPlay(), &NSToolbarPlayButton::convertRequested, record("convertRequested"));
        QObject::connect(toolbar->BtCD(), &NSToolbarCDButton::importRequested, record("importRequested"));
        QObject::connect(toolbar->BtMetaData(), &NSToolbarMetaDataButton::metadataSheetRequested,
                         record("metadataSheetRequested"));
        QObject::connect(toolbar->BtDisplay(), &NSToolbarDisplaySegment::pageRequested,
                         [this](int page) { calls << QStringLiteral("pageRequested %1").arg(page); });
        QObject::connect(toolbar->BtRemoveAll(), &NSToolbarRemoveAll::rowsRemoved, record("rowsRemoved"));
        // Remove All and Eject CD leave the same text in calls, so an entry does not tell which of
        // them sent it.
        QObject::connect(toolbar->BtEjectCD(), &NSToolbarEjectCD::rowsRemoved, record("rowsRemoved"));
    }

    // Lets the toolbar lay its items out.
    void settle()
    {
        // The window's layout comes first because it gives the toolbar the size in which the
        // toolbar's own layout then places the items.
        window->layout()->activate();
        toolbar->layout()->activate();
        QCoreApplication::processEvents();
    }

    // A row with a name, a kind ("cd" or empty) and per-row stores that tell it apart.
    quint64 addRow(const QString& name, const QString& kind = {}, bool playing = false)
    {
        QueueRow r = QueueRow::blank();
        r[colFileName] = name;
        r[colSourceKind] = kind;
        r[colPlaying] = playing ? QStringLiteral("1") : QStringLiteral("0");
        r.sourcePath = QStringLiteral("/music/") + name;
        r.thumbnail = QImage(4, 4, QImage::Format_ARGB32);
        // The red value is the name's hash modulo 255, which namesInStep works out again to find a
        // thumbnail that belongs to another row.
        r.thumbnail.fill(QColor(qHash(name) % 255, 10, 20));
        r.coverArtFile = QStringLiteral("/tmp/cover-") + name + QStringLiteral(".jpg");
        r.gridItem.name = name;
        r.gridItem.sourceFile = r.sourcePath;
        return services.queue.appendRow(r);
    }

    // Every store of every row names the same source, in queue order.
    QStringList namesInStep()
    {
        QStringList out;
        const QueueModel& m = services.queue;
        for (int i = 0; i < m.count(); ++i) {
            // The file name cell is the reference for the other stores, so a store that lost a
            // different row than the cells did shows up as a mismatch.
            const QString name = m.cell(i, colFileName);
            EXPECT_EQ(m.batchPath(i), QStringLiteral("/music/") + name);
            EXPECT_EQ(m.CoverArtCache(i), QStringLiteral("/tmp/cover-") + name + QStringLiteral(".jpg"));
            EXPECT_EQ(m.ThumbNailCache(i).pixelColor(0, 0), QColor(qHash(name) % 255, 10, 20));
            EXPECT_EQ(m.gridItem(i)->name, name);
            out << name;
        }
        return out;
    }

    std::unique_ptr<QMainWindow> window;
    NSToolbarMain* toolbar = nullptr;
    ScriptedDialogs& dialogs = services.dialogs;
    FakeDriveCommands drive;
    QStringList calls;
};
