#if 0
t1
#elif 1
R : "r" = {}, {};
#else
t3
#endif
#define A (1+2)*3 // c
#if A == 9 && CPUID_0004 || FOO(1)
@#x
#endif
