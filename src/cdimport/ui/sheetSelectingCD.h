#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "platform/Placement.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

// The match chooser: when the CD track database knows the disc under several titles, the user picks one of them
// (Select) or none (None). The choice goes to globalProperties::userchoose (the index, or -1 for none) and the
// sheet closes itself. One instance at a time; after it has closed, the next use makes a fresh one.
class sheetSelectingCD : public QDialog {
    Q_OBJECT
public:
    // The sheet, created on first use (parent: the window it is shown within).
    static sheetSelectingCD* instance(QWidget* parent = nullptr);
    // The sheet if one exists.
    static sheetSelectingCD* existing();

    // Fills the sheet with the disc titles (2 to 10), hides the unused rows, fits the size to them (within the
    // screen) and shows it window-modal within parent. closed runs once the sheet has closed.
    static void chooseAmong(QWidget* parent, const QStringList& titles, std::function<void()> closed);

    QRadioButton* RadioButton1(int index) const;
    QPushButton* PushButton1() const { return m_PushButton1; }
    QLabel* Label1() const { return m_Label1; }
    QPushButton* PushButton2() const { return m_PushButton2; }

    // Select: the index of the selected row. None: -1. Both close the sheet.
    void PushButton1_Action();
    void PushButton2_Action();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit sheetSelectingCD(QWidget* parent);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void arrangeControls();
    // Places the controls (the rows shown, the question, the buttons) in a sheet of `height` at the usual font,
    // grown where their texts need more room, and gives the sheet that size within the screen.
    void fitRows(int height);
    // The sheet's least size: its grown size, or the screen's room where that is smaller.
    void fitToScreen();
    // Places the controls on the page at its size, each keeping its distance to the edges it is locked to.
    void placeControls();
    QList<QWidget*> controlsInOrder() const;

    QList<QRadioButton*> m_RadioButton1;
    QButtonGroup* m_group = nullptr;
    QPushButton* m_PushButton1 = nullptr;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_PushButton2 = nullptr;
    QWidget* m_page = nullptr;
    QScrollArea* m_titles = nullptr;
    QList<Placement::Item> m_items;
    Placement::Grown m_grown;
    QSize m_room;
    bool m_answered = false;
};
