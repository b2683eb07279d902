// Entry points of subsystems still being built: each does nothing, so that the subsystems already
// here can call them by their own names. A subsystem that lands defines its own and removes its
// line here.
#include "core/calls.h"

namespace qx {


}  // namespace qx
