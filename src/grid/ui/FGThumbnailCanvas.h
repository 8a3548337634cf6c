#pragma once
// Stand-in for the cover grid until it is built: the grid's dark background and its cell size.
#include <QWidget>

class QueueModel;

class FGThumbnailCanvas : public QWidget {
    Q_OBJECT
public:
    explicit FGThumbnailCanvas(QWidget* parent = nullptr, QueueModel* model = nullptr);

    int CellSize() const { return m_cellSize; }
    void setCellSize(int size) { m_cellSize = size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_cellSize = 150;
};
