// The names of the list that the simulator does not simulate. Each takes no arguments, journals
// the call and answers sim_not_simulated; the module binds these names and never calls them.

#include "platform/export.h"
#include "sim/journal.h"
#include "sim/sim_status.h"

namespace media {

#define NLSIM_STUB(name) \
    MEDIA_C_EXPORT NlStatus NL_CALLING_CONVENTION name() { return JournalLine(#name).finish(sim_not_simulated); }
NL_FUNCTION_LIST(NLSIM_STUB, NL_IGNORE_CALLED)

}  // namespace media
