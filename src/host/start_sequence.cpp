#include "module_state.h"

int start_media(ModuleState&) { return -1; }
