// Drives the recorder (NL210_32.DLL beside the probe) as a host that the module's wrappers do not
// stand for:
//   recorder_probe unknown cdecl|stdcall  calls functions of unknown signature through it and
//                                         checks their results, the bytes of arguments that were
//                                         popped and the registers that either convention keeps
//   recorder_probe calls N [--die]        NLInitMemory, then N reads of "nvA"; with --die the
//                                         process ends at once, as a crashing host does, without
//                                         unloading anything
// Exit status 0 when every check held.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct CallOutcome {
    std::uint32_t result;
    std::uint32_t popped;     // bytes of arguments the callee removed
    std::uint32_t kept_regs;  // 1 when EBX and ESI came back as they went in
};

}  // namespace

// probe_call(function, arguments, count, outcome): the arguments pushed as a caller of either
// convention does, EBX and ESI loaded with marks, the call, then the stack pointer measured
// against the one at the call (kept in EDI, which either convention keeps too).
extern "C" void probe_call(const void* function, const std::uint32_t* arguments, std::uint32_t count,
                           CallOutcome* outcome);
__asm__(
    ".text\n"
    "_probe_call:\n"
    "\tpushl %ebp\n"
    "\tmovl %esp, %ebp\n"
    "\tpushl %ebx\n"
    "\tpushl %esi\n"
    "\tpushl %edi\n"
    "\tmovl 16(%ebp), %ecx\n"
    "\tmovl 12(%ebp), %edx\n"
    "1:\ttestl %ecx, %ecx\n"
    "\tjz 2f\n"
    "\tpushl -4(%edx,%ecx,4)\n"
    "\tdecl %ecx\n"
    "\tjmp 1b\n"
    "2:\tmovl %esp, %edi\n"
    "\tmovl 8(%ebp), %eax\n"
    "\tmovl $0x0b0b0b0b, %ebx\n"
    "\tmovl $0x05050505, %esi\n"
    "\tcall *%eax\n"
    "\tmovl %esp, %ecx\n"
    "\tsubl %edi, %ecx\n"
    "\tmovl 20(%ebp), %edx\n"
    "\tmovl %eax, (%edx)\n"
    "\tmovl %ecx, 4(%edx)\n"
    "\txorl %eax, %eax\n"
    "\tcmpl $0x0b0b0b0b, %ebx\n"
    "\tjne 3f\n"
    "\tcmpl $0x05050505, %esi\n"
    "\tjne 3f\n"
    "\tincl %eax\n"
    "3:\tmovl %eax, 8(%edx)\n"
    "\tleal -12(%ebp), %esp\n"
    "\tpopl %edi\n"
    "\tpopl %esi\n"
    "\tpopl %ebx\n"
    "\tpopl %ebp\n"
    "\tret\n");

namespace {

int failures = 0;

void check(bool held, const char* what) {
    if (!held) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

CallOutcome call(HMODULE library, const char* name, const std::uint32_t* arguments, std::uint32_t count) {
    CallOutcome outcome{};
    const void* function = reinterpret_cast<const void*>(GetProcAddress(library, name));
    if (!function) {
        std::printf("FAILED: %s is not exported\n", name);
        ++failures;
        return outcome;
    }
    probe_call(function, arguments, count, &outcome);
    std::printf("%s: result %u, popped %u, registers %s\n", name, outcome.result, outcome.popped,
                outcome.kept_regs ? "kept" : "changed");
    return outcome;
}

int unknown(bool stdcall) {
    const HMODULE library = LoadLibraryA("NL210_32.DLL");
    if (!library) return std::printf("FAILED: NL210_32.DLL does not load\n"), 1;
    const std::uint32_t six[] = {1, 10, 100, 1000, 10000, 100000};
    const std::uint32_t pop = stdcall ? 4 : 0;
    // The first call goes through the loading of the real library, the second straight on.
    for (int round = 0; round < 2; ++round) {
        const CallOutcome version = call(library, "NLVersion", six, 6);
        check(version.result == 1 + 20 + 300 + 4000 + 50000 + 600000, "NLVersion's result");
        check(version.popped == 6 * pop, "NLVersion's stack");
        check(version.kept_regs == 1, "NLVersion's registers");
        const CallOutcome lock = call(library, "NLLock", nullptr, 0);
        check(lock.result == 77 && lock.popped == 0 && lock.kept_regs == 1, "NLLock");
    }
    unsigned char value[225] = {};
    const std::uint32_t read[] = {reinterpret_cast<std::uintptr_t>("nvA"), 7, reinterpret_cast<std::uintptr_t>(value)};
    const CallOutcome recorded = call(library, "NLGateRead", read, 3);
    check(recorded.result == 3 && recorded.popped == 3 * pop && recorded.kept_regs == 1, "NLGateRead, recorded");
    check(value[0] == 0x5a && value[1] == 7, "NLGateRead's value");
    // A name that the library lacks answers the module's own code for a missing function.
    const CallOutcome missing = call(library, "NLUnlock", nullptr, 0);
    check(missing.result == 999 && missing.popped == 0, "NLUnlock, which the library lacks");
    FreeLibrary(library);
    return failures == 0 ? 0 : 1;
}

int calls(unsigned long count, bool die) {
    const HMODULE library = LoadLibraryA("NL210_32.DLL");
    if (!library) return std::printf("FAILED: NL210_32.DLL does not load\n"), 1;
    using Init = std::uint8_t (*)();
    using Read = std::uint16_t (*)(const char*, std::uint32_t, unsigned char*);
    const auto init = reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(library, "NLInitMemory")));
    const auto read = reinterpret_cast<Read>(reinterpret_cast<void*>(GetProcAddress(library, "NLGateRead")));
    const auto free_memory = reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(library, "NLFreeMemory")));
    check(init && init() == 0, "NLInitMemory");
    unsigned char value[225] = {};
    for (unsigned long i = 0; read && i < count; ++i) read("nvA", 0, value);
    std::fflush(stdout);
    if (die) TerminateProcess(GetCurrentProcess(), 3);
    if (free_memory) free_memory();
    FreeLibrary(library);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "unknown") == 0) return unknown(std::strcmp(argv[2], "stdcall") == 0);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "calls") == 0)
        return calls(std::strtoul(argv[2], nullptr, 10), argc == 4 && std::strcmp(argv[3], "--die") == 0);
    std::fprintf(stderr, "usage: recorder_probe unknown cdecl|stdcall | calls N [--die]\n");
    return 2;
}
