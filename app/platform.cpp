/*
 * Holds the process-wide registry of platform facilities, created empty on first use.
 */
#include "app/platform.h"

namespace carrimo {

Platform& platform() {
    static Platform p;
    return p;
}

}  // namespace carrimo
