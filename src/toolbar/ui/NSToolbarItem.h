#pragma once
#include <QPointer>
#include <QWidgetAction>

class QLabel;

// One item of a toolbar: its identifier, the label shown under its view, the label the customisation palette
// shows, and its view (a control). The item owns its view. Enabling the item enables the view.
class NSToolbarItem : public QWidgetAction {
    Q_OBJECT
public:
    explicit NSToolbarItem(const QString& itemIdentifier, QObject* parent = nullptr);

    // The standard identifiers of a fixed space and of a flexible space; the toolbar supplies those items itself.
    static QString NSToolbarSpaceItemIdentifier();
    static QString NSToolbarFlexibleSpaceItemIdentifier();

    QString itemIdentifier() const { return m_identifier; }
    QString label() const;
    void setLabel(const QString& label);
    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& label) { m_paletteLabel = label; }
    QWidget* view() const { return m_view; }
    void setView(QWidget* view);
    bool Enabled() const { return isEnabled(); }

    // The label under the view, as shown. It is the action's text: setText relabels the item too.
    QLabel* labelWidget() const { return m_label; }

protected:
    bool event(QEvent* event) override;

private:
    void nameView();

    QString m_identifier;
    QString m_paletteLabel;
    QPointer<QWidget> m_view;
    QWidget* m_cell = nullptr;
    QLabel* m_label = nullptr;
};
