// KESTRAM I/O definition: any V850 chip without a file of its own.
// Only the registers that every V850-family chip places alike.

$PORT : "ポート" = {
  P0 : "ポート0" = {
    offset 0x000; size byte; valid 0xFF, 0xFF;
  }, {
    value (7-0) "P0" = put:[%02x], get:[H:0-7];
  };
  PM0 : "ポート0モード" = {
    offset 0x020; size byte; default 0xFF; valid 0xFF, 0xFF;
  }, {
    value (7-0) "PM0" = put:[%02x], get:[H:0-7];
  };
};

$SYSTEM : "システム" = {
  PRCMD : "コマンド・レジスタ" = {
    offset 0x1FC; size byte; valid 0x00, 0xFF;
  }, {
    value (7-0) "PRCMD" = put:[%02x], get:[H:0-7];
  };
  help = "特定のレジスタへの書き込みの前に書くレジスタです",
         "読み出しはできません";
};
