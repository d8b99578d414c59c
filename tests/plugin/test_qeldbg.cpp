// A task-debugging plug-in of the tests' own: it keeps the debugger's
// call-back table, logs every state notice, and runs scripted sessions of
// call-backs (QelTestSession) whose results it writes as text lines.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/plugin/plugin_interface.h"

namespace {
const QelCallbackTable* Table = nullptr;
std::string Notices;
// A break point the plug-in asks for from inside its stop notice, 0 none.
uint32_t BreakOnStop = 0;
std::string Log;
int InitAnswer = 0;

template <typename F> F Entry(int n) { return reinterpret_cast<F>(Table->entries[n]); }

void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log += text;
  Log += '\n';
}

// Memory, registers, symbols and the entries that answer at once.
void Inspect(uint32_t ram, const char* symbol) {
  uint32_t out = 0;
  Line("0=%x 1=%x", Entry<QelNoArgs>(0)(), Entry<QelNoArgs>(1)());
  int r = Entry<QelTwoValues>(2)(7, 8, &out);
  Line("2=%x out=%u", r, out);
  uint16_t flag = 9;
  r = Entry<QelOutU16>(9)(&flag);
  Line("9=%x executing=%u", r, flag);
  const uint8_t bytes[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  uint16_t done = 0;
  r = Entry<QelWriteMemory>(4)(ram, 4, bytes, &done);
  Line("4=%x done=%u", r, done);
  uint8_t back[4] = {};
  r = Entry<QelReadMemory>(3)(ram, 4, &done, back);
  Line("3=%x done=%u bytes=%02X%02X%02X%02X", r, done, back[0], back[1], back[2], back[3]);
  Line("3 unmapped=%x", Entry<QelReadMemory>(3)(0x500000, 4, &done, back));
  Line("4 unmapped=%x", Entry<QelWriteMemory>(4)(0x500000, 4, bytes, &done));
  uint32_t value = 0;
  r = Entry<QelGetRegister>(5)(32, &value);
  Line("5 pc=%x value=%x", r, value);
  Line("5 33=%x", Entry<QelGetRegister>(5)(33, &value));
  Line("6 r10=%x", Entry<QelSetRegister>(6)(10, 0x1234));
  Entry<QelGetRegister>(5)(10, &value);
  Line("5 r10=%x", value);
  Line("6 psw=%x", Entry<QelSetRegister>(6)(0x105, 0x20));
  Line("6 ctpc=%x", Entry<QelSetRegister>(6)(0x110, 0x100));
  uint32_t address = 0;
  Line("7=%x", Entry<QelSymbolAddress>(7)(symbol, &address));
  Line("7 none=%x", Entry<QelSymbolAddress>(7)("no_such_symbol_here", &value));
  char name[64] = "";
  uint32_t offset = 0;
  r = Entry<QelSymbolName>(8)(address + 2, name, sizeof name, &offset);
  Line("8=%x name=%s offset=%u", r, name, offset);
  char small[4];
  std::memset(small, 'x', sizeof small);
  Entry<QelSymbolName>(8)(address, small, 3, &offset);
  Line("8 small=%s tail=%c", small, small[3]);
  char file[32], function[32];
  uint16_t line = 0;
  r = Entry<QelLineOf>(13)(address, file, sizeof file, function, sizeof function, &line);
  Line("10=%x 13=%x", Entry<QelAddress>(10)(address), r);
  Line("17=%x 22=%x 42=%x", Entry<QelNoArgs>(17)(), Entry<QelNoArgs>(22)(), Entry<QelNoArgs>(42)());
  flag = 9;
  r = Entry<QelOutU16>(18)(&flag);
  Line("18=%x out=%u 21=%x", r, flag, Entry<QelNoArgs>(21)());
}
}  // namespace

extern "C" {
__attribute__((visibility("default"))) int QelInit(void*, uint32_t argument, const QelCallbackTable* table) {
  Table = table;
  Notices.clear();
  Log.clear();
  if (!table || table->count != QelCallbackCount || table->size != sizeof(QelCallbackTable)) return 1;
  return argument == 0xBAD ? 1 : InitAnswer;
}
__attribute__((visibility("default"))) int QelExit(void) {
  Table = nullptr;
  return 0;
}
#ifndef QEL_TEST_NO_LEVEL
__attribute__((visibility("default"))) int QelGetImpLvl(void) { return 1; }
#endif
__attribute__((visibility("default"))) int QelNtcStsChg(uint16_t code) {
  char text[32];
  std::snprintf(text, sizeof text, "%x ", code);
  Notices += text;
  if (code == QelNoticeStopped && BreakOnStop && Table) {
    std::snprintf(text, sizeof text, "19=%x ", Entry<QelAddress>(19)(BreakOnStop));
    Notices += text;
    BreakOnStop = 0;
  }
  return 0;
}
// The next stop notice asks for a break point at the address.
__attribute__((visibility("default"))) void QelTestBreakOnStop(uint32_t address) { BreakOnStop = address; }

// step: 0 inspect (memory, registers, symbols), 1 set a break at the
// address, 2 delete it, 3 step, 4 go, 5 stop, 6 show the address in
// disassembly, 7 show it in the Memory window, 8 show its source line. The
// log of the step goes to out.
__attribute__((visibility("default"))) void QelTestSession(int step, uint32_t address, const char* symbol, char* out,
                                                            uint32_t size) {
  Log.clear();
  if (!Table) {
    Line("no table");
  } else {
    switch (step) {
      case 0: Inspect(address, symbol); break;
      case 1: Line("19=%x", Entry<QelAddress>(19)(address)); break;
      case 2: Line("20=%x", Entry<QelAddress>(20)(address)); break;
      case 3: Line("15=%x", Entry<QelNoArgs>(15)()); break;
      case 4: Line("14=%x", Entry<QelNoArgs>(14)()); break;
      case 5: Line("16=%x", Entry<QelNoArgs>(16)()); break;
      case 6: Line("11=%x", Entry<QelAddress>(11)(address)); break;
      case 7: Line("12=%x", Entry<QelAddress>(12)(address)); break;
      case 8: Line("10=%x", Entry<QelAddress>(10)(address)); break;
      default: break;
    }
  }
  std::snprintf(out, size, "%s", Log.c_str());
}
__attribute__((visibility("default"))) void QelTestNotices(char* out, uint32_t size) {
  std::snprintf(out, size, "%s", Notices.c_str());
  Notices.clear();
}
}
