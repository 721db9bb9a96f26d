#include "engine/Geometry.h"
