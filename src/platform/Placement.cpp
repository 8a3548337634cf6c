#include "platform/Placement.h"

#include <QHash>

#include <algorithm>

namespace Placement {

namespace {

// Two places that meet within this many pixels count as one after the other (a label drawn one pixel into the
// field beside it), and edges this close as one line.
constexpr int kTouch = 2;

// One direction of the window: the items' intervals along it, and along the other direction for telling which
// items share a row (or a column).
struct Span {
    int start = 0;
    int end = 0;
    int grow = 0;          // how much more room the item needs
    bool fromStart = true; // locked to the left (top) edge, or to neither
    bool fromEnd = false;  // locked to the right (bottom) edge
    bool keepsSize = false;
    bool shown = true;
    int acrossStart = 0;
    int acrossEnd = 0;
};

// How far the places at or past a line move on when the items before them grow: the longest chain of growths
// that ends before the line. `spans` are the items measured from the window's start edge (for items locked to the
// end edge, measured from that edge).
class Shift {
public:
    explicit Shift(QList<Span> spans) : m_spans(std::move(spans)) {}

    int at(int line)
    {
        if (auto it = m_known.constFind(line); it != m_known.constEnd())
            return *it;
        int shift = 0;
        for (const Span& s : std::as_const(m_spans)) {
            if (s.shown && s.start < line && s.end - kTouch <= line)
                shift = std::max(shift, at(s.start) + s.grow);
        }
        m_known.insert(line, shift);
        return shift;
    }

private:
    QList<Span> m_spans;
    QHash<int, int> m_known;
};

struct Axis {
    int size = 0;
    QList<QPair<int, int>> places;
};

// Grows one direction: the window's extent `given` and the items along it.
Axis growAxis(int given, const QList<Span>& spans)
{
    QList<Span> fromStart;
    QList<Span> fromEnd;
    for (const Span& s : spans) {
        if (s.fromStart && !s.fromEnd)
            fromStart << s;
        else if (s.fromEnd && !s.fromStart) {
            Span mirrored = s;
            mirrored.start = given - s.end;
            mirrored.end = given - s.start;
            fromEnd << mirrored;
        }
    }
    Shift before(fromStart);
    Shift after(fromEnd);

    int grown = std::max(before.at(given + kTouch), after.at(given + kTouch));
    for (const Span& s : spans) {
        if (!s.shown)
            continue;
        // An item locked to both edges spans what lies between: the window grows until it has its room.
        if (s.fromStart && s.fromEnd)
            grown = std::max(grown, before.at(s.start) + after.at(given - s.end) + s.grow);
    }
    // An item locked to the end edge keeps its distance to the items before it in its row.
    for (const Span& first : spans) {
        if (!first.shown || !first.fromStart || first.fromEnd)
            continue;
        for (const Span& second : spans) {
            if (!second.shown || !second.fromEnd || second.fromStart || second.start < first.end - kTouch)
                continue;
            if (second.acrossStart < first.acrossEnd && first.acrossStart < second.acrossEnd)
                grown = std::max(grown, before.at(first.end) + after.at(given - second.start));
        }
    }

    Axis axis;
    axis.size = given + grown;
    for (const Span& s : spans) {
        const int length = s.end - s.start;
        int start = 0;
        int end = 0;
        if (s.fromEnd && !s.fromStart) {
            const int mirroredStart = given - s.end;
            const int mirroredEnd = s.keepsSize ? mirroredStart + after.at(mirroredStart) + length + s.grow
                                                : given - s.start + after.at(given - s.start);
            start = axis.size - mirroredEnd;
            end = axis.size - mirroredStart - after.at(mirroredStart);
        } else {
            start = s.start + before.at(s.start);
            if (s.keepsSize)
                end = start + length + s.grow;
            else if (s.fromEnd)
                end = axis.size - (given - s.end) - after.at(given - s.end);
            else
                end = s.end + before.at(s.end);
        }
        axis.places << qMakePair(start, std::max(end, start + length + s.grow));
    }
    return axis;
}

Span span(int start, int length, int need, bool fromStart, bool fromEnd, const Item& item)
{
    Span s;
    s.start = start;
    s.end = start + length;
    // A hidden control keeps to its place among the others: what it would need shows nowhere.
    s.grow = item.shown ? std::max(0, need - length) : 0;
    s.fromStart = fromStart || !fromEnd;
    s.fromEnd = fromEnd;
    s.keepsSize = item.keepsSize;
    s.shown = item.shown;
    return s;
}

} // namespace

Grown grow(const QSize& given, const QList<Item>& items)
{
    QList<Span> across;
    for (const Item& item : items) {
        Span s = span(item.place.left(), item.place.width(), item.need.width(), item.locks & LockLeft,
                      item.locks & LockRight, item);
        s.acrossStart = item.place.top();
        s.acrossEnd = item.place.top() + item.place.height();
        across << s;
    }
    const Axis x = growAxis(given.width(), across);

    QList<Span> down;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items.at(i);
        const int width = x.places.at(i).second - x.places.at(i).first;
        const int need = item.heightForWidth ? item.heightForWidth(width) : item.need.height();
        Span s = span(item.place.top(), item.place.height(), need, item.locks & LockTop, item.locks & LockBottom, item);
        s.acrossStart = item.place.left();
        s.acrossEnd = item.place.left() + item.place.width();
        down << s;
    }
    const Axis y = growAxis(given.height(), down);

    Grown grown;
    grown.size = QSize(x.size, y.size);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto [left, right] = x.places.at(i);
        const auto [top, bottom] = y.places.at(i);
        grown.places << QRect(left, top, right - left, bottom - top);
    }
    return grown;
}

QList<QRect> placesAt(const Grown& grown, const QList<Item>& items, const QSize& size)
{
    const int dx = size.width() - grown.size.width();
    const int dy = size.height() - grown.size.height();
    QList<QRect> places;
    for (qsizetype i = 0; i < items.size() && i < grown.places.size(); ++i) {
        QRect r = grown.places.at(i);
        const int locks = items.at(i).locks;
        const bool left = locks & LockLeft;
        const bool right = locks & LockRight;
        const bool top = locks & LockTop;
        const bool bottom = locks & LockBottom;
        if (right && !left)
            r.translate(dx, 0);
        else if (right && !items.at(i).keepsSize)
            r.setRight(r.right() + dx);
        if (bottom && !top)
            r.translate(0, dy);
        else if (bottom && !items.at(i).keepsSize)
            r.setBottom(r.bottom() + dy);
        places << QRect(r.topLeft(), r.size().expandedTo(QSize(0, 0)));
    }
    return places;
}

} // namespace Placement
