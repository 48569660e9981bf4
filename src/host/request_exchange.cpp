#include "module_state.h"

void write_media(ModuleState&, const char*, int, int& length) { length = request_size; }
void read_media(ModuleState&, char*, int, int& length) { length = 0; }
