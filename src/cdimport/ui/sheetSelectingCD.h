#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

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
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit sheetSelectingCD(QWidget* parent);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void arrangeControls();

    QList<QRadioButton*> m_RadioButton1;
    QButtonGroup* m_group = nullptr;
    QPushButton* m_PushButton1 = nullptr;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_PushButton2 = nullptr;
    QScrollArea* m_titles = nullptr;
    bool m_answered = false;
};
