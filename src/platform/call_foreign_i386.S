/* std::uint32_t media::platform::call_foreign_words(const void* function, const uintptr_t* arguments, size_t count)
 *
 * The fieldbus library's calling convention is not documented: its functions may pop their
 * arguments (__stdcall) or leave them (__cdecl). The caller's stack pointer is kept in EBX,
 * callee-saved in both conventions, across the call and restored from it, so both leave the
 * stack intact. The callee also gets a 16-byte aligned stack, whatever alignment the host gave
 * us. EBX is the only register to save: the arguments are copied with EAX, ECX and EDX, which
 * the call may clobber. */
    .text
    .globl __ZN5media8platform18call_foreign_wordsEPKvPKjj
    .def __ZN5media8platform18call_foreign_wordsEPKvPKjj; .scl 2; .type 32; .endef
__ZN5media8platform18call_foreign_wordsEPKvPKjj:
    pushl %ebx
    movl %esp, %ebx          /* saved stack pointer; 8(%ebx) function, 12 arguments, 16 count */
    movl 12(%ebx), %eax      /* arguments */
    movl 16(%ebx), %ecx      /* count */
    leal 0(,%ecx,4), %edx
    subl %edx, %esp
    andl $-16, %esp
    testl %ecx, %ecx
    jz 2f
1:  movl -4(%eax,%ecx,4), %edx   /* the last argument first */
    movl %edx, -4(%esp,%ecx,4)
    decl %ecx
    jnz 1b
2:  call *8(%ebx)
    movl %ebx, %esp
    popl %ebx
    ret
