// The launcher settings holder has nothing to run; this unit keeps the class's file pair.
#include "game/modes/stunt/animationHandler.h"
