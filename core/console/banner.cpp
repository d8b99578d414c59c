// The banner printed at start-up and by "VER".
#include "core/console/banner.h"

#include "core/console/console_output.h"

// Keeps the banner texts in replaceable pointers, which PrintBanner reads at each call and prints
// in a fixed order, the emulator's text on its own line.
const char* BannerProduct = "KESTRAM";
const char* BannerVersion = "0.1.0";
const char* BannerLegalNotice = "";
const char* EmulatorIdText = "";

void PrintBanner() {
  ConPutString("\n\n");
  ConPutString(BannerProduct);
  ConPutChar(' ');
  ConPutString(BannerVersion);
  ConPutString(" Copyright ");
  ConPutString(BannerLegalNotice);
  ConPutChar('\n');
  ConPutString(EmulatorIdText);
  ConPutChar('\n');
}
