/* Address map of the simulated chip: internal ROM at 0, internal RAM just
   below the peripheral I/O area at 0xFFF000 (28 KB: 0xFF8000 - 0xFFEFFF). */
ENTRY(_start)
MEMORY
{
  ROM (rx) : ORIGIN = 0x000000, LENGTH = 32K
  RAM (rw) : ORIGIN = 0xFF8000, LENGTH = 28K
}
SECTIONS
{
  .vectors 0 : { KEEP(*(.vectors)) } > ROM
  .text : { *(.text .text.*) } > ROM
  .rodata : { *(.rodata .rodata.* .rosdata .rosdata.* .rozdata .rozdata.*) . = ALIGN(4); } > ROM
  .callt : { __ctbp = .; *(.callt) . = ALIGN(4); } > ROM
  .data : {
    __data_start = .;
    *(.data .data.* .sdata .sdata.* .tdata .tdata.* .zdata .zdata.*)
    . = ALIGN(4);
    __data_end = .;
  } > RAM AT > ROM
  __data_load = LOADADDR(.data);
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* .sbss .sbss.* .tbss .tbss.* .zbss .zbss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > RAM
  __ep = ORIGIN(RAM);
  __gp = __data_start + 0x8000;
  __stack = ORIGIN(RAM) + LENGTH(RAM);
  /DISCARD/ : { *(.comment) *(.note*) }
}
