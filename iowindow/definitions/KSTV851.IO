// KESTRAM I/O definition: the simulated V850 chip (chip codes 0, 6 and 15)
// Addresses are offsets into the peripheral area (BASE_PIO in kstdruvo.cfg).
// Written for KESTRAM's simulated target; register layout after the usual
// V850-family arrangement: ports, interrupt control, timer, UART, A/D.

%IDENT : "チップ識別" = {
  "チップ : V851 (シミュレータ)", CR,
  "ユーザ・メモ : ", str(0, 8), CR,
  "ボード番号 : ", strd(1, 8)
};

#define PORT_COUNT 4
#if defined_nowhere
#define PORT_COUNT 2
#endif

$PORT : "ポート" = {
  P0 : "ポート0" = {
    offset 0x000; size byte; default 0x00; valid 0xFF, 0xFF;
  }, {
    flag (0) "P00" = 0:"Low", 1:"High";
    flag (1) "P01" = 0:"Low", 1:"High";
    flag (2) "P02" = 0:"Low", 1:"High";
    flag (3) "P03" = 0:"Low", 1:"High";
    value (7-4) "P04-P07" = put:[%x], get:[H:4-7];
  };
  help = "ポート0のデータ・レジスタ",
         "出力モードの端子は書き込んだ値を出力します";
  PM0 : "ポート0モード" = {
    offset 0x020; size byte; default 0xFF; valid 0xFF, 0xFF;
  }, {
    flag:S (0) "PM00" = 0:"出力", 1:"入力";
    flag:S (1) "PM01" = 0:"出力", 1:"入力";
    flag:S (2) "PM02" = 0:"出力", 1:"入力";
    flag:S (3) "PM03" = 0:"出力", 1:"入力";
    value (7-4) "PM04-PM07" = put:[%x], get:[H:4-7];
  };
  P1 : "ポート1" = {
    offset 0x002; size byte; default 0x00; valid 0xFF, 0xFF;
  }, {
    value (7-0) "P1" = put:[%02x], get:[H:0-7];
  };
  PM1 : "ポート1モード" = {
    offset 0x022; size byte; default 0xFF; valid 0xFF, 0xFF;
  }, {
    value (7-0) "PM1" = put:[%02x], get:[H:0-7];
  };
#if PORT_COUNT > 2
  P2 : "ポート2" = {
    offset 0x004; size byte; default 0x00; valid 0xFF, 0xFF;
  }, {
    value (7-0) "P2" = put:[%02x], get:[H:0-7];
  };
  P3 : "ポート3" = {
    offset 0x006; size byte; default 0x00; valid 0xFF, 0xFF;
  }, {
    value (7-0) "P3" = put:[%02x], get:[H:0-7];
  };
#endif
#ifdef CPUID_0006
  PMC3 : "ポート3モード制御" = {
    offset 0x046; size byte; default 0x00; valid 0xFF, 0xFF;
  }, {
    flag:S (0) "PMC30" = 0:"ポート", 1:"兼用機能";
    flag:S (1) "PMC31" = 0:"ポート", 1:"兼用機能";
  };
#endif
};

$INTC : "割り込み制御" = {
  WDTIC : "ウォッチドッグ・タイマ割り込み制御" = {
    offset 0x100; size byte; default 0x47; valid 0xC7, 0xC7;
  }, {
    flag (7) "WDTIF" = 0:"要求なし", 1:"要求あり";
    flag (6) "WDTMK" = 0:"許可", 1:"禁止";
    value (2-0) "WDTPR" = put:[%d], get:[D:0-2];
  };
  help = "ビット7: 割り込み要求フラグ",
         "ビット6: 割り込みマスク・フラグ",
         "ビット2-0: 優先順位 (0が最高)";
  PIC0 : "外部割り込み0制御" = {
    offset 0x102; size byte; default 0x47; valid 0xC7, 0xC7;
  }, {
    flag (7) "PIF0" = 0:"要求なし", 1:"要求あり";
    flag (6) "PMK0" = 0:"許可", 1:"禁止";
    value (2-0) "PPR0" = put:[%d], get:[D:0-2];
  };
  TMIC0 : "タイマ0割り込み制御" = {
    offset 0x110; size byte; default 0x47; valid 0xC7, 0xC7;
  }, {
    flag (7) "TMIF0" = 0:"要求なし", 1:"要求あり";
    flag (6) "TMMK0" = 0:"許可", 1:"禁止";
    value (2-0) "TMPR0" = put:[%d], get:[D:0-2];
  };
  SRIC0 : "UART0受信完了割り込み制御" = {
    offset 0x120; size byte; default 0x47; valid 0xC7, 0xC7;
  }, {
    flag (7) "SRIF0" = 0:"要求なし", 1:"要求あり";
    flag (6) "SRMK0" = 0:"許可", 1:"禁止";
    value (2-0) "SRPR0" = put:[%d], get:[D:0-2];
  };
  STIC0 : "UART0送信完了割り込み制御" = {
    offset 0x122; size byte; default 0x47; valid 0xC7, 0xC7;
  }, {
    flag (7) "STIF0" = 0:"要求なし", 1:"要求あり";
    flag (6) "STMK0" = 0:"許可", 1:"禁止";
    value (2-0) "STPR0" = put:[%d], get:[D:0-2];
  };
  ADIC : "A/D変換終了割り込み制御" = {
    offset 0x12C; size byte; default 0x47; valid 0xC7, 0xC7;
  }, {
    flag (7) "ADIF" = 0:"要求なし", 1:"要求あり";
    flag (6) "ADMK" = 0:"許可", 1:"禁止";
    value (2-0) "ADPR" = put:[%d], get:[D:0-2];
  };
  ISPR : "割り込み優先順位 (処理中)" = {
    offset 0x166; size byte; default 0x00; valid 0xFF:N, 0x00;
  }, {
    value (7-0) "ISPR" = put:[%02x], get:[H:0-7];
  };
  help = "処理中の割り込みの優先順位。読み出し専用です",
         "読み出しで状態が変わるため自動では読みません";
};

$TIMER : "タイマ0 (16ビット)" = {
  TM0 : "タイマ0カウンタ" = {
    offset 0x200; size word; default 0x0000; valid 0xFFFF:N, 0x0000;
  }, {
    value (15-0) "TM0" = put:[%04x], get:[H:0-15];
    help = "カウント値 (16進)。書き込んでも次の実行で上書きされます";
  };
  help = "フリー・ランの16ビット・カウンタ",
         "CPUクロックの1/2を数え、FFFFHの次は0000Hに戻ります",
         "リセットで0000Hから数え直します";
  CR00 : "コンペア・レジスタ00" = {
    offset 0x202; size word; default 0x0000; valid 0xFFFF, 0xFFFF;
  }, {
    value (15-0) "CR00" = put:[%04x], get:[H:0-15];
    value (15-0) "(10進)" = put:[%u], get:[D:0-15];
  };
  PRM0 : "プリスケーラ・モード0" = {
    offset 0x206; size byte; default 0x00; valid 0x03, 0x03;
  }, {
    flag (1-0) "PRM0" = title:"カウント・クロック", 0:"fxx/2", 1:"fxx/4", 2:"fxx/16", 3:"外部クロック";
  };
  TMC0 : "タイマ・モード制御0" = {
    offset 0x208; size byte; default 0x00; valid 0x0F, 0x0F;
  }, {
    flag:S (3-2) "TMC03-02" = 0:"停止", 1:"フリー・ラン", 2:"一致でクリア", 3:"外部でクリア";
    flag (1) "OVF0" = 0:"オーバフローなし", 1:"オーバフロー";
    flag (0) "TMC00" = 0:"-", 1:"-";
  };
};

$UART : "シリアル (UART0)" = {
  ASIM0 : "アシンクロナス・モード0" = {
    offset 0x300; size byte; default 0x01; valid 0xFF, 0xFF;
  }, {
    flag (7) "TXE0" = 0:"送信禁止", 1:"送信許可";
    flag (6) "RXE0" = 0:"受信禁止", 1:"受信許可";
    flag (5-4) "PS0" = 0:"パリティなし", 1:"0パリティ", 2:"奇数パリティ", 3:"偶数パリティ";
    flag (3) "CL0" = 0:"7ビット", 1:"8ビット";
    flag (2) "SL0" = 0:"ストップ1ビット", 1:"ストップ2ビット";
  };
  ASIS0 : "アシンクロナス・ステータス0" = {
    offset 0x302; size byte; default 0x00; valid 0x07:N, 0x00;
  }, {
    flag (2) "PE0" = 0:"-", 1:"パリティ・エラー";
    flag (1) "FE0" = 0:"-", 1:"フレーミング・エラー";
    flag (0) "OVE0" = 0:"-", 1:"オーバラン・エラー";
  };
  help = "受信エラーの状態。読み出すとクリアされます";
  BRGC0 : "ボー・レート発生器制御0" = {
    offset 0x304; size byte; default 0xFF; valid 0xFF, 0xFF;
  }, {
    value (7-0) "BRGC0" = put:[%d], get:[D:0-7];
    help = "ボー・レート = 入力クロック / (2 x BRGC0)";
  };
  RXB0 : "受信バッファ0" = {
    offset 0x30A; size byte; default 0xFF; valid 0xFF:N, 0x00;
  }, {
    value (7-0) "RXB0" = put:[%02x], get:[H:0-7];
  };
  TXS0 : "送信シフト・レジスタ0" = {
    offset 0x30E; size byte; default 0xFF; valid 0x00, 0xFF;
  }, {
    value (7-0) "TXS0" = put:[%02x], get:[H:0-7];
  };
};

$ADC : "A/Dコンバータ" = {
  ADM : "A/Dコンバータ・モード" = {
    offset 0x3C0; size byte; default 0x00; valid 0xFF, 0xFF;
  }, {
    flag (7) "ADCS" = 0:"変換停止", 1:"変換動作";
    flag (6) "ADMD" = 0:"セレクト・モード", 1:"スキャン・モード";
    flag (5-4) "FR" = title:"変換時間", "(クロック数)", 0:"168", 1:"120", 2:"84", 3:"設定禁止";
    value (2-0) "ANIS" = put:[ANI%d], get:[D:0-2];
  };
  ADCR0 : "A/D変換結果0" = {
    offset 0x3D0; size word; default 0x0000; valid 0xFFC0, 0x0000;
  }, {
    value (15-6) "ADCR0" = put:[%03x], get:[H:6-15];
  };
  ADCR1 : "A/D変換結果1" = {
    offset 0x3D2; size word; default 0x0000; valid 0xFFC0, 0x0000;
  }, {
    value (15-6) "ADCR1" = put:[%03x], get:[H:6-15];
  };
};
