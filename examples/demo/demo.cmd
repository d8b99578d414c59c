* KESTRAM demo: a small C program loaded with its debug information. The
* first source step runs to main; P steps over Fill by source line; the
* mixed listing shows main's source lines with their code.
L demo.elf
T
P
P
UX .
