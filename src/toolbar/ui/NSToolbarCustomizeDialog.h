#pragma once
#include <QDialog>
#include <QStringList>

class NSToolbarMain;
class QListWidget;
class QPushButton;

// Arranging the main toolbar: the items shown, left to right, beside the items the toolbar allows. Items are added
// from the allowed list (each item once, spaces as often as wanted), removed, and moved; "Default Set" brings
// back the toolbar's default arrangement.
class NSToolbarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    NSToolbarCustomizeDialog(const NSToolbarMain& toolbar, QWidget* parent = nullptr);

    // The arrangement as the dialog shows it now.
    QStringList arrangement() const;

    QListWidget* shownList() const { return m_shown; }
    QListWidget* allowedList() const { return m_allowed; }
    // Adds the allowed entry at row to the arrangement, after the selected entry (or at the end).
    void addAllowed(int row);
    void removeShown(int row);
    void moveShown(int row, int by);
    void useDefault();

private:
    QString textFor(const QString& identifier) const;
    void setArrangement(const QStringList& identifiers);
    void updateButtons();

    const NSToolbarMain& m_toolbar;
    QListWidget* m_shown = nullptr;
    QListWidget* m_allowed = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};
