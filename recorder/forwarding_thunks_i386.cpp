// The recorder's 124 exports, one thunk per name of the list, in i386 assembler: no frame, no
// register but EAX touched on the way to the real entry, so that a function of any arity and of
// either calling convention (__cdecl, __stdcall) sees the very stack its caller built.
//
// A bound name loads its slot and jumps; an empty slot goes through nlrec_resolve first (which
// loads the real library) with ECX and EDX kept, for callers that pass arguments in them.
// A called name pushes its slot and goes to nlrec_recorded_entry, which records the call around
// the forwarded one and returns popping what the real function popped.

#include "fieldbus/nl_names.h"

#define NLREC_EXPORT(name) \
    ".section .drectve\n" \
    "\t.ascii \" -export:" #name \
    "\"\n" \
    ".text\n" \
    "\t.globl _" #name \
    "\n" \
    "\t.def _" #name \
    "; .scl 2; .type 32; .endef\n" \
    "_" #name ":\n"

#define NLREC_FORWARD(name) \
    __asm__(".text\n" NLREC_EXPORT(name) "\tmovl _nlrec_slot_" #name \
                                         ", %eax\n" \
                                         "\ttestl %eax, %eax\n" \
                                         "\tjz 1f\n" \
                                         "\tjmp *%eax\n" \
                                         "1:\tpushl %ecx\n" \
                                         "\tpushl %edx\n" \
                                         "\tpushl $_nlrec_slot_" #name \
                                         "\n" \
                                         "\tcall _nlrec_resolve\n" \
                                         "\taddl $4, %esp\n" \
                                         "\tpopl %edx\n" \
                                         "\tpopl %ecx\n" \
                                         "\tjmp *%eax\n" \
                                         ".text\n");

#define NLREC_RECORD(name, type) \
    __asm__(".text\n" NLREC_EXPORT(name) "\tpushl $_nlrec_slot_" #name \
                                         "\n" \
                                         "\tjmp _nlrec_recorded_entry\n" \
                                         ".text\n");

NL_FUNCTION_LIST(NLREC_FORWARD, NLREC_RECORD)

// On entry: the slot, the caller's return address, the caller's arguments. nlrec_call_recorded
// answers the result in EAX and the bytes the real function popped in EDX.
__asm__(
    ".text\n"
    "_nlrec_recorded_entry:\n"
    "\tleal 8(%esp), %eax\n"
    "\tpushl %eax\n"
    "\tpushl 4(%esp)\n"
    "\tcall _nlrec_call_recorded\n"
    "\taddl $12, %esp\n"
    "\tpopl %ecx\n"
    "\taddl %edx, %esp\n"
    "\tjmp *%ecx\n"
    ".text\n");

// nlrec_call_measuring(function, arguments, count, popped): the arguments copied onto a 16-byte
// aligned stack, the call, then the bytes the callee removed measured from the stack pointer it
// left (EDI and EBX are kept by either convention), and the caller's stack pointer restored.
__asm__(
    ".text\n"
    "\t.globl _nlrec_call_measuring\n"
    "_nlrec_call_measuring:\n"
    "\tpushl %ebp\n"
    "\tmovl %esp, %ebp\n"
    "\tpushl %esi\n"
    "\tpushl %edi\n"
    "\tpushl %ebx\n"
    "\tmovl %esp, %ebx\n"
    "\tmovl 12(%ebp), %esi\n"
    "\tmovl 16(%ebp), %ecx\n"
    "\tleal 0(,%ecx,4), %eax\n"
    "\tsubl %eax, %esp\n"
    "\tandl $-16, %esp\n"
    "\tmovl %esp, %edi\n"
    "\txorl %edx, %edx\n"
    "1:\tcmpl %ecx, %edx\n"
    "\tjae 2f\n"
    "\tmovl (%esi,%edx,4), %eax\n"
    "\tmovl %eax, (%esp,%edx,4)\n"
    "\tincl %edx\n"
    "\tjmp 1b\n"
    "2:\tcall *8(%ebp)\n"
    "\tmovl %esp, %ecx\n"
    "\tsubl %edi, %ecx\n"
    "\tmovl 20(%ebp), %edx\n"
    "\tmovl %ecx, (%edx)\n"
    "\tmovl %ebx, %esp\n"
    "\tpopl %ebx\n"
    "\tpopl %edi\n"
    "\tpopl %esi\n"
    "\tpopl %ebp\n"
    "\tret\n"
    ".text\n");
