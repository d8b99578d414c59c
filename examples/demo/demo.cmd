* KESTRAM demo: a small loop assembled into internal RAM, then stepped and run
A FF8000
mov 5,r10
mov 0,r11
add r10,r11
add -1,r10
cmp 0,r10
bnz ff8004
halt
.
UX FF8000,FF8010
R PC
FF8000
T 3
BP FF800C
BP
G ,/W
R
D FF8000
