#pragma once
#include "app/Helpers.h"
