// The windowed debugger's entry.
#include "frontend/app/app_main.h"

int main(int argc, char** argv) { return KestramMain(argc, argv); }
