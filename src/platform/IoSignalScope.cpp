/*
 * Open scopes form a chain through the stack, one chain per thread: the constructor saves the
 * thread's innermost scope and takes its place, and the destructor puts the saved one back, so
 * scopes must close in the reverse of their opening order.
 */
#include "platform/IoSignalScope.h"

#include "platform/Logging.h"

namespace {
thread_local const IoSignalScope* t_innermost = nullptr;

void logRefusal(const QString& kind, const QString& text, const char* signal)
{
    qCCritical(lcPlatform).noquote() << "A" << kind << "was not shown: it was asked for inside" << signal
                                     << "(" + text + ")";
}

IoSignalScope::Reporter& reporter()
{
    static IoSignalScope::Reporter r = logRefusal;
    return r;
}
} // namespace

IoSignalScope::IoSignalScope(const char* signal) : m_signal(signal), m_outer(t_innermost) { t_innermost = this; }

IoSignalScope::~IoSignalScope() { t_innermost = m_outer; }

const char* IoSignalScope::current() { return t_innermost ? t_innermost->m_signal : nullptr; }

// A null reporter brings back the logging one, so refuses() can call it unchecked.
void IoSignalScope::setReporter(Reporter r) { reporter() = r ? r : logRefusal; }

bool IoSignalScope::refuses(const QString& kind, const QString& text)
{
    const char* signal = current();
    if (!signal)
        return false;
    reporter()(kind, text, signal);
    return true;
}
