#pragma once
#include <QTimer>
#include <QWidget>

// A small spinning busy indicator; it turns while it is shown and enabled.
class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    QTimer m_timer;
    int m_step = 0;
};
