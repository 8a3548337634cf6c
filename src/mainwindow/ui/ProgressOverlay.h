#pragma once
#include <QWidget>

// The translucent overlays over the cover panel: the overall progress of a run (a status line and one bar),
// and the status of the CD import (a status line only). Screen readers meet the first as a progress bar named by
// its status line, with its value in percent, and the second as a text; both tell of their changes.
class ProgressOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Conversion, CdImport };
    explicit ProgressOverlay(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setText(const QString& text);
    QString text() const { return m_text; }
    // Work done and the whole run's work (MainWindow.totalprogressvalue).
    void setProgress(int done, int total);
    // The bar's fill in percent (0 to 100).
    int percent() const;
    // Length of the bar in points as last painted.
    int barLength() const { return m_barLength; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QString m_text;
    int m_done = 0;
    int m_total = 0;
    int m_barLength = 0;
};
