/*
 * A process-wide flag that the BevelButton constructor requires; once set, nothing here clears it.
 */
#include "toolkit/bevel_button.h"

namespace tk {

namespace {
bool g_registered = false;
}

void BevelButton::RegisterControl() {
    g_registered = true;
}
bool BevelButton::Registered() {
    return g_registered;
}

}  // namespace tk
