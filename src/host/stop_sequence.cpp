#include "module_state.h"

void stop_media(ModuleState&) {}
