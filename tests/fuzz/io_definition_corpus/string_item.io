%S : "items" = {
  "abc", strd(3, 4), str(7, 8) "x", CR, garbage str(9, 2)
};
R : "r" = {}, {};
