#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// Keeps controls at their place when their container is resized: each locked edge of a control keeps its
// distance to the same edge of the container. Locked left and right, a control grows with the container; locked
// right only, it moves with the right edge; with neither, it keeps its Left (and the same vertically).
// A control that is moved or resized by other code (an animation, say) keeps its new distances from then on.
class Anchors : public QObject {
    Q_OBJECT
public:
    enum Lock { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Locks, Lock)

    explicit Anchors(QObject* parent = nullptr);

    // Places w at rect (in its parent's coordinates, for a parent of the size outer) and keeps it there by the
    // given locks from now on.
    void place(QWidget* w, const QRect& rect, Locks locks, const QSize& outer);
    // Takes the control's present place, against its container's present size, as the place to keep.
    void rebase(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        Locks locks;
        int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    };
    void capture(Entry& e, const QSize& outer);
    void layoutChildrenOf(QWidget* container);

    QHash<const QWidget*, Entry> m_entries;
    bool m_applying = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors::Locks)
