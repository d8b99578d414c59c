// Switching between two stacks.
#include "core/runtime/stack_switch.h"

#include <cstdint>
#include <cstring>

#ifdef KESTRAM_STACK_SWITCH_ASM

// kestram_switch_stack(save, load): pushes the callee-saved registers and
// the SSE and x87 control words, keeps the stack pointer in *save, takes
// load as the stack pointer and pops the same from there.
// kestram_stack_start: where a prepared stack first returns to; it calls
// the entry kept in r12, and its unwind information ends the stack.
asm(R"(
  .text
  .globl kestram_switch_stack
  .hidden kestram_switch_stack
  .type kestram_switch_stack, @function
kestram_switch_stack:
  .cfi_startproc
  endbr64
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $8, %rsp
  stmxcsr (%rsp)
  fnstcw 4(%rsp)
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  ldmxcsr (%rsp)
  fldcw 4(%rsp)
  addq $8, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .cfi_endproc
  .size kestram_switch_stack, .-kestram_switch_stack

  .globl kestram_stack_start
  .hidden kestram_stack_start
  .type kestram_stack_start, @function
kestram_stack_start:
  .cfi_startproc
  .cfi_undefined rip
  endbr64
  callq *%r12
  ud2
  .cfi_endproc
  .size kestram_stack_start, .-kestram_stack_start
)");

extern "C" void kestram_switch_stack(void** save, void* load);
extern "C" void kestram_stack_start();

void PrepareStackContext(StackContext* context, char* bottom, size_t size, void (*entry)()) {
  // The frame kestram_switch_stack pops: control words, r15, r14, r13,
  // r12 (the entry), rbx, rbp, the return address; after the return the
  // stack pointer is 16-byte aligned for the call of the entry.
  uintptr_t top = (reinterpret_cast<uintptr_t>(bottom) + size) & ~static_cast<uintptr_t>(15);
  uint64_t* frame = reinterpret_cast<uint64_t*>(top - 16 - 64);
  uint32_t mxcsr = 0;
  uint16_t fpuControl = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  asm volatile("fnstcw %0" : "=m"(fpuControl));
  frame[0] = mxcsr | (static_cast<uint64_t>(fpuControl) << 32);
  frame[1] = frame[2] = frame[3] = 0;
  frame[4] = reinterpret_cast<uint64_t>(entry);
  frame[5] = frame[6] = 0;
  frame[7] = reinterpret_cast<uint64_t>(&kestram_stack_start);
  context->sp = frame;
}

void SwitchStackContext(StackContext* from, StackContext* to) { kestram_switch_stack(&from->sp, to->sp); }

#else

void PrepareStackContext(StackContext* context, char* bottom, size_t size, void (*entry)()) {
  getcontext(&context->context);
  context->context.uc_stack.ss_sp = bottom;
  context->context.uc_stack.ss_size = size;
  context->context.uc_link = nullptr;
  makecontext(&context->context, entry, 0);
}

void SwitchStackContext(StackContext* from, StackContext* to) { swapcontext(&from->context, &to->context); }

#endif
