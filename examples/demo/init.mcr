L demo.elf
G main
