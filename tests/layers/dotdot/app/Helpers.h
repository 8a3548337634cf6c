#pragma once
#include "../queue/QueueModel.h"
