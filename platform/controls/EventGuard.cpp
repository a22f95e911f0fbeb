/*
 * Runs an event handler so that an EAbort ends it quietly and any other std::exception goes to the
 * installed reporter, or to a Qt warning when none is set. Either way the result is false;
 * setErrorReporter swaps the reporter and returns the previous one.
 */
#include "controls/EventGuard.h"
#include "base/Exceptions.h"
#include <QtGlobal>

namespace vcl {

namespace {
ErrorReporter& reporter()
{
    static ErrorReporter r;
    return r;
}
} // namespace

ErrorReporter setErrorReporter(ErrorReporter r)
{
    return std::exchange(reporter(), std::move(r));
}

bool runGuarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        if (reporter())
            reporter()(e);
        else
            qWarning("unhandled error: %s", e.what());
        return false;
    }
}

} // namespace vcl
