// Switching between the front end's stack and the core's: on x86-64 a few
// instructions that save the callee-saved registers and the floating-point
// control words, without the system call for the signal mask that
// swapcontext makes on every switch; elsewhere ucontext.
#pragma once
#include <cstddef>

#if defined(__x86_64__) && defined(__linux__)
#define KESTRAM_STACK_SWITCH_ASM 1
struct StackContext {
  void* sp = nullptr;
};
#else
#include <ucontext.h>
struct StackContext {
  ucontext_t context;
};
#endif

// Makes context start entry on the stack [bottom, bottom + size) at its
// first switch; entry must never return.
void PrepareStackContext(StackContext* context, char* bottom, size_t size, void (*entry)());
// Saves the running context into from and resumes to; returns when some
// switch resumes from.
void SwitchStackContext(StackContext* from, StackContext* to);
