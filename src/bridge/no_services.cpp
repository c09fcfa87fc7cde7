// Linked only when the services library is not part of the build.
#include "bridge/services.h"

namespace brenvo {

void registerServices(CommandRegistry&, HostContext&) {}

}  // namespace brenvo
