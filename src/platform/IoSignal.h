#pragma once
#include <QByteArray>
#include <QMetaMethod>
#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/IoSignalScope.h"

// The one way the program connects to a signal of a socket, a network reply or a process (finished, readyRead,
// errorOccurred, downloadProgress, …): each handler runs inside an IoSignalScope named after the signal
// ("QNetworkReply::finished"), so no dialog can be shown from it (see IoSignalScope). A check of the build
// (cmake/CheckIoSignals.cmake) fails on such a signal connected any other way.
//
//   IoSignal::connect: the handler runs inside the signal, as it is emitted. It must not ask the user anything.
//   IoSignal::handOn:  the handler runs from the event loop once the signal has returned (a queued call to context,
//                      with copies of the signal's arguments), where it may ask; what runs inside the signal is only
//                      the handing on.
//
// A handler takes as many of the signal's arguments, from the first, as it needs (none at all, say).
namespace IoSignal {

namespace Detail {

// "QNetworkReply::finished": the class the sender is connected as, and the signal's name.
template <typename Sender, typename Signal>
QByteArray scopeName(Signal signal)
{
    return QByteArray(Sender::staticMetaObject.className()) + "::" + QMetaMethod::fromSignal(signal).name();
}

template <typename Handler, typename Tuple, std::size_t... I>
constexpr bool takesFirst(std::index_sequence<I...>)
{
    return std::is_invocable_v<Handler&, std::tuple_element_t<I, Tuple>...>;
}

// How many of the arguments in Tuple, from the first, handler takes: as many as it can.
template <typename Handler, typename Tuple, std::size_t N = std::tuple_size_v<Tuple>>
constexpr std::size_t leadingCount()
{
    if constexpr (takesFirst<Handler, Tuple>(std::make_index_sequence<N>{})) {
        return N;
    } else {
        static_assert(N > 0, "the handler cannot be called with the signal's arguments");
        if constexpr (N > 0)
            return leadingCount<Handler, Tuple, N - 1>();
        else
            return 0;
    }
}

template <typename Handler, typename Tuple, std::size_t... I>
void callFirst(Handler& handler, const Tuple& arguments, std::index_sequence<I...>)
{
    std::invoke(handler, std::get<I>(arguments)...);
}

// Calls handler with as many of arguments, from the first, as it takes (as Qt calls a slot).
template <typename Handler, typename... Arguments>
void callWithLeading(Handler& handler, Arguments&... arguments)
{
    using Tuple = std::tuple<Arguments&...>;
    callFirst(handler, Tuple(arguments...), std::make_index_sequence<leadingCount<Handler, Tuple>()>{});
}

template <typename Tuple, std::size_t... I>
constexpr bool pointerAmong(std::index_sequence<I...>)
{
    return (std::is_pointer_v<std::tuple_element_t<I, Tuple>> || ...);
}

// Whether any of the first Count of Arguments is a pointer.
template <std::size_t Count, typename... Arguments>
constexpr bool pointerAmongFirst()
{
    return pointerAmong<std::tuple<std::decay_t<Arguments>...>>(std::make_index_sequence<Count>{});
}

} // namespace Detail

// Connects handler to signal of sender, in context, to run inside the signal under its scope.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connect(Sender* sender, Signal signal, const QObject* context, Handler handler)
{
    return QObject::connect(
        sender, signal, context,
        [name = Detail::scopeName<Sender>(signal), handler = std::move(handler)](auto&&... arguments) mutable -> void {
            const IoSignalScope scope(name.constData());
            Detail::callWithLeading(handler, arguments...);
        });
}

// Connects handler to signal of sender, to run in context from the event loop once the signal has returned. The
// handler cannot take an argument that is a pointer (QNetworkAccessManager::finished's reply, an authenticator): by
// the time it runs, what it points to may be gone, or too late to fill in. Such a handler runs inside the signal
// (connect), or takes what it needs there and hands that on.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection handOn(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    auto shared = std::make_shared<Handler>(std::move(handler));
    return connect(sender, signal, context, [context, shared](auto&&... arguments) -> void {
        constexpr std::size_t taken =
            Detail::leadingCount<Handler, std::tuple<std::decay_t<decltype(arguments)>&...>>();
        static_assert(!Detail::pointerAmongFirst<taken, decltype(arguments)...>(),
                      "a handed-on handler cannot take a pointer the signal passes: it may be gone when the handler "
                      "runs");
        QMetaObject::invokeMethod(
            context, [shared, ... copies = arguments]() mutable { Detail::callWithLeading(*shared, copies...); },
            Qt::QueuedConnection);
    });
}

} // namespace IoSignal
