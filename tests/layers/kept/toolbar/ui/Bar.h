#pragma once
#include "toolbar/Links.h"
