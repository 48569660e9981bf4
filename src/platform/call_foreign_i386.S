/* std::uint32_t media::platform::call_foreign_words(const void* function, const uintptr_t* arguments, size_t count)
 *
 * The fieldbus library's calling convention is not documented: its functions may pop their
 * arguments (__stdcall) or leave them (__cdecl). The caller's stack pointer is kept in a
 * callee-saved register across the call and restored from it, so both leave the stack intact.
 * The callee also gets a 16-byte aligned stack, whatever alignment the host gave us. */
    .text
    .globl __ZN5media8platform18call_foreign_wordsEPKvPKjj
    .def __ZN5media8platform18call_foreign_wordsEPKvPKjj; .scl 2; .type 32; .endef
__ZN5media8platform18call_foreign_wordsEPKvPKjj:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl %esp, %ebx          /* saved stack pointer, callee-saved in both conventions */
    movl 12(%ebp), %esi      /* arguments */
    movl 16(%ebp), %ecx      /* count */
    leal 0(,%ecx,4), %eax
    subl %eax, %esp
    andl $-16, %esp
    xorl %edx, %edx
1:  cmpl %ecx, %edx
    jae 2f
    movl (%esi,%edx,4), %eax
    movl %eax, (%esp,%edx,4)
    incl %edx
    jmp 1b
2:  call *8(%ebp)
    movl %ebx, %esp
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    ret
