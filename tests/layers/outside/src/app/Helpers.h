#pragma once
#include "../../elsewhere/Thing.h"
