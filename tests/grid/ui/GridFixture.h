#pragma once
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <memory>

#include "grid/ui/FGThumbnailCanvas.h"
#include "grid/ui/GridHandlers.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "queue/PreviewPlayer.h"
#include "queue/QueueModel.h"

// A queue of n rows, each store telling which source it belongs to, shown in a grid of the given size with
// cells of 160 (800 x 400 gives 4 columns and 2 rows; 1000 x 700 gives 5 columns and 4 rows).
struct GridFixture {
    QueueModel ownModel;
    QueueModel& model;
    bool batchRuns = false; // whether a batch runs, as the grid and its handlers are told
    FGThumbnailCanvas grid;
    QList<int> clicked; // indices reported by ClickedThumbnail
    QPoint clickedAt;
    bool clickAnswer = true;

    explicit GridFixture(int n, QSize size = {800, 400}, QueueModel* shared = nullptr)
        : model(shared ? *shared : ownModel), grid(nullptr, &model, BatchRunning([this] { return batchRuns; }))
    {
        grid.resize(size);
        grid.setCellSize(160);
        for (int i = 0; i < n; ++i)
            grid.AddThumbnail(row(i));
        grid.onClickedThumbnail = [this](int index, bool, int x, int y) {
            clicked << index;
            clickedAt = QPoint(x, y);
            return clickAnswer;
        };
        grid.show();
        paint();
    }

    static QueueRow row(int n)
    {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QStringLiteral("f%1.flac").arg(n);
        r[colSourceFolder] = QStringLiteral("/music");
        r[colSourcePath] = QStringLiteral("/music/f%1.flac").arg(n);
        r[colPlaying] = QStringLiteral("0");
        r.sourcePath = r[colSourcePath];
        r.coverArtFile = QStringLiteral("/tmp/cover%1.jpg").arg(n);
        r.thumbnail = QImage(128, 128, QImage::Format_RGB32);
        r.thumbnail.fill(n);
        QImage cover(60, 60, QImage::Format_RGB32);
        cover.fill(0xFF0000 + n);
        r.gridItem = PhotoThumbnail::create(cover, r.sourcePath, r[colFileName], "t", "al", "ar");
        return r;
    }

    // Paints once: lays the grid out and records where each cell of the page was drawn.
    QImage paint() { return grid.grab().toImage(); }

    QPoint origin(int i) const
    {
        const BoundsRectangle& b = grid.ThumbnailCell(i)->Bounds();
        return {b.Left, b.Top};
    }
    QPoint centre(int i) const { return origin(i) + QPoint(80, 80); }
    QPoint infoButton(int i) const { return origin(i) + QPoint(5, 5); }
    QPoint menuButton(int i) const { return origin(i) + QPoint(160 - 10, 160 - 60); }

    void click(QPoint at, Qt::KeyboardModifiers mods = {}) { QTest::mouseClick(&grid, Qt::LeftButton, mods, at); }
    void press(QPoint at, Qt::KeyboardModifiers mods = {}) { QTest::mousePress(&grid, Qt::LeftButton, mods, at); }
    void release(QPoint at) { QTest::mouseRelease(&grid, Qt::LeftButton, {}, at); }
    // Pointer moves, with the left button held or not.
    void move(QPoint at, bool buttonHeld)
    {
        QMouseEvent e(QEvent::MouseMove, at, grid.mapToGlobal(at), Qt::NoButton,
                      buttonHeld ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &e);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&grid, k, mods); }

    void select(std::initializer_list<int> rows)
    {
        model.clearSelection();
        for (int r : rows)
            model.setSelected(r, true);
    }
};

// The grid page's controls and the window's handlers around a fixture's grid.
struct GridPage {
    GridFixture& fixture;
    PreviewPlayer preview;
    QScrollBar scrollBar{Qt::Vertical};
    QSlider zoom{Qt::Horizontal};
    ScriptedDialogs dialogs;
    RecordingSystemActions actions;
    std::unique_ptr<GridHandlers> owned;
    GridHandlers& handlers;
    int countRefreshes = 0;
    int dropViewChecks = 0;
    int sheetsShown = 0;

    explicit GridPage(GridFixture& f)
        : fixture(f), preview(f.model, BatchRunning([this] { return fixture.batchRuns; })), handlers(make(f.grid))
    {
        QObject::connect(&handlers, &GridHandlers::countChanged, [this] { ++countRefreshes; });
        QObject::connect(&handlers, &GridHandlers::rowsRemoved, [this] { ++dropViewChecks; });
        QObject::connect(&handlers, &GridHandlers::metadataSheetRequested, [this] { ++sheetsShown; });
    }

private:
    GridHandlers& make(FGThumbnailCanvas& grid)
    {
        zoom.setRange(135, 300);
        zoom.setValue(grid.CellSize());
        owned = std::make_unique<GridHandlers>(&grid, &scrollBar, &zoom, preview,
                                               BatchRunning([this] { return fixture.batchRuns; }), dialogs, actions);
        return *owned;
    }
};

// A batch runs, for the grid and its handlers, for the lifetime of the object.
struct ConvertingScope {
    GridFixture& fixture;
    explicit ConvertingScope(GridFixture& f) : fixture(f) { fixture.batchRuns = true; }
    ~ConvertingScope() { fixture.batchRuns = false; }
};
