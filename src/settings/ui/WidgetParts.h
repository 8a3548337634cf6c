#pragma once
#include <QFrame>
#include <QString>

// Small helpers for building the settings windows' controls.
namespace WidgetParts {

// Gives w its control name and returns it.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A horizontal rule.
inline QFrame* separator(const char* name)
{
    auto* f = named(new QFrame, name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace WidgetParts
