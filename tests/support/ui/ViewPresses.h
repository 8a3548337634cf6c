#pragma once
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <vector>

// The steps of a key test on a view of the queue (the list, the cover grid): keys with their modifiers, and clicks
// on a row, given as the user makes them.
namespace ViewPresses {

struct Press {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = {};
    int clickRow = -1; // a click on this row instead of a key
};

inline const Qt::KeyboardModifiers shift{Qt::ShiftModifier};
inline const Qt::KeyboardModifiers ctrl{Qt::ControlModifier};

inline Press key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { return {k, modifiers, -1}; }
inline Press click(int row, Qt::KeyboardModifiers modifiers = {}) { return {Qt::Key_unknown, modifiers, row}; }
// The same key n times.
inline std::vector<Press> times(int n, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    return std::vector<Press>(size_t(n), key(k, modifiers));
}
inline std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The steps, then one key more.
inline std::vector<Press> then(std::vector<Press> a, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    a.push_back(key(k, modifiers));
    return a;
}
// Home, then the key n times: the way to row n of a view, with row n selected alone.
inline std::vector<Press> fromHome(int n, Qt::Key k) { return std::vector{key(Qt::Key_Home)} + times(n, k); }

// The steps as a reader of a failure wants them: "Ctrl+Down, click 3, Shift+End".
inline QString describe(const std::vector<Press>& presses)
{
    QStringList out;
    for (const Press& p : presses) {
        if (p.clickRow >= 0) {
            const QString mods = QString::fromLatin1(p.modifiers & Qt::ControlModifier ? "Ctrl+" : "")
                                 + QString::fromLatin1(p.modifiers & Qt::ShiftModifier ? "Shift+" : "");
            out << mods + QStringLiteral("click %1").arg(p.clickRow);
        } else {
            out << QKeySequence(QKeyCombination(p.modifiers, p.key)).toString();
        }
    }
    return out.join(QStringLiteral(", "));
}

// Makes each step on view: keys go to the view itself, clicks through clickRow (the view's own place for a row).
inline void perform(QWidget* view, const std::vector<Press>& presses,
                    const std::function<void(int row, Qt::KeyboardModifiers)>& clickRow)
{
    for (const Press& p : presses) {
        if (p.clickRow >= 0)
            clickRow(p.clickRow, p.modifiers);
        else
            QTest::keyClick(view, p.key, p.modifiers);
    }
}

} // namespace ViewPresses
