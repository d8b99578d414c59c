* KESTRAM demo: a small C program loaded with its debug information.
* init.mcr (run at start-up) loads it and runs to main; P steps over Fill
* by source line; the mixed listing shows main's source lines with their
* code.
P
P
UX .
