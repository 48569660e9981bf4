// testhost MODULE OPERATION...
//
// Loads a media module as a host does, calls the named exports in order and unloads it.
// OPERATION is open, close, start or stop, optionally followed by "=RESULT" (the expected result,
// 0 when not given). Prefixed with "misaligned:", the export is called with a stack that is not
// aligned to 16 bytes, as a host built with another compiler may call it (32-bit Windows only).
// Every call gets its own value in the long& argument, which must come back unchanged.
// Exit status: 0 when every call gave what was expected, 1 on a mismatch, 2 on bad usage or a
// module that cannot be loaded.

#include "tools/common/media_binding.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace media;

#if defined(_WIN32) && defined(__i386__)
// Calls function(argument) with the stack pointer 4 bytes off the 16-byte alignment that GCC
// code expects at a call.
extern "C" int call_misaligned(void* function, long* argument);
asm(R"(
    .text
    .globl _call_misaligned
_call_misaligned:
    pushl %ebp
    movl %esp, %ebp
    andl $-16, %esp
    subl $8, %esp
    pushl 12(%ebp)
    call *8(%ebp)
    movl %ebp, %esp
    popl %ebp
    ret
)");
constexpr bool can_misalign = true;
#else
int call_misaligned(void*, long*) { return -2; }
constexpr bool can_misalign = false;
#endif

namespace {

struct Operation {
    std::string name;
    MediaControlFunction function = nullptr;
    int expected = 0;
    bool misaligned = false;
};

bool parse_operation(const MediaBinding& module, std::string text, Operation& operation) {
    const std::string misaligned_prefix = "misaligned:";
    if (text.compare(0, misaligned_prefix.size(), misaligned_prefix) == 0) {
        operation.misaligned = true;
        text.erase(0, misaligned_prefix.size());
    }
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) {
        char* end = nullptr;
        operation.expected = static_cast<int>(std::strtol(text.c_str() + equals + 1, &end, 10));
        if (*end != '\0' || equals + 1 == text.size()) return false;
        text.erase(equals);
    }
    operation.name = text;
    if (text == "open")
        operation.function = module.open;
    else if (text == "close")
        operation.function = module.close;
    else if (text == "start")
        operation.function = module.start;
    else if (text == "stop")
        operation.function = module.stop;
    return operation.function != nullptr && (!operation.misaligned || can_misalign);
}

int call(const Operation& operation, long& argument) {
    if (operation.misaligned) return call_misaligned(reinterpret_cast<void*>(operation.function), &argument);
    return operation.function(argument);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: testhost MODULE [misaligned:](open|close|start|stop)[=RESULT]...\n");
        return 2;
    }
    MediaBinding module;
    std::string error;
    if (!module.load(argv[1], error)) {
        std::fprintf(stderr, "testhost: %s\n", error.c_str());
        return 2;
    }
    int status = 0;
    for (int i = 2; i < argc && status != 2; ++i) {
        Operation operation;
        if (!parse_operation(module, argv[i], operation)) {
            std::fprintf(stderr, "testhost: unknown operation %s\n", argv[i]);
            status = 2;
            break;
        }
        const long passed = 0x5A5A0000L + i;
        long argument = passed;
        const int result = call(operation, argument);
        if (result != operation.expected) {
            std::fprintf(stderr, "testhost: %s returned %d, expected %d\n", argv[i], result, operation.expected);
            status = 1;
        }
        if (argument != passed) {
            std::fprintf(stderr, "testhost: %s changed its argument from %ld to %ld\n", argv[i], passed, argument);
            status = 1;
        }
    }
    module.unload();
    return status;
}
