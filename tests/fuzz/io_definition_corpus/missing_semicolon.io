R : "r" = {
  address 0x10
  size byte;
}, {};
