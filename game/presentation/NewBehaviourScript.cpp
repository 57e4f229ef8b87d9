// The empty behaviour has no code; this file keeps its pair complete.
#include "game/presentation/NewBehaviourScript.h"
