// The start file that a DLL of ours links in place of the toolchain's crtbegin.o (the platform
// layer's CMakeLists puts it first on the start-file search path). The toolchain's looks for a
// libgcc_s_dw2-1.dll already in the process and, when it finds one, registers the DLL's unwind
// tables with that foreign runtime, loading it under the loader lock at attach and freeing it at
// detach: the DLL's own unwinder, linked in statically, then finds none of its frames, and its
// first exception ends the host in std::terminate. This one registers them with the DLL's own
// unwinder, always. crtend.o calls __gcc_register_frame from its constructor, and closes the
// list of frames that begins here.

#include <stdlib.h>

// The unwinder's record of one registered table: six words in this runtime; room for eight.
struct frame_object {
    void* words[8];
};

void __register_frame_info(const void* frames, struct frame_object* object);
void* __deregister_frame_info(const void* frames);
void __gcc_register_frame(void);

// The first byte of the DLL's unwind tables: this file is linked before every other object.
static const char eh_frame_begin[] __attribute__((used, section(".eh_frame"), aligned(4))) = {};

static struct frame_object frame_object;

static void deregister_frames(void) { __deregister_frame_info(eh_frame_begin); }

void __gcc_register_frame(void) {
    __register_frame_info(eh_frame_begin, &frame_object);
    atexit(deregister_frames);
}
