#include "emulator/sim/v850_sim.h"
