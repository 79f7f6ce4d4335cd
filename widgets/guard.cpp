/*
 * Catches what a handler throws. Abort is dropped silently, and Error and std::exception have
 * their text shown through dialogs().error. Any other exception type passes through.
 */
#include "widgets/guard.h"

#include "widgets/dialogs.h"
#include "db/errors.h"

namespace platform {

void guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Abort&) {
        // Already reported where it happened.
    } catch (const Error& e) {
        dialogs().error(e.text());
    } catch (const std::exception& e) {
        dialogs().error(QString::fromUtf8(e.what()));
    }
}

} // namespace platform
