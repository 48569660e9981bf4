/* std::uint32_t media_call_foreign_N(const void* function, std::uintptr_t argument...), N = 0 to 5
 *
 * The fieldbus library's calling convention is not documented: its functions may pop their
 * arguments (__stdcall) or leave them (__cdecl). The caller's stack pointer is kept in EBX,
 * callee-saved in both conventions, across the call and restored from it, so both leave the
 * stack intact. The callee also gets a 16-byte aligned stack, whatever alignment the host gave
 * us. One stub per count of arguments, so that each pushes its words straight from its own
 * arguments: no array, no count, no loop. EBX is the only register to save. */

/* Pushes the arguments `count` down to 1: after `pushl %ebx`, argument k (from 1) is at 8+4k(%ebx). */
.macro push_arguments count
    .if \count
    pushl 8+4*(\count)(%ebx)
    push_arguments (\count)-1
    .endif
.endm

.macro foreign_call count, padding
    .globl _media_call_foreign_\count
    .def _media_call_foreign_\count; .scl 2; .type 32; .endef
_media_call_foreign_\count:
    pushl %ebx
    movl %esp, %ebx          /* saved stack pointer; 8(%ebx) function */
    andl $-16, %esp
    .if \padding
    subl $\padding, %esp     /* so that the stack is aligned once the arguments are pushed */
    .endif
    push_arguments \count
    call *8(%ebx)
    movl %ebx, %esp
    popl %ebx
    ret
.endm

    .text
    foreign_call 0, 0
    foreign_call 1, 12
    foreign_call 2, 8
    foreign_call 3, 4
    foreign_call 4, 0
    foreign_call 5, 12
