#pragma once
#include <QList>
#include <variant>

#include "codecs/CodecDefaults.h"
#include "codecs/CodecKeys.h"

using AnyCodecKey = std::variant<const CodecMenuKey*, const CodecButtonKey*>;

// Every descriptor of the codec panel, page by page, each page top to bottom: taken from the panel's table, which
// makes each control that holds a setting from its descriptor.
inline const QList<AnyCodecKey>& everyCodecKey()
{
    static const QList<AnyCodecKey> keys = [] {
        QList<AnyCodecKey> out;
        for (const CodecDefaults::Control& c : CodecDefaults::controls()) {
            if (c.menuKey)
                out << c.menuKey;
            else if (c.buttonKey)
                out << c.buttonKey;
        }
        return out;
    }();
    return keys;
}

inline const char* controlOf(const AnyCodecKey& key)
{
    return std::visit([](auto* k) { return k->control; }, key);
}
