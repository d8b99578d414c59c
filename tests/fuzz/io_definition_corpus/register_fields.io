R : "reg" = { offset 0x10, 0x20; size word; default 0x5A; valid 0xFF:N, 0x0F; read; write; }, {
  flag:S (7-4, 0) "MODE" = title:"t1", "t2", 0:"off", 1:"on", 3:"both";
  help = "field help", "two";
  value (3-1) "V" = put:[%08x], get:[H:1-3];
};
help = "h\tx\101\x41";
